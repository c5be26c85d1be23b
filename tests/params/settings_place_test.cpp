// Where the job is stored: why a settings file cannot be replaced where it is, and which file a
// run reads when an earlier run had to store the job in the user's configuration folder.

#include "params/settings_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace spirocut {
namespace {

namespace fs = std::filesystem;

using testing_support::WriteFile;

// A folder for the program and one for the user's configuration ($XDG_CONFIG_HOME), each of
// the test's own; the environment is given back afterwards.
class SettingsPlaceTest : public testing_support::TempFolderTest<> {
protected:
    // Both folders are created, and XDG_CONFIG_HOME points at config_ so the user's path resolves
    // inside the test's folder. The old value is saved first.
    void SetUp() override {
        TempFolderTest::SetUp();
        program_ = folder_ / "program";
        config_ = folder_ / "config";
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            oldConfig_ = old;
        }
        fs::create_directory(program_);
        fs::create_directory(config_);
        ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    // Puts back the old value, or removes the variable if there was none.
    void TearDown() override {
        if (oldConfig_) {
            ::setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        TempFolderTest::TearDown();
    }
    // Permission bits decide these tests: root passes every one of them (the unprivileged run
    // of these tests does not skip).
    static bool PermissionsBite() { return ::geteuid() != 0; }

    fs::path program_;
    fs::path config_;
    // Empty when XDG_CONFIG_HOME was unset, so TearDown unsets it rather than setting it to an
    // empty string.
    std::optional<std::string> oldConfig_;
    // Where the user's own file lies under config_.
    std::string UserFile() const { return (config_ / "spirocut" / "Data.ini").string(); }
};

TEST_F(SettingsPlaceTest, shouldKnowTheUsersOwnFile) {
    EXPECT_EQ(UserFile(), UserConfigSettingsPath());
}

TEST_F(SettingsPlaceTest, shouldStoreInAWritableFolderAndOverAWritableFile) {
    const fs::path path = program_ / "Data.ini";
    // The file does not exist yet; an empty string means nothing stands in the way.
    EXPECT_EQ("", SettingsStoreProblem(path.string()));
    WriteFile(path, "[ExternalThread]\nD=16\n");
    EXPECT_EQ("", SettingsStoreProblem(path.string()));
    // Folders a store makes (the user's configuration folder) count as writable.
    EXPECT_EQ("", SettingsStoreProblem(UserFile()));
}

TEST_F(SettingsPlaceTest, shouldNameAReadOnlyFile) {
    if (!PermissionsBite()) {
        GTEST_SKIP() << "file permissions do not stop root";
    }
    const fs::path path = program_ / "Data.ini";
    WriteFile(path, "[ExternalThread]\nD=16\n");
    // 0444 leaves the file readable but not writable.
    ASSERT_EQ(0, ::chmod(path.c_str(), 0444));
    EXPECT_EQ("the file is read-only", SettingsStoreProblem(path.string()));
    // Through a symbolic link, the file it names counts.
    const fs::path link = folder_ / "Link.ini";
    fs::create_symlink(path, link);
    // The read-only target is reported, not the link.
    EXPECT_EQ("the file is read-only", SettingsStoreProblem(link.string()));
}

TEST_F(SettingsPlaceTest, shouldNameAFolderThatCannotBeWritten) {
    if (!PermissionsBite()) {
        GTEST_SKIP() << "file permissions do not stop root";
    }
    const fs::path path = program_ / "Data.ini";
    WriteFile(path, "[ExternalThread]\nD=16\n");
    // 0555 keeps the folder readable but forbids creating or replacing entries in it.
    ASSERT_EQ(0, ::chmod(program_.c_str(), 0555));
    EXPECT_EQ("the folder " + program_.string() + " is not writable",
              SettingsStoreProblem(path.string()));
    // A folder that does not exist yet under it is named by its own path.
    EXPECT_EQ("the folder " + (program_ / "new").string() + " is not writable",
              SettingsStoreProblem((program_ / "new" / "Data.ini").string()));
}

TEST_F(SettingsPlaceTest, shouldNameWhatStandsInTheFilesPlace) {
    // A folder stands where the file would be.
    fs::create_directory(program_ / "Data.ini");
    EXPECT_EQ("it is a folder", SettingsStoreProblem((program_ / "Data.ini").string()));
    WriteFile(program_ / "blocker", "");
    // A regular file stands where a folder on the path should be, and the message names that file.
    EXPECT_EQ((program_ / "blocker").string() + " is not a folder",
              SettingsStoreProblem((program_ / "blocker" / "spirocut" / "Data.ini").string()));
}

struct PlaceCase {
    std::string name;
    // Whether Data.ini exists beside the program before the choice.
    bool fileBesideProgram;
    // false makes that file 0444.
    bool fileWritable;
    // false makes the program's folder 0555.
    bool folderWritable;
    bool userFileExists;
    // true when the chosen path should be the one beside the program rather than the user's file.
    bool expectBesideProgram;
};

class DefaultPlace : public testing_support::TempFolderTest<testing::TestWithParam<PlaceCase>> {};

TEST_P(DefaultPlace, shouldReadWhereTheLastRunStored) {
    const PlaceCase& row = GetParam();
    // Root ignores permission bits, so only the rows that need them are skipped.
    if (::geteuid() == 0 && (!row.fileWritable || !row.folderWritable)) {
        GTEST_SKIP() << "file permissions do not stop root";
    }
    const fs::path program = folder_ / "program";
    const fs::path config = folder_ / "config";
    fs::create_directories(config / "spirocut");
    fs::create_directory(program);
    // Saved before XDG_CONFIG_HOME is changed, so it can be restored.
    const std::optional<std::string> oldConfig =
        std::getenv("XDG_CONFIG_HOME") != nullptr
            ? std::optional<std::string>(std::getenv("XDG_CONFIG_HOME"))
            : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (row.fileBesideProgram) {
        WriteFile(program / "Data.ini", "[ExternalThread]\nD=16\n");
        if (!row.fileWritable) {
            ::chmod((program / "Data.ini").c_str(), 0444);
        }
    }
    if (row.userFileExists) {
        WriteFile(config / "spirocut" / "Data.ini", "[ExternalThread]\nD=20\n");
    }
    if (!row.folderWritable) {
        ::chmod(program.c_str(), 0555);
    }
    // Takes the program's folder directly instead of the running program's.
    const std::string chosen = DefaultSettingsPathBeside(program.string());
    // Restored before the check, so a failure still leaves the environment as it was.
    if (oldConfig) {
        ::setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(row.expectBesideProgram ? (program / "Data.ini").string()
                                      : (config / "spirocut" / "Data.ini").string(),
              chosen);
}

// Per these rows, a file that can be stored beside the program is used there. Otherwise the user's
// file wins when it exists. When it does not, a file already beside the program is still read.
// With neither file, the user's place is chosen; for example, a read-only folder with no file and
// no user file gives the user's path.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultPlace,
    testing::Values(
        PlaceCase{"writableFolderWithoutFile", false, true, true, true, true},
        PlaceCase{"writableFileWinsOverTheUsers", true, true, true, true, true},
        PlaceCase{"readOnlyFolderWithoutFile", false, true, false, false, false},
        PlaceCase{"readOnlyFolderFileReadWhileTheUserHasNone", true, true, false, false, true},
        PlaceCase{"readOnlyFolderGivesWayToTheUsersFile", true, true, false, true, false},
        PlaceCase{"readOnlyFileGivesWayToTheUsersFile", true, false, true, true, false},
        PlaceCase{"readOnlyFileReadWhileTheUserHasNone", true, false, true, false, true}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

// The user's file lies in ~/.config; a home folder that is the root gives "/.config/...", never
// "//.config/...".
struct HomeRow {
    const char* name;
    const char* home;
    const char* expected;
};

class UserConfigHome : public testing::TestWithParam<HomeRow> {};

TEST_P(UserConfigHome, shouldJoinTheHomeFolderAndTheConfigFolderOnce) {
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    // Both are saved because both change; XDG_CONFIG_HOME is unset so the path is built from HOME.
    const std::optional<std::string> oldHome = saved("HOME");
    const std::optional<std::string> oldConfig = saved("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", GetParam().home, 1);
    // Read while HOME holds the row's value; both variables are restored before the check.
    const std::string path = UserConfigSettingsPath();
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    restore("HOME", oldHome);
    restore("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(GetParam().expected, path);
}

// "/" must give a single slash before .config, and a trailing slash on HOME must not double it.
INSTANTIATE_TEST_SUITE_P(
    Homes, UserConfigHome,
    testing::Values(HomeRow{"root", "/", "/.config/spirocut/Data.ini"},
                    HomeRow{"userFolder", "/home/ann", "/home/ann/.config/spirocut/Data.ini"},
                    HomeRow{"trailingSlash", "/home/ann/", "/home/ann/.config/spirocut/Data.ini"}),
    [](const testing::TestParamInfo<HomeRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
