// Arc blocks in the five centre notations, the mode lines around them, and the comment for
// an unknown notation.

#include "program_lines.h"
#include "tests/support/arc_block.h"

#include <gtest/gtest.h>

#include <string>

namespace spirocut {
namespace {

using test::Lines;
using test::SameLines;

const Point3 kPartialStart{17.74388, 21.36545, 3.0};
const Point3 kPartialEnd{4.94554, 26.02367, 2.0};
const Point3 kCircleEnd{4.94554, 26.02367, 0.5};

const char* const kUnknownComment = "(Unknown Incremental Arc Definition Encountered. Please "
                                    "contact Technical Support at support@spirocut.example)";

JobParameters CentreJob(int centreType, bool useG901) {
    JobParameters job;
    job.CX = 10;
    job.CY = 20;
    job.CentreType = static_cast<ArcCentre>(centreType);
    job.UseG901 = useG901;
    return job;
}

struct ArcRow {
    const char* name;
    int centreType;
    bool useG901;
    Lines firstArc; // the partial arc, first of its start
    Lines nextArc;  // the following complete circle
    Lines restore;  // the mode restore after the last arc
};

class ArcBlocks : public ::testing::TestWithParam<ArcRow> {};

TEST_P(ArcBlocks, shouldWriteTheFirstArcWithItsModeLines) {
    const ArcRow& row = GetParam();
    LineListSink sink;
    WriteArcBlock(CentreJob(row.centreType, row.useG901), kPartialStart, kPartialEnd, true, sink);
    EXPECT_TRUE(SameLines(row.firstArc, sink.lines));
}

TEST_P(ArcBlocks, shouldWriteACompleteCircleWithoutModeLines) {
    const ArcRow& row = GetParam();
    LineListSink sink;
    WriteArcBlock(CentreJob(row.centreType, row.useG901), kPartialEnd, kCircleEnd, false, sink);
    EXPECT_TRUE(SameLines(row.nextArc, sink.lines));
}

TEST_P(ArcBlocks, shouldRestoreTheModesOfTheSetUpLine) {
    const ArcRow& row = GetParam();
    LineListSink sink;
    WriteModeRestore(CentreJob(row.centreType, row.useG901), sink);
    EXPECT_TRUE(SameLines(row.restore, sink.lines));
}

const char* const kAbsoluteFirst = "G2 X4.94554 Y26.02367 Z2.00000 I10.00000 J20.00000";
const char* const kAbsoluteNext = "G2 X4.94554 Y26.02367 Z0.50000 I10.00000 J20.00000";
const char* const kCentreNext = "G2 X0.00000 Y0.00000 Z-1.50000 I5.05446 J-6.02367";
const char* const kPointNext = "G2 X0.00000 Y0.00000 Z-1.50000 I-5.05446 J6.02367";
const char* const kCP1First = "G2 X-12.79834 Y4.65822 Z-1.00000 I-7.74388 J-1.36545";
const char* const kP1CFirst = "G2 X-12.79834 Y4.65822 Z-1.00000 I7.74388 J1.36545";
const char* const kCP2First = "G2 X-12.79834 Y4.65822 Z-1.00000 I5.05446 J-6.02367";
const char* const kP2CFirst = "G2 X-12.79834 Y4.65822 Z-1.00000 I-5.05446 J6.02367";

INSTANTIATE_TEST_SUITE_P(
    AllNotations, ArcBlocks,
    ::testing::Values(
        ArcRow{"AbsoluteWithG901", 0, true, {kAbsoluteFirst}, {kAbsoluteNext}, {}},
        ArcRow{"AbsoluteWithoutG901", 0, false, {kAbsoluteFirst}, {kAbsoluteNext}, {}},
        ArcRow{
            "CP1WithG901", 1, true, {"G91", "G91.1", kCP1First}, {kCentreNext}, {"G90", "G90.1"}},
        ArcRow{"CP1WithoutG901", 1, false, {"G91", kCP1First}, {kCentreNext}, {"G90"}},
        ArcRow{"P1CWithG901", 2, true, {"G91", "G91.1", kP1CFirst}, {kPointNext}, {"G90", "G90.1"}},
        ArcRow{"P1CWithoutG901", 2, false, {"G91", kP1CFirst}, {kPointNext}, {"G90"}},
        ArcRow{
            "CP2WithG901", 3, true, {"G91", "G91.1", kCP2First}, {kCentreNext}, {"G90", "G90.1"}},
        ArcRow{"CP2WithoutG901", 3, false, {"G91", kCP2First}, {kCentreNext}, {"G90"}},
        ArcRow{"P2CWithG901", 4, true, {"G91", "G91.1", kP2CFirst}, {kPointNext}, {"G90", "G90.1"}},
        ArcRow{"P2CWithoutG901", 4, false, {"G91", kP2CFirst}, {kPointNext}, {"G90"}},
        ArcRow{
            "UnknownFiveWithG901", 5, true, {kUnknownComment}, {kUnknownComment}, {"G90", "G90.1"}},
        ArcRow{
            "UnknownMinusOneWithoutG901", -1, false, {kUnknownComment}, {kUnknownComment}, {"G90"}},
        ArcRow{"UnknownMinus128WithG901",
               -128,
               true,
               {kUnknownComment},
               {kUnknownComment},
               {"G90", "G90.1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArcBlock, shouldWriteATinyNegativeDifferenceWithoutSign) {
    LineListSink sink;
    const Point3 start{8.0, 0.0, 1.0};
    const Point3 end{8.0 - 1e-12, -1e-9, 0.0};
    JobParameters job = CentreJob(1, false);
    job.CX = 0;
    job.CY = 0;
    WriteArcBlock(job, start, end, false, sink);
    EXPECT_TRUE(SameLines({"G2 X0.00000 Y0.00000 Z-1.00000 I-8.00000 J0.00000"}, sink.lines));
}

TEST(ArcBlock, shouldStopOnAnOverflowingDifference) {
    LineListSink sink;
    const Point3 start{-1.7e308, 0.0, 0.0};
    const Point3 end{1.7e308, 0.0, 0.0};
    try {
        WriteArcBlock(CentreJob(2, true), start, end, true, sink);
        FAIL() << "no fault raised";
    } catch (const GenerationError& e) {
        EXPECT_STREQ(e.what(), kOverflowMessage);
    }
    // The mode lines come before the block, so they stay delivered.
    EXPECT_TRUE(SameLines({"G91", "G91.1"}, sink.lines));
}

} // namespace
} // namespace spirocut
