// The decimal separator: which characters may serve as one, and the one the C library's
// locale data gives. Each run gets its locale and the separator expected under it from the
// test registration.

#include "params/decimal_separator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace spirocut {
namespace {

TEST(CLibraryDecimalSeparator, shouldFollowTheLocaleOfTheEnvironment) {
    const char* expected = std::getenv("SPIROCUT_TEST_EXPECTED_SEPARATOR");
    ASSERT_NE(expected, nullptr) << "the test registration names the expected separator";
    ASSERT_EQ(std::string(expected).size(), 1U);
    EXPECT_EQ(CLibraryDecimalSeparator(), expected[0]);
}

struct SeparatorRow {
    const char* name;
    std::string_view decimalPoint;
    char separator;
};

void PrintTo(const SeparatorRow& row, std::ostream* out) {
    *out << row.name;
}

class UsableDecimalSeparatorTable : public testing::TestWithParam<SeparatorRow> {};

TEST_P(UsableDecimalSeparatorTable, shouldTakeOnlyOneUsableCharacter) {
    const SeparatorRow& row = GetParam();
    EXPECT_EQ(UsableDecimalSeparator(row.decimalPoint), row.separator);
    if (row.decimalPoint.size() == 1) {
        EXPECT_EQ(IsUsableDecimalSeparator(row.decimalPoint[0]),
                  row.separator != '.' || row.decimalPoint == ".");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, UsableDecimalSeparatorTable,
    testing::Values(SeparatorRow{"point", ".", '.'}, SeparatorRow{"comma", ",", ','},
                    SeparatorRow{"apostrophe", "'", '\''}, SeparatorRow{"tilde", "~", '~'},
                    SeparatorRow{"exclamation", "!", '!'}, SeparatorRow{"empty", "", '.'},
                    SeparatorRow{"twoCharacters", ",,", '.'},
                    SeparatorRow{"arabicDecimalSeparatorUtf8", "\xD9\xAB", '.'},
                    SeparatorRow{"digitZero", "0", '.'}, SeparatorRow{"digitNine", "9", '.'},
                    SeparatorRow{"plus", "+", '.'}, SeparatorRow{"minus", "-", '.'},
                    SeparatorRow{"lowerE", "e", '.'}, SeparatorRow{"upperE", "E", '.'},
                    SeparatorRow{"space", " ", '.'}, SeparatorRow{"tab", "\t", '.'},
                    SeparatorRow{"delete", "\x7F", '.'}, SeparatorRow{"highByte", "\xB7", '.'}),
    [](const testing::TestParamInfo<SeparatorRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
