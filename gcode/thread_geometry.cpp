/*
 * Computes the sizes a thread-milling job works from: ISO 965-1 tolerance ranges of the shank,
 * bore and pitch diameter from formulas, the same tolerances looked up in the standard's tables,
 * the cutter's centre-path radius and the diameters it reaches, and the job's heights and path
 * feed. Most computations go through checked arithmetic and throw GenerationError on a fault,
 * while the table lookups return empty instead of throwing. The lead P is reduced to the crest
 * pitch P / N before a tolerance is taken from it, and kSixtyDegreeForm is the only thread form
 * this file uses.
 */
#include "gcode/thread_geometry.h"

#include "gcode/checked_math.h"
#include "params/number_text.h"

#include <array>
#include <cmath>

namespace spirocut {

namespace {

// ISO 965-1 constants of the major-diameter tolerance.
constexpr double kMicrometre = 0.001;
constexpr double kOneThird = 1.0 / 3.0;
constexpr double kGrade4Factor = 0.63;
constexpr double kGrade8Factor = 1.6;
constexpr double kTolerance6Root = 3.15;

// ISO 68-1 basic minor diameter of the nut per unit pitch, and the ISO 965-1 constants of
// the minor-diameter tolerance TD1 (micrometres, pitch in mm).
constexpr double kBasicMinorFactor = kSixtyDegreeForm.basicMinorDepth;
// At p = 0.8 exactly MinorDiameterTolerance6 still takes the fine formula (about 202 micrometres),
// not the coarse one (about 197).
constexpr double kFinePitchLimit = 0.8;
constexpr double kFineLinear = 433.0;
constexpr double kFinePowerFactor = 190.0;
constexpr double kFineExponent = 1.22;
constexpr double kCoarseFactor = 230.0;
constexpr double kCoarseExponent = 0.7;
// The grade-7 factor that the free fit (7H) applies to the bore's grade-6 tolerance.
constexpr double kInternalGrade7Factor = 1.25;

// Only the medium and free fits are g classes; the close fit is h, whose fundamental deviation is
// 0.
bool HasDeviationG(Fit fit) {
    return fit == Fit::MediumFit || fit == Fit::FreeFit;
}

} // namespace

// True for the three fits that carry a tolerance, false for the exact size.
bool IsToleranceClass(Fit fit) {
    return fit == Fit::CloseFit || HasDeviationG(fit);
}

// The exact size, and any value outside the named cases, fall through to the default text.
const char* FitText(Fit fit) {
    switch (fit) {
    case Fit::CloseFit:
        return "Close Fit - 4h";
    case Fit::MediumFit:
        return "Medium Fit - 6g";
    case Fit::FreeFit:
        return "Free Fit - 8g";
    case Fit::ExactSize:
        break;
    }
    return "Machine to Size - default";
}

FitValues ComputeFit(double D, double P, Fit fit) {
    return ComputeFit(D, P, 1, fit);
}

FitValues ComputeFit(double D, double P, std::int32_t N, Fit fit) {
    using namespace checked;
    // A pitch of 0 passes this check.
    if (P < 0.0) {
        // The tolerance takes the square root of the pitch, and the path would climb at
        // every circle instead of descending: a negative pitch cannot be cut.
        throw GenerationError("The pitch P = " + FormatGeneral(P, '.') +
                              " is negative; enter a positive pitch");
    }
    // The distance between neighbouring crests: the lead itself for one start.
    const double pitch = N >= 2 ? Div(P, static_cast<double>(N)) : P;
    FitValues values;
    if (HasDeviationG(fit)) {
        // Example at pitch 1.5: -(11 x 1.5 + 15) = -31.5 micrometres, so -0.0315 mm.
        values.deviation = Mul(-Add(Mul(11.0, pitch), 15.0), kMicrometre);
    }
    // c = pitch^(2/3); at pitch 1 the tolerance is 180 x 1 - 3.15 / 1 = 176.85 micrometres, so
    // 0.17685 mm.
    const double c = Pow(Mul(pitch, pitch), kOneThird);
    values.tolerance6 = Mul(Sub(Mul(180.0, c), Div(kTolerance6Root, Sqrt(pitch))), kMicrometre);

    // g fits lower the shank's upper limit by the (negative) deviation; h and the exact size keep
    // it at D.
    values.shankUpper = HasDeviationG(fit) ? Add(D, values.deviation) : D;
    values.hasLowerLimit = IsToleranceClass(fit);
    // The exact size sets no lower limit; hasLowerLimit, false in that case, tells callers not to
    // read shankLower.
    switch (fit) {
    case Fit::CloseFit:
        values.shankLower = Sub(values.shankUpper, Mul(kGrade4Factor, values.tolerance6));
        break;
    case Fit::MediumFit:
        values.shankLower = Sub(values.shankUpper, values.tolerance6);
        break;
    case Fit::FreeFit:
        values.shankLower = Sub(values.shankUpper, Mul(values.tolerance6, kGrade8Factor));
        break;
    case Fit::ExactSize:
        break;
    }
    return values;
}

// The radius the cutter's centre follows around the shank, taken from its upper limit.
double PathRadius(double shankUpper, double toolD, double P, std::int32_t N) {
    return ExternalPathRadius(kSixtyDegreeForm, shankUpper, toolD, P, N);
}

const char* InternalFitText(Fit fit) {
    switch (fit) {
    case Fit::CloseFit:
        return "Close Fit - 4H";
    case Fit::MediumFit:
        return "Medium Fit - 6H";
    case Fit::FreeFit:
        return "Free Fit - 7H";
    case Fit::ExactSize:
        break;
    }
    return "Exact Size - Clearance from Cutter";
}

// Examples: p = 0.5 gives 216.5 - 190 x 0.4293 = 134.9 micrometres; p = 1.5 gives 230 x 1.3282 =
// 305.5 micrometres, so 0.3055 mm.
double MinorDiameterTolerance6(double p) {
    using namespace checked;
    if (p <= kFinePitchLimit) {
        return Mul(Sub(Mul(kFineLinear, p), Mul(kFinePowerFactor, Pow(p, kFineExponent))),
                   kMicrometre);
    }
    return Mul(Mul(kCoarseFactor, Pow(p, kCoarseExponent)), kMicrometre);
}

BoreValues ComputeBore(double D, double P, std::int32_t N, Fit fit) {
    using namespace checked;
    if (P < 0.0) {
        throw GenerationError("The pitch P = " + FormatGeneral(P, '.') +
                              " is negative; enter a positive pitch");
    }
    BoreValues values;
    values.pitch = Div(P, static_cast<double>(N));
    values.minorDiameter = Sub(D, Mul(kBasicMinorFactor, values.pitch));
    values.tolerance6 = MinorDiameterTolerance6(values.pitch);
    // Tolerance position H has no deviation, so the bore's lower limit is the basic minor diameter
    // for every fit; boreUpper is then widened only for the tolerance classes.
    values.boreLower = values.minorDiameter;
    values.boreUpper = values.minorDiameter;
    values.hasUpperLimit = IsToleranceClass(fit);
    switch (fit) {
    case Fit::CloseFit:
        values.boreUpper = Add(values.minorDiameter, Mul(kGrade4Factor, values.tolerance6));
        break;
    case Fit::MediumFit:
        values.boreUpper = Add(values.minorDiameter, values.tolerance6);
        break;
    case Fit::FreeFit:
        values.boreUpper = Add(values.minorDiameter, Mul(kInternalGrade7Factor, values.tolerance6));
        break;
    case Fit::ExactSize:
        break;
    }
    return values;
}

// InternalPathRadius of the 60-degree form; the fit does not enter the radius.
double InternalPathRadius(double D, double toolD, double P, std::int32_t N) {
    return InternalPathRadius(kSixtyDegreeForm, D, toolD, P, N);
}

// Inverts the internal path radius. Example D = 12, P = 1.75, TD = 8: r = 6 + 0.18944 - 4 =
// 2.18944, so 2 r + TD = 12.37888 = 12 + H/4.
double MajorDiameter(double pathRadius, double toolD) {
    using namespace checked;
    return Add(Mul(pathRadius, 2.0), toolD);
}

namespace {

// ISO 965-1: the upper limits of the diameter ranges, the first range starting over 0.99 mm.
constexpr std::array<double, 10> kDiameterRangeLimits = {1.4,  2.8,  5.6,   11.2,  22.4,
                                                         45.0, 90.0, 180.0, 355.0, 600.0};
constexpr double kFirstRangeLower = 0.99;
constexpr double kPitchDiameterFactor = 90.0;
constexpr double kPitchExponent = 0.4;
constexpr double kDiameterExponent = 0.1;
// The basic pitch diameter lies 3/8 H = 0.649519 p below the major radius (ISO 68-1).
constexpr double kPitchDiameterDepth = kSixtyDegreeForm.pitchDiameterDepth;
constexpr double kPercent = 100.0;

// The 0 returned for the exact size is the no-tolerance signal that PitchDiameterTolerance tests.
double GradeFactor(Fit fit, bool internal) {
    switch (fit) {
    case Fit::CloseFit:
        return internal ? 0.85 : 0.63;
    case Fit::MediumFit:
        return internal ? 1.32 : 1.0;
    case Fit::FreeFit:
        return internal ? 1.7 : 1.6;
    case Fit::ExactSize:
        break;
    }
    return 0.0;
}

} // namespace

// Any D up to 1.4, including one at or below 0.99, takes the first range. The test against the
// last limit makes any D above 355 take the 355 to 600 range. Example D = 12: 11.2 < 12 <= 22.4,
// so sqrt(11.2 x 22.4) = 15.839.
double DiameterRangeMean(double D) {
    double lower = kFirstRangeLower;
    for (const double upper : kDiameterRangeLimits) {
        if (D <= upper || upper == kDiameterRangeLimits.back()) {
            return std::sqrt(lower * upper);
        }
        lower = upper;
    }
    return std::sqrt(lower * kDiameterRangeLimits.back());
}

// Example D = 12, p = 1.75: 90 x 1.2509 x 15.839^0.1 (1.3182) = 148.4 micrometres, so 0.1484 mm.
double PitchDiameterTolerance6(double D, double p) {
    using namespace checked;
    return Mul(Mul(Mul(kPitchDiameterFactor, Pow(p, kPitchExponent)),
                   Pow(DiameterRangeMean(D), kDiameterExponent)),
               kMicrometre);
}

// One start, zero starts and negative counts all give 1.
double MultiStartFactor(std::int32_t N) {
    switch (N) {
    case 2:
        return 1.12;
    case 3:
        return 1.25;
    case 4:
        return 1.4;
    default:
        break;
    }
    return N >= 5 ? 1.6 : 1.0;
}

// The exact size returns before P is divided by N, so it yields 0 even for N = 0.
double PitchDiameterTolerance(double D, double P, std::int32_t N, Fit fit, bool internal) {
    using namespace checked;
    const double grade = GradeFactor(fit, internal);
    if (grade == 0.0) {
        return 0.0;
    }
    const double p = Div(P, static_cast<double>(N));
    return Mul(Mul(PitchDiameterTolerance6(D, p), grade), MultiStartFactor(N));
}

// The external limits count down from shankUpper and the internal ones up from D, so the tolerance
// always runs into the minimum-material side. Example external 6g, D = 12, P = 1.75, N = 1, target
// 50: shankUpper 11.96575, max 11.96575 - 1.13666 = 10.82909, tolerance 0.1484, aimed 10.82909 -
// 0.0742 = 10.7549.
PitchDiameterValues ComputePitchDiameter(const JobParameters& job, double shankUpper) {
    using namespace checked;
    const bool internal = IsInternal(job);
    PitchDiameterValues values;
    const double p = Div(job.P, static_cast<double>(job.N));
    values.tolerance = PitchDiameterTolerance(job.D, job.P, job.N, job.ThreadFit, internal);
    const double depth = Mul(kPitchDiameterDepth, p);
    const double share = Div(job.FitTarget, kPercent);
    if (internal) {
        values.maxMaterial = Sub(job.D, depth);
        values.minMaterial = Add(values.maxMaterial, values.tolerance);
        values.aimed = Add(values.maxMaterial, Mul(share, values.tolerance));
    } else {
        values.maxMaterial = Sub(shankUpper, depth);
        values.minMaterial = Sub(values.maxMaterial, values.tolerance);
        values.aimed = Sub(values.maxMaterial, Mul(share, values.tolerance));
    }
    return values;
}

// Halved because the path moves a radius while the tolerance is on a diameter. Example tolerance
// 0.148, target 50: 0.5 x 0.074 = 0.037 mm.
double AimOffset(double tolerance, double target) {
    using namespace checked;
    return Mul(Div(target, kPercent), Mul(tolerance, 0.5));
}

namespace {

// ISO 965-1, the minor-diameter tolerance TD1 of internal threads, micrometres, by pitch:
// grades 4, 6 and 7 (0 where the table has no value).
struct MinorToleranceRow {
    double pitch;
    int grade4;
    int grade6;
    int grade7;
};
constexpr std::array<MinorToleranceRow, 25> kMinorToleranceTable = {{
    {0.2, 38, 0, 0},        {0.25, 45, 0, 0},      {0.3, 53, 85, 0},      {0.35, 63, 100, 0},
    {0.4, 71, 112, 0},      {0.45, 80, 125, 0},    {0.5, 90, 140, 180},   {0.6, 100, 160, 200},
    {0.7, 112, 180, 224},   {0.75, 118, 190, 236}, {0.8, 125, 200, 250},  {1.0, 150, 236, 300},
    {1.25, 170, 265, 335},  {1.5, 190, 300, 375},  {1.75, 212, 335, 425}, {2.0, 236, 375, 475},
    {2.5, 280, 450, 560},   {3.0, 315, 500, 630},  {3.5, 355, 560, 710},  {4.0, 375, 600, 750},
    {4.5, 425, 670, 850},   {5.0, 450, 710, 900},  {5.5, 475, 750, 950},  {6.0, 500, 800, 1000},
    {8.0, 630, 1000, 1250},
}};

// ISO 965-1, the pitch-diameter tolerances, micrometres, by diameter range (0: over 0.99 up
// to 1.4 mm, 1: to 2.8, 2: to 5.6, 3: to 11.2, 4: to 22.4, 5: to 45, 6: to 90, 7: to 180,
// 8: to 355) and pitch: external Td2 of grades 4, 6, 8 and internal TD2 of grades 4, 6, 7
// (0 where the table has no value).
struct PitchToleranceRow {
    int range;
    double pitch;
    int external4;
    int external6;
    int external8;
    int internal4;
    int internal6;
    int internal7;
};
// Rows are grouped by range index 0 to 8, so a D whose index is -1 matches no row.
constexpr std::array<PitchToleranceRow, 47> kPitchToleranceTable = {{
    {0, 0.2, 30, 48, 0, 40, 0, 0},          {0, 0.25, 34, 53, 0, 45, 0, 0},
    {0, 0.3, 36, 56, 0, 48, 75, 0},         {1, 0.2, 32, 50, 0, 42, 0, 0},
    {1, 0.25, 36, 56, 0, 48, 0, 0},         {1, 0.35, 40, 63, 0, 53, 85, 0},
    {1, 0.4, 42, 67, 0, 56, 90, 0},         {1, 0.45, 45, 71, 0, 60, 95, 0},
    {2, 0.35, 42, 67, 0, 56, 90, 0},        {2, 0.5, 48, 75, 0, 63, 100, 125},
    {2, 0.6, 53, 85, 0, 71, 112, 140},      {2, 0.7, 56, 90, 0, 75, 118, 150},
    {2, 0.75, 56, 90, 0, 75, 118, 150},     {2, 0.8, 60, 95, 150, 80, 125, 160},
    {3, 0.75, 63, 100, 0, 85, 132, 170},    {3, 1.0, 71, 112, 180, 95, 150, 190},
    {3, 1.25, 75, 118, 190, 100, 160, 200}, {3, 1.5, 85, 132, 212, 112, 180, 224},
    {4, 1.0, 75, 118, 190, 100, 160, 200},  {4, 1.25, 85, 132, 212, 112, 180, 224},
    {4, 1.5, 90, 140, 224, 118, 190, 236},  {4, 1.75, 95, 150, 236, 125, 200, 250},
    {4, 2.0, 100, 160, 250, 132, 212, 265}, {4, 2.5, 106, 170, 265, 140, 224, 280},
    {5, 1.0, 80, 125, 200, 106, 170, 212},  {5, 1.5, 95, 150, 236, 125, 200, 250},
    {5, 2.0, 106, 170, 265, 140, 224, 280}, {5, 3.0, 125, 200, 315, 170, 265, 335},
    {5, 3.5, 132, 212, 335, 180, 280, 355}, {5, 4.0, 140, 224, 355, 190, 300, 375},
    {5, 4.5, 150, 236, 375, 200, 315, 400}, {6, 1.5, 100, 160, 250, 132, 212, 265},
    {6, 2.0, 112, 180, 280, 150, 236, 300}, {6, 3.0, 132, 212, 335, 180, 280, 355},
    {6, 4.0, 150, 236, 375, 200, 315, 400}, {6, 5.0, 160, 250, 400, 212, 335, 425},
    {6, 5.5, 170, 265, 425, 224, 355, 450}, {6, 6.0, 180, 280, 450, 236, 375, 475},
    {7, 2.0, 118, 190, 300, 160, 250, 315}, {7, 3.0, 140, 224, 355, 190, 300, 375},
    {7, 4.0, 160, 250, 400, 212, 335, 425}, {7, 6.0, 190, 300, 475, 250, 400, 500},
    {7, 8.0, 212, 335, 530, 280, 450, 560}, {8, 3.0, 160, 250, 400, 212, 335, 425},
    {8, 4.0, 180, 280, 450, 236, 375, 475}, {8, 6.0, 200, 315, 500, 265, 425, 530},
    {8, 8.0, 224, 355, 560, 300, 475, 600},
}};

// ISO 965-1, the shank of external threads, micrometres, by pitch: the major-diameter
// tolerance Td of grades 4, 6 and 8 (0 where the table has no value) and the fundamental
// deviation es of g.
struct MajorToleranceRow {
    double pitch;
    int grade4;
    int grade6;
    int grade8;
    int deviationG;
};
constexpr std::array<MajorToleranceRow, 25> kMajorToleranceTable = {{
    {0.2, 36, 56, 0, -17},       {0.25, 42, 67, 0, -18},    {0.3, 48, 75, 0, -18},
    {0.35, 53, 85, 0, -19},      {0.4, 60, 95, 0, -19},     {0.45, 63, 100, 0, -20},
    {0.5, 67, 106, 0, -20},      {0.6, 80, 125, 0, -21},    {0.7, 90, 140, 0, -22},
    {0.75, 90, 140, 0, -22},     {0.8, 95, 150, 236, -24},  {1.0, 112, 180, 280, -26},
    {1.25, 132, 212, 335, -28},  {1.5, 150, 236, 375, -32}, {1.75, 170, 265, 425, -34},
    {2.0, 180, 280, 450, -38},   {2.5, 212, 335, 530, -42}, {3.0, 236, 375, 600, -48},
    {3.5, 265, 425, 670, -53},   {4.0, 300, 475, 750, -60}, {4.5, 315, 500, 800, -63},
    {5.0, 335, 530, 850, -71},   {5.5, 355, 560, 900, -75}, {6.0, 375, 600, 950, -80},
    {8.0, 450, 710, 1180, -100},
}};

// Pitches match when they differ by less than this, in mm; the first matching row in table order
// decides.
constexpr double kPitchMatch = 0.0005;

bool SamePitch(double a, double b) {
    return std::fabs(a - b) < kPitchMatch;
}

// The place of the ISO 965-1 range over 0.99 up to 355 mm that holds D; -1 outside them.
int DiameterRangeIndex(double D) {
    // Written as a negated comparison so that NaN also gives -1.
    if (!(D > kFirstRangeLower)) {
        return -1;
    }
    // The loop stops before the last limit, so any D above 355 gives -1, unlike DiameterRangeMean,
    // which maps it to the 355 to 600 range.
    for (std::size_t i = 0; i + 1 < kDiameterRangeLimits.size(); ++i) {
        if (D <= kDiameterRangeLimits[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<double> Micrometres(int value) {
    // The tables store 0 where they have no value, and this turns it into an empty result.
    if (value <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(value) * kMicrometre;
}

} // namespace

// The exact size and a 0 entry both give empty; for example a pitch of 0.2 has only a grade-4
// value.
std::optional<double> TabulatedMinorDiameterTolerance(double p, Fit fit) {
    for (const MinorToleranceRow& row : kMinorToleranceTable) {
        if (!SamePitch(row.pitch, p)) {
            continue;
        }
        switch (fit) {
        case Fit::CloseFit:
            return Micrometres(row.grade4);
        case Fit::MediumFit:
            return Micrometres(row.grade6);
        case Fit::FreeFit:
            return Micrometres(row.grade7);
        case Fit::ExactSize:
            break;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The index is computed once; -1 (D at or below 0.99 or above 355) leaves every row unmatched and
// the result empty.
std::optional<double> TabulatedPitchDiameterTolerance(double D, double p, Fit fit, bool internal) {
    const int range = DiameterRangeIndex(D);
    for (const PitchToleranceRow& row : kPitchToleranceTable) {
        if (row.range != range || !SamePitch(row.pitch, p)) {
            continue;
        }
        switch (fit) {
        case Fit::CloseFit:
            return Micrometres(internal ? row.internal4 : row.external4);
        case Fit::MediumFit:
            return Micrometres(internal ? row.internal6 : row.external6);
        case Fit::FreeFit:
            return Micrometres(internal ? row.internal7 : row.external8);
        case Fit::ExactSize:
            break;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The free fit reads grade 8, which the table lists only from a pitch of 0.8 up.
std::optional<double> TabulatedMajorDiameterTolerance(double p, Fit fit) {
    for (const MajorToleranceRow& row : kMajorToleranceTable) {
        if (!SamePitch(row.pitch, p)) {
            continue;
        }
        switch (fit) {
        case Fit::CloseFit:
            return Micrometres(row.grade4);
        case Fit::MediumFit:
            return Micrometres(row.grade6);
        case Fit::FreeFit:
            return Micrometres(row.grade8);
        case Fit::ExactSize:
            break;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The stored deviation is negative, so it is negated into Micrometres, which accepts only positive
// values, and the sign is restored afterwards. Example pitch 1.0: -26 gives -0.026 mm. The fit
// does not enter; callers apply it only to g.
std::optional<double> TabulatedDeviationG(double p) {
    for (const MajorToleranceRow& row : kMajorToleranceTable) {
        if (SamePitch(row.pitch, p)) {
            return -*Micrometres(-row.deviationG);
        }
    }
    return std::nullopt;
}

// Rapids clear the top by G plus TL1 above CZ.
double ClearanceHeight(const JobParameters& job) {
    using namespace checked;
    return Add(Add(job.CZ, job.G), job.toolL1);
}

double ThreadBottomZ(const JobParameters& job) {
    return checked::Sub(job.CZ, job.L);
}

double ToolBottomZ(const JobParameters& job) {
    return checked::Sub(ThreadBottomZ(job), job.toolL1);
}

// Uses the plain depth, so this never throws: it gives not a number for N = 0.
double ThreadDepth(double P, std::int32_t N) {
    return PlainCutDepth(kSixtyDegreeForm, P, N);
}

// The external counterpart of MajorDiameter. Example r = 8.6739, TD = 8: 17.3478 - 8 = 9.3478, the
// shank of 12 less twice the 1.3261 cut depth.
double MinorDiameter(double pathRadius, double toolD) {
    using namespace checked;
    return Sub(Mul(pathRadius, 2.0), toolD);
}

// Scales F by the path diameter 2 r over D. Example F = 100, r = 2.18944, D = 12: 100 x 4.37888 /
// 12 = 36.49.
double PathFeed(double F, double pathRadius, double D) {
    using namespace checked;
    return Div(Mul(Mul(F, pathRadius), 2.0), D);
}

} // namespace spirocut
