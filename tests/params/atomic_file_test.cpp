// The atomic file writer: the new text in place of the old file, or on any failure the old
// file exactly as it was and no temporary file beside it.

#include "params/atomic_file.h"
#include "tests/params/store_failure_cases.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace spirocut {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::StoreFailureCase;
using testing_support::WriteFile;

using AtomicFileTest = testing_support::TempFolderTest<>;

std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(AtomicFileTest, shouldCreateNewFileWithModeOfAPlainFile) {
    const fs::path path = folder_ / "new.txt";
    const mode_t mask = ::umask(022);
    const AtomicWriteResult result = WriteFileAtomically(path.string(), "text\n");
    ::umask(mask);
    ASSERT_EQ(AtomicWriteResult::Written, result);
    EXPECT_EQ("text\n", ReadFile(path));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read,
              fs::status(path).permissions() & fs::perms::all);
    EXPECT_EQ(1U, EntryCount(folder_)) << "no temporary file is left";
}

TEST_F(AtomicFileTest, shouldReplaceOldFileKeepingItsPermissions) {
    const fs::path path = folder_ / "old.txt";
    WriteFile(path, "a much longer old text\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
    ASSERT_EQ(AtomicWriteResult::Written, WriteFileAtomically(path.string(), "new\n"));
    EXPECT_EQ("new\n", ReadFile(path));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write,
              fs::status(path).permissions() & fs::perms::all);
    EXPECT_EQ(1U, EntryCount(folder_));
}

TEST_F(AtomicFileTest, shouldReplaceTargetOfSymbolicLinkChain) {
    fs::create_directory(folder_ / "real");
    WriteFile(folder_ / "real" / "target.txt", "old\n");
    fs::create_symlink("real/target.txt", folder_ / "first");
    fs::create_symlink(folder_ / "first", folder_ / "second");
    ASSERT_EQ(AtomicWriteResult::Written, WriteFileAtomically((folder_ / "second").string(), "x"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "first"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "second"));
    EXPECT_EQ("x", ReadFile(folder_ / "real" / "target.txt"));
}

TEST_F(AtomicFileTest, shouldWritePiecesInOrder) {
    const fs::path path = folder_ / "pieces.txt";
    AtomicFile file(path.string());
    ASSERT_EQ(AtomicWriteResult::Written, file.Open());
    EXPECT_TRUE(file.Write("one "));
    EXPECT_TRUE(file.Write(""));
    EXPECT_TRUE(file.Write("two"));
    EXPECT_FALSE(fs::exists(path)) << "nothing is in place before the commit";
    ASSERT_EQ(AtomicWriteResult::Written, file.Commit());
    EXPECT_EQ("one two", ReadFile(path));
}

TEST_F(AtomicFileTest, shouldLeaveOldFileWhenNotCommitted) {
    const fs::path path = folder_ / "kept.txt";
    WriteFile(path, "old\n");
    {
        AtomicFile file(path.string());
        ASSERT_EQ(AtomicWriteResult::Written, file.Open());
        EXPECT_TRUE(file.Write("new\n"));
    }
    EXPECT_EQ("old\n", ReadFile(path));
    EXPECT_EQ(1U, EntryCount(folder_)) << "the temporary file is removed";
}

TEST_F(AtomicFileTest, shouldRefuseFifoAndDevice) {
    const fs::path pipe = folder_ / "pipe";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    EXPECT_EQ(AtomicWriteResult::Refused, WriteFileAtomically(pipe.string(), "x"));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(AtomicWriteResult::Refused, WriteFileAtomically("/dev/null", "x"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(1U, EntryCount(folder_));
}

TEST_F(AtomicFileTest, shouldRefuseEmptyPath) {
    EXPECT_EQ(AtomicWriteResult::NotCreated, WriteFileAtomically("", "x"));
}

// Every way a replacement can fail: nothing changes on disk.
class AtomicFileFailureTest
    : public testing_support::TempFolderTest<testing::TestWithParam<StoreFailureCase>> {};

TEST_P(AtomicFileFailureTest, shouldFailAndLeaveOldFile) {
    const StoreFailureCase& c = GetParam();
    if (c.needsPermissions && ::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not stop root";
    }
    const std::string oldContent = "old content\n";
    const fs::path path = c.prepare(folder_, oldContent);
    const AtomicWriteResult result = WriteFileAtomically(path.string(), "new content\n");
    if (c.onlyReadingFails) {
        EXPECT_EQ(AtomicWriteResult::Written, result) << "the writer never reads the old file";
        return;
    }
    EXPECT_NE(AtomicWriteResult::Written, result);
    EXPECT_NE(AtomicWriteResult::NotWritten, result) << "it fails before anything is written";
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("Data.ini."))
            << "no temporary file is left: " << entry.path();
    }
    if (fs::is_regular_file(path)) {
        fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(oldContent, ReadFile(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileFailureTest,
                         testing::ValuesIn(testing_support::kStoreFailureCases),
                         [](const testing::TestParamInfo<StoreFailureCase>& info) {
                             return info.param.name;
                         });

// A disk that fills up part-way through: the old file stays whole, or no new file appears.
struct FullDiskRow {
    const char* name;
    bool oldFileExists;
};

void PrintTo(const FullDiskRow& row, std::ostream* out) {
    *out << row.name;
}

class AtomicFileFullDiskTest
    : public testing_support::TempFolderTest<testing::TestWithParam<FullDiskRow>> {};

TEST_P(AtomicFileFullDiskTest, shouldReportShortWriteAndKeepOldFile) {
    const fs::path path = folder_ / "file.txt";
    if (GetParam().oldFileExists) {
        WriteFile(path, "old\n");
    }
    AtomicWriteResult result = AtomicWriteResult::Written;
    {
        testing_support::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        result = WriteFileAtomically(path.string(), std::string(4000, 'x'));
    }
    EXPECT_EQ(AtomicWriteResult::NotWritten, result);
    if (GetParam().oldFileExists) {
        EXPECT_EQ("old\n", ReadFile(path));
        EXPECT_EQ(1U, EntryCount(folder_)) << "no temporary file is left";
    } else {
        EXPECT_EQ(0U, EntryCount(folder_)) << "neither a new nor a temporary file";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileFullDiskTest,
                         testing::Values(FullDiskRow{"oldFile", true},
                                         FullDiskRow{"newFile", false}),
                         [](const testing::TestParamInfo<FullDiskRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace spirocut
