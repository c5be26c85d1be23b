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

class IsoMetric final : public ThreadStandard {
public:
    const char* FitName(Fit fit, bool internal) const override {
        return internal ? InternalFitText(fit) : FitText(fit);
    }
    FitValues ShankFit(const JobParameters& job) const override {
        return ComputeFit(job.D, job.P, job.N, job.ThreadFit);
    }
    BoreValues Bore(const JobParameters& job) const override {
        return ComputeBore(job.D, job.P, job.N, job.ThreadFit);
    }
    PitchDiameterValues PitchDiameter(const JobParameters& job, double shankUpper) const override {
        return ComputePitchDiameter(job, shankUpper);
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

} // namespace

const ThreadStandard& IsoMetricStandard() {
    static const IsoMetric standard;
    return standard;
}

const ThreadStandard& StandardOf(const JobParameters& /*job*/) {
    return IsoMetricStandard();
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
