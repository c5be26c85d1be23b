// The notes on field texts not read as typed, and the warnings on settings values.

#include "params/field_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace spirocut {
namespace {

// A row of the settings file by its key in any letter case, or a row only job files keep.
const JobField& Row(std::string_view key) {
    if (const JobField* field = FindJobField(key)) {
        return *field;
    }
    for (const JobField& field : JobFileFields()) {
        if (field.key == key) {
            return field;
        }
    }
    throw std::logic_error("no row");
}

struct NoteRow {
    const char* name;
    const char* key;
    const char* text;
    char separator;
    const char* note; // "" when the text reads as typed
};

class InputNotes : public ::testing::TestWithParam<NoteRow> {};

TEST_P(InputNotes, shouldTellWhatTheTextWasReadAs) {
    const NoteRow& row = GetParam();
    JobParameters job = StoredDefaults();
    job.toolL = 12.5;
    const std::optional<std::string> note =
        InputReadingNote(Row(row.key), row.text, job, row.separator);
    EXPECT_EQ(note.value_or(""), row.note);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InputNotes,
    ::testing::Values(
        NoteRow{"PlainNumber", "P", "1.5", '.', ""}, NoteRow{"BlanksAround", "P", " 1.5 ", '.', ""},
        NoteRow{"CommaUnderPoint", "P", "1,5", '.', "Read as 15 (the text is not a plain number)"},
        NoteRow{"PointUnderComma", "P", "1.5", ',', "Not a number here: 1 is used"},
        NoteRow{"CommaUnderComma", "P", "1,5", ',', ""},
        NoteRow{"Unit", "D", "12mm", '.', "Read as 12 (the text is not a plain number)"},
        NoteRow{"Letters", "F", "abc", '.', "Not a number here: 100 is used"},
        NoteRow{"Empty", "P", "", '.', "Not a number here: 1 is used"},
        NoteRow{"EmptyLengthTakesToolLength", "L", "", '.', "Not a number here: 12.5 is used"},
        NoteRow{"FractionalStarts", "N", "2.5", '.', "Not a number here: 1 is used"},
        NoteRow{"HexadecimalStarts", "N", "$2", '.', ""},
        NoteRow{"ZeroStartsReadAsTyped", "N", "0", '.', ""},
        NoteRow{"HeaderIsText", "Header", "anything", '.', ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CorrectionNotes, shouldNameTheToolLengthAndTheAngleTaken) {
    JobParameters job = StoredDefaults();
    job.toolL = 12.5;
    EXPECT_EQ(LengthLimitNote(job, '.'), "Limited to the tool length TL (12.5)");
    EXPECT_EQ(LengthLimitNote(job, ','), "Limited to the tool length TL (12,5)");
    EXPECT_EQ(StartAngleNote("315"), "Taken as 315\u00B0 (whole turns removed)");
}

struct WarningRow {
    const char* name;
    const char* key;
    std::optional<std::string> value;
    char separator;
    const char* warning; // "" for none
};

class StoredWarnings : public ::testing::TestWithParam<WarningRow> {};

TEST_P(StoredWarnings, shouldNameKeyTextAndValueUsed) {
    const WarningRow& row = GetParam();
    const std::optional<std::string_view> value =
        row.value ? std::optional<std::string_view>(*row.value) : std::nullopt;
    EXPECT_EQ(StoredValueWarning(Row(row.key), value, row.separator).value_or(""), row.warning);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoredWarnings,
    ::testing::Values(
        WarningRow{"Readable", "P", "1.5", '.', ""},
        WarningRow{"Missing", "P", std::nullopt, '.', ""},
        WarningRow{"CommaUnderPoint", "P", "1,5", '.',
                   "P=1,5 is not a number with the decimal separator '.'; 1 is used"},
        WarningRow{"PointUnderComma", "toolD", "6.35", ',', ""},
        WarningRow{"WordUnderComma", "toolD", "six", ',',
                   "toolD=six is not a number with the decimal separator ',' or '.'; 6,35 is "
                   "used"},
        WarningRow{"ThreadFitOutOfRange", "ThreadFit", "5", '.',
                   "ThreadFit=5 is not 0, 1, 2 or 3; 0 is used"},
        WarningRow{"ThreadFitInRange", "ThreadFit", " 3 ", '.', ""},
        WarningRow{"EmptyNumber", "D", "", '.',
                   "D= is not a number with the decimal separator '.'; 12 is used"},
        WarningRow{"WordForStarts", "N", "two", '.', "N=two is not a whole number; 1 is used"},
        WarningRow{"BooleanOfLetters", "use g90.1", "yes", '.',
                   "Use G90.1=yes is not a whole number; 1 is used"},
        WarningRow{"ToolAngleOfTheWhitworthForm", "ToolAngle", " 55 ", '.', ""},
        WarningRow{"ToolAngleOfNoCutterIsKept", "ToolAngle", "45", '.',
                   "ToolAngle=45 is not 60 or 55; it is kept as 45"},
        WarningRow{"ToolAngleUnderComma", "ToolAngle", "59,5", ',',
                   "ToolAngle=59,5 is not 60 or 55; it is kept as 59,5"},
        WarningRow{"ToolAngleOfLetters", "ToolAngle", "sixty", '.',
                   "ToolAngle=sixty is not a number with the decimal separator '.'; 60 is used"},
        WarningRow{"TextNeverWarns", "Footer", "", '.', ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A profile angle of no cutter is kept as read, so that the check of the cutter's angle names
// it, and never replaced by the default; only a text that is no number gives the default.
TEST(ToolAngleField, shouldKeepAnAngleOfNoCutterAsRead) {
    const JobField& field = Row("ToolAngle");
    EXPECT_EQ(OnlyValuesText(field, '.'), "60 or 55");
    EXPECT_EQ(UntakenValueNote(field, 59.5, ','), "59,5 is not 60 or 55");
    EXPECT_TRUE(TakesValue(field, 55.0));
    EXPECT_FALSE(TakesValue(field, 45.0));
    EXPECT_TRUE(TakesValue(Row("P"), 45.0));
    for (const auto& [text, expected] :
         {std::pair<const char*, double>{"55", 55.0}, {"45", 45.0}, {"sixty", 60.0}, {"", 60.0}}) {
        JobParameters job = StoredDefaults();
        job.ToolAngle = 0.0;
        LoadStoredValue(field, std::string_view(text), job, '.');
        EXPECT_EQ(job.ToolAngle, expected) << text;
    }
    EXPECT_EQ(StoredDefaults().ToolAngle, 60.0);
}

TEST(FindJobField, shouldIgnoreLetterCaseAndRefuseUnknownKeys) {
    ASSERT_NE(FindJobField("tooll1"), nullptr);
    EXPECT_EQ(FindJobField("tooll1")->key, "toolL1");
    EXPECT_EQ(FindJobField("HEADER")->key, "Header");
    EXPECT_EQ(FindJobField("Q"), nullptr);
    EXPECT_EQ(FindJobField("toolL1 "), nullptr);
    for (const JobField& field : JobFields()) {
        EXPECT_EQ(FindJobField(field.key), &field);
        EXPECT_FALSE(field.meaning.empty()) << field.key;
    }
}

} // namespace
} // namespace spirocut
