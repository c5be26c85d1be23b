// The preview of every kind of thread: external and internal, right- and left-handed, climb
// and conventional milling, one start in one pass and three starts in three radial passes and
// a spring pass. The program is read back whole (no line left out, no false alarm), every arc
// in its planned sense, and the path's bounds are the path circle of the plan.

#include "gcode/planned_path.h"
#include "preview/preview_scene.h"
#include "tests/support/generated_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace spirocut {
namespace {

constexpr double kPrinted = 1.0e-5; // the program prints five decimals
constexpr double kFullTurn = 2.0 * 3.14159265358979323846;
// Steps of the reference polyline per turn: its chords fall short of the circle by less than
// a printed digit.
constexpr int kStepsPerTurn = 1 << 16;

struct Shape {
    const char* name;
    std::int32_t starts;
    std::int32_t passes;
    bool springPass;
};

constexpr Shape kShapes[] = {{"OneStartOnePass", 1, 1, false},
                             {"ThreeStartsThreePassesAndSpring", 3, 3, true}};

struct Notation {
    const char* name;
    ArcCentre centre;
    bool useG901;
};

constexpr Notation kNotations[] = {{"AbsoluteWithCodes", ArcCentre::Absolute, true},
                                   {"FromStart", ArcCentre::CP1, false}};

using Row = std::tuple<ThreadKind, ThreadHand, MillingDirection, Shape, Notation>;

JobParameters JobOf(const Row& row) {
    const auto& [kind, hand, direction, shape, notation] = row;
    JobParameters job = testing_support::WorkedExampleJob();
    job.Header = "T1 M6 S3000 M3";
    job.ThreadType = kind;
    job.Hand = hand;
    job.Direction = direction;
    job.N = shape.starts;
    job.P = 1.5 * shape.starts; // 1.5 mm between crests whatever the starts
    job.RadialPasses = shape.passes;
    job.SpringPass = shape.springPass;
    job.CentreType = notation.centre;
    job.UseG901 = notation.useG901;
    return job;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    const auto& [kind, hand, direction, shape, notation] = info.param;
    return std::string(kind == ThreadKind::Internal ? "Internal" : "External") +
           (hand == ThreadHand::Left ? "Left" : "Right") +
           (direction == MillingDirection::Conventional ? "Conventional" : "Climb") + shape.name +
           notation.name;
}

class PreviewRows : public ::testing::TestWithParam<Row> {};

TEST_P(PreviewRows, shouldDrawEveryRowWithoutUnreadLinesOrFalseAlarms) {
    const JobParameters job = JobOf(GetParam());
    const PreviewScene scene =
        BuildPreviewScene(testing_support::ProgramText(job), job, '.', SceneOptions{});
    std::string problems;
    for (const ProgramProblem& problem : scene.reading.problems) {
        problems += std::to_string(problem.line) + ": " + problem.reason + "\n";
    }
    EXPECT_EQ(scene.reading.problemCount, 0u) << problems;
    std::string checks;
    for (const CheckResult& check : scene.checks) {
        checks += check.message + "\n";
    }
    EXPECT_TRUE(scene.checks.empty()) << checks;
    EXPECT_EQ(scene.reading.startCount, job.N);
}

TEST_P(PreviewRows, shouldReadEveryArcInItsPlannedSense) {
    const JobParameters job = JobOf(GetParam());
    const PlannedPath planned = PlanPath(job, testing_support::TextsOf(job));
    ASSERT_TRUE(planned.error.empty()) << planned.error;
    const PreviewScene scene =
        BuildPreviewScene(testing_support::ProgramText(job), job, '.', SceneOptions{});
    std::size_t plannedCw = 0;
    std::size_t plannedCcw = 0;
    for (const PlannedMove& move : planned.moves) {
        if (move.kind == PlannedMove::Kind::Arc) {
            ++(move.sense == ArcSense::Clockwise ? plannedCw : plannedCcw);
        }
    }
    std::size_t readCw = 0;
    std::size_t readCcw = 0;
    for (const PlannedMove& move : scene.reading.moves) {
        readCw += IsArcIn(move, ArcSense::Clockwise) ? 1 : 0;
        readCcw += IsArcIn(move, ArcSense::CounterClockwise) ? 1 : 0;
    }
    EXPECT_GT(plannedCw + plannedCcw, 0u);
    EXPECT_EQ(readCw, plannedCw);
    EXPECT_EQ(readCcw, plannedCcw);
}

TEST_P(PreviewRows, shouldBoundThePathByThePlannedPathCircle) {
    const JobParameters job = JobOf(GetParam());
    const PlannedPath planned = PlanPath(job, testing_support::TextsOf(job));
    ASSERT_TRUE(planned.error.empty()) << planned.error;
    // Every planned move, its arcs followed in small steps in their own sense about their
    // own centre; every full turn reaches the path circle all round.
    double pathRadius = 0.0;
    Bounds3 expected;
    for (const PlannedMove& move : planned.moves) {
        expected.Add(move.start);
        expected.Add(move.end);
        if (move.kind != PlannedMove::Kind::Arc) {
            continue;
        }
        const double dx = move.start.X - move.centreX;
        const double dy = move.start.Y - move.centreY;
        const double radius = std::hypot(dx, dy);
        const double startAngle = std::atan2(dy, dx);
        const double endAngle = std::atan2(move.end.Y - move.centreY, move.end.X - move.centreX);
        const double sign = move.sense == ArcSense::CounterClockwise ? 1.0 : -1.0;
        double sweep =
            move.fullTurn ? kFullTurn : std::fmod(sign * (endAngle - startAngle), kFullTurn);
        sweep += sweep <= 0.0 ? kFullTurn : 0.0;
        if (move.fullTurn) {
            pathRadius = std::max(pathRadius, radius);
        }
        for (int step = 1; step < kStepsPerTurn; ++step) {
            const double angle = step * kFullTurn / kStepsPerTurn;
            if (angle >= sweep) {
                break;
            }
            const double at = startAngle + sign * angle;
            expected.Add(Point3{move.centreX + radius * std::cos(at),
                                move.centreY + radius * std::sin(at), move.start.Z});
        }
    }
    ASSERT_GT(pathRadius, 0.0);
    // The path circle of the plan's widest full turn lies within the bounds.
    EXPECT_GE(expected.max.X - expected.min.X, 2.0 * pathRadius - kPrinted);

    const PreviewScene scene =
        BuildPreviewScene(testing_support::ProgramText(job), job, '.', SceneOptions{});
    const Bounds3& bounds = scene.pathBounds;
    ASSERT_FALSE(bounds.empty);
    EXPECT_NEAR(bounds.min.X, expected.min.X, 2 * kPrinted);
    EXPECT_NEAR(bounds.max.X, expected.max.X, 2 * kPrinted);
    EXPECT_NEAR(bounds.min.Y, expected.min.Y, 2 * kPrinted);
    EXPECT_NEAR(bounds.max.Y, expected.max.Y, 2 * kPrinted);
    EXPECT_NEAR(bounds.min.Z, expected.min.Z, 2 * kPrinted);
    EXPECT_NEAR(bounds.max.Z, expected.max.Z, 2 * kPrinted);
}

// The moves that go somewhere: a straight move within the printed digits of where the tool
// stands (left by the rounding of incremental text) moves nothing.
std::vector<PlannedMove> Moving(const std::vector<PlannedMove>& moves) {
    std::vector<PlannedMove> moving;
    for (const PlannedMove& move : moves) {
        const bool still = std::fabs(move.end.X - move.start.X) <= 2 * kPrinted &&
                           std::fabs(move.end.Y - move.start.Y) <= 2 * kPrinted &&
                           std::fabs(move.end.Z - move.start.Z) <= 2 * kPrinted;
        if (move.kind == PlannedMove::Kind::Arc || !still) {
            moving.push_back(move);
        }
    }
    return moving;
}

// Before any hand edit the preview draws the plan itself: the same moves, starts, passes and
// bounds as the program read back, up to the program's printed digits.
TEST_P(PreviewRows, shouldDrawThePlanAsTheProgramReadsBack) {
    const JobParameters job = JobOf(GetParam());
    const PreviewScene read =
        BuildPreviewScene(testing_support::ProgramText(job), job, '.', SceneOptions{});
    const PreviewScene planned = BuildPlannedPreviewScene(job);
    EXPECT_EQ(planned.reading.problemCount, 0u);
    const std::vector<PlannedMove> plannedMoves = Moving(planned.reading.moves);
    const std::vector<PlannedMove> readMoves = Moving(read.reading.moves);
    ASSERT_EQ(plannedMoves.size(), readMoves.size());
    for (std::size_t m = 0; m < readMoves.size(); ++m) {
        const PlannedMove& a = plannedMoves[m];
        const PlannedMove& b = readMoves[m];
        EXPECT_EQ(a.kind, b.kind) << "move " << m;
        EXPECT_EQ(a.sense, b.sense) << "move " << m;
        EXPECT_EQ(a.threadStart, b.threadStart) << "move " << m;
        EXPECT_EQ(a.pass, b.pass) << "move " << m;
        EXPECT_EQ(a.earlierPass, b.earlierPass) << "move " << m;
        EXPECT_NEAR(ArcSweep(a), ArcSweep(b), 1.0e-4) << "move " << m;
    }
    EXPECT_EQ(planned.reading.startCount, read.reading.startCount);
    EXPECT_EQ(planned.reading.passCount, read.reading.passCount);
    EXPECT_EQ(planned.starts.size(), read.starts.size());
    EXPECT_NEAR(planned.pathBounds.min.X, read.pathBounds.min.X, 2 * kPrinted);
    EXPECT_NEAR(planned.pathBounds.max.X, read.pathBounds.max.X, 2 * kPrinted);
    EXPECT_NEAR(planned.pathBounds.min.Y, read.pathBounds.min.Y, 2 * kPrinted);
    EXPECT_NEAR(planned.pathBounds.max.Y, read.pathBounds.max.Y, 2 * kPrinted);
    EXPECT_NEAR(planned.pathBounds.min.Z, read.pathBounds.min.Z, 2 * kPrinted);
    EXPECT_NEAR(planned.pathBounds.max.Z, read.pathBounds.max.Z, 2 * kPrinted);
}

// Drawn without holding the moves (planned to count, the groups held or planned again to
// draw), the scene is the same to the last point as the one drawn from the moves held, thinned
// or not.
TEST_P(PreviewRows, shouldDrawTheSameWithoutHoldingTheMoves) {
    const JobParameters job = JobOf(GetParam());
    for (const auto& [budget, groups] : {std::pair{std::size_t{120'000}, std::size_t{16'384}},
                                         std::pair{std::size_t{1000}, std::size_t{16'384}},
                                         std::pair{std::size_t{120'000}, std::size_t{2}},
                                         std::pair{std::size_t{1000}, std::size_t{0}}}) {
        SCOPED_TRACE(testing::Message() << "budget " << budget << ", groups held " << groups);
        SceneOptions held;
        held.pointBudget = budget;
        SceneOptions streamed = held;
        streamed.keepMoves = false;
        streamed.heldGroups = groups;
        const PreviewScene a = BuildPlannedPreviewScene(job, held);
        const PreviewScene b = BuildPlannedPreviewScene(job, streamed);
        EXPECT_TRUE(b.reading.moves.empty());
        EXPECT_EQ(b.moveCount, a.reading.moves.size());
        EXPECT_EQ(a.moveCount, a.reading.moves.size());
        std::size_t clockwise = 0;
        for (const PlannedMove& move : a.reading.moves) {
            clockwise += IsArcIn(move, ArcSense::Clockwise) ? 1 : 0;
        }
        EXPECT_EQ(b.clockwiseArcs, clockwise);
        EXPECT_EQ(a.clockwiseArcs + a.counterClockwiseArcs,
                  b.clockwiseArcs + b.counterClockwiseArcs);
        EXPECT_EQ(b.reading.startCount, a.reading.startCount);
        EXPECT_EQ(b.reading.passCount, a.reading.passCount);
        EXPECT_EQ(b.fullPointCount, a.fullPointCount);
        EXPECT_EQ(b.drawnPointCount, a.drawnPointCount);
        EXPECT_EQ(b.thinned, a.thinned);
        ASSERT_EQ(b.starts.size(), a.starts.size());
        for (std::size_t i = 0; i < a.starts.size(); ++i) {
            EXPECT_EQ(b.starts[i].arcs, a.starts[i].arcs);
            EXPECT_EQ(b.starts[i].feeds, a.starts[i].feeds);
            EXPECT_EQ(b.starts[i].rapids, a.starts[i].rapids);
        }
        EXPECT_EQ(b.pathBounds.min.Z, a.pathBounds.min.Z);
        EXPECT_EQ(b.pathBounds.max.X, a.pathBounds.max.X);
        for (const auto& [x, y] :
             {std::pair{&a.paths, &b.paths}, std::pair{&a.topPaths, &b.topPaths}}) {
            ASSERT_EQ(x->size(), y->size());
            for (std::size_t p = 0; p < x->size(); ++p) {
                ASSERT_EQ((*x)[p].points.size(), (*y)[p].points.size()) << "path " << p;
                EXPECT_EQ((*x)[p].rapid, (*y)[p].rapid);
                EXPECT_EQ((*x)[p].pass, (*y)[p].pass);
                for (std::size_t q = 0; q < (*x)[p].points.size(); ++q) {
                    EXPECT_EQ((*x)[p].points[q].X, (*y)[p].points[q].X);
                    EXPECT_EQ((*x)[p].points[q].Z, (*y)[p].points[q].Z);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Threads, PreviewRows,
    ::testing::Combine(::testing::Values(ThreadKind::External, ThreadKind::Internal),
                       ::testing::Values(ThreadHand::Right, ThreadHand::Left),
                       ::testing::Values(MillingDirection::Climb, MillingDirection::Conventional),
                       ::testing::ValuesIn(kShapes), ::testing::ValuesIn(kNotations)),
    RowName);

// The circle the views draw for the thread's minor diameter (major in a hole: the bore) is
// the plan's, the one the program's comments print: aimed into the tolerance, a stud's minor
// diameter is smaller than at the maximum-material limit.
struct MinorCircleRow {
    const char* name;
    ThreadKind type;
    double target;
    const char* commentPrefix; // the opening comment that prints the diameter
};

class MinorCircle : public ::testing::TestWithParam<MinorCircleRow> {};

TEST_P(MinorCircle, shouldDrawTheDiameterTheProgramPrints) {
    JobParameters job = testing_support::FirstStartJob();
    job.ThreadType = GetParam().type;
    job.ThreadFit = Fit::FreeFit;
    job.FitTarget = GetParam().target;
    if (GetParam().type == ThreadKind::Internal) {
        job.toolD = 8.0;
        job.toolD1 = 6.0;
    }
    const PreviewScene scene = BuildPlannedPreviewScene(job);
    ASSERT_TRUE(scene.reference.minorRadius.has_value());
    const std::vector<std::string> lines = testing_support::ProgramLines(job);
    const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& text) {
        return text.rfind(GetParam().commentPrefix, 0) == 0;
    });
    ASSERT_NE(line, lines.end());
    const double printed = std::stod(line->substr(std::string(GetParam().commentPrefix).size()));
    EXPECT_NEAR(printed, 2.0 * *scene.reference.minorRadius, 0.0005) << *line;
}

INSTANTIATE_TEST_SUITE_P(Jobs, MinorCircle,
                         ::testing::Values(MinorCircleRow{"studAtMaximumMaterial",
                                                          ThreadKind::External, 0.0,
                                                          "(Minor Diameter = "},
                                           MinorCircleRow{"studAimed", ThreadKind::External, 100.0,
                                                          "(Minor Diameter = "},
                                           MinorCircleRow{"holeBore", ThreadKind::Internal, 50.0,
                                                          "(Bore diameter prior to threading: "}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut

namespace spirocut {
namespace {

// ---- Several holes -----------------------------------------------------------------------------

struct HolesSceneCase {
    const char* name;
    std::vector<Hole> holes;
    std::optional<double> safeZ;
    double expectedSafeZ;
};

class PreviewHoles : public testing::TestWithParam<HolesSceneCase> {};

// Whether some rapid of the paths passes through the point (X, Y) at the height Z.
bool RapidPassesThrough(const std::vector<ScenePath>& paths, double x, double y, double z) {
    return std::any_of(paths.begin(), paths.end(), [&](const ScenePath& path) {
        return path.rapid &&
               std::any_of(path.points.begin(), path.points.end(), [&](const Point3& p) {
                   return std::abs(p.X - x) < 1e-9 && std::abs(p.Y - y) < 1e-9 &&
                          std::abs(p.Z - z) < 1e-9;
               });
    });
}

TEST_P(PreviewHoles, shouldNumberEveryHoleAndCrossBetweenThemAtTheSafeHeight) {
    JobParameters job = testing_support::M8InternalThreePassesJob();
    job.Holes = GetParam().holes;
    job.SafeZ = GetParam().safeZ;
    for (const PreviewScene& scene :
         {BuildPlannedPreviewScene(job),
          BuildPreviewScene(testing_support::ProgramText(job), job, '.')}) {
        ASSERT_EQ(job.Holes.size(), scene.reference.holes.size());
        for (std::size_t i = 0; i < job.Holes.size(); ++i) {
            EXPECT_EQ(static_cast<std::int32_t>(i + 1), scene.reference.holes[i].number);
            EXPECT_EQ(job.Holes[i].X, scene.reference.holes[i].X);
            EXPECT_EQ(job.Holes[i].Y, scene.reference.holes[i].Y);
            // The tool arrives above every hole at the safe height, seen from above and aside.
            EXPECT_TRUE(RapidPassesThrough(scene.topPaths, job.Holes[i].X, job.Holes[i].Y,
                                           GetParam().expectedSafeZ))
                << "hole " << i + 1;
            EXPECT_TRUE(RapidPassesThrough(scene.paths, job.Holes[i].X, job.Holes[i].Y,
                                           GetParam().expectedSafeZ))
                << "hole " << i + 1;
        }
        ASSERT_TRUE(scene.reference.safeZ.has_value());
        EXPECT_EQ(GetParam().expectedSafeZ, *scene.reference.safeZ);
        EXPECT_LE(scene.pathBounds.max.Z, GetParam().expectedSafeZ);
        EXPECT_TRUE(scene.reading.problems.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holes, PreviewHoles,
    testing::Values(
        // The highest hole's top 5, plus G 2 and TL1 1.
        HolesSceneCase{"automaticSafeHeight",
                       {{0.0, 0.0, 0.0}, {30.0, 0.0, 5.0}, {30.0, 20.0, -3.0}},
                       std::nullopt,
                       8.0},
        HolesSceneCase{"setSafeHeight", {{-10.0, 5.0, 0.0}, {10.0, -5.0, 0.0}}, 40.0, 40.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewHoles, shouldShowNoHolesNorSafeHeightForAOneHoleJob) {
    const PreviewScene scene =
        BuildPlannedPreviewScene(testing_support::M8InternalThreePassesJob());
    EXPECT_TRUE(scene.reference.holes.empty());
    EXPECT_FALSE(scene.reference.safeZ.has_value());
}

} // namespace
} // namespace spirocut
