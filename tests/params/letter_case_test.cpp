// Letter case: only A to Z and a to z fold; their neighbours in ASCII and the bytes of UTF-8
// text stay as they are.

#include "params/letter_case.h"

#include <gtest/gtest.h>

#include <string>

namespace spirocut {
namespace {

struct CaseRow {
    const char* name;
    const char* text;
    const char* lower;
    const char* upper;
};

class LetterCaseTable : public testing::TestWithParam<CaseRow> {};

TEST_P(LetterCaseTable, shouldFoldOnlyTheLettersAToZ) {
    const CaseRow& row = GetParam();
    EXPECT_EQ(row.lower, LowerText(row.text));
    EXPECT_EQ(row.upper, UpperText(row.text));
    EXPECT_TRUE(EqualIgnoringCase(row.lower, row.upper));
    EXPECT_TRUE(EqualIgnoringCase(row.text, row.lower));
}

const CaseRow caseRows[] = {
    {"settingsKey", "Use G90.1", "use g90.1", "USE G90.1"},
    {"firstAndLastLetters", "AZaz", "azaz", "AZAZ"},
    {"asciiNeighboursOfTheLetters", "@[`{", "@[`{", "@[`{"},
    {"digitsAndSigns", "M12x1.75-6g", "m12x1.75-6g", "M12X1.75-6G"},
    {"utf8LettersStay",
     "Stra\xC3\x9F"
     "e \xC3\x84\xC3\xA4",
     "stra\xC3\x9F"
     "e \xC3\x84\xC3\xA4",
     "STRA\xC3\x9F"
     "E \xC3\x84\xC3\xA4"},
    {"empty", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, LetterCaseTable, testing::ValuesIn(caseRows),
                         [](const testing::TestParamInfo<CaseRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(LetterCase, shouldTellTextsThatDifferInMoreThanCase) {
    EXPECT_FALSE(EqualIgnoringCase("toolD", "toolD1"));
    EXPECT_FALSE(EqualIgnoringCase("Vc", "Vd"));
    // '@' and '`' lie one below 'A' and 'a': folding them would make these equal.
    EXPECT_FALSE(EqualIgnoringCase("@", "`"));
    EXPECT_FALSE(EqualIgnoringCase("[", "{"));
    EXPECT_TRUE(IsAsciiLetter('z'));
    EXPECT_FALSE(IsAsciiLetter('{'));
    EXPECT_FALSE(IsAsciiLetter('\xC3'));
}

} // namespace
} // namespace spirocut
