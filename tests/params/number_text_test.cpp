// Number text: the format tables, the three parsers with '.' and ',' as separator, hostile
// input, and a check of FormatFixed against an exact decimal reference.

#include "params/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {
namespace {

// Names the rows of a table in the test output.
template <typename Row> std::string RowName(const testing::TestParamInfo<Row>& info) {
    // Names each instantiated row in the test output. gtest accepts only letters, digits and
    // underscores in these names, and each must be unique within a suite, so every name in the
    // tables below keeps to that.
    return info.param.name;
}

// ---------------------------------------------------------------------------------------
// FormatGeneral

struct GeneralRow {
    const char* name;
    double x;
    // The expected texts with '.' and with ',' as separator. Rows with no fraction expect one text
    // for both, and the exponent letter stays E in either.
    const char* point;
    const char* comma;
};

// gtest finds this overload by argument-dependent lookup. When a check fails it prints only the
// row's name, not the bytes of the whole struct.
void PrintTo(const GeneralRow& row, std::ostream* out) {
    *out << row.name;
}

class FormatGeneralTable : public testing::TestWithParam<GeneralRow> {};

TEST_P(FormatGeneralTable, shouldWriteAtMostFifteenSignificantDigits) {
    const GeneralRow& row = GetParam();
    EXPECT_EQ(FormatGeneral(row.x, '.'), row.point);
    EXPECT_EQ(FormatGeneral(row.x, ','), row.comma);
}

// Worked cases: 0.1 + 0.2 is stored as 0.30000000000000004, and fifteen digits give 0.3.
// 999999999999999.9 rounded to fifteen digits carries into a sixteenth place, 1000000000000000,
// which is 1E15 and so takes the E form.
const GeneralRow generalRows[] = {
    {"toolDiameter", 6.35, "6.35", "6,35"},
    {"integerFour", 4, "4", "4"},
    {"hundred", 100, "100", "100"},
    {"sumOfTenths", 0.1 + 0.2, "0.3", "0,3"},
    {"twoThirds", 2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
    {"hundredThirds", 100.0 / 3.0, "33.3333333333333", "33,3333333333333"},
    {"fiveHundredths", 0.05, "0.05", "0,05"},
    {"smallestPlainForm", 0.0001, "0.0001", "0,0001"},
    {"largestScientificBelowOne", 0.00001, "1E-5", "1E-5"},
    {"smallScientific", 1.5E-7, "1.5E-7", "1,5E-7"},
    {"fifteenDigitInteger", 123456789012345.0, "123456789012345", "123456789012345"},
    {"roundsUpToTenPowerFifteen", 999999999999999.9, "1E15", "1E15"},
    {"eighteenDigitInteger", 123456789012345678.0, "1.23456789012346E17", "1,23456789012346E17"},
    {"negativeLarge", -2.5E20, "-2.5E20", "-2,5E20"},
    {"negativeZero", -0.0, "0", "0"},
    {"positiveZero", 0.0, "0", "0"},
    {"half", 0.5, "0.5", "0,5"},
    {"negativeFraction", -0.125, "-0.125", "-0,125"},
    {"largestPlainInteger", 999999999999999.0, "999999999999999", "999999999999999"},
    {"tenPowerFifteen", 1E15, "1E15", "1E15"},
    {"doubleMax", std::numeric_limits<double>::max(), "1.79769313486232E308",
     "1,79769313486232E308"},
    {"smallestSubnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324",
     "4,94065645841247E-324"},
    {"negativeTinyScientific", -1.25E-100, "-1.25E-100", "-1,25E-100"},
    {"infinity", std::numeric_limits<double>::infinity(), "INF", "INF"},
    {"negativeInfinityWithoutSign", -std::numeric_limits<double>::infinity(), "INF", "INF"},
    {"notANumber", std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
};

INSTANTIATE_TEST_SUITE_P(Examples, FormatGeneralTable, testing::ValuesIn(generalRows),
                         RowName<GeneralRow>);

// ---------------------------------------------------------------------------------------
// FormatFixed

struct FixedRow {
    const char* name;
    double x;
    // The wanted decimals. The table also has counts above 18 and below 0, which act as 18 and as
    // none.
    int decimals;
    // The expected text with '.' as separator; the test derives the ',' form from it.
    const char* point;
};

// Prints only the row's name when a check fails.
void PrintTo(const FixedRow& row, std::ostream* out) {
    *out << row.name;
}

class FormatFixedTable : public testing::TestWithParam<FixedRow> {};

TEST_P(FormatFixedTable, shouldRoundOnTheEighteenDigitExpansion) {
    const FixedRow& row = GetParam();
    EXPECT_EQ(FormatFixed(row.x, row.decimals, '.'), row.point);
    // The ',' expectation is the '.' one with each point replaced. Every expected text holds at
    // most one point, E forms included, so -2.5E20 becomes -2,5E20.
    std::string comma = row.point;
    for (char& c : comma) {
        if (c == '.') {
            c = ',';
        }
    }
    EXPECT_EQ(FormatFixed(row.x, row.decimals, ','), comma);
}

// Rounding is half away from zero on the stored value (0.125 to 0.13, -2.5 to -3), but 2.675 is
// stored below its half and gives 2.67. Only fifteen significant digits survive:
// 123456789012.34567 has twelve integer digits, leaving three decimals, 123456789012.346, and
// zeros after that. A result that rounds to zero has no minus sign, and from 1E15 in magnitude the
// text is the E form FormatGeneral writes.
const FixedRow fixedRows[] = {
    {"toolDiameter", 6.35, 5, "6.35000"},
    {"negativeOneAndHalf", -1.5, 3, "-1.500"},
    {"integerTwelve", 12, 3, "12.000"},
    {"exactHalfRoundsAway", 0.125, 2, "0.13"},
    {"storedBelowHalfRoundsDown", 2.675, 2, "2.67"},
    {"halfToNoDecimals", 2.5, 0, "3"},
    {"negativeHalfToNoDecimals", -2.5, 0, "-3"},
    {"carryThroughNines", 99.9999999, 5, "100.00000"},
    {"fifteenDigitLimit", 123456789012.34567, 5, "123456789012.34600"},
    {"negativeRoundsToZeroWithoutSign", -0.000001, 5, "0.00000"},
    {"negativeBelowHalfUnitWithoutSign", -0.000004, 5, "0.00000"},
    {"negativeHalfUnitKeepsSign", -0.000005, 5, "-0.00001"},
    {"farBelowLastPlace", 1E-20, 5, "0.00000"},
    {"tenPowerFifteenScientific", 1E15, 5, "1E15"},
    {"roundsUpToTenPowerFifteen", 999999999999999.9, 5, "1E15"},
    {"negativeZero", -0.0, 5, "0.00000"},
    {"zeroNoDecimals", 0.0, 0, "0"},
    {"fractionBelowOne", 0.5, 3, "0.500"},
    {"firstDigitDecidesUp", 0.0006, 3, "0.001"},
    {"firstDigitDecidesDown", 0.0004, 3, "0.000"},
    {"halfBelowOneToNoDecimals", 0.5, 0, "1"},
    {"belowHalfToNoDecimals", 0.49, 0, "0"},
    {"negativeRoundsUpToOne", -0.6, 0, "-1"},
    {"smallInteger", 7, 0, "7"},
    {"eighteenDecimals", 0.1, 18, "0.100000000000000000"},
    {"moreThanEighteenActAsEighteen", 0.1, 30, "0.100000000000000000"},
    {"negativeDecimalsActAsNone", 2.5, -3, "3"},
    {"fifteenDigitsThenZeros", 1.0 / 3.0, 18, "0.333333333333333000"},
    {"largeIntegerPart", 123456789012345.0, 2, "123456789012345.00"},
    {"largeIntegerRoundedToFifteen", 12345678901234.56, 3, "12345678901234.600"},
    {"coordinate", -123.456789, 5, "-123.45679"},
    {"feed", 84.123456, 2, "84.12"},
    {"largeScientific", -2.5E20, 3, "-2.5E20"},
    {"doubleMaxScientific", std::numeric_limits<double>::max(), 5, "1.79769313486232E308"},
    {"subnormalIsZero", std::numeric_limits<double>::denorm_min(), 18, "0.000000000000000000"},
    {"infinity", std::numeric_limits<double>::infinity(), 5, "INF"},
    {"negativeInfinityWithoutSign", -std::numeric_limits<double>::infinity(), 5, "INF"},
    {"notANumber", std::numeric_limits<double>::quiet_NaN(), 2, "NAN"},
};

INSTANTIATE_TEST_SUITE_P(Examples, FormatFixedTable, testing::ValuesIn(fixedRows),
                         RowName<FixedRow>);

// Exact decimal rounding of the 18-digit expansion, done the slow way: the exact binary
// value is expanded to many digits by to_chars, rounded to 18 significant digits, then to
// the wanted number of decimals (at most 15 significant), half away from zero.
std::string ReferenceFixed(double x, int decimals) {
    // Negative zero compares equal to 0.0, so this turns it into positive zero before anything is
    // written.
    if (x == 0.0) {
        x = 0.0;
    }
    // Digits come from the magnitude. The sign is added at the end, and only when a non-zero digit
    // is kept.
    const double magnitude = std::fabs(x);
    // One leading digit, the point, 760 digits, 'e', a sign and at most three exponent digits make
    // 767 characters, which fit here.
    char wide[800];
    // 760 digits after the point give every double exactly.
    auto wideEnd =
        std::to_chars(wide, wide + sizeof wide, magnitude, std::chars_format::scientific, 760).ptr;
    const std::string_view wideText(wide, static_cast<std::size_t>(wideEnd - wide));
    const std::size_t ePos = wideText.find('e');
    int exponent = 0;
    std::string_view exponentText = wideText.substr(ePos + 1);
    // Everything after 'e' is the exponent. Its '+' is stripped because std::from_chars for
    // integers accepts a '-' but no '+'.
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    std::string digits;
    // digits gets the leading digit and the 760 after the point, 761 in all, with the point
    // skipped.
    digits.push_back(wideText[0]);
    digits.append(wideText.substr(2, ePos - 2));
    // Eighteen significant digits, rounded half up on the exact expansion.
    std::string d18 = digits.substr(0, 18);
    // The value is read as 0.digits × 10^e. For example, 6.35 is written 6.34999…e+00, so the
    // exponent is 0, e is 1, and the value reads 0.634999… × 10^1.
    int e = exponent + 1;
    // Adds one at the last digit of s, turning a run of trailing 9s into 0s. If every digit is 9,
    // the string becomes a 1 and zeros of the same length and the exponent grows by one, so 0.999
    // × 10^2 rounded up becomes 0.100 × 10^3, that is 100.
    auto roundUp = [](std::string& s, int& exp) {
        int i = static_cast<int>(s.size()) - 1;
        while (i >= 0 && s[static_cast<std::size_t>(i)] == '9') {
            s[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++exp;
        } else {
            ++s[static_cast<std::size_t>(i)];
        }
    };
    // digits[18] is the nineteenth digit, the first one dropped. digits always has 761 entries, so
    // it exists.
    if (digits[18] >= '5') {
        roundUp(d18, e);
    }
    // For zero, to_chars writes all zeros with exponent 0, which would make e 1. This sets the
    // digits to zeros and e to 0 instead.
    if (magnitude == 0.0) {
        d18 = std::string(18, '0');
        e = 0;
    }
    // keep counts the significant digits up to the last wanted decimal: the e digits before the
    // point plus the decimals, but never more than fifteen. For 123456789012.34567 with five
    // decimals, e is 12, so keep is min(17, 15) = 15.
    int keep = std::min(e + decimals, 15);
    std::string kept;
    // A negative keep means the value lies below a tenth of the last decimal place, so kept stays
    // empty and the text is all zeros. A keep of zero still rounds on the first digit.
    if (keep >= 0 && magnitude != 0.0) {
        kept = d18.substr(0, static_cast<std::size_t>(keep));
        // keep is at most fifteen, so d18[keep] is always present: it is the first dropped digit
        // of the eighteen.
        if (d18[static_cast<std::size_t>(keep)] >= '5') {
            // With nothing kept yet, rounding up yields one unit of the last decimal place, 0.1 ×
            // 10^(e+1). For 0.5 with no decimals, 5.0e-01 gives e = 0 and keep = 0. The dropped
            // digit is 5, so kept becomes 1 with e = 1, and the text is 1.
            if (kept.empty()) {
                kept = "1";
                ++e;
            } else {
                roundUp(kept, e);
            }
        }
    }
    // Empty or all-zero kept digits mean the result is zero, which is written without a minus
    // sign, as in the negative rows of the table.
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    std::string text;
    if (!zero && x < 0) {
        text += '-';
    }
    // Place the kept digits as 0.kept × 10^e on a grid of integer and fraction digits.
    std::string integerPart;
    // The first e grid places are integer digits. Places past the end of kept are zeros, so a
    // 15-digit kept with e of 17 ends in two zeros. An e of zero or less leaves the part empty,
    // and 0 is written.
    for (int i = 0; i < e; ++i) {
        integerPart +=
            (!zero && i < static_cast<int>(kept.size())) ? kept[static_cast<std::size_t>(i)] : '0';
    }
    text += integerPart.empty() ? "0" : integerPart;
    if (decimals > 0) {
        text += '.';
        // Decimal place p holds digit e + p - 1 of kept, and a negative index is a leading zero.
        // With kept 16 and e of -2, four decimals take indices -2, -1, 0 and 1 and give 0.0016.
        for (int p = 1; p <= decimals; ++p) {
            const int i = e + p - 1;
            text += (!zero && i >= 0 && i < static_cast<int>(kept.size()))
                        ? kept[static_cast<std::size_t>(i)]
                        : '0';
        }
    }
    // Only the fixed form comes out here, never an E form, INF or NAN. The values compared with it
    // must therefore stay below 1E15 in magnitude.
    return text;
}

struct SpreadRow {
    const char* name;
    // The bounds of the uniform spread the values are drawn from, and the decimals they are
    // written with.
    double low;
    double high;
    int decimals;
};

// Prints only the row's name when a check fails.
void PrintTo(const SpreadRow& row, std::ostream* out) {
    *out << row.name;
}

class FormatFixedAgainstReference : public testing::TestWithParam<SpreadRow> {};

TEST_P(FormatFixedAgainstReference, shouldMatchExactDecimalRounding) {
    const SpreadRow& row = GetParam();
    // A fixed seed draws the same 3000 values on every run, so a failure can be reproduced.
    // ASSERT_EQ stops at the first mismatch and shows the value.
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> spread(row.low, row.high);
    for (int i = 0; i < 3000; ++i) {
        const double x = spread(random);
        ASSERT_EQ(FormatFixed(x, row.decimals, '.'), ReferenceFixed(x, row.decimals))
            << "x with 17 digits: " << FormatGeneral(x, '.');
    }
}

// Values sitting on a half of the last decimal place, where the rounding rule matters most.
TEST(FormatFixedAgainstReference, shouldMatchOnHalves) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> units(-2000000, 2000000);
    for (int i = 0; i < 3000; ++i) {
        // With n drawn from ±2000000, (n + 0.5) / 1000 lies within about ±2000 on a half of the
        // third decimal, such as 1.2345 for n of 1234. The double nearest to it can sit a little
        // above or below that half, and that decides the rounding at three decimals.
        const double x = (units(random) + 0.5) / 1000.0;
        ASSERT_EQ(FormatFixed(x, 3, '.'), ReferenceFixed(x, 3)) << FormatGeneral(x, '.');
        // At two decimals the same value is not a half, so this checks ordinary rounding.
        ASSERT_EQ(FormatFixed(x, 2, '.'), ReferenceFixed(x, 2)) << FormatGeneral(x, '.');
    }
}

// FormatFixed's quick way (the shortest text that reads back) against the full 18-digit
// expansion, where they could part: values on and beside the halves of every decimal place,
// beside powers of ten, subnormal and huge values, and random bit patterns.
TEST(FormatFixedQuickWay, shouldWriteWhatTheFullExpansionWrites) {
    // values is filled from five sources below. Each value is then compared at every count of
    // decimals from 0 to 18.
    std::vector<double> values;
    std::mt19937_64 random(20261213);
    for (int d = 0; d <= 18; ++d) {
        std::uniform_int_distribution<std::int64_t> units(-2000000, 2000000);
        for (int i = 0; i < 400; ++i) {
            // For each count of decimals d, this takes a half of the d-th decimal place and the
            // doubles just above and below it; nextafter toward ±1e300 moves one step either way.
            // That is 19 × 400 × 3 = 22800 values.
            const double half = (static_cast<double>(units(random)) + 0.5) / std::pow(10.0, d);
            values.push_back(half);
            values.push_back(std::nextafter(half, 1e300));
            values.push_back(std::nextafter(half, -1e300));
        }
    }
    for (int e = -320; e <= 308; ++e) {
        // Each power of ten from 1E-320, which is subnormal, to 1E308, with its two neighbours,
        // five times it and half of it: 629 × 5 = 3145 values. 5 × 1E308 overflows, so infinity is
        // among them.
        const double power = std::pow(10.0, e);
        for (const double x : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e308),
                               5.0 * power, 0.5 * power}) {
            values.push_back(x);
        }
    }
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        // Random 64-bit patterns read as doubles cover every exponent and sign, and include NaN
        // patterns.
        values.push_back(std::bit_cast<double>(bits(random)));
    }
    // Coordinates, heights and feeds of every size a program writes, both signs.
    std::uniform_real_distribution<double> decade(-5.0, 15.0);
    for (int i = 0; i < 40000; ++i) {
        // 10 raised to a uniform power in [-5, 15) gives magnitudes from 1E-5 to just under 1E15,
        // with every decade weighted alike. Even draws stay positive and odd ones are negated.
        const double x = std::pow(10.0, decade(random));
        values.push_back(i % 2 == 0 ? x : -x);
    }
    // Hand-picked values beside halves and at the 1E15 boundary, with both zeros.
    for (const double x : {2.675, 1.005, 0.125, 1e15, 999999999999999.9, 4.35, 0.0, -0.0}) {
        values.push_back(x);
    }
    std::size_t compared = 0;
    for (const double x : values) {
        for (int decimals = 0; decimals <= 18; ++decimals) {
            ASSERT_EQ(FormatFixed(x, decimals, '.'), FormatFixedFromFullExpansion(x, decimals, '.'))
                << "x with 17 digits: " << FormatGeneral(x, '.') << ", " << decimals << " decimals";
            ++compared;
        }
    }
    // The sources give 22800 + 3145 + 20000 + 40000 + 8 = 85953 values; times 19 counts of
    // decimals, that is 1633107 comparisons. The bound only guards against the loops coming out
    // empty.
    EXPECT_GT(compared, 400000U);
}

// Every bound stays below 1E15 in magnitude, where ReferenceFixed writes the same fixed form as
// FormatFixed.
const SpreadRow spreadRows[] = {
    {"coordinatesFiveDecimals", -500.0, 500.0, 5}, {"feedsTwoDecimals", 0.0, 5000.0, 2},
    {"smallValuesThreeDecimals", -0.01, 0.01, 3},  {"largeValuesFiveDecimals", -1E13, 1E13, 5},
    {"unitRangeEighteenDecimals", -1.0, 1.0, 18},  {"wholeNumbersNoDecimals", -1E6, 1E6, 0},
};

INSTANTIATE_TEST_SUITE_P(RandomValues, FormatFixedAgainstReference, testing::ValuesIn(spreadRows),
                         RowName<SpreadRow>);

// ---------------------------------------------------------------------------------------
// ParseReal

struct RealRow {
    const char* name;
    std::string text;
    char separator;
    // An empty value means ParseReal must reject the text.
    std::optional<double> value;
};

// Some texts run to ten thousand characters and would swamp the output, so only the name is
// printed.
void PrintTo(const RealRow& row, std::ostream* out) {
    *out << row.name;
}

class ParseRealTable : public testing::TestWithParam<RealRow> {};

TEST_P(ParseRealTable, shouldReadOnlyTheStrictSyntax) {
    const RealRow& row = GetParam();
    const std::optional<double> value = ParseReal(row.text, row.separator);
    ASSERT_EQ(value.has_value(), row.value.has_value());
    if (value) {
        EXPECT_EQ(*value, *row.value);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared on its own for the
        // negative zero rows.
        EXPECT_EQ(std::signbit(*value), std::signbit(*row.value));
    }
}

// A 1 and 9999 zeros, 10^9999, far beyond the double range.
const std::string tenThousandDigits = "1" + std::string(9999, '0');
// A point and 9999 threes, which must read as the double nearest to 1/3.
const std::string tenThousandDecimals = "0." + std::string(9999, '3');
const std::string longMidpoint =
    // 2^53 + 1, halfway between two doubles, then a far non-zero digit that must round up.
    "9007199254740993." + std::string(2000, '0') + "1";
// The exact tie with nothing after the zeros. The table expects it to go to the even neighbour,
// 9007199254740992.
const std::string longMidpointExact = "9007199254740993." + std::string(2000, '0');

// As the rows require: one separator character, spaces but not tabs around the number, and one
// optional sign. A lone point reads as zero, and an exponent letter with no digits after it reads
// as no exponent. Thousands separators, hexadecimal and words are rejected. Text beyond the double
// range is rejected, while text below the smallest subnormal gives a zero of its sign.
// 1.79769313486232E308, the text FormatGeneral writes for the largest double, reads back as that
// double.
const RealRow realRows[] = {
    {"lonePoint", ".", '.', 0.0},
    {"negativeLonePoint", "-.", '.', -0.0},
    {"trailingPoint", "5.", '.', 5.0},
    {"leadingPoint", ".5", '.', 0.5},
    {"exponent", "1E3", '.', 1000.0},
    {"smallExponentLetter", "2.5e-2", '.', 0.025},
    {"blanksAround", " 2 ", '.', 2.0},
    {"plusSign", "+7.25", '.', 7.25},
    {"exponentWithoutDigits", "1e", '.', 1.0},
    {"exponentSignWithoutDigits", "1e+", '.', 1.0},
    {"exponentOnLonePoint", ".e5", '.', 0.0},
    {"commaSeparator", "6,35", ',', 6.35},
    {"negativeCommaSeparator", " -0,5 ", ',', -0.5},
    {"negativeZero", "-0", '.', -0.0},
    {"empty", "", '.', std::nullopt},
    {"blanksOnly", "   ", '.', std::nullopt},
    {"loneSign", "+", '.', std::nullopt},
    {"loneMinus", "-", '.', std::nullopt},
    {"exponentWithoutMantissa", "e5", '.', std::nullopt},
    {"twoSigns", "+-2", '.', std::nullopt},
    {"twoSeparators", "1.5.2", '.', std::nullopt},
    {"pointWithCommaSeparator", "6.35", ',', std::nullopt},
    {"commaWithPointSeparator", "6,35", '.', std::nullopt},
    {"leadingTab", "\t5", '.', std::nullopt},
    {"trailingTab", "5\t", '.', std::nullopt},
    {"blankAfterSign", "- 5", '.', std::nullopt},
    {"blankInsideNumber", "1 2", '.', std::nullopt},
    {"thousandsSeparator", "1,000.5", '.', std::nullopt},
    {"hexadecimal", "0x10", '.', std::nullopt},
    {"infinityWord", "INF", '.', std::nullopt},
    {"nanWord", "NAN", '.', std::nullopt},
    {"trailingLetter", "12mm", '.', std::nullopt},
    {"nulByte", std::string("1\0", 2), '.', std::nullopt},
    {"beyondDoubleRange", "1e400", '.', std::nullopt},
    {"negativeBeyondDoubleRange", "-1e400", '.', std::nullopt},
    {"justAboveDoubleMaxReadsAsDoubleMax", "1.7976931348623159e308", '.',
     std::numeric_limits<double>::max()},
    {"doubleMax", "1.7976931348623157e308", '.', std::numeric_limits<double>::max()},
    {"writtenDoubleMaxReadsBack", "1.79769313486232E308", '.', std::numeric_limits<double>::max()},
    {"negativeWrittenDoubleMaxReadsBack", "-1,79769313486232E308", ',',
     -std::numeric_limits<double>::max()},
    {"writtenDoubleMaxWithZerosReadsBack", "179769313486232000e291", '.',
     std::numeric_limits<double>::max()},
    {"justAboveWrittenDoubleMax", "1.797693134862320001E308", '.', std::nullopt},
    {"nextFifteenDigitsAboveDoubleMax", "1.79769313486233E308", '.', std::nullopt},
    {"belowSmallestSubnormal", "1e-400", '.', 0.0},
    {"negativeBelowSmallestSubnormal", "-1e-400", '.', -0.0},
    {"smallestSubnormal", "4.9406564584124654e-324", '.',
     std::numeric_limits<double>::denorm_min()},
    {"exponentStopsAtFiveHundred", "1e500", '.', std::nullopt},
    {"exponentDigitPastFiveHundredLeftOver", "1e5000", '.', std::nullopt},
    {"hugeExponentLeftOver", "1e999999", '.', std::nullopt},
    {"negativeExponentDigitLeftOver", "1e-5000", '.', std::nullopt},
    {"exponentLeadingZerosKeepReading", "1e0000000000003", '.', 1000.0},
    {"exponentFourNineNine", "1e-499", '.', 0.0},
    {"exponentBalancedByFraction", "0.00000000001e300", '.', 1E289},
    {"tenThousandDigitsBeyondRange", tenThousandDigits, '.', std::nullopt},
    {"tenThousandDigitsStillBeyondRange", tenThousandDigits + "e-499", '.', std::nullopt},
    {"tenThousandLeadingZerosBecomeZero", "0." + std::string(9998, '0') + "1", '.', 0.0},
    {"tenThousandLeadingZeros", std::string(9998, '0') + "12.5", '.', 12.5},
    {"tenThousandTrailingZeros", "12.5" + std::string(9998, '0'), '.', 12.5},
    {"tenThousandDecimals", tenThousandDecimals, '.', 1.0 / 3.0},
    {"farDigitBreaksMidpointTie", longMidpoint, '.', 9007199254740994.0},
    {"exactMidpointTiesToEven", longMidpointExact, '.', 9007199254740992.0},
};

INSTANTIATE_TEST_SUITE_P(Texts, ParseRealTable, testing::ValuesIn(realRows), RowName<RealRow>);

// ---------------------------------------------------------------------------------------
// ParseNumber

struct NumberRow {
    const char* name;
    std::string text;
    // Returned when no finite number comes out of the text.
    double fallback;
    char separator;
    double value;
};

void PrintTo(const NumberRow& row, std::ostream* out) {
    *out << row.name;
}

class ParseNumberTable : public testing::TestWithParam<NumberRow> {};

TEST_P(ParseNumberTable, shouldReadLenientlyOrFallBack) {
    const NumberRow& row = GetParam();
    const double value = ParseNumber(row.text, row.fallback, row.separator);
    EXPECT_EQ(value, row.value);
    // Whatever the text, the result is finite: out-of-range text gives the fallback, never
    // infinity.
    EXPECT_TRUE(std::isfinite(value));
}

// A text that reads strictly is taken as it is, so "6,35" with ',' gives 6.35. Otherwise, as the
// rows expect, characters other than digits, signs, the point and the exponent letter are dropped
// first. So "1/2" gives 12, and "6,35 mm" gives 635 even with ',' as separator. "12mm each" keeps
// 12 and the e of each, and 12e reads as 12. "--5" keeps both minus signs and falls back.
const NumberRow numberRows[] = {
    {"emptyGivesFallback", "", 6, '.', 6},
    {"blanksGiveFallback", "   ", 6, '.', 6},
    {"unitAfterNumber", "12 mm", 0, '.', 12},
    {"letterBeforeNumber", "M12", 0, '.', 12},
    {"slashFilteredOut", "1/2", 0, '.', 12},
    {"blanksInsideFilteredOut", " 1 2", 0, '.', 12},
    {"commaFilteredOut", "6,35", 0, '.', 635},
    {"thousandsCommaFilteredOut", "1,000.5", 0, '.', 1000.5},
    {"emptyExponentAfterFilter", "12mm each", 0, '.', 12},
    {"wordGivesFallback", "seven", 3, '.', 3},
    {"doubleMinusGivesFallback", "--5", 3, '.', 3},
    {"leadingTabFilteredOut", "\t7.5", 0, '.', 7.5},
    {"strictRead", " -4.25 ", 0, '.', -4.25},
    {"loneSignGivesFallback", "-", 9, '.', 9},
    {"tabsOnlyGiveFallback", "\t\t", 9, '.', 9},
    {"commaSeparatorStrict", "6,35", 0, ',', 6.35},
    {"pointRejectedWithCommaSeparator", "6.35", 4, ',', 4},
    {"commaDroppedByFilter", "6,35 mm", 0, ',', 635},
    {"commaSeparatorUnit", "12 mm", 0, ',', 12},
    {"beyondRangeGivesFallback", "1e400", 5, '.', 5},
    {"filteredBeyondRangeGivesFallback", "x1e400", 5, '.', 5},
    {"tinyIsZero", "1e-400", 5, '.', 0},
    {"exponentPastFiveHundredGivesFallback", "1e999999", 5, '.', 5},
    {"tenThousandDigitsGiveFallback", tenThousandDigits, 5, '.', 5},
    {"tenThousandDecimals", tenThousandDecimals, 5, '.', 1.0 / 3.0},
    {"highBytesFilteredOut",
     "\xff\xfe"
     "3\x80",
     0, '.', 3},
};

INSTANTIATE_TEST_SUITE_P(Texts, ParseNumberTable, testing::ValuesIn(numberRows),
                         RowName<NumberRow>);

// ---------------------------------------------------------------------------------------
// ParseInteger and FormatInteger

struct IntegerRow {
    const char* name;
    std::string text;
    // The expected result, or integerFallback when the text must be rejected.
    std::int32_t value;
};

void PrintTo(const IntegerRow& row, std::ostream* out) {
    *out << row.name;
}

class ParseIntegerTable : public testing::TestWithParam<IntegerRow> {};

// -77 is no row's parsed value, so a wrongly returned fallback cannot pass as a read.
constexpr std::int32_t integerFallback = -77;

TEST_P(ParseIntegerTable, shouldReadDecimalOrHexadecimal) {
    const IntegerRow& row = GetParam();
    EXPECT_EQ(ParseInteger(row.text, integerFallback), row.value);
}

// As the rows have it: blanks may lead but not trail, and decimals take a sign and are
// range-checked as int32_t. Hexadecimal comes after $, x, X, 0x or 0X with no sign and gives the
// 32-bit pattern, so $FFFFFFFF is -1. Leading zeros do not count toward the eight hex digits, and
// a ninth significant digit is rejected.
const IntegerRow integerRows[] = {
    {"leadingBlank", " 12", 12},
    {"trailingBlankGivesFallback", "12 ", integerFallback},
    {"plusSign", "+7", 7},
    {"minusSign", "-15", -15},
    {"dollarHex", "$1F", 31},
    {"xHex", "x10", 16},
    {"capitalXHex", "X10", 16},
    {"zeroXHex", "0x10", 16},
    {"zeroCapitalXHex", "0XaB", 171},
    {"signBeforeHexGivesFallback", "-$10", integerFallback},
    {"plusBeforeHexGivesFallback", "+0x10", integerFallback},
    {"decimalPointGivesFallback", "1.0", integerFallback},
    {"aboveRangeGivesFallback", "2147483648", integerFallback},
    {"largest", "2147483647", 2147483647},
    {"smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"belowRangeGivesFallback", "-2147483649", integerFallback},
    {"allOnesHexIsMinusOne", "$FFFFFFFF", -1},
    {"highBitHexIsNegative", "$80000000", std::numeric_limits<std::int32_t>::min()},
    {"leadingZerosBeforeEightHexDigits", "$00000000FFFFFFFF", -1},
    {"nineHexDigitsGiveFallback", "$100000000", integerFallback},
    {"prefixOnlyGivesFallback", "$", integerFallback},
    {"zeroXOnlyGivesFallback", "0x", integerFallback},
    {"badHexDigitGivesFallback", "$1G", integerFallback},
    {"zero", "0", 0},
    {"leadingZerosDecimal", "000000000000000000042", 42},
    {"emptyGivesFallback", "", integerFallback},
    {"blanksGiveFallback", "   ", integerFallback},
    {"loneSignGivesFallback", "-", integerFallback},
    {"tabGivesFallback", "\t3", integerFallback},
    {"blankAfterSignGivesFallback", "- 3", integerFallback},
    {"realGivesFallback", "2.0", integerFallback},
    {"tenThousandDigitsGiveFallback", tenThousandDigits, integerFallback},
    {"exponentGivesFallback", "1e3", integerFallback},
};

INSTANTIATE_TEST_SUITE_P(Texts, ParseIntegerTable, testing::ValuesIn(integerRows),
                         RowName<IntegerRow>);

// The smallest int32_t has no positive counterpart in the type, so its row checks that its digits
// still come out whole.
TEST(FormatInteger, shouldWritePlainDecimalDigits) {
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(42), "42");
    EXPECT_EQ(FormatInteger(-7), "-7");
    EXPECT_EQ(FormatInteger(std::numeric_limits<std::int32_t>::max()), "2147483647");
    EXPECT_EQ(FormatInteger(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// ---------------------------------------------------------------------------------------
// RoundToSignificant: the value as a decimal of so many digits would round it, read back.

struct SignificantRow {
    const char* name;
    double x;
    // The significant digits to keep. As the rows show, fewer than 1 act as 1 and more than 17 act
    // as 17.
    int digits;
    double expected;
};

class RoundToSignificantTable : public testing::TestWithParam<SignificantRow> {};

TEST_P(RoundToSignificantTable, shouldRoundTheStoredValueNotItsShortText) {
    const SignificantRow& row = GetParam();
    // Compared exactly: the expected double is the one nearest to the rounded decimal, as reading
    // its text would give.
    EXPECT_EQ(row.expected, RoundToSignificant(row.x, row.digits));
}

// Seventeen significant digits identify every double, so at 17 or more 0.1 + 0.2 keeps its value,
// while 15 give 0.3. With digits of 0 acting as 1, 2.675 becomes 3.
const SignificantRow significantRows[] = {
    // 2.675 is stored as 2.67499999999999982..., so it rounds down.
    {"storedJustBelowHalf", 2.675, 3, 2.67},
    {"negativeStoredJustBelowHalf", -2.675, 3, -2.67},
    // An exact tie goes to the even digit, as decimal text rounds it.
    {"exactTieToEven", 0.125, 2, 0.12},
    {"exactTieUpToEven", 0.375, 2, 0.38},
    {"carryIntoANewDigit", 9.9951, 3, 10.0},
    {"largeToTwoDigits", 123456.0, 2, 120000.0},
    {"thirdToFiveDigits", 1.0 / 3.0, 5, 0.33333},
    {"fifteenDigitsDropTheTail", 0.1 + 0.2, 15, 0.3},
    {"seventeenDigitsKeepTheDouble", 0.1 + 0.2, 17, 0.1 + 0.2},
    {"moreThanSeventeenActAsSeventeen", 0.1 + 0.2, 40, 0.1 + 0.2},
    {"fewerThanOneActAsOne", 2.675, 0, 3.0},
    {"smallestSubnormal", std::numeric_limits<double>::denorm_min(), 1,
     std::numeric_limits<double>::denorm_min()},
    {"largestDoubleToSeventeen", std::numeric_limits<double>::max(), 17,
     std::numeric_limits<double>::max()},
    {"zero", 0.0, 3, 0.0},
    {"infinity", std::numeric_limits<double>::infinity(), 3,
     std::numeric_limits<double>::infinity()},
};

INSTANTIATE_TEST_SUITE_P(Values, RoundToSignificantTable, testing::ValuesIn(significantRows),
                         RowName<SignificantRow>);

TEST(RoundToSignificant, shouldKeepNotANumber) {
    // NaN never compares equal to itself, so it is checked with isnan.
    EXPECT_TRUE(std::isnan(RoundToSignificant(std::numeric_limits<double>::quiet_NaN(), 5)));
}

// ---------------------------------------------------------------------------------------
// Round trips: what the settings file stores is read back to the same text.

TEST(NumberTextRoundTrip, shouldReadGeneralTextBackToTheSameText) {
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (const char separator : {'.', ','}) {
        for (int i = 0; i < 2000; ++i) {
            // ldexp scales a mantissa in [-1, 1) by 2 to a power in [-300, 300], spreading
            // magnitudes over about 180 decades.
            const double x = std::ldexp(mantissa(random), exponent(random));
            const std::string text = FormatGeneral(x, separator);
            const std::optional<double> back = ParseReal(text, separator);
            ASSERT_TRUE(back.has_value()) << text;
            // Fifteen digits need not give x itself, so the round trip is checked on the text:
            // reading it and writing it again must give the same text.
            EXPECT_EQ(FormatGeneral(*back, separator), text);
            // ParseNumber must read a well-formed text exactly as ParseReal does; the fallback
            // 1234.5 would show if it did not.
            EXPECT_EQ(ParseNumber(text, 1234.5, separator), *back) << text;
        }
    }
}

TEST(NumberTextRoundTrip, shouldReadTheExtremesBack) {
    // The extremes of the double range, and the double just below 1E15, 999999999999999.875.
    // Fifteen significant digits round that last one up to 1E15, and reading 1E15 gives a
    // different double, so what is checked is that the text stays the same, not the value.
    for (const double x :
         {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
          std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
          -std::numeric_limits<double>::denorm_min(), std::nextafter(1E15, 0.0)}) {
        for (const int decimals : {0, 5, 18}) {
            const std::string general = FormatGeneral(x, '.');
            // At these decimals the subnormals' fixed text is all zeros. It reads back as zero,
            // which writes the same zeros again.
            const std::string fixed = FormatFixed(x, decimals, '.');
            const std::optional<double> generalBack = ParseReal(general, '.');
            const std::optional<double> fixedBack = ParseReal(fixed, '.');
            ASSERT_TRUE(generalBack.has_value()) << general;
            ASSERT_TRUE(fixedBack.has_value()) << fixed;
            EXPECT_EQ(FormatGeneral(*generalBack, '.'), general);
            EXPECT_EQ(FormatFixed(*fixedBack, decimals, '.'), fixed);
        }
    }
}

struct RoundingRow {
    const char* name;
    double x;
    int decimals;
    // The tie rule for RoundTabulated only; RoundDecimal takes none.
    HalfWay halfway;
    double decimal;   // RoundDecimal: as FormatFixed writes it
    double tabulated; // RoundTabulated: as a standard's table rounds it
};

class DecimalRounding : public testing::TestWithParam<RoundingRow> {};

TEST_P(DecimalRounding, shouldRoundByTheDecimalDigits) {
    const RoundingRow& row = GetParam();
    EXPECT_EQ(row.decimal, RoundDecimal(row.x, row.decimals)) << FormatGeneral(row.x, '.');
    EXPECT_EQ(row.tabulated, RoundTabulated(row.x, row.decimals, row.halfway))
        << FormatGeneral(row.x, '.');
}

// The doubles below are the nearest to their decimal text; 0.00085 and 2.675 are stored just
// below the half, 0.125 exactly on it.
const RoundingRow roundingRows[] = {
    {"storedBelowTheHalf", 2.675, 2, HalfWay::Up, 2.67, 2.68},
    {"exactHalf", 0.125, 2, HalfWay::Up, 0.13, 0.13},
    {"exactHalfToEven", 0.125, 2, HalfWay::Even, 0.13, 0.12},
    {"oddHalfToEven", 0.135, 2, HalfWay::Even, 0.14, 0.14},
    {"toleranceTie", 0.00085, 4, HalfWay::Up, 0.0008, 0.0009},
    {"allowanceTieToEven", 0.3 * 0.0055, 4, HalfWay::Even, 0.0016, 0.0016},
    {"allowanceTieUp", 0.3 * 0.0055, 4, HalfWay::Up, 0.0016, 0.0017},
    {"withinAMillionthOfHalfway", 0.0001649999996, 5, HalfWay::Up, 0.00016, 0.00017},
    {"overAMillionthBelowHalfway", 0.000164999989, 5, HalfWay::Up, 0.00016, 0.00016},
    {"clearlyAbove", 0.00486, 4, HalfWay::Up, 0.0049, 0.0049},
    {"carryThroughNines", 0.99996, 4, HalfWay::Up, 1.0, 1.0},
    {"numberedSize", 0.060 + 0.013 * 10, 3, HalfWay::Up, 0.19, 0.19},
    {"negativeHalfGoesUp", -0.125, 2, HalfWay::Up, -0.13, -0.12},
    {"belowTheLastDecimal", 0.00004, 4, HalfWay::Up, 0.0, 0.0},
    {"halfOfTheLastDecimal", 0.00005, 4, HalfWay::Up, 0.0001, 0.0001},
    {"wholeNumber", 6.0, 4, HalfWay::Up, 6.0, 6.0},
};

// RoundDecimal rounds the stored double, so 2.675 and 0.00085, stored below their halves, go down.
// RoundTabulated treats a value that close to a half as the half itself and applies halfway. So
// 0.125 goes to 0.12 with Even, and -0.125 goes up to -0.12 with Up. A value 4E-13 below the half,
// about 4E-8 of the last place, still counts as the half. One 1.1E-11 below, about 1.1E-6 of it,
// does not.
INSTANTIATE_TEST_SUITE_P(Values, DecimalRounding, testing::ValuesIn(roundingRows),
                         RowName<RoundingRow>);

// The rounded value is the double nearest to its decimal, as reading the decimal text gives
// it; round(x * 10^d) / 10^d agrees there, away from halfway.
TEST(DecimalRounding, shouldGiveTheDoubleOfTheRoundedDecimal) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> values(-100.0, 100.0);
    for (int i = 0; i < 2000; ++i) {
        const double x = values(random);
        // Values drawn from a continuous range almost never sit on a half, so both roundings must
        // agree with reading the FormatFixed text back. RoundTabulated is called here with its
        // default tie rule.
        for (const int decimals : {0, 3, 4, 5}) {
            const std::string text = FormatFixed(x, decimals, '.');
            EXPECT_EQ(*ParseReal(text, '.'), RoundDecimal(x, decimals)) << text;
            EXPECT_EQ(*ParseReal(text, '.'), RoundTabulated(x, decimals)) << text;
        }
    }
    // NaN stays NaN in RoundDecimal, and infinity stays infinite in RoundTabulated.
    EXPECT_TRUE(std::isnan(RoundDecimal(std::nan(""), 2)));
    EXPECT_TRUE(std::isinf(RoundTabulated(std::numeric_limits<double>::infinity(), 2)));
}

TEST(NumberTextRoundTrip, shouldReadIntegerTextBack) {
    for (const std::int32_t n : {0, 1, -1, 2147483647, -2147483647 - 1, 123456, -98765}) {
        // The fallback 5 is none of the listed values, so a failed read would show.
        EXPECT_EQ(ParseInteger(FormatInteger(n), 5), n);
    }
}

} // namespace
} // namespace spirocut
