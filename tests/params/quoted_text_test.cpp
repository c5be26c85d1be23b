// Quoting the user's text in a message: the marks, one line, and a cut that never splits a
// character.

#include "params/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace spirocut {
namespace {

struct QuoteRow {
    // Also the row's googletest name.
    const char* name;
    std::string text;
    // Put before and after the text; an empty mark leaves the text bare.
    const char* mark;
    // A limit in bytes, counted after control characters are replaced; kWholeText means no cut. A
    // cut text gets "..." inside the marks.
    std::size_t maxBytes;
    const char* quoted;
};

class QuotedTextTable : public testing::TestWithParam<QuoteRow> {};

TEST_P(QuotedTextTable, shouldQuoteOnOneLineAndCutWholeCharacters) {
    const QuoteRow& row = GetParam();
    EXPECT_EQ(row.quoted, QuotedText(row.text, row.mark, row.maxBytes));
}

// Worked rows: "abcde" at 4 gives "abcd...". Three two-byte UTF-8 characters at 3 would be cut
// inside the second, so only the first is kept. A three-byte character at 2 keeps nothing but
// "...". CR, LF, tab, DEL and NUL each become one '?', so "a\nbc" at 2 keeps "a?".
const QuoteRow quoteRows[] = {
    {"singleMarks", "M12x1.75-4h", "'", kWholeText, "'M12x1.75-4h'"},
    {"doubleMarks", "2O5", "\"", 40, "\"2O5\""},
    {"noMarks", "G1 X1", "", 120, "G1 X1"},
    {"emptyText", "", "'", kWholeText, "''"},
    {"exactlyTheLimit", "abcd", "\"", 4, "\"abcd\""},
    {"oneAboveTheLimit", "abcde", "\"", 4, "\"abcd...\""},
    {"cutAtACharactersEnd", "\xC3\xA4\xC3\xB6\xC3\xBC", "'", 4, "'\xC3\xA4\xC3\xB6...'"},
    {"cutInsideACharacterMovesBack", "\xC3\xA4\xC3\xB6\xC3\xBC", "'", 3, "'\xC3\xA4...'"},
    {"cutInsideTheFirstCharacterKeepsNothing", "\xE2\x82\xAC", "'", 2, "'...'"},
    {"lineBreaksAndControls", std::string("a\r\nb\tc\x7f") + '\0' + "d", "", kWholeText,
     "a??b?c??d"},
    {"controlsCountBeforeTheCut", "a\nbc", "", 2, "a?..."},
};

INSTANTIATE_TEST_SUITE_P(Texts, QuotedTextTable, testing::ValuesIn(quoteRows),
                         [](const testing::TestParamInfo<QuoteRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace spirocut
