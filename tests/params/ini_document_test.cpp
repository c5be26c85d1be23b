// The INI document: lines kept as they are, values found and changed in their own lines.

#include "params/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {
namespace {

struct Change {
    std::string_view section, key, value;
};

struct SetRow {
    const char* name;
    std::string_view original;
    std::vector<Change> changes;
    std::string_view expected;
};

void PrintTo(const SetRow& row, std::ostream* out) {
    *out << row.name;
}

class IniDocumentSetTable : public testing::TestWithParam<SetRow> {};

TEST_P(IniDocumentSetTable, shouldWriteTheExpectedLines) {
    const SetRow& row = GetParam();
    IniDocument document(row.original);
    for (const Change& change : row.changes) {
        document.Set(change.section, change.key, change.value);
    }
    EXPECT_EQ(document.Text(), row.expected);
}

const SetRow kSetRows[] = {
    {"shouldWriteUnchangedDocumentWithLf", "; c\r\n[A]\rk=1\nx", {}, "; c\n[A]\nk=1\nx\n"},
    {"shouldReplaceValueKeepingKeySpelling",
     "[a]\n  KEY =old\n",
     {{"A", "key", "new"}},
     "[a]\n  KEY =new\n"},
    {"shouldReplaceOnlyAfterFirstEquals", "[A]\nk=a=b\n", {{"A", "k", "c"}}, "[A]\nk=c\n"},
    {"shouldChangeFirstOccurrenceOfKey", "[A]\nk=1\nk=2\n", {{"A", "k", "3"}}, "[A]\nk=3\nk=2\n"},
    {"shouldFindKeyInLaterOccurrenceOfSection",
     "[A]\nx=1\n[B]\n[A]\nk=1\n",
     {{"A", "k", "2"}},
     "[A]\nx=1\n[B]\n[A]\nk=2\n"},
    {"shouldAddKeyAfterLastKeyOfFirstOccurrence",
     "[A]\nx=1\n; note\n[B]\n[A]\ny=2\n",
     {{"A", "k", "3"}},
     "[A]\nx=1\nk=3\n; note\n[B]\n[A]\ny=2\n"},
    {"shouldAddKeyAfterHeaderOfEmptySection",
     "[A]\n; note\n",
     {{"A", "k", "1"}},
     "[A]\nk=1\n; note\n"},
    {"shouldAddKeysInTheOrderSet",
     "[A]\nx=1\n",
     {{"A", "k", "1"}, {"A", "j", "2"}},
     "[A]\nx=1\nk=1\nj=2\n"},
    {"shouldAddMissingSectionAtEnd",
     "[B]\nx=1",
     {{"A", "k", "1"}, {"A", "j", "2"}},
     "[B]\nx=1\n[A]\nk=1\nj=2\n"},
    {"shouldAddSectionToEmptyDocument", "", {{"A", "k", "1"}}, "[A]\nk=1\n"},
    {"shouldNotTakeKeyBeforeAnySection", "k=0\n[A]\n", {{"A", "k", "1"}}, "k=0\n[A]\nk=1\n"},
    {"shouldNotTakeCommentedKey", "[A]\n;k=0\n", {{"A", "k", "1"}}, "[A]\nk=1\n;k=0\n"},
    {"shouldMatchSectionWithBlanksAndCase", " [ a ] \nk=0\n", {{"A", "K", "1"}}, " [ a ] \nk=1\n"},
    {"shouldKeepByteOrderMarkOnFirstLine",
     "\xEF\xBB\xBF[A]\r\nk=0\r\n",
     {{"A", "k", "1"}},
     "\xEF\xBB\xBF[A]\nk=1\n"},
    {"shouldKeepUnclosedHeaderAsOtherLine", "[A\nk=0\n", {{"A", "k", "1"}}, "[A\nk=0\n[A]\nk=1\n"},
    {"shouldKeepEmptyLinesOfLoneCarriageReturns",
     "[A]\r\rk=0\r",
     {{"A", "k", "1"}},
     "[A]\n\nk=1\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniDocumentSetTable, testing::ValuesIn(kSetRows),
                         [](const testing::TestParamInfo<SetRow>& info) {
                             return std::string(info.param.name);
                         });

struct GetRow {
    const char* name;
    std::string_view text;
    std::string_view section, key;
    std::optional<std::string_view> value;
};

void PrintTo(const GetRow& row, std::ostream* out) {
    *out << row.name;
}

class IniDocumentGetTable : public testing::TestWithParam<GetRow> {};

TEST_P(IniDocumentGetTable, shouldFindTheValue) {
    const GetRow& row = GetParam();
    EXPECT_EQ(IniDocument(row.text).Get(row.section, row.key), row.value);
}

const GetRow kGetRows[] = {
    {"shouldGiveValueAsItStands", "[A]\nk = 1 \n", "A", "k", " 1 "},
    {"shouldGiveEmptyValue", "[A]\nk=\n", "A", "k", ""},
    {"shouldMissKeyOfOtherSection", "[B]\nk=1\n", "A", "k", std::nullopt},
    {"shouldMissKeyOfMissingSection", "k=1\n", "A", "k", std::nullopt},
    {"shouldTakeFirstOfRepeatedKey", "[A]\nk=1\n[A]\nk=2\n", "A", "k", "1"},
    {"shouldMatchNamesWithoutCaseAndBlanks", "[ThreadMill]\n\tUSE g90.1 =0\n", "threadmill",
     "Use G90.1", "0"},
    {"shouldReadKeyAfterByteOrderMark",
     "\xEF\xBB\xBF"
     "k=1\n[A]\n",
     "A", "k", std::nullopt},
    {"shouldReadSectionAfterByteOrderMark", "\xEF\xBB\xBF[A]\nk=2\n", "A", "k", "2"},
    {"shouldEndLinesAtLoneCarriageReturn", "[A]\rk=3\r", "A", "k", "3"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniDocumentGetTable, testing::ValuesIn(kGetRows),
                         [](const testing::TestParamInfo<GetRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(IniDocument, shouldKeepToFirstOccurrenceOfSectionWhenAsked) {
    IniDocument document("[A]\nx=1\n[A]\nk=1\n");
    EXPECT_EQ(document.Get("A", "k", SectionScope::FirstOccurrence), std::nullopt);
    EXPECT_EQ(document.Get("A", "k", SectionScope::AllOccurrences), "1");
    document.Set("A", "k", "2", SectionScope::FirstOccurrence);
    EXPECT_EQ(document.Text(), "[A]\nx=1\nk=2\n[A]\nk=1\n");
}

TEST(IniDocument, shouldTellWhetherSectionExists) {
    const IniDocument document("; [A]\n[ b ]\n");
    EXPECT_FALSE(document.HasSection("A"));
    EXPECT_TRUE(document.HasSection("B"));
}

} // namespace
} // namespace spirocut
