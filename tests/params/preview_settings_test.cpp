// The preview's section of the settings file: what is read from it, what a store makes of
// it, and that it travels in the same single replacement of the file as the nineteen keys.

#include "params/settings_file.h"
#include "tests/params/store_failure_cases.h"
#include "tests/support/example_settings_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace spirocut {

// googletest prints a state with this when a comparison of two states fails. It sits in the type's
// own namespace so argument-dependent lookup finds it. An empty geometry prints as "none", which
// tells a state without geometry apart from one holding zeros.
std::ostream& operator<<(std::ostream& out, const PreviewSettings& preview) {
    out << "{open " << preview.open << ", geometry ";
    if (preview.geometry) {
        out << preview.geometry->x << "," << preview.geometry->y << "," << preview.geometry->width
            << "," << preview.geometry->height;
    } else {
        out << "none";
    }
    return out << "}";
}

namespace {

namespace fs = std::filesystem;

using testing_support::kExampleFile;

// The default-constructed state. The read rows expect it wherever nothing usable is found (no
// section, a word or empty Open), so it must compare equal to a closed preview without geometry.
const PreviewSettings kNeverOpened{};

// Sets both fields so each table row can name a state in one expression.
PreviewSettings Preview(bool open, std::optional<WindowGeometry> geometry) {
    PreviewSettings preview;
    preview.open = open;
    preview.geometry = geometry;
    return preview;
}

// In x, y, width, height order, matching the text "Geometry=40,60,800,600" used throughout.
const WindowGeometry kBeside{40, 60, 800, 600};

// Loading empty text gives the job its defaults. Stored from no file, these defaults write exactly
// the example file.
JobParameters DefaultJob() {
    JobParameters job;
    LoadSettingsText("", job, '.');
    return job;
}

// ---------------------------------------------------------------------------------------
// Reading: (file text, the state read).

struct LoadCase {
    // Also the googletest parameter name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    std::string name;
    std::string fileText;
    // An unreadable Geometry leaves a readable Open standing: with three numbers, Open=1 still
    // reads as open.
    PreviewSettings expected;
};

// Prints only the name, so a failure names the row instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
    return out << c.name;
}

// The rows pin down these rules. Only the first [Preview] section counts, and within it the first
// of a repeated key. Names ignore case and blanks, and lines may end in LF, CR LF or a lone CR.
// Open is a whole integer, decimal or 0x; nonzero means open and anything else means closed.
// Geometry takes exactly four comma-separated integers, with blanks allowed. Width and height must
// be above zero, and x + width and y + height must not pass 2147483647. So 2147483646 + 1 is
// accepted, while 2147483647 + 1 and 2147483600 + 100 = 2147483700 are refused.
const LoadCase kLoadCases[] = {
    {"shouldGiveDefaultForEmptyFile", "", kNeverOpened},
    {"shouldGiveDefaultForExampleFile", kExampleFile, kNeverOpened},
    {"shouldReadOpenAndGeometry", "[Preview]\nOpen=1\nGeometry=40,60,800,600\n",
     Preview(true, kBeside)},
    {"shouldReadSectionAfterOurs", kExampleFile + "[Preview]\nOpen=0\nGeometry=40,60,800,600\n",
     Preview(false, kBeside)},
    {"shouldReadNamesInAnyCaseWithBlanks",
     "[ preview ]\r\n  OPEN = 1 \r\ngeometry= 40 ,\t60, 800 ,600\t\r\n", Preview(true, kBeside)},
    {"shouldReadNonZeroOpenAsOpen", "[Preview]\nOpen=2\n", Preview(true, std::nullopt)},
    {"shouldReadNegativeOpenAsOpen", "[Preview]\nOpen=-1\n", Preview(true, std::nullopt)},
    {"shouldReadHexadecimalOpen", "[Preview]\nOpen=0x1\n", Preview(true, std::nullopt)},
    {"shouldTakeClosedForWordOpen", "[Preview]\nOpen=yes\n", kNeverOpened},
    {"shouldTakeClosedForEmptyOpen", "[Preview]\nOpen=\n", kNeverOpened},
    {"shouldTakeClosedForFractionalOpen", "[Preview]\nOpen=1.0\n", kNeverOpened},
    {"shouldReadNegativePosition", "[Preview]\nGeometry=-1920,-5,640,480\n",
     Preview(false, WindowGeometry{-1920, -5, 640, 480})},
    {"shouldReadRightEdgeAtLargestInteger", "[Preview]\nGeometry=2147483646,0,1,1\n",
     Preview(false, WindowGeometry{2147483646, 0, 1, 1})},
    {"shouldRefuseRightEdgeBeyondLargestInteger", "[Preview]\nGeometry=2147483647,0,1,1\n",
     kNeverOpened},
    {"shouldRefuseBottomEdgeBeyondLargestInteger", "[Preview]\nGeometry=0,2147483600,10,100\n",
     kNeverOpened},
    {"shouldRefuseThreeNumbers", "[Preview]\nOpen=1\nGeometry=40,60,800\n",
     Preview(true, std::nullopt)},
    {"shouldRefuseFiveNumbers", "[Preview]\nGeometry=40,60,800,600,1\n", kNeverOpened},
    {"shouldRefuseTrailingComma", "[Preview]\nGeometry=40,60,800,600,\n", kNeverOpened},
    {"shouldRefuseEmptyNumber", "[Preview]\nGeometry=40,,800,600\n", kNeverOpened},
    {"shouldRefuseZeroWidth", "[Preview]\nGeometry=40,60,0,600\n", kNeverOpened},
    {"shouldRefuseNegativeHeight", "[Preview]\nGeometry=40,60,800,-600\n", kNeverOpened},
    {"shouldRefuseFractions", "[Preview]\nGeometry=40.5,60,800,600\n", kNeverOpened},
    {"shouldRefuseNumbersWithUnits", "[Preview]\nGeometry=40px,60,800,600\n", kNeverOpened},
    {"shouldRefuseIntegerBeyond32Bits", "[Preview]\nGeometry=40,60,8000000000,600\n", kNeverOpened},
    {"shouldRefuseSpaceSeparatedNumbers", "[Preview]\nGeometry=40 60 800 600\n", kNeverOpened},
    {"shouldRefuseBase64Geometry", "[Preview]\nGeometry=AdnQywADAAAAAAAoAAAAPA==\n", kNeverOpened},
    {"shouldNotReadKeysOfOtherSection", "[GCode]\nOpen=1\nGeometry=40,60,800,600\n", kNeverOpened},
    {"shouldNotReadKeysBeforeAnySection", "Open=1\nGeometry=40,60,800,600\n[Preview]\n",
     kNeverOpened},
    {"shouldReadFirstOfRepeatedSection",
     "[Preview]\nOpen=0\n[Preview]\nOpen=1\nGeometry=40,60,800,600\n", kNeverOpened},
    {"shouldReadFirstOfRepeatedKey", "[Preview]\nOpen=1\nOpen=0\n", Preview(true, std::nullopt)},
    {"shouldSkipCommentedKeys", "[Preview]\n;Open=1\n#Geometry=40,60,800,600\n", kNeverOpened},
    {"shouldReadLoneCarriageReturnLines", "[Preview]\rOpen=1\rGeometry=40,60,800,600",
     Preview(true, kBeside)},
};

class LoadPreviewSettingsTextTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadPreviewSettingsTextTest, readsState) {
    EXPECT_EQ(GetParam().expected, LoadPreviewSettingsText(GetParam().fileText));
}

// Rows are named by their name field; googletest rejects generated names that repeat.
INSTANTIATE_TEST_SUITE_P(Cases, LoadPreviewSettingsTextTest, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------------------------------
// Writing the section alone: (original text, state, expected text).

struct StoreCase {
    std::string name;
    std::string original;
    // For a file without the section, kNeverOpened adds nothing; into an existing section it
    // writes Open=0. An unknown geometry empties an existing Geometry line instead of removing it.
    PreviewSettings preview;
    // Line ends come out as LF whatever the original used, and a last line without one gains one.
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const StoreCase& c) {
    return out << c.name;
}

// A new section goes at the end, with Open and then Geometry. In an existing first section, each
// value is replaced in its own line, keeping everything up to and including the first '=': "  OPEN
// =0" becomes "  OPEN =1", and "Open=1=2" becomes "Open=0". Missing keys go after the section's
// last key line, ahead of blank and comment lines. Other keys keep their place and order. A
// repeated section or key changes only at its first occurrence.
const StoreCase kStoreCases[] = {
    {"shouldAddNoSectionForNeverOpenedPreview", "[Machine]\nName=Mill 2\n", kNeverOpened,
     "[Machine]\nName=Mill 2\n"},
    {"shouldAddSectionAtEndForOpenPreview", "[Machine]\nName=Mill 2\n", Preview(true, kBeside),
     "[Machine]\nName=Mill 2\n[Preview]\nOpen=1\nGeometry=40,60,800,600\n"},
    {"shouldAddSectionForClosedPreviewWithGeometry", "", Preview(false, kBeside),
     "[Preview]\nOpen=0\nGeometry=40,60,800,600\n"},
    {"shouldAddSectionWithoutGeometryWhenUnknown", "", Preview(true, std::nullopt),
     "[Preview]\nOpen=1\n"},
    {"shouldWriteNegativePosition", "", Preview(true, WindowGeometry{-1920, -8, 640, 480}),
     "[Preview]\nOpen=1\nGeometry=-1920,-8,640,480\n"},
    {"shouldReplaceValuesInTheirLines", "[Preview]\nOpen=1\nGeometry=1,2,3,4\n[Other]\nOpen=1\n",
     Preview(false, kBeside), "[Preview]\nOpen=0\nGeometry=40,60,800,600\n[Other]\nOpen=1\n"},
    {"shouldWriteClosedIntoExistingSectionForNeverOpenedPreview",
     "[Preview]\nOpen=1\nGeometry=1,2,3,4\n", kNeverOpened, "[Preview]\nOpen=0\nGeometry=\n"},
    {"shouldAddOnlyOpenToEmptySectionWhenGeometryUnknown", "[Preview]\n[GCode]\nFooter=M2\n",
     kNeverOpened, "[Preview]\nOpen=0\n[GCode]\nFooter=M2\n"},
    {"shouldAddMissingKeysAfterLastKeyOfSection",
     "[Preview]\nZoom=3\n\n; mine\n[GCode]\nFooter=M2\n", Preview(true, kBeside),
     "[Preview]\nZoom=3\nOpen=1\nGeometry=40,60,800,600\n\n; mine\n[GCode]\nFooter=M2\n"},
    {"shouldAddMissingGeometryAfterExistingOpen", "[Preview]\nOpen=0\nZoom=3\n",
     Preview(true, kBeside), "[Preview]\nOpen=1\nZoom=3\nGeometry=40,60,800,600\n"},
    {"shouldKeepUnknownKeysAndTheirOrder", "[Preview]\nGeometry=1,2,3,4\nView=side\nOpen=0\n",
     Preview(true, kBeside), "[Preview]\nGeometry=40,60,800,600\nView=side\nOpen=1\n"},
    {"shouldKeepSpellingOfKeysAndBlanksBeforeValue",
     "[ PREVIEW ]\n  OPEN =0\n geometry = garbage\n", Preview(true, kBeside),
     "[ PREVIEW ]\n  OPEN =1\n geometry =40,60,800,600\n"},
    {"shouldEmptyUnreadableGeometryWhenUnknown", "[Preview]\nGeometry=huge\n",
     Preview(true, std::nullopt), "[Preview]\nGeometry=\nOpen=1\n"},
    {"shouldChangeOnlyFirstOfRepeatedSection", "[Preview]\nOpen=1\n[Preview]\nOpen=1\n",
     Preview(false, kBeside), "[Preview]\nOpen=0\nGeometry=40,60,800,600\n[Preview]\nOpen=1\n"},
    {"shouldChangeOnlyFirstOfRepeatedKey", "[Preview]\nOpen=0\nOpen=0\n",
     Preview(true, std::nullopt), "[Preview]\nOpen=1\nOpen=0\n"},
    {"shouldNotTakeKeysOfOtherSectionForOurs", "[GCode]\nOpen=0\nGeometry=1,2,3,4\n",
     Preview(true, kBeside),
     "[GCode]\nOpen=0\nGeometry=1,2,3,4\n[Preview]\nOpen=1\nGeometry=40,60,800,600\n"},
    {"shouldEndLinesWithLineFeedLikeTheOtherKeys", "[Preview]\r\nOpen=0\r\n; end",
     Preview(true, std::nullopt), "[Preview]\nOpen=1\n; end\n"},
    {"shouldReplaceWholeValueAfterFirstEquals", "[Preview]\nOpen=1=2\n",
     Preview(false, std::nullopt), "[Preview]\nOpen=0\n"},
};

class StorePreviewSettingsTextTest : public testing::TestWithParam<StoreCase> {};

TEST_P(StorePreviewSettingsTextTest, writesExpectedText) {
    // Text in and text out only; as the Machine row shows, no job keys are added here.
    EXPECT_EQ(GetParam().expected,
              StorePreviewSettingsText(GetParam().original, GetParam().preview));
}

INSTANTIATE_TEST_SUITE_P(Cases, StorePreviewSettingsTextTest, testing::ValuesIn(kStoreCases),
                         [](const testing::TestParamInfo<StoreCase>& info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------------------------------
// Writing both: the nineteen keys and the preview's section together.

TEST(StoreSettingsWithPreviewTextTest, shouldWriteExampleFileForNeverOpenedPreview) {
    // From no file, a never-opened preview adds nothing, so the text is exactly what the nineteen
    // keys write.
    EXPECT_EQ(kExampleFile, StoreSettingsText("", DefaultJob(), '.', kNeverOpened));
}

TEST(StoreSettingsWithPreviewTextTest, shouldAddSectionAfterTheAddedSectionsOfOurs) {
    // The preview's section comes after every section added for the job's keys, not between them.
    EXPECT_EQ(kExampleFile + "[Preview]\nOpen=1\nGeometry=40,60,800,600\n",
              StoreSettingsText("", DefaultJob(), '.', Preview(true, kBeside)));
}

TEST(StoreSettingsWithPreviewTextTest, shouldLeaveSectionStandingBeforeOurs) {
    // The section stands before the job's section; a store must update it where it is rather than
    // move it after the job's keys.
    const std::string original = "[Preview]\nOpen=0\n[ExternalThread]\nD=16\n";
    JobParameters job;
    // Loading first keeps D=16, so the job store writes it back instead of the default.
    LoadSettingsText(original, job, '.');
    const std::string stored = StoreSettingsText(original, job, '.', Preview(true, kBeside));
    // Position 0 shows the section is still first and was edited where it stood, with the job's
    // section straight after it.
    EXPECT_EQ(0u, stored.find("[Preview]\nOpen=1\nGeometry=40,60,800,600\n[ExternalThread]\n"))
        << stored;
    EXPECT_NE(std::string::npos, stored.find("\nD=16\n")) << stored;
}

TEST(StoreSettingsWithPreviewTextTest, shouldLeaveSectionAloneWhenStoringTheNineteenKeysOnly) {
    const std::string section = "[Preview]\nOpen=1\nGeometry=40,60,800,600\n";
    // The overload without a preview state leaves an existing section byte for byte, here behind
    // the example file.
    EXPECT_EQ(kExampleFile + section, StoreSettingsText(kExampleFile + section, DefaultJob(), '.'));
}

TEST(StoreSettingsWithPreviewTextTest, shouldNotReadPreviewKeysAsJobKeys) {
    // Keys spelt like ours in the preview's section are not the job's keys, and the reverse.
    const std::string original = "[Preview]\nD=30\nFooter=M30\n[ExternalThread]\nOpen=1\n";
    JobParameters job;
    LoadSettingsText(original, job, '.');
    // D=30 under [Preview] is not read, so D keeps its default of 12; likewise Footer keeps M2.
    EXPECT_EQ(12.0, job.D);
    EXPECT_EQ("M2", job.Footer);
    // Open=1 under [ExternalThread] is not the preview's key, so the state stays the default.
    EXPECT_EQ(kNeverOpened, LoadPreviewSettingsText(original));
}

// Whatever was there, a stored state reads back as it was, and a second store changes
// nothing.
struct RoundTripCase {
    std::string name;
    std::string original;
    // The state stored over original; it must read back equal.
    PreviewSettings preview;
};

std::ostream& operator<<(std::ostream& out, const RoundTripCase& c) {
    return out << c.name;
}

// The extreme rows sit on the limits of the read rules. x = -2147483648 with width 2147483647 ends
// at -1, and x = 0 with width 2147483647 ends exactly at 2147483647; both are allowed. The
// smallest int is written -2147483647 - 1 because the literal 2147483648 does not fit an int. The
// last two rows store over malformed lines and over sections differing only in case.
const RoundTripCase kRoundTripCases[] = {
    {"neverOpenedIntoNoFile", "", kNeverOpened},
    {"openIntoNoFile", "", Preview(true, kBeside)},
    {"neverOpenedOverOpen", "[Preview]\nOpen=1\nGeometry=1,2,3,4\n", kNeverOpened},
    {"openWithoutGeometryOverGeometry", "[Preview]\nGeometry=1,2,3,4\n",
     Preview(true, std::nullopt)},
    {"extremeGeometry", kExampleFile,
     Preview(true, WindowGeometry{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647})},
    {"largestSize", "", Preview(false, WindowGeometry{0, 0, 2147483647, 2147483647})},
    {"overGarbage", "[Preview\n=\n[Preview]\n==\nOpen\n\xEF\xBB\xBF\n[]\nGeometry=,,,\n",
     Preview(true, WindowGeometry{1, 2, 3, 4})},
    {"overRepeatedSections", "[preview]\nopen=1\n[PREVIEW]\nOPEN=0\n",
     Preview(false, WindowGeometry{5, 6, 7, 8})},
};

class PreviewRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(PreviewRoundTripTest, readsBackWhatWasStored) {
    const RoundTripCase& c = GetParam();
    const JobParameters job = DefaultJob();
    // ',' is passed here where the other tests pass '.', so the round trip also runs with the
    // other character.
    const std::string stored = StoreSettingsText(c.original, job, ',', c.preview);
    // Streaming the stored text makes a failure show the whole file.
    EXPECT_EQ(c.preview, LoadPreviewSettingsText(stored)) << stored;
    // A second store over its own output must change nothing.
    EXPECT_EQ(stored, StoreSettingsText(stored, job, ',', c.preview));
    JobParameters reloaded;
    LoadSettingsText(stored, reloaded, ',');
    // Comparing the text each job writes from scratch checks all nineteen keys at once, showing
    // the preview section did not disturb them.
    EXPECT_EQ(StoreSettingsText("", job, ','), StoreSettingsText("", reloaded, ','));
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewRoundTripTest, testing::ValuesIn(kRoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------------------------------
// On disk.

using testing_support::ReadFile;
using testing_support::StoreFailureCase;
using testing_support::WriteFile;

// The tests here put Data.ini under folder_, the folder TempFolderTest provides.
class PreviewSettingsDiskTest : public testing_support::TempFolderTest<> {};

TEST_F(PreviewSettingsDiskTest, shouldWriteExampleFileWhenPreviewWasNeverOpened) {
    const fs::path path = folder_ / "Data.ini";
    JobParameters job;
    // Starting from an open state proves that loading a missing file resets the state rather than
    // leaving it.
    PreviewSettings preview = Preview(true, kBeside);
    // false reports the missing file; the job and the preview still take their defaults.
    EXPECT_FALSE(LoadSettings(path.string(), job, '.', preview));
    EXPECT_EQ(kNeverOpened, preview) << "a missing file gives the default state";
    // Storing that default state writes only the nineteen keys, with no section for a preview that
    // was never opened.
    StoreSettings(path.string(), job, '.', preview);
    EXPECT_EQ(kExampleFile, ReadFile(path));
}

TEST_F(PreviewSettingsDiskTest, shouldSurviveRestartWithTheJob) {
    const fs::path path = folder_ / "Data.ini";
    JobParameters job = DefaultJob();
    job.D = 16;
    StoreSettings(path.string(), job, '.', Preview(true, kBeside));
    // 12 is the length of "[ThreadMill]". With no file before, the job's sections open the file
    // and the preview's section follows them.
    EXPECT_EQ("[ThreadMill]", ReadFile(path).substr(0, 12)) << "the nineteen keys come first";

    JobParameters jobAfterRestart;
    PreviewSettings previewAfterRestart;
    // true because the file now exists; the key and the state both come back from that one file.
    EXPECT_TRUE(LoadSettings(path.string(), jobAfterRestart, '.', previewAfterRestart));
    EXPECT_EQ(16.0, jobAfterRestart.D);
    EXPECT_EQ(Preview(true, kBeside), previewAfterRestart);

    // Closed in the next run: the section stays and says so.
    StoreSettings(path.string(), jobAfterRestart, '.', Preview(false, kBeside));
    // The expected text is the example file with "D=12" swapped for "D=16" (4 characters from
    // where "D=12" starts). The section then follows with Open=0 and the geometry still kept.
    EXPECT_EQ(kExampleFile.substr(0, kExampleFile.find("D=12")) + "D=16" +
                  kExampleFile.substr(kExampleFile.find("D=12") + 4) +
                  "[Preview]\nOpen=0\nGeometry=40,60,800,600\n",
              ReadFile(path));
}

TEST_F(PreviewSettingsDiskTest, shouldKeepSectionWhenStoringWithoutPreview) {
    const fs::path path = folder_ / "Data.ini";
    // A section with an unknown Zoom key, and no job keys at all.
    WriteFile(path, "[Preview]\nOpen=1\nGeometry=40,60,800,600\nZoom=2\n");
    JobParameters job;
    LoadSettings(path.string(), job, '.');
    StoreSettings(path.string(), job, '.');
    // The section stays first with Zoom intact, and the job's sections are appended after it.
    EXPECT_EQ("[Preview]\nOpen=1\nGeometry=40,60,800,600\nZoom=2\n" + kExampleFile, ReadFile(path));
}

// A failed store leaves the old file, job keys and preview section alike, and reports the
// same error as a store of the job alone.
const std::string kOldContent = "[ExternalThread]\nD=16\n[Preview]\nOpen=0\n";

// Combines TempFolderTest with a parameter from the failure cases shared with the plain job store.
class PreviewStoreFailureTest
    : public testing_support::TempFolderTest<testing::TestWithParam<StoreFailureCase>> {};

TEST_P(PreviewStoreFailureTest, throwsAndLeavesOldFile) {
    const StoreFailureCase& c = GetParam();
    // Root ignores permission bits, so cases built on them cannot make a store fail for root.
    if (c.needsPermissions && ::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not stop root";
    }
    // prepare builds the failing situation in folder_ around kOldContent and returns the path to
    // store to.
    const fs::path path = c.prepare(folder_, kOldContent);
    try {
        // Storing with an open preview checks that the added section does not change how a failure
        // is handled.
        StoreSettings(path.string(), DefaultJob(), '.', Preview(true, kBeside));
        // Reached only if the store returned without throwing.
        FAIL() << "no error";
    } catch (const SettingsError& error) {
        // The message names the full path, in the same text a store of the job alone gives.
        EXPECT_EQ("Unable to write to " + path.string(), error.what());
    }
    std::error_code ignored;
    // Passing the error_code stops a folder the case left unreadable from throwing at the start.
    // Any name holding "Data.ini." would be a temporary file left behind by the store.
    for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("Data.ini."))
            << "no temporary file is left: " << entry.path();
    }
    // Some cases put something other than a regular file at the path; only a file can be compared.
    if (fs::is_regular_file(path)) {
        // A case may have taken read permission away; restoring owner read lets ReadFile show that
        // the content was not touched.
        fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(kOldContent, ReadFile(path));
    }
}

// Every case in kStoreFailureCases, named by its own name field.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewStoreFailureTest,
                         testing::ValuesIn(testing_support::kStoreFailureCases),
                         [](const testing::TestParamInfo<StoreFailureCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace spirocut
