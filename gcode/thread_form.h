#pragma once
// The profile of a thread: the fundamental triangle of its flanks and how far its crests and
// roots are cut off, as multiples of the pitch p between neighbouring crests. The cutter's
// sharp tips reach the apexes of the fundamental triangle, so its path follows from the form.

#include <cstdint>

namespace spirocut {

struct ThreadForm {
    // The angle between the two flanks, degrees.
    double flankAngle = 0.0;
    // H / p: the height of the fundamental triangle per unit pitch, to the digits the
    // standard gives it.
    double triangleHeight = 0.0;
    // The major diameter lies H / majorTruncation inside the apexes at the crests of an
    // external thread, the minor diameter H / minorTruncation inside those at its roots.
    double majorTruncation = 0.0;
    double minorTruncation = 0.0;
    // (D - D1) / p and (D - D2) / p: the basic minor and pitch diameters below the major
    // diameter per unit pitch, to the digits the standard gives them.
    double basicMinorDepth = 0.0;
    double pitchDiameterDepth = 0.0;
    // Whether the diameters change along the thread (a pipe taper).
    bool tapers = false;
};

// The 60-degree form of ISO 68-1, which the Unified threads share: H = p sqrt(3) / 2, the
// major diameter H/8 and the minor diameter H/4 inside the apexes.
inline constexpr ThreadForm kSixtyDegreeForm{60.0,     0.866025404, 8.0,  4.0,
                                             1.082532, 0.649519,    false};

// The depth the cutter's tips reach below the major diameter of an external thread, the
// fundamental triangle less the major truncation for the pitch P / N of one start:
// (((t - 1) P) H/p) / (N t) with t the major truncation (7/8 H for the 60-degree form). N t
// is taken in double, so no count of starts wraps around. Throws GenerationError on a
// floating-point fault.
double CutDepth(const ThreadForm& form, double P, std::int32_t N);
// The same in plain arithmetic, for the checks, which never throw: not a number when N is 0,
// and infinite or not a number where CutDepth stops on a fault.
double PlainCutDepth(const ThreadForm& form, double P, std::int32_t N);

// The cutter's centre path around a shank: half the shank and half the tool, less the cut
// depth. Throws GenerationError on a floating-point fault.
double ExternalPathRadius(const ThreadForm& form, double shankUpper, double toolD, double P,
                          std::int32_t N);
// The cutter's centre path inside a hole: the tip reaches the apex beyond the nut's major
// diameter, D/2 + H/t, so the centre runs on D/2 + H/t - TD/2. Throws GenerationError on a
// floating-point fault (N = 0 divides by zero).
double InternalPathRadius(const ThreadForm& form, double D, double toolD, double P, std::int32_t N);

} // namespace spirocut
