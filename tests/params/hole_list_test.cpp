// The hole list's texts both ways and its patterns: the "[Holes]" value, CSV files, pasted
// spreadsheet rows (good ones, and bad ones whose error names the line), the bolt circle and
// the grid, and the bound on the number of holes.

#include "params/hole_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using Holes = std::vector<Hole>;

::testing::AssertionResult SameHoles(const Holes& expected, const Holes& actual) {
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure()
               << "expected " << expected.size() << " holes, got " << actual.size();
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!(expected[i] == actual[i])) {
            return ::testing::AssertionFailure()
                   << "hole " << i + 1 << ": expected (" << expected[i].X << ", " << expected[i].Y
                   << ", " << expected[i].Z << "), got (" << actual[i].X << ", " << actual[i].Y
                   << ", " << actual[i].Z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// One "[Holes]" value.
struct ValueRow {
    const char* name;
    const char* text;
    char separator;
    bool readable;
    Hole hole;
};

class HoleValueRow : public ::testing::TestWithParam<ValueRow> {};

TEST_P(HoleValueRow, shouldReadThreeNumbersOrNothing) {
    const ValueRow& row = GetParam();
    const std::optional<Hole> hole = ParseHoleValue(row.text, row.separator);
    ASSERT_EQ(hole.has_value(), row.readable);
    if (row.readable) {
        EXPECT_TRUE(SameHoles({row.hole}, {*hole}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, HoleValueRow,
    ::testing::Values(ValueRow{"plainPoint", "10 20 -1.5", '.', true, {10.0, 20.0, -1.5}},
                      ValueRow{"commaSeparator", "10,25 -2,5 0", ',', true, {10.25, -2.5, 0.0}},
                      ValueRow{"tabsAndRunsOfBlanks", "\t1  2\t 3 ", '.', true, {1.0, 2.0, 3.0}},
                      ValueRow{"exponent", "1E-3 2e2 0", '.', true, {0.001, 200.0, 0.0}},
                      ValueRow{"twoNumbers", "10 20", '.', false, {}},
                      ValueRow{"fourNumbers", "1 2 3 4", '.', false, {}},
                      ValueRow{"wordForNumber", "1 two 3", '.', false, {}},
                      ValueRow{"wrongSeparator", "1.5 2 3", ',', false, {}},
                      ValueRow{"commasBetweenNumbers", "1,2,3", '.', false, {}},
                      ValueRow{"empty", "", '.', false, {}},
                      ValueRow{"beyondRange", "1e999 0 0", '.', false, {}},
                      ValueRow{"notANumber", "nan 0 0", '.', false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class HoleValueRoundTrip : public ::testing::TestWithParam<char> {};

TEST_P(HoleValueRoundTrip, shouldReadBackWhatItWrites) {
    const char separator = GetParam();
    const Holes holes = {{0.0, 0.0, 0.0},
                         {12.5, -7.25, -1.8},
                         {0.1, 0.2, 0.3},
                         {-1e-7, 1e15, 3.0},
                         {123456.789, -0.001, 42.0}};
    for (const Hole& hole : holes) {
        const std::string text = FormatHoleValue(hole, separator);
        const std::optional<Hole> back = ParseHoleValue(text, separator);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_TRUE(SameHoles({hole}, {*back})) << text;
    }
    EXPECT_EQ(FormatHoleValue({12.5, -7.25, 0.0}, separator),
              separator == ',' ? "12,5 -7,25 0" : "12.5 -7.25 0");
}

INSTANTIATE_TEST_SUITE_P(Separators, HoleValueRoundTrip, ::testing::Values('.', ','),
                         [](const auto& info) {
                             return std::string(info.param == '.' ? "point" : "comma");
                         });

TEST(HoleKeys, shouldCountFromOne) {
    EXPECT_EQ(HoleKey(1), "Hole1");
    EXPECT_EQ(HoleKey(12), "Hole12");
}

// A text read as CSV or as a paste: the holes, or the error's start (naming the line) and a
// word of what is wrong.
struct ReadRow {
    const char* name;
    std::string text;
    Holes holes;
    const char* errorStart; // empty when the text is good
    const char* errorWord;
};

class CsvRow : public ::testing::TestWithParam<ReadRow> {};

TEST_P(CsvRow, shouldReadRowsOrNameTheBadLine) {
    const ReadRow& row = GetParam();
    const HoleListResult result = ReadHoleCsv(row.text, -4.0);
    if (std::string(row.errorStart).empty()) {
        EXPECT_TRUE(result.Ok()) << result.error;
        EXPECT_TRUE(SameHoles(row.holes, result.holes));
    } else {
        EXPECT_FALSE(result.Ok());
        EXPECT_TRUE(result.holes.empty());
        EXPECT_EQ(result.error.rfind(row.errorStart, 0), 0u) << result.error;
        EXPECT_NE(result.error.find(row.errorWord), std::string::npos) << result.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvRow,
    ::testing::Values(
        ReadRow{"xyzRows", "1,2,3\n4,5,6\n", {{1, 2, 3}, {4, 5, 6}}, "", ""},
        ReadRow{"missingZTakesDefault", "1,2\n4,5,6", {{1, 2, -4}, {4, 5, 6}}, "", ""},
        ReadRow{"emptyZTakesDefault", "1,2,\n", {{1, 2, -4}}, "", ""},
        ReadRow{"headerCommentsAndBlankLines",
                "# holes of the flange\nX,Y,Z\n\n 1.5 , -2 # first\n\r\n3,4,5\n",
                {{1.5, -2, -4}, {3, 4, 5}},
                "",
                ""},
        ReadRow{"crLfAndCrLines", "1,2\r\n3,4\r5,6", {{1, 2, -4}, {3, 4, -4}, {5, 6, -4}}, "", ""},
        ReadRow{"byteOrderMark", "\xEF\xBB\xBFx,y\n1,2\n", {{1, 2, -4}}, "", ""},
        ReadRow{"nothingButComments", "# none\n\n", {}, "", ""},
        ReadRow{"letterInY", "X,Y\n1,2\n3,abc\n", {}, "Line 3:", "Y value \"abc\""},
        ReadRow{"oneValue", "1,2\n\n7\n", {}, "Line 3:", "1 value"},
        ReadRow{"fourValues", "1,2,3,4\n", {}, "Line 1:", "4 values"},
        ReadRow{"missingX", "1,2\n,5\n", {}, "Line 2:", "X value is missing"},
        ReadRow{"commaDecimals", "1,5;2,5\n", {}, "Line 1:", "Y value"},
        ReadRow{"secondHeader", "X,Y\n1,2\nX,Y\n", {}, "Line 3:", "X value \"X\""},
        ReadRow{"countsCommentLines", "# a\n# b\n1,2\n1,2,z\n", {}, "Line 4:", "Z value"},
        ReadRow{"infinity", "1,1e999\n", {}, "Line 1:", "Y value"}),
    [](const auto& info) { return std::string(info.param.name); });

class PasteRow : public ::testing::TestWithParam<ReadRow> {};

TEST_P(PasteRow, shouldReadRowsOrNameTheBadLine) {
    const ReadRow& row = GetParam();
    const HoleListResult result = ReadPastedHoles(row.text, ',', 2.0);
    if (std::string(row.errorStart).empty()) {
        EXPECT_TRUE(result.Ok()) << result.error;
        EXPECT_TRUE(SameHoles(row.holes, result.holes));
    } else {
        EXPECT_FALSE(result.Ok());
        EXPECT_TRUE(result.holes.empty());
        EXPECT_EQ(result.error.rfind(row.errorStart, 0), 0u) << result.error;
        EXPECT_NE(result.error.find(row.errorWord), std::string::npos) << result.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, PasteRow,
    ::testing::Values(
        ReadRow{
            "tabsWithCommaDecimals", "1,5\t2,5\t-1\n3\t4\n", {{1.5, 2.5, -1}, {3, 4, 2}}, "", ""},
        ReadRow{"semicolonsWithPointDecimals", "1.5;2.5;-1\r\n", {{1.5, 2.5, -1}}, "", ""},
        ReadRow{"emptyTrailingCells", "1\t2\t\t\n", {{1, 2, 2}}, "", ""},
        ReadRow{"headerRow", "X\tY\tZ\n1\t2\t3\n", {{1, 2, 3}}, "", ""},
        ReadRow{"blanksWithoutTabs", "  1  2 3\n\n4 5\n", {{1, 2, 3}, {4, 5, 2}}, "", ""},
        ReadRow{"badCell", "1\t2\n3\tx\n", {}, "Line 2:", "Y value \"x\""},
        ReadRow{"emptyX", "\t2\t3\n", {}, "Line 1:", "X value is missing"},
        ReadRow{"fourCells", "1;2;3;4\n", {}, "Line 1:", "4 values"},
        ReadRow{"oneCell", "1\t2\n\n5\n", {}, "Line 3:", "1 value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HoleCsv, shouldReadBackWhatItWrites) {
    const Holes holes = {{0.1, -0.2, 3.0}, {1e-5, 123.456, -7.5}, {-40.0, 0.0, 0.0}};
    const std::string text = WriteHoleCsv(holes);
    EXPECT_EQ(text.substr(0, 6), "X,Y,Z\n");
    const HoleListResult back = ReadHoleCsv(text, 99.0);
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_TRUE(SameHoles(holes, back.holes));
}

// The list never grows beyond kMaxHoles, whatever makes it.
TEST(HoleBound, shouldRefuseMoreHolesThanTheBound) {
    std::string rows;
    for (std::size_t i = 0; i <= kMaxHoles; ++i) {
        rows += "1,2\n";
    }
    const HoleListResult csv = ReadHoleCsv(rows, 0.0);
    EXPECT_FALSE(csv.Ok());
    EXPECT_TRUE(csv.holes.empty());
    EXPECT_NE(csv.error.find("10000"), std::string::npos) << csv.error;

    rows.erase(0, 4); // exactly kMaxHoles rows
    EXPECT_EQ(ReadHoleCsv(rows, 0.0).holes.size(), kMaxHoles);

    EXPECT_FALSE(GridHoles({0, 0, 101, 100, 1, 1, 0}).Ok());
    EXPECT_EQ(GridHoles({0, 0, 100, 100, 1, 1, 0}).holes.size(), kMaxHoles);
    EXPECT_FALSE(BoltCircleHoles({0, 0, 10, 10001, 0, 0}).Ok());
    EXPECT_FALSE(GridHoles({0, 0, 2147483647, 2147483647, 1, 1, 0}).Ok());
}

TEST(HoleTexts, shouldNeverThrowOnArbitraryBytes) {
    std::mt19937 random(23);
    const std::string alphabet = "0123456789.,;\t \n\r#-+eExyzXYZ\xEF\xBB\xBF\0";
    for (int run = 0; run < 2000; ++run) {
        std::string text;
        const auto length = random() % 60;
        for (std::uint32_t i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        for (const HoleListResult& result :
             {ReadHoleCsv(text, 0.0), ReadPastedHoles(text, ',', 0.0)}) {
            // An error leaves no holes, and every hole read is finite.
            EXPECT_TRUE(result.Ok() || result.holes.empty()) << text;
            for (const Hole& hole : result.holes) {
                EXPECT_TRUE(std::isfinite(hole.X) && std::isfinite(hole.Y) && std::isfinite(hole.Z))
                    << text;
            }
        }
        (void)ParseHoleValue(text, ',');
    }
}

// A bolt circle of 8 on a 50 mm circle about (10, 20) from the start angle: 45 degree steps.
struct BoltRow {
    const char* name;
    double startAngle;
    double firstX, firstY; // the first hole, off the centre
};

class BoltCircleRow : public ::testing::TestWithParam<BoltRow> {};

TEST_P(BoltCircleRow, shouldSpaceEightHolesByFortyFiveDegrees) {
    const BoltRow& row = GetParam();
    const HoleListResult result = BoltCircleHoles({10.0, 20.0, 50.0, 8, row.startAngle, -3.0});
    ASSERT_TRUE(result.Ok()) << result.error;
    ASSERT_EQ(result.holes.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        const double angle =
            (row.startAngle + 45.0 * static_cast<double>(k)) * std::numbers::pi / 180.0;
        EXPECT_NEAR(result.holes[k].X, 10.0 + 25.0 * std::cos(angle), 1e-12) << k;
        EXPECT_NEAR(result.holes[k].Y, 20.0 + 25.0 * std::sin(angle), 1e-12) << k;
        EXPECT_EQ(result.holes[k].Z, -3.0);
    }
    EXPECT_NEAR(result.holes[0].X - 10.0, row.firstX, 1e-12);
    EXPECT_NEAR(result.holes[0].Y - 20.0, row.firstY, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Angles, BoltCircleRow,
                         ::testing::Values(BoltRow{"fromPlusX", 0.0, 25.0, 0.0},
                                           BoltRow{"fromFortyFive", 45.0, 17.677669529663689,
                                                   17.677669529663689},
                                           BoltRow{"fromMinusY", -90.0, 0.0, -25.0},
                                           BoltRow{"wholeTurnsAdded", 720.0 + 180.0, -25.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// At every quarter turn the coordinates are exact: no 1e-15 left over from cos(90).
TEST(BoltCircle, shouldPlaceQuarterTurnsExactly) {
    const HoleListResult result = BoltCircleHoles({10.0, 20.0, 50.0, 8, 0.0, 0.0});
    ASSERT_EQ(result.holes.size(), 8u);
    const Holes quarters = {result.holes[0], result.holes[2], result.holes[4], result.holes[6]};
    EXPECT_TRUE(SameHoles({{35, 20, 0}, {10, 45, 0}, {-15, 20, 0}, {10, -5, 0}}, quarters));
}

TEST(BoltCircle, shouldRefuseWhatIsNoCircle) {
    EXPECT_FALSE(BoltCircleHoles({0, 0, 10, 0, 0, 0}).Ok());
    EXPECT_FALSE(BoltCircleHoles({0, 0, -10, 4, 0, 0}).Ok());
    EXPECT_FALSE(BoltCircleHoles({0, 0, NAN, 4, 0, 0}).Ok());
    EXPECT_FALSE(BoltCircleHoles({0, 0, 10, 4, INFINITY, 0}).Ok());
    const HoleListResult one = BoltCircleHoles({1, 2, 10, 1, 90, 3});
    EXPECT_TRUE(SameHoles({{1, 7, 3}}, one.holes));
}

TEST(HoleGrid, shouldListThreeRowsOfFourRowByRow) {
    const HoleListResult result = GridHoles({5.0, -10.0, 3, 4, 12.5, 20.0, -1.0});
    ASSERT_TRUE(result.Ok()) << result.error;
    Holes expected;
    for (const double y : {-10.0, 10.0, 30.0}) {
        for (const double x : {5.0, 17.5, 30.0, 42.5}) {
            expected.push_back({x, y, -1.0});
        }
    }
    EXPECT_TRUE(SameHoles(expected, result.holes));
}

TEST(HoleGrid, shouldRefuseEmptyOrUnreadableGrids) {
    EXPECT_FALSE(GridHoles({0, 0, 0, 4, 1, 1, 0}).Ok());
    EXPECT_FALSE(GridHoles({0, 0, 3, -1, 1, 1, 0}).Ok());
    EXPECT_FALSE(GridHoles({0, 0, 3, 4, NAN, 1, 0}).Ok());
}

} // namespace
} // namespace spirocut
