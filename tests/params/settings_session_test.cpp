// The settings file between two runs: what a run reads back is what the run before stored
// (long texts, line breaks, files written on Windows), and why a file that cannot be read is
// refused at start-up.

#include "params/job_fields.h"
#include "params/settings_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace spirocut {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadFile;
using testing_support::WriteFile;

// Each test works inside folder_ from TempFolderTest. Path names the settings file there, which
// tests write themselves, so it is missing until a test creates it.
class SettingsSessionTest : public testing_support::TempFolderTest<> {
protected:
    fs::path Path() const { return folder_ / "Data.ini"; }
};

// Appends piece `times` times. With a two-byte piece the result has `times` characters but twice
// as many bytes, which lets a test tell a limit in characters from one in bytes.
std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Every stored value of the record, as a store writes them.
std::string AllValues(const JobParameters& job) {
    // Storing over an empty text writes the record's keys from scratch, so two records give equal
    // strings exactly when all the fields the store writes agree.
    return StoreSettingsText("", job, '.');
}

const std::string kO = "\xC3\x98"; // "Ø" in UTF-8
const std::string kU = "\xC3\xBC"; // "ü" in UTF-8

// The value holds 2046 one-byte characters and then two two-byte ones, which is 2048 characters in
// 2050 bytes. The expected 2046 A's and one Ø come to 2047 characters in 2048 bytes, so the limit
// counts characters: a cut at byte 2047 would split the first Ø.
TEST_F(SettingsSessionTest, shouldCutStoredHeaderBetweenCharactersNotInsideOne) {
    WriteFile(Path(), "[GCode]\nHeader=" + std::string(2046, 'A') + kO + kO + "\n");
    JobParameters job;
    ASSERT_TRUE(LoadSettings(Path().string(), job, '.'));
    EXPECT_EQ(std::string(2046, 'A') + kO, job.Header);
}

// Header fills the limit exactly with two-byte characters and must survive whole. Only the
// Footer's trailing X, one character past the limit, may be lost, whether the store or the load
// does the cutting.
TEST_F(SettingsSessionTest, shouldKeepTwoThousandFortySevenCharactersOfAnyWidth) {
    JobParameters job = StoredDefaults();
    job.Header = Repeat(kO, kMaxTextLength);
    job.Footer = Repeat(kU, kMaxTextLength) + "X"; // one character more than the file keeps
    StoreSettings(Path().string(), job, '.');
    JobParameters next;
    ASSERT_TRUE(LoadSettings(Path().string(), next, '.'));
    EXPECT_EQ(job.Header, next.Header);
    EXPECT_EQ(Repeat(kU, kMaxTextLength), next.Footer);
}

// The single bytes \xD8, \xFC and \x80 are not valid UTF-8, and the expectations require them to
// come back as kO, kU and the three-byte sequence shown. The literal is split after \xD8 because a
// hex escape would otherwise swallow the digits 12 that follow.
TEST_F(SettingsSessionTest, shouldReadWindows1252FileAsUtf8AndStoreUtf8) {
    WriteFile(Path(), "[GCode]\r\nHeader=(Gewinde \xD8"
                      "12 \xFC)\r\nFooter=M30 (\x80)\r\n");
    JobParameters job;
    ASSERT_TRUE(LoadSettings(Path().string(), job, '.'));
    EXPECT_EQ("(Gewinde " + kO + "12 " + kU + ")", job.Header);
    EXPECT_EQ("M30 (\xE2\x82\xAC)", job.Footer);

    // After the store the file holds the UTF-8 text, and a second load gives the same stored
    // values, so the conversion is not applied again to text that is now valid UTF-8.
    StoreSettings(Path().string(), job, '.');
    const std::string stored = ReadFile(Path());
    EXPECT_NE(std::string::npos, stored.find("Header=(Gewinde " + kO + "12 " + kU + ")")) << stored;
    JobParameters next;
    ASSERT_TRUE(LoadSettings(Path().string(), next, '.'));
    EXPECT_EQ(AllValues(job), AllValues(next));
}

// Text that is already valid UTF-8 is kept byte for byte, the counterpart of the conversion above.
TEST_F(SettingsSessionTest, shouldReadValidUtf8FileAsItIs) {
    WriteFile(Path(), "[GCode]\nHeader=(Gewinde " + kO + "12 " + kU + ")\n");
    JobParameters job;
    ASSERT_TRUE(LoadSettings(Path().string(), job, '.'));
    EXPECT_EQ("(Gewinde " + kO + "12 " + kU + ")", job.Header);
}

// An empty problem text comes back both when no file exists and when one is read. The second call
// shows that D comes from [ExternalThread] and the preview from [Preview].
TEST_F(SettingsSessionTest, shouldGiveNoProblemForMissingOrReadableFile) {
    JobParameters job;
    PreviewSettings preview;
    EXPECT_EQ("", LoadSessionSettings(Path().string(), job, '.', preview));
    WriteFile(Path(), "[ExternalThread]\nD=16\n[Preview]\nOpen=1\n");
    EXPECT_EQ("", LoadSessionSettings(Path().string(), job, '.', preview));
    EXPECT_EQ(16.0, job.D);
    EXPECT_TRUE(preview.open);
}

struct UnreadableCase {
    const char* name;
    // Makes the file at the path; returns false when it cannot be made here.
    std::function<bool(const fs::path&)> make;
    std::string problem;
    // Set when the case relies on permission bits, which do not stop a process with effective user
    // id 0, so the test skips then.
    bool needsPermissions = false;
};

class UnreadableSettingsTest
    : public testing_support::TempFolderTest<::testing::TestWithParam<UnreadableCase>> {};

// A refused file must yield its reason and change nothing else. The job ends at StoredDefaults in
// every stored value and the preview at its default, even where the file holds D=16.
TEST_P(UnreadableSettingsTest, shouldNameWhyTheFileCannotBeReadAndGiveDefaults) {
    const UnreadableCase& c = GetParam();
    if (c.needsPermissions && ::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not stop root";
    }
    const fs::path path = folder_ / "Data.ini";
    // This is ASSERT rather than EXPECT because, if make fails, the path is not of the intended
    // kind and the problem text would mean nothing.
    ASSERT_TRUE(c.make(path));
    JobParameters job;
    PreviewSettings preview;
    EXPECT_EQ(c.problem, LoadSessionSettings(path.string(), job, '.', preview));
    EXPECT_EQ(AllValues(StoredDefaults()), AllValues(job));
    EXPECT_EQ(PreviewSettings{}, preview);
    ::chmod(path.c_str(), 0600);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableSettingsTest,
    ::testing::Values(
        UnreadableCase{"folder", [](const fs::path& p) { return fs::create_directory(p); },
                       "it is a folder"},
        UnreadableCase{"fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
                       "it is not a regular file"},
        UnreadableCase{"device",
                       [](const fs::path& p) {
                           // create_symlink reports failure by throwing, so the lambda can return
                           // true. The link leads to a device, not a regular file.
                           fs::create_symlink("/dev/null", p);
                           return true;
                       },
                       "it is not a regular file"},
        UnreadableCase{"tooLarge",
                       [](const fs::path& p) {
                           WriteFile(p, "[ExternalThread]\nD=16\n");
                           // Extending the small file to 65 MiB puts it 1 MiB past the 64 MiB
                           // limit. The product is computed in off_t, starting from the first
                           // factor.
                           return ::truncate(p.c_str(), off_t{65} * 1024 * 1024) == 0;
                       },
                       "it is larger than 64 MiB, more than any settings file holds"},
        UnreadableCase{"noReadPermission",
                       [](const fs::path& p) {
                           WriteFile(p, "[ExternalThread]\nD=16\n");
                           // Mode 0200 leaves the owner write but not read permission, so opening
                           // the file to read is denied.
                           return ::chmod(p.c_str(), 0200) == 0;
                       },
                       "permission denied", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
