#pragma once
// Shank diameter range of a thread fit, and the cutter path that cuts the thread.

#include "params/job_parameters.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace spirocut {

// A run of the generator that cannot go on; the message is shown to the user as it stands.
class GenerationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kDivisionByZeroMessage = "Floating point division by zero";
inline constexpr const char* kInvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* kOverflowMessage = "Floating point overflow";

struct FitValues {
    double deviation = 0.0;
    double tolerance6 = 0.0;
    double shankUpper = 0.0;
    double shankLower = 0.0; // only meaningful when hasLowerLimit
    bool hasLowerLimit = false;
};

// The fit text of the "Thread Fit Specified" comment.
const char* FitText(Fit fit);

// Throws GenerationError on a floating-point fault, and on a negative pitch. P is the lead of
// one helix; with N >= 2 starts the crests stand P / N apart, and that pitch is what the
// deviation and the crest-diameter tolerance are based on. The three-argument form is the
// single-start thread.
FitValues ComputeFit(double D, double P, std::int32_t N, Fit fit);
FitValues ComputeFit(double D, double P, Fit fit);
double PathRadius(double shankUpper, double toolD, double P, std::int32_t N);
// The height of every rapid move across the work: CZ + G + TL1.
double ClearanceHeight(const JobParameters& job);
// The height the cutting point of the tool reaches, the thread bottom: CZ - L.
double ThreadBottomZ(const JobParameters& job);
// The height the bottom of the tool reaches: CZ - L - TL1.
double ToolBottomZ(const JobParameters& job);

// The thread depth the cutter's tips reach: 7/8 of the fundamental triangle's height of
// the pitch per start, ((7 P) 0.866025404) / (N 8), as PathRadius takes it off. Plain
// arithmetic for the checks, which never throw: not a number when N is 0, and infinite or
// not a number where PathRadius stops on a fault.
double ThreadDepth(double P, std::int32_t N);
double MinorDiameter(double pathRadius, double toolD);
double PathFeed(double F, double pathRadius, double D);

// Internal threads (a tapped hole or nut): ISO 965-1 with the tolerance position H, whose
// fundamental deviation is 0, so every fit starts at the basic sizes. p = P / N is the
// pitch between neighbouring crests, H = 0.866025404 p the fundamental triangle's height.

// The bore to make before threading: from the basic minor diameter D1 = D - 1.082532 p
// (ISO 68-1) up to D1 plus the minor-diameter tolerance of the fit's grade (4, 6 or 7);
// "Exact Size" gives D1 alone.
struct BoreValues {
    double pitch = 0.0;         // p = P / N
    double minorDiameter = 0.0; // D1, the smallest bore of every fit
    double tolerance6 = 0.0;    // TD1 of grade 6, mm
    double boreLower = 0.0;     // D1
    double boreUpper = 0.0;     // D1 + TD1 of the grade; only meaningful when hasUpperLimit
    bool hasUpperLimit = false;
};

// The fit text of the "Thread Fit Specified" comment and of the Thread Fit menu's items.
const char* InternalFitText(Fit fit);

// The minor-diameter tolerance TD1 of grade 6 in mm for the pitch p in mm: 433 p - 190 p^1.22
// micrometres up to p = 0.8, 230 p^0.7 micrometres above. Throws GenerationError on a
// floating-point fault.
double MinorDiameterTolerance6(double p);

// Throws GenerationError on a floating-point fault (N = 0 divides by zero), and on a negative
// pitch, as ComputeFit does.
BoreValues ComputeBore(double D, double P, std::int32_t N, Fit fit);

// The cutter's centre path of an internal thread: the sharp tip reaches the apex of the
// fundamental triangle beyond the nut's major diameter, D/2 + H/8, so the centre runs on
// D/2 + H/8 - TD/2 whatever the fit. Throws GenerationError on a floating-point fault.
double InternalPathRadius(double D, double toolD, double P, std::int32_t N);

// The diameter the cutter's tip reaches on an internal thread: 2 r + TD (D + H/4).
double MajorDiameter(double pathRadius, double toolD);

} // namespace spirocut
