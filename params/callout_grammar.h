#pragma once
// One standard's part of the callout grammar (thread_callout.h): which designations it claims,
// how it reads one into a callout, its classes, and the words its messages use. Each standard
// that has callouts gives one (StandardEntry::callout).

#include "params/thread_callout.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

// The callout in one spelling ("x" for the times sign, blanks for tabs, runs of blanks as one,
// none around a dash), each character knowing the bytes typed for it, so that a message
// quotes what was typed, never the spelling the parser reads.
class TypedText {
public:
    explicit TypedText(std::string_view typed);

    std::string_view Text() const { return text_; }

    // The typed bytes behind a part of Text() (a view into it), blanks between included.
    std::string_view Typed(std::string_view part) const;
    std::string Quoted(std::string_view part) const;

    // A part of Text() without its blanks ("M 12 x 1.5" is M12x1.5), still knowing what was
    // typed.
    TypedText WithoutBlanks(std::string_view part) const;

private:
    struct Empty {};
    TypedText(std::string_view typed, Empty) : typed_(typed) {}

    void Append(char c, std::size_t begin, std::size_t end);
    void Pop();

    std::string_view typed_;
    std::string text_;
    std::vector<std::size_t> begins_;
    std::vector<std::size_t> ends_;
};

// What a class names: the thread type and the fit.
struct ClassOf {
    ThreadKind kind = ThreadKind::External;
    Fit fit = Fit::ExactSize;
};

struct CalloutGrammar {
    // Whether a designation (its hand, class and depth taken off) is written in this standard.
    bool (*claims)(std::string_view designation);
    // Reads the designation (a part of source's text) into the callout's diameter, pitch and
    // starts, in the standard's units; why not, when it names no size of the table.
    std::string (*read)(const TypedText& source, std::string_view designation,
                        ThreadCallout& callout);
    // The class as this standard writes it; empty for any other text.
    std::optional<ClassOf> (*readClass)(std::string_view text);
    // Whether a text has the shape of this standard's classes, a known one or not.
    bool (*classShape)(std::string_view text);
    const char* called;  // "an ISO": a thread of it in the size message
    const char* named;   // "an ISO metric": a thread or a class of it in the class message
    const char* example; // how a size of it is written
    const char* classes; // the classes it takes
    // Whether it is asked before the grammars that do not set this, whatever the order of
    // registration: a taper callout ("1/2 NPT") would otherwise be claimed as a Unified size.
    bool triedFirst = false;
};

// A positive number of digits and at most one ".", as callouts write their numbers.
std::optional<double> CalloutNumber(std::string_view text);

const CalloutGrammar& IsoMetricCallout();
const CalloutGrammar& UnifiedCallout();

} // namespace spirocut
