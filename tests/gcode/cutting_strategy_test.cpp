// The cutting strategy: hand and direction of both thread types read back from the program,
// the radial passes and the spring pass, the aim into the pitch-diameter tolerance and its
// tolerances, the comments, and the bound on the program's length with its passes.

#include "gcode/cutting_passes.h"
#include "gcode/plausibility.h"
#include "gcode/program.h"
#include "gcode/program_reader.h"
#include "gcode/program_text.h"
#include "gcode/program_writer.h"
#include "gcode/start_path.h"
#include "gcode/thread_geometry.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace spirocut {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The program prints five decimals.
constexpr double kPrinted = 0.00002;

// Starts from the shared worked-example job and sets N starts with a lead of 1.5 per start, so the
// crest pitch stays 1.5 whatever the count. For example, 3 starts give P = 4.5.
JobParameters StudJob(std::int32_t starts) {
    JobParameters job = testing_support::WorkedExampleJob();
    job.N = starts;
    job.P = 1.5 * starts;
    return job;
}

// Treats a move as part of the helix only when it is a G2 or G3 arc whose centre lies within print
// precision of the job's centre CX, CY. Arcs about any other centre, and all straight moves, go
// through the off-helix checks instead.
bool IsHelixArc(const PlannedMove& move, const JobParameters& job) {
    return (IsArcIn(move, ArcSense::Clockwise) || IsArcIn(move, ArcSense::CounterClockwise)) &&
           std::fabs(move.centreX - job.CX) < kPrinted &&
           std::fabs(move.centreY - job.CY) < kPrinted;
}

// Measures radius in the XY plane only, from the job's centre. Z is ignored, so a helix point and
// its projection give the same value.
double Radius(const Point3& point, const JobParameters& job) {
    return std::hypot(point.X - job.CX, point.Y - job.CY);
}

// The angle a - b brought into (-pi, pi].
double AngleDifference(double a, double b) {
    // fmod keeps the sign of a - b, so d starts in (-2pi, 2pi) and one correction is enough. For
    // example, a = 0.1 and b = 6.2 give -6.1, which is at or below -pi, so 2pi is added to give
    // about 0.183.
    double d = std::fmod(a - b, 2.0 * kPi);
    if (d > kPi) {
        d -= 2.0 * kPi;
    } else if (d <= -kPi) {
        d += 2.0 * kPi;
    }
    return d;
}

// Reads the generated program back, using the job's own centre notation as the reader's fallback.
// A nonzero problem count fails the calling test without stopping it, and the reading is still
// returned so later checks can report more.
ProgramReading Read(const JobParameters& job) {
    ReaderOptions options;
    options.fallbackNotation = job.CentreType;
    const ProgramReading reading = ReadProgram(testing_support::ProgramLines(job), options);
    EXPECT_EQ(0u, reading.problemCount);
    return reading;
}

// ---- Hand and direction --------------------------------------------------------------------

struct SenseRow {
    // Becomes the test-name prefix, joined with the start count by the instantiation below.
    const char* name;
    ThreadKind type;
    ThreadHand hand;
    MillingDirection direction;
    ArcSense arcs; // the helix's G2 or G3
    bool up;       // the helix's travel
};

// Crosses each table row with a start count, so the same sense and travel must hold for
// single-start and multi-start threads.
struct SenseCase {
    SenseRow row;
    std::int32_t starts;
};

class HandAndDirection : public testing::TestWithParam<SenseCase> {};

TEST_P(HandAndDirection, shouldCutTheHelixInTheTablesSenseAndTravel) {
    const auto& [row, starts] = GetParam();
    JobParameters job = StudJob(starts);
    job.ThreadType = row.type;
    job.Hand = row.hand;
    job.Direction = row.direction;
    const ProgramReading reading = Read(job);
    const bool internal = row.type == ThreadKind::Internal;
    // The expected helix radius comes from nominal D for an internal thread. For an external
    // thread it comes from the upper shank diameter of the job's fit.
    const double radius = internal ? InternalPathRadius(job.D, job.toolD, job.P, job.N)
                                   : PathRadius(ComputeFit(job.D, job.P, job.ThreadFit).shankUpper,
                                                job.toolD, job.P, job.N);
    // Points at or above clearance are exempt from the gouge and rapid checks below. The outside
    // radius is the bound that external rapids must keep beyond.
    const double clearance = ClearanceHeight(job);
    const double outside = OutsideStudRadius(job);

    // Holds, per thread start, how many helix arcs span CZ. Each start must cross CZ exactly once,
    // and every start must appear.
    std::map<std::int32_t, int> crossings;
    int helixArcs = 0;
    for (const PlannedMove& move : reading.moves) {
        if (IsHelixArc(move, job)) {
            ++helixArcs;
            EXPECT_TRUE(IsArcIn(move, row.arcs)) << "line " << move.line;
            // The sign of the Z change gives the helix's travel: positive is up.
            const double rise = move.end.Z - move.start.Z;
            EXPECT_EQ(row.up, rise > 0.0) << "line " << move.line;
            // One lead of height per turn.
            EXPECT_NEAR(std::fabs(rise), ArcSweep(move) / (2.0 * kPi) * job.P, 2 * kPrinted)
                << "line " << move.line;
            // Only the arc's end point is compared with the path radius; the start is covered by
            // the previous move's end.
            EXPECT_NEAR(radius, Radius(move.end, job), kPrinted) << "line " << move.line;
            // Where the helix passes CZ, its angle is the start's: SA + (k - 1) 360 / N.
            const double low = std::min(move.start.Z, move.end.Z);
            const double high = std::max(move.start.Z, move.end.Z);
            // The interval is half-open, so an arc ending exactly at CZ is not counted and the
            // next arc starting there is. A crossing is therefore never counted twice.
            if (low <= job.CZ && job.CZ < high) {
                // Z changes linearly with angle along a helix arc, so this is the share of the
                // sweep done at CZ. For example, Z going 0 to -3 with CZ = -1 gives (-1 - 0) / -3
                // = 1/3; Z going -3 to 0 gives 2/3.
                const double share = (job.CZ - move.start.Z) / rise;
                // Counter-clockwise arcs add to the polar angle and clockwise arcs subtract from
                // it.
                const double sign = IsArcIn(move, ArcSense::CounterClockwise) ? 1.0 : -1.0;
                const double startAngle = std::atan2(move.start.Y - job.CY, move.start.X - job.CX);
                const double atCZ = startAngle + sign * share * ArcSweep(move);
                // SA is in degrees, and the starts are spaced evenly and numbered from 1. For
                // example, SA 0 with N = 3 puts start 2 at 120 degrees, converted to radians here.
                const double expected =
                    (job.SA + (move.threadStart - 1) * 360.0 / job.N) * kPi / 180.0;
                // Comparing through AngleDifference makes whole turns between the two angles
                // irrelevant.
                EXPECT_NEAR(0.0, AngleDifference(atCZ, expected), 0.0001) << "line " << move.line;
                ++crossings[move.threadStart];
            }
            // Helix arcs are fully checked above and skip the off-helix checks below.
            continue;
        }
        // Off the helix: never beyond the path's radius (no gouge), and a rapid only at
        // clearance height, on the hole's axis, or outside the stud.
        std::vector<Point3> points;
        // Samples the move as a polyline, so arcs are checked along their length and not only at
        // their ends.
        AppendArcPolyline(move, 64, false, points);
        for (const Point3& point : points) {
            if (point.Z >= clearance - kPrinted) {
                continue;
            }
            // Internal: the tool is inside the hole and must not go beyond the final path radius.
            // External: it must not come inside it.
            if (internal) {
                EXPECT_LE(Radius(point, job), radius + kPrinted) << "line " << move.line;
            } else {
                EXPECT_GE(Radius(point, job), radius - kPrinted) << "line " << move.line;
            }
            // Below clearance, rapids are allowed only on the hole's axis (radius about 0) for
            // internal threads, or at or beyond the stud's outside radius for external threads.
            if (move.kind == PlannedMove::Kind::Rapid) {
                if (internal) {
                    EXPECT_LT(Radius(point, job), kPrinted) << "line " << move.line;
                } else {
                    EXPECT_GE(Radius(point, job), outside - kPrinted) << "line " << move.line;
                }
            }
        }
    }
    EXPECT_GT(helixArcs, 0);
    // This is a fatal check so the per-start loop below only runs when every start was seen. The
    // loop then requires a single crossing each.
    ASSERT_EQ(static_cast<std::size_t>(starts), crossings.size());
    for (const auto& [start, count] : crossings) {
        EXPECT_EQ(1, count) << "start " << start;
    }
}

// The arc sense depends only on type and direction: external climb is G2, internal climb is G3,
// and conventional swaps them. Travel flips with each single change of type, hand or direction,
// starting from external right-hand climb going down.
constexpr SenseRow kSenseRows[] = {
    {"externalRightClimb", ThreadKind::External, ThreadHand::Right, MillingDirection::Climb,
     ArcSense::Clockwise, false},
    {"externalRightConventional", ThreadKind::External, ThreadHand::Right,
     MillingDirection::Conventional, ArcSense::CounterClockwise, true},
    {"externalLeftClimb", ThreadKind::External, ThreadHand::Left, MillingDirection::Climb,
     ArcSense::Clockwise, true},
    {"externalLeftConventional", ThreadKind::External, ThreadHand::Left,
     MillingDirection::Conventional, ArcSense::CounterClockwise, false},
    {"internalRightClimb", ThreadKind::Internal, ThreadHand::Right, MillingDirection::Climb,
     ArcSense::CounterClockwise, true},
    {"internalRightConventional", ThreadKind::Internal, ThreadHand::Right,
     MillingDirection::Conventional, ArcSense::Clockwise, false},
    {"internalLeftClimb", ThreadKind::Internal, ThreadHand::Left, MillingDirection::Climb,
     ArcSense::CounterClockwise, false},
    {"internalLeftConventional", ThreadKind::Internal, ThreadHand::Left,
     MillingDirection::Conventional, ArcSense::Clockwise, true},
};

// Gives 16 cases: all eight rows, first with 1 start, then with 3.
std::vector<SenseCase> SenseCases() {
    std::vector<SenseCase> cases;
    for (const std::int32_t starts : {1, 3}) {
        for (const SenseRow& row : kSenseRows) {
            cases.push_back({row, starts});
        }
    }
    return cases;
}

// Names read like externalRightClimb_3Starts.
INSTANTIATE_TEST_SUITE_P(Table, HandAndDirection, testing::ValuesIn(SenseCases()),
                         [](const testing::TestParamInfo<SenseCase>& info) {
                             return std::string(info.param.row.name) + "_" +
                                    std::to_string(info.param.starts) + "Starts";
                         });

// Uses conventional milling on an external stud. The note must match the whole line, including the
// tool-bottom Z in coordinate format. The line right after it must be the rapid to the thread
// bottom's clearance text.
TEST(HandAndDirection, shouldNoteTheLowestToolPointWhereTheToolGoesDownBesideTheStud) {
    JobParameters job = StudJob(1);
    job.Direction = MillingDirection::Conventional;
    const std::vector<std::string> lines = testing_support::ProgramLines(job);
    const std::string note = "(NOTE Bottom of tool rapids down to Z" +
                             CoordinateWordText(ToolBottomZ(job)) +
                             " It MUST be clear around thread)";
    const auto at = std::find(lines.begin(), lines.end(), note);
    ASSERT_NE(lines.end(), at);
    // The rapid down beside the stud follows the note.
    EXPECT_EQ("G0 Z" + ClearanceText(ThreadBottomZ(job)), *(at + 1));
}

// ---- Passes --------------------------------------------------------------------------------

struct PassRow {
    // Radial passes, cut from shallow to deep.
    std::int32_t passes;
    // Adds one more entry, repeating the final radius.
    bool spring;
};

class PassRadiiRow : public testing::TestWithParam<PassRow> {};

// The radius after pass i is r0 + (rf - r0) sqrt(i / n), so the depth steps shrink. With n = 3 the
// radii are 8.66982, 8.46057 and 8.3, steps of 0.505, 0.209 and 0.161.
TEST_P(PassRadiiRow, shouldShareTheAreaAndEndExactlyOnTheFinalRadius) {
    const auto [n, spring] = GetParam();
    const double r0 = 9.175;
    const double rf = 8.3;
    const std::vector<double> radii = PassRadii(r0, rf, n, spring);
    ASSERT_EQ(static_cast<std::size_t>(n + (spring ? 1 : 0)), radii.size());
    for (std::int32_t i = 1; i <= n; ++i) {
        EXPECT_NEAR(r0 + (rf - r0) * std::sqrt(double(i) / n), radii[i - 1], 1e-12) << i;
    }
    // This is exact equality, not a near check: the last regular pass must land on rf with no
    // drift from the square-root formula.
    EXPECT_EQ(rf, radii[n - 1]);
    if (spring) {
        // A spring pass recuts the final radius unchanged.
        EXPECT_EQ(rf, radii.back());
    }
    // The radii must strictly decrease here because rf < r0. A single pass has no pairs to
    // compare.
    for (std::int32_t i = 1; i < n; ++i) {
        EXPECT_GT(radii[i - 1], radii[i]) << "shallow to deep";
    }
}

// Includes one pass with a spring pass, which gives two equal entries both at rf.
INSTANTIATE_TEST_SUITE_P(Counts, PassRadiiRow,
                         testing::Values(PassRow{1, false}, PassRow{3, false}, PassRow{7, false},
                                         PassRow{3, true}, PassRow{1, true}));

// Runs both thread types with 2 starts, 3 radial passes and a spring pass, so four pass heads are
// expected.
TEST(CuttingPasses, shouldRunEveryStartOnEachPassRadiusWithItsOwnFeed) {
    for (const ThreadKind type : {ThreadKind::External, ThreadKind::Internal}) {
        JobParameters job = StudJob(2);
        job.ThreadType = type;
        job.RadialPasses = 3;
        job.SpringPass = true;
        const bool internal = type == ThreadKind::Internal;
        const FitValues fit = ComputeFit(job.D, job.P, job.ThreadFit);
        const BoreValues bore = ComputeBore(job.D, job.P, job.N, job.ThreadFit);
        const double rf = internal ? InternalPathRadius(job.D, job.toolD, job.P, job.N)
                                   : PathRadius(fit.shankUpper, job.toolD, job.P, job.N);
        // The first pass starts with the tool's edge at the bore's minor diameter (internal) or at
        // the upper shank diameter (external). Its centre is therefore half the tool diameter
        // inside or outside that.
        const double r0 =
            internal ? (bore.minorDiameter - job.toolD) / 2 : (fit.shankUpper + job.toolD) / 2;
        const std::vector<std::string> lines = testing_support::ProgramLines(job);
        // These heads are matched as whole lines and must appear in this order.
        const std::vector<std::string> heads = {"(Radial pass 1 of 3)", "(Radial pass 2 of 3)",
                                                "(Radial pass 3 of 3)", "(Spring pass)"};
        std::vector<std::size_t> at;
        for (const std::string& head : heads) {
            const auto found = std::find(lines.begin(), lines.end(), head);
            ASSERT_NE(lines.end(), found) << head;
            at.push_back(static_cast<std::size_t>(found - lines.begin()));
            // Its own feed, compensated for its radius.
            EXPECT_EQ('F', (found + 1)->front()) << head;
        }
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
        // Exactly four lines in the whole program begin with F, one per pass including the spring
        // pass.
        EXPECT_EQ(4, std::count_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("F", 0) == 0; }))
            << "only the passes write a feed";

        // Every helix arc between one head and the next lies on that pass's radius, and
        // every start is cut in every pass.
        const ProgramReading reading = Read(job);
        // Passes 3 and the spring pass both sit on rf.
        const std::vector<double> expected = {r0 + (rf - r0) * std::sqrt(1.0 / 3),
                                              r0 + (rf - r0) * std::sqrt(2.0 / 3), rf, rf};
        std::vector<std::map<std::int32_t, int>> startsOfPass(4);
        for (const PlannedMove& move : reading.moves) {
            if (!IsHelixArc(move, job)) {
                continue;
            }
            // The helix's pass is the last head at or before its line; line - 1 gives the 0-based
            // index used in at. For example, with heads at 10, 20, 30 and 40, index 25 gives pass
            // index 1. A helix arc before the first head would wrap to a huge value, and the
            // ASSERT catches that.
            const auto pass = static_cast<std::size_t>(
                std::upper_bound(at.begin(), at.end(), move.line - 1) - at.begin() - 1);
            ASSERT_LT(pass, 4u);
            EXPECT_NEAR(expected[pass], Radius(move.end, job), kPrinted) << "line " << move.line;
            ++startsOfPass[pass][move.threadStart];
        }
        // Each pass must cut both starts.
        for (const auto& starts : startsOfPass) {
            EXPECT_EQ(2u, starts.size());
        }
    }
}

// A tiny lead makes a very long program. One pass must stay within the length limit, while four
// must exceed it.
TEST(CuttingPasses, shouldRefuseBeforeTheFirstStartWhenThePassesMakeItTooLong) {
    JobParameters job = StudJob(1);
    job.P = 0.00004; // about 250,000 circles a pass
    job.RadialPasses = 1;
    EXPECT_NO_THROW(testing_support::ProgramLines(job));
    job.RadialPasses = 4;
    LineListSink sink;
    // WriteProgram writes into the sink as it goes, so the lines that exist at the throw show how
    // far generation got.
    try {
        WriteProgram(job, testing_support::TextsOf(job), sink);
        FAIL() << "no error";
    } catch (const GenerationError& error) {
        EXPECT_EQ(LengthLimitMessage(), error.what());
    }
    // Neither the first pass head nor any line starting with G2 may have been written, so the
    // refusal comes before any cutting.
    for (const std::string& line : sink.lines) {
        EXPECT_NE("(Radial pass 1 of 4)", line);
        EXPECT_NE(0u, line.rfind("G2 ", 0)) << line;
    }
}

struct PassCheckRow {
    const char* name;
    ThreadKind type;
    double pitch;
    std::int32_t passes;
    // The check is absent from the list, listed but not fired, or listed and fired.
    int listed; // -1 not listed, 0 quiet, 1 fired
};

class PassesTooMany : public testing::TestWithParam<PassCheckRow> {};

// Finds the passes-too-many result by id among the plausibility results.
TEST_P(PassesTooMany, shouldFireWhereAPassWouldCutNextToNothing) {
    const PassCheckRow& row = GetParam();
    JobParameters job = StudJob(1);
    job.ThreadType = row.type;
    job.P = row.pitch;
    job.RadialPasses = row.passes;
    const std::vector<CheckResult> checks = CheckPlausibility(job);
    const auto check = std::find_if(checks.begin(), checks.end(), [](const CheckResult& c) {
        return c.id == CheckIds::PassesTooMany;
    });
    // With -1, the check must be missing altogether, as for a single pass.
    if (row.listed < 0) {
        EXPECT_EQ(checks.end(), check);
        return;
    }
    ASSERT_NE(checks.end(), check);
    EXPECT_EQ(row.listed == 1, check->fired) << check->message;
    if (check->fired) {
        // A fired check's message must start with this fixed text.
        EXPECT_EQ(0u, check->message.rfind("Radial passes too many for this depth", 0));
    }
}

// At the same fine pitch, 50 passes fire and 3 do not. At a coarse pitch, many passes stay quiet,
// and the internal rows show the same pattern.
INSTANTIATE_TEST_SUITE_P(
    Depths, PassesTooMany,
    testing::Values(PassCheckRow{"onePassNotListed", ThreadKind::External, 0.25, 1, -1},
                    PassCheckRow{"coarseFiftyPasses", ThreadKind::External, 1.0, 50, 0},
                    PassCheckRow{"fineFiftyPasses", ThreadKind::External, 0.25, 50, 1},
                    PassCheckRow{"fineThreePasses", ThreadKind::External, 0.25, 3, 0},
                    PassCheckRow{"internalFineFiftyPasses", ThreadKind::Internal, 0.25, 50, 1},
                    PassCheckRow{"internalCoarseTenPasses", ThreadKind::Internal, 1.75, 10, 0}),
    [](const testing::TestParamInfo<PassCheckRow>& info) { return std::string(info.param.name); });

// ---- Pitch-diameter tolerance and aim ------------------------------------------------------

struct ToleranceRow {
    const char* name;
    double D;
    double P;
    double rangeLower; // the diameter range that holds D
    // D lies inside this range, and the formula uses the geometric mean of its bounds.
    double rangeUpper;
};

class PitchDiameterToleranceRow : public testing::TestWithParam<ToleranceRow> {};

// Grade 6 is 90 P^0.4 d^0.1 micrometres, divided by 1000 to give millimetres. For M6x1, d =
// sqrt(5.6 x 11.2) = 7.92, 7.92^0.1 = 1.230, which gives 0.1107 mm.
TEST_P(PitchDiameterToleranceRow, shouldFollowTheFormulaInEveryGradeAndStartCount) {
    const ToleranceRow& row = GetParam();
    const double grade6 = 90.0 * std::pow(row.P, 0.4) *
                          std::pow(std::sqrt(row.rangeLower * row.rangeUpper), 0.1) / 1000.0;
    EXPECT_NEAR(grade6, PitchDiameterTolerance6(row.D, row.P), 1e-12);
    // Each fit scales grade 6 by its own external and internal factor. ExactSize gives zero
    // tolerance.
    const struct {
        Fit fit;
        double external, internal;
    } grades[] = {{Fit::CloseFit, 0.63, 0.85},
                  {Fit::MediumFit, 1.0, 1.32},
                  {Fit::FreeFit, 1.6, 1.7},
                  {Fit::ExactSize, 0.0, 0.0}};
    // The widening factor depends on the start count; 5 and 8 starts both give 1.6.
    const std::map<std::int32_t, double> widening = {{1, 1.0}, {2, 1.12}, {3, 1.25},
                                                     {4, 1.4}, {5, 1.6},  {8, 1.6}};
    for (const auto& grade : grades) {
        for (const auto& [starts, factor] : widening) {
            // The lead of N starts of crest pitch P.
            const double lead = row.P * starts;
            // The function is given the lead, yet the expectation uses the crest pitch row.P, so
            // it must work from lead / starts.
            EXPECT_NEAR(grade6 * grade.external * factor,
                        PitchDiameterTolerance(row.D, lead, starts, grade.fit, false), 1e-12);
            EXPECT_NEAR(grade6 * grade.internal * factor,
                        PitchDiameterTolerance(row.D, lead, starts, grade.fit, true), 1e-12);
        }
    }
}

// Each entry gives the thread, then the bounds of the diameter range that holds D.
INSTANTIATE_TEST_SUITE_P(Iso, PitchDiameterToleranceRow,
                         testing::Values(ToleranceRow{"M6x1", 6.0, 1.0, 5.6, 11.2},
                                         ToleranceRow{"M12x1_75", 12.0, 1.75, 11.2, 22.4},
                                         ToleranceRow{"M24x3", 24.0, 3.0, 22.4, 45.0}),
                         [](const testing::TestParamInfo<ToleranceRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(PitchDiameterTolerance, shouldComeCloseToTheStandardsTable) {
    // ISO 965-1 rounds its table of Td2(6): 112, 150 and 200 micrometres.
    EXPECT_NEAR(0.112, PitchDiameterTolerance6(6.0, 1.0), 0.004);
    EXPECT_NEAR(0.150, PitchDiameterTolerance6(12.0, 1.75), 0.004);
    EXPECT_NEAR(0.200, PitchDiameterTolerance6(24.0, 3.0), 0.004);
}

struct AimRow {
    const char* name;
    ThreadKind type;
    Fit fit;
    double target;
};

class AimIntoTolerance : public testing::TestWithParam<AimRow> {};

// The final radius moves by target percent of half the diameter tolerance: inward for external
// threads, outward for internal ones. For example, a target of 50 with a tolerance of 0.12 mm
// moves the path by 0.03 mm.
TEST_P(AimIntoTolerance, shouldMoveTheFinalPathByTheShareOfHalfTheTolerance) {
    const AimRow& row = GetParam();
    JobParameters job = StudJob(1);
    job.ThreadType = row.type;
    job.ThreadFit = row.fit;
    const bool internal = row.type == ThreadKind::Internal;
    const double plain = internal ? InternalPathRadius(job.D, job.toolD, job.P, job.N)
                                  : PathRadius(ComputeFit(job.D, job.P, job.ThreadFit).shankUpper,
                                               job.toolD, job.P, job.N);
    // Both plain and tolerance are computed before FitTarget is set; they do not depend on it.
    const double tolerance = PitchDiameterTolerance(job.D, job.P, job.N, row.fit, internal);
    job.FitTarget = row.target;
    const double shift = row.target / 100.0 * tolerance / 2.0;
    const double expected = internal ? plain + shift : plain - shift;
    const ProgramReading reading = Read(job);
    int helixArcs = 0;
    for (const PlannedMove& move : reading.moves) {
        if (IsHelixArc(move, job)) {
            ++helixArcs;
            EXPECT_NEAR(expected, Radius(move.end, job), kPrinted) << "line " << move.line;
        }
    }
    EXPECT_GT(helixArcs, 0);
    const std::vector<std::string> lines = testing_support::ProgramLines(job);
    const bool commented = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("(Pitch diameter ", 0) == 0;
    });
    // The pitch-diameter comment appears only when the tolerance is positive, so ExactSize rows
    // print none and have no shift.
    EXPECT_EQ(tolerance > 0.0, commented);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, AimIntoTolerance,
    testing::Values(AimRow{"externalMedium50", ThreadKind::External, Fit::MediumFit, 50.0},
                    AimRow{"externalFree100", ThreadKind::External, Fit::FreeFit, 100.0},
                    AimRow{"externalExactSize", ThreadKind::External, Fit::ExactSize, 50.0},
                    AimRow{"internalMedium50", ThreadKind::Internal, Fit::MediumFit, 50.0},
                    AimRow{"internalClose25", ThreadKind::Internal, Fit::CloseFit, 25.0},
                    AimRow{"internalExactSize", ThreadKind::Internal, Fit::ExactSize, 80.0}),
    [](const testing::TestParamInfo<AimRow>& info) { return std::string(info.param.name); });

// Besides checking the values, this requires the limits line to come directly after the shank
// line.
TEST(AimIntoTolerance, shouldNameThePitchDiameterLimitsAfterTheShankLine) {
    JobParameters job = StudJob(1);
    job.D = 12.0;
    job.P = 1.0;
    job.ThreadFit = Fit::MediumFit;
    job.FitTarget = 50.0;
    const std::vector<std::string> lines = testing_support::ProgramLines(job);
    const auto shank = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("(Shank diameter", 0) == 0;
    });
    ASSERT_NE(lines.end(), shank);
    // 6g: es = -26 um, d2 = 12 - 0.649519 = 11.350481; Td2 = 90 x 15.839^0.1 um = 118.6 um.
    EXPECT_EQ("(Pitch diameter 11.206mm - 11.324mm, aimed at 11.265mm)", *(shank + 1));
}

// ---- Comments ------------------------------------------------------------------------------

struct StrategyCommentRow {
    const char* name;
    void (*change)(JobParameters&);
    // An empty string means no strategy line is expected.
    const char* comment; // empty: none
};

class StrategyComment : public testing::TestWithParam<StrategyCommentRow> {};

// The strategy line goes right after the fit line, but only when some option differs from its
// default.
TEST_P(StrategyComment, shouldFollowTheFitLineWhereAnOptionIsNotItsDefault) {
    const StrategyCommentRow& row = GetParam();
    JobParameters job = StudJob(1);
    row.change(job);
    const std::vector<std::string> lines = testing_support::ProgramLines(job);
    const auto fit = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("(Thread Fit Specified", 0) == 0;
    });
    ASSERT_NE(lines.end(), fit);
    if (std::string(row.comment).empty()) {
        // With all defaults, the shank line follows the fit line directly.
        EXPECT_EQ(0u, (fit + 1)->rfind("(Shank diameter", 0));
        // The whole program must match the default stud's program, so the default path adds
        // nothing and generation repeats exactly.
        EXPECT_EQ(lines, testing_support::ProgramLines(StudJob(1)));
    } else {
        // The order is hand, direction, pass count (singular for 1), then spring pass or aim.
        EXPECT_EQ(row.comment, *(fit + 1));
    }
}

// The springOnly and aimOnly rows show that, once any option differs, hand, direction and pass
// count are still printed at their defaults.
INSTANTIATE_TEST_SUITE_P(
    Options, StrategyComment,
    testing::Values(
        StrategyCommentRow{"defaults", [](JobParameters&) {}, ""},
        StrategyCommentRow{
            "everything",
            [](JobParameters& j) {
                j.Hand = ThreadHand::Left;
                j.Direction = MillingDirection::Conventional;
                j.RadialPasses = 3;
                j.SpringPass = true;
            },
            "(Left-Hand Thread, Conventional Milling, 3 Radial Passes, Spring Pass)"},
        StrategyCommentRow{"springOnly", [](JobParameters& j) { j.SpringPass = true; },
                           "(Right-Hand Thread, Climb Milling, 1 Radial Pass, Spring Pass)"},
        StrategyCommentRow{
            "aimOnly", [](JobParameters& j) { j.FitTarget = 50.0; },
            "(Right-Hand Thread, Climb Milling, 1 Radial Pass, Aimed 50% into the Tolerance)"}),
    [](const testing::TestParamInfo<StrategyCommentRow>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace spirocut
