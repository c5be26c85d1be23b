// Fit values and cutter geometry: the worked values as the program prints them, the
// intermediate values, and the faults that stop a run.

#include "gcode/thread_geometry.h"
#include "program_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace spirocut {
namespace {

struct WorkedValuesRow {
    const char* name;
    double D, P;
    std::int32_t N;
    double toolD, F;
    Fit fit;
    const char* shankLine;
    const char* minorLine;
    const char* feedLine;
};

class FitWorkedValues : public ::testing::TestWithParam<WorkedValuesRow> {};

// The shank, minor-diameter and feed lines of a program built for the row's inputs.
TEST_P(FitWorkedValues, shouldPrintShankRangeMinorDiameterAndFeed) {
    const WorkedValuesRow& row = GetParam();
    JobParameters job = test::FirstStartJob();
    job.D = row.D;
    job.P = row.P;
    job.N = row.N;
    job.toolD = row.toolD;
    job.F = row.F;
    job.ThreadFit = row.fit;
    const test::RunResult run = test::RunProgram(job, test::FirstStartTexts());
    ASSERT_EQ(run.error, "");
    ASSERT_GE(run.lines.size(), 14u);
    EXPECT_EQ(run.lines[5],
              std::string("(Shank diameter prior to threading: ") + row.shankLine + ")");
    EXPECT_EQ(run.lines[10], std::string("(Minor Diameter = ") + row.minorLine + "mm )");
    EXPECT_EQ(run.lines[13], row.feedLine);
}

INSTANTIATE_TEST_SUITE_P(
    AllRows, FitWorkedValues,
    ::testing::Values(WorkedValuesRow{"M12x175ExactSize", 12, 1.75, 1, 6, 100, Fit::ExactSize,
                                      "12.000mm", "9.34780", "F127.90"},
                      WorkedValuesRow{"M12x175CloseFit", 12, 1.75, 1, 6, 100, Fit::CloseFit,
                                      "11.837mm - 12.000mm", "9.34780", "F127.90"},
                      WorkedValuesRow{"M12x175MediumFit", 12, 1.75, 1, 6, 100, Fit::MediumFit,
                                      "11.707mm - 11.966mm", "9.31355", "F127.61"},
                      WorkedValuesRow{"M12x175FreeFit", 12, 1.75, 1, 6, 100, Fit::FreeFit,
                                      "11.551mm - 11.966mm", "9.31355", "F127.61"},
                      WorkedValuesRow{"M6x1CloseFit", 6, 1, 1, 4, 200, Fit::CloseFit,
                                      "5.889mm - 6.000mm", "4.48446", "F282.82"},
                      WorkedValuesRow{"M6x1MediumFit", 6, 1, 1, 4, 200, Fit::MediumFit,
                                      "5.797mm - 5.974mm", "4.45846", "F281.95"},
                      WorkedValuesRow{"M6x1FreeFit", 6, 1, 1, 4, 200, Fit::FreeFit,
                                      "5.691mm - 5.974mm", "4.45846", "F281.95"},
                      // Two starts at lead 3: the fit is that of the pitch 1.5 between
                      // neighbouring crests, the depth still that of the lead per start.
                      WorkedValuesRow{"M16TwoStartLead3CloseFit", 16, 3, 2, 8, 100, Fit::CloseFit,
                                      "15.853mm - 16.000mm", "13.72668", "F135.79"},
                      WorkedValuesRow{"M16TwoStartLead3MediumFit", 16, 3, 2, 8, 100, Fit::MediumFit,
                                      "15.735mm - 15.969mm", "13.69518", "F135.59"},
                      WorkedValuesRow{"M16TwoStartLead3FreeFit", 16, 3, 2, 8, 100, Fit::FreeFit,
                                      "15.595mm - 15.969mm", "13.69518", "F135.59"},
                      WorkedValuesRow{"M16ThreeStartLead3MediumFit", 16, 3, 3, 8, 100,
                                      Fit::MediumFit, "15.797mm - 15.974mm", "14.45846", "F140.37"},
                      // One start: the lead is the pitch, as it always was.
                      WorkedValuesRow{"M16OneStartPitch3MediumFit", 16, 3, 1, 8, 100,
                                      Fit::MediumFit, "15.579mm - 15.952mm", "11.40537",
                                      "F121.28"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitValues, shouldComputeIntermediatesOfTheM12Rows) {
    const FitValues medium = ComputeFit(12, 1.75, Fit::MediumFit);
    EXPECT_DOUBLE_EQ(medium.deviation, -0.03425);
    EXPECT_NEAR(medium.tolerance6, 0.259014181830, 1e-12);
    EXPECT_DOUBLE_EQ(medium.shankUpper, 12 - 0.03425);
    const double radius = PathRadius(medium.shankUpper, 6, 1.75, 1);
    EXPECT_NEAR(radius, 7.656773600125, 1e-12);
    // The thread depth is what separates the path from the shank and tool radii.
    EXPECT_NEAR(medium.shankUpper * 0.5 + 3 - radius, 1.326101399875, 1e-12);
}

TEST(FitValues, shouldUseTheLeadForToleranceAndThePitchOfOneStartForDepth) {
    const FitValues fit = ComputeFit(16, 3, Fit::MediumFit);
    EXPECT_DOUBLE_EQ(fit.deviation, -0.048);
    EXPECT_NEAR(fit.tolerance6, 0.372596434801, 1e-12);
    const double depth = fit.shankUpper * 0.5 + 4 - PathRadius(fit.shankUpper, 8, 3, 2);
    EXPECT_NEAR(depth, 1.13665834275, 1e-12);
}

TEST(FitValues, shouldBaseTheFitOfSeveralStartsOnThePitchBetweenCrests) {
    for (const Fit fit : {Fit::CloseFit, Fit::MediumFit, Fit::FreeFit}) {
        const FitValues twoStarts = ComputeFit(16, 3, 2, fit);
        const FitValues pitch = ComputeFit(16, 1.5, 1, fit);
        EXPECT_EQ(twoStarts.deviation, pitch.deviation);
        EXPECT_EQ(twoStarts.tolerance6, pitch.tolerance6);
        EXPECT_EQ(twoStarts.shankLower, pitch.shankLower);
        // Zero or fewer starts leave the lead as it is.
        for (const std::int32_t starts : {-2, 0, 1}) {
            const FitValues single = ComputeFit(16, 3, starts, fit);
            EXPECT_EQ(single.tolerance6, ComputeFit(16, 3, fit).tolerance6) << starts;
            EXPECT_EQ(single.deviation, ComputeFit(16, 3, fit).deviation) << starts;
        }
    }
    EXPECT_DOUBLE_EQ(ComputeFit(16, 3, 2, Fit::MediumFit).deviation, -0.0315);
}

TEST(FitValues, shouldGiveTheUnitPitchTolerance) {
    const FitValues fit = ComputeFit(10, 1, Fit::FreeFit);
    EXPECT_DOUBLE_EQ(fit.tolerance6, (180 - 3.15) * 0.001);
    EXPECT_DOUBLE_EQ(fit.deviation, -0.026);
}

TEST(FitValues, shouldHalveTheDepthWhenStartsDoubleAtTheSameLead) {
    const double oneStart = 10.0 - PathRadius(12, 8, 2, 1);
    const double twoStarts = 10.0 - PathRadius(12, 8, 2, 2);
    EXPECT_DOUBLE_EQ(twoStarts * 2, oneStart);
}

TEST(FitValues, shouldShareShankUpperOfMediumAndFreeFitAndDifferInLowerOnly) {
    const FitValues medium = ComputeFit(12, 1.75, Fit::MediumFit);
    const FitValues free = ComputeFit(12, 1.75, Fit::FreeFit);
    EXPECT_EQ(medium.shankUpper, free.shankUpper);
    EXPECT_LT(free.shankLower, medium.shankLower);
}

TEST(FitValues, shouldTreatAnUnknownFitAsExactSize) {
    for (const auto code : {-1, 4, 100}) {
        const auto fit = static_cast<Fit>(code);
        const FitValues values = ComputeFit(12, 1.75, fit);
        EXPECT_EQ(values.shankUpper, 12.0) << code;
        EXPECT_FALSE(values.hasLowerLimit) << code;
        EXPECT_STREQ(FitText(fit), "Machine to Size - default") << code;
    }
    EXPECT_STREQ(FitText(Fit::CloseFit), "Close Fit - 4h");
    EXPECT_STREQ(FitText(Fit::MediumFit), "Medium Fit - 6g");
    EXPECT_STREQ(FitText(Fit::FreeFit), "Free Fit - 8g");
}

struct FaultRow {
    const char* name;
    std::function<void()> compute;
    const char* message;
};

class GeometryFaults : public ::testing::TestWithParam<FaultRow> {};

TEST_P(GeometryFaults, shouldStopWithTheFaultMessage) {
    try {
        GetParam().compute();
        FAIL() << "no fault raised";
    } catch (const GenerationError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllFaults, GeometryFaults,
    ::testing::Values(
        FaultRow{"ZeroStartsDivideByZero", [] { PathRadius(12, 6, 1.75, 0); },
                 kDivisionByZeroMessage},
        FaultRow{"ZeroDiameterDividesTheFeedByZero", [] { PathFeed(100, 7.5, 0); },
                 kDivisionByZeroMessage},
        FaultRow{"ZeroDiameterAndZeroFeedAreInvalid", [] { PathFeed(0, 7.5, 0); },
                 kInvalidOperationMessage},
        FaultRow{"ZeroDiameterAndZeroRadiusAreInvalid", [] { PathFeed(100, 0, 0); },
                 kInvalidOperationMessage},
        FaultRow{"ZeroPitchDividesTheToleranceByZero", [] { ComputeFit(12, 0, Fit::ExactSize); },
                 kDivisionByZeroMessage},
        FaultRow{"ZeroPitchAndZeroStartsAreInvalid", [] { PathRadius(12, 6, 0, 0); },
                 kInvalidOperationMessage},
        FaultRow{"HugePitchOverflowsItsSquare", [] { ComputeFit(12, 1e200, Fit::ExactSize); },
                 kOverflowMessage},
        FaultRow{"HugeFeedOverflows", [] { PathFeed(1e308, 10, 1); }, kOverflowMessage},
        FaultRow{"HugeRadiusOverflowsTheMinorDiameter", [] { MinorDiameter(1e308, 6); },
                 kOverflowMessage},
        FaultRow{"InfiniteLessInfiniteIsInvalid", [] { PathRadius(HUGE_VAL, -HUGE_VAL, 1, 1); },
                 kInvalidOperationMessage},
        FaultRow{"NegativePitchIsRefused", [] { ComputeFit(12, -1, Fit::MediumFit); },
                 "The pitch P = -1 is negative; enter a positive pitch"},
        FaultRow{"NegativePitchIsNamedInGeneralForm", [] { ComputeFit(12, -0.25, Fit::ExactSize); },
                 "The pitch P = -0.25 is negative; enter a positive pitch"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FitValues, shouldTakeUnderflowAsNoFault) {
    // The square of the pitch underflows to zero; the run goes on.
    const FitValues fit = ComputeFit(12, 1e-300, Fit::MediumFit);
    EXPECT_TRUE(std::isfinite(fit.tolerance6));
    EXPECT_TRUE(std::isfinite(PathRadius(fit.shankUpper, 6, 1e-300, 1)));
}

TEST(FitValues, shouldTakeManyStartsWithoutWrappingTheirCount) {
    // N * 8 would not fit a 32-bit integer; the depth stays a tiny positive number.
    const double radius = PathRadius(12, 6, 1, 2147483647);
    EXPECT_LT(radius, 9.0);
    EXPECT_GT(radius, 9.0 - 1e-8);
}

struct DepthRow {
    const char* name;
    double shankUpper, toolD, P;
    std::int32_t N;
};

class SharedThreadDepth : public ::testing::TestWithParam<DepthRow> {};

// The checks and the preview take the depth the path radius is cut with, to the last bit.
TEST_P(SharedThreadDepth, shouldBeTheDepthThePathRadiusTakesOff) {
    const DepthRow& row = GetParam();
    const double depth = ThreadDepth(row.P, row.N);
    const double expected = (row.shankUpper * 0.5 + row.toolD * 0.5) - depth;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(PathRadius(row.shankUpper, row.toolD, row.P, row.N)),
              std::bit_cast<std::uint64_t>(expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedThreadDepth,
                         ::testing::Values(DepthRow{"M12x175OneStart", 12, 6, 1.75, 1},
                                           DepthRow{"M6x1MediumFit", 5.974, 4, 1, 1},
                                           DepthRow{"FinePitchManyStarts", 12, 6.35, 0.02, 125},
                                           DepthRow{"ThirdOfAPitch", 10.3, 3.3, 1.3, 3},
                                           DepthRow{"MostStarts", 12, 6, 1, 2147483647}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadDepth, shouldBeNotANumberWithoutStarts) {
    EXPECT_TRUE(std::isnan(ThreadDepth(1.5, 0)));
}

// The heights every part takes from the job: the rise to clearance height in the program
// is the clearance height, and the note of the tool's bottom is its height.
TEST(JobHeights, shouldBeTheHeightsTheProgramPrints) {
    JobParameters job = test::FirstStartJob();
    job.CZ = 1.25;
    job.G = 0.1;
    job.toolL1 = 0.2;
    job.L = 7.5;
    EXPECT_EQ(ClearanceHeight(job), (1.25 + 0.1) + 0.2);
    EXPECT_EQ(ThreadBottomZ(job), 1.25 - 7.5);
    EXPECT_EQ(ToolBottomZ(job), (1.25 - 7.5) - 0.2);
    const test::RunResult run = test::RunProgram(job, test::FirstStartTexts());
    ASSERT_EQ(run.error, "");
    ASSERT_GE(run.lines.size(), 17u);
    EXPECT_EQ(run.lines[9], "G0 Z1.55");
    EXPECT_EQ(run.lines[16],
              "(NOTE Bottom of tool feeds down to Z-6.45000 It MUST be clear around thread)");
}

TEST(JobHeights, shouldStopOnAnOverflowingClearance) {
    JobParameters job = test::FirstStartJob();
    job.CZ = 1.7e308;
    job.G = 1.7e308;
    try {
        ClearanceHeight(job);
        FAIL() << "no fault raised";
    } catch (const GenerationError& e) {
        EXPECT_STREQ(e.what(), kOverflowMessage);
    }
}

} // namespace
} // namespace spirocut
