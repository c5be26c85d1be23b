// Absolute paths: cleaned as text where that is what the file system does, and stepping up
// through ".." from where the file system stands, so that a file written at a path is the file
// read at it.

#include "params/atomic_file.h"
#include "params/file_system.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace spirocut {
namespace {

namespace fs = std::filesystem;

class AbsolutePathTest : public testing_support::TempFolderTest<> {
protected:
    // folder_/deep/target, and folder_/link pointing at it.
    void SetUp() override {
        TempFolderTest::SetUp();
        fs::create_directories(folder_ / "deep" / "target");
        fs::create_directory_symlink(folder_ / "deep" / "target", folder_ / "link");
        real_ = fs::canonical(folder_).string();
    }
    std::string At(const std::string& rest) const { return folder_.string() + "/" + rest; }
    std::string real_;
};

TEST_F(AbsolutePathTest, shouldCleanAPathWithoutParentStepsAsText) {
    EXPECT_EQ(At("a/b/c"), AbsolutePath(At("a/./b//c")));
    EXPECT_EQ(At("a/"), AbsolutePath(At("a//")));
    EXPECT_EQ(At("link/out.ngc"), AbsolutePath(At("link/out.ngc")));
}

TEST_F(AbsolutePathTest, shouldStepUpFromTheLinksTarget) {
    EXPECT_EQ(real_ + "/deep/out.ngc", AbsolutePath(At("link/../out.ngc")));
    EXPECT_EQ(real_ + "/deep/", AbsolutePath(At("link/../")));
    EXPECT_EQ(real_ + "/deep/target/x", AbsolutePath(At("link/../target/./x")));
}

TEST_F(AbsolutePathTest, shouldStepUpAsTextWhereNothingExists) {
    EXPECT_EQ(real_ + "/x", AbsolutePath(At("missing/../x")));
    EXPECT_EQ("/", AbsolutePath("/../.."));
}

TEST_F(AbsolutePathTest, shouldWriteTheFileThatIsReadAtThePath) {
    const std::string path = At("link/../out.ngc");
    AtomicFile file(AbsolutePath(path));
    ASSERT_EQ(AtomicWriteResult::Written, file.Open());
    ASSERT_TRUE(file.Write("G0 Z5\r\n"));
    ASSERT_EQ(AtomicWriteResult::Written, file.Commit());
    EXPECT_EQ("G0 Z5\r\n", testing_support::ReadFile(path));
    EXPECT_FALSE(fs::exists(folder_ / "out.ngc"));
}

// Without HOME the home folder is the user's entry in the password file, as the name service
// gives it for a local user; HOME, when set, stands.
TEST(HomeFolderTest, shouldFollowHomeElseThePasswordFile) {
    const char* saved = std::getenv("HOME");
    const std::string restore = saved != nullptr ? saved : "";
    ::setenv("HOME", "/some//where/", 1);
    EXPECT_EQ(HomeFolder(), "/some/where");
    ::unsetenv("HOME");
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(HomeFolder(), CleanPath(entry->pw_dir));
    if (saved != nullptr) {
        ::setenv("HOME", restore.c_str(), 1);
    }
}

} // namespace
} // namespace spirocut
