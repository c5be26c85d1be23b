#include "gcode/thread_geometry.h"

#include "gcode/checked_math.h"
#include "params/number_text.h"

#include <array>
#include <cmath>
#include <limits>

namespace spirocut {

namespace checked {

void ThrowDivisionByZero() {
    throw GenerationError(kDivisionByZeroMessage);
}
void ThrowInvalidOperation() {
    throw GenerationError(kInvalidOperationMessage);
}
void ThrowOverflow() {
    throw GenerationError(kOverflowMessage);
}

} // namespace checked

namespace {

// ISO 965-1 constants of the major-diameter tolerance, and the nine-decimal value of the
// fundamental triangle's height per unit pitch.
constexpr double kMicrometre = 0.001;
constexpr double kOneThird = 1.0 / 3.0;
constexpr double kGrade4Factor = 0.63;
constexpr double kGrade8Factor = 1.6;
constexpr double kTolerance6Root = 3.15;
constexpr double kTriangleHeight = 0.866025404;

// ISO 68-1 basic minor diameter of the nut per unit pitch, and the ISO 965-1 constants of
// the minor-diameter tolerance TD1 (micrometres, pitch in mm).
constexpr double kBasicMinorFactor = 1.082532;
constexpr double kFinePitchLimit = 0.8;
constexpr double kFineLinear = 433.0;
constexpr double kFinePowerFactor = 190.0;
constexpr double kFineExponent = 1.22;
constexpr double kCoarseFactor = 230.0;
constexpr double kCoarseExponent = 0.7;
constexpr double kInternalGrade7Factor = 1.25;

// Double arithmetic without fault checks, for the checks that only look.
struct PlainArithmetic {
    static double Mul(double a, double b) { return a * b; }
    static double Div(double a, double b) { return a / b; }
};

// Double arithmetic that stops the run on a fault.
struct CheckedArithmetic {
    static double Mul(double a, double b) { return checked::Mul(a, b); }
    static double Div(double a, double b) { return checked::Div(a, b); }
};

// 7/8 of the fundamental triangle's height for the pitch P/N of one start. N * 8 is taken
// in double, so no count of starts wraps around.
template <class Arithmetic> double ThreadDepthOf(double P, std::int32_t N) {
    return Arithmetic::Div(Arithmetic::Mul(Arithmetic::Mul(7.0, P), kTriangleHeight),
                           Arithmetic::Mul(static_cast<double>(N), 8.0));
}

bool HasDeviationG(Fit fit) {
    return fit == Fit::MediumFit || fit == Fit::FreeFit;
}

bool IsToleranceClass(Fit fit) {
    return fit == Fit::CloseFit || HasDeviationG(fit);
}

} // namespace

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
        values.deviation = Mul(-Add(Mul(11.0, pitch), 15.0), kMicrometre);
    }
    const double c = Pow(Mul(pitch, pitch), kOneThird);
    values.tolerance6 = Mul(Sub(Mul(180.0, c), Div(kTolerance6Root, Sqrt(pitch))), kMicrometre);

    values.shankUpper = HasDeviationG(fit) ? Add(D, values.deviation) : D;
    values.hasLowerLimit = IsToleranceClass(fit);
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

double PathRadius(double shankUpper, double toolD, double P, std::int32_t N) {
    using namespace checked;
    const double threadDepth = ThreadDepthOf<CheckedArithmetic>(P, N);
    return Sub(Add(Mul(shankUpper, 0.5), Mul(toolD, 0.5)), threadDepth);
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

double InternalPathRadius(double D, double toolD, double P, std::int32_t N) {
    using namespace checked;
    const double p = Div(P, static_cast<double>(N));
    const double H = Mul(kTriangleHeight, p);
    return Sub(Add(Mul(D, 0.5), Div(H, 8.0)), Mul(toolD, 0.5));
}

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
// The basic pitch diameter lies 3/8 H = 0.649519 p below the major diameter (ISO 68-1).
constexpr double kPitchDiameterDepth = 0.649519;
constexpr double kPercent = 100.0;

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

double PitchDiameterTolerance6(double D, double p) {
    using namespace checked;
    return Mul(Mul(Mul(kPitchDiameterFactor, Pow(p, kPitchExponent)),
                   Pow(DiameterRangeMean(D), kDiameterExponent)),
               kMicrometre);
}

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

double PitchDiameterTolerance(double D, double P, std::int32_t N, Fit fit, bool internal) {
    using namespace checked;
    const double grade = GradeFactor(fit, internal);
    if (grade == 0.0) {
        return 0.0;
    }
    const double p = Div(P, static_cast<double>(N));
    return Mul(Mul(PitchDiameterTolerance6(D, p), grade), MultiStartFactor(N));
}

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

constexpr double kPitchMatch = 0.0005;

bool SamePitch(double a, double b) {
    return std::fabs(a - b) < kPitchMatch;
}

// The place of the ISO 965-1 range over 0.99 up to 355 mm that holds D; -1 outside them.
int DiameterRangeIndex(double D) {
    if (!(D > kFirstRangeLower)) {
        return -1;
    }
    for (std::size_t i = 0; i + 1 < kDiameterRangeLimits.size(); ++i) {
        if (D <= kDiameterRangeLimits[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<double> Micrometres(int value) {
    if (value <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(value) * kMicrometre;
}

} // namespace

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

const char* IsoClassName(Fit fit, bool internal) {
    switch (fit) {
    case Fit::CloseFit:
        return internal ? "4H" : "4h";
    case Fit::MediumFit:
        return internal ? "6H" : "6g";
    case Fit::FreeFit:
        return internal ? "7H" : "8g";
    case Fit::ExactSize:
        break;
    }
    return "";
}

const char* UnifiedClassName(Fit fit, bool internal) {
    switch (fit) {
    case Fit::CloseFit:
        return internal ? "3B" : "3A";
    case Fit::MediumFit:
        return internal ? "2B" : "2A";
    case Fit::FreeFit:
        return internal ? "1B" : "1A";
    case Fit::ExactSize:
        break;
    }
    return "";
}

namespace {

// The conversion of the job's lengths into the units a standard computes in (and back).
struct UnitScale {
    bool same = true;
    bool toInches = false; // the job in mm, the standard in inches; else the other way

    double In(double value) const {
        if (same) {
            return value;
        }
        return toInches ? checked::Div(value, kMillimetresPerInch)
                        : checked::Mul(value, kMillimetresPerInch);
    }
    double Out(double value) const {
        if (same) {
            return value;
        }
        return toInches ? checked::Mul(value, kMillimetresPerInch)
                        : checked::Div(value, kMillimetresPerInch);
    }
    FitValues Out(FitValues values) const {
        values.deviation = Out(values.deviation);
        values.tolerance6 = Out(values.tolerance6);
        values.shankUpper = Out(values.shankUpper);
        values.shankLower = Out(values.shankLower);
        return values;
    }
    BoreValues Out(BoreValues values) const {
        values.pitch = Out(values.pitch);
        values.minorDiameter = Out(values.minorDiameter);
        values.tolerance6 = Out(values.tolerance6);
        values.boreLower = Out(values.boreLower);
        values.boreUpper = Out(values.boreUpper);
        return values;
    }
    PitchDiameterValues Out(PitchDiameterValues values) const {
        values.tolerance = Out(values.tolerance);
        values.maxMaterial = Out(values.maxMaterial);
        values.minMaterial = Out(values.minMaterial);
        values.aimed = Out(values.aimed);
        return values;
    }
    // The job with its thread's lengths in the standard's units.
    JobParameters In(const JobParameters& job) const {
        JobParameters scaled = job;
        scaled.D = In(job.D);
        scaled.P = In(job.P);
        scaled.toolD = In(job.toolD);
        return scaled;
    }
};

UnitScale ScaleFor(const JobParameters& job, bool standardInInches) {
    UnitScale scale;
    scale.same = IsInch(job) == standardInInches;
    scale.toInches = standardInInches;
    return scale;
}

// The ISO bore with the tabulated minor-diameter tolerance in place of the formula's.
BoreValues TabulatedBore(double D, double P, std::int32_t N, Fit fit) {
    BoreValues values = ComputeBore(D, P, N, fit);
    if (values.hasUpperLimit) {
        if (const std::optional<double> tolerance =
                TabulatedMinorDiameterTolerance(values.pitch, fit)) {
            values.boreUpper = checked::Add(values.minorDiameter, *tolerance);
        }
    }
    return values;
}

// The ISO pitch diameter with the tabulated tolerance (times the multi-start factor) in place
// of the formula's.
PitchDiameterValues TabulatedPitchDiameter(const JobParameters& job, double shankUpper) {
    using namespace checked;
    PitchDiameterValues values = ComputePitchDiameter(job, shankUpper);
    const bool internal = IsInternal(job);
    const double p = Div(job.P, static_cast<double>(job.N));
    const std::optional<double> tabulated =
        TabulatedPitchDiameterTolerance(job.D, p, job.ThreadFit, internal);
    if (!tabulated || values.tolerance == 0.0) {
        return values;
    }
    values.tolerance = Mul(*tabulated, MultiStartFactor(job.N));
    const double share = Div(job.FitTarget, kPercent);
    if (internal) {
        values.minMaterial = Add(values.maxMaterial, values.tolerance);
        values.aimed = Add(values.maxMaterial, Mul(share, values.tolerance));
    } else {
        values.minMaterial = Sub(values.maxMaterial, values.tolerance);
        values.aimed = Sub(values.maxMaterial, Mul(share, values.tolerance));
    }
    return values;
}

class IsoMetric final : public ThreadStandard {
public:
    const char* FitName(Fit fit, bool internal) const override {
        return internal ? InternalFitText(fit) : FitText(fit);
    }
    FitValues ShankFit(const JobParameters& job) const override {
        if (!IsInch(job)) {
            return ComputeFit(job.D, job.P, job.N, job.ThreadFit);
        }
        const UnitScale scale = ScaleFor(job, false);
        return scale.Out(ComputeFit(scale.In(job.D), scale.In(job.P), job.N, job.ThreadFit));
    }
    BoreValues Bore(const JobParameters& job) const override {
        const UnitScale scale = ScaleFor(job, false);
        const double D = scale.In(job.D);
        const double P = scale.In(job.P);
        if (HasTabulatedTolerances(job)) {
            return scale.Out(TabulatedBore(D, P, job.N, job.ThreadFit));
        }
        if (!IsInch(job)) {
            return ComputeBore(job.D, job.P, job.N, job.ThreadFit);
        }
        return scale.Out(ComputeBore(D, P, job.N, job.ThreadFit));
    }
    PitchDiameterValues PitchDiameter(const JobParameters& job, double shankUpper) const override {
        const bool tabulated = HasTabulatedTolerances(job);
        if (!IsInch(job)) {
            return tabulated ? TabulatedPitchDiameter(job, shankUpper)
                             : ComputePitchDiameter(job, shankUpper);
        }
        const UnitScale scale = ScaleFor(job, false);
        const JobParameters scaled = scale.In(job);
        const double shank = scale.In(shankUpper);
        return scale.Out(tabulated ? TabulatedPitchDiameter(scaled, shank)
                                   : ComputePitchDiameter(scaled, shank));
    }
    double AimOffset(const JobParameters& job, double tolerance) const override {
        return spirocut::AimOffset(tolerance, job.FitTarget);
    }
    double ExternalPathRadius(const JobParameters& job, double shankUpper) const override {
        return PathRadius(shankUpper, job.toolD, job.P, job.N);
    }
    double InternalPathRadius(const JobParameters& job) const override {
        return spirocut::InternalPathRadius(job.D, job.toolD, job.P, job.N);
    }
};

// ASME B1.1 constants, inches.
constexpr double kTenThousandth = 10000.0;
constexpr double kThousandth = 1000.0;
constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kSmallSizeLimit = 0.25;         // below 1/4 inch the nut's small-size rule
constexpr double kClass3CoarseLimit = 0.08;      // 13 TPI and finer: p below this
constexpr double kThreeDecimalMinorFrom = 0.138; // the nut's minor limits: from #6 up, 3 decimals

// Rounds to the decimals to the nearest; a value that ends exactly in 5 in the next decimal
// (within a margin for the last bits of a double) goes up, or with evenTies to the even
// neighbour.
double RoundTo(double value, double scale, bool evenTies = false) {
    const double scaled = value * scale;
    const double below = std::floor(scaled);
    constexpr double kTieMargin = 1e-6;
    if (std::fabs(scaled - below - 0.5) < kTieMargin) {
        return (evenTies && std::fmod(below, 2.0) == 0.0 ? below : below + 1.0) / scale;
    }
    return std::round(scaled) / scale;
}
// A basic size to four decimals.
double Round4(double value) {
    return RoundTo(value, kTenThousandth);
}
// A tolerance as the published tables give it: to five decimals, then to four (so that the
// Td2 of 1/4-20 UNC-2B, 0.0048499..., is .0049 as tabulated).
double RoundTolerance(double value) {
    return RoundTo(RoundTo(value, 10.0 * kTenThousandth), kTenThousandth);
}

// The nut's minor-diameter tolerance: 0.25 p - 0.4 p^2 for classes 1B and 2B from 1/4 inch
// up; below, and for 3B, 0.05 p^(2/3) + 0.03 p / D - 0.002, at most 0.394 p and at least
// 0.25 p - 0.4 p^2 (1B, 2B), 0.23 p - 1.5 p^2 (3B, 13 TPI and finer) or 0.12 p (3B, coarser).
double UnifiedMinorTolerance(double D, double p, Fit fit) {
    using namespace checked;
    const double pitchRule = Sub(Mul(0.25, p), Mul(0.4, Mul(p, p)));
    const double smallRule = Sub(Add(Mul(0.05, Pow(p, kTwoThirds)), Div(Mul(0.03, p), D)), 0.002);
    const double most = Mul(0.394, p);
    if (fit != Fit::CloseFit) {
        if (!(D < kSmallSizeLimit)) {
            return pitchRule;
        }
        return smallRule > most ? most : (smallRule < pitchRule ? pitchRule : smallRule);
    }
    if (smallRule > most) {
        return most;
    }
    const double least =
        p < kClass3CoarseLimit ? Sub(Mul(0.23, p), Mul(1.5, Mul(p, p))) : Mul(0.12, p);
    return smallRule < least ? least : smallRule;
}

double UnifiedClassFactor(Fit fit, bool internal) {
    switch (fit) {
    case Fit::CloseFit:
        return internal ? 0.975 : 0.75;
    case Fit::MediumFit:
        return internal ? 1.3 : 1.0;
    case Fit::FreeFit:
        return internal ? 1.95 : 1.5;
    case Fit::ExactSize:
        break;
    }
    return 0.0;
}

} // namespace

UnifiedLimits ComputeUnifiedLimits(double D, double p, Fit fit, bool internal) {
    using namespace checked;
    if (p < 0.0) {
        throw GenerationError("The pitch P = " + FormatGeneral(p, '.') +
                              " is negative; enter a positive pitch");
    }
    UnifiedLimits limits;
    // Td2 of class 2A with the length of engagement D.
    const double class2A = Add(Add(Mul(0.0015, Pow(D, kOneThird)), Mul(0.0015, Sqrt(D))),
                               Mul(0.015, Pow(p, kTwoThirds)));
    limits.pitchDiameterTolerance = RoundTolerance(Mul(UnifiedClassFactor(fit, internal), class2A));
    // The allowance of 1A and 2A is 0.3 times the rounded Td2 of 2A, a tie going to the even
    // neighbour (5/8-11 UNC: 0.3 x .0055 = .00165 is tabulated as .0016).
    const bool allowance = !internal && (fit == Fit::MediumFit || fit == Fit::FreeFit);
    limits.allowance =
        allowance ? RoundTo(Mul(0.3, RoundTolerance(class2A)), kTenThousandth, true) : 0.0;
    const double basicMajor = Round4(D);
    const double basicPitch = Round4(Sub(D, Mul(kPitchDiameterDepth, p)));
    if (internal) {
        limits.pitchMin = basicPitch;
        limits.pitchMax = Add(basicPitch, limits.pitchDiameterTolerance);
        const double minor = Round4(Sub(D, Mul(kBasicMinorFactor, p)));
        const double tolerance = RoundTolerance(UnifiedMinorTolerance(D, p, fit));
        const bool threeDecimals = !(D < kThreeDecimalMinorFrom);
        limits.minorMin = threeDecimals ? RoundTo(minor, kThousandth) : minor;
        limits.minorMax =
            threeDecimals ? RoundTo(Add(minor, tolerance), kThousandth) : Add(minor, tolerance);
        limits.majorMax = basicMajor;
        limits.majorMin = basicMajor;
        return limits;
    }
    const double majorTolerance =
        RoundTolerance(Mul(fit == Fit::FreeFit ? 0.090 : 0.060, Pow(p, kTwoThirds)));
    limits.majorMax = Sub(basicMajor, limits.allowance);
    limits.majorMin = Sub(limits.majorMax, majorTolerance);
    limits.pitchMax = Sub(basicPitch, limits.allowance);
    limits.pitchMin = Sub(limits.pitchMax, limits.pitchDiameterTolerance);
    return limits;
}

namespace {

class Unified final : public ThreadStandard {
public:
    const char* FitName(Fit fit, bool internal) const override {
        switch (fit) {
        case Fit::CloseFit:
            return internal ? "Close Fit - 3B" : "Close Fit - 3A";
        case Fit::MediumFit:
            return internal ? "Medium Fit - 2B" : "Medium Fit - 2A";
        case Fit::FreeFit:
            return internal ? "Free Fit - 1B" : "Free Fit - 1A";
        case Fit::ExactSize:
            break;
        }
        return internal ? InternalFitText(fit) : FitText(fit);
    }
    FitValues ShankFit(const JobParameters& job) const override {
        using namespace checked;
        FitValues values;
        values.shankUpper = job.D;
        if (!IsToleranceClass(job.ThreadFit)) {
            return values;
        }
        const UnitScale scale = ScaleFor(job, true);
        const double D = scale.In(job.D);
        const UnifiedLimits limits =
            ComputeUnifiedLimits(D, CrestPitch(scale, job), job.ThreadFit, false);
        values.deviation = scale.Out(-limits.allowance);
        values.tolerance6 = scale.Out(Sub(limits.majorMax, limits.majorMin));
        values.shankUpper = scale.Out(limits.majorMax);
        values.shankLower = scale.Out(limits.majorMin);
        values.hasLowerLimit = true;
        return values;
    }
    BoreValues Bore(const JobParameters& job) const override {
        using namespace checked;
        // The basic minor diameter, from which the tool touches, in the job's units.
        BoreValues values;
        values.pitch = Div(job.P, static_cast<double>(job.N));
        values.minorDiameter = Sub(job.D, Mul(kBasicMinorFactor, values.pitch));
        values.boreLower = values.minorDiameter;
        values.boreUpper = values.minorDiameter;
        if (!IsToleranceClass(job.ThreadFit)) {
            return values;
        }
        const UnitScale scale = ScaleFor(job, true);
        const UnifiedLimits limits =
            ComputeUnifiedLimits(scale.In(job.D), CrestPitch(scale, job), job.ThreadFit, true);
        values.tolerance6 = scale.Out(Sub(limits.minorMax, limits.minorMin));
        values.boreLower = scale.Out(limits.minorMin);
        values.boreUpper = scale.Out(limits.minorMax);
        values.hasUpperLimit = true;
        return values;
    }
    PitchDiameterValues PitchDiameter(const JobParameters& job,
                                      double /*shankUpper*/) const override {
        using namespace checked;
        const UnitScale scale = ScaleFor(job, true);
        const double D = scale.In(job.D);
        const double p = CrestPitch(scale, job);
        const bool internal = IsInternal(job);
        PitchDiameterValues values;
        if (!IsToleranceClass(job.ThreadFit)) {
            values.maxMaterial =
                Sub(job.D, Mul(kPitchDiameterDepth, Div(job.P, static_cast<double>(job.N))));
            values.minMaterial = values.maxMaterial;
            values.aimed = values.maxMaterial;
            return values;
        }
        const UnifiedLimits limits = ComputeUnifiedLimits(D, p, job.ThreadFit, internal);
        const double share = Div(job.FitTarget, kPercent);
        values.tolerance = limits.pitchDiameterTolerance;
        values.maxMaterial = internal ? limits.pitchMin : limits.pitchMax;
        values.minMaterial = internal ? limits.pitchMax : limits.pitchMin;
        values.aimed = internal ? Add(values.maxMaterial, Mul(share, values.tolerance))
                                : Sub(values.maxMaterial, Mul(share, values.tolerance));
        return scale.Out(values);
    }
    double AimOffset(const JobParameters& job, double tolerance) const override {
        return spirocut::AimOffset(tolerance, job.FitTarget);
    }
    double ExternalPathRadius(const JobParameters& job, double shankUpper) const override {
        return PathRadius(shankUpper, job.toolD, job.P, job.N);
    }
    double InternalPathRadius(const JobParameters& job) const override {
        return spirocut::InternalPathRadius(job.D, job.toolD, job.P, job.N);
    }

private:
    static double CrestPitch(const UnitScale& scale, const JobParameters& job) {
        return checked::Div(scale.In(job.P), static_cast<double>(job.N));
    }
};

} // namespace

const ThreadStandard& IsoMetricStandard() {
    static const IsoMetric standard;
    return standard;
}

const ThreadStandard& UnifiedStandard() {
    static const Unified standard;
    return standard;
}

const ThreadStandard& StandardOf(const JobParameters& job) {
    return IsUnified(job) ? UnifiedStandard() : IsoMetricStandard();
}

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

double ThreadDepth(double P, std::int32_t N) {
    if (N == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return ThreadDepthOf<PlainArithmetic>(P, N);
}

double MinorDiameter(double pathRadius, double toolD) {
    using namespace checked;
    return Sub(Mul(pathRadius, 2.0), toolD);
}

double PathFeed(double F, double pathRadius, double D) {
    using namespace checked;
    return Div(Mul(Mul(F, pathRadius), 2.0), D);
}

} // namespace spirocut
