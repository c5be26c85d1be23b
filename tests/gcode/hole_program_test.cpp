// Programs of several holes: each hole's moves are exactly those its own one-hole job makes,
// the tool is below the safe height only over a hole, the holes come in the job's order, the
// line bound covers every hole, and the safe height's check.

#include "gcode/hole_order.h"
#include "gcode/planned_path.h"
#include "gcode/plausibility.h"
#include "gcode/program.h"
#include "gcode/program_plan.h"
#include "gcode/program_writer.h"
#include "gcode/thread_geometry.h"
#include "params/hole_list.h"
#include "tests/support/generated_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::TextsOf;

// A planned move kept with its text.
struct Recorded {
    // Copies a PlannedMove field by field, its text into an owned string, so the moves can be kept
    // after the sink call and compared later.
    PlannedMove::Kind kind = PlannedMove::Kind::Comment;
    std::string text;
    double value = 0.0;
    bool hasX = false, hasY = false, hasZ = false;
    Point3 start, end;
    double centreX = 0.0, centreY = 0.0;
    ArcSense sense = ArcSense::Clockwise;
    bool fullTurn = false;
    std::int32_t threadStart = 0;

    // Only these three kinds move the tool; comments and the other kinds return false.
    bool IsMotion() const {
        return kind == PlannedMove::Kind::Rapid || kind == PlannedMove::Kind::Feed ||
               kind == PlannedMove::Kind::Arc;
    }
};

bool SamePoint(const Point3& a, const Point3& b) {
    // Exact equality: a hole's moves must be bit-for-bit those of its own one-hole job.
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

// Equal in every field a writer reads for the kind.
bool SameMove(const Recorded& a, const Recorded& b) {
    // Fields shared by every kind are compared first, including value and the axis flags, even for
    // kinds that leave them unused.
    if (a.kind != b.kind || a.text != b.text || a.value != b.value || a.hasX != b.hasX ||
        a.hasY != b.hasY || a.hasZ != b.hasZ || a.threadStart != b.threadStart) {
        return false;
    }
    if (a.kind == PlannedMove::Kind::Arc) {
        // An arc also compares its start, centre, sense and full-turn flag, because the arc line
        // written from it depends on them.
        return SamePoint(a.start, b.start) && SamePoint(a.end, b.end) && a.centreX == b.centreX &&
               a.centreY == b.centreY && a.sense == b.sense && a.fullTurn == b.fullTurn;
    }
    // Other kinds compare only the end coordinates their flags mark as present, so an unset axis
    // may hold any value.
    return (!a.hasX || a.end.X == b.end.X) && (!a.hasY || a.end.Y == b.end.Y) &&
           (!a.hasZ || a.end.Z == b.end.Z);
}

std::string Describe(const Recorded& m) {
    return "kind " + std::to_string(static_cast<int>(m.kind)) + " '" + m.text + "' end (" +
           std::to_string(m.end.X) + ", " + std::to_string(m.end.Y) + ", " +
           std::to_string(m.end.Z) + ")";
}

// Records every planned move in the order PlanProgram hands them over.
class Recorder final : public MoveSink {
public:
    void Take(const PlannedMove& move) override {
        Recorded r;
        r.kind = move.kind;
        r.text = std::string(move.text);
        r.value = move.value;
        r.hasX = move.hasX;
        r.hasY = move.hasY;
        r.hasZ = move.hasZ;
        r.start = move.start;
        r.end = move.end;
        r.centreX = move.centreX;
        r.centreY = move.centreY;
        r.sense = move.sense;
        r.fullTurn = move.fullTurn;
        r.threadStart = move.threadStart;
        moves.push_back(std::move(r));
    }
    std::vector<Recorded> moves;
};

std::vector<Recorded> Plan(const JobParameters& job) {
    // Plans a job's whole program with its own texts and returns the moves in order.
    Recorder recorder;
    PlanProgram(job, TextsOf(job), recorder);
    return recorder.moves;
}

bool IsHoleComment(const Recorded& m) {
    // rfind(prefix, 0) == 0 is a starts-with test. The at-word must also appear somewhere in the
    // text.
    return m.kind == PlannedMove::Kind::Comment && m.text.rfind(words::kHolePrefix, 0) == 0 &&
           m.text.find(words::kHoleAt) != std::string::npos;
}

// The M8 x 1.25 internal thread in three radial passes.
JobParameters M8Internal() {
    JobParameters job = testing_support::M8InternalThreePassesJob();
    // With this job's toolL1 of 1, G 2 gives each hole a clearance of its Z + 3, as the
    // safe-height rows below work out.
    job.G = 2.0;
    return job;
}

std::vector<Hole> BoltCircleAndTwo() {
    std::vector<Hole> holes = BoltCircleHoles({50.0, 40.0, 80.0, 8, 22.5, 0.0}).holes;
    // Two holes outside the bolt circle, at Z -12.5 and Z 6, so heights differ between holes.
    holes.push_back({150.0, 40.0, -12.5});
    holes.push_back({-40.0, -30.0, 6.0});
    return holes;
}

struct HolesRow {
    const char* name;
    JobParameters job;
};

JobParameters With(JobParameters job, std::vector<Hole> holes, std::int32_t order,
                   std::optional<double> safeZ) {
    job.Holes = std::move(holes);
    job.HoleOrder = order;
    job.SafeZ = safeZ;
    job.Header = "M3 S9000";
    job.Footer = "M5\nM30";
    return job;
}

JobParameters ExternalLeftConventionalCp1() {
    JobParameters job = testing_support::FirstStartJob();
    job.Hand = ThreadHand::Left;
    job.Direction = MillingDirection::Conventional;
    job.CentreType = ArcCentre::CP1;
    job.N = 2;
    job.P = 2.0;
    job.SpringPass = true;
    return job;
}

JobParameters ExternalDefaultTwoStarts() {
    JobParameters job = testing_support::FirstStartJob();
    job.N = 2;
    job.P = 2.0;
    job.SA = 30.0;
    return job;
}

std::vector<HolesRow> HolesRows() {
    // Order code 0 cuts as listed and 1 takes the shortest travel. nullopt leaves the safe height
    // to the highest clearance.
    return {
        {"internalThreePassesListed", With(M8Internal(), BoltCircleAndTwo(), 0, std::nullopt)},
        {"internalThreePassesShortest", With(M8Internal(), BoltCircleAndTwo(), 1, 25.0)},
        {"externalDefaultTwoStartsShortest",
         With(ExternalDefaultTwoStarts(), BoltCircleAndTwo(), 1, std::nullopt)},
        {"externalLeftConventionalSpringCp1",
         With(ExternalLeftConventionalCp1(), BoltCircleAndTwo(), 0, 40.0)},
        {"oneHoleInTheList", With(M8Internal(), {{3.0, -4.0, -1.0}}, 1, std::nullopt)},
    };
}

// GoogleTest calls this to print a row by name in failure messages instead of dumping its bytes.
void PrintTo(const HolesRow& row, std::ostream* out) {
    *out << row.name;
}

class SeveralHolesRow : public ::testing::TestWithParam<HolesRow> {};

// Splits the program at the hole comments: each hole's comment index, in program order.
std::vector<std::size_t> HoleCommentIndices(const std::vector<Recorded>& moves) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (IsHoleComment(moves[i])) {
            indices.push_back(i);
        }
    }
    return indices;
}

double SafeZOf(const JobParameters& job) {
    // Without a given safe height, takes the highest clearance of any hole, summed as (Z + G) +
    // toolL1 because heights are compared with == and another grouping could round differently.
    // With no holes it returns -HUGE_VAL, but every row here has holes.
    if (job.SafeZ) {
        return *job.SafeZ;
    }
    double highest = -HUGE_VAL;
    for (const Hole& hole : job.Holes) {
        highest = std::max(highest, (hole.Z + job.G) + job.toolL1);
    }
    return highest;
}

JobParameters OneHoleJob(JobParameters job, const Hole& hole) {
    // One hole as a job of its own: centred on the hole, with no list and no footer. Its program
    // is then expected to end with exactly that hole's cutting moves.
    job.Holes.clear();
    job.CX = hole.X;
    job.CY = hole.Y;
    job.CZ = hole.Z;
    job.Footer.clear();
    return job;
}

TEST_P(SeveralHolesRow, shouldCutEachHoleExactlyAsItsOwnJob) {
    const JobParameters& job = GetParam().job;
    const std::vector<Recorded> moves = Plan(job);
    const std::vector<std::size_t> comments = HoleCommentIndices(moves);
    // The expected cutting order, from the same ordering function the planner is given.
    const std::vector<std::size_t> order = OrderHoles(job.Holes, OrderingOf(job));
    ASSERT_EQ(comments.size(), job.Holes.size());
    const double safeZ = SafeZOf(job);

    for (std::size_t k = 0; k < comments.size(); ++k) {
        const Hole& hole = job.Holes[order[k]];
        SCOPED_TRACE("hole " + std::to_string(order[k] + 1));
        // The number in the comment is the hole's 1-based place in the list, not in the cutting
        // order. Coordinates use the writer's own word text.
        EXPECT_EQ(moves[comments[k]].text,
                  std::string(words::kHolePrefix) + std::to_string(order[k] + 1) + " of " +
                      std::to_string(job.Holes.size()) + " at X" + CoordinateWordText(hole.X) +
                      " Y" + CoordinateWordText(hole.Y) + " Z" + CoordinateWordText(hole.Z));
        // The hole's part: from its comment to the next hole's, or to the footer.
        const std::size_t end = k + 1 < comments.size() ? comments[k + 1] : moves.size() - 2;
        const std::vector<Recorded> part(moves.begin() + static_cast<std::ptrdiff_t>(comments[k]) +
                                             1,
                                         moves.begin() + static_cast<std::ptrdiff_t>(end));
        ASSERT_GE(part.size(), 4u);
        // Across at the safe height to the hole, down to its clearance height, ..., up.
        const double clearance = ClearanceHeight(OneHoleJob(job, hole));
        EXPECT_TRUE(part[0].kind == PlannedMove::Kind::Rapid && part[0].hasX && part[0].hasY &&
                    !part[0].hasZ && part[0].end.X == hole.X && part[0].end.Y == hole.Y)
            << Describe(part[0]);
        EXPECT_TRUE(part[1].kind == PlannedMove::Kind::Rapid && !part[1].hasX && part[1].hasZ &&
                    part[1].end.Z == clearance)
            << Describe(part[1]);
        EXPECT_TRUE(part.back().kind == PlannedMove::Kind::Rapid && !part.back().hasX &&
                    part.back().hasZ && part.back().end.Z == safeZ)
            << Describe(part.back());
        // Between the descent and the final rapid up lies the hole's cut proper.
        const std::vector<Recorded> cut(part.begin() + 2, part.end() - 1);

        // The one-hole job's program ends with the same moves, and the moves before them are
        // its opening: comments, the setup, the one rapid up and the feed rate.
        const std::vector<Recorded> own = Plan(OneHoleJob(job, hole));
        ASSERT_GE(own.size(), cut.size());
        // For example, if the own job makes 60 moves and the cut has 52, its first 8 moves form
        // the opening. Its moves 8 to 59 must then match the cut one for one.
        const std::size_t opening = own.size() - cut.size();
        for (std::size_t i = 0; i < cut.size(); ++i) {
            ASSERT_TRUE(SameMove(own[opening + i], cut[i]))
                << "move " << i << ": own " << Describe(own[opening + i]) << ", several "
                << Describe(cut[i]);
        }
        // The opening may hold comments, setup and the feed rate. Its only motion must be the
        // rapid to clearance, and it must hold no arc.
        std::size_t openingMotions = 0;
        for (std::size_t i = 0; i < opening; ++i) {
            openingMotions += own[i].IsMotion() ? 1 : 0;
            EXPECT_NE(own[i].kind, PlannedMove::Kind::Arc);
        }
        EXPECT_EQ(openingMotions, 1u); // the rapid to clearance height
    }
    // The footer once, at the end.
    ASSERT_GE(moves.size(), 2u);
    // The footer arrives as a comment move reading Footer followed by the job's footer text, once,
    // after the last hole.
    EXPECT_EQ(moves[moves.size() - 2].text, "Footer");
    EXPECT_EQ(moves.back().text, job.Footer);
}

// The tool goes below the safe height only over a hole, and every move from one hole to
// another runs at the safe height.
TEST_P(SeveralHolesRow, shouldStayAtSafeHeightBetweenHoles) {
    const JobParameters& job = GetParam().job;
    PathCollector collector;
    PlanProgram(job, TextsOf(job), collector);
    const double safeZ = SafeZOf(job);
    // Within this distance of a hole's centre the tool works at that hole (the external
    // thread's start goes down outside the stud and feeds away past it).
    const double reach = job.D / 2.0 + job.toolD / 2.0 + job.P + 1.5;
    // Returns the first hole within reach in X and Y, or none; heights play no part.
    const auto holeNear = [&](const Point3& p) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < job.Holes.size(); ++k) {
            if (std::hypot(p.X - job.Holes[k].X, p.Y - job.Holes[k].Y) <= reach) {
                return k;
            }
        }
        return std::nullopt;
    };
    std::size_t crossings = 0;
    for (const PlannedMove& move : collector.Moves()) {
        const std::optional<std::size_t> from = holeNear(move.start);
        const std::optional<std::size_t> to = holeNear(move.end);
        // A move crosses when an end is near no hole or its two ends are near different holes.
        const bool across = !from || !to || *from != *to;
        if (across) {
            ++crossings;
            // Crossings must be rapids lying wholly at the safe height; == holds because both
            // sides come from the same sum.
            EXPECT_EQ(move.kind, PlannedMove::Kind::Rapid);
            EXPECT_EQ(move.start.Z, safeZ);
            EXPECT_EQ(move.end.Z, safeZ);
        } else if (move.start.Z < safeZ || move.end.Z < safeZ) {
            EXPECT_TRUE(from.has_value()); // below the safe height only over a hole
        }
    }
    // One crossing per step between consecutive holes in the cutting order, so none for a single
    // hole.
    EXPECT_EQ(crossings, job.Holes.size() - 1);
}

// The program names the order it cuts in, and the hole comments follow it.
TEST_P(SeveralHolesRow, shouldNameTheOrderItCutsIn) {
    const JobParameters& job = GetParam().job;
    const std::vector<std::string> lines = testing_support::ProgramLines(job);
    const std::vector<std::size_t> order = OrderHoles(job.Holes, OrderingOf(job));
    std::string listed;
    std::string holes;
    bool orderComment = false;
    for (const std::string& line : lines) {
        // With a hole list, no line may start with the centre comment.
        EXPECT_EQ(line.rfind("(Centre X", 0), std::string::npos);
        // Some line must be exactly the chosen ordering's name in parentheses.
        orderComment =
            orderComment || line == "(" +
                                        std::string(OrderingOf(job) == HoleOrdering::ShortestTravel
                                                        ? words::kHoleOrderShortestTravel
                                                        : words::kHoleOrderAsListed) +
                                        ")";
        if (!line.empty() && line.front() == '(') {
            // One comment a line: a controller refuses a nested parenthesis.
            EXPECT_EQ(std::count(line.begin(), line.end(), '('), 1) << line;
            EXPECT_EQ(std::count(line.begin(), line.end(), ')'), 1) << line;
            EXPECT_EQ(line.back(), ')') << line;
        }
        if (line.rfind("(Order: ", 0) == 0) {
            // Strips the 8-character order prefix and the closing parenthesis, so (Order: 1 3 2)
            // yields 1 3 2.
            listed += line.substr(8, line.size() - 9) + " ";
        }
        if (line.rfind("(Hole ", 0) == 0 && line.find(" at X") != std::string::npos) {
            // Takes the hole number up to the next space, so (Hole 3 of 3 at ...) yields 3.
            holes += line.substr(6, line.find(' ', 6) - 6) + " ";
        }
    }
    std::string expected;
    for (const std::size_t index : order) {
        expected += std::to_string(index + 1) + " ";
    }
    EXPECT_TRUE(orderComment);
    EXPECT_EQ(holes, expected);
    // Only shortest travel is required to list the order it chose; the as-listed order line is not
    // compared.
    if (OrderingOf(job) == HoleOrdering::ShortestTravel) {
        EXPECT_EQ(listed, expected);
    }
    const std::string count = std::to_string(job.Holes.size()) + " Holes, Start Angle ";
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind("(" + count, 0) == 0; }),
              lines.end());
}

INSTANTIATE_TEST_SUITE_P(Jobs, SeveralHolesRow, ::testing::ValuesIn(HolesRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SeveralHoles, shouldWriteTheOpeningForSeveralHoles) {
    // Holes at Z 0, 1.5 and -3 with G 2 and toolL1 1 have clearances 3, 4.5 and 0, so the safe
    // height is 4.5. From (0,0) the nearest hole is the third at (10,0), then the second at
    // (20,0), hence Order: 1 3 2.
    JobParameters job = M8Internal();
    job.Holes = {{0, 0, 0}, {20, 0, 1.5}, {10, 0, -3}};
    job.HoleOrder = 1;
    const std::vector<std::string> lines = testing_support::ProgramLines(job);
    const std::vector<std::string> expected = {
        "(3 Holes, Start Angle 0deg.)",
        "(Safe Height Z4.5 between Holes, the Clearance of the Highest Hole)",
        "(Hole Order: Shortest Travel)",
        "(Order: 1 3 2)",
    };
    // The four opening lines must appear one after another, starting at the hole-count line.
    const auto at = std::find(lines.begin(), lines.end(), expected[0]);
    ASSERT_NE(at, lines.end());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_LT(static_cast<std::size_t>(at - lines.begin()) + i, lines.size());
        EXPECT_EQ(*(at + static_cast<std::ptrdiff_t>(i)), expected[i]);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "(Rapid to Safe Height)"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "G0 Z4.5"), lines.end());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "(Hole 3 of 3 at X10.00000 Y0.00000 Z-3.00000)"),
        lines.end());
}

// Counts the lines a writer would make and the arcs it would be handed.
class CountingSink final : public MoveSink {
public:
    explicit CountingSink(ArcNotation notation) : notation_(notation) {}
    void Take(const PlannedMove& move) override {
        // LineCountOf gives the lines a writer makes for this kind of move in this notation, so no
        // text is formatted.
        lines += LineCountOf(move.kind, notation_);
        arcs += move.kind == PlannedMove::Kind::Arc ? 1 : 0;
    }
    std::uint64_t lines = 0;
    std::uint64_t arcs = 0;

private:
    ArcNotation notation_;
};

// A thread of about 100,000 lines: ten holes pass the bound, five do not.
TEST(SeveralHoles, shouldBoundTheLinesOfEveryHole) {
    JobParameters job = testing_support::FirstStartJob();
    // Fine pitch and 150 starts make one long thread: over 90,000 lines but under a fifth of the
    // bound, so five such holes still fit.
    job.P = 0.02;
    job.N = 150;
    CountingSink one(NotationOf(job));
    PlanProgram(job, TextsOf(job), one);
    ASSERT_GT(one.lines, 90'000u);
    ASSERT_LT(one.lines, kMaxProgramLines / 5);

    // Just enough holes to pass the bound: for example, 100,000 lines a hole against 1,000,000
    // gives 11.
    const std::size_t tooMany = kMaxProgramLines / one.lines + 1;
    for (std::size_t k = 0; k < tooMany; ++k) {
        job.Holes.push_back({static_cast<double>(k) * 30.0, 0.0, 0.0});
    }
    CountingSink refused(NotationOf(job));
    // The inner catch checks the message, then rethrows so that EXPECT_THROW still sees a
    // GenerationError.
    EXPECT_THROW(
        {
            try {
                PlanProgram(job, TextsOf(job), refused);
            } catch (const GenerationError& error) {
                EXPECT_EQ(std::string(error.what()), LengthLimitMessage());
                throw;
            }
        },
        GenerationError);
    EXPECT_EQ(refused.arcs, 0u); // refused before the first start

    job.Holes.resize(5);
    CountingSink five(NotationOf(job));
    PlanProgram(job, TextsOf(job), five);
    // Each of the five holes adds nearly a whole one-hole program, at most 40 lines fewer, and the
    // total stays within the bound.
    EXPECT_GT(five.lines, 5 * (one.lines - 40));
    EXPECT_LE(five.lines, kMaxProgramLines);
}

TEST(SeveralHoles, shouldRefuseAnUnwritableSafeHeight) {
    JobParameters job = M8Internal();
    job.Holes = {{0, 0, 0}, {20, 0, 0}};
    // NaN and infinity cannot be written as a height, so the planner must refuse before the sink
    // gets any move.
    for (const double safeZ : {NAN, INFINITY}) {
        job.SafeZ = safeZ;
        CountingSink sink(NotationOf(job));
        EXPECT_THROW(PlanProgram(job, TextsOf(job), sink), GenerationError);
        EXPECT_EQ(sink.lines, 0u);
    }
    job.SafeZ.reset();
    job.G = 1e308;
    // The second hole's clearance, 1.7e308 + 1e308, overflows to infinity, while the first's 0 +
    // 1e308 + 1 stays finite. The safe height derived from them is therefore unwritable.
    job.Holes[1].Z = 1.7e308; // its clearance height overflows, the first one's does not
    CountingSink sink(NotationOf(job));
    EXPECT_THROW(PlanProgram(job, TextsOf(job), sink), GenerationError);
    EXPECT_EQ(sink.lines, 0u);
}

// The safe height's check: quiet when empty or high enough, naming the holes below it.
struct SafeRow {
    const char* name;
    std::optional<double> safeZ;
    // Whether the check is expected to fire. names is a substring its message must contain.
    bool fires;
    const char* names; // a part of the message
};

class SafeHeightRow : public ::testing::TestWithParam<SafeRow> {};

TEST_P(SafeHeightRow, shouldFireWhenBelowAHolesClearance) {
    const SafeRow& row = GetParam();
    JobParameters job = M8Internal(); // G 2, TL1 1: clearances 3, 8, 1.5
    job.Holes = {{0, 0, 0}, {20, 0, 5}, {40, 0, -1.5}};
    job.SafeZ = row.safeZ;
    std::optional<CheckResult> found;
    // If the id appears more than once, the last result is the one kept.
    for (const CheckResult& check : CheckPlausibility(job)) {
        if (check.id == CheckIds::SafeHeightClearsHoles) {
            found = check;
        }
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->fired, row.fires) << found->message;
    // An empty names string is found in any message, so those rows test only whether the check
    // fires.
    EXPECT_NE(found->message.find(row.names), std::string::npos) << found->message;
}

// Clearances are 3, 8 and 1.5. 8.0 equals the highest and stays quiet, 7.5 is under hole 2 only,
// and 2.0 is under holes 1 and 2 but above hole 3.
INSTANTIATE_TEST_SUITE_P(
    Heights, SafeHeightRow,
    ::testing::Values(SafeRow{"emptyTakesHighestClearance", std::nullopt, false, ""},
                      SafeRow{"aboveEveryHole", 20.0, false, ""},
                      SafeRow{"equalToHighestClearance", 8.0, false, ""},
                      SafeRow{"belowOneHole", 7.5, true, "hole 2 (Z 8 = top Z 5 + G 2 + TL1 1)"},
                      SafeRow{"belowTwoHoles", 2.0, true, "hole 1 (Z 3"},
                      SafeRow{"belowTwoHolesNamesTheSecond", 2.0, true, "; hole 2 (Z 8"},
                      SafeRow{"raiseToHighest", 2.0, true, "Raise the safe height to Z 8"},
                      SafeRow{"notANumber", NAN, true, "not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeHeightCheck, shouldNotBeListedWithoutHoles) {
    JobParameters job = M8Internal();
    // A single-hole job: even a safe height of -100 must not bring this check into the list.
    job.SafeZ = -100.0;
    for (const CheckResult& check : CheckPlausibility(job)) {
        EXPECT_NE(check.id, CheckIds::SafeHeightClearsHoles);
    }
}

} // namespace
} // namespace spirocut
