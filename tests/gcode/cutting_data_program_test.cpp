// Programs with cutting data and a start block: the spindle speed and the edge feed they
// write, the feed at the tool centre they correct from it, the start block under every
// controller, the checks of the cutting data, and the cutting time against lengths worked out
// by hand.

#include "gcode/cutting_time.h"
#include "gcode/plausibility.h"
#include "gcode/program_plan.h"
#include "gcode/program_reader.h"
#include "gcode/thread_plan.h"
#include "params/controller_preset.h"
#include "params/cutting_data.h"
#include "params/number_text.h"

#include "tests/support/generated_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::FirstStartJob;
using testing_support::M8InternalThreePassesJob;
using testing_support::ProgramLines;

constexpr double kPi = std::numbers::pi;

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::ptrdiff_t PlaceOf(const std::vector<std::string>& lines, const std::string& line) {
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : found - lines.begin();
}

// The lines that set a feed ("F978.13").
std::vector<std::string> FeedLines(const std::vector<std::string>& lines) {
    std::vector<std::string> feeds;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(feeds),
                 [](const std::string& line) { return !line.empty() && line[0] == 'F'; });
    return feeds;
}

JobParameters WithCuttingData(JobParameters job, std::int32_t teeth, double vc, double fz) {
    job.Teeth = teeth;
    job.Vc = vc;
    job.Fz = fz;
    return job;
}

// Only on a list that outlives the pointer.
const CheckResult* FindCheck(std::vector<CheckResult>&& checks, std::string_view id) = delete;
const CheckResult* FindCheck(const std::vector<CheckResult>& checks, std::string_view id) {
    const auto found = std::find_if(checks.begin(), checks.end(),
                                    [id](const CheckResult& check) { return check.id == id; });
    return found == checks.end() ? nullptr : &*found;
}

// The first start's job on a 10 mm cutter of three teeth at 120 m/min and 0.05 mm a tooth.
JobParameters TenMillimetreCutterJob() {
    JobParameters job = WithCuttingData(FirstStartJob(), 3, 120.0, 0.05);
    job.toolD = 10.0;
    job.toolN = 3;
    job.StartBlock = true;
    return job;
}

TEST(CuttingDataProgram, shouldStartTheSpindleAtS3820AndFeedTheEdgeAt573) {
    const std::vector<std::string> lines = ProgramLines(TenMillimetreCutterJob());
    EXPECT_TRUE(HasLine(lines, "S3820 M3 (Spindle On, Clockwise)"));
    EXPECT_TRUE(HasLine(lines, "(Set Feed Rate. Surface feed rate = 573.00mm/min)"));
}

// --- The feed at the tool centre ------------------------------------------------------------

struct CentreFeedRow {
    const char* name;
    std::function<JobParameters()> job;
};

class CentreFeedFromCuttingData : public testing::TestWithParam<CentreFeedRow> {};

// The cutting data's edge feed is corrected to the centre as a typed F is: the same feeds,
// pass by pass, as the job with F typed as that edge feed.
TEST_P(CentreFeedFromCuttingData, shouldCorrectTheEdgeFeedAsATypedF) {
    JobParameters withData = WithCuttingData(GetParam().job(), 4, 90.0, 0.04);
    withData.F = 100.0; // the typed value, which the cutting data replace
    const double edge = *EdgeFeed(withData);
    ASSERT_NE(100.0, edge);
    JobParameters typed = GetParam().job();
    typed.F = edge;

    const ThreadPlan planned = PlanThread(withData);
    const ThreadPlan expected = PlanThread(typed);
    ASSERT_EQ(expected.namedPasses, planned.namedPasses);
    if (!expected.namedPasses) {
        EXPECT_EQ(expected.feedRate.Get(), planned.feedRate.Get());
    }
    ASSERT_EQ(expected.passFeeds.size(), planned.passFeeds.size());
    for (std::size_t i = 0; i < expected.passFeeds.size(); ++i) {
        EXPECT_EQ(expected.passFeeds[i].Get(), planned.passFeeds[i].Get()) << "pass " << i + 1;
    }
    const std::vector<std::string> feeds = FeedLines(ProgramLines(withData));
    EXPECT_FALSE(feeds.empty());
    EXPECT_EQ(FeedLines(ProgramLines(typed)), feeds);
    // Inside a hole the centre runs slower than the edge, around a stud faster.
    const double centre =
        expected.namedPasses ? expected.passFeeds.back().Get() : expected.feedRate.Get();
    EXPECT_EQ(IsInternal(typed), centre < edge) << centre << " against the edge's " << edge;
}

INSTANTIATE_TEST_SUITE_P(
    Threads, CentreFeedFromCuttingData,
    testing::Values(CentreFeedRow{"ExternalOnePass", [] { return FirstStartJob(); }},
                    CentreFeedRow{"ExternalThreePasses",
                                  [] {
                                      JobParameters job = FirstStartJob();
                                      job.RadialPasses = 3;
                                      return job;
                                  }},
                    CentreFeedRow{"InternalThreePasses", [] { return M8InternalThreePassesJob(); }},
                    CentreFeedRow{"InternalOnePass",
                                  [] {
                                      JobParameters job = M8InternalThreePassesJob();
                                      job.RadialPasses = 1;
                                      return job;
                                  }}),
    [](const testing::TestParamInfo<CentreFeedRow>& info) { return std::string(info.param.name); });

// --- The start block under each controller ---------------------------------------------------

struct StartBlockRow {
    const char* name;
    ControllerPreset preset;
    bool toolChange; // T M6 and G43 H written
};

class StartBlockUnderPreset : public testing::TestWithParam<StartBlockRow> {};

TEST_P(StartBlockUnderPreset, shouldWriteWhatTheControllerTakes) {
    JobParameters job = TenMillimetreCutterJob();
    job.Header = "(Operator: check the vice)";
    job.Coolant = 1;
    job.WorkOffset = 2;
    ApplyControllerPreset(job, GetParam().preset);
    const std::vector<std::string> lines = ProgramLines(job);

    std::vector<std::string> block;
    // A Fanuc or Haas control first has its modes and units set whatever ran before.
    if (GetParam().preset == ControllerPreset::FanucHaas) {
        block = {"G17 G40 G49 G80 G90 G94 (Safe Start)", "G21 (Metric Units)"};
    }
    if (GetParam().toolChange) {
        block.emplace_back("T3 M6 (Tool Change)");
    }
    for (const char* line :
         {"G55 (Work Offset)", "S3820 M3 (Spindle On, Clockwise)", "M8 (Coolant Flood)"}) {
        block.emplace_back(line);
    }
    // Right after the header, in this order.
    const std::ptrdiff_t header = PlaceOf(lines, "(Operator: check the vice)");
    ASSERT_GE(header, 0);
    ASSERT_GE(lines.size(), static_cast<std::size_t>(header) + 1 + block.size());
    EXPECT_EQ(block, std::vector<std::string>(lines.begin() + header + 1,
                                              lines.begin() + header + 1 +
                                                  static_cast<std::ptrdiff_t>(block.size())));
    EXPECT_EQ(GetParam().toolChange, HasLine(lines, "T3 M6 (Tool Change)"));
    // The length offset comes with the first move down, once the tool is over the thread.
    const std::ptrdiff_t across = PlaceOf(lines, "G0 X0.00000 Y0.00000");
    ASSERT_GE(across, 0);
    const std::string down = lines[static_cast<std::size_t>(across) + 1];
    EXPECT_EQ(GetParam().toolChange ? "G0 G43 H3 Z" : "G0 Z", down.substr(0, down.find('Z') + 1));
    // Before the footer: coolant off, spindle stop.
    const std::ptrdiff_t footer = PlaceOf(lines, "(Footer)");
    ASSERT_GE(footer, 2);
    EXPECT_EQ("M9 (Coolant Off)", lines[static_cast<std::size_t>(footer) - 2]);
    EXPECT_EQ("M5 (Spindle Stop)", lines[static_cast<std::size_t>(footer) - 1]);

    // The controller takes every line, and the program reads back without a problem.
    for (const CheckResult& check : CheckController(job)) {
        EXPECT_FALSE(check.fired) << check.id << ": " << check.message;
    }
    const ProgramReading reading = ReadProgram(lines, ControllerReading(GetParam().preset));
    EXPECT_EQ(0u, reading.problemCount)
        << (reading.problems.empty() ? "" : reading.problems.front().reason);
    // The start block starts the spindle, so the spindle check keeps quiet.
    const std::vector<CheckResult> checks = CheckPlausibility(job);
    const CheckResult* spindle = FindCheck(checks, CheckIds::HeaderStartsSpindle);
    ASSERT_NE(nullptr, spindle);
    EXPECT_FALSE(spindle->fired);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, StartBlockUnderPreset,
    testing::Values(StartBlockRow{"AsSet", ControllerPreset::AsSet, true},
                    StartBlockRow{"LinuxCnc", ControllerPreset::LinuxCnc, true},
                    StartBlockRow{"Grbl", ControllerPreset::Grbl, false},
                    StartBlockRow{"FanucHaas", ControllerPreset::FanucHaas, true},
                    StartBlockRow{"Mach", ControllerPreset::Mach, true}),
    [](const testing::TestParamInfo<StartBlockRow>& info) { return std::string(info.param.name); });

// Without cutting data the start block starts no spindle, and the spindle check stays.
TEST(StartBlock, shouldLeaveTheSpindleToTheHeaderWithoutCuttingData) {
    JobParameters job = FirstStartJob();
    job.StartBlock = true;
    job.toolN = 2;
    job.Coolant = 2;
    const std::vector<std::string> lines = ProgramLines(job);
    EXPECT_TRUE(HasLine(lines, "T2 M6 (Tool Change)"));
    EXPECT_TRUE(HasLine(lines, "M7 (Coolant Mist)"));
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("M3") == 0 || line.find('S') == 0;
    }));
    const std::vector<CheckResult> checks = CheckPlausibility(job);
    const CheckResult* spindle = FindCheck(checks, CheckIds::HeaderStartsSpindle);
    ASSERT_NE(nullptr, spindle);
    EXPECT_TRUE(spindle->fired);
}

// Without a start block, cutting data change the feed and nothing else in the opening but
// the cutting time.
TEST(StartBlock, shouldWriteNoStartBlockWhenItIsOff) {
    JobParameters job = TenMillimetreCutterJob();
    job.StartBlock = false;
    job.Coolant = 1;
    job.WorkOffset = 1;
    const std::vector<std::string> lines = ProgramLines(job);
    EXPECT_EQ("(External Thread, 1 Start)", lines.front());
    EXPECT_FALSE(HasLine(lines, "M5 (Spindle Stop)"));
    EXPECT_FALSE(HasLine(lines, "G54 (Work Offset)"));
}

// --- The checks --------------------------------------------------------------------------

struct CheckRow {
    const char* name;
    std::function<void(JobParameters&)> change;
    std::string_view id;
    bool listed;
    bool fired;
    std::vector<std::string> words; // in the message of a fired check
};

class CuttingDataCheck : public testing::TestWithParam<CheckRow> {};

TEST_P(CuttingDataCheck, shouldFireOnlyWhereTheDataCannotCut) {
    JobParameters job = TenMillimetreCutterJob();
    GetParam().change(job);
    const std::vector<CheckResult> checks = CheckPlausibility(job);
    const CheckResult* check = FindCheck(checks, GetParam().id);
    ASSERT_EQ(GetParam().listed, check != nullptr);
    if (check == nullptr) {
        return;
    }
    EXPECT_EQ(GetParam().fired, check->fired) << check->message;
    for (const std::string& words : GetParam().words) {
        EXPECT_NE(std::string::npos, check->message.find(words)) << check->message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, CuttingDataCheck,
    testing::Values(
        CheckRow{
            "SpeedInRange", [](JobParameters&) {}, CheckIds::SpindleSpeedInRange, true, false, {}},
        // 1000 x 400 / (pi x 2) = 63662 rev/min.
        CheckRow{"SpeedTooHigh",
                 [](JobParameters& j) {
                     j.Vc = 400.0;
                     j.toolD = 2.0;
                 },
                 CheckIds::SpindleSpeedInRange,
                 true,
                 true,
                 {"63662 rev/min is above 60000"}},
        // 1000 x 3 / (pi x 10) = 95 rev/min.
        CheckRow{"SpeedTooLow",
                 [](JobParameters& j) { j.Vc = 3.0; },
                 CheckIds::SpindleSpeedInRange,
                 true,
                 true,
                 {"95 rev/min is below 100"}},
        CheckRow{"NoSpeedCheckWithoutCuttingData",
                 [](JobParameters& j) { j.Teeth = 0; },
                 CheckIds::SpindleSpeedInRange,
                 false,
                 false,
                 {}},
        CheckRow{"ChipThickEnough",
                 [](JobParameters& j) { j.Fz = 0.005; },
                 CheckIds::FeedPerToothCuts,
                 true,
                 false,
                 {}},
        CheckRow{"ChipTooThin",
                 [](JobParameters& j) { j.Fz = 0.004; },
                 CheckIds::FeedPerToothCuts,
                 true,
                 true,
                 {"Fz 0.004 mm is below 0.005"}},
        CheckRow{"HeaderWithAnotherSpeed",
                 [](JobParameters& j) { j.Header = "S3000 M3"; },
                 CheckIds::HeaderSpindleSpeed,
                 true,
                 true,
                 {"S3000", "S3820"}},
        CheckRow{"HeaderWithTheSameSpeed",
                 [](JobParameters& j) { j.Header = "M3 S3820"; },
                 CheckIds::HeaderSpindleSpeed,
                 true,
                 false,
                 {}},
        CheckRow{"HeaderSpeedInAComment",
                 [](JobParameters& j) { j.Header = "M3 (S3000 for the old cutter)"; },
                 CheckIds::HeaderSpindleSpeed,
                 true,
                 false,
                 {}},
        CheckRow{"HeaderStartsTheSpindleWithoutSpeed",
                 [](JobParameters& j) {
                     j.StartBlock = false;
                     j.Header = "G0 M3";
                 },
                 CheckIds::HeaderSpindleSpeed,
                 true,
                 true,
                 {"spindle speed S3820", "nothing in the program sets it"}},
        CheckRow{"StartBlockSetsTheSpeedTheHeaderLeavesOut",
                 [](JobParameters& j) { j.Header = "M3"; },
                 CheckIds::HeaderSpindleSpeed,
                 true,
                 false,
                 {}},
        CheckRow{"HeaderSpeedWithoutSpindleStart",
                 [](JobParameters& j) { j.Header = "S3000"; },
                 CheckIds::HeaderSpindleSpeed,
                 true,
                 false,
                 {}},
        CheckRow{"ToolNumberZero",
                 [](JobParameters& j) { j.toolN = 0; },
                 CheckIds::StartBlockToolNumber,
                 true,
                 true,
                 {"T0 is no cutter"}},
        CheckRow{"ToolNumberSet",
                 [](JobParameters&) {},
                 CheckIds::StartBlockToolNumber,
                 true,
                 false,
                 {}},
        CheckRow{"ToolNumberZeroUnderGrbl",
                 [](JobParameters& j) {
                     j.toolN = 0;
                     ApplyControllerPreset(j, ControllerPreset::Grbl);
                 },
                 CheckIds::StartBlockToolNumber,
                 true,
                 false,
                 {}},
        CheckRow{"NoToolCheckWithoutStartBlock",
                 [](JobParameters& j) {
                     j.toolN = 0;
                     j.StartBlock = false;
                 },
                 CheckIds::StartBlockToolNumber,
                 false,
                 false,
                 {}},
        CheckRow{
            "PitchOutsideTheCutter",
            [](JobParameters& j) {
                j.MinPitch = 1.0;
                j.MaxPitch = 2.0;
                j.P = 3.0;
            },
            CheckIds::PitchWithinCutter,
            true,
            true,
            {"This cutter's tooth form cuts pitches 1\u20132 mm; this thread's pitch is 3 mm"}},
        CheckRow{"PitchWithinTheCutter",
                 [](JobParameters& j) {
                     j.MinPitch = 0.5;
                     j.MaxPitch = 1.5;
                 },
                 CheckIds::PitchWithinCutter,
                 true,
                 false,
                 {}},
        CheckRow{"NoPitchCheckForAnyPitch",
                 [](JobParameters&) {},
                 CheckIds::PitchWithinCutter,
                 false,
                 false,
                 {}}),
    [](const testing::TestParamInfo<CheckRow>& info) { return std::string(info.param.name); });

// --- The cutting time --------------------------------------------------------------------

// The first start's job: one start of pitch 1 on a path of radius R around a stud. A half
// circle rising 0.5 from the clearance (Z3.5) into the thread, thirteen whole circles of one
// pitch each down to Z-10, and the straight feed away to D/2 + TD/2 + P = 12, at one feed.
TEST(CuttingTime, shouldAddTheHelixLengthsOfOneStartOverItsFeed) {
    const JobParameters job = TenMillimetreCutterJob();
    const ThreadPlan plan = PlanThread(job);
    const double R = plan.pathRadius.Get();
    const double feed = plan.feedRate.Get();
    const double length =
        std::hypot(kPi * R, 0.5) + 13.0 * std::hypot(2.0 * kPi * R, 1.0) + (12.0 - R);
    const std::optional<double> minutes = CuttingMinutes(job);
    ASSERT_TRUE(minutes.has_value());
    EXPECT_NEAR(length / feed, *minutes, 1e-9);
    EXPECT_EQ(*minutes, *CuttingMinutes(PlanProgram(job, TextsOfValues(job))));
    // 0.886 minutes: 53 seconds.
    EXPECT_TRUE(HasLine(ProgramLines(job), "(Cutting time 0:53 at the programmed feeds)"));
    EXPECT_TRUE(HasLine(ProgramLines(job), "(" + CuttingTimeComment(length / feed) + ")"));
}

// The M8 x 1.25 nut in three passes: each pass feeds down the hole centre from the clearance
// Z3 to Z-10, a half circle out (radius r/2), eight whole circles rising 1.25, a final half
// circle rising 0.625, and a half circle back, at the pass's own feed.
TEST(CuttingTime, shouldAddEveryPassAtItsOwnFeed) {
    JobParameters job = M8InternalThreePassesJob();
    job.StartBlock = true;
    const ThreadPlan plan = PlanThread(job);
    const std::vector<double>& radii = plan.passRadii.Get();
    ASSERT_EQ(3u, radii.size());
    double expected = 0.0;
    for (std::size_t i = 0; i < radii.size(); ++i) {
        const double r = radii[i];
        const double length = 13.0 + kPi * r / 2.0 + 8.0 * std::hypot(2.0 * kPi * r, 1.25) +
                              std::hypot(kPi * r, 0.625) + kPi * r / 2.0;
        expected += length / plan.passFeeds[i].Get();
    }
    const std::optional<double> minutes = CuttingMinutes(job);
    ASSERT_TRUE(minutes.has_value());
    EXPECT_NEAR(expected, *minutes, 1e-9);
    EXPECT_TRUE(HasLine(ProgramLines(job), "(" + CuttingTimeComment(expected) + ")"));
}

// Several holes: the time of each hole's thread, the moves between them left out.
TEST(CuttingTime, shouldAddEveryHoleAndLeaveOutTheRapidsBetween) {
    JobParameters job = M8InternalThreePassesJob();
    const double one = *CuttingMinutes(job);
    job.Holes = {Hole{0.0, 0.0, 0.0}, Hole{40.0, 0.0, 0.0}, Hole{40.0, 30.0, -5.0}};
    EXPECT_NEAR(3.0 * one, *CuttingMinutes(job), 1e-9);
}

// The comment is written only once cutting data or a start block are chosen.
TEST(CuttingTime, shouldWriteTheCommentOnlyWithCuttingDataOrAStartBlock) {
    const auto hasComment = [](const JobParameters& job) {
        const std::vector<std::string> lines = ProgramLines(job);
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("(Cutting time ", 0) == 0;
        });
    };
    EXPECT_FALSE(hasComment(FirstStartJob()));
    EXPECT_TRUE(hasComment(WithCuttingData(FirstStartJob(), 2, 100.0, 0.03)));
    JobParameters block = FirstStartJob();
    block.StartBlock = true;
    EXPECT_TRUE(hasComment(block));
}

} // namespace
} // namespace spirocut
