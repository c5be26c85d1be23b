#pragma once
// The formulas of the ISO metric threads (the shank's and the bore's range, the
// pitch-diameter tolerance), the limits of the Unified threads, the cutter path of the
// 60-degree form, and the heights of the job.

#include "gcode/generation_error.h"
#include "gcode/thread_standard.h"
#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace spirocut {

// The fifteen-digit value of pi that every angle of the path is computed with.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 2.0 * kPi;

// The fit text of the "Thread Fit Specified" comment.
const char* FitText(Fit fit);

// Throws GenerationError on a floating-point fault, and on a negative pitch. P is the lead of
// one helix; with N >= 2 starts the crests stand P / N apart, and that pitch is what the
// deviation and the crest-diameter tolerance are based on. The three-argument form is the
// single-start thread.
FitValues ComputeFit(double D, double P, std::int32_t N, Fit fit);
FitValues ComputeFit(double D, double P, Fit fit);
// ExternalPathRadius of the 60-degree form.
double PathRadius(double shankUpper, double toolD, double P, std::int32_t N);
// The height of every rapid move across the work: CZ + G + TL1.
double ClearanceHeight(const JobParameters& job);
// The height the cutting point of the tool reaches, the thread bottom: CZ - L.
double ThreadBottomZ(const JobParameters& job);
// The height the bottom of the tool reaches: CZ - L - TL1.
double ToolBottomZ(const JobParameters& job);

// The thread depth the cutter's tips reach on the 60-degree form: 7/8 of the fundamental
// triangle's height of the pitch per start, ((7 P) 0.866025404) / (N 8), as PathRadius takes
// it off; PlainCutDepth of kSixtyDegreeForm.
double ThreadDepth(double P, std::int32_t N);
double MinorDiameter(double pathRadius, double toolD);
double PathFeed(double F, double pathRadius, double D);

// Internal threads (a tapped hole or nut): ISO 965-1 with the tolerance position H, whose
// fundamental deviation is 0, so every fit starts at the basic sizes. p = P / N is the
// pitch between neighbouring crests, H = 0.866025404 p the fundamental triangle's height.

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
// D/2 + H/8 - TD/2 whatever the fit (InternalPathRadius of the 60-degree form). Throws
// GenerationError on a floating-point fault.
double InternalPathRadius(double D, double toolD, double P, std::int32_t N);

// The diameter the cutter's tip reaches on an internal thread: 2 r + TD (D + H/4).
double MajorDiameter(double pathRadius, double toolD);

// Pitch-diameter tolerance (ISO 965-1). For grade 6 it is 90 p^0.4 d^0.1 micrometres, with
// p = P / N in mm and d the geometric mean of the limits of the diameter range that holds
// D (over 0.99 up to 1.4, 2.8, 5.6, 11.2, 22.4, 45, 90, 180, 355 and 600 mm; a D outside
// them takes the nearest range). The fits' grades scale it: external 4h 0.63, 6g 1, 8g 1.6;
// internal 4H 0.85, 6H 1.32, 7H 1.7; and a thread of several starts widens it by 1.12 for
// two starts, 1.25 for three, 1.4 for four and 1.6 for five or more. "Exact Size" has none.

// The mean diameter of the ISO 965-1 range that holds D, mm.
double DiameterRangeMean(double D);
// Td2 of grade 6 in mm, for the crest pitch p and the diameter D. Throws GenerationError on a
// floating-point fault.
double PitchDiameterTolerance6(double D, double p);
// The multi-start factor for N starts (1 for one start or fewer).
double MultiStartFactor(std::int32_t N);
// The fit's pitch-diameter tolerance in mm: grade 6 times the fit's grade factor and the
// multi-start factor. Throws GenerationError on a floating-point fault.
double PitchDiameterTolerance(double D, double P, std::int32_t N, Fit fit, bool internal);

// The limits of the pitch diameter and the one aimed at, target percent of the way from the
// maximum-material limit to the minimum-material one. The maximum-material limit is the
// basic pitch diameter D - 0.649519 p plus the shank's fundamental deviation for an
// external thread (shankUpper - 0.649519 p), and the basic one for an internal thread.
PitchDiameterValues ComputePitchDiameter(const JobParameters& job, double shankUpper);

// How far the path moves for the aim: target/100 x tolerance/2 (0 without a tolerance),
// inward for an external thread, outward for an internal one (the caller applies the sign).
double AimOffset(double tolerance, double target);

// The tolerances of ISO 965-1 as its tables give them, mm: the minor-diameter tolerance TD1
// of an internal thread by pitch (grades 4, 6 and 7 for 4H, 6H and 7H), and the
// pitch-diameter tolerances by diameter range and pitch (external Td2 of grades 4, 6 and 8
// for 4h, 6g and 8g; internal TD2 of grades 4, 6 and 7 for 4H, 6H and 7H). Empty for the
// exact size, and where the tables have no value for the pitch (to a thousandth of a
// millimetre) or the diameter range; the formulas stand in there.
std::optional<double> TabulatedMinorDiameterTolerance(double p, Fit fit);
std::optional<double> TabulatedPitchDiameterTolerance(double D, double p, Fit fit, bool internal);

// The shank of an external thread as ISO 965-1 tabulates it, mm, by pitch: the major-diameter
// tolerance Td of grades 4, 6 and 8 (4h, 6g, 8g), and the fundamental deviation es of g (6g and
// 8g; negative; h has none). Empty for the exact size and where the tables have no value (Td
// of grade 8 below a pitch of 0.8 mm, a pitch they do not list).
std::optional<double> TabulatedMajorDiameterTolerance(double p, Fit fit);
std::optional<double> TabulatedDeviationG(double p);

// Unified inch threads (ASME B1.1): the basic profile of ISO 68-1 with the pitch p = 1/TPI
// inch, the fits 1, 2 and 3 standing for the classes 3A/3B, 2A/2B and 1A/1B. Sizes, allowance
// and tolerances are computed in inches and rounded as the standard rounds: the basic sizes,
// the allowance (from the rounded Td2 of 2A) and the tolerances each to four decimals before
// they are added, the nut's minor diameters from #6 (0.138 inch) up then to three; a value
// ending exactly in 5 goes to the even neighbour. A job in millimetres is computed in inches and
// its results given back in millimetres.

// The limits of one Unified thread and class, inches; the fit is 1 to 3.
struct UnifiedLimits {
    double pitchDiameterTolerance = 0.0; // Td2 or TD2 of the class
    double allowance = 0.0;              // es of 1A and 2A, 0 otherwise
    double majorMax = 0.0;               // external: D less the allowance
    double majorMin = 0.0;               // external: majorMax less the major-diameter tolerance
    double pitchMax = 0.0;
    double pitchMin = 0.0;
    double minorMin = 0.0; // internal: the basic minor diameter D - 1.082532 p
    double minorMax = 0.0; // internal: minorMin plus the minor-diameter tolerance
};
// D and the pitch p between crests in inches. Throws GenerationError on a floating-point
// fault.
UnifiedLimits ComputeUnifiedLimits(double D, double p, Fit fit, bool internal);

// Whether the fit is a tolerance class (close, medium or free), not the exact size.
bool IsToleranceClass(Fit fit);

} // namespace spirocut
