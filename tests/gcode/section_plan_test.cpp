// The section as cut in the thread plan: a tip flat moves the path so that the flanks land the
// pitch diameter on the aim, the profile correction moves it until the pitch diameter the whole
// orbit leaves lands there, and the opening says so only with the correction.

#include "gcode/program_plan.h"
#include "gcode/section_as_cut.h"
#include "gcode/thread_plan.h"
#include "params/number_text.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"
#include "tests/support/generated_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::ProgramLines;

struct JobRow {
    const char* name;
    bool internal;
    bool unified;
    bool inch;
    double D;
    double P;
    double toolD;
    Fit fit;
    double fitTarget;
};

std::ostream& operator<<(std::ostream& out, const JobRow& row) {
    return out << row.name;
}

JobParameters JobOf(const JobRow& row) {
    JobParameters job = StoredDefaults();
    job.ThreadType = row.internal ? ThreadKind::Internal : ThreadKind::External;
    job.Standard = row.unified ? kUnifiedNumber : kIsoMetricNumber;
    job.Units =
        static_cast<std::int32_t>(row.inch ? LengthUnits::Inches : LengthUnits::Millimetres);
    job.D = row.D;
    job.P = row.P;
    job.N = 1;
    job.toolD = row.toolD;
    job.toolD1 = row.toolD * 0.7;
    job.L = row.inch ? 0.5 : 12.0;
    job.toolL = row.inch ? 1.0 : 25.0;
    job.ThreadFit = row.fit;
    job.FitTarget = row.fitTarget;
    return job;
}

// The pitch diameter the final path leaves, computed here from the plan's radius alone.
double PitchDiameterAsCutOn(const JobParameters& job, double pathRadius) {
    SectionCutter cutter;
    cutter.lead = job.P;
    cutter.pitch = job.P / job.N;
    cutter.toolRadius = job.toolD / 2.0;
    cutter.tipFlat = job.TipFlat;
    cutter.pathRadius = pathRadius;
    cutter.internal = IsInternal(job);
    return ComputeSectionAsCut(cutter, pathRadius, pathRadius)->pitchDiameterAsCut;
}

class SectionCorrection : public ::testing::TestWithParam<JobRow> {};

TEST_P(SectionCorrection, shouldLandThePitchDiameterAsCutOnTheAim) {
    JobParameters job = JobOf(GetParam());
    const ThreadPlan plain = PlanThread(job);
    job.ProfileCorrection = true;
    const ThreadPlan corrected = PlanThread(job);
    ASSERT_TRUE(corrected.pitchDiameterZone.Known());
    const double aim = corrected.pitchDiameterZone.Get().aimed;
    const double tolerance = IsInch(job) ? 0.0005 / 25.4 : 0.0005;
    EXPECT_NEAR(aim, corrected.section.Get().pitchDiameterAsCut, tolerance);
    EXPECT_NEAR(aim, PitchDiameterAsCutOn(job, corrected.pathRadius.Get()), tolerance);
    // Uncorrected, the sweep takes the hole's pitch diameter above the aim and the stud's
    // below it; the correction moves the path back by half the sweep.
    const double sweep = plain.section.Get().pitchDiameterAsCut - aim;
    EXPECT_EQ(job.ThreadType == ThreadKind::Internal, sweep > 0.0);
    EXPECT_NEAR(-sweep / 2.0, corrected.pathRadius.Get() - plain.pathRadius.Get(),
                std::abs(sweep) * 0.05);
    // The tip's reach moves with the path.
    EXPECT_NEAR(corrected.cutDiameter.Get() - plain.cutDiameter.Get(),
                2.0 * (corrected.pathRadius.Get() - plain.pathRadius.Get()), 1e-9);
}

const JobRow kCorrectionRows[] = {
    {"M12x1_75InternalMediumHalfEightMillimetres", true, false, false, 12.0, 1.75, 8.0,
     Fit::MediumFit, 50.0},
    {"M12x1_75InternalMediumAtMaterialLimit", true, false, false, 12.0, 1.75, 9.6, Fit::MediumFit,
     0.0},
    {"M20x2_5InternalCloseSixteenMillimetres", true, false, false, 20.0, 2.5, 16.0, Fit::CloseFit,
     25.0},
    {"M20x2_5ExternalMediumTwentyMillimetres", false, false, false, 20.0, 2.5, 20.0, Fit::MediumFit,
     50.0},
    {"HalfInch13UncInternal2B", true, true, true, 0.5, 1.0 / 13.0, 0.3, Fit::MediumFit, 50.0},
};

INSTANTIATE_TEST_SUITE_P(Jobs, SectionCorrection, ::testing::ValuesIn(kCorrectionRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A 1/2-13 UNC-2B nut cut with the usual flat of p / 8: the flanks of a flat tooth stand
// f / (2 tan 30) beyond a sharp one's, so the path moves in by that and the tooth's V lands the
// pitch diameter where the sharp tooth's do; left where a sharp tooth runs, it would cut about
// 0.0167 in larger.
TEST(SectionTipFlat, shouldPlaceThePathSoThatTheFlanksLandOnTheAim) {
    JobParameters job = JobOf(kCorrectionRows[4]);
    const ThreadPlan sharp = PlanThread(job);
    job.TipFlat = job.P / 8.0;
    const ThreadPlan flat = PlanThread(job);
    const double beyond = job.TipFlat / (2.0 * std::tan(std::numbers::pi / 6.0));
    EXPECT_NEAR(2.0 * beyond, 0.0167, 0.00005);
    EXPECT_NEAR(sharp.pathRadius.Get() - beyond, flat.pathRadius.Get(), 1e-12);
    EXPECT_NEAR(sharp.section.Get().pitchDiameterPlanned, flat.section.Get().pitchDiameterPlanned,
                1e-12);
    EXPECT_DOUBLE_EQ(flat.section.Get().tipFlatShift, -beyond);
}

std::optional<std::string> LineStarting(const std::vector<std::string>& lines,
                                        const std::string& start) {
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind(start, 0) == 0;
    });
    return found == lines.end() ? std::nullopt : std::optional<std::string>(*found);
}

// The opening tells the section as cut with the correction, in the program's units and with the
// plan's numbers; without it the program is the one the tooth's V is aimed by, however far the
// sweep reaches.
TEST(SectionComment, shouldTellThePitchDiameterAsCutOnlyWithTheCorrection) {
    JobParameters job = JobOf(kCorrectionRows[0]);
    EXPECT_FALSE(LineStarting(ProgramLines(job), "(Pitch diameter as cut"));
    job.ProfileCorrection = true;
    const PlannedSection section = PlanThread(job).section.Get();
    const std::string expected =
        "(Pitch diameter as cut " + FormatFixed(section.pitchDiameterAsCut, 4, '.') +
        "mm, planned " + FormatFixed(section.pitchDiameterPlanned, 4, '.') +
        "mm: the cutter's sweep adds " + FormatFixed(section.sweep, 4, '.') +
        "mm, which the path allows for)";
    EXPECT_EQ(expected, LineStarting(ProgramLines(job), "(Pitch diameter as cut"));
    EXPECT_GT(section.sweep, 0.05);
}

} // namespace
} // namespace spirocut
