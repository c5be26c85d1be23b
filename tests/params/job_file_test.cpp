// Job files: every key of the job and its fit in one file, read back as they were written;
// files that cannot be read; the list of recent job files in the settings file.

#include "params/ini_document.h"
#include "params/job_fields.h"
#include "params/number_text.h"
#include "params/settings_file.h"
#include "tests/support/example_settings_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace spirocut {
namespace {

namespace fs = std::filesystem;

using testing_support::kExampleFile;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A record in which every field of the table differs from its stored default: numbers one
// more (booleans the other way), texts with a word of their own, the internal thread type.
JobParameters ChangedJob(Fit fit) {
    JobParameters job = StoredDefaults();
    for (const JobField& field : JobFields()) {
        std::string value;
        switch (field.kind) {
        case FieldKind::Real:
            value = FormatGeneral(field.storedDefault + 1.25, '.');
            break;
        case FieldKind::Boolean:
            value = field.storedDefault != 0.0 ? "0" : "1";
            break;
        case FieldKind::Text:
            value = "changed " + std::string(field.key);
            break;
        default:
            value = FormatInteger(static_cast<std::int32_t>(field.storedDefault) + 1);
            break;
        }
        LoadStoredValue(field, value, job, '.');
    }
    job.ThreadFit = fit;
    return job;
}

void ExpectSameJob(const JobParameters& expected, const JobParameters& actual) {
    for (const JobField& field : JobFields()) {
        EXPECT_EQ(StoredValueText(field, expected, '.'), StoredValueText(field, actual, '.'))
            << field.section << "/" << field.key;
    }
    EXPECT_EQ(expected.ThreadFit, actual.ThreadFit);
}

TEST(JobFileText, shouldHoldEveryKeyOfTheTableEvenAtItsDefault) {
    const IniDocument document(JobFileText(StoredDefaults(), '.'));
    for (const JobField& field : JobFields()) {
        EXPECT_TRUE(document.Get(field.section, field.key).has_value())
            << field.section << "/" << field.key;
    }
    EXPECT_TRUE(document.HasSection("Machining"));
    EXPECT_EQ(std::optional<std::string_view>("0"), document.Get("Machining", "ThreadFit"));
    EXPECT_FALSE(document.HasSection("Preview"));
    EXPECT_FALSE(document.HasSection("RecentJobs"));
}

class JobFileRoundTrip : public testing::TestWithParam<Fit> {};

TEST_P(JobFileRoundTrip, shouldReadBackEveryChangedValueAndTheFit) {
    const JobParameters written = ChangedJob(GetParam());
    JobParameters read = StoredDefaults();
    LoadJobFileText(JobFileText(written, '.'), read, '.');
    ExpectSameJob(written, read);
}

INSTANTIATE_TEST_SUITE_P(EveryFit, JobFileRoundTrip,
                         testing::Values(Fit::ExactSize, Fit::CloseFit, Fit::MediumFit,
                                         Fit::FreeFit));

struct ThreadFitCase {
    std::string name;
    std::string fileText;
    Fit expected;
};

class JobFileThreadFit : public testing::TestWithParam<ThreadFitCase> {};

TEST_P(JobFileThreadFit, shouldTakeTheFitOrTheExactSize) {
    JobParameters job = StoredDefaults();
    job.ThreadFit = Fit::CloseFit; // whatever the window had before
    LoadJobFileText(GetParam().fileText, job, '.');
    EXPECT_EQ(GetParam().expected, job.ThreadFit);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JobFileThreadFit,
    testing::Values(ThreadFitCase{"freeFit", "[Machining]\nThreadFit=3\n", Fit::FreeFit},
                    ThreadFitCase{"blanksAround", "[machining]\n threadfit = 2 \n", Fit::MediumFit},
                    ThreadFitCase{"missingKey", "[Machining]\nThreadType=1\n", Fit::ExactSize},
                    ThreadFitCase{"outOfRange", "[Machining]\nThreadFit=4\n", Fit::ExactSize},
                    ThreadFitCase{"negative", "[Machining]\nThreadFit=-1\n", Fit::ExactSize},
                    ThreadFitCase{"notANumber", "[Machining]\nThreadFit=fine\n", Fit::ExactSize},
                    ThreadFitCase{"otherSection", "[GCode]\nThreadFit=2\n", Fit::ExactSize}),
    [](const testing::TestParamInfo<ThreadFitCase>& info) { return info.param.name; });

TEST(JobFileText, shouldGiveMissingKeysTheirStartUpDefaults) {
    JobParameters job = ChangedJob(Fit::FreeFit);
    LoadJobFileText("[ExternalThread]\nD=20\n", job, '.');
    JobParameters expected = StoredDefaults();
    expected.D = 20;
    expected.ThreadFit = Fit::ExactSize;
    ExpectSameJob(expected, job);
}

class JobFileDiskTest : public testing_support::TempFolderTest<> {};

TEST_F(JobFileDiskTest, shouldStoreAndLoadTheWholeJob) {
    const fs::path path = folder_ / "flange.spirocut";
    const JobParameters written = ChangedJob(Fit::MediumFit);
    StoreJobFile(path.string(), written, '.');
    EXPECT_EQ(JobFileText(written, '.'), ReadFile(path));
    JobParameters read = StoredDefaults();
    EXPECT_EQ("", LoadJobFile(path.string(), read, '.'));
    ExpectSameJob(written, read);
}

TEST_F(JobFileDiskTest, shouldLeaveTheRecordAloneWhenTheFileIsMissing) {
    const JobParameters before = ChangedJob(Fit::CloseFit);
    JobParameters job = before;
    EXPECT_EQ("no such file", LoadJobFile((folder_ / "none.spirocut").string(), job, '.'));
    ExpectSameJob(before, job);
}

TEST_F(JobFileDiskTest, shouldRefuseAFolder) {
    const JobParameters before = ChangedJob(Fit::CloseFit);
    JobParameters job = before;
    fs::create_directory(folder_ / "folder.spirocut");
    EXPECT_EQ("it is a folder", LoadJobFile((folder_ / "folder.spirocut").string(), job, '.'));
    ExpectSameJob(before, job);
}

TEST_F(JobFileDiskTest, shouldRefuseAFileWithoutReadPermission) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const fs::path path = folder_ / "locked.spirocut";
    WriteFile(path, "[ExternalThread]\nD=20\n");
    ::chmod(path.c_str(), 0200);
    const JobParameters before = ChangedJob(Fit::CloseFit);
    JobParameters job = before;
    EXPECT_EQ("permission denied", LoadJobFile(path.string(), job, '.'));
    ExpectSameJob(before, job);
}

TEST_F(JobFileDiskTest, shouldKeepTheOldFileWhenItCannotBeReplaced) {
    const fs::path path = folder_ / "folder.spirocut";
    fs::create_directory(path);
    EXPECT_THROW(StoreJobFile(path.string(), StoredDefaults(), '.'), SettingsError);
    EXPECT_TRUE(fs::is_directory(path));
}

// ---- Recent job files ------------------------------------------------------------------------

TEST(RecentJobs, shouldLeaveAFileWithoutTheSectionAsItWasWhileTheListIsEmpty) {
    EXPECT_EQ(kExampleFile, StoreRecentJobsText(kExampleFile, {}));
    EXPECT_EQ(kExampleFile, StoreSettingsText(kExampleFile, StoredDefaults(), '.',
                                              PreviewSettings{}, std::vector<std::string>{}));
}

TEST(RecentJobs, shouldWriteTheListNewestFirstAndReadItBack) {
    const std::vector<std::string> paths = {"/parts/b.spirocut", "/parts/a b.spirocut"};
    const std::string text = StoreRecentJobsText(kExampleFile, paths);
    EXPECT_EQ(kExampleFile + "[RecentJobs]\nFile1=/parts/b.spirocut\nFile2=/parts/a b.spirocut\n",
              text);
    EXPECT_EQ(paths, LoadRecentJobsText(text));
}

TEST(RecentJobs, shouldEmptyTheKeysBeyondAShorterList) {
    const std::string before =
        "[RecentJobs]\nFile1=/a.spirocut\nFile2=/b.spirocut\nFile3=/c.spirocut\n";
    EXPECT_EQ("[RecentJobs]\nFile1=/c.spirocut\nFile2=\nFile3=\n",
              StoreRecentJobsText(before, {"/c.spirocut"}));
}

TEST(RecentJobs, shouldSkipEmptyAndRepeatedEntriesAndReadAtMostFive) {
    const std::string text = "[RecentJobs]\nFile1=/a\nFile2=\nFile3=/a\nFile4=/b\nFile5=/c\n"
                             "File6=/d\n";
    EXPECT_EQ((std::vector<std::string>{"/a", "/b", "/c"}), LoadRecentJobsText(text));
}

TEST(RecentJobs, shouldBeReadAtStartUpAndStoredWithTheSettings) {
    const fs::path folder = testing_support::MakeTempFolder("spirocut-recent");
    ASSERT_FALSE(folder.empty());
    const std::string path = (folder / "Data.ini").string();
    WriteFile(path, kExampleFile);
    StoreSettings(path, StoredDefaults(), '.', PreviewSettings{}, {"/parts/a.spirocut"});
    JobParameters job;
    PreviewSettings preview;
    std::vector<std::string> recent;
    EXPECT_EQ("", LoadSessionSettings(path, job, '.', preview, recent));
    EXPECT_EQ(std::vector<std::string>{"/parts/a.spirocut"}, recent);
    testing_support::RemoveTempFolder(folder);
}

} // namespace
} // namespace spirocut
