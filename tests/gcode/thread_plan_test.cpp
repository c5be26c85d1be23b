// The thread plan of a job and the description of the starts: the counted lines are the
// written lines for every kind of start in every notation, the plan holds what the program
// prints, a fault is recorded where the program stops, and the pass check reads the radii
// the program cuts on.

#include "gcode/cutting_passes.h"
#include "gcode/plausibility.h"
#include "gcode/program.h"
#include "gcode/program_writer.h"
#include "gcode/start_path.h"
#include "gcode/thread_plan.h"
#include "params/job_parameters.h"
#include "params/number_text.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"
#include "tests/support/pass_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using spirocut::testing_support::CountPassLines;
using spirocut::testing_support::CountStartLines;

namespace spirocut {
namespace {

using testing_support::FirstStartJob;

// ---- Counted lines against written lines ------------------------------------------------

using testing_support::NotationRow;

class CountedStartLines : public testing::TestWithParam<NotationRow> {};

// Every thread type, hand and direction, one and three starts, one pass and three passes
// with a spring pass, a helix with a final partial arc and one that ends on a whole circle.
TEST_P(CountedStartLines, shouldCountExactlyTheLinesEveryRowWrites) {
    const NotationRow& row = GetParam();
    int fromAnEnd = 0;
    int fromClearance = 0;
    for (const JobParameters& rowJob : testing_support::ThreadRowJobs(row.centre, row.useG901)) {
        for (const bool partial : {true, false}) {
            JobParameters job = rowJob;
            const std::int32_t N = job.N;
            // From CZ - L to half a crest pitch above CZ in whole pitches when L is 7 pitches
            // less a quarter of the crest pitch.
            job.L = partial ? 10.0 : 10.5 - job.P / N / 2.0;
            const std::string what = std::string(IsInternal(job) ? "internal" : "external") +
                                     (IsLeftHand(job) ? " left" : " right") +
                                     (IsConventional(job) ? " conventional" : " climb") + ", N " +
                                     std::to_string(N) +
                                     (job.SpringPass ? ", 3 passes + spring" : "") +
                                     (partial ? ", partial" : ", whole circles");

            const ThreadPlan plan = PlanThread(job);
            LineListSink sink;
            ProgramWriter writer(NotationOf(job), sink);
            PlanPasses(job, plan, writer);
            EXPECT_EQ(CountPassLines(job, plan, NotationOf(job)), sink.lines.size()) << what;

            const HelixRise* rise = plan.helixRise.IfKnown();
            ASSERT_NE(rise, nullptr) << what;
            if (rise->entersAtClearance) {
                ++fromClearance;
            } else {
                ++fromAnEnd;
                EXPECT_EQ(rise->partial, partial) << what;
            }
        }
    }
    // Six of the eight rows enter their helix at an end, each in 2 x 2 x 2 variants; the
    // right-hand climb down a stud and its mirror image, the left-hand conventional one,
    // enter it at clearance height.
    EXPECT_EQ(fromAnEnd, 6 * 8);
    EXPECT_EQ(fromClearance, 2 * 8);
}

INSTANTIATE_TEST_SUITE_P(Notations, CountedStartLines,
                         testing::ValuesIn(testing_support::EveryNotation()),
                         [](const auto& info) { return std::string(info.param.name); });

// Each described start on its own, in both senses and both directions (the descending
// start outside a stud included, which the program leaves to its own plan).
TEST(StartDescription, shouldCountTheLinesOfEachSideDirectionAndSense) {
    for (const bool internal : {false, true}) {
        for (const bool up : {false, true}) {
            for (const ArcSense sense : {ArcSense::Clockwise, ArcSense::CounterClockwise}) {
                for (const ArcCentre centre : {ArcCentre::Absolute, ArcCentre::CP2}) {
                    JobParameters job = FirstStartJob();
                    job.ThreadType = internal ? ThreadKind::Internal : ThreadKind::External;
                    job.Direction = MillingDirection::Conventional; // a plan with heights
                    job.N = 2;
                    job.CentreType = centre;
                    const ThreadPlan plan = PlanThread(job);
                    LineListSink sink;
                    ProgramWriter writer(NotationOf(job), sink);
                    PlanStarts(job, plan, up, sense, plan.pathRadius.Get(), writer);
                    EXPECT_EQ(CountStartLines(job, plan, up, sense, NotationOf(job)),
                              sink.lines.size())
                        << internal << up << static_cast<int>(sense);
                    const std::string arc = sense == ArcSense::Clockwise ? "G2 " : "G3 ";
                    EXPECT_TRUE(std::any_of(
                        sink.lines.begin(), sink.lines.end(),
                        [&](const std::string& line) { return line.rfind(arc, 0) == 0; }));
                }
            }
        }
    }
}

// ---- What the program prints comes from the plan -----------------------------------------

struct PrintedRow {
    const char* name;
    ThreadKind type;
    Fit fit;
    double target;
};

class PlanPrinted : public testing::TestWithParam<PrintedRow> {};

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Mm(double value, int decimals) {
    return FormatFixed(value, decimals, '.') + "mm";
}

TEST_P(PlanPrinted, shouldHoldTheStockPitchDiameterAndCutDiameterTheProgramPrints) {
    const PrintedRow& row = GetParam();
    JobParameters job = FirstStartJob();
    job.ThreadType = row.type;
    job.ThreadFit = row.fit;
    job.FitTarget = row.target;
    job.N = 2;
    job.P = 3.0;
    const ThreadPlan plan = PlanThread(job);
    const std::vector<std::string> lines = testing_support::ProgramLines(job);
    ASSERT_FALSE(plan.fault);

    if (plan.internal) {
        const BoreValues& bore = plan.boreRange.Get();
        std::string stock = "(Bore diameter prior to threading: " + Mm(bore.boreLower, 3);
        if (bore.hasUpperLimit) {
            stock = "(Bore diameter prior to threading: " + FormatFixed(bore.boreLower, 3, '.') +
                    "mm - " + Mm(bore.boreUpper, 3);
        }
        EXPECT_TRUE(HasLine(lines, stock + ")")) << stock;
        EXPECT_TRUE(HasLine(lines, "(Major Diameter = " + Mm(plan.cutDiameter.Get(), 5) + " )"));
    } else {
        const FitValues& fit = plan.shankFit.Get();
        std::string stock = "(Shank diameter prior to threading: " + Mm(fit.shankUpper, 3);
        if (fit.hasLowerLimit) {
            stock = "(Shank diameter prior to threading: " + Mm(fit.shankLower, 3) + " - " +
                    Mm(fit.shankUpper, 3);
        }
        EXPECT_TRUE(HasLine(lines, stock + ")")) << stock;
        EXPECT_TRUE(HasLine(lines, "(Minor Diameter = " + Mm(plan.cutDiameter.Get(), 5) + " )"));
    }

    const bool printsPitchDiameter =
        std::any_of(lines.begin(), lines.end(),
                    [](const std::string& line) { return line.rfind("(Pitch diameter", 0) == 0; });
    EXPECT_EQ(plan.writesPitchDiameter, printsPitchDiameter);
    if (plan.writesPitchDiameter) {
        const PitchDiameterValues& pd = plan.pitchDiameter.Get();
        const double low = std::min(pd.minMaterial, pd.maxMaterial);
        const double high = std::max(pd.minMaterial, pd.maxMaterial);
        EXPECT_TRUE(HasLine(lines, "(Pitch diameter " + Mm(low, 3) + " - " + Mm(high, 3) +
                                       ", aimed at " + Mm(pd.aimed, 3) + ")"));
        EXPECT_EQ(plan.pitchDiameterTolerance, pd.tolerance);
        EXPECT_GT(plan.aimOffset, 0.0);
        // The aim moves the final path off the standard's radius: in on a stud, out in a hole.
        EXPECT_EQ(plan.pathRadius.Get() > plan.nominalPathRadius.Get(), plan.internal);
    } else {
        EXPECT_EQ(plan.pathRadius.Get(), plan.nominalPathRadius.Get());
    }
    EXPECT_EQ(plan.standard, &IsoMetricStandard());
    EXPECT_TRUE(HasLine(lines, std::string("(Thread Fit Specified: ") +
                                   (plan.internal ? InternalFitText(row.fit) : FitText(row.fit)) +
                                   ")"));
}

INSTANTIATE_TEST_SUITE_P(
    Fits, PlanPrinted,
    testing::Values(
        PrintedRow{"ExternalExactSize", ThreadKind::External, Fit::ExactSize, 0.0},
        PrintedRow{"ExternalCloseAimed", ThreadKind::External, Fit::CloseFit, 30.0},
        PrintedRow{"ExternalMediumAimedFully", ThreadKind::External, Fit::MediumFit, 100.0},
        PrintedRow{"ExternalFreeNotAimed", ThreadKind::External, Fit::FreeFit, 0.0},
        PrintedRow{"ExternalExactSizeAimed", ThreadKind::External, Fit::ExactSize, 50.0},
        PrintedRow{"InternalExactSize", ThreadKind::Internal, Fit::ExactSize, 0.0},
        PrintedRow{"InternalMediumAimed", ThreadKind::Internal, Fit::MediumFit, 50.0},
        PrintedRow{"InternalFreeNotAimed", ThreadKind::Internal, Fit::FreeFit, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Faults: recorded where the program stops --------------------------------------------

struct FaultRow {
    const char* name;
    void (*change)(JobParameters&);
    PlanStage stage;
};

class PlanFaultStage : public testing::TestWithParam<FaultRow> {};

TEST_P(PlanFaultStage, shouldRecordTheFaultTheProgramStopsWith) {
    JobParameters job = FirstStartJob();
    GetParam().change(job);
    const ThreadPlan plan = PlanThread(job);
    ASSERT_TRUE(plan.fault);
    EXPECT_EQ(plan.fault->stage, GetParam().stage);
    LineListSink sink;
    try {
        WriteProgram(job, testing_support::TextsOf(job), sink);
        FAIL() << "no error";
    } catch (const GenerationError& error) {
        EXPECT_EQ(plan.fault->message, error.what());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PlanFaultStage,
    testing::Values(
        FaultRow{"ZeroStartsAtThePathRadius", [](JobParameters& j) { j.N = 0; },
                 PlanStage::PathRadius},
        FaultRow{"ZeroDiameterAtTheFeed", [](JobParameters& j) { j.D = 0; }, PlanStage::Passes},
        FaultRow{"NegativePitchAtTheShank", [](JobParameters& j) { j.P = -1; }, PlanStage::Stock},
        FaultRow{"NegativePitchAtTheBore",
                 [](JobParameters& j) {
                     j.P = -1;
                     j.ThreadType = ThreadKind::Internal;
                 },
                 PlanStage::Stock},
        FaultRow{"OverflowingClearance", [](JobParameters& j) { j.CZ = 1.7e308, j.G = 1e308; },
                 PlanStage::Clearance},
        FaultRow{"InfiniteDiameterAtTheNamedPasses",
                 [](JobParameters& j) {
                     j.D = INFINITY;
                     j.RadialPasses = 2;
                 },
                 PlanStage::Passes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadPlan, shouldThrowTheRecordedFaultWhereAValueIsRead) {
    JobParameters job = FirstStartJob();
    job.N = 0;
    const ThreadPlan plan = PlanThread(job);
    EXPECT_TRUE(plan.shankFit.Known());
    EXPECT_TRUE(plan.pathRadius.Faulted());
    try {
        (void)plan.pathRadius.Get();
        FAIL() << "no error";
    } catch (const GenerationError& error) {
        EXPECT_STREQ(kDivisionByZeroMessage, error.what());
    }
}

// ---- The pass check reads the plan's radii ------------------------------------------------

struct PassCheckRow {
    const char* name;
    std::int32_t passes;
    bool fires;
};

class PassCheckOnPlan : public testing::TestWithParam<PassCheckRow> {};

JobParameters FinePitchAimedJob(std::int32_t passes) {
    JobParameters job = FirstStartJob();
    job.P = 0.2;
    job.ThreadFit = Fit::MediumFit;
    job.FitTarget = 100.0;
    job.RadialPasses = passes;
    return job;
}

bool PassesTooManyFires(const std::vector<CheckResult>& checks) {
    return std::any_of(checks.begin(), checks.end(), [](const CheckResult& check) {
        return check.id == CheckIds::PassesTooMany && check.fired;
    });
}

TEST_P(PassCheckOnPlan, shouldFireOnlyWhenAWrittenPassCutsLessThanTheLeast) {
    const PassCheckRow& row = GetParam();
    const JobParameters job = FinePitchAimedJob(row.passes);
    const ThreadPlan plan = PlanThread(job);
    // The steps of the radii the program's passes run on, from the touch radius.
    double least = INFINITY;
    double previous = plan.touchRadius.Get();
    for (const double radius : plan.RadialPassRadii()) {
        least = std::min(least, std::fabs(radius - previous));
        previous = radius;
    }
    ASSERT_EQ(plan.RadialPassRadii().size(), static_cast<std::size_t>(row.passes));
    EXPECT_EQ(least < 0.005, row.fires) << least;
    EXPECT_EQ(PassesTooManyFires(CheckPlausibility(job, plan)), row.fires);
    EXPECT_EQ(PassesTooManyFires(CheckPlausibility(job)), row.fires);
}

INSTANTIATE_TEST_SUITE_P(FinePitchAimedMediumFit, PassCheckOnPlan,
                         testing::Values(PassCheckRow{"SixteenPassesStepAtLeastTheLeast", 16,
                                                      false},
                                         PassCheckRow{"ThirtyPassesStepTooLittle", 30, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
