#pragma once
// The crests and roots of the dryseal pipe threads (NPTF, ASME B1.20.3): on the cone and with
// the pitch diameters of NPT, but each crest and root is cut off between a least and a largest
// truncation below the sharp V, the roots more than the crests, so that crest and root meet
// before the flanks do and seal without a sealant. The limits are multiples of the pitch p, one
// set per number of threads per inch. A cutter's tip flat cuts the root: the flat f of a
// 60-degree tooth leaves the truncation f / (2 tan 30°).

#include <optional>

namespace spirocut {

// A truncation's limits, per unit pitch.
struct TruncationLimits {
    double least = 0.0;
    double largest = 0.0;
};

struct DrysealTruncation {
    double threadsPerInch = 0.0;
    TruncationLimits crest;
    TruncationLimits root;
};

// The limits for a pitch in inches (27, 18, 14, 11 1/2 and 8 threads per inch, within a
// ten-thousandth of a thread per inch); empty for a pitch of no dryseal thread.
std::optional<DrysealTruncation> DrysealTruncationOf(double pitchInches);

// The truncation a 60-degree tooth's tip flat cuts at the root: f / (2 tan 30°) = f sqrt(3) / 2,
// in the flat's units.
double RootTruncationOfFlat(double tipFlat);
// The tip flat that cuts a truncation t: 2 t tan 30°.
double FlatOfTruncation(double truncation);

} // namespace spirocut
