// Field texts quoted inside the program's comments: a parenthesis typed into a field never
// opens a nested comment nor ends the comment early.

#include "gcode/program.h"
#include "gcode/program_text.h"
#include "program_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace spirocut {
namespace {

using test::FirstStartJob;
using test::FirstStartTexts;
using test::RunProgram;

struct SafeTextRow {
    const char* name;
    std::string text;
    std::string safe;
};

class CommentSafeTextTest : public ::testing::TestWithParam<SafeTextRow> {};

TEST_P(CommentSafeTextTest, shouldKeepTheCommentOneCommentOnOneLine) {
    EXPECT_EQ(GetParam().safe, CommentSafeText(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CommentSafeTextTest,
    ::testing::Values(SafeTextRow{"plainNumberUnchanged", "1.25", "1.25"},
                      SafeTextRow{"emptyUnchanged", "", ""},
                      SafeTextRow{"bracketsUnchanged", "[1]", "[1]"},
                      SafeTextRow{"openingParenthesis", "1(", "1["},
                      SafeTextRow{"closingParenthesis", "1) G0 X0", "1] G0 X0"},
                      SafeTextRow{"both", "(a)(b)", "[a][b]"},
                      SafeTextRow{"utf8Kept", "\xC3\x98(12)", "\xC3\x98[12]"},
                      SafeTextRow{"pastedLines", "1\r\nG0 Z-50\nG1 X0 Y0 Z-60 F5000",
                                  "1  G0 Z-50 G1 X0 Y0 Z-60 F5000"},
                      SafeTextRow{"controlCharacters",
                                  std::string("1\t2\0"
                                              "3\x7F",
                                              6),
                                  "1 2 3 "},
                      SafeTextRow{"nextLineAndC1",
                                  "1\xC2\x85"
                                  "2\xC2\x9F",
                                  "1 2 "},
                      SafeTextRow{"lineAndParagraphSeparators",
                                  "1\xE2\x80\xA8"
                                  "2\xE2\x80\xA9"
                                  "3",
                                  "1 2 3"},
                      SafeTextRow{"otherThreeByteCharactersKept", "\xE2\x80\xA6\xE2\x82\xAC",
                                  "\xE2\x80\xA6\xE2\x82\xAC"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every opening comment is one comment: it starts with "(", ends with ")" and has no other
// parenthesis.
bool IsOneComment(const std::string& line) {
    return line.size() >= 2 && line.front() == '(' && line.back() == ')' &&
           std::count(line.begin(), line.end(), '(') == 1 &&
           std::count(line.begin(), line.end(), ')') == 1;
}

struct QuotedFieldRow {
    const char* name;
    std::string ParameterTexts::*field;
    std::size_t line; // the opening line that quotes the field
    std::string expected;
};

class QuotedFieldTest : public ::testing::TestWithParam<QuotedFieldRow> {};

TEST_P(QuotedFieldTest, shouldKeepTheCommentWellFormed) {
    ParameterTexts texts = FirstStartTexts();
    texts.*GetParam().field += "(x)";
    const test::RunResult run = RunProgram(FirstStartJob(), texts);
    ASSERT_GT(run.lines.size(), GetParam().line);
    EXPECT_EQ(GetParam().expected, run.lines[GetParam().line]);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(IsOneComment(run.lines[i])) << run.lines[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, QuotedFieldTest,
    ::testing::Values(
        QuotedFieldRow{"toolD", &ParameterTexts::toolD, 1, "(Tool Dia 6.35[x]mm)"},
        QuotedFieldRow{"D", &ParameterTexts::D, 2, "(M12[x]x1, 10 Long)"},
        QuotedFieldRow{"P", &ParameterTexts::P, 2, "(M12x1[x], 10 Long)"},
        QuotedFieldRow{"L", &ParameterTexts::L, 2, "(M12x1, 10[x] Long)"},
        QuotedFieldRow{"CX", &ParameterTexts::CX, 3, "(Centre X0[x], Y0, Z0, Start Angle 0deg.)"},
        QuotedFieldRow{"CY", &ParameterTexts::CY, 3, "(Centre X0, Y0[x], Z0, Start Angle 0deg.)"},
        QuotedFieldRow{"CZ", &ParameterTexts::CZ, 3, "(Centre X0, Y0, Z0[x], Start Angle 0deg.)"},
        QuotedFieldRow{"SA", &ParameterTexts::SA, 3, "(Centre X0, Y0, Z0, Start Angle 0[x]deg.)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuotedField, shouldQuoteTheTypedPitchWithOpenParenthesisAsBracket) {
    ParameterTexts texts = FirstStartTexts();
    texts.P = "1(";
    const test::RunResult run = RunProgram(FirstStartJob(), texts);
    ASSERT_GT(run.lines.size(), 2u);
    EXPECT_EQ("(M12x1[, 10 Long)", run.lines[2]);
}

TEST(QuotedField, shouldNeverTurnAPastedLineIntoGCode) {
    ParameterTexts texts = FirstStartTexts();
    const std::size_t plainLines = RunProgram(FirstStartJob(), texts).lines.size();
    texts.P = "1\r\nG0 Z-50\u2028G1 X0 Y0 Z-60 F5000";
    const test::RunResult run = RunProgram(FirstStartJob(), texts);
    EXPECT_EQ(plainLines, run.lines.size());
    ASSERT_GT(run.lines.size(), 2u);
    EXPECT_EQ("(M12x1  G0 Z-50 G1 X0 Y0 Z-60 F5000, 10 Long)", run.lines[2]);
    for (const std::string& line : run.lines) {
        EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
    }
}

} // namespace
} // namespace spirocut
