/*
 * Tests the plausibility checks that judge a job before its program is written. FiredIds and
 * Messages reduce a job's check results to a set of fired ids and a text of "id: message" lines.
 * Most cases start from SpindleJob, which fires no check, so every fired id in a row comes from
 * that row's one change. Table-driven suites compare the fired set and pieces of the messages: the
 * header scan for a spindle start, one change per row, the neck judged on the aimed radius, and
 * the unit words in messages.
 */
#include "gcode/plausibility.h"

#include "tests/support/generated_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::FirstStartJob;

// Keeps only the checks that fired, as a set, so comparing against a row's expected ids ignores
// the order in which CheckPlausibility returns them.
std::set<std::string> FiredIds(const JobParameters& job) {
    std::set<std::string> ids;
    for (const CheckResult& check : CheckPlausibility(job)) {
        if (check.fired) {
            ids.emplace(check.id);
        }
    }
    return ids;
}

// Lists one fired check per line. The text is both the failure output and the place where the
// tables look for message fragments, so a fragment may come from any fired check.
std::string Messages(const JobParameters& job) {
    std::string text;
    for (const CheckResult& check : FiredChecks(job)) {
        text += std::string(check.id) + ": " + check.message + "\n";
    }
    return text;
}

// The first-start job with a header that starts the spindle.
JobParameters SpindleJob() {
    JobParameters job = FirstStartJob();
    // This header is the one the first-start job's own spindle message suggests, so with it the
    // job fires nothing; the trip table relies on that clean start.
    job.Header = "T1 M6 S3000 M3";
    return job;
}

TEST(Plausibility, shouldFireOnlyTheSpindleCheckOnTheFirstStartJob) {
    const JobParameters job = FirstStartJob();
    // The numbers behind it: depth 7/8 of 0.866025404 for pitch 1 is 0.7577722285, below
    // the step (6.35 - 4) / 2 = 1.175 from neck to tip and below the shank radius 6; the
    // path radius is 6 + 3.175 - 0.7577722285 = 8.4172277715. Its header is empty, so it
    // starts no spindle.
    EXPECT_DOUBLE_EQ(ThreadDepth(job.P, job.N), 0.7577722285);
    // The depth must stay below the step from neck to tip, 1.175 here; if it did not, the
    // neck-clears-crest check would fire beside the spindle check.
    EXPECT_LT(ThreadDepth(job.P, job.N), (job.toolD - job.toolD1) / 2.0);
    const std::vector<CheckResult> checks = CheckPlausibility(job);
    // The job gets fourteen results whether or not they fire; with the unique-id test below this
    // pins the set of checks.
    EXPECT_EQ(checks.size(), 14u);
    for (const CheckResult& check : checks) {
        if (check.id == CheckIds::HeaderStartsSpindle) {
            continue;
        }
        EXPECT_FALSE(check.fired) << check.id << ": " << check.message;
        // An unfired check must carry no message, so messages are only filled in for checks that
        // fire.
        EXPECT_TRUE(check.message.empty()) << check.id;
    }
    const std::vector<CheckResult> fired = FiredChecks(job);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].id, CheckIds::HeaderStartsSpindle);
    EXPECT_EQ(fired[0].message, "The program starts no spindle: put e.g. 'T1 M6 S3000 M3' in the "
                                "G Code Header.");
    EXPECT_TRUE(FiredChecks(SpindleJob()).empty()) << Messages(SpindleJob());
}

struct SpindleRow {
    const char* name;
    const char* header;
    bool starts;
};

class SpindleWords : public ::testing::TestWithParam<SpindleRow> {};

TEST_P(SpindleWords, shouldFindASpindleStartOnlyInAnMThreeOrFourWord) {
    const SpindleRow& row = GetParam();
    // The scan is tested directly and through the job: the spindle check fires exactly when
    // StartsSpindle finds no start word.
    EXPECT_EQ(StartsSpindle(row.header), row.starts) << row.header;
    JobParameters job = FirstStartJob();
    job.Header = row.header;
    EXPECT_EQ(FiredIds(job).count(std::string(CheckIds::HeaderStartsSpindle)),
              row.starts ? 0u : 1u);
}

// A start is an M3 or M4 word, written M3, M03 or M4, m04 and so on in any case, on any line. M5,
// M30, M3.1, M003, a word inside parentheses or after a semicolon, and NUM3 do not count. "(start)
// M3" counts because its comment closes before the word. The name lambda makes each row's name the
// test suffix.
INSTANTIATE_TEST_SUITE_P(Headers, SpindleWords,
                         ::testing::Values(SpindleRow{"Empty", "", false},
                                           SpindleRow{"M3", "M3", true},
                                           SpindleRow{"M03", "S1000 M03", true},
                                           SpindleRow{"M4", "T1 M6 S3000 M4", true},
                                           SpindleRow{"M04Lower", "m04 s500", true},
                                           SpindleRow{"SecondLine", "G54\nT1 M6 S3000 M3", true},
                                           SpindleRow{"ToolChangeOnly", "T1 M6 S3000", false},
                                           SpindleRow{"ProgramEnd", "M30", false},
                                           SpindleRow{"SpindleStop", "M5", false},
                                           SpindleRow{"Decimal", "M3.1", false},
                                           SpindleRow{"ThreeZeros", "M003", false},
                                           SpindleRow{"InsideComment", "(M3 by hand) T1 M6", false},
                                           SpindleRow{"AfterSemicolon", "T1 M6 ; M3 later", false},
                                           SpindleRow{"AfterComment", "(start) M3", true},
                                           SpindleRow{"PartOfAWord", "NUM3", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Plausibility, shouldGiveEveryCheckItsOwnStableName) {
    const std::vector<CheckResult> checks = CheckPlausibility(FirstStartJob());
    std::set<std::string_view> ids;
    for (const CheckResult& check : checks) {
        ids.insert(check.id);
    }
    // Equal sizes mean no two checks share an id; the front and back pin the first and last places
    // of the fixed order.
    EXPECT_EQ(ids.size(), checks.size());
    EXPECT_EQ(checks.front().id, CheckIds::NeckClearsCrest);
    EXPECT_EQ(checks.back().id, CheckIds::NotationWithG901);
}

struct TripRow {
    const char* name;
    // Applied to a copy of SpindleJob before the checks run.
    std::function<void(JobParameters&)> change;
    std::set<std::string> fired;
    std::vector<std::string> saying; // parts of the messages: the numbers behind them
};

class PlausibilityTrips : public ::testing::TestWithParam<TripRow> {};

TEST_P(PlausibilityTrips, shouldFireExactlyTheChecksTheCaseTrips) {
    const TripRow& row = GetParam();
    JobParameters job = SpindleJob();
    // Each row changes the clean SpindleJob, so an empty expected set means the change keeps the
    // job plausible.
    row.change(job);
    EXPECT_EQ(FiredIds(job), row.fired) << Messages(job);
    const std::string messages = Messages(job);
    for (const std::string& part : row.saying) {
        EXPECT_NE(messages.find(part), std::string::npos) << "missing \"" << part << "\" in\n"
                                                          << messages;
    }
    for (const CheckResult& check : FiredChecks(job)) {
        EXPECT_FALSE(check.message.empty()) << check.id;
        // Every fired message must be a sentence that ends with a period.
        EXPECT_EQ(check.message.back(), '.') << check.id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlausibilityTrips,
    ::testing::Values(
        TripRow{"NeckRubsTheCrest",
                [](JobParameters& j) { j.toolD1 = 5.5; },
                {"neck-clears-crest"},
                {"thread depth 0.7578 mm", "(TD 6.35 mm - TD1 5.5 mm) / 2 = 0.4250 mm"}},
        // Depth 0.7578 mm: a neck of 4.84 mm leaves a step of 0.755 mm, one of 4.83 mm 0.76 mm.
        TripRow{"NeckJustTooThick",
                [](JobParameters& j) { j.toolD1 = 4.84; },
                {"neck-clears-crest"},
                {"= 0.7550 mm"}},
        TripRow{"NeckJustThinEnough", [](JobParameters& j) { j.toolD1 = 4.83; }, {}, {}},
        TripRow{"NeckAsThickAsTheTip",
                [](JobParameters& j) { j.toolD1 = j.toolD; },
                {"neck-thinner-than-tip", "neck-clears-crest"},
                {"TD1 6.35 mm against TD 6.35 mm"}},
        TripRow{"ThreadLongerThanTheTool",
                [](JobParameters& j) { j.L = 13.0; },
                {"thread-within-tool"},
                {"L 13 mm against TL 12.5 mm"}},
        TripRow{"NoLengthBelowThePoint",
                [](JobParameters& j) { j.toolL1 = 0.0; },
                {"length-below-point"},
                {"TL1 is 0 mm"}},
        TripRow{"PitchTooCoarseForTheShank",
                [](JobParameters& j) { j.P = 8.0; },
                {"pitch-per-start", "neck-clears-crest"},
                {"P / N = 8 / 1", "thread depth 6.0622 mm", "shank radius 6.0000 mm"}},
        TripRow{"NegativePitch",
                [](JobParameters& j) { j.P = -1.0; },
                {"pitch-per-start", "path-radius-positive"},
                {"thread depth -0.7578 mm", "cannot be computed"}},
        TripRow{"ZeroPitch",
                [](JobParameters& j) { j.P = 0.0; },
                {"pitch-per-start"},
                {"thread depth 0.0000 mm"}},
        TripRow{"NoClearance",
                [](JobParameters& j) { j.G = 0.0; },
                {"clearance-positive"},
                {"clearance G is 0 mm", "above the work"}},
        TripRow{"NegativeClearance",
                [](JobParameters& j) { j.G = -1.5; },
                {"clearance-positive"},
                {"clearance G is -1.5 mm"}},
        TripRow{"NoFeed",
                [](JobParameters& j) { j.F = 0.0; },
                {"feed-positive"},
                {"feed rate F is 0 mm/min"}},
        TripRow{"FeedWrittenAsZero",
                [](JobParameters& j) { j.F = 0.004; },
                {"feed-positive"},
                {"feed rate F 0.004 mm/min rounds to F0.00"}},
        TripRow{"FeedWrittenInHundredths", [](JobParameters& j) { j.F = 0.006; }, {}, {}},
        TripRow{"ThreadLargerThanAThreadMillCuts",
                [](JobParameters& j) { j.D = 400.0; },
                {"sizes-of-a-thread-mill"},
                {"the thread diameter D 400 mm (beyond 300 mm)"}},
        TripRow{"ThreadAsLargeAsAThreadMillCuts", [](JobParameters& j) { j.D = 300.0; }, {}, {}},
        TripRow{"NoThreadDiameter",
                [](JobParameters& j) { j.D = 0.0; },
                {"thread-diameter-positive", "pitch-per-start"},
                {"thread diameter D is 0 mm", "shank radius 0.0000 mm"}},
        TripRow{"NoToolDiameter",
                [](JobParameters& j) { j.toolD = 0.0; },
                {"tool-diameter-positive", "neck-thinner-than-tip", "neck-clears-crest"},
                {"tool diameter TD is 0 mm"}},
        TripRow{"NoNeckDiameter",
                [](JobParameters& j) { j.toolD1 = 0.0; },
                {"neck-diameter-positive"},
                {"neck diameter TD1 is 0 mm"}},
        TripRow{"NoStarts",
                [](JobParameters& j) { j.N = 0; },
                {"starts-at-least-one", "path-radius-positive"},
                {"number of starts N is 0", "Floating point division by zero"}},
        TripRow{"NegativeStarts",
                [](JobParameters& j) { j.N = -2; },
                {"starts-at-least-one", "pitch-per-start"},
                {"number of starts N is -2", "-2 starts"}},
        TripRow{"PathThroughTheAxis",
                [](JobParameters& j) { j.P = 13.0; },
                {"path-radius-positive", "pitch-per-start", "neck-clears-crest"},
                {"path radius is -0.6760 mm", "half the shank 12.0000 mm"}},
        TripRow{"StartMinusCentreWithCodes",
                [](JobParameters& j) { j.CentreType = ArcCentre::P1C; },
                {"notation-with-g90.1"},
                {"notation P1-C", "(C-P1)", "Choose C-P1, or switch the codes off."}},
        TripRow{"CentreMinusEndWithCodes",
                [](JobParameters& j) { j.CentreType = ArcCentre::CP2; },
                {"notation-with-g90.1"},
                {"notation C-P2"}},
        TripRow{"EndMinusCentreWithCodes",
                [](JobParameters& j) { j.CentreType = ArcCentre::P2C; },
                {"notation-with-g90.1"},
                {"notation P2-C"}},
        TripRow{"StartMinusCentreWithoutCodes",
                [](JobParameters& j) {
                    // With the G90.1 codes on, P1-C, C-P2 and P2-C each fire the notation check
                    // and C-P1 stays quiet. P1-C with the codes off is quiet too, so the check
                    // judges the notation and the codes together.
                    j.CentreType = ArcCentre::P1C;
                    j.UseG901 = false;
                },
                {},
                {}},
        TripRow{"CentreMinusStartWithCodes",
                [](JobParameters& j) { j.CentreType = ArcCentre::CP1; },
                {},
                {}},
        // Aimed into its zone, another fit stays quiet; aimed at its limit (0 %, the
        // default), the hint names an aim that leaves a margin.
        TripRow{"OtherFitsStayQuiet",
                [](JobParameters& j) {
                    j.ThreadFit = Fit::FreeFit;
                    // 50 % is also the aim that the next row's hint names as the one leaving a
                    // margin.
                    j.FitTarget = 50.0;
                },
                {},
                {}},
        TripRow{"OtherFitOnItsLimit",
                [](JobParameters& j) { j.ThreadFit = Fit::FreeFit; },
                {"aim-leaves-margin"},
                {"The aim of 0 % puts the pitch diameter on its largest limit",
                 "An aim of 50 % leaves"}},
        TripRow{"ManyStartsStayQuiet",
                [](JobParameters& j) {
                    j.P = 6.0;
                    // A 6 mm pitch with one start would give a depth of 4.5466, past the 1.175
                    // step. That this row stays quiet shows the depth follows the pitch per start,
                    // 6 / 6 = 1, as in the clean job.
                    j.N = 6;
                },
                {},
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut

namespace spirocut {
namespace {

// The neck is judged on the radius the program writes: aimed into the tolerance, the final
// pass runs deeper (inward on a stud, outward in a hole) and the neck with it.
struct AimedNeckRow {
    // The label is also the test suffix.
    const char* name;
    JobParameters job;
    // Whether neck-clears-crest should fire for this job.
    bool fires;
    const char* words; // in the message when it fires
};

// At an aim of 0 % the neck reaches 8.6456, only 0.0011 inside the crests at 8.6467. Aimed at 100
// %, the final pass runs outward and carries the neck past them.
JobParameters InternalM20Free(double target) {
    // M20 x 2.5, 7H, TD 14, TD1 10.75: r = 10 + 0.2706 - 7 = 3.2706 before the aim, and the
    // neck reaches 3.2706 + 5.375 = 8.6456 against the crests at D1 / 2 = 8.6467.
    JobParameters job = testing_support::FirstStartJob();
    // For a hole the path radius is half of D plus a form term less the tool radius: 10 + 0.2706 −
    // 14 / 2.
    job.ThreadType = ThreadKind::Internal;
    job.D = 20.0;
    job.P = 2.5;
    job.toolD = 14.0;
    // The neck radius is 5.375; added to the path radius it gives the neck's reach.
    job.toolD1 = 10.75;
    job.toolL = 30.0;
    job.ThreadFit = Fit::FreeFit;
    job.FitTarget = target;
    return job;
}

// The step from neck to tip exceeds the depth by 4.65 − 4.5466 = 0.1034, less than the 0.2236 that
// the 100 % aim adds, so only the aimed row fires.
JobParameters ExternalM64Free(double target) {
    // M64 x 6, 8g: the depth 7 x 6 x 0.866025404 / 8 = 4.5466 is below the step from neck
    // to tip (20 - 10.7) / 2 = 4.65; the aim of 100 % adds half of Td2 (0.2236 mm).
    JobParameters job = testing_support::FirstStartJob();
    job.D = 64.0;
    job.P = 6.0;
    job.toolD = 20.0;
    job.toolD1 = 10.7;
    job.toolL = 30.0;
    job.ThreadFit = Fit::FreeFit;
    job.FitTarget = target;
    return job;
}

class AimedNeck : public ::testing::TestWithParam<AimedNeckRow> {};

TEST_P(AimedNeck, shouldJudgeTheNeckOnTheRadiusWritten) {
    const std::set<std::string> ids = FiredIds(GetParam().job);
    // Whatever the row expects, the check must fire exactly once or not at all.
    EXPECT_EQ(GetParam().fires, ids.count(std::string(CheckIds::NeckClearsCrest)) == 1)
        << Messages(GetParam().job);
    if (GetParam().fires) {
        // Only firing rows are searched for their words; the quiet rows carry an empty string.
        EXPECT_NE(std::string::npos, Messages(GetParam().job).find(GetParam().words))
            << Messages(GetParam().job);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AimedNeck,
    ::testing::Values(AimedNeckRow{"internalAtMaximumMaterial", InternalM20Free(0.0), false, ""},
                      AimedNeckRow{"internalAimedIntoTheCrests", InternalM20Free(100.0), true,
                                   "aimed path radius"},
                      AimedNeckRow{"externalAtMaximumMaterial", ExternalM64Free(0.0), false, ""},
                      AimedNeckRow{"externalAimedIntoTheShank", ExternalM64Free(100.0), true,
                                   "into the tolerance"}),
    [](const auto& info) { return std::string(info.param.name); });

// A message names the job's units where it gives a length or a feed, and quotes what the user
// typed as typed: an inch job's header that says "mm" keeps saying it.
struct UnitWordRow {
    const char* name;
    LengthUnits units;
    std::function<void(JobParameters&)> change;
    // The id of the one check whose message the row inspects.
    std::string_view check;
    std::vector<std::string> saying;
    // Fragments that must not appear; the space in " in" keeps an inch word from matching inside
    // other words of a millimetre message.
    std::vector<std::string> notSaying;
};

class UnitWordsInMessages : public ::testing::TestWithParam<UnitWordRow> {};

TEST_P(UnitWordsInMessages, shouldNameTheUnitsOfTheJob) {
    const UnitWordRow& row = GetParam();
    JobParameters job = SpindleJob();
    // The job keeps its units as an integer, so the enum is cast to store it.
    job.Units = static_cast<std::int32_t>(row.units);
    row.change(job);
    const std::vector<CheckResult> fired = AllFiredChecks(job);
    const auto check = std::find_if(fired.begin(), fired.end(),
                                    [&](const CheckResult& c) { return c.id == row.check; });
    // Stops the row before dereferencing the end iterator when the expected check did not fire.
    ASSERT_NE(check, fired.end()) << row.check;
    for (const std::string& part : row.saying) {
        EXPECT_NE(check->message.find(part), std::string::npos)
            << "missing \"" << part << "\" in " << check->message;
    }
    for (const std::string& part : row.notSaying) {
        EXPECT_EQ(check->message.find(part), std::string::npos)
            << "\"" << part << "\" in " << check->message;
    }
}

// The last row gives an unclosed "(sizes in mm" header to fire the comment check. Its message
// quotes the header as typed, so "mm" stays even in an inch job.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitWordsInMessages,
    ::testing::Values(UnitWordRow{"lengthInMillimetres",
                                  LengthUnits::Millimetres,
                                  [](JobParameters& job) {
                                      // A thread of 20 on a tool of 15 trips thread-within-tool.
                                      // The inch row uses the same numbers and expects them
                                      // unchanged, with only the unit word different.
                                      job.L = 20;
                                      job.toolL = 15;
                                  },
                                  CheckIds::ThreadWithinTool,
                                  {"L 20 mm against TL 15 mm."},
                                  {" in"}},
                      UnitWordRow{"lengthInInches",
                                  LengthUnits::Inches,
                                  [](JobParameters& job) {
                                      job.L = 20;
                                      job.toolL = 15;
                                  },
                                  CheckIds::ThreadWithinTool,
                                  {"L 20 in against TL 15 in."},
                                  {"mm"}},
                      UnitWordRow{"feedInMillimetres",
                                  LengthUnits::Millimetres,
                                  [](JobParameters& job) { job.F = -5; },
                                  CheckIds::FeedPositive,
                                  {"-5 mm/min"},
                                  {"in/min"}},
                      UnitWordRow{"feedInInches",
                                  LengthUnits::Inches,
                                  [](JobParameters& job) { job.F = -5; },
                                  CheckIds::FeedPositive,
                                  {"-5 in/min"},
                                  {"mm"}},
                      UnitWordRow{"depthInInches",
                                  LengthUnits::Inches,
                                  [](JobParameters& job) { job.toolD1 = job.toolD - 0.01; },
                                  CheckIds::NeckClearsCrest,
                                  {"the thread depth ", " in (pitch "},
                                  {"mm"}},
                      UnitWordRow{
                          "internalPathInInchesByTheForm",
                          LengthUnits::Inches,
                          [](JobParameters& job) {
                              job.ThreadType = ThreadKind::Internal;
                              // A 40-wide tool in a hole of diameter 12 leaves a negative path
                              // radius: half of 12, plus H/8, minus the tool radius of 20.
                              job.toolD = 40;
                              job.toolD1 = 30;
                          },
                          CheckIds::PathRadiusPositive,
                          {" in (half the thread ", " in plus H/8 for the pitch between crests"},
                          {"mm"}},
                      UnitWordRow{"typedHeaderKeptInInches",
                                  LengthUnits::Inches,
                                  [](JobParameters& job) { job.Header = "(sizes in mm"; },
                                  CheckIds::HeaderFooterComments,
                                  {"\"(sizes in mm\""},
                                  {"(sizes in in"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
