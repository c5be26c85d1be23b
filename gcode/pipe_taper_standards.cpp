// The taper pipe threads: NPT and NPTF (ASME B1.20.1 and B1.20.3, inches) and ISO 7-1's R and
// Rc (millimetres). A taper's size is where it sits along the axis: every diameter is that of
// its gauge plane, which lies L1 (NPT) or the gauge length (ISO 7-1) from the small end of an
// external thread and at the face of an internal one, and the cutter's path runs on a cone of
// 1 on 16 through it. The fit is the exact size, and one start.

#include "gcode/checked_math.h"
#include "gcode/generation_error.h"
#include "gcode/pipe_threads.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_standard.h"
#include "params/number_text.h"
#include "params/pipe_sizes.h"
#include "params/pipe_standards.h"

#include <cmath>
#include <string>

namespace spirocut {

namespace {

// How close the job's D and pitch must be to a row's, mm.
constexpr double kSameSizeMillimetres = 0.0005;

// One taper series: its number, form, units and the placement of a size of its table.
class TaperStandard final : public ThreadStandard {
public:
    enum class Table : std::uint8_t { Npt, Iso7 };

    TaperStandard(std::int32_t number, const ThreadForm& form, Table table, const char* name)
        : number_(number), form_(form), table_(table), name_(name) {}

    std::int32_t Number() const override { return number_; }
    const ThreadForm& Form() const override { return form_; }
    // NPTF seals on its flanks and crests: the roots the cutter's tip cuts must lie within the
    // dryseal truncation.
    bool DrysealRoots() const override { return number_ == kNptfNumber; }

    const char* FitName(Fit fit, bool /*internal*/) const override {
        return fit == Fit::ExactSize ? "Taper 1:16 - Basic Gauge Plane" : "No Class of a Taper";
    }

    std::string JobRefusal(const JobParameters& job) const override {
        if (job.N != 1) {
            return "A pipe thread has one start: " + std::string(name_) +
                   " with N = " + FormatInteger(job.N) + " is no thread of its standard; set N = 1";
        }
        if (job.ThreadFit != Fit::ExactSize) {
            return "A taper pipe thread has no class: its size is where it sits along the axis. " +
                   std::string(name_) + " takes fit 0, not fit " +
                   FormatInteger(static_cast<std::int32_t>(job.ThreadFit));
        }
        try {
            (void)Placement(job);
        } catch (const GenerationError& error) {
            return error.what();
        }
        return "";
    }

    std::optional<TaperPlacement> Taper(const JobParameters& job) const override {
        const UnitScale scale(job, Units());
        TaperPlacement placement = Placement(job);
        placement.gaugePlaneDepth = scale.Out(placement.gaugePlaneDepth);
        placement.pitchDiameterAtGauge = scale.Out(placement.pitchDiameterAtGauge);
        placement.majorDiameterAtGauge = scale.Out(placement.majorDiameterAtGauge);
        placement.defaultLength = scale.Out(placement.defaultLength);
        return placement;
    }

    // The stock at the gauge plane: an external thread's major diameter there, an internal
    // one's minor diameter.
    FitValues ShankFit(const JobParameters& job) const override {
        Refuse(job);
        FitValues values;
        values.shankUpper = Taper(job)->majorDiameterAtGauge;
        return values;
    }

    BoreValues Bore(const JobParameters& job) const override {
        using namespace checked;
        Refuse(job);
        BoreValues values;
        values.pitch = Div(job.P, static_cast<double>(job.N));
        values.minorDiameter =
            Sub(Taper(job)->majorDiameterAtGauge, Mul(Form().basicMinorDepth, values.pitch));
        values.boreLower = values.minorDiameter;
        values.boreUpper = values.minorDiameter;
        return values;
    }

    // The pitch diameter at the gauge plane: E1, or the gauge diameter less h.
    PitchDiameterValues PitchDiameter(const JobParameters& job, double) const override {
        Refuse(job);
        const double basic = Taper(job)->pitchDiameterAtGauge;
        PitchDiameterValues values;
        values.maxMaterial = basic;
        values.minMaterial = basic;
        values.aimed = basic;
        return values;
    }

    // Inside, the tip reaches the apex beyond the major diameter at the gauge plane.
    double InternalPathRadius(const JobParameters& job) const override {
        return spirocut::InternalPathRadius(Form(), Taper(job)->majorDiameterAtGauge, job.toolD,
                                            job.P, job.N);
    }

private:
    void Refuse(const JobParameters& job) const {
        if (const std::string why = JobRefusal(job); !why.empty()) {
            throw GenerationError(why);
        }
    }

    // The placement of the job's size, in the standard's units.
    TaperPlacement Placement(const JobParameters& job) const {
        using namespace checked;
        const UnitScale scale(job, Units());
        const double D = scale.In(job.D);
        const double p = Div(scale.In(job.P), static_cast<double>(job.N < 1 ? 1 : job.N));
        const bool internal = IsInternal(job);
        if (table_ == Table::Npt) {
            const double same = kSameSizeMillimetres / kMillimetresPerInch;
            for (const NptSize& row : NptSizes()) {
                if (std::fabs(row.diameter - D) < same &&
                    std::fabs(PipePitchInches(row.threadsPerInch) - p) < same) {
                    return NptPlacement(row, internal);
                }
            }
        } else {
            for (const Iso7Size& row : Iso7Sizes()) {
                if (std::fabs(row.gaugeDiameter - D) < kSameSizeMillimetres &&
                    std::fabs(PipePitchMillimetres(row.threadsPerInch) - p) <
                        kSameSizeMillimetres) {
                    return Iso7Placement(row, internal);
                }
            }
        }
        const char* unit = Units() == LengthUnits::Inches ? " in" : " mm";
        throw GenerationError("D = " + FormatGeneral(D, '.') + unit + " with the pitch " +
                              FormatGeneral(p, '.') + unit + " is no " + std::string(name_) +
                              " size: a taper sits where its table's gauge plane puts it; "
                              "choose a size (" +
                              (table_ == Table::Npt ? "1/2-14 NPT" : "R 1/2") + ")");
    }

    std::int32_t number_;
    const ThreadForm& form_;
    Table table_;
    const char* name_;
};

} // namespace

const ThreadStandard& NptStandard() {
    static const TaperStandard standard(kNptNumber, kNptForm, TaperStandard::Table::Npt, "NPT");
    return standard;
}

const ThreadStandard& NptfStandard() {
    static const TaperStandard standard(kNptfNumber, kNptfForm, TaperStandard::Table::Npt, "NPTF");
    return standard;
}

const ThreadStandard& Iso7TaperStandard() {
    static const TaperStandard standard(kIso7TaperNumber, kWhitworthTaperForm,
                                        TaperStandard::Table::Iso7, "ISO 7-1 R/Rc");
    return standard;
}

} // namespace spirocut
