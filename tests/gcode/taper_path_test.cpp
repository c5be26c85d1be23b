// The taper pipe threads as the plan cuts them: a conical helix of spiral pieces of at most a
// quarter turn, for every size of NPT and ISO 7-1's R/Rc, outside and inside, whose start and
// end radius lie on the cone through the gauge plane (where the sharp tooth's flanks cross the
// standard's pitch diameter), advancing P a turn; the lines each controller row writes of it
// counted exactly; the refusals of what a taper has not.

#include "gcode/plan_writer.h"
#include "gcode/program_plan.h"
#include "gcode/program_writer.h"
#include "gcode/thread_standard.h"
#include "params/controller_preset.h"
#include "params/pipe_sizes.h"
#include "params/pipe_standards.h"
#include "params/size_tables.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::TextsOf;

constexpr double kQuarterTurn = std::numbers::pi / 2.0;

// One size of a taper table, with what the standard's table says of its gauge plane (mm):
// ASME B1.20.1's E1 and L1, ISO 7-1's gauge diameter less 0.640327 P and its gauge length.
struct TaperSize {
    const SizeTable* table;
    std::size_t index;
    std::string name;
    double pitchDiameter; // at the gauge plane
    double gaugeLength;   // from the small end of an external thread
    double h;             // H per pitch of the form
};

std::vector<TaperSize> EveryTaperSize() {
    std::vector<TaperSize> sizes;
    for (std::size_t i = 0; i < NptSizes().size(); ++i) {
        const NptSize& row = NptSizes()[i];
        sizes.push_back({&NptSizeTable(), i, std::string(row.size) + " NPT", row.e1 * 25.4,
                         row.l1 * 25.4, 0.866025404});
    }
    for (std::size_t i = 0; i < Iso7Sizes().size(); ++i) {
        const Iso7Size& row = Iso7Sizes()[i];
        const double pitch = 25.4 / row.threadsPerInch;
        sizes.push_back({&Iso7TaperSizeTable(), i, "R " + std::string(row.size),
                         row.gaugeDiameter - 0.640327 * pitch, row.gaugeLength, 0.960237});
    }
    return sizes;
}

JobParameters TaperJob(const TaperSize& size, bool internal) {
    JobParameters job = StoredDefaults();
    job.N = 1;
    job.ThreadType = internal ? ThreadKind::Internal : ThreadKind::External;
    size.table->apply(size.index, job);
    job.toolL = 80.0;
    job.toolL1 = 1.0;
    job.G = 2.0;
    job.CX = 3.0;
    job.CY = -2.0;
    job.CZ = 1.5;
    // A tool that fits the smallest port.
    job.toolD =
        internal ? std::min(6.0, std::floor(5.0 * (size.pitchDiameter - job.P)) / 10.0) : 6.0;
    return job;
}

// The cutter's centre at the gauge plane: the sharp tooth's tip H/2 beyond the pitch line.
double GaugeRadius(const TaperSize& size, const JobParameters& job) {
    const double half = size.h * job.P / 2.0;
    return IsInternal(job) ? size.pitchDiameter / 2.0 + half - job.toolD / 2.0
                           : size.pitchDiameter / 2.0 - half + job.toolD / 2.0;
}

// The cone: 1/32 on the radius per unit of depth, growing with depth around a stud (from the
// small end at CZ), shrinking in a port (from its face at CZ).
double ConeRadius(const TaperSize& size, const JobParameters& job, double z) {
    const double gaugeZ = IsInternal(job) ? job.CZ : job.CZ - size.gaugeLength;
    const double below = gaugeZ - z;
    return GaugeRadius(size, job) + (IsInternal(job) ? -below : below) / 32.0;
}

struct Collect final : MoveSink {
    void Take(const PlannedMove& move) override {
        if (move.kind == PlannedMove::Kind::Arc) {
            arcs.push_back(move);
        }
    }
    std::vector<PlannedMove> arcs;
};

TEST(TaperPath, shouldRunEverySizeOnItsConeInQuarterTurnsOfOneLead) {
    int sizes = 0;
    for (const TaperSize& size : EveryTaperSize()) {
        for (const bool internal : {false, true}) {
            const JobParameters job = TaperJob(size, internal);
            const std::string name = size.name + (internal ? " inside" : " outside");
            ASSERT_EQ("", StandardOf(job).JobRefusal(job)) << name;
            const ProgramPlan plan = PlanProgram(job, TextsOf(job));
            ASSERT_FALSE(plan.fault.has_value()) << name << ": " << *plan.fault;
            Collect collect;
            EmitProgram(plan, collect);
            int spirals = 0;
            double worst = 0.0;
            for (const PlannedMove& arc : collect.arcs) {
                if (!arc.spiral) {
                    EXPECT_EQ(arc.start.Z, arc.end.Z) << name << ": a level entry or exit";
                    continue;
                }
                ++spirals;
                EXPECT_EQ(job.CX, arc.centreX);
                EXPECT_EQ(job.CY, arc.centreY);
                EXPECT_GT(arc.sweep, 0.0);
                EXPECT_LE(arc.sweep, kQuarterTurn + 1e-12) << name;
                // The radii it carries are those of its points, and lie on the cone.
                EXPECT_NEAR(std::hypot(arc.start.X - job.CX, arc.start.Y - job.CY), arc.startRadius,
                            1e-9);
                EXPECT_NEAR(std::hypot(arc.end.X - job.CX, arc.end.Y - job.CY), arc.endRadius,
                            1e-9);
                worst = std::max({worst,
                                  std::fabs(arc.startRadius - ConeRadius(size, job, arc.start.Z)),
                                  std::fabs(arc.endRadius - ConeRadius(size, job, arc.end.Z))});
                // P per turn.
                EXPECT_NEAR(job.P,
                            std::fabs(arc.end.Z - arc.start.Z) / arc.sweep * 2.0 * std::numbers::pi,
                            1e-9)
                    << name;
            }
            EXPECT_GT(spirals, 8) << name;
            EXPECT_LT(worst, 0.001) << name;
            ++sizes;
        }
    }
    EXPECT_EQ(2 * static_cast<int>(NptSizes().size() + Iso7Sizes().size()), sizes);
}

// A tip flat stands the tooth's flanks wider: the path moves back by f / (2 tan(a/2)), so the
// flanks still cross the pitch diameter at the gauge plane.
TEST(TaperPath, shouldMoveTheConeBackForATipFlat) {
    for (const TaperSize& size : EveryTaperSize()) {
        for (const bool internal : {false, true}) {
            JobParameters job = TaperJob(size, internal);
            const double sharp = PlanThread(job).pathRadius.Get();
            job.TipFlat = job.P / 8.0;
            const double angle = StandardOf(job).Form().flankAngle;
            const double beyond = job.TipFlat / (2.0 * std::tan(angle * std::numbers::pi / 360.0));
            const ThreadPlan plan = PlanThread(job);
            EXPECT_NEAR(GaugeRadius(size, job), sharp, 1e-9) << size.name;
            EXPECT_NEAR(sharp + (internal ? -beyond : beyond), plan.pathRadius.Get(), 1e-9)
                << size.name;
        }
    }
}

// Every controller row and cutting strategy: the plan counts the lines its writer makes, the
// spiral pieces written as arcs (LinuxCNC, Fanuc, Haas, Mach) or as straight feeds (GRBL), and
// Fanuc's opening tells the arc radius error once.
TEST(TaperPath, shouldCountTheLinesEveryRowWritesOfIt) {
    const TaperSize size = EveryTaperSize()[4]; // 1/2 NPT
    for (const ControllerDialect& row : ControllerDialects()) {
        for (int variant = 0; variant < 6; ++variant) {
            JobParameters job = TaperJob(size, variant % 2 == 1);
            job.RadialPasses = variant >= 2 ? 3 : 1;
            job.SpringPass = variant >= 2;
            job.Direction = variant >= 4 ? MillingDirection::Conventional : MillingDirection::Climb;
            job.Hand = variant == 3 ? ThreadHand::Left : ThreadHand::Right;
            job.CutterComp = variant == 5;
            job.StartBlock = variant == 4;
            if (variant == 2) {
                job.Holes = {{0.0, 0.0, 0.0}, {40.0, 0.0, -2.0}};
            }
            ApplyControllerPreset(job, row.preset);
            const ProgramPlan plan = PlanProgram(job, TextsOf(job));
            ASSERT_FALSE(plan.fault.has_value()) << *plan.fault;
            LineListSink sink;
            WritePlan(plan, sink);
            const std::string name =
                std::string(row.menuKey) + " variant " + std::to_string(variant);
            EXPECT_EQ(plan.lines, sink.lines.size()) << name;
            const auto count = [&](std::string_view part) {
                return std::count_if(
                    sink.lines.begin(), sink.lines.end(),
                    [&](const std::string& line) { return line.find(part) != std::string::npos; });
            };
            EXPECT_EQ(row.spirals == SpiralRendering::ArcsWithNote ? 1 : 0,
                      count("arc radius error parameter"))
                << name;
            const std::ptrdiff_t arcs = count("G2 ") + count("G3 ");
            if (row.spirals == SpiralRendering::LineSegments) {
                // Only the level entries and exits stay arcs: two a start.
                EXPECT_LE(arcs, 2 * 8) << name;
                EXPECT_GT(count("G1 X"), 4 * static_cast<std::ptrdiff_t>(SpiralSegmentsOf(job)))
                    << name;
            } else {
                EXPECT_GT(arcs, 20) << name;
            }
        }
    }
}

// A straight thread has no spiral piece: its path is as it always was.
TEST(TaperPath, shouldLeaveAParallelThreadOnItsCylinder) {
    JobParameters job = StoredDefaults();
    ApplyControllerPreset(job, ControllerPreset::Grbl);
    Collect collect;
    EmitProgram(PlanProgram(job, TextsOf(job)), collect);
    ASSERT_FALSE(collect.arcs.empty());
    for (const PlannedMove& arc : collect.arcs) {
        EXPECT_FALSE(arc.spiral);
    }
    EXPECT_EQ(0u, NotationOf(job).spiralSegments);
}

struct RefusalRow {
    const char* name;
    std::int32_t starts;
    Fit fit;
    double diameterScale;
    const char* begins;
};

class TaperRefusal : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(TaperRefusal, shouldRefuseWhatATaperHasNot) {
    const RefusalRow& row = GetParam();
    for (const TaperSize& size : {EveryTaperSize()[4], EveryTaperSize().back()}) {
        JobParameters job = TaperJob(size, false);
        job.N = row.starts;
        job.P *= static_cast<double>(row.starts);
        job.ThreadFit = row.fit;
        job.D *= row.diameterScale;
        const std::string why = StandardOf(job).JobRefusal(job);
        EXPECT_TRUE(why.starts_with(row.begins)) << why;
        const ProgramPlan plan = PlanProgram(job, TextsOf(job));
        ASSERT_TRUE(plan.fault.has_value());
        EXPECT_EQ(why, *plan.fault);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TaperRefusal,
    ::testing::Values(RefusalRow{"twoStarts", 2, Fit::ExactSize, 1.0,
                                 "A pipe thread has one start"},
                      RefusalRow{"unifiedOrMetricFit", 1, Fit::MediumFit, 1.0,
                                 "A taper pipe thread has no class"},
                      RefusalRow{"noSizeOfItsTable", 1, Fit::ExactSize, 1.1, "D = "}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
