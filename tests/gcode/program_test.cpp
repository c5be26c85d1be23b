// Whole programs: the first-start program, the opening lines, the zero-pitch gate, the runs
// that stop, the normalisation of the job and its texts, the length bound, and the decimal
// point of every program number.

#include "gcode/program.h"
#include "gcode/thread_geometry.h"
#include "program_lines.h"
#include "tests/support/first_start_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace spirocut {
namespace {

using test::FirstStartJob;
using test::FirstStartTexts;
using test::Lines;
using test::RunProgram;
using test::SameLines;

const Lines kFirstStartProgram(testing_support::kFirstStartProgram.begin(),
                               testing_support::kFirstStartProgram.end());

Lines Take(const Lines& lines, std::size_t count) {
    return Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
}

TEST(Program, shouldWriteTheFirstStartProgram) {
    const test::RunResult run = RunProgram(FirstStartJob(), FirstStartTexts());
    EXPECT_EQ(run.error, "");
    EXPECT_TRUE(SameLines(kFirstStartProgram, run.lines));
}

TEST(Program, shouldWriteTheFirstStartProgramIntoTheTextWithCrLf) {
    CrLfTextSink sink;
    WriteProgram(FirstStartJob(), FirstStartTexts(), sink);
    EXPECT_EQ(sink.text, testing_support::FirstStartProgramText());
    EXPECT_EQ(sink.lineCount, kFirstStartProgram.size());
}

JobParameters OpeningExampleJob() {
    JobParameters job = FirstStartJob();
    job.toolD = 6;
    job.D = 12;
    job.P = 1.75;
    job.L = 10;
    job.F = 100;
    job.G = 2;
    job.toolL1 = 2;
    job.N = 1;
    job.ThreadFit = Fit::MediumFit;
    job.UseG901 = false;
    return job;
}

const ParameterTexts kOpeningExampleTexts{"6", "12", "1.75", "10", "0", "0", "0", "0"};

const Lines kOpeningExample = {
    "(External Thread, 1 Start)",
    "(Tool Dia 6mm)",
    "(M12x1.75, 10 Long)",
    "(Centre X0, Y0, Z0, Start Angle 0deg.)",
    "(Thread Fit Specified: Medium Fit - 6g)",
    "(Shank diameter prior to threading: 11.707mm - 11.966mm)",
    "(XY Plane, Metric units, Abs co-ords, Abs arc centre pos'ns if possible)",
    "G17 G21 G90",
    "(Rapid to Clearance Height)",
    "G0 Z4",
    "(Minor Diameter = 9.31355mm )",
    "(Set Feed Rate. Surface feed rate = 100.00mm/min)",
    "(The tool is at a greater radius, so moves faster)",
    "F127.61",
};

TEST(Program, shouldWriteTheOpeningExample) {
    const test::RunResult run = RunProgram(OpeningExampleJob(), kOpeningExampleTexts);
    EXPECT_EQ(run.error, "");
    ASSERT_GE(run.lines.size(), kOpeningExample.size());
    EXPECT_TRUE(SameLines(kOpeningExample, Take(run.lines, kOpeningExample.size())));
    EXPECT_EQ(run.lines[kOpeningExample.size()], "(Rapid to Thread 1 Start at clearance height)");
}

TEST(Program, shouldFrameTheProgramWithHeaderAndFooterAsTyped) {
    JobParameters job = OpeningExampleJob();
    job.Header = "M3 S10000";
    job.Footer = "  M30  ";
    const test::RunResult run = RunProgram(job, kOpeningExampleTexts);
    EXPECT_EQ(run.error, "");
    Lines expected = {"(Header)", "M3 S10000"};
    expected.insert(expected.end(), kOpeningExample.begin(), kOpeningExample.end());
    ASSERT_GE(run.lines.size(), expected.size() + 2);
    EXPECT_TRUE(SameLines(expected, Take(run.lines, expected.size())));
    EXPECT_TRUE(SameLines({"(Footer)", "  M30  "}, Lines(run.lines.end() - 2, run.lines.end())));
}

TEST(Program, shouldWriteNothingForAZeroOrUndefinedPitch) {
    for (const double pitch : {0.0, -0.0, std::numeric_limits<double>::quiet_NaN()}) {
        JobParameters job = FirstStartJob();
        job.P = pitch;
        job.Header = "M3 S10000";
        job.Footer = "M2";
        const test::RunResult run = RunProgram(job, FirstStartTexts());
        EXPECT_EQ(run.error, "") << pitch;
        EXPECT_TRUE(run.lines.empty()) << pitch;
    }
}

TEST(Program, shouldQuoteTheFieldTextsAsTheyStand) {
    const ParameterTexts texts{"6.350", "12.0", " 1 ", "ten", "-0", "1e1", "+3", "0.0"};
    const test::RunResult run = RunProgram(FirstStartJob(), texts);
    ASSERT_GE(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[1], "(Tool Dia 6.350mm)");
    EXPECT_EQ(run.lines[2], "(M12.0x 1 , ten Long)");
    EXPECT_EQ(run.lines[3], "(Centre X-0, Y1e1, Z+3, Start Angle 0.0deg.)");
}

TEST(Program, shouldShowNegativeStartsAndWriteNoStart) {
    JobParameters job = FirstStartJob();
    job.N = -2;
    const test::RunResult run = RunProgram(job, FirstStartTexts());
    EXPECT_EQ(run.error, "");
    Lines expected = Take(kFirstStartProgram, 14);
    expected[0] = "(External Thread, -2 Start)";
    // A negative depth: the path runs wider than the shank.
    expected[10] = "(Minor Diameter = 12.75777mm )";
    expected[13] = "F159.23";
    expected.insert(expected.end(), {"(Footer)", "M2"});
    EXPECT_TRUE(SameLines(expected, run.lines));
}

// Runs that stop: the lines before the stop stay delivered, and the message names the fault.
struct StopRow {
    const char* name;
    JobParameters job;
    std::size_t linesDelivered;
    const char* lastLine;
    std::string message;
};

JobParameters With(JobParameters job, auto change) {
    change(job);
    return job;
}

class StoppedRun : public ::testing::TestWithParam<StopRow> {};

TEST_P(StoppedRun, shouldKeepTheLinesBeforeTheStopAndNameTheFault) {
    const StopRow& row = GetParam();
    const test::RunResult run = RunProgram(row.job, FirstStartTexts());
    EXPECT_EQ(run.error, row.message);
    ASSERT_EQ(run.lines.size(), row.linesDelivered);
    EXPECT_EQ(run.lines.back(), row.lastLine);
}

const std::string kLengthMessage =
    "The program would be longer than 1000000 lines; check the pitch P and the number of "
    "starts N";

INSTANTIATE_TEST_SUITE_P(
    Failures, StoppedRun,
    ::testing::Values(
        StopRow{"ZeroStartsAfterTheClearanceMove",
                With(FirstStartJob(), [](JobParameters& j) { j.N = 0; }), 10, "G0 Z3.5",
                kDivisionByZeroMessage},
        StopRow{"ZeroDiameterAfterTheFeedComments",
                With(FirstStartJob(), [](JobParameters& j) { j.D = 0; }), 13,
                "(The tool is at a greater radius, so moves faster)", kDivisionByZeroMessage},
        StopRow{"ZeroDiameterAndZeroFeedAfterTheFeedComments",
                With(FirstStartJob(),
                     [](JobParameters& j) {
                         j.D = 0;
                         j.F = 0;
                     }),
                13, "(The tool is at a greater radius, so moves faster)", kInvalidOperationMessage},
        // A feed that the written decimals round to zero: every controller refuses F0.00.
        StopRow{"FeedRoundingToZeroBeforeTheFeedLine",
                With(FirstStartJob(), [](JobParameters& j) { j.F = 0.003; }), 13,
                "(The tool is at a greater radius, so moves faster)",
                "The feed rate at the cutter's path is 0.00420861388575 mm/min, written F0.00: a "
                "controller refuses a zero feed. Raise F (or Fz)."},
        StopRow{"NegativePitchAfterTheFitLine",
                With(FirstStartJob(), [](JobParameters& j) { j.P = -1; }), 5,
                "(Thread Fit Specified: Machine to Size - default)",
                "The pitch P = -1 is negative; enter a positive pitch"},
        StopRow{"NegativePitchOfAnyFit",
                With(FirstStartJob(),
                     [](JobParameters& j) {
                         j.P = -1.5;
                         j.ThreadFit = Fit::FreeFit;
                     }),
                5, "(Thread Fit Specified: Free Fit - 8g)",
                "The pitch P = -1.5 is negative; enter a positive pitch"},
        StopRow{"OverflowingPitchAfterTheFitLine",
                With(FirstStartJob(), [](JobParameters& j) { j.P = 1e200; }), 5,
                "(Thread Fit Specified: Machine to Size - default)", kOverflowMessage},
        StopRow{"TinyPitchAfterTheFeedLine",
                With(FirstStartJob(), [](JobParameters& j) { j.P = 1e-300; }), 14, "F152.92",
                kLengthMessage},
        StopRow{"MostStartsAfterTheFeedLine",
                With(FirstStartJob(), [](JobParameters& j) { j.N = 2147483647; }), 14, "F152.92",
                kLengthMessage},
        StopRow{"JustOverTheBoundAfterTheFeedLine",
                With(FirstStartJob(), [](JobParameters& j) { j.N = 43478; }), 14, "F152.92",
                kLengthMessage}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the lines and keeps the last one, for programs too long to hold as a list.
class CountingSink final : public LineSink {
public:
    void AppendLine(std::string_view line) override {
        ++count;
        last = line;
    }
    std::size_t count = 0;
    std::string last;
};

TEST(Program, shouldWriteAProgramJustUnderTheBoundWhole) {
    // 14 opening lines, 23 lines per start and 2 footer lines: 999,987 lines.
    JobParameters job = FirstStartJob();
    job.N = 43477;
    CountingSink sink;
    WriteProgram(job, FirstStartTexts(), sink);
    EXPECT_EQ(sink.count, 999987u);
    EXPECT_LE(sink.count, kMaxProgramLines);
    EXPECT_EQ(sink.last, "M2");
}

// The clearance height in line 12 and in every retract: fixed decimals without trailing
// zeros, never a residue of the sum in scientific form.
struct ClearanceRow {
    const char* name;
    double CZ, G, toolL1;
    const char* line;
};

class ClearanceLine : public ::testing::TestWithParam<ClearanceRow> {};

TEST_P(ClearanceLine, shouldWriteTheClearanceHeightInFixedDecimals) {
    const ClearanceRow& row = GetParam();
    JobParameters job = FirstStartJob();
    job.CZ = row.CZ;
    job.G = row.G;
    job.toolL1 = row.toolL1;
    job.L = 1;
    const test::RunResult run = RunProgram(job, FirstStartTexts());
    EXPECT_EQ(run.error, "");
    ASSERT_GE(run.lines.size(), 10u);
    EXPECT_EQ(run.lines[9], row.line);
    EXPECT_EQ(run.lines[run.lines.size() - 3], row.line) << "the retract";
}

INSTANTIATE_TEST_SUITE_P(
    Heights, ClearanceLine,
    ::testing::Values(ClearanceRow{"ResidueOfASumThatIsZero", -7.9, 5, 2.9, "G0 Z0"},
                      ClearanceRow{"TenMicrons", 0.00001, 0, 0, "G0 Z0.00001"},
                      ClearanceRow{"NegativeWithTwoDecimals", -0.97, 0, 0, "G0 Z-0.97"},
                      ClearanceRow{"HalfMillimetre", 0, 2, 1.5, "G0 Z3.5"},
                      ClearanceRow{"Whole", 0, 2, 2, "G0 Z4"},
                      ClearanceRow{"WholeFromThreeParts", 0, 1, 2, "G0 Z3"},
                      ClearanceRow{"BelowTheLastDecimal", 0.000004, 0, 0, "G0 Z0"},
                      ClearanceRow{"NegativeBelowTheLastDecimal", -0.000004, 0, 0, "G0 Z0"},
                      ClearanceRow{"RoundedUp", 1.234567, 0, 0, "G0 Z1.23457"},
                      ClearanceRow{"Large", 1e20, 0, 0, "G0 Z1E20"}),
    [](const auto& info) { return std::string(info.param.name); });

// Start-angle normalisation: the value and the field text it leaves.
struct AngleRow {
    const char* name;
    double SA;
    double normalised;
    const char* text;
    bool moved;
};

class StartAngle : public ::testing::TestWithParam<AngleRow> {};

TEST_P(StartAngle, shouldBringTheAngleIntoOneTurn) {
    const AngleRow& row = GetParam();
    JobParameters job = FirstStartJob();
    job.SA = row.SA;
    ParameterTexts texts = FirstStartTexts();
    texts.SA = "as typed";
    const Normalisation changed = NormaliseJob(job, texts, '.');
    EXPECT_EQ(job.SA, row.normalised);
    EXPECT_TRUE(!row.moved || !std::signbit(job.SA)) << "a moved angle is never -0";
    EXPECT_EQ(changed.startAngleMoved, row.moved);
    EXPECT_EQ(texts.SA, row.moved ? row.text : "as typed");
    EXPECT_FALSE(changed.lengthLimited);
}

const double kTwoTo62 = 4611686018427387904.0;

INSTANTIATE_TEST_SUITE_P(
    Angles, StartAngle,
    ::testing::Values(
        AngleRow{"MinusNinety", -90, 270, "270", true},
        AngleRow{"TwoTurnsAndFive", 725, 5, "5", true},
        AngleRow{"ExactlyOneTurn", 360, 0, "0", true}, AngleRow{"MinusOneTurn", -360, 0, "0", true},
        AngleRow{"MinusTwoTurns", -720, 0, "0", true},
        AngleRow{"TinyNegativeRoundsToOneTurnThenZero", -1e-20, 0, "0", true},
        AngleRow{"NegativeFraction", -0.5, 359.5, "359.5", true},
        AngleRow{"NegativeSumRounded", -0.1, -0.1 + 360.0, "359.9", true},
        AngleRow{"ManyTurnsBack", -3600.25, 359.75, "359.75", true},
        AngleRow{"InRangeStays", 359.5, 359.5, "", false}, AngleRow{"ZeroStays", 0, 0, "", false},
        AngleRow{"NegativeZeroStays", -0.0, 0, "", false},
        AngleRow{"LargeWithExactTurns", 1e16, 280, "280", true},
        AngleRow{"LargeNegativeWithExactTurns", -1e16, 80, "80", true},
        AngleRow{"BeyondTurnByTurnTakesTheRemainder", 1e20, 280, "280", true},
        AngleRow{"NegativeBeyondTurnByTurnTakesTheRemainder", -1e20, 80, "80", true},
        AngleRow{"LargestDoubleTakesTheRemainder", 1e300, 0, "0", true},
        AngleRow{"PositiveInfinity", HUGE_VAL, 0, "0", true},
        AngleRow{"NegativeInfinity", -HUGE_VAL, 0, "0", true},
        AngleRow{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0, "0", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartAngle, shouldEndInRangeForAnglesWhereTurnsRound) {
    // From 2^56 on a turn added to the angle rounds; up to 2^62 the turns still end.
    for (const double angle : {72057594037927936.0 + 1008.0, 1e17, -1e18, kTwoTo62, -kTwoTo62,
                               kTwoTo62 * 1.5, std::nextafter(kTwoTo62, 0.0)}) {
        JobParameters job = FirstStartJob();
        job.SA = angle;
        ParameterTexts texts = FirstStartTexts();
        NormaliseJob(job, texts, '.');
        EXPECT_GE(job.SA, 0.0) << angle;
        EXPECT_LT(job.SA, 360.0) << angle;
    }
}

TEST(StartAngle, shouldQuoteTheNormalisedAngleInTheProgram) {
    JobParameters job = FirstStartJob();
    job.SA = -90;
    ParameterTexts texts = FirstStartTexts();
    texts.SA = "-90";
    LineListSink sink;
    Recalculate(job, texts, sink, '.');
    ASSERT_GE(sink.lines.size(), 4u);
    EXPECT_EQ(sink.lines[3], "(Centre X0, Y0, Z0, Start Angle 270deg.)");
    EXPECT_EQ(job.SA, 270.0);
}

TEST(Normalisation, shouldLimitTheLengthToTheToolLength) {
    JobParameters job = FirstStartJob();
    job.toolL = 12;
    job.L = 15;
    ParameterTexts texts = FirstStartTexts();
    texts.L = "15";
    LineListSink sink;
    const Normalisation changed = Recalculate(job, texts, sink, '.');
    EXPECT_TRUE(changed.lengthLimited);
    EXPECT_FALSE(changed.startAngleMoved);
    EXPECT_EQ(job.L, 12.0);
    EXPECT_EQ(texts.L, "12");
    ASSERT_GE(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[2], "(M12x1, 12 Long)");
}

TEST(Normalisation, shouldLeaveALengthEqualToTheToolLength) {
    JobParameters job = FirstStartJob();
    job.L = job.toolL;
    ParameterTexts texts = FirstStartTexts();
    texts.L = "12.50";
    EXPECT_FALSE(NormaliseJob(job, texts, '.').lengthLimited);
    EXPECT_EQ(texts.L, "12.50");
    job.L = 12.5000001;
    EXPECT_TRUE(NormaliseJob(job, texts, '.').lengthLimited);
    EXPECT_EQ(job.L, 12.5);
    EXPECT_EQ(texts.L, "12.5");
}

// Under a comma separator the rewritten field texts take the comma, the quoted texts stand
// as typed, and every number of the program keeps the point.
TEST(Program, shouldWriteProgramNumbersWithAPointUnderACommaSeparator) {
    JobParameters job = FirstStartJob();
    job.toolL = 9.5;
    job.L = 10;
    job.SA = -0.5;
    job.ThreadFit = Fit::CloseFit;
    ParameterTexts texts{"6,35", "12", "1", "10", "0", "0", "0", "-0,5"};
    LineListSink sink;
    const Normalisation changed = Recalculate(job, texts, sink, ',');
    EXPECT_TRUE(changed.lengthLimited);
    EXPECT_TRUE(changed.startAngleMoved);
    EXPECT_EQ(texts.L, "9,5");
    EXPECT_EQ(texts.SA, "359,5");
    const Lines& lines = sink.lines;
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[1], "(Tool Dia 6,35mm)");
    EXPECT_EQ(lines[2], "(M12x1, 9,5 Long)");
    EXPECT_EQ(lines[3], "(Centre X0, Y0, Z0, Start Angle 359,5deg.)");
    EXPECT_EQ(lines[5], "(Shank diameter prior to threading: 11.889mm - 12.000mm)");
    EXPECT_EQ(lines[9], "G0 Z3.5");
    EXPECT_EQ(lines[10], "(Minor Diameter = 10.48446mm )");
    EXPECT_EQ(lines[11], "(Set Feed Rate. Surface feed rate = 100.00mm/min)");
    EXPECT_EQ(lines[13], "F140.29");
    EXPECT_EQ(lines[16],
              "(NOTE Bottom of tool feeds down to Z-11.00000 It MUST be clear around thread)");
    // No block of the program holds a comma.
    for (const std::string& line : lines) {
        if (!line.starts_with("(")) {
            EXPECT_EQ(line.find(','), std::string::npos) << line;
        }
    }
}

TEST(Program, shouldGiveTheSameTextForTheSameInputs) {
    const test::RunResult first = RunProgram(OpeningExampleJob(), kOpeningExampleTexts);
    RunProgram(FirstStartJob(), FirstStartTexts());
    const test::RunResult again = RunProgram(OpeningExampleJob(), kOpeningExampleTexts);
    EXPECT_TRUE(SameLines(first.lines, again.lines));
}

} // namespace
} // namespace spirocut
