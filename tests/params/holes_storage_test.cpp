// Several holes in the files: the "[Holes]" section and the HoleOrder and SafeZ keys of
// "[Machining]", in settings files (the user's separator) and job files ("."), read back as they
// were written; files of one-hole jobs stay as they were; values that do not read are named.

#include "params/ini_document.h"
#include "params/job_fields.h"
#include "params/settings_file.h"
#include "tests/support/example_settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::kExampleFile;

JobParameters JobWithHoles() {
    JobParameters job = StoredDefaults();
    job.Holes = {{12.5, -3.25, 0.0}, {-40.0, 7.125, -5.5}, {0.1, 0.2, 10.0}};
    job.HoleOrder = 1;
    job.SafeZ = 25.75;
    return job;
}

struct SeparatorCase {
    const char* name;
    char separator;
    const char* firstHole; // Hole1 as the settings file holds it
};

class HolesInSettingsFile : public testing::TestWithParam<SeparatorCase> {};

TEST_P(HolesInSettingsFile, shouldReadBackTheHolesOrderAndSafeHeightAsStored) {
    const char separator = GetParam().separator;
    const std::string text = StoreSettingsText(kExampleFile, JobWithHoles(), separator);
    const IniDocument document(text);
    EXPECT_EQ(std::optional<std::string_view>(GetParam().firstHole),
              document.Get("Holes", "Hole1"));
    EXPECT_EQ(std::optional<std::string_view>("1"), document.Get("Machining", "HoleOrder"));
    JobParameters loaded = StoredDefaults();
    LoadSettingsText(text, loaded, separator);
    EXPECT_EQ(JobWithHoles().Holes, loaded.Holes);
    EXPECT_EQ(1, loaded.HoleOrder);
    EXPECT_EQ(std::optional<double>(25.75), loaded.SafeZ);
    EXPECT_TRUE(StoredValueWarnings(text, StoredFileKind::Settings, separator).empty());
}

TEST_P(HolesInSettingsFile, shouldReadHolesWrittenWithAPointUnderEitherSeparator) {
    const std::string text = std::string(kExampleFile) + "[Holes]\nHole1=1.5 2.5 -3.5\n";
    JobParameters loaded = StoredDefaults();
    LoadSettingsText(text, loaded, GetParam().separator);
    EXPECT_EQ((std::vector<Hole>{{1.5, 2.5, -3.5}}), loaded.Holes);
}

INSTANTIATE_TEST_SUITE_P(Separators, HolesInSettingsFile,
                         testing::Values(SeparatorCase{"point", '.', "12.5 -3.25 0"},
                                         SeparatorCase{"comma", ',', "12,5 -3,25 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HolesInFiles, shouldLeaveTheFilesOfOneHoleJobsByteForByte) {
    EXPECT_EQ(std::string(kExampleFile), StoreSettingsText(kExampleFile, StoredDefaults(), '.'));
    const std::string jobText = JobFileText(StoredDefaults());
    EXPECT_EQ(std::string::npos, jobText.find("Hole"));
    EXPECT_EQ(std::string::npos, jobText.find("SafeZ"));
}

TEST(HolesInFiles, shouldWriteJobFilesWithAPointAndReadThemBack) {
    const std::string text = JobFileText(JobWithHoles());
    const IniDocument document(text);
    EXPECT_EQ(std::optional<std::string_view>("-40 7.125 -5.5"), document.Get("Holes", "Hole2"));
    EXPECT_EQ(std::optional<std::string_view>("25.75"), document.Get("Machining", "SafeZ"));
    for (const char separator : {'.', ','}) {
        JobParameters loaded = StoredDefaults();
        LoadJobFileText(text, loaded, separator);
        EXPECT_EQ(JobWithHoles().Holes, loaded.Holes) << separator;
        EXPECT_EQ(JobWithHoles().SafeZ, loaded.SafeZ) << separator;
        EXPECT_TRUE(StoredValueWarnings(text, StoredFileKind::Job, separator).empty());
    }
}

TEST(HolesInFiles, shouldEmptyTheKeysALongerListLeftBehind) {
    const std::string longer = StoreSettingsText(kExampleFile, JobWithHoles(), '.');
    JobParameters shorter = JobWithHoles();
    shorter.Holes.resize(1);
    const std::string text = StoreSettingsText(longer, shorter, '.');
    JobParameters loaded = StoredDefaults();
    LoadSettingsText(text, loaded, '.');
    EXPECT_EQ(shorter.Holes, loaded.Holes);
    JobParameters none = JobWithHoles();
    none.Holes.clear();
    LoadSettingsText(StoreSettingsText(longer, none, '.'), loaded, '.');
    EXPECT_TRUE(loaded.Holes.empty());
}

// A list longer than a job holds is read whole, so that planning refuses it instead of cutting
// the first holes only; and its keys need not stand in order.
TEST(HolesInFiles, shouldReadEveryHoleOfALongListInTheOrderOfItsNumbers) {
    std::string text = "[Holes]\n";
    const std::size_t count = kMaxHoles + 5;
    for (std::size_t number = count; number >= 1; --number) {
        text += HoleKey(number) + "=" + std::to_string(number) + " 0 0\n";
    }
    JobParameters loaded = StoredDefaults();
    LoadSettingsText(text, loaded, '.');
    ASSERT_EQ(count, loaded.Holes.size());
    EXPECT_EQ(1.0, loaded.Holes.front().X);
    EXPECT_EQ(static_cast<double>(count), loaded.Holes.back().X);
    EXPECT_TRUE(StoredValueWarnings(text, StoredFileKind::Settings, '.').empty());
}

TEST(HolesInFiles, shouldTakeAnEmptySafeHeightAsTheAutomaticOne) {
    JobParameters job = JobWithHoles();
    job.SafeZ.reset();
    const std::string text =
        StoreSettingsText(StoreSettingsText(kExampleFile, JobWithHoles(), '.'), job, '.');
    EXPECT_EQ(std::optional<std::string_view>(""), IniDocument(text).Get("Machining", "SafeZ"));
    JobParameters loaded = JobWithHoles();
    LoadSettingsText(text, loaded, '.');
    EXPECT_FALSE(loaded.SafeZ.has_value());
}

struct BadValueCase {
    const char* name;
    const char* lines;     // added to the example file
    const char* warning;   // the warning's text
    std::size_t holesRead; // the holes read around the bad one
};

class BadHoleValue : public testing::TestWithParam<BadValueCase> {};

TEST_P(BadHoleValue, shouldNameTheKeyAndKeepTheOtherHoles) {
    const std::string text = std::string(kExampleFile) + GetParam().lines;
    JobParameters loaded = StoredDefaults();
    LoadSettingsText(text, loaded, '.');
    EXPECT_EQ(GetParam().holesRead, loaded.Holes.size());
    const std::vector<ValueWarning> warnings =
        StoredValueWarnings(text, StoredFileKind::Settings, '.');
    ASSERT_EQ(1U, warnings.size());
    EXPECT_EQ(GetParam().warning, warnings.front().message);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadHoleValue,
    testing::Values(
        BadValueCase{"twoNumbers", "[Holes]\nHole1=1 2 3\nHole2=4 5\nHole3=7 8 9\n",
                     "Hole2=4 5 is not three numbers X Y Z; the hole is left out", 2},
        BadValueCase{"gap", "[Holes]\nHole1=1 2 3\nHole2=4 5 6\nHole4=7 8 9\n",
                     "Hole3 is missing before Hole4; the holes after it are read", 3},
        BadValueCase{"longGap", "[Holes]\nHole1=4 5 6\nHole5=7 8 9\nHole6=\n",
                     "Hole2 to Hole4 are missing before Hole5; the holes after it are read", 2},
        BadValueCase{"word", "[Holes]\nHole1=one 2 3\n",
                     "Hole1=one 2 3 is not three numbers X Y Z; the hole is left out", 0},
        BadValueCase{"commaUnderPoint", "[Holes]\nHole1=1,5 2 3\nHole2=1 2 3\n",
                     "Hole1=1,5 2 3 is not three numbers X Y Z; the hole is left out", 1},
        BadValueCase{"safeHeight", "[Machining]\nSafeZ=high\n",
                     "SafeZ=high is not a number with the decimal separator '.'; the automatic "
                     "value is used",
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
