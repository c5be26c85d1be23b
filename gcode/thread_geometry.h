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

} // namespace spirocut
