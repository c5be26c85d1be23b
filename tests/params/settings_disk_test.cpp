// The settings file on disk: reading, the atomic store, failures, and where the file lives.

#include "params/settings_file.h"
#include "tests/params/store_failure_cases.h"
#include "tests/support/example_settings_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace spirocut {
namespace {

namespace fs = std::filesystem;

using testing_support::kExampleFile;

using testing_support::ReadFile;
using testing_support::StoreFailureCase;
using testing_support::WriteFile;

class SettingsDiskTest : public testing_support::TempFolderTest<> {};

// Root ignores permission bits, so tests that rely on them skip when this is true.
bool RunningAsRoot() {
    return ::geteuid() == 0;
}

TEST_F(SettingsDiskTest, shouldGiveDefaultsAndReportMissingFile) {
    JobParameters job;
    // false reports the missing file, and the job still holds every default.
    EXPECT_FALSE(LoadSettings((folder_ / "Data.ini").string(), job, '.'));
    EXPECT_EQ(6.35, job.toolD);
    EXPECT_EQ("M2", job.Footer);
    EXPECT_TRUE(job.UseG901);
}

TEST_F(SettingsDiskTest, shouldReportFolderAsUnreadable) {
    JobParameters job;
    // A folder at the path counts as unreadable: false, with the defaults kept.
    EXPECT_FALSE(LoadSettings(folder_.string(), job, '.'));
    EXPECT_EQ(12.0, job.D);
}

TEST_F(SettingsDiskTest, shouldReadExistingFile) {
    const fs::path path = folder_ / "Data.ini";
    // CR LF line ends read the same as LF.
    WriteFile(path, "[ExternalThread]\r\nD=16\r\n[GCode]\r\nFooter=M30\r\n");
    JobParameters job;
    EXPECT_TRUE(LoadSettings(path.string(), job, '.'));
    EXPECT_EQ(16.0, job.D);
    EXPECT_EQ("M30", job.Footer);
}

TEST_F(SettingsDiskTest, shouldReadEmptyFileAsDefaults) {
    const fs::path path = folder_ / "Data.ini";
    WriteFile(path, "");
    JobParameters job;
    // An empty file exists, so the load gives true, and every key keeps its default.
    EXPECT_TRUE(LoadSettings(path.string(), job, '.'));
    EXPECT_EQ(10.0, job.L);
}

TEST_F(SettingsDiskTest, shouldNotReadEndlessDevice) {
    JobParameters job;
    // A device that never ends must not be read forever; the load gives up with false and leaves
    // the defaults.
    EXPECT_FALSE(LoadSettings("/dev/zero", job, '.'));
    EXPECT_EQ(1.0, job.P);
}

TEST_F(SettingsDiskTest, shouldReportUnreadableFile) {
    if (RunningAsRoot()) {
        GTEST_SKIP() << "file permissions do not stop root";
    }
    const fs::path path = folder_ / "Data.ini";
    WriteFile(path, "[ExternalThread]\nD=16\n");
    // With no permission bits at all, opening for reading fails for anyone but root.
    fs::permissions(path, fs::perms::none);
    JobParameters job;
    EXPECT_FALSE(LoadSettings(path.string(), job, '.'));
    EXPECT_EQ(12.0, job.D);
}

TEST_F(SettingsDiskTest, shouldReadUtf16FileAndStoreItAsUtf8Text) {
    const fs::path path = folder_ / "Data.ini";
    // "[ExternalThread]", "P=1.5", "D=12.7" as a Windows editor saves "Unicode".
    std::string bytes = "\xFF\xFE";
    // Each ASCII byte followed by a zero byte is its little-endian UTF-16 form, written after the
    // FF FE mark.
    for (const char c : std::string("[ExternalThread]\r\nP=1.5\r\nD=12.7\r\n")) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    WriteFile(path, bytes);
    JobParameters job;
    EXPECT_TRUE(LoadSettings(path.string(), job, '.'));
    EXPECT_EQ(1.5, job.P);
    EXPECT_EQ(12.7, job.D);
    job.D = 16.0;
    // The store writes UTF-8 text. No zero bytes remain, the mark is gone, lines end in LF, and
    // 16.0 is written as 16.
    StoreSettings(path.string(), job, '.');
    const std::string text = ReadFile(path);
    EXPECT_EQ(std::string::npos, text.find('\0'));
    EXPECT_EQ(0u, text.find("[ExternalThread]\nP=1.5\nD=16\n"));
    JobParameters again;
    // The converted file reads back as plain text, with both the changed key and the unchanged
    // one.
    EXPECT_TRUE(LoadSettings(path.string(), again, '.'));
    EXPECT_EQ(16.0, again.D);
    EXPECT_EQ(1.5, again.P);
}

TEST_F(SettingsDiskTest, shouldRefuseFileWithNulBytesAndNeverReplaceIt) {
    const fs::path path = folder_ / "Data.ini";
    // The explicit length keeps the bytes after the NUL, where the const char* constructor would
    // stop.
    const std::string bytes("[ExternalThread]\nP=1.5\n\0\x01\x02binary", 30);
    WriteFile(path, bytes);
    JobParameters job;
    // A file holding NUL bytes is not read: false, with P at its default of 1.0.
    EXPECT_FALSE(LoadSettings(path.string(), job, '.'));
    EXPECT_EQ(1.0, job.P);
    PreviewSettings preview;
    // LoadSessionSettings gives the reason as text instead of a bool.
    EXPECT_EQ("it is not a text file", LoadSessionSettings(path.string(), job, '.', preview));
    // A file refused as text is never replaced by a store; the store throws, and the bytes stay as
    // they were.
    EXPECT_THROW(StoreSettings(path.string(), job, '.'), SettingsError);
    EXPECT_EQ(bytes, ReadFile(path));
}

TEST_F(SettingsDiskTest, shouldWriteExampleFileWhenNoneExisted) {
    const fs::path path = folder_ / "Data.ini";
    JobParameters job;
    // Loading a missing file first gives the defaults that make up the example file.
    LoadSettings(path.string(), job, '.');
    StoreSettings(path.string(), job, '.');
    EXPECT_EQ(kExampleFile, ReadFile(path));
}

TEST_F(SettingsDiskTest, shouldKeepForeignLinesOfExistingFile) {
    const fs::path path = folder_ / "Data.ini";
    WriteFile(path, "; mine\n[Machine]\nName=Mill 2\n");
    JobParameters job;
    LoadSettings(path.string(), job, '.');
    job.D = 20;
    StoreSettings(path.string(), job, '.');
    const std::string text = ReadFile(path);
    // Lines that are not ours stay first and unchanged, and the job's sections are appended after
    // them.
    EXPECT_EQ(0u, text.find("; mine\n[Machine]\nName=Mill 2\n[ThreadMill]\n"));
    EXPECT_NE(std::string::npos, text.find("\nD=20\n"));
}

TEST_F(SettingsDiskTest, shouldStoreThroughSymbolicLinkIntoItsTarget) {
    const fs::path target = folder_ / "real.ini";
    const fs::path link = folder_ / "Data.ini";
    WriteFile(target, "[Machine]\nName=A\n");
    fs::create_symlink(target, link);
    JobParameters job;
    LoadSettings(link.string(), job, '.');
    StoreSettings(link.string(), job, '.');
    // The link itself stays a link. The store writes into its target, keeping the target's own
    // lines before the job's sections.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ("[Machine]\nName=A\n" + kExampleFile, ReadFile(target));
}

TEST_F(SettingsDiskTest, shouldKeepPermissionsOfReplacedFile) {
    const fs::path path = folder_ / "Data.ini";
    WriteFile(path, kExampleFile);
    // A mode the store must carry over to the file that replaces this one.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    JobParameters job;
    LoadSettings(path.string(), job, '.');
    job.P = 2;
    StoreSettings(path.string(), job, '.');
    // Masking with perms::all drops bits outside the permission range before comparing.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
              fs::status(path).permissions() & fs::perms::all);
}

// Every way a store can fail: the error names the full path and nothing changes on disk.
const std::string kOldContent = "[ExternalThread]\nD=16\n; keep\n";

class SettingsStoreFailureTest
    : public testing_support::TempFolderTest<testing::TestWithParam<StoreFailureCase>> {};

// The folder's entries and their contents, read as far as permissions allow.
std::string Snapshot(const fs::path& folder) {
    std::string snapshot;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        snapshot += entry.path().string() + "\n";
        if (entry.is_regular_file(ignored)) {
            // A case may remove read permission; adding owner read, with errors ignored, lets the
            // snapshot include the content.
            fs::permissions(entry.path(), fs::perms::owner_read, fs::perm_options::add, ignored);
            snapshot += ReadFile(entry.path()) + "\n";
        }
    }
    return snapshot;
}

TEST_P(SettingsStoreFailureTest, throwsAndLeavesOldFile) {
    const StoreFailureCase& c = GetParam();
    if (c.needsPermissions && RunningAsRoot()) {
        GTEST_SKIP() << "file permissions do not stop root";
    }
    const fs::path path = c.prepare(folder_, kOldContent);
    JobParameters job;
    // Only the defaults, so any "toolD=" on disk afterwards must come from this store.
    LoadSettingsText("", job, '.');
    try {
        StoreSettings(path.string(), job, '.');
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        EXPECT_EQ("Unable to write to " + path.string(), error.what());
    }
    // The snapshot covers every file in the folder, so a new file anywhere would show up.
    const std::string after = Snapshot(folder_);
    EXPECT_EQ(std::string::npos, after.find("Data.ini.")) << "no temporary file is left";
    // kOldContent has no toolD key, so that key appearing anywhere means new text reached the
    // disk.
    EXPECT_EQ(std::string::npos, after.find("toolD=")) << "nothing new was written";
    // Cases that put no regular file at the path leave nothing to compare.
    if (fs::is_regular_file(path)) {
        EXPECT_EQ(kOldContent, ReadFile(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreFailureTest,
                         testing::ValuesIn(testing_support::kStoreFailureCases),
                         [](const testing::TestParamInfo<StoreFailureCase>& info) {
                             return info.param.name;
                         });

// A disk that fills up part-way through the store: the old file stays whole.
TEST_F(SettingsDiskTest, shouldKeepOldFileWhenDiskFillsUpDuringStore) {
    const fs::path path = folder_ / "Data.ini";
    const std::string oldContent = "[GCode]\nHeader=kept\n";
    WriteFile(path, oldContent);
    JobParameters job;
    LoadSettingsText("", job, '.');
    job.Header.assign(2000, 'H'); // the new file is well over the limit below
    std::string message;
    {
        // The limit lives only in this block, so the reads after it run without it.
        spirocut::testing_support::FileSizeLimit limit(1024);
        // Without an active limit the store would succeed and the test would prove nothing, so the
        // assert stops the test instead.
        ASSERT_TRUE(limit.Active());
        try {
            StoreSettings(path.string(), job, '.');
        } catch (const SettingsError& error) {
            message = error.what();
        }
    }
    EXPECT_EQ("Unable to write to " + path.string(), message);
    EXPECT_EQ(oldContent, ReadFile(path));
    // The old file is the only entry left in the folder.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(folder_), fs::directory_iterator()))
        << "no temporary file is left";
}

TEST_F(SettingsDiskTest, shouldNotReplacePipeInPlaceOfFile) {
    const fs::path path = folder_ / "Data.ini";
    // A FIFO stands where the file would be.
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    JobParameters job;
    EXPECT_TRUE(LoadSettings(path.string(), job, '.')) << "a pipe without a writer reads as empty";
    // A store must not replace the pipe with a regular file; it throws, and the pipe is still
    // there.
    EXPECT_THROW(StoreSettings(path.string(), job, '.'), SettingsError);
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST_F(SettingsDiskTest, shouldNameFullPathOfRelativePathInError) {
    const fs::path previous = fs::current_path();
    // Moves into folder_ so the relative path resolves there; the message must still name the
    // absolute path.
    fs::current_path(folder_);
    JobParameters job;
    LoadSettingsText("", job, '.');
    std::string message;
    try {
        StoreSettings("missing/Data.ini", job, '.');
    } catch (const SettingsError& error) {
        message = error.what();
    }
    // Restored before the checks so that later tests run in the original working folder.
    fs::current_path(previous);
    EXPECT_EQ("Unable to write to " + (folder_ / "missing" / "Data.ini").string(), message);
}

TEST_F(SettingsDiskTest, shouldCreateUserConfigurationFolderWhenStoring) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    // The path lies under the user's configuration folder taken from XDG_CONFIG_HOME, where the
    // store creates missing folders.
    const fs::path path = folder_ / "config" / "spirocut" / "Data.ini";
    JobParameters job;
    LoadSettingsText("", job, '.');
    EXPECT_NO_THROW(StoreSettings(path.string(), job, '.'));
    if (previous != nullptr) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(kExampleFile, ReadFile(path));
}

TEST_F(SettingsDiskTest, shouldNotCreateOtherMissingFolders) {
    JobParameters job;
    LoadSettingsText("", job, '.');
    // Only the user's configuration folder is created; a missing folder anywhere else makes the
    // store throw.
    EXPECT_THROW(StoreSettings((folder_ / "a" / "spirocut" / "Data.ini").string(), job, '.'),
                 SettingsError);
    // Nothing was created on the way.
    EXPECT_FALSE(fs::exists(folder_ / "a"));
}

TEST(DefaultSettingsPathTest, shouldBeBesideWritableProgram) {
    // On Linux, /proc/self/exe names the running test program.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    // The default lies beside the program only when that folder is writable, so the test skips
    // otherwise.
    if (::access(program.parent_path().c_str(), W_OK) != 0) {
        GTEST_SKIP() << "the test program's folder is not writable";
    }
    EXPECT_EQ((program.parent_path() / "Data.ini").string(), DefaultSettingsPath());
}

} // namespace
} // namespace spirocut
