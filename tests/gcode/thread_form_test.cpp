// The thread standards' forms against the geometry of their fundamental triangles, the
// registry of standards, and the cutter path that a form alone decides.

#include "gcode/thread_form.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_standard.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace spirocut {
namespace {

struct StandardRow {
    const char* name;
    std::int32_t number;
    LengthUnits units;
    double flankAngle; // degrees
    bool tapers;
};

class RegisteredStandard : public ::testing::TestWithParam<StandardRow> {
protected:
    const ThreadStandard& Standard() const {
        JobParameters job;
        job.Standard = GetParam().number;
        return StandardOf(job);
    }
};

TEST_P(RegisteredStandard, shouldBeFoundByTheNumberAJobKeeps) {
    const ThreadStandard& standard = Standard();
    EXPECT_EQ(GetParam().number, standard.Number());
    EXPECT_EQ(GetParam().name, standard.Name());
    EXPECT_EQ(GetParam().units, standard.Units());
    EXPECT_EQ(GetParam().tapers, standard.Tapers());
}

// H = p / (2 tan(angle / 2)), which is p sqrt(3) / 2 for 60 degrees; the standard gives H
// to nine decimals.
TEST_P(RegisteredStandard, shouldHaveTheTriangleHeightOfItsFlankAngle) {
    const ThreadForm& form = Standard().Form();
    EXPECT_EQ(GetParam().flankAngle, form.flankAngle);
    const double halfAngle = form.flankAngle / 2.0 * std::numbers::pi / 180.0;
    EXPECT_NEAR(1.0 / (2.0 * std::tan(halfAngle)), form.triangleHeight, 5e-10);
}

// The basic minor diameter lies twice the triangle less both truncations below the major
// diameter, the pitch diameter twice half the triangle less the major truncation; the
// standard gives both to six decimals.
TEST_P(RegisteredStandard, shouldPlaceItsDiametersByItsTruncations) {
    const ThreadForm& form = Standard().Form();
    const double H = form.triangleHeight;
    EXPECT_NEAR(2.0 * (H - H / form.majorTruncation - H / form.minorTruncation),
                form.basicMinorDepth, 5e-7);
    EXPECT_NEAR(2.0 * (H / 2.0 - H / form.majorTruncation), form.pitchDiameterDepth, 5e-7);
}

// The checks' thread depth is the form's: the triangle less the major truncation for the
// pitch of one start.
TEST_P(RegisteredStandard, shouldGiveTheChecksTheDepthOfItsForm) {
    const ThreadStandard& standard = Standard();
    JobParameters job;
    job.Standard = GetParam().number;
    job.P = 3.0;
    job.N = 2;
    const ThreadForm& form = standard.Form();
    const double depth = form.triangleHeight * 1.5 * (1.0 - 1.0 / form.majorTruncation);
    EXPECT_NEAR(depth, standard.ThreadDepth(job), 1e-12);
    job.N = 0;
    EXPECT_TRUE(std::isnan(standard.ThreadDepth(job)));
}

INSTANTIATE_TEST_SUITE_P(Standards, RegisteredStandard,
                         ::testing::Values(StandardRow{"ISO metric", kIsoMetricNumber,
                                                       LengthUnits::Millimetres, 60.0, false},
                                           StandardRow{"Unified", kUnifiedNumber,
                                                       LengthUnits::Inches, 60.0, false}),
                         [](const ::testing::TestParamInfo<StandardRow>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 if (c != ' ') {
                                     name.push_back(c);
                                 }
                             }
                             return name;
                         });

TEST(ThreadStandards, shouldRegisterEveryStandardOnceWithItsOwnNumber) {
    std::set<std::int32_t> kinds;
    for (const ThreadStandard* standard : ThreadStandards()) {
        ASSERT_NE(nullptr, standard);
        EXPECT_TRUE(kinds.insert(standard->Number()).second) << standard->Name();
    }
    EXPECT_EQ(ThreadStandards().size(), kinds.size());
    EXPECT_GE(kinds.size(), 2u);
}

// The implementations and the registry's entries pair one to one, in the same order: a
// standard registered on one side only is found here.
TEST(ThreadStandards, shouldImplementEveryEntryOfTheRegistryOnce) {
    ASSERT_EQ(Standards().size(), ThreadStandards().size());
    for (std::size_t i = 0; i < Standards().size(); ++i) {
        EXPECT_EQ(Standards()[i], &ThreadStandards()[i]->Entry()) << Standards()[i]->name;
        JobParameters job;
        job.Standard = Standards()[i]->number;
        EXPECT_EQ(ThreadStandards()[i], &StandardOf(job)) << Standards()[i]->name;
    }
}

TEST(ThreadStandards, shouldTakeTheFirstForANumberNoStandardHas) {
    for (const std::int32_t number : {-1, 7, 99}) {
        JobParameters job;
        job.Standard = number;
        EXPECT_EQ(ThreadStandards().front(), &StandardOf(job)) << number;
        EXPECT_EQ(kIsoMetricNumber, StandardOf(job).Number()) << number;
    }
}

// The 60-degree form keeps the arithmetic the programs were written with, operand for
// operand: ((7 P) 0.866025404) / (N 8), and D/2 + H/8 - TD/2.
struct SixtyDegreeRow {
    double D;
    double toolD;
    double P;
    std::int32_t N;
};

class SixtyDegreeForm : public ::testing::TestWithParam<SixtyDegreeRow> {};

TEST_P(SixtyDegreeForm, shouldCutWithTheDigitsOfTheWrittenPrograms) {
    const SixtyDegreeRow& row = GetParam();
    const double depth = ((7.0 * row.P) * 0.866025404) / (static_cast<double>(row.N) * 8.0);
    EXPECT_EQ(depth, ThreadDepth(row.P, row.N));
    EXPECT_EQ(depth, CutDepth(kSixtyDegreeForm, row.P, row.N));
    EXPECT_EQ(((row.D * 0.5) + (row.toolD * 0.5)) - depth,
              PathRadius(row.D, row.toolD, row.P, row.N));
    const double H = 0.866025404 * (row.P / static_cast<double>(row.N));
    EXPECT_EQ(((row.D * 0.5) + (H / 8.0)) - (row.toolD * 0.5),
              InternalPathRadius(row.D, row.toolD, row.P, row.N));
}

INSTANTIATE_TEST_SUITE_P(Rows, SixtyDegreeForm,
                         ::testing::Values(SixtyDegreeRow{12.0, 6.35, 1.75, 1},
                                           SixtyDegreeRow{0.25, 0.1875, 0.05, 1},
                                           SixtyDegreeRow{64.0, 20.0, 12.0, 2},
                                           SixtyDegreeRow{7.3, 5.1, 2.7, 3}));

// A form of another flank angle is data alone: a 55-degree form with rounded crests and
// roots cut H/6 off the apexes puts the cutter's tips 5/6 H deep.
TEST(ThreadForm, shouldPutThePathWhereAnotherFormSays) {
    const double H = 0.960491;
    const ThreadForm fiftyFive{55.0, H, 6.0, 6.0, 1.280654, 0.640327, false};
    const double p = 1.814; // 11 threads per inch
    EXPECT_NEAR(5.0 / 6.0 * H * p, CutDepth(fiftyFive, p, 1), 1e-12);
    EXPECT_NEAR(20.955 / 2 + 8.0 / 2 - 5.0 / 6.0 * H * p,
                ExternalPathRadius(fiftyFive, 20.955, 8.0, p, 1), 1e-12);
    EXPECT_NEAR(20.955 / 2 + H * p / 6 - 8.0 / 2, InternalPathRadius(fiftyFive, 20.955, 8.0, p, 1),
                1e-12);
    EXPECT_NEAR(1.0 / (2.0 * std::tan(27.5 * std::numbers::pi / 180.0)), H, 5e-7);
    EXPECT_THROW(CutDepth(fiftyFive, p, 0), GenerationError);
}

// One conversion each way between the job's units and the standard's.
TEST(UnitScale, shouldConvertOnceBetweenTheJobAndTheStandard) {
    JobParameters job;
    job.Units = static_cast<std::int32_t>(LengthUnits::Millimetres);
    const UnitScale toInches(job, LengthUnits::Inches);
    EXPECT_FALSE(toInches.Same());
    EXPECT_DOUBLE_EQ(0.5, toInches.In(12.7));
    EXPECT_DOUBLE_EQ(12.7, toInches.Out(0.5));
    const UnitScale same(job, LengthUnits::Millimetres);
    EXPECT_TRUE(same.Same());
    EXPECT_EQ(12.7, same.In(12.7));
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    const UnitScale toMillimetres(job, LengthUnits::Millimetres);
    EXPECT_DOUBLE_EQ(12.7, toMillimetres.In(0.5));
    EXPECT_DOUBLE_EQ(0.5, toMillimetres.Out(12.7));
}

} // namespace
} // namespace spirocut
