// ISO metric threads (ISO 68-1, ISO 965-1): the 60-degree form, computed in millimetres, with
// the tolerances of the formulas or, with Tolerances=1, as ISO 965-1 tabulates them (the bore,
// the shank and the pitch-diameter tolerances).

#include "gcode/checked_math.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_standard.h"
#include "params/thread_sizes.h"

#include <optional>

namespace spirocut {

namespace {

constexpr double kPercent = 100.0;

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

// The ISO shank with the tabulated fundamental deviation and major-diameter tolerance in
// place of the formulas' (each where the tables give it).
FitValues TabulatedShank(double D, double P, std::int32_t N, Fit fit) {
    using namespace checked;
    const FitValues formulas = ComputeFit(D, P, N, fit);
    FitValues values = formulas;
    const double p = Div(P, static_cast<double>(N));
    if (values.deviation != 0.0) {
        if (const std::optional<double> deviation = TabulatedDeviationG(p)) {
            values.deviation = *deviation;
            values.shankUpper = Add(D, values.deviation);
        }
    }
    if (const std::optional<double> grade6 = TabulatedMajorDiameterTolerance(p, Fit::MediumFit)) {
        values.tolerance6 = *grade6;
    }
    if (values.hasLowerLimit) {
        const std::optional<double> tolerance = TabulatedMajorDiameterTolerance(p, fit);
        values.shankLower =
            Sub(values.shankUpper,
                tolerance ? *tolerance : Sub(formulas.shankUpper, formulas.shankLower));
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
    std::int32_t Number() const override { return kIsoMetricNumber; }
    const ThreadForm& Form() const override { return kSixtyDegreeForm; }

    const char* FitName(Fit fit, bool internal) const override {
        return internal ? InternalFitText(fit) : FitText(fit);
    }
    FitValues ShankFit(const JobParameters& job) const override {
        const UnitScale scale(job, Units());
        const double D = scale.In(job.D);
        const double P = scale.In(job.P);
        return scale.Out(HasTabulatedTolerances(job) ? TabulatedShank(D, P, job.N, job.ThreadFit)
                                                     : ComputeFit(D, P, job.N, job.ThreadFit));
    }
    BoreValues Bore(const JobParameters& job) const override {
        const UnitScale scale(job, Units());
        const double D = scale.In(job.D);
        const double P = scale.In(job.P);
        return scale.Out(HasTabulatedTolerances(job) ? TabulatedBore(D, P, job.N, job.ThreadFit)
                                                     : ComputeBore(D, P, job.N, job.ThreadFit));
    }
    PitchDiameterValues PitchDiameter(const JobParameters& job, double shankUpper) const override {
        const UnitScale scale(job, Units());
        const JobParameters scaled = scale.In(job);
        const double shank = scale.In(shankUpper);
        return scale.Out(HasTabulatedTolerances(job) ? TabulatedPitchDiameter(scaled, shank)
                                                     : ComputePitchDiameter(scaled, shank));
    }
};

} // namespace

const ThreadStandard& IsoMetricStandard() {
    static const IsoMetric standard;
    return standard;
}

} // namespace spirocut
