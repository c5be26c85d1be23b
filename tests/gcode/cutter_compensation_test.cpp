// Cutter compensation: the lines counted are the lines written with it on, every start of
// every pass switches it on once on the side away from the material and off once, the planned
// path marks the moves it is on for, and its checks fire where a controller would not apply
// the wear.

#include "gcode/cutting_passes.h"
#include "gcode/planned_path.h"
#include "gcode/plausibility.h"
#include "gcode/program.h"
#include "gcode/program_writer.h"
#include "gcode/thread_plan.h"
#include "params/controller_preset.h"
#include "params/job_parameters.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"
#include "tests/support/pass_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using spirocut::testing_support::CountPassLines;

namespace spirocut {
namespace {

using testing_support::FirstStartJob;
using testing_support::ProgramLines;
using testing_support::TextsOf;

using testing_support::NotationRow;

// Every thread type, hand and direction, one and three starts, one pass and three with a
// spring pass, compensated.
std::vector<JobParameters> CompensatedRows(const NotationRow& notation) {
    std::vector<JobParameters> jobs =
        testing_support::ThreadRowJobs(notation.centre, notation.useG901);
    for (JobParameters& job : jobs) {
        job.CutterComp = true;
        job.toolN = 7;
    }
    return jobs;
}

std::string RowName(const JobParameters& job) {
    return std::string(IsInternal(job) ? "internal" : "external") +
           (IsLeftHand(job) ? " left" : " right") +
           (IsConventional(job) ? " conventional" : " climb") + ", N " + std::to_string(job.N) +
           (job.SpringPass ? ", 3 passes + spring" : "");
}

std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

class CompensatedRowLines : public testing::TestWithParam<NotationRow> {};

TEST_P(CompensatedRowLines, shouldCountExactlyTheLinesEveryCompensatedRowWrites) {
    for (const JobParameters& job : CompensatedRows(GetParam())) {
        const ThreadPlan plan = PlanThread(job);
        LineListSink sink;
        ProgramWriter writer(NotationOf(job), sink);
        PlanPasses(job, plan, writer);
        EXPECT_EQ(CountPassLines(job, plan, NotationOf(job)), sink.lines.size()) << RowName(job);
    }
}

TEST_P(CompensatedRowLines, shouldSwitchCompensationOnAwayFromTheMaterialAndOffForEveryStart) {
    for (const JobParameters& job : CompensatedRows(GetParam())) {
        const std::vector<std::string> lines = ProgramLines(job);
        const std::size_t runs =
            static_cast<std::size_t>(job.N) * (job.SpringPass ? 4u : 1u); // starts x passes
        // Climb milling keeps the tool left of its path, conventional milling right of it,
        // whatever the hand and the side of the thread.
        const std::string on = IsConventional(job) ? "G42 D7" : "G41 D7";
        const std::string other = IsConventional(job) ? "G41 D7" : "G42 D7";
        EXPECT_EQ(CountOf(lines, on), runs) << RowName(job);
        EXPECT_EQ(CountOf(lines, other), 0u) << RowName(job);
        EXPECT_EQ(CountOf(lines, "G40"), runs) << RowName(job);
        // Each switch is followed by a straight feed, the entry or the exit line.
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            if (lines[k] == on || lines[k] == "G40") {
                EXPECT_EQ(lines[k + 1].rfind("G1 X", 0), 0u)
                    << RowName(job) << ": " << lines[k + 1];
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Notations, CompensatedRowLines,
                         testing::ValuesIn(testing_support::EveryNotation()),
                         [](const auto& info) { return std::string(info.param.name); });

// The compensated run is the helix with its entry and exit lines: every arc is in it, and
// no rapid is.
TEST(CompensatedPath, shouldMarkEveryArcAndNoRapidAsCompensated) {
    for (const JobParameters& job : CompensatedRows({"Absolute", ArcCentre::Absolute, true})) {
        const PlannedPath path = PlanPath(job, TextsOf(job));
        ASSERT_TRUE(path.error.empty()) << RowName(job);
        std::size_t compensatedFeeds = 0;
        for (const PlannedMove& move : path.moves) {
            if (move.kind == PlannedMove::Kind::Arc) {
                EXPECT_TRUE(move.compensated) << RowName(job);
            }
            if (move.kind == PlannedMove::Kind::Rapid) {
                EXPECT_FALSE(move.compensated) << RowName(job);
            }
            compensatedFeeds += move.kind == PlannedMove::Kind::Feed && move.compensated ? 1 : 0;
        }
        // The entry and the exit line of every start in every pass, and outside a stud the
        // feed away between them.
        const std::size_t runs = static_cast<std::size_t>(job.N) * (job.SpringPass ? 4u : 1u);
        EXPECT_EQ(compensatedFeeds, runs * (IsInternal(job) ? 2u : 3u)) << RowName(job);
    }
}

TEST(CompensatedPath, shouldMarkNothingWithCompensationOff) {
    JobParameters job = FirstStartJob();
    job.ThreadType = ThreadKind::Internal;
    const PlannedPath path = PlanPath(job, TextsOf(job));
    ASSERT_FALSE(path.moves.empty());
    EXPECT_TRUE(std::none_of(path.moves.begin(), path.moves.end(),
                             [](const PlannedMove& move) { return move.compensated; }));
}

TEST(CompensatedProgram, shouldSayWhatAPositiveWearValueDoesInOneOpeningComment) {
    JobParameters job = FirstStartJob();
    job.CutterComp = true;
    job.toolN = 3;
    const std::vector<std::string> lines = ProgramLines(job);
    const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("(Cutter compensation G41/G42 D3 for wear: a positive value leaves an "
                          "external thread larger",
                          0) == 0;
    });
    EXPECT_EQ(said, 1);
    job.CutterComp = false;
    for (const std::string& line : ProgramLines(job)) {
        EXPECT_EQ(line.find("ompensation"), std::string::npos) << line;
        EXPECT_NE(line, "G40");
    }
}

// ---- The checks ---------------------------------------------------------------------------

struct CheckRow {
    const char* name;
    void (*change)(JobParameters&);
    std::string_view id;
    bool fires;
};

class CompensationCheck : public testing::TestWithParam<CheckRow> {};

JobParameters CompensatedJob() {
    JobParameters job = FirstStartJob();
    job.CutterComp = true;
    job.toolN = 1;
    return job;
}

TEST_P(CompensationCheck, shouldFireOnlyWhereTheWearWouldNotBeApplied) {
    const CheckRow& row = GetParam();
    JobParameters job = CompensatedJob();
    row.change(job);
    const std::vector<CheckResult> checks = CheckPlausibility(job);
    const auto found = std::find_if(checks.begin(), checks.end(),
                                    [&](const CheckResult& check) { return check.id == row.id; });
    ASSERT_NE(found, checks.end());
    EXPECT_EQ(found->fired, row.fires) << found->message;
    EXPECT_EQ(found->message.empty(), !row.fires);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CompensationCheck,
    testing::Values(
        CheckRow{"shouldFireOnToolNumberZero", [](JobParameters& job) { job.toolN = 0; },
                 CheckIds::CompensationToolNumber, true},
        CheckRow{"shouldStayQuietOnToolNumberOne", [](JobParameters&) {},
                 CheckIds::CompensationToolNumber, false},
        CheckRow{"shouldFireUnderGrbl",
                 [](JobParameters& job) { ApplyControllerPreset(job, ControllerPreset::Grbl); },
                 CheckIds::CompensationOnController, true},
        CheckRow{"shouldStayQuietUnderLinuxCnc",
                 [](JobParameters& job) { ApplyControllerPreset(job, ControllerPreset::LinuxCnc); },
                 CheckIds::CompensationOnController, false},
        CheckRow{"shouldFireOnATinyInternalPathRadius",
                 [](JobParameters& job) {
                     // M3 x 0.5 with a 2.8 mm cutter: a path radius of about 0.13 mm.
                     job.ThreadType = ThreadKind::Internal;
                     job.D = 3.0;
                     job.P = 0.5;
                     job.toolD = 2.8;
                     job.toolD1 = 2.0;
                 },
                 CheckIds::CompensationEntryFits, true},
        CheckRow{"shouldStayQuietOnAnM12Hole",
                 [](JobParameters& job) { job.ThreadType = ThreadKind::Internal; },
                 CheckIds::CompensationEntryFits, false},
        CheckRow{"shouldStayQuietOnAStud", [](JobParameters&) {}, CheckIds::CompensationEntryFits,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompensationCheck, shouldNotBeListedWithCompensationOff) {
    JobParameters job = CompensatedJob();
    job.CutterComp = false;
    job.toolN = 0;
    for (const CheckResult& check : CheckPlausibility(job)) {
        EXPECT_NE(check.id, CheckIds::CompensationToolNumber);
        EXPECT_NE(check.id, CheckIds::CompensationOnController);
        EXPECT_NE(check.id, CheckIds::CompensationEntryFits);
    }
}

} // namespace
} // namespace spirocut
