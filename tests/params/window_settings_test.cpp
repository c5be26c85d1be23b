// The window's own state in the settings file: the thread fit, the main window's place and the
// folders of the file dialogs, each written only once it is set.

#include "params/settings_file.h"
#include "tests/support/example_settings_file.h"

#include <gtest/gtest.h>

#include <string>

namespace spirocut {
namespace {

using testing_support::kExampleFile;

struct StoreCase {
    const char* name;
    std::string before;
    Fit fit;
    WindowSettings window;
    std::string after;
};

class StoreWindowSettingsTest : public testing::TestWithParam<StoreCase> {};

TEST_P(StoreWindowSettingsTest, shouldWriteOnlyWhatIsSet) {
    const StoreCase& row = GetParam();
    JobParameters job;
    LoadSettingsText(row.before, job, '.');
    job.ThreadFit = row.fit;
    EXPECT_EQ(row.after,
              StoreSettingsText(row.before, job, '.', LoadPreviewSettingsText(row.before),
                                LoadRecentJobsText(row.before), row.window));
}

const WindowSettings kPlaced{WindowGeometry{40, 60, 849, 616}, "", "", ""};
const WindowSettings kFolders{std::nullopt, "/home/ann/jobs", "/home/ann/nc", "/home/ann/pdf"};

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreWindowSettingsTest,
    testing::Values(
        StoreCase{"untouchedFileStaysAsItWas", kExampleFile, Fit::ExactSize, {}, kExampleFile},
        StoreCase{"fitAddsItsSection",
                  kExampleFile,
                  Fit::MediumFit,
                  {},
                  kExampleFile + "[Machining]\nThreadFit=2\n"},
        StoreCase{"fitJoinsTheMachiningSection",
                  kExampleFile + "[Machining]\nThreadType=1\n",
                  Fit::FreeFit,
                  {},
                  kExampleFile + "[Machining]\nThreadType=1\nThreadFit=3\n"},
        StoreCase{"exactSizeAgainIsWritten",
                  kExampleFile + "[Machining]\nThreadFit=2\n",
                  Fit::ExactSize,
                  {},
                  kExampleFile + "[Machining]\nThreadFit=0\nThreadType=0\n"},
        StoreCase{"theFitAsTheFileSpellsItIsKept",
                  kExampleFile + "[Machining]\nThreadFit= 1 \n",
                  Fit::CloseFit,
                  {},
                  kExampleFile + "[Machining]\nThreadFit= 1 \nThreadType=0\n"},
        StoreCase{"anUnreadableFitIsKeptWhileExact",
                  kExampleFile + "[Machining]\nThreadFit=fine\n",
                  Fit::ExactSize,
                  {},
                  kExampleFile + "[Machining]\nThreadFit=fine\nThreadType=0\n"},
        StoreCase{"geometryAddsItsSection", kExampleFile, Fit::ExactSize, kPlaced,
                  kExampleFile + "[Window]\nGeometry=40,60,849,616\n"},
        StoreCase{"geometryReplacesTheOldOne", kExampleFile + "[Window]\nGeometry=1,2,3,4\n",
                  Fit::ExactSize, kPlaced, kExampleFile + "[Window]\nGeometry=40,60,849,616\n"},
        StoreCase{"foldersOnceSet", kExampleFile, Fit::ExactSize, kFolders,
                  kExampleFile + "[Folders]\nJobs=/home/ann/jobs\nCode=/home/ann/nc\n"
                                 "Pdf=/home/ann/pdf\n"},
        StoreCase{"aFolderWithALineBreakIsNotWritten", kExampleFile, Fit::ExactSize,
                  WindowSettings{std::nullopt, "/tmp/a\nb", "", ""}, kExampleFile}),
    [](const testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

struct LoadCase {
    const char* name;
    std::string text;
    Fit fit;
    WindowSettings window;
};

class LoadWindowSettingsTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadWindowSettingsTest, shouldReadWhatIsThereAndDefaultTheRest) {
    const LoadCase& row = GetParam();
    EXPECT_EQ(row.fit, LoadSettingsFitText(row.text));
    EXPECT_EQ(row.window, LoadWindowSettingsText(row.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadWindowSettingsTest,
    testing::Values(
        LoadCase{"nothingStored", kExampleFile, Fit::ExactSize, {}},
        LoadCase{"fitAndGeometry",
                 "[Machining]\nThreadFit=3\n[Window]\nGeometry=10, 20, 700, 500\n", Fit::FreeFit,
                 WindowSettings{WindowGeometry{10, 20, 700, 500}, "", "", ""}},
        LoadCase{"fitOutOfRangeIsExact", "[Machining]\nThreadFit=4\n", Fit::ExactSize, {}},
        LoadCase{
            "geometryWithoutASizeIsNone", "[Window]\nGeometry=10,20,0,500\n", Fit::ExactSize, {}},
        LoadCase{"foldersTrimmed", "[Folders]\nJobs= /srv/jobs \nPdf=/srv/pdf\n", Fit::ExactSize,
                 WindowSettings{std::nullopt, "/srv/jobs", "", "/srv/pdf"}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

} // namespace
} // namespace spirocut
