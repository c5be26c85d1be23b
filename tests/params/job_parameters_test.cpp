// The job record: stored defaults, reading the field texts (fallbacks, the limit of the
// thread length) and showing the record as field texts.

#include "params/job_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace spirocut {
namespace {

// Field texts as a user would have typed them, every value readable and L below toolL.
FieldTexts TypedTexts() {
    // Every decimal here uses a point, and L (10) is below toolL (12.5), so the unedited texts
    // need no fallback and no clamp.
    FieldTexts texts;
    texts[&JobParameters::toolD] = "6.35";
    texts[&JobParameters::toolD1] = "4";
    texts[&JobParameters::toolL] = "12.5";
    texts[&JobParameters::toolL1] = "1.5";
    texts[&JobParameters::toolN] = "3";
    texts[&JobParameters::CX] = "10";
    texts[&JobParameters::CY] = "-20";
    texts[&JobParameters::CZ] = "-1.5";
    texts[&JobParameters::F] = "250";
    texts[&JobParameters::SA] = "45";
    texts[&JobParameters::D] = "12";
    texts[&JobParameters::G] = "2";
    texts[&JobParameters::L] = "10";
    texts[&JobParameters::N] = "2";
    texts[&JobParameters::P] = "1.75";
    texts[&JobParameters::Header] = "G54";
    texts[&JobParameters::Footer] = "M30";
    return texts;
}

// edit changes the typed texts before reading and check tests the record afterwards. lengthText is
// what ReadParameters must return: the text of a clamped L, or nullopt when L was not clamped.
struct ReadRow {
    const char* name;
    char separator;
    void (*edit)(FieldTexts&);
    void (*check)(const JobParameters&);
    std::optional<std::string> lengthText;
};

// Lets GoogleTest print a row by its name instead of dumping a struct that holds function
// pointers.
void PrintTo(const ReadRow& row, std::ostream* out) {
    *out << row.name;
}

class ReadParametersTable : public testing::TestWithParam<ReadRow> {};

TEST_P(ReadParametersTable, shouldFillTheRecordFromTheFieldTexts) {
    const ReadRow& row = GetParam();
    FieldTexts texts = TypedTexts();
    row.edit(texts);
    JobParameters job = StoredDefaults();
    // ReadParameters returns the new text for L only when it had to lower L to the tool length.
    const std::optional<std::string> lengthText = ReadParameters(texts, job, row.separator);
    EXPECT_EQ(lengthText, row.lengthText);
    // Holds for every row, fallbacks included: L never ends above toolL.
    EXPECT_LE(job.L, job.toolL);
    row.check(job);
}

// Unreadable or empty numbers take fixed fallbacks (toolD 6, toolL1 2, N 1, toolN 0), and an empty
// or unreadable L takes the tool length as read. L above toolL is clamped and its text returned in
// the row's separator. Equal or negative lengths are kept, as are header and footer texts.
const ReadRow readRows[] = {
    {"shouldFallBackToSixForEmptiedToolDiameter", '.',
     [](FieldTexts& t) { t[&JobParameters::toolD] = ""; },
     [](const JobParameters& j) { EXPECT_EQ(j.toolD, 6.0); }, std::nullopt},
    {"shouldFallBackToTwoForUnreadableLengthBelowPoint", '.',
     [](FieldTexts& t) { t[&JobParameters::toolL1] = "abc"; },
     [](const JobParameters& j) { EXPECT_EQ(j.toolL1, 2.0); }, std::nullopt},
    {"shouldTakeToolLengthForEmptiedThreadLength", '.',
     [](FieldTexts& t) { t[&JobParameters::L] = ""; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, std::nullopt},
    {"shouldTakeTypedToolLengthForUnreadableThreadLength", '.',
     [](FieldTexts& t) {
         // The fallback for L is the typed tool length 20, not the stored 12.5.
         t[&JobParameters::toolL] = "20";
         t[&JobParameters::L] = "abc";
     },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 20.0); }, std::nullopt},
    {"shouldClampLengthToToolLength", '.', [](FieldTexts& t) { t[&JobParameters::L] = "15"; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, "12.5"},
    {"shouldKeepLengthEqualToToolLength", '.', [](FieldTexts& t) { t[&JobParameters::L] = "12.5"; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, std::nullopt},
    {"shouldClampLengthJustAboveToolLength", '.',
     [](FieldTexts& t) { t[&JobParameters::L] = "12.5000001"; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, "12.5"},
    {"shouldClampToFallbackToolLengthWhenToolLengthEmptied", '.',
     [](FieldTexts& t) {
         // With toolL emptied it falls back to 12, so L 15 is clamped to 12 and "12" is returned.
         t[&JobParameters::toolL] = "";
         t[&JobParameters::L] = "15";
     },
     [](const JobParameters& j) {
         EXPECT_EQ(j.toolL, 12.0);
         EXPECT_EQ(j.L, 12.0);
     },
     "12"},
    {"shouldWriteClampedLengthWithCommaSeparator", ',',
     [](FieldTexts& t) {
         // Under ',', "12,5" reads as 12.5, and the clamped text is written back with a comma.
         t[&JobParameters::toolL] = "12,5";
         t[&JobParameters::L] = "15";
     },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, "12,5"},
    {"shouldKeepNegativeLength", '.', [](FieldTexts& t) { t[&JobParameters::L] = "-5"; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, -5.0); }, std::nullopt},
    {"shouldNotLetInfinityIntoToolLength", '.',
     [](FieldTexts& t) {
         // 1e400 overflows a double, so toolL takes its fallback 12 instead of infinity. L,
         // unreadable too, takes that tool length, so no clamp text is returned.
         t[&JobParameters::toolL] = "1e400";
         t[&JobParameters::L] = "1e400";
     },
     [](const JobParameters& j) {
         EXPECT_EQ(j.toolL, 12.0);
         EXPECT_EQ(j.L, 12.0);
     },
     std::nullopt},
    {"shouldFallBackToOneStartForRealText", '.',
     [](FieldTexts& t) { t[&JobParameters::N] = "2.0"; },
     [](const JobParameters& j) { EXPECT_EQ(j.N, 1); }, std::nullopt},
    {"shouldFallBackToToolZeroForRealText", '.',
     [](FieldTexts& t) { t[&JobParameters::toolN] = "5.0"; },
     [](const JobParameters& j) { EXPECT_EQ(j.toolN, 0); }, std::nullopt},
    {"shouldReadStartsAfterLeadingBlank", '.', [](FieldTexts& t) { t[&JobParameters::N] = " 3"; },
     [](const JobParameters& j) { EXPECT_EQ(j.N, 3); }, std::nullopt},
    {"shouldFallBackForStartsWithTrailingBlank", '.',
     [](FieldTexts& t) { t[&JobParameters::N] = "3 "; },
     [](const JobParameters& j) { EXPECT_EQ(j.N, 1); }, std::nullopt},
    {"shouldKeepHeaderOfBlanks", '.', [](FieldTexts& t) { t[&JobParameters::Header] = "   "; },
     [](const JobParameters& j) { EXPECT_EQ(j.Header, "   "); }, std::nullopt},
    {"shouldKeepEmptyFooter", '.', [](FieldTexts& t) { t[&JobParameters::Footer] = ""; },
     [](const JobParameters& j) { EXPECT_EQ(j.Footer, ""); }, std::nullopt},
    {"shouldReadCommaTextsWithCommaSeparator", ',',
     [](FieldTexts& t) {
         // Under a comma separator, comma texts are read as decimals; row
         // shouldFallBackForPointTextWithCommaSeparator shows a point text falling back instead.
         t[&JobParameters::toolD] = "6,35";
         t[&JobParameters::P] = "1,75";
     },
     [](const JobParameters& j) {
         EXPECT_EQ(j.toolD, 6.35);
         EXPECT_EQ(j.P, 1.75);
     },
     std::nullopt},
    {"shouldFallBackForPointTextWithCommaSeparator", ',',
     [](FieldTexts& t) { t[&JobParameters::toolD1] = "4.5"; },
     [](const JobParameters& j) { EXPECT_EQ(j.toolD1, 4.0); }, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, ReadParametersTable, testing::ValuesIn(readRows),
                         [](const testing::TestParamInfo<ReadRow>& info) {
                             return std::string(info.param.name);
                         });

// Each field gets a different value, so two fields read into each other's place would show. L 13
// stays below toolL 30, so nullopt is expected.
TEST(ReadParameters, shouldPutEachFieldTextIntoItsOwnField) {
    FieldTexts texts;
    texts[&JobParameters::toolD] = "1";
    texts[&JobParameters::toolD1] = "2";
    texts[&JobParameters::toolL] = "30";
    texts[&JobParameters::toolL1] = "4";
    texts[&JobParameters::toolN] = "5";
    texts[&JobParameters::CX] = "6";
    texts[&JobParameters::CY] = "7";
    texts[&JobParameters::CZ] = "8";
    texts[&JobParameters::F] = "9";
    texts[&JobParameters::SA] = "10";
    texts[&JobParameters::D] = "11";
    texts[&JobParameters::G] = "12";
    texts[&JobParameters::L] = "13";
    texts[&JobParameters::N] = "14";
    texts[&JobParameters::P] = "15";
    texts[&JobParameters::Header] = "header";
    texts[&JobParameters::Footer] = "footer";
    JobParameters job;
    EXPECT_EQ(ReadParameters(texts, job, '.'), std::nullopt);
    EXPECT_EQ(job.toolD, 1.0);
    EXPECT_EQ(job.toolD1, 2.0);
    EXPECT_EQ(job.toolL, 30.0);
    EXPECT_EQ(job.toolL1, 4.0);
    EXPECT_EQ(job.toolN, 5);
    EXPECT_EQ(job.CX, 6.0);
    EXPECT_EQ(job.CY, 7.0);
    EXPECT_EQ(job.CZ, 8.0);
    EXPECT_EQ(job.F, 9.0);
    EXPECT_EQ(job.SA, 10.0);
    EXPECT_EQ(job.D, 11.0);
    EXPECT_EQ(job.G, 12.0);
    EXPECT_EQ(job.L, 13.0);
    EXPECT_EQ(job.N, 14);
    EXPECT_EQ(job.P, 15.0);
    EXPECT_EQ(job.Header, "header");
    EXPECT_EQ(job.Footer, "footer");
}

TEST(ReadParameters, shouldTakeEveryInputFallbackForUnreadableTexts) {
    FieldTexts texts;
    // Every text, found through byPlace, is made unreadable before Header and Footer are set to
    // empty.
    for (std::string& text : texts.byPlace) {
        text = "n/a";
    }
    texts[&JobParameters::Header] = "";
    texts[&JobParameters::Footer] = "";
    JobParameters job = StoredDefaults();
    // The 99s check that the fallback 0 is written over these fields, not just left in place.
    job.CX = job.CY = job.CZ = job.SA = 99.0;
    job.toolN = 99;
    // L falls back to the tool length 12, so nothing is clamped and nullopt is returned.
    EXPECT_EQ(ReadParameters(texts, job, '.'), std::nullopt);
    EXPECT_EQ(job.toolD, 6.0);
    EXPECT_EQ(job.toolD1, 4.0);
    EXPECT_EQ(job.toolL, 12.0);
    EXPECT_EQ(job.toolL1, 2.0);
    EXPECT_EQ(job.toolN, 0);
    EXPECT_EQ(job.CX, 0.0);
    EXPECT_EQ(job.CY, 0.0);
    EXPECT_EQ(job.CZ, 0.0);
    EXPECT_EQ(job.F, 100.0);
    EXPECT_EQ(job.SA, 0.0);
    EXPECT_EQ(job.D, 12.0);
    EXPECT_EQ(job.G, 2.0);
    EXPECT_EQ(job.L, 12.0);
    EXPECT_EQ(job.N, 1);
    EXPECT_EQ(job.P, 1.0);
}

// The arc centre, G901 and fit options are not among the field texts, so reading must leave them
// as they were.
TEST(ReadParameters, shouldLeaveTheMenuOptionsAlone) {
    JobParameters job;
    job.CentreType = ArcCentre::CP2;
    job.UseG901 = true;
    job.ThreadFit = Fit::FreeFit;
    ReadParameters(TypedTexts(), job, '.');
    EXPECT_EQ(job.CentreType, ArcCentre::CP2);
    EXPECT_TRUE(job.UseG901);
    EXPECT_EQ(job.ThreadFit, Fit::FreeFit);
}

TEST(StoredDefaults, shouldHoldTheOptionsOfAFreshStart) {
    const JobParameters job = StoredDefaults();
    EXPECT_TRUE(job.UseG901);
    EXPECT_EQ(job.CentreType, ArcCentre::Absolute);
    EXPECT_EQ(job.ThreadFit, Fit::ExactSize);
}

struct ShowRow {
    const char* name;
    char separator;
    const char* toolD;
    const char* toolL1;
};

void PrintTo(const ShowRow& row, std::ostream* out) {
    *out << row.name;
}

class ShowParametersOfStoredDefaults : public testing::TestWithParam<ShowRow> {};

// Decimals take the row's separator, and whole numbers show without a fraction, as "4" or "100".
TEST_P(ShowParametersOfStoredDefaults, shouldShowEveryFieldInItsOwnForm) {
    const ShowRow& row = GetParam();
    const FieldTexts texts = ShowParameters(StoredDefaults(), row.separator);
    EXPECT_EQ(texts[&JobParameters::toolD], row.toolD);
    EXPECT_EQ(texts[&JobParameters::toolD1], "4");
    EXPECT_EQ(texts[&JobParameters::toolL], std::string("12") + row.separator + "5");
    EXPECT_EQ(texts[&JobParameters::toolL1], row.toolL1);
    EXPECT_EQ(texts[&JobParameters::toolN], "0");
    EXPECT_EQ(texts[&JobParameters::CX], "0");
    EXPECT_EQ(texts[&JobParameters::CY], "0");
    EXPECT_EQ(texts[&JobParameters::CZ], "0");
    EXPECT_EQ(texts[&JobParameters::F], "100");
    EXPECT_EQ(texts[&JobParameters::SA], "0");
    EXPECT_EQ(texts[&JobParameters::D], "12");
    EXPECT_EQ(texts[&JobParameters::G], "2");
    EXPECT_EQ(texts[&JobParameters::L], "10");
    EXPECT_EQ(texts[&JobParameters::N], "1");
    EXPECT_EQ(texts[&JobParameters::P], "1");
    EXPECT_EQ(texts[&JobParameters::Header], "");
    EXPECT_EQ(texts[&JobParameters::Footer], "M2");
}

INSTANTIATE_TEST_SUITE_P(Separators, ShowParametersOfStoredDefaults,
                         testing::Values(ShowRow{"point", '.', "6.35", "1.5"},
                                         ShowRow{"comma", ',', "6,35", "1,5"}),
                         [](const testing::TestParamInfo<ShowRow>& info) {
                             return std::string(info.param.name);
                         });

// Shows a record as texts and reads them back under both separators. 2/3 comes back as
// 0.666666666666667, fifteen significant digits, not as 2/3 itself. L stays 10, below toolL 12.5.
TEST(ShowParameters, shouldReadBackToTheSameRecord) {
    JobParameters shown = StoredDefaults();
    shown.toolD = 2.0 / 3.0;
    shown.CX = -123.456;
    shown.SA = 359.5;
    // A negative tool number and blanks around the header must survive the way through the texts
    // unchanged.
    shown.toolN = -7;
    shown.N = 4;
    shown.Header = " G54 ";
    for (const char separator : {'.', ','}) {
        JobParameters read = StoredDefaults();
        EXPECT_EQ(ReadParameters(ShowParameters(shown, separator), read, separator), std::nullopt);
        EXPECT_EQ(read.toolD, 0.666666666666667);
        EXPECT_EQ(read.CX, -123.456);
        EXPECT_EQ(read.SA, 359.5);
        EXPECT_EQ(read.toolN, -7);
        EXPECT_EQ(read.N, 4);
        EXPECT_EQ(read.L, 10.0);
        EXPECT_EQ(read.Header, " G54 ");
        EXPECT_EQ(read.Footer, "M2");
    }
}

} // namespace
} // namespace spirocut
