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
    FieldTexts texts;
    texts.toolD = "6.35";
    texts.toolD1 = "4";
    texts.toolL = "12.5";
    texts.toolL1 = "1.5";
    texts.toolN = "3";
    texts.CX = "10";
    texts.CY = "-20";
    texts.CZ = "-1.5";
    texts.F = "250";
    texts.SA = "45";
    texts.D = "12";
    texts.G = "2";
    texts.L = "10";
    texts.N = "2";
    texts.P = "1.75";
    texts.Header = "G54";
    texts.Footer = "M30";
    return texts;
}

struct ReadRow {
    const char* name;
    char separator;
    void (*edit)(FieldTexts&);
    void (*check)(const JobParameters&);
    std::optional<std::string> lengthText;
};

void PrintTo(const ReadRow& row, std::ostream* out) {
    *out << row.name;
}

class ReadParametersTable : public testing::TestWithParam<ReadRow> {};

TEST_P(ReadParametersTable, shouldFillTheRecordFromTheFieldTexts) {
    const ReadRow& row = GetParam();
    FieldTexts texts = TypedTexts();
    row.edit(texts);
    JobParameters job = StoredDefaults();
    const std::optional<std::string> lengthText = ReadParameters(texts, job, row.separator);
    EXPECT_EQ(lengthText, row.lengthText);
    EXPECT_LE(job.L, job.toolL);
    row.check(job);
}

const ReadRow readRows[] = {
    {"shouldFallBackToSixForEmptiedToolDiameter", '.', [](FieldTexts& t) { t.toolD = ""; },
     [](const JobParameters& j) { EXPECT_EQ(j.toolD, 6.0); }, std::nullopt},
    {"shouldFallBackToTwoForUnreadableLengthBelowPoint", '.',
     [](FieldTexts& t) { t.toolL1 = "abc"; },
     [](const JobParameters& j) { EXPECT_EQ(j.toolL1, 2.0); }, std::nullopt},
    {"shouldTakeToolLengthForEmptiedThreadLength", '.', [](FieldTexts& t) { t.L = ""; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, std::nullopt},
    {"shouldTakeTypedToolLengthForUnreadableThreadLength", '.',
     [](FieldTexts& t) {
         t.toolL = "20";
         t.L = "abc";
     },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 20.0); }, std::nullopt},
    {"shouldClampLengthToToolLength", '.', [](FieldTexts& t) { t.L = "15"; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, "12.5"},
    {"shouldKeepLengthEqualToToolLength", '.', [](FieldTexts& t) { t.L = "12.5"; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, std::nullopt},
    {"shouldClampLengthJustAboveToolLength", '.', [](FieldTexts& t) { t.L = "12.5000001"; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, "12.5"},
    {"shouldClampToFallbackToolLengthWhenToolLengthEmptied", '.',
     [](FieldTexts& t) {
         t.toolL = "";
         t.L = "15";
     },
     [](const JobParameters& j) {
         EXPECT_EQ(j.toolL, 12.0);
         EXPECT_EQ(j.L, 12.0);
     },
     "12"},
    {"shouldWriteClampedLengthWithCommaSeparator", ',',
     [](FieldTexts& t) {
         t.toolL = "12,5";
         t.L = "15";
     },
     [](const JobParameters& j) { EXPECT_EQ(j.L, 12.5); }, "12,5"},
    {"shouldKeepNegativeLength", '.', [](FieldTexts& t) { t.L = "-5"; },
     [](const JobParameters& j) { EXPECT_EQ(j.L, -5.0); }, std::nullopt},
    {"shouldNotLetInfinityIntoToolLength", '.',
     [](FieldTexts& t) {
         t.toolL = "1e400";
         t.L = "1e400";
     },
     [](const JobParameters& j) {
         EXPECT_EQ(j.toolL, 12.0);
         EXPECT_EQ(j.L, 12.0);
     },
     std::nullopt},
    {"shouldFallBackToOneStartForRealText", '.', [](FieldTexts& t) { t.N = "2.0"; },
     [](const JobParameters& j) { EXPECT_EQ(j.N, 1); }, std::nullopt},
    {"shouldFallBackToToolZeroForRealText", '.', [](FieldTexts& t) { t.toolN = "5.0"; },
     [](const JobParameters& j) { EXPECT_EQ(j.toolN, 0); }, std::nullopt},
    {"shouldReadStartsAfterLeadingBlank", '.', [](FieldTexts& t) { t.N = " 3"; },
     [](const JobParameters& j) { EXPECT_EQ(j.N, 3); }, std::nullopt},
    {"shouldFallBackForStartsWithTrailingBlank", '.', [](FieldTexts& t) { t.N = "3 "; },
     [](const JobParameters& j) { EXPECT_EQ(j.N, 1); }, std::nullopt},
    {"shouldKeepHeaderOfBlanks", '.', [](FieldTexts& t) { t.Header = "   "; },
     [](const JobParameters& j) { EXPECT_EQ(j.Header, "   "); }, std::nullopt},
    {"shouldKeepEmptyFooter", '.', [](FieldTexts& t) { t.Footer = ""; },
     [](const JobParameters& j) { EXPECT_EQ(j.Footer, ""); }, std::nullopt},
    {"shouldReadCommaTextsWithCommaSeparator", ',',
     [](FieldTexts& t) {
         t.toolD = "6,35";
         t.P = "1,75";
     },
     [](const JobParameters& j) {
         EXPECT_EQ(j.toolD, 6.35);
         EXPECT_EQ(j.P, 1.75);
     },
     std::nullopt},
    {"shouldFallBackForPointTextWithCommaSeparator", ',', [](FieldTexts& t) { t.toolD1 = "4.5"; },
     [](const JobParameters& j) { EXPECT_EQ(j.toolD1, 4.0); }, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, ReadParametersTable, testing::ValuesIn(readRows),
                         [](const testing::TestParamInfo<ReadRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(ReadParameters, shouldPutEachFieldTextIntoItsOwnField) {
    FieldTexts texts;
    texts.toolD = "1";
    texts.toolD1 = "2";
    texts.toolL = "30";
    texts.toolL1 = "4";
    texts.toolN = "5";
    texts.CX = "6";
    texts.CY = "7";
    texts.CZ = "8";
    texts.F = "9";
    texts.SA = "10";
    texts.D = "11";
    texts.G = "12";
    texts.L = "13";
    texts.N = "14";
    texts.P = "15";
    texts.Header = "header";
    texts.Footer = "footer";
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
    for (std::string* text : {&texts.toolD, &texts.toolD1, &texts.toolL, &texts.toolL1,
                              &texts.toolN, &texts.CX, &texts.CY, &texts.CZ, &texts.F, &texts.SA,
                              &texts.D, &texts.G, &texts.L, &texts.N, &texts.P}) {
        *text = "n/a";
    }
    JobParameters job = StoredDefaults();
    job.CX = job.CY = job.CZ = job.SA = 99.0;
    job.toolN = 99;
    EXPECT_EQ(ReadParameters(texts, job, '.'), std::nullopt);
    EXPECT_EQ(job.toolD, InputFallback::toolD);
    EXPECT_EQ(job.toolD1, InputFallback::toolD1);
    EXPECT_EQ(job.toolL, InputFallback::toolL);
    EXPECT_EQ(job.toolL1, InputFallback::toolL1);
    EXPECT_EQ(job.toolN, InputFallback::toolN);
    EXPECT_EQ(job.CX, InputFallback::CX);
    EXPECT_EQ(job.CY, InputFallback::CY);
    EXPECT_EQ(job.CZ, InputFallback::CZ);
    EXPECT_EQ(job.F, InputFallback::F);
    EXPECT_EQ(job.SA, InputFallback::SA);
    EXPECT_EQ(job.D, InputFallback::D);
    EXPECT_EQ(job.G, InputFallback::G);
    EXPECT_EQ(job.L, InputFallback::toolL);
    EXPECT_EQ(job.N, InputFallback::N);
    EXPECT_EQ(job.P, InputFallback::P);
}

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

TEST_P(ShowParametersOfStoredDefaults, shouldShowEveryFieldInItsOwnForm) {
    const ShowRow& row = GetParam();
    const FieldTexts texts = ShowParameters(StoredDefaults(), row.separator);
    EXPECT_EQ(texts.toolD, row.toolD);
    EXPECT_EQ(texts.toolD1, "4");
    EXPECT_EQ(texts.toolL, std::string("12") + row.separator + "5");
    EXPECT_EQ(texts.toolL1, row.toolL1);
    EXPECT_EQ(texts.toolN, "0");
    EXPECT_EQ(texts.CX, "0");
    EXPECT_EQ(texts.CY, "0");
    EXPECT_EQ(texts.CZ, "0");
    EXPECT_EQ(texts.F, "100");
    EXPECT_EQ(texts.SA, "0");
    EXPECT_EQ(texts.D, "12");
    EXPECT_EQ(texts.G, "2");
    EXPECT_EQ(texts.L, "10");
    EXPECT_EQ(texts.N, "1");
    EXPECT_EQ(texts.P, "1");
    EXPECT_EQ(texts.Header, "");
    EXPECT_EQ(texts.Footer, "M2");
}

INSTANTIATE_TEST_SUITE_P(Separators, ShowParametersOfStoredDefaults,
                         testing::Values(ShowRow{"point", '.', "6.35", "1.5"},
                                         ShowRow{"comma", ',', "6,35", "1,5"}),
                         [](const testing::TestParamInfo<ShowRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(ShowParameters, shouldReadBackToTheSameRecord) {
    JobParameters shown = StoredDefaults();
    shown.toolD = 2.0 / 3.0;
    shown.CX = -123.456;
    shown.SA = 359.5;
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
