// Job files: every key of the job and its fit in one file, read back as they were written;
// files that cannot be read; the list of recent job files in the settings file.

#include "params/ini_document.h"
#include "params/job_fields.h"
#include "params/number_text.h"
#include "params/settings_file.h"
#include "tests/support/example_settings_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <thread>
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
    // Starts from the stored defaults so that every field outside the loop's reach still holds a
    // known value. Each field is then set from a text through LoadStoredValue with the point
    // separator, rather than by assigning members directly.
    JobParameters job = StoredDefaults();
    for (const JobField& field : JobFields()) {
        std::string value;
        switch (field.kind) {
        case FieldKind::Real:
            // For example, a stored default of 12 becomes "13.25". That is one more plus a
            // quarter, so the value differs from the default and has a fraction that must survive
            // being written and read back.
            value = FormatGeneral(field.storedDefault + 1.25, '.');
            break;
        case FieldKind::Boolean:
            // Any nonzero default counts as true, so a true default is stored as "0" and a false
            // one as "1".
            value = field.storedDefault != 0.0 ? "0" : "1";
            break;
        case FieldKind::Text:
            // Adding the key keeps each text field's value distinct; a field keyed Footer, for
            // example, gets "changed Footer".
            value = "changed " + std::string(field.key);
            break;
        default:
            // Every kind other than Real, Boolean and Text lands here and is treated as a whole
            // number. The default is cut to an int32 before one is added, so a default of 3 gives
            // "4".
            value = FormatInteger(static_cast<std::int32_t>(field.storedDefault) + 1);
            break;
        }
        LoadStoredValue(field, value, job, '.');
    }
    // Assigned after the loop, so the fit is always the one the caller chose, whatever the loop
    // did.
    job.ThreadFit = fit;
    return job;
}

// Two records count as the same when every field of the table prints the same stored text with
// '.'. The streamed section and key name the field that differs. The fit is also compared as a
// value of its own.
void ExpectSameJob(const JobParameters& expected, const JobParameters& actual) {
    for (const JobField& field : JobFields()) {
        EXPECT_EQ(StoredValueText(field, expected, '.'), StoredValueText(field, actual, '.'))
            << field.section << "/" << field.key;
    }
    EXPECT_EQ(expected.ThreadFit, actual.ThreadFit);
}

// At the stored defaults, a key must be present exactly when its field is not marked
// leftOutAtDefault, so a marked key showing up fails just as an unmarked one missing does.
TEST(JobFileText, shouldHoldEveryKeyOfTheTableEvenAtItsDefault) {
    const IniDocument document(JobFileText(StoredDefaults()));
    for (const JobField& field : JobFields()) {
        // The keys of several holes and of cutter compensation stay out of the files of jobs
        // that leave them at their defaults, so those files are as they were.
        EXPECT_EQ(!field.leftOutAtDefault, document.Get(field.section, field.key).has_value())
            << field.section << "/" << field.key;
    }
    // Beyond the left-out keys, the whole Holes section is expected to be absent, not written as
    // an empty header.
    EXPECT_FALSE(document.HasSection("Holes"));
    EXPECT_TRUE(document.HasSection("Machining"));
    // ThreadFit is written even at its default, ExactSize, and as the number "0".
    EXPECT_EQ(std::optional<std::string_view>("0"), document.Get("Machining", "ThreadFit"));
    // Preview and RecentJobs go into the settings file through StoreSettingsText, so a job file
    // must hold neither section.
    EXPECT_FALSE(document.HasSection("Preview"));
    EXPECT_FALSE(document.HasSection("RecentJobs"));
}

// Runs the round trip once for each of the four fits listed in the instantiation below.
class JobFileRoundTrip : public testing::TestWithParam<Fit> {};

TEST_P(JobFileRoundTrip, shouldReadBackEveryChangedValueAndTheFit) {
    const JobParameters written = ChangedJob(GetParam());
    // The record read into starts at the stored defaults, not at `written`, so any key the text
    // lacked would show up as a mismatch instead of being carried over.
    JobParameters read = StoredDefaults();
    LoadJobFileText(JobFileText(written), read, '.');
    ExpectSameJob(written, read);
}

INSTANTIATE_TEST_SUITE_P(EveryFit, JobFileRoundTrip,
                         testing::Values(Fit::ExactSize, Fit::CloseFit, Fit::MediumFit,
                                         Fit::FreeFit));

// The name becomes the test's name suffix, fileText is the whole text loaded, and expected is the
// fit the record must hold afterwards.
struct ThreadFitCase {
    std::string name;
    std::string fileText;
    Fit expected;
};

class JobFileThreadFit : public testing::TestWithParam<ThreadFitCase> {};

TEST_P(JobFileThreadFit, shouldTakeTheFitOrTheExactSize) {
    JobParameters job = StoredDefaults();
    // None of the cases expects CloseFit, so a load that left the fit untouched would fail every
    // case.
    job.ThreadFit = Fit::CloseFit; // whatever the window had before
    LoadJobFileText(GetParam().fileText, job, '.');
    EXPECT_EQ(GetParam().expected, job.ThreadFit);
}

// Section and key names match without regard to case, and blanks around the key and the value are
// trimmed. A missing key, a value above 3, a negative value, a word, or a ThreadFit key in another
// section all give ExactSize rather than the previous fit.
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

// A text holding only D overwrites every other field of a fully changed record with its stored
// default, and the fit with ExactSize. Keys absent from a job file therefore never keep earlier
// values.
TEST(JobFileText, shouldGiveMissingKeysTheirStartUpDefaults) {
    JobParameters job = ChangedJob(Fit::FreeFit);
    LoadJobFileText("[ExternalThread]\nD=20\n", job, '.');
    JobParameters expected = StoredDefaults();
    expected.D = 20;
    expected.ThreadFit = Fit::ExactSize;
    ExpectSameJob(expected, job);
}

// The fixture's folder_ holds each test's files.
class JobFileDiskTest : public testing_support::TempFolderTest<> {};

TEST_F(JobFileDiskTest, shouldStoreAndLoadTheWholeJob) {
    const fs::path path = folder_ / "flange.spirocut";
    const JobParameters written = ChangedJob(Fit::MediumFit);
    StoreJobFile(path.string(), written);
    // The bytes on disk must equal JobFileText exactly, so storing adds nothing around the text.
    EXPECT_EQ(JobFileText(written), ReadFile(path));
    JobParameters read = StoredDefaults();
    // LoadJobFile reports success as an empty string and failure as a message naming the reason.
    EXPECT_EQ("", LoadJobFile(path.string(), read, '.'));
    ExpectSameJob(written, read);
}

TEST_F(JobFileDiskTest, shouldLeaveTheRecordAloneWhenTheFileIsMissing) {
    const JobParameters before = ChangedJob(Fit::CloseFit);
    JobParameters job = before;
    // A failed load must leave every field and the fit as they were before the call.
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
    // A process running as root can read a file whatever its mode bits, so the refusal could not
    // happen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const fs::path path = folder_ / "locked.spirocut";
    // The file is written first and then made write-only for its owner (mode 0200), so it exists
    // but cannot be opened for reading.
    WriteFile(path, "[ExternalThread]\nD=20\n");
    ::chmod(path.c_str(), 0200);
    const JobParameters before = ChangedJob(Fit::CloseFit);
    JobParameters job = before;
    EXPECT_EQ("permission denied", LoadJobFile(path.string(), job, '.'));
    ExpectSameJob(before, job);
}

// A folder at the target path cannot be replaced by a file. StoreJobFile must throw SettingsError,
// and the folder must still be there afterwards.
TEST_F(JobFileDiskTest, shouldKeepTheOldFileWhenItCannotBeReplaced) {
    const fs::path path = folder_ / "folder.spirocut";
    fs::create_directory(path);
    EXPECT_THROW(StoreJobFile(path.string(), StoredDefaults()), SettingsError);
    EXPECT_TRUE(fs::is_directory(path));
}

// ---- Numbers shared between machines ------------------------------------------------------------

// An internal M12x1.75 for an 8.5 mm cutter, as a user with a decimal comma types it.
JobParameters InternalM12Job() {
    JobParameters job = StoredDefaults();
    job.ThreadType = ThreadKind::Internal;
    job.D = 12;
    job.P = 1.75;
    job.toolD = 8.5;
    job.toolD1 = 6.5;
    job.FitTarget = 37.5;
    job.ThreadFit = Fit::MediumFit;
    return job;
}

// JobFileText takes no separator; the test checks that decimals come out with a point. Searching
// the whole text for a comma also covers the header and footer texts.
TEST(JobFileText, shouldWriteNumbersWithAPointWhateverTheUsersSeparator) {
    const std::string text = JobFileText(InternalM12Job());
    const IniDocument document(text);
    EXPECT_EQ(std::optional<std::string_view>("1.75"), document.Get("ExternalThread", "P"));
    EXPECT_EQ(std::optional<std::string_view>("8.5"), document.Get("ThreadMill", "toolD"));
    EXPECT_EQ(std::optional<std::string_view>("37.5"), document.Get("Machining", "FitTarget"));
    EXPECT_EQ(std::string::npos, text.find(',')) << text;
}

class JobFileUnderSeparator : public testing::TestWithParam<char> {};

// The parameter is the user's separator. The file itself always holds points, and under either
// separator it must read back unchanged and without any warning.
TEST_P(JobFileUnderSeparator, shouldReadAPointFileBackAsItWasWritten) {
    const JobParameters written = InternalM12Job();
    JobParameters read = StoredDefaults();
    LoadJobFileText(JobFileText(written), read, GetParam());
    ExpectSameJob(written, read);
    EXPECT_TRUE(StoredValueWarnings(JobFileText(written), StoredFileKind::Job, GetParam()).empty());
}

INSTANTIATE_TEST_SUITE_P(Separators, JobFileUnderSeparator, testing::Values('.', ','),
                         [](const testing::TestParamInfo<char>& info) {
                             return info.param == '.' ? std::string("point") : std::string("comma");
                         });

TEST(JobFileText, shouldStillReadACommaFileUnderAComma) {
    JobParameters job = StoredDefaults();
    // Under a comma separator, values written with commas are still read, so files holding the
    // user's separator stay readable.
    LoadJobFileText("[ThreadMill]\ntoolD=8,5\n[ExternalThread]\nP=1,75\n", job, ',');
    EXPECT_EQ(8.5, job.toolD);
    EXPECT_EQ(1.75, job.P);
}

// ---- Values not read as written ---------------------------------------------------------------

struct WarningCase {
    std::string name;
    std::string fileText;
    StoredFileKind kind;
    char separator;
    std::vector<std::string> messages;
};

class ValueWarnings : public testing::TestWithParam<WarningCase> {};

// Each warning must name its field's key in its message, and the messages must come out exactly as
// listed in the row, in that order.
TEST_P(ValueWarnings, shouldNameEveryKeyAndTheValueUsed) {
    const WarningCase& row = GetParam();
    std::vector<std::string> messages;
    for (const ValueWarning& warning : StoredValueWarnings(row.fileText, row.kind, row.separator)) {
        // ASSERT ends this test at a null field before the key is read through it on the next
        // line.
        ASSERT_NE(nullptr, warning.field);
        EXPECT_NE(std::string::npos, warning.message.find(warning.field->key)) << warning.message;
        messages.push_back(warning.message);
    }
    EXPECT_EQ(row.messages, messages);
}

// A whole job file cut off before its last section.
std::string CutOffBefore(const std::string& text, const std::string& section) {
    // If the section is not found, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find("[" + section + "]"));
}

// A job file lacking keys gets one "missing" warning per key with the value used. A settings file
// lacking keys gets none. Unreadable numbers are warned about in either kind, but ThreadFit=9 is
// warned about only in the job-file row. Reading a point file under ',' in the second row adds no
// warnings beyond the missing keys.
INSTANTIATE_TEST_SUITE_P(
    Files, ValueWarnings,
    testing::Values(
        WarningCase{"wholeJobFile", JobFileText(InternalM12Job()), StoredFileKind::Job, '.', {}},
        WarningCase{"jobFileCutOffBeforeMachining",
                    CutOffBefore(JobFileText(InternalM12Job()), "Machining"),
                    StoredFileKind::Job,
                    '.',
                    {"ThreadType is missing; 0 is used", "Hand is missing; 0 is used",
                     "Direction is missing; 0 is used", "RadialPasses is missing; 1 is used",
                     "SpringPass is missing; 0 is used", "FitTarget is missing; 0 is used",
                     "Controller is missing; 0 is used", "ThreadFit is missing; 0 is used"}},
        WarningCase{"jobFileWithoutTexts",
                    CutOffBefore(JobFileText(InternalM12Job()), "GCode") + "[Machining]\n",
                    StoredFileKind::Job,
                    ',',
                    {"Header is missing; an empty text is used", "Footer is missing; M2 is used",
                     "ThreadType is missing; 0 is used", "Hand is missing; 0 is used",
                     "Direction is missing; 0 is used", "RadialPasses is missing; 1 is used",
                     "SpringPass is missing; 0 is used", "FitTarget is missing; 0 is used",
                     "Controller is missing; 0 is used", "ThreadFit is missing; 0 is used"}},
        WarningCase{"settingsFileNeedNotHoldEveryKey",
                    "[ExternalThread]\nD=16\n",
                    StoredFileKind::Settings,
                    '.',
                    {}},
        WarningCase{"settingsFileWithUnreadableValues",
                    "[ExternalThread]\nP=1,5\nN=two\n[Machining]\nThreadFit=9\n",
                    StoredFileKind::Settings,
                    '.',
                    {"N=two is not a whole number; 1 is used",
                     "P=1,5 is not a number with the decimal separator '.'; 1 is used"}},
        WarningCase{"jobFileWithAnUnknownFit",
                    CutOffBefore(JobFileText(InternalM12Job()), "Machining") +
                        "[Machining]\nThreadType=1\nHand=0\nDirection=0\nRadialPasses=1\n"
                        "SpringPass=0\nFitTarget=0\nController=0\nThreadFit=9\n",
                    StoredFileKind::Job,
                    '.',
                    {"ThreadFit=9 is not 0, 1, 2 or 3; 0 is used"}}),
    [](const testing::TestParamInfo<WarningCase>& info) { return info.param.name; });

// Only a path ending in exactly ".spirocut" is a job file, even with nothing before the extension.
// A suffix after it, or the bare word without a dot, gives Settings.
TEST(FileKindOfPath, shouldTellJobFilesByTheirExtension) {
    EXPECT_EQ(StoredFileKind::Job, FileKindOfPath("/home/u/flange.spirocut"));
    EXPECT_EQ(StoredFileKind::Job, FileKindOfPath(".spirocut"));
    EXPECT_EQ(StoredFileKind::Settings, FileKindOfPath("/opt/spirocut/Data.ini"));
    EXPECT_EQ(StoredFileKind::Settings, FileKindOfPath("flange.spirocut.bak"));
    EXPECT_EQ(StoredFileKind::Settings, FileKindOfPath("spirocut"));
}

// A cut-off file still loads with success ("") under a comma separator. The point values before
// the cut are read, eight warnings name the lost Machining keys, and ThreadType takes the value 0
// that the first warning states.
TEST_F(JobFileDiskTest, shouldSayWhatACutOffJobFileLacksAndReadWhatItHolds) {
    const fs::path path = folder_ / "nut.spirocut";
    WriteFile(path, CutOffBefore(JobFileText(InternalM12Job()), "Machining"));
    JobParameters job = StoredDefaults();
    std::vector<ValueWarning> warnings;
    EXPECT_EQ("", LoadJobFile(path.string(), job, ',', warnings));
    EXPECT_EQ(1.75, job.P);
    EXPECT_EQ(8.5, job.toolD);
    ASSERT_EQ(8U, warnings.size());
    EXPECT_EQ("ThreadType is missing; 0 is used", warnings.front().message);
    EXPECT_EQ(ThreadKind::External, job.ThreadType); // what was used, and said
}

TEST_F(JobFileDiskTest, shouldGiveNoWarningsForAWholeFile) {
    const fs::path path = folder_ / "nut.spirocut";
    StoreJobFile(path.string(), InternalM12Job());
    JobParameters job = StoredDefaults();
    // The vector is pre-filled, so the test checks that LoadJobFile clears it and leaves only the
    // warnings of this load.
    std::vector<ValueWarning> warnings{{nullptr, "left from before"}};
    EXPECT_EQ("", LoadJobFile(path.string(), job, ',', warnings));
    EXPECT_TRUE(warnings.empty());
    ExpectSameJob(InternalM12Job(), job);
}

// A file written anew (cut to nothing, then written in one piece), again and again, while it is
// read: every reading gives one whole version (its first and last values of the same version),
// or says what the file lacks (a writer stopped half-way leaves a file cut off), or is refused;
// a file cut off is never taken silently.
TEST_F(JobFileDiskTest, shouldNeverTakeAFileHalfWrittenSilently) {
    const fs::path path = folder_ / "busy.spirocut";
    // Each version has 4 << 20 = 4,194,304 ';' characters between P and Footer, so a write takes
    // long enough to be caught part-way. P lies before the filler and Footer after it, so a torn
    // reading mixes versions or lacks the Footer.
    const auto version = [](const std::string& pitch, const std::string& footer) {
        return "[ExternalThread]\nP=" + pitch + "\n" + std::string(std::size_t{4} << 20, ';') +
               "\n[GCode]\nFooter=" + footer + "\n";
    };
    const std::string first = version("1.5", "M30");
    const std::string second = version("2.5", "M31");
    WriteFile(path, first);
    std::atomic<bool> stop{false};
    // The writer opens without O_CREAT and with O_TRUNC, cutting the file to nothing before each
    // write. If open or write fails, the loop ends instead of spinning.
    std::thread writer([&] {
        for (bool flip = true; !stop.load(); flip = !flip) {
            const std::string& text = flip ? second : first;
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0 || ::write(fd, text.data(), text.size()) < 0) {
                break;
            }
            ::close(fd);
            // The pause between rewrites gives the reader moments when the file is whole.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int whole = 0;
    for (int i = 0; i < 60; ++i) {
        JobParameters job = StoredDefaults();
        std::vector<ValueWarning> warnings;
        const std::string problem = LoadJobFile(path.string(), job, '.', warnings);
        // The only refusal allowed is the one for a file that changed during the read; any other
        // message fails.
        if (!problem.empty()) {
            EXPECT_EQ("it changed while it was read", problem);
            continue;
        }
        // A reading that matches neither whole version passes only when its warnings end with one
        // for the ThreadFit key.
        const bool told = !warnings.empty() && warnings.back().field->key == kThreadFitKey;
        EXPECT_TRUE((job.P == 1.5 && job.Footer == "M30") ||
                    (job.P == 2.5 && job.Footer == "M31") || told)
            << "P=" << job.P << " with Footer=" << job.Footer;
        // Counts the readings that returned no problem, for the line printed at the end.
        ++whole;
    }
    stop = true;
    writer.join();
    // Once the writer has stopped the file reads whole.
    JobParameters job = StoredDefaults();
    // After join no writer is left, so the load must succeed, and with one of the two versions.
    EXPECT_EQ("", LoadJobFile(path.string(), job, '.'));
    EXPECT_TRUE(job.P == 1.5 || job.P == 2.5) << job.P;
    // The count is printed for information only; no expectation depends on it.
    std::cout << "readings taken while the file was written: " << whole << " of 60\n";
}

// A file whose contents change with every reading (the process's own input count) is refused,
// never taken for a job.
TEST_F(JobFileDiskTest, shouldRefuseAFileThatChangesWithEveryReading) {
    // /proc/self/io exists only where a proc file system provides it.
    if (!fs::exists("/proc/self/io")) {
        GTEST_SKIP() << "no /proc/self/io here";
    }
    JobParameters job = ChangedJob(Fit::CloseFit);
    const JobParameters before = job;
    // Reading /proc/self/io raises the process's own input count, so successive readings differ.
    // The load must be refused, and the record must come out unchanged.
    EXPECT_EQ("it changed while it was read", LoadJobFile("/proc/self/io", job, '.'));
    ExpectSameJob(before, job);
}

// ---- Recent job files ------------------------------------------------------------------------

TEST(RecentJobs, shouldLeaveAFileWithoutTheSectionAsItWasWhileTheListIsEmpty) {
    // An empty list adds no [RecentJobs] section. Storing the defaults with an empty list must
    // also return the example text byte for byte.
    EXPECT_EQ(kExampleFile, StoreRecentJobsText(kExampleFile, {}));
    EXPECT_EQ(kExampleFile, StoreSettingsText(kExampleFile, StoredDefaults(), '.',
                                              PreviewSettings{}, std::vector<std::string>{}));
}

// The list is appended after the existing text, with the first element as File1. A path with a
// space is written as it is, and both paths read back in the same order.
TEST(RecentJobs, shouldWriteTheListNewestFirstAndReadItBack) {
    const std::vector<std::string> paths = {"/parts/b.spirocut", "/parts/a b.spirocut"};
    const std::string text = StoreRecentJobsText(kExampleFile, paths);
    EXPECT_EQ(kExampleFile + "[RecentJobs]\nFile1=/parts/b.spirocut\nFile2=/parts/a b.spirocut\n",
              text);
    EXPECT_EQ(paths, LoadRecentJobsText(text));
}

// Keys past the end of a shorter list are kept but emptied, not removed.
TEST(RecentJobs, shouldEmptyTheKeysBeyondAShorterList) {
    const std::string before =
        "[RecentJobs]\nFile1=/a.spirocut\nFile2=/b.spirocut\nFile3=/c.spirocut\n";
    EXPECT_EQ("[RecentJobs]\nFile1=/c.spirocut\nFile2=\nFile3=\n",
              StoreRecentJobsText(before, {"/c.spirocut"}));
}

// The empty File2 and the repeated /a in File3 are skipped, and File6 is never read, giving /a,
// /b, /c.
TEST(RecentJobs, shouldSkipEmptyAndRepeatedEntriesAndReadAtMostFive) {
    const std::string text = "[RecentJobs]\nFile1=/a\nFile2=\nFile3=/a\nFile4=/b\nFile5=/c\n"
                             "File6=/d\n";
    EXPECT_EQ((std::vector<std::string>{"/a", "/b", "/c"}), LoadRecentJobsText(text));
}

TEST(RecentJobs, shouldBeReadAtStartUpAndStoredWithTheSettings) {
    // The test makes its own temporary folder, and the ASSERT stops it if that failed.
    // RemoveTempFolder runs only when the ASSERT has passed.
    const fs::path folder = testing_support::MakeTempFolder("spirocut-recent");
    ASSERT_FALSE(folder.empty());
    const std::string path = (folder / "Data.ini").string();
    WriteFile(path, kExampleFile);
    StoreSettings(path, StoredDefaults(), '.', PreviewSettings{}, {"/parts/a.spirocut"});
    JobParameters job;
    PreviewSettings preview;
    std::vector<std::string> recent;
    // One call fills the record, the preview settings and the recent list; an empty string means
    // success.
    EXPECT_EQ("", LoadSessionSettings(path, job, '.', preview, recent));
    EXPECT_EQ(std::vector<std::string>{"/parts/a.spirocut"}, recent);
    testing_support::RemoveTempFolder(folder);
}

} // namespace
} // namespace spirocut
