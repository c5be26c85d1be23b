// Unified inch threads (ASME B1.1): the 60-degree form with the pitch p = 1/TPI inch,
// computed and rounded in inches.

#include "gcode/checked_math.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_standard.h"
#include "params/number_text.h"
#include "params/unified_sizes.h"

#include <cmath>

namespace spirocut {

namespace {

constexpr double kOneThird = 1.0 / 3.0;
constexpr double kPercent = 100.0;

// ASME B1.1 constants, inches.
constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kSmallSizeLimit = 0.25;         // below 1/4 inch the nut's small-size rule
constexpr double kClass3CoarseLimit = 0.08;      // 13 TPI and finer: p below this
constexpr double kThreeDecimalMinorFrom = 0.138; // the nut's minor limits: from #6 up, 3 decimals

// The values are rounded as the tables round them: halfway goes up, for the allowance to the
// even neighbour.
double RoundTo(double value, int decimals, HalfWay halfway = HalfWay::Up) {
    return RoundTabulated(value, decimals, halfway);
}
// A basic size to four decimals.
double Round4(double value) {
    return RoundTo(value, 4);
}
// A tolerance as the published tables give it: to five decimals, then to four (so that the
// Td2 of 1/4-20 UNC-2B, 0.0048499..., is .0049 as tabulated).
double RoundTolerance(double value) {
    return RoundTo(RoundTo(value, 5), 4);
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
        allowance ? RoundTo(Mul(0.3, RoundTolerance(class2A)), 4, HalfWay::Even) : 0.0;
    const double basicMajor = Round4(D);
    const double basicPitch = Round4(Sub(D, Mul(kSixtyDegreeForm.pitchDiameterDepth, p)));
    if (internal) {
        limits.pitchMin = basicPitch;
        limits.pitchMax = Add(basicPitch, limits.pitchDiameterTolerance);
        const double minor = Round4(Sub(D, Mul(kSixtyDegreeForm.basicMinorDepth, p)));
        const double tolerance = RoundTolerance(UnifiedMinorTolerance(D, p, fit));
        const bool threeDecimals = !(D < kThreeDecimalMinorFrom);
        limits.minorMin = threeDecimals ? RoundTo(minor, 3) : minor;
        limits.minorMax = threeDecimals ? RoundTo(Add(minor, tolerance), 3) : Add(minor, tolerance);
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
    std::int32_t Number() const override { return kUnifiedNumber; }
    const ThreadForm& Form() const override { return kSixtyDegreeForm; }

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
        const UnitScale scale(job, Units());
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
        values.minorDiameter = Sub(job.D, Mul(Form().basicMinorDepth, values.pitch));
        values.boreLower = values.minorDiameter;
        values.boreUpper = values.minorDiameter;
        if (!IsToleranceClass(job.ThreadFit)) {
            return values;
        }
        const UnitScale scale(job, Units());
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
        const UnitScale scale(job, Units());
        const double D = scale.In(job.D);
        const double p = CrestPitch(scale, job);
        const bool internal = IsInternal(job);
        PitchDiameterValues values;
        if (!IsToleranceClass(job.ThreadFit)) {
            values.maxMaterial =
                Sub(job.D, Mul(Form().pitchDiameterDepth, Div(job.P, static_cast<double>(job.N))));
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

private:
    static double CrestPitch(const UnitScale& scale, const JobParameters& job) {
        return checked::Div(scale.In(job.P), static_cast<double>(job.N));
    }
};

} // namespace

const ThreadStandard& UnifiedStandard() {
    static const Unified standard;
    return standard;
}

} // namespace spirocut
