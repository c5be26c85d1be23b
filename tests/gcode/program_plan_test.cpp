// The program plan: its line count is the number of lines the writer makes of it, for every
// controller row and notation, with and without holes, compensation, a start block and inch
// units; and a program, however many holes it has, plans its thread once.

#include "gcode/cutting_time.h"
#include "gcode/plan_writer.h"
#include "gcode/plausibility.h"
#include "gcode/program.h"
#include "gcode/program_limits.h"
#include "gcode/program_plan.h"
#include "gcode/program_text.h"
#include "gcode/program_writer.h"
#include "gcode/regeneration.h"
#include "gcode/thread_plan.h"
#include "params/controller_preset.h"
#include "params/hole_list.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::M8InternalThreePassesJob;
using testing_support::TextsOf;

struct Variant {
    bool holes = false;
    bool compensation = false;
    bool startBlock = false;
    bool inch = false;
    bool internal = false;
    bool profile = false; // the profile correction and a tip flat
};

std::string VariantName(const Variant& v) {
    std::string name;
    name += v.internal ? "internal" : "stud";
    name += v.holes ? "+holes" : "";
    name += v.compensation ? "+comp" : "";
    name += v.startBlock ? "+block" : "";
    name += v.inch ? "+inch" : "";
    name += v.profile ? "+profile" : "";
    return name;
}

std::vector<Variant> AllVariants() {
    std::vector<Variant> variants;
    for (int bits = 0; bits < 64; ++bits) {
        variants.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                            (bits & 16) != 0, (bits & 32) != 0});
    }
    return variants;
}

// The notations a job can be written in: each controller row as it sets them, and the AsSet
// row with every notation, with and without the mode codes, and a value outside the five.
struct NotationCase {
    ControllerPreset preset = ControllerPreset::AsSet;
    ArcCentre centre = ArcCentre::Absolute;
    bool useG901 = false;
};

std::vector<NotationCase> AllNotations() {
    std::vector<NotationCase> cases;
    for (const ControllerDialect& row : ControllerDialects()) {
        if (row.notation) {
            cases.push_back({row.preset, row.notation->centre, row.notation->useG901});
        }
    }
    for (const std::int8_t centre : {0, 1, 2, 3, 4, 7}) {
        for (const bool codes : {false, true}) {
            cases.push_back({ControllerPreset::AsSet, static_cast<ArcCentre>(centre), codes});
        }
    }
    return cases;
}

JobParameters JobOf(const Variant& v, const NotationCase& n) {
    JobParameters job = v.internal ? M8InternalThreePassesJob() : StoredDefaults();
    if (!v.internal) {
        job.ThreadFit = Fit::ExactSize;
        // The right-hand climb down from clearance height with holes or compensation, the
        // mirrored path entered at the bottom with both or neither.
        job.Hand = v.holes != v.compensation ? ThreadHand::Right : ThreadHand::Left;
    }
    job.CutterComp = v.compensation;
    job.toolN = 7;
    if (v.startBlock) {
        job.StartBlock = true;
        job.Teeth = 3;
        job.Vc = 120.0;
        job.Fz = 0.05;
        job.Coolant = 1;
        job.WorkOffset = 2;
        // A program ready for the machine: framed where the control numbers its programs,
        // a header and a footer of several blocks, the bore entered at rapid.
        job.ProgramNumber = 1234;
        job.Header = "G0 G53 Z0|(Fixture|A)";
        job.Footer = "G0 G53 Z0|M30";
        job.RapidInBore = true;
    }
    if (v.profile) {
        // The opening then tells the pitch diameter as cut.
        job.ProfileCorrection = true;
        job.TipFlat = job.P / 8.0;
    }
    if (v.holes) {
        job.Holes = {{0.0, 0.0, 0.0}, {30.0, 0.0, -2.0}, {30.0, 25.0, 0.0}};
    }
    job.Controller = n.preset;
    job.CentreType = n.centre;
    job.UseG901 = n.useG901;
    if (v.inch) {
        ConvertJobUnits(job, LengthUnits::Inches);
    }
    return job;
}

TEST(ProgramPlanLines, shouldCountExactlyTheLinesTheWriterWritesForEveryRowAndNotation) {
    int compared = 0;
    for (const NotationCase& notation : AllNotations()) {
        for (const Variant& variant : AllVariants()) {
            const JobParameters job = JobOf(variant, notation);
            const ProgramPlan plan = PlanProgram(job, TextsOf(job));
            ASSERT_FALSE(plan.fault.has_value()) << *plan.fault;
            LineListSink sink;
            WritePlan(plan, sink);
            EXPECT_EQ(plan.lines, sink.lines.size())
                << VariantName(variant) << ", controller " << static_cast<int>(notation.preset)
                << ", notation " << static_cast<int>(notation.centre)
                << (notation.useG901 ? " with G90.1" : "");
            ++compared;
        }
    }
    EXPECT_EQ(compared, 16 * 64);
}

// One plan written for each controller row: the frame and the start and end blocks come out
// as the row has them, and the plan's tally counts the lines each row's writer makes.
TEST(ProgramPlanRows, shouldWriteTheStartBlockAsEachRowHasIt) {
    JobParameters job = JobOf(Variant{false, false, true, false, false}, NotationCase{});
    job.Header.clear();
    job.Footer.clear();
    const ProgramPlan plan = PlanProgram(job, TextsOf(job));
    ASSERT_FALSE(plan.fault.has_value()) << *plan.fault;
    struct Expected {
        ControllerPreset preset;
        bool framed;     // "%" and "O1234 (...)" first, "%" last
        bool safeStart;  // the modes and the units before the tool change
        bool toolChange; // "T7 M6"
    };
    for (const Expected& e : {Expected{ControllerPreset::AsSet, false, false, true},
                              Expected{ControllerPreset::LinuxCnc, false, false, true},
                              Expected{ControllerPreset::Grbl, false, false, false},
                              Expected{ControllerPreset::FanucHaas, true, true, true},
                              Expected{ControllerPreset::Mach, false, false, true}}) {
        JobParameters rowJob = job;
        rowJob.Controller = e.preset;
        const ArcNotation notation = NotationOf(rowJob);
        LineListSink sink;
        ProgramWriter writer(notation, sink);
        EmitProgram(plan, writer);
        const std::vector<std::string>& lines = sink.lines;
        const auto at = [&](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) - lines.begin();
        };
        const auto has = [&](const std::string& line) {
            return at(line) < static_cast<std::ptrdiff_t>(lines.size());
        };
        const std::string row = std::string(DialectOf(e.preset).menuKey);
        ASSERT_GE(lines.size(), 3U) << row;
        EXPECT_EQ(LinesOf(plan.tally, notation), lines.size()) << row;
        EXPECT_EQ(lines.front() == "%" && lines.back() == "%", e.framed) << row;
        EXPECT_EQ(lines[1].rfind("O1234 (", 0) == 0, e.framed) << row;
        EXPECT_EQ(has("G17 G40 G49 G80 G90 G94 (Safe Start)"), e.safeStart) << row;
        EXPECT_EQ(has("G21 (Metric Units)"), e.safeStart) << row;
        EXPECT_EQ(has("T7 M6 (Tool Change)"), e.toolChange) << row;
        // Every row: the work offset, the spindle at its speed, the coolant, in this order,
        // and at the end the coolant off before the spindle stop.
        const auto speed = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind('S', 0) == 0 &&
                   l.find(" M3 (Spindle On, Clockwise)") != std::string::npos;
        });
        ASSERT_NE(speed, lines.end()) << row;
        EXPECT_LT(at("G55 (Work Offset)"), speed - lines.begin()) << row;
        EXPECT_LT(speed - lines.begin(), at("M8 (Coolant Flood)")) << row;
        EXPECT_EQ(at("M9 (Coolant Off)") + 1, at("M5 (Spindle Stop)")) << row;
        EXPECT_TRUE(has("M5 (Spindle Stop)")) << row;
    }
}

// The pitch diameter as cut in the opening: with SweepComment, where the sweep takes more than
// a quarter of the tolerance (an 8 mm cutter in an M12x1.75 6H nut: 0.064 of 0.196 mm), and
// not for a small cutter; never without the key or the correction. The count stays the lines.
TEST(ProgramPlanSection, shouldTellThePitchDiameterAsCutWhereTheSweepIsLargeAndAskedFor) {
    struct Case {
        const char* name;
        double toolD;
        bool asked;
        bool told;
    };
    for (const Case& c : {Case{"large cutter asked", 8.0, true, true},
                          Case{"large cutter not asked", 8.0, false, false},
                          Case{"small cutter asked", 4.0, true, false}}) {
        JobParameters job = StoredDefaults();
        job.ThreadType = ThreadKind::Internal;
        job.D = 12.0;
        job.P = 1.75;
        job.ThreadFit = Fit::MediumFit;
        job.FitTarget = 50.0;
        job.toolD = c.toolD;
        job.SweepComment = c.asked;
        const ProgramPlan plan = PlanProgram(job, TextsOf(job));
        ASSERT_FALSE(plan.fault.has_value()) << c.name << ": " << *plan.fault;
        LineListSink sink;
        WritePlan(plan, sink);
        EXPECT_EQ(plan.lines, sink.lines.size()) << c.name;
        const bool told =
            std::any_of(sink.lines.begin(), sink.lines.end(), [](const std::string& line) {
                return line.rfind("(Pitch diameter as cut ", 0) == 0;
            });
        EXPECT_EQ(told, c.told) << c.name;
    }
}

// Where the plan stops, the count is that of the lines written before the fault.
TEST(ProgramPlanLines, shouldCountTheLinesWrittenBeforeAFault) {
    struct Case {
        const char* name;
        void (*spoil)(JobParameters&);
    };
    const Case cases[] = {
        {"feedNotANumber", [](JobParameters& job) { job.F = NAN; }},
        {"holeTopNotANumber",
         [](JobParameters& job) {
             job.Holes = {{0.0, 0.0, NAN}};
         }},
        {"unreadableSpindleSpeed",
         [](JobParameters& job) {
             job.StartBlock = true;
             job.Teeth = 3;
             job.Vc = 1e300;
             job.Fz = 0.05;
         }},
    };
    for (const Case& c : cases) {
        JobParameters job = StoredDefaults();
        c.spoil(job);
        const ProgramPlan plan = PlanProgram(job, TextsOf(job));
        LineListSink sink;
        EXPECT_THROW(WritePlan(plan, sink), GenerationError) << c.name;
        ASSERT_TRUE(plan.fault.has_value()) << c.name;
        EXPECT_EQ(plan.lines, sink.lines.size()) << c.name;
    }
}

// A program longer than the bound is refused before its first start: the count says by how
// much without writing a line of the starts.
TEST(ProgramPlanLines, shouldRefuseAProgramBeyondTheBoundFromTheCount) {
    JobParameters job = StoredDefaults();
    job.L = 1000.0;
    job.P = 0.001;
    const ProgramPlan plan = PlanProgram(job, TextsOf(job));
    ASSERT_TRUE(plan.fault.has_value());
    EXPECT_GT(plan.lines, kMaxProgramLines);
    EXPECT_EQ(*plan.fault, LengthLimitMessage());
}

// A bolt circle of holes: the thread is planned once, whatever the number of holes, and the
// checks, the cutting time and the record read that plan without planning it again.
TEST(ProgramPlanOnce, shouldPlanTheThreadOnceForEveryConsumerOfABoltCircle) {
    for (const int count : {1, 8, 200}) {
        JobParameters job = M8InternalThreePassesJob();
        job.StartBlock = true;
        job.Teeth = 3;
        job.Vc = 120.0;
        job.Fz = 0.05;
        for (int i = 0; i < count; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / count;
            job.Holes.push_back({40.0 * std::cos(angle), 40.0 * std::sin(angle), 0.0});
        }
        const std::uint64_t before = ThreadPlansMade();
        const ProgramPlan plan = PlanProgram(job, TextsOf(job));
        LineListSink sink;
        WritePlan(plan, sink);
        const ProgramRecord record = RecordPlan(plan);
        const std::vector<CheckResult> checks = AllFiredChecks(plan, record);
        const std::optional<double> minutes = CuttingMinutes(plan);
        EXPECT_EQ(ThreadPlansMade() - before, 1u) << count << " holes";
        EXPECT_EQ(plan.holes.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(plan.lines, sink.lines.size());
        EXPECT_TRUE(minutes.has_value());
        // The checks read the plan's heights at every hole: a sound bolt circle fires none
        // about its safe height.
        for (const CheckResult& check : checks) {
            EXPECT_NE(check.id, CheckIds::SafeHeightClearsHoles) << check.message;
        }
    }
}

// Every arc of the plan carries how far it turns and its radius at both ends, as its points
// give them: the consumers (the cutting time, the preview) read them instead of working them
// out again. On the cylinder of a thread both radii are equal, the complete circles sweep a
// whole turn, and each start's helix rises one lead per turn.
TEST(ProgramPlanArcs, shouldCarryTheirSweepAndRadii) {
    struct Collect final : MoveSink {
        void Take(const PlannedMove& move) override {
            if (move.kind == PlannedMove::Kind::Arc) {
                arcs.push_back(move);
            }
        }
        std::vector<PlannedMove> arcs;
    };
    std::vector<JobParameters> jobs;
    jobs.push_back(StoredDefaults()); // the climb down a stud
    JobParameters left = StoredDefaults();
    left.Hand = ThreadHand::Left; // its mirror image
    jobs.push_back(left);
    JobParameters conventional = M8InternalThreePassesJob();
    conventional.Direction = MillingDirection::Conventional;
    conventional.N = 2;
    conventional.P = 2.5;
    conventional.CutterComp = true;
    jobs.push_back(conventional);
    jobs.push_back(M8InternalThreePassesJob());
    for (const JobParameters& job : jobs) {
        Collect collect;
        EmitProgram(PlanProgram(job, TextsOf(job)), collect);
        ASSERT_GT(collect.arcs.size(), 4u);
        double helixSweep = 0.0;
        double helixRise = 0.0;
        for (const PlannedMove& arc : collect.arcs) {
            PlannedMove measured = arc;
            measured.sweep = measured.startRadius = measured.endRadius = 0.0;
            MeasureArc(measured);
            EXPECT_EQ(measured.sweep, arc.sweep);
            EXPECT_EQ(measured.startRadius, arc.startRadius);
            EXPECT_EQ(measured.endRadius, arc.endRadius);
            EXPECT_NEAR(arc.startRadius, arc.endRadius, 1e-9);
            EXPECT_GT(arc.sweep, 0.0);
            EXPECT_LE(arc.sweep, 2.0 * std::numbers::pi);
            if (arc.fullTurn) {
                EXPECT_EQ(2.0 * std::numbers::pi, arc.sweep);
            }
            // The helix's arcs go round the thread's centre and rise; the entries and exits
            // are level.
            if (arc.centreX == job.CX && arc.centreY == job.CY && arc.end.Z != arc.start.Z) {
                helixSweep += arc.sweep;
                helixRise += std::fabs(arc.end.Z - arc.start.Z);
            }
        }
        ASSERT_GT(helixSweep, 0.0);
        EXPECT_NEAR(job.P, helixRise / (helixSweep / (2.0 * std::numbers::pi)), 1e-9);
    }
}

// The cutting time of the moves as the writer takes them (the window's one walk) is the plan's
// cutting time, hole by hole and pass by pass, whatever the program leaves out or adds.
TEST(ProgramPlanArcs, shouldTimeTheMovesWrittenAsThePlanTimesThem) {
    std::vector<JobParameters> jobs;
    jobs.push_back(StoredDefaults());
    JobParameters internal = M8InternalThreePassesJob();
    internal.SpringPass = true;
    jobs.push_back(internal);
    JobParameters holes = M8InternalThreePassesJob();
    holes.Holes = {{0.0, 0.0, 0.0}, {30.0, 0.0, -2.0}, {30.0, 25.0, 0.0}};
    holes.HoleOrder = 1;
    jobs.push_back(holes);
    holes.StartBlock = true; // each move written once
    holes.RapidInBore = true;
    jobs.push_back(holes);
    JobParameters studs = StoredDefaults();
    studs.Holes = {{0.0, 0.0, 0.0}, {-40.0, 10.0, 5.0}};
    studs.CutterComp = true;
    studs.Hand = ThreadHand::Left;
    jobs.push_back(studs);
    for (const JobParameters& job : jobs) {
        const ProgramPlan plan = PlanProgram(job, TextsOf(job));
        CuttingTimeSink timing;
        LineListSink lines;
        ProgramRecord record;
        WritePlannedProgram(plan, lines, record, timing);
        const std::optional<double> planned = CuttingMinutes(plan);
        ASSERT_TRUE(planned.has_value());
        EXPECT_GT(*planned, 0.0);
        EXPECT_NEAR(*planned, timing.Minutes(), 1e-12 * *planned);
    }
}

} // namespace
} // namespace spirocut
