// The parallel pipe threads: ISO 228-1 (G), external classes A and B and one internal class,
// and ISO 7-1's internal parallel thread (Rp), whose diameters may lie +- T2/2 about the basic
// ones (the diametral equivalent of 1 1/4 turns on the 1:16 taper of the R it takes; 1 1/2 from
// 2 1/2 up). Both have the 55-degree form, one start, and are computed in millimetres from the
// rows of their tables; a diameter that is no size of the table is cut to the form's basic
// size, and refused with a tolerance class.

#include "gcode/checked_math.h"
#include "gcode/generation_error.h"
#include "gcode/pipe_threads.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_standard.h"
#include "params/number_text.h"
#include "params/pipe_sizes.h"
#include "params/pipe_standards.h"

#include <cmath>
#include <span>
#include <string>

namespace spirocut {

namespace {

constexpr double kPercent = 100.0;
// How close the job's D and pitch must be to a row's, mm.
constexpr double kSameSizeMillimetres = 0.0005;

template <typename Row>
const Row* RowOf(std::span<const Row> rows, double (*diameter)(const Row&), double D, double p) {
    for (const Row& row : rows) {
        if (std::fabs(diameter(row) - D) < kSameSizeMillimetres &&
            std::fabs(PipePitchMillimetres(row.threadsPerInch) - p) < kSameSizeMillimetres) {
            return &row;
        }
    }
    return nullptr;
}

double Iso228Major(const Iso228Size& row) {
    return row.majorDiameter;
}

double Iso7Gauge(const Iso7Size& row) {
    return row.gaugeDiameter;
}

// The refusals both share: one start only.
std::string StartsRefusal(const JobParameters& job, std::string_view name) {
    if (job.N == 1) {
        return "";
    }
    return "A pipe thread has one start: " + std::string(name) +
           " with N = " + FormatInteger(job.N) + " is no thread of its standard; set N = 1";
}

// The job's D and pitch in millimetres.
struct MillimetreSize {
    double D = 0.0;
    double p = 0.0;
};

MillimetreSize SizeOf(const UnitScale& scale, const JobParameters& job) {
    using namespace checked;
    return {scale.In(job.D), Div(scale.In(job.P), static_cast<double>(job.N))};
}

// The pitch-diameter limits of an external thread below the basic d2, or of an internal one
// above it (by tolerance), aimed a share of it in.
PitchDiameterValues OneSidedLimits(double basic, double tolerance, bool internal, double share) {
    using namespace checked;
    PitchDiameterValues values;
    values.tolerance = tolerance;
    values.maxMaterial = basic;
    values.minMaterial = internal ? Add(basic, tolerance) : Sub(basic, tolerance);
    values.aimed = internal ? Add(basic, Mul(share, tolerance)) : Sub(basic, Mul(share, tolerance));
    return values;
}

// The bore of the exact size: the basic minor diameter of the job's D and pitch.
BoreValues BasicBore(const ThreadForm& form, const JobParameters& job) {
    using namespace checked;
    BoreValues values;
    values.pitch = Div(job.P, static_cast<double>(job.N));
    values.minorDiameter = Sub(job.D, Mul(form.basicMinorDepth, values.pitch));
    values.boreLower = values.minorDiameter;
    values.boreUpper = values.minorDiameter;
    return values;
}

// The basic pitch diameter of the job's D and pitch.
double BasicPitchDiameter(const ThreadForm& form, const JobParameters& job) {
    using namespace checked;
    return Sub(job.D, Mul(form.pitchDiameterDepth, Div(job.P, static_cast<double>(job.N))));
}

// Throws the standard's refusal of the job, if it has one.
void Refuse(const ThreadStandard& standard, const JobParameters& job) {
    if (const std::string why = standard.JobRefusal(job); !why.empty()) {
        throw GenerationError(why);
    }
}

// The row of the table whose diameter and pitch are the job's; throws where none is, naming
// the standard ("ISO 228-1"), what its table gives ("classes are") and a size of it.
template <typename Size>
const Size& TabulatedRow(std::span<const Size> rows, double (*diameter)(const Size&),
                         const UnitScale& scale, const JobParameters& job,
                         std::string_view standard, std::string_view tabulated,
                         std::string_view example) {
    const MillimetreSize size = SizeOf(scale, job);
    const Size* row = RowOf(rows, diameter, size.D, size.p);
    if (row == nullptr) {
        throw GenerationError("D = " + FormatGeneral(size.D, '.') + " mm with the pitch " +
                              FormatGeneral(size.p, '.') + " mm is no " + std::string(standard) +
                              " size, whose " + std::string(tabulated) +
                              " tabulated only for its sizes; choose a size (" +
                              std::string(example) + ") or the exact size");
    }
    return *row;
}

class Iso228 final : public ThreadStandard {
public:
    std::int32_t Number() const override { return kIso228Number; }
    const ThreadForm& Form() const override { return kWhitworthParallelForm; }

    const char* FitName(Fit fit, bool internal) const override {
        if (fit == Fit::ExactSize) {
            return internal ? InternalFitText(fit) : FitText(fit);
        }
        if (internal) {
            return fit == kPipeInternalClass ? "ISO 228-1 Internal Class"
                                             : "No ISO 228-1 Class Inside";
        }
        return fit == kIso228ClassA   ? "ISO 228-1 Class A"
               : fit == kIso228ClassB ? "ISO 228-1 Class B"
                                      : "No ISO 228-1 Class";
    }

    std::string JobRefusal(const JobParameters& job) const override {
        if (std::string starts = StartsRefusal(job, "G"); !starts.empty()) {
            return starts;
        }
        const bool internal = IsInternal(job);
        const Fit fit = job.ThreadFit;
        if (fit == Fit::ExactSize) {
            return "";
        }
        if (internal && fit != kPipeInternalClass) {
            return "ISO 228-1 has one internal class, fit 2; fit " +
                   FormatInteger(static_cast<std::int32_t>(fit)) +
                   " is none of an internal G thread";
        }
        if (!internal && fit != kIso228ClassA && fit != kIso228ClassB) {
            return "ISO 228-1 has the external classes A (fit 1) and B (fit 2); fit " +
                   FormatInteger(static_cast<std::int32_t>(fit)) + " is none of them";
        }
        return "";
    }

    FitValues ShankFit(const JobParameters& job) const override {
        Refuse(job);
        FitValues values;
        values.shankUpper = job.D;
        if (job.ThreadFit == Fit::ExactSize) {
            return values;
        }
        const UnitScale scale(job, Units());
        const Iso228Size& row = Row(scale, job);
        values.tolerance6 = row.externalMajorTolerance;
        values.shankUpper = row.majorDiameter;
        values.shankLower = checked::Sub(row.majorDiameter, row.externalMajorTolerance);
        values.hasLowerLimit = true;
        return scale.Out(values);
    }

    BoreValues Bore(const JobParameters& job) const override {
        using namespace checked;
        Refuse(job);
        if (job.ThreadFit == Fit::ExactSize) {
            return BasicBore(Form(), job);
        }
        const UnitScale scale(job, Units());
        const Iso228Size& row = Row(scale, job);
        BoreValues table;
        table.pitch = PipePitchMillimetres(row.threadsPerInch);
        table.minorDiameter = row.minorDiameter;
        table.tolerance6 = row.internalMinorTolerance;
        table.boreLower = row.minorDiameter;
        table.boreUpper = Add(row.minorDiameter, row.internalMinorTolerance);
        table.hasUpperLimit = true;
        return scale.Out(table);
    }

    PitchDiameterValues PitchDiameter(const JobParameters& job, double) const override {
        using namespace checked;
        Refuse(job);
        const bool internal = IsInternal(job);
        if (job.ThreadFit == Fit::ExactSize) {
            return OneSidedLimits(BasicPitchDiameter(Form(), job), 0.0, internal, 0.0);
        }
        const UnitScale scale(job, Units());
        const Iso228Size& row = Row(scale, job);
        const double tolerance = internal                         ? row.internalPitchTolerance
                                 : job.ThreadFit == kIso228ClassA ? row.classAPitchTolerance
                                                                  : row.classBPitchTolerance;
        return scale.Out(
            OneSidedLimits(row.pitchDiameter, tolerance, internal, Div(job.FitTarget, kPercent)));
    }

private:
    void Refuse(const JobParameters& job) const { spirocut::Refuse(*this, job); }

    static const Iso228Size& Row(const UnitScale& scale, const JobParameters& job) {
        return TabulatedRow(Iso228Sizes(), Iso228Major, scale, job, "ISO 228-1", "classes are",
                            "G 1/2");
    }
};

class Iso7Parallel final : public ThreadStandard {
public:
    std::int32_t Number() const override { return kIso7ParallelNumber; }
    const ThreadForm& Form() const override { return kWhitworthParallelForm; }

    const char* FitName(Fit fit, bool internal) const override {
        if (fit == Fit::ExactSize) {
            return internal ? InternalFitText(fit) : FitText(fit);
        }
        return internal && fit == kPipeInternalClass ? "ISO 7-1 Rp Tolerance"
                                                     : "No ISO 7-1 Rp Tolerance";
    }

    std::string JobRefusal(const JobParameters& job) const override {
        if (std::string starts = StartsRefusal(job, "Rp"); !starts.empty()) {
            return starts;
        }
        if (!IsInternal(job)) {
            return "Rp is an internal thread; its external mate is R, a taper";
        }
        if (job.ThreadFit != Fit::ExactSize && job.ThreadFit != kPipeInternalClass) {
            return "ISO 7-1 gives Rp one tolerance, fit 2; fit " +
                   FormatInteger(static_cast<std::int32_t>(job.ThreadFit)) + " is none of it";
        }
        return "";
    }

    FitValues ShankFit(const JobParameters& job) const override {
        Refuse(job);
        FitValues values;
        values.shankUpper = job.D;
        return values;
    }

    BoreValues Bore(const JobParameters& job) const override {
        using namespace checked;
        Refuse(job);
        if (job.ThreadFit == Fit::ExactSize) {
            return BasicBore(Form(), job);
        }
        const UnitScale scale(job, Units());
        const Iso7Size& row = Row(scale, job);
        // The bore may lie +- T2/2 about the basic minor diameter; the tool touches at the
        // basic one, from which the path is planned.
        BoreValues table;
        table.pitch = PipePitchMillimetres(row.threadsPerInch);
        table.minorDiameter = row.minorDiameter;
        table.tolerance6 = Mul(2.0, row.parallelDiameterTolerance);
        table.boreLower = Sub(row.minorDiameter, row.parallelDiameterTolerance);
        table.boreUpper = Add(row.minorDiameter, row.parallelDiameterTolerance);
        table.hasUpperLimit = true;
        return scale.Out(table);
    }

    // The pitch diameter may lie +- T2/2 about the basic D2; the path cuts the basic one, and
    // the aim moves it into the upper half, the tolerance it aims into being T2/2.
    PitchDiameterValues PitchDiameter(const JobParameters& job, double) const override {
        using namespace checked;
        Refuse(job);
        if (job.ThreadFit == Fit::ExactSize) {
            return OneSidedLimits(BasicPitchDiameter(Form(), job), 0.0, true, 0.0);
        }
        const UnitScale scale(job, Units());
        const Iso7Size& row = Row(scale, job);
        PitchDiameterValues values = OneSidedLimits(
            row.pitchDiameter, row.parallelDiameterTolerance, true, Div(job.FitTarget, kPercent));
        values.maxMaterial = Sub(row.pitchDiameter, row.parallelDiameterTolerance);
        return scale.Out(values);
    }

private:
    void Refuse(const JobParameters& job) const { spirocut::Refuse(*this, job); }

    static const Iso7Size& Row(const UnitScale& scale, const JobParameters& job) {
        return TabulatedRow(Iso7Sizes(), Iso7Gauge, scale, job, "ISO 7-1", "tolerance is",
                            "Rp 1/2");
    }
};

} // namespace

const ThreadStandard& Iso228Standard() {
    static const Iso228 standard;
    return standard;
}

const ThreadStandard& Iso7ParallelStandard() {
    static const Iso7Parallel standard;
    return standard;
}

} // namespace spirocut
