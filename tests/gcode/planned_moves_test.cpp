// The planned moves: arcs of either sense in every notation as the reader takes them back,
// the path a job plans against the path its program is read back as, the line counts the
// length bound relies on, and moves handed over while the plan is still being made.

#include "gcode/start_path.h"
#include "gcode/planned_path.h"
#include "gcode/program_plan.h"
#include "gcode/program_reader.h"
#include "gcode/program_writer.h"
#include "gcode/thread_geometry.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"
#include "tests/support/pass_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

using spirocut::testing_support::CountHelicalPathLines;
using spirocut::testing_support::WriteHelicalPaths;

namespace spirocut {
namespace {

// Every written number lies on a grid of 0.00001 mm; an incremental notation adds the
// rounding of the distance to that of the position.
constexpr double kReadBackTolerance = 1.0e-5;
constexpr double kFullTurn = 2.0 * std::numbers::pi;

using Kind = PlannedMove::Kind;

PlannedMove Move(Kind kind) {
    PlannedMove move;
    move.kind = kind;
    return move;
}

PlannedMove Straight(Kind kind, double x, double y) {
    PlannedMove move = Move(kind);
    move.hasX = move.hasY = true;
    move.end = {x, y, 0.0};
    return move;
}

PlannedMove Arc(const Point3& start, const Point3& end, ArcSense sense, bool fullTurn) {
    PlannedMove move = Move(Kind::Arc);
    move.start = start;
    move.end = end;
    move.centreX = 10.0;
    move.centreY = 20.0;
    move.sense = sense;
    move.fullTurn = fullTurn;
    return move;
}

// A quarter turn from angle 0 to angle 90 degrees about (10, 20) at radius 8, then a whole
// turn, then a feed away: counter-clockwise the quarter sweeps pi / 2, clockwise 3 pi / 2.
const Point3 kQuarterStart{18.0, 20.0, 3.0};
const Point3 kQuarterEnd{10.0, 28.0, 2.0};
const Point3 kTurnEnd{10.0, 28.0, 0.5};

std::vector<std::string> ArcProgram(const ArcNotation& notation, ArcSense sense) {
    LineListSink lines;
    ProgramWriter writer(notation, lines);
    writer.Take(Move(Kind::Setup));
    PlannedMove rise = Move(Kind::Rapid);
    rise.hasZ = true;
    rise.end.Z = kQuarterStart.Z;
    writer.Take(rise);
    writer.Take(Straight(Kind::Rapid, kQuarterStart.X, kQuarterStart.Y));
    writer.Take(Move(Kind::ArcModeEnter));
    writer.Take(Arc(kQuarterStart, kQuarterEnd, sense, false));
    writer.Take(Arc(kQuarterEnd, kTurnEnd, sense, true));
    writer.Take(Move(Kind::ModeRestore));
    writer.Take(Straight(Kind::Feed, 30.0, 28.0));
    return lines.lines;
}

void ExpectNear(const Point3& read, const Point3& planned, const std::string& what) {
    EXPECT_NEAR(read.X, planned.X, kReadBackTolerance) << what;
    EXPECT_NEAR(read.Y, planned.Y, kReadBackTolerance) << what;
    EXPECT_NEAR(read.Z, planned.Z, kReadBackTolerance) << what;
}

struct NotationRow {
    const char* name;
    ArcCentre centre;
    bool useG901;
};

// Under G91.1 a controller takes I and J as C-P1, so P1-C, C-P2 and P2-C are read back
// only without the arc-centre codes.
const NotationRow kReadableNotations[] = {
    {"Absolute", ArcCentre::Absolute, false},   {"AbsoluteWithG901", ArcCentre::Absolute, true},
    {"CentreFromStart", ArcCentre::CP1, false}, {"CentreFromStartWithG911", ArcCentre::CP1, true},
    {"StartFromCentre", ArcCentre::P1C, false}, {"CentreFromEnd", ArcCentre::CP2, false},
    {"EndFromCentre", ArcCentre::P2C, false},
};

ProgramReading ReadBack(const std::vector<std::string>& lines, ArcCentre fallback) {
    ReaderOptions options;
    options.fallbackNotation = fallback;
    return ReadProgram(lines, options);
}

class CounterClockwiseArcs : public ::testing::TestWithParam<NotationRow> {};

TEST_P(CounterClockwiseArcs, shouldBeReadBackAsTheArcsThatWerePlanned) {
    const NotationRow& row = GetParam();
    const std::vector<std::string> lines =
        ArcProgram({row.centre, row.useG901}, ArcSense::CounterClockwise);
    const ProgramReading reading = ReadBack(lines, row.centre);
    EXPECT_EQ(reading.problemCount, 0u);
    ASSERT_EQ(reading.moves.size(), 3u);

    const PlannedMove& quarter = reading.moves[0];
    EXPECT_TRUE(IsArcIn(quarter, ArcSense::CounterClockwise));
    EXPECT_NEAR(quarter.centreX, 10.0, kReadBackTolerance);
    EXPECT_NEAR(quarter.centreY, 20.0, kReadBackTolerance);
    ExpectNear(quarter.start, kQuarterStart, "quarter start");
    ExpectNear(quarter.end, kQuarterEnd, "quarter end");
    EXPECT_NEAR(ArcSweep(quarter), kFullTurn / 4.0, 1.0e-6);

    const PlannedMove& turn = reading.moves[1];
    EXPECT_TRUE(IsArcIn(turn, ArcSense::CounterClockwise));
    EXPECT_NEAR(turn.centreX, 10.0, kReadBackTolerance);
    EXPECT_NEAR(turn.centreY, 20.0, kReadBackTolerance);
    ExpectNear(turn.end, kTurnEnd, "turn end");
    EXPECT_EQ(ArcSweep(turn), kFullTurn);

    EXPECT_EQ(reading.moves[2].kind, PlannedMove::Kind::Feed);
    ExpectNear(reading.moves[2].end, {30.0, 28.0, 0.5}, "feed end");
}

// The same arcs clockwise: the other way round the centre, three quarters of a turn.
TEST_P(CounterClockwiseArcs, shouldSweepTheOtherWayThanTheClockwiseArc) {
    const NotationRow& row = GetParam();
    const ProgramReading reading =
        ReadBack(ArcProgram({row.centre, row.useG901}, ArcSense::Clockwise), row.centre);
    EXPECT_EQ(reading.problemCount, 0u);
    ASSERT_EQ(reading.moves.size(), 3u);
    EXPECT_TRUE(IsArcIn(reading.moves[0], ArcSense::Clockwise));
    EXPECT_NEAR(ArcSweep(reading.moves[0]), 3.0 * kFullTurn / 4.0, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P(Notations, CounterClockwiseArcs, ::testing::ValuesIn(kReadableNotations),
                         [](const auto& info) { return std::string(info.param.name); });

// The sense changes G2 into G3 and nothing else: the same mode lines, the same words, and
// the comment in place of every arc for a code outside the five notations.
class ArcSenseWords : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ArcSenseWords, shouldWriteG3WhereTheClockwiseArcHasG2) {
    const ArcNotation notation{static_cast<ArcCentre>(std::get<0>(GetParam())),
                               std::get<1>(GetParam())};
    const std::vector<std::string> clockwise = ArcProgram(notation, ArcSense::Clockwise);
    const std::vector<std::string> counter = ArcProgram(notation, ArcSense::CounterClockwise);
    ASSERT_EQ(clockwise.size(), counter.size());
    const bool known = static_cast<int>(notation.centre) >= 0 &&
                       static_cast<int>(notation.centre) <= static_cast<int>(ArcCentre::P2C);
    int arcs = 0;
    for (std::size_t n = 0; n < clockwise.size(); ++n) {
        if (clockwise[n].starts_with("G2 ")) {
            ++arcs;
            EXPECT_EQ("G3 " + clockwise[n].substr(3), counter[n]) << n;
        } else {
            EXPECT_EQ(clockwise[n], counter[n]) << n;
        }
    }
    EXPECT_EQ(arcs, known ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, ArcSenseWords,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 4, 5, -1),
                                            ::testing::Bool()));

// The job of the fuzz seeds: a thread about (10, -20.5) starting at 30 degrees.
JobParameters ReadBackJob(const NotationRow& row, std::int32_t starts) {
    JobParameters job = StoredDefaults();
    job.CentreType = row.centre;
    job.UseG901 = row.useG901;
    job.N = starts;
    job.CX = 10.0;
    job.CY = -20.5;
    job.SA = 30.0;
    job.P = starts == 1 ? 1.0 : 1.5;
    job.L = 4.0;
    return job;
}

class PlannedPathReadBack : public ::testing::TestWithParam<std::tuple<NotationRow, std::int32_t>> {
};

TEST_P(PlannedPathReadBack, shouldMatchTheMovesReadFromTheWrittenProgram) {
    const auto& [row, starts] = GetParam();
    const JobParameters job = ReadBackJob(row, starts);
    const PlannedPath planned = PlanPath(job, testing_support::TextsOf(job));
    ASSERT_EQ(planned.error, "");
    const ProgramReading reading = ReadBack(testing_support::ProgramLines(job), row.centre);
    EXPECT_EQ(reading.problemCount, 0u);
    EXPECT_EQ(reading.startCount, starts);
    ASSERT_EQ(planned.moves.size(), reading.moves.size());
    int arcs = 0;
    for (std::size_t m = 0; m < planned.moves.size(); ++m) {
        const PlannedMove& plan = planned.moves[m];
        const PlannedMove& read = reading.moves[m];
        const std::string where = "move " + std::to_string(m);
        ExpectNear(read.start, plan.start, where + " start");
        ExpectNear(read.end, plan.end, where + " end");
        EXPECT_EQ(read.threadStart, plan.threadStart) << where;
        switch (plan.kind) {
        case Kind::Rapid:
            EXPECT_EQ(read.kind, PlannedMove::Kind::Rapid) << where;
            break;
        case Kind::Feed:
            EXPECT_EQ(read.kind, PlannedMove::Kind::Feed) << where;
            break;
        default:
            ++arcs;
            EXPECT_EQ(plan.kind, Kind::Arc) << where;
            EXPECT_TRUE(IsArcIn(read, ArcSense::Clockwise)) << where;
            EXPECT_NEAR(read.centreX, plan.centreX, kReadBackTolerance) << where;
            EXPECT_NEAR(read.centreY, plan.centreY, kReadBackTolerance) << where;
            EXPECT_EQ(ArcSweep(read) == kFullTurn, plan.fullTurn) << where;
            break;
        }
    }
    EXPECT_GE(arcs, 2 * starts);
}

INSTANTIATE_TEST_SUITE_P(Notations, PlannedPathReadBack,
                         ::testing::Combine(::testing::ValuesIn(kReadableNotations),
                                            ::testing::Values(1, 3)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "Starts";
                         });

// Counts the lines the writer makes of every move it is handed.
class LineCountingSink final : public MoveSink {
public:
    explicit LineCountingSink(const ArcNotation& notation) : notation_(notation) {}
    void Take(const PlannedMove& move) override { lines += LineCountOf(move.kind, notation_); }
    std::uint64_t lines = 0;

private:
    ArcNotation notation_;
};

class PlannedLineCounts : public ::testing::TestWithParam<std::tuple<int, bool, bool>> {};

// The counts the length bound is decided by are the lines the writer writes, for the whole
// program and for the starts alone.
TEST_P(PlannedLineCounts, shouldBeTheNumberOfLinesWritten) {
    const auto& [code, useG901, framed] = GetParam();
    JobParameters job = ReadBackJob({"", ArcCentre::Absolute, false}, 2);
    job.CentreType = static_cast<ArcCentre>(code);
    job.UseG901 = useG901;
    job.Header = framed ? "%" : "";
    job.Footer = framed ? "M30" : "";
    LineCountingSink counter(NotationOf(job));
    PlanProgram(job, testing_support::TextsOf(job), counter);
    EXPECT_EQ(counter.lines, testing_support::ProgramLines(job).size());

    const double radius = PathRadius(ComputeFit(job.D, job.P, job.N, job.ThreadFit).shankUpper,
                                     job.toolD, job.P, job.N);
    LineListSink starts;
    WriteHelicalPaths(job, radius, starts);
    EXPECT_EQ(CountHelicalPathLines(job, radius, NotationOf(job)), starts.lines.size());
}

INSTANTIATE_TEST_SUITE_P(EveryCode, PlannedLineCounts,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 4, 5), ::testing::Bool(),
                                            ::testing::Bool()));

// A sink that stops the run once it has taken a number of moves.
struct StopPlanning {};
class StoppingSink final : public MoveSink {
public:
    explicit StoppingSink(std::size_t limit) : limit_(limit) {}
    void Take(const PlannedMove&) override {
        if (++taken == limit_) {
            throw StopPlanning{};
        }
    }
    std::size_t taken = 0;

private:
    std::size_t limit_;
};

// The moves of a program of about 100,000 lines reach the sink as they are planned, not
// after the plan is made: a sink that stops after the first few has seen only those.
TEST(PlannedMoves, shouldReachTheSinkWhileThePlanIsMade) {
    JobParameters job = testing_support::FirstStartJob();
    job.P = 0.02;
    job.N = 125;
    StoppingSink sink(40);
    EXPECT_THROW(PlanProgram(job, testing_support::TextsOf(job), sink), StopPlanning);
    EXPECT_EQ(sink.taken, 40u);
}

} // namespace
} // namespace spirocut
