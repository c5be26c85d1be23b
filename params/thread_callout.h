#pragma once
// A thread as a drawing calls it out, on one line: "M12x1.75-6H", "M20x1.5-6g LH",
// "M16xPh3P1.5-6g" (lead 3, pitch 1.5: two starts), "1/4-20 UNC-2B", "#10-32 UNF-3A",
// "0.250-28 UNF", "3/4-10UNC-2ALH", "M10x1.5 6H". Letter case and blanks are free and "×" reads
// as "x"; a class of capital H or B makes an internal thread, of small letters or A an external
// one. A depth at the end ("1/2-13 UNC-2B X .75 DP", "M10x1.5-6H ↧15") is the thread's length.
// A message quotes the text as it was typed.

#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spirocut {

struct ThreadCallout {
    // The number of the standard it is written in (standard_registry.h).
    std::int32_t standard = 0;
    double diameter = 0.0; // the size's major diameter, in the standard's units
    double pitch = 0.0;    // between neighbouring crests, in the same unit
    std::int32_t starts = 1;
    // Set only when the callout names a class.
    std::optional<ThreadKind> kind;
    std::optional<Fit> fit;
    ThreadHand hand = ThreadHand::Right;
    // The thread's length (L) when the callout gives its depth ("X .75 DP", "↧15"), in
    // the unit of the size.
    std::optional<double> depth;
};

// The callout read, or the message that says which part was not understood.
struct CalloutReading {
    std::optional<ThreadCallout> callout;
    std::string error;
};

// Reads a callout in the grammar of the first standard that claims it (callout_grammar.h). A
// size the tables lack (ISO M1 to M64, the Unified standard series), a class that is none of the
// fits, and a class of another standard ("M12x1.75-2B") are refused.
CalloutReading ParseThreadCallout(std::string_view text);

// Puts the callout into the job: the standard, D, P (the pitch times the starts: the lead),
// N, the hand, the thread type and fit when it names a class, and L when it gives a depth; D, P
// and L in the job's units.
void ApplyThreadCallout(const ThreadCallout& callout, JobParameters& job);

} // namespace spirocut
