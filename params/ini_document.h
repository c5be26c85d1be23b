#pragma once
// An INI file as the list of its own lines. Each line is a section header ("[name]"), a key
// line ("name=value") or anything else (comments, blank lines, text not understood), which is
// kept as it stands. Names are compared without regard to ASCII letter case and without the
// blanks around them; for a section or a key given more than once, the first counts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spirocut {

// Where a section's keys are looked for when the section is given more than once.
enum class SectionScope : std::uint8_t {
    AllOccurrences, // in every occurrence of the section (the first key line found counts)
    FirstOccurrence // only in its first occurrence; the others are left alone
};

class IniDocument {
public:
    // Lines end at LF, CR LF and a lone CR; a final line without a line end counts as a line.
    // A UTF-8 byte order mark before the first line is kept and not part of its name.
    explicit IniDocument(std::string_view text);

    // The value of the key (everything after its first "=", exactly as it stands) in the
    // section; absent when the section or the key is missing.
    std::optional<std::string_view> Get(std::string_view section, std::string_view key,
                                        SectionScope scope = SectionScope::AllOccurrences) const;

    bool HasSection(std::string_view section) const;
    // The names of the sections as their first occurrence spells them, in the order of the
    // file; a section given more than once is named once.
    std::vector<std::string> SectionNames() const;

    // The sections as their first occurrence holds them, in the order of the file, with the key
    // lines of that occurrence (name and value as Get gives them) in their order; one pass over
    // the lines, for a file with many sections.
    struct SectionKeys {
        std::string_view name;
        std::vector<std::pair<std::string_view, std::string_view>> keys;
    };
    std::vector<SectionKeys> FirstOccurrences() const;
    // The key lines of every occurrence of the section, in the order of the file.
    std::vector<std::pair<std::string_view, std::string_view>>
    KeysOf(std::string_view section) const;

    // Replaces the key's value in its own line (the key keeps its spelling). A missing key is
    // added after the last key of the section's first occurrence (after its header when it
    // has none); a missing section is added at the end, with the key.
    void Set(std::string_view section, std::string_view key, std::string_view value,
             SectionScope scope = SectionScope::AllOccurrences);

    // The lines, each followed by LF.
    std::string Text() const;

private:
    enum class Kind : std::uint8_t { Section, Key, Other };
    struct Line {
        std::string text; // without its line end
        Kind kind = Kind::Other;
        std::size_t nameStart = 0; // section name or key, blanks around it removed
        std::size_t nameSize = 0;
        std::size_t valueOffset = 0; // key lines: where the value begins (after the first "=")
        std::string_view Name() const { return std::string_view(text).substr(nameStart, nameSize); }
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    static Line Classify(std::string text, bool firstLine);
    // The line of the key (kNone when missing) and the last key line of the section's first
    // occurrence (kNone when the section is missing; its header when it has no keys).
    struct Place {
        std::size_t keyLine = kNone;
        std::size_t lastKeyLine = kNone;
    };
    Place Locate(std::string_view section, std::string_view key, SectionScope scope) const;

    std::vector<Line> lines_;
};

} // namespace spirocut
