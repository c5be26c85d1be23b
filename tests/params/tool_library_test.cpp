// The tool library: cutters read and stored by the settings file's rules, atomically and with
// every other line kept; the cutter of a job and a cutter put into one; the nearest names; and
// the sections of the cutting data and the start block, which files hold only once they are
// chosen.

#include "params/cutting_data.h"
#include "params/settings_file.h"
#include "params/tool_library.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

JobParameters TenMillimetreCutter() {
    JobParameters job = StoredDefaults();
    job.toolD = 10.0;
    job.toolD1 = 7.5;
    job.toolL = 22.0;
    job.toolL1 = 0.8;
    job.toolN = 3;
    job.Teeth = 3;
    job.Vc = 120.0;
    job.Fz = 0.05;
    job.MinPitch = 1.0;
    job.MaxPitch = 2.0;
    return job;
}

// Every value a cutter keeps, as the settings file writes it.
std::vector<std::string> CutterValues(const JobParameters& job) {
    const ToolEntry tool = ToolOfJob(job, "any");
    std::vector<std::string> values;
    for (const std::string_view key : ToolKeys()) {
        const JobField* field = FindJobField(key);
        EXPECT_NE(nullptr, field) << key;
        if (field != nullptr) {
            values.push_back(StoredValueText(*field, tool.values, '.'));
        }
    }
    return values;
}

TEST(ToolLibrary, shouldStoreACutterInItsOwnSectionKeepingEveryOtherLine) {
    const std::string old = "; my cutters\n[Tool Old]\ntoolD=6\n\n";
    const std::string text = StoreToolText(old, ToolOfJob(TenMillimetreCutter(), " TM 10 x 1.5 "));
    // Written with "." whatever the user's separator, as job files are.
    EXPECT_EQ("; my cutters\n[Tool Old]\ntoolD=6\n\n[Tool TM 10 x 1.5]\ntoolD=10\n"
              "toolD1=7.5\ntoolL=22\ntoolL1=0.8\ntoolN=3\nTeeth=3\nVc=120\nFz=0.05\n"
              "MinPitch=1\nMaxPitch=2\n",
              text);
    // Stored again under the same name, in another letter case: its values are replaced.
    JobParameters changed = TenMillimetreCutter();
    changed.Vc = 90.0;
    const std::string again = StoreToolText(text, ToolOfJob(changed, "tm 10 X 1.5"));
    EXPECT_NE(std::string::npos, again.find("[Tool TM 10 x 1.5]\ntoolD=10\n"));
    EXPECT_NE(std::string::npos, again.find("Vc=90\n"));
    EXPECT_EQ(std::string::npos, again.find("Vc=120\n"));
}

// A cutter's tip flat is written once it is given, kept while its section holds it (also back
// at 0), and read back; a sharp cutter's section is what it was before the key existed.
TEST(ToolLibrary, shouldStoreTheTipFlatOnlyOnceItIsGiven) {
    const std::string sharp = StoreToolText("", ToolOfJob(TenMillimetreCutter(), "TM 10"));
    EXPECT_EQ(std::string::npos, sharp.find("TipFlat"));
    JobParameters flat = TenMillimetreCutter();
    flat.TipFlat = 0.19;
    const std::string given = StoreToolText(sharp, ToolOfJob(flat, "TM 10"));
    EXPECT_NE(std::string::npos, given.find("MaxPitch=2\nTipFlat=0.19\n")) << given;
    EXPECT_EQ(0.19, LoadToolLibraryText(given, '.').front().values.TipFlat);
    const std::string back = StoreToolText(given, ToolOfJob(TenMillimetreCutter(), "TM 10"));
    EXPECT_NE(std::string::npos, back.find("MaxPitch=2\nTipFlat=0\n")) << back;
    EXPECT_EQ(0.0, LoadToolLibraryText(back, '.').front().values.TipFlat);
}

// A cutter's profile angle is written once it is not 60, and read back; a library's angle of
// no cutter is kept as written and marks the cutter as not read, so that it is never picked.
TEST(ToolLibrary, shouldStoreTheProfileAngleOnceGivenAndMarkAnAngleOfNoCutter) {
    const std::string sixty = StoreToolText("", ToolOfJob(TenMillimetreCutter(), "TM 10"));
    EXPECT_EQ(std::string::npos, sixty.find("ToolAngle"));
    JobParameters whitworth = TenMillimetreCutter();
    whitworth.ToolAngle = 55.0;
    const std::string given = StoreToolText(sixty, ToolOfJob(whitworth, "TM 10"));
    EXPECT_NE(std::string::npos, given.find("MaxPitch=2\nToolAngle=55\n")) << given;
    const std::vector<ToolEntry> read = LoadToolLibraryText(given, '.');
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(55.0, read.front().values.ToolAngle);
    EXPECT_TRUE(read.front().unread.empty());

    const std::vector<ToolEntry> odd =
        LoadToolLibraryText("[Tool Odd]\ntoolD=6\nToolAngle=45\n", '.');
    ASSERT_EQ(1u, odd.size());
    EXPECT_EQ(45.0, odd.front().values.ToolAngle);
    ASSERT_EQ(1u, odd.front().unread.size());
    EXPECT_NE(std::string::npos, odd.front().unread.front().find("ToolAngle=45 is not 60 or 55"))
        << odd.front().unread.front();
}

struct RoundTripRow {
    const char* name;
    char separator;
};

class ToolRoundTrip : public testing::TestWithParam<RoundTripRow> {};

TEST_P(ToolRoundTrip, shouldLoadEveryCutterItStores) {
    const char separator = GetParam().separator;
    JobParameters small = StoredDefaults();
    small.toolD = 3.2;
    small.toolN = 12;
    std::string text = StoreToolText("", ToolOfJob(TenMillimetreCutter(), "TM 10"));
    text = StoreToolText(text, ToolOfJob(small, "TM 3.2 fine"));
    const std::vector<ToolEntry> tools = LoadToolLibraryText(text, separator);
    ASSERT_EQ(2u, tools.size());
    EXPECT_EQ("TM 10", tools[0].name);
    EXPECT_EQ("TM 3.2 fine", tools[1].name);
    EXPECT_EQ(CutterValues(TenMillimetreCutter()), CutterValues(tools[0].values));
    EXPECT_EQ(CutterValues(small), CutterValues(tools[1].values));
}

INSTANTIATE_TEST_SUITE_P(Separators, ToolRoundTrip,
                         testing::Values(RoundTripRow{"Point", '.'}, RoundTripRow{"Comma", ','}),
                         [](const testing::TestParamInfo<RoundTripRow>& info) {
                             return std::string(info.param.name);
                         });

// As in the settings file: a missing or unreadable value takes the key's default, numbers are
// read with the user's separator or ".", other sections and repeated names are left alone.
TEST(ToolLibrary, shouldReadAHandWrittenFileByTheSettingsRules) {
    const std::string text = "[ThreadMill]\ntoolD=8\n[Tool  A ]\ntoolD=5,5\nVc=fast\n"
                             "[Tool]\ntoolD=1\n[tool b]\nFz=0.04\n[Tool A]\ntoolD=9\n";
    const std::vector<ToolEntry> tools = LoadToolLibraryText(text, ',');
    ASSERT_EQ(2u, tools.size());
    EXPECT_EQ("A", tools[0].name);
    EXPECT_EQ(5.5, tools[0].values.toolD);
    EXPECT_EQ(0.0, tools[0].values.Vc);
    EXPECT_EQ(12.5, tools[0].values.toolL) << "a missing key takes its default";
    EXPECT_EQ("b", tools[1].name);
    EXPECT_EQ(0.04, tools[1].values.Fz);
}

// A value that cannot be read is named, with the default it gives, never taken silently.
struct UnreadRow {
    const char* name;
    const char* section; // the cutter's lines after "[Tool TM 10]"
    char separator;
    const char* named; // in the one message, empty: read as written
    double toolD;
};

class UnreadToolValues : public testing::TestWithParam<UnreadRow> {};

TEST_P(UnreadToolValues, shouldNameEveryValueNotRead) {
    const UnreadRow& row = GetParam();
    const std::vector<ToolEntry> tools = LoadToolLibraryText(
        std::string("[Tool TM 10]\n") + row.section + "[Tool Other]\ntoolD=8\n", row.separator);
    ASSERT_EQ(2u, tools.size());
    EXPECT_EQ(row.toolD, tools[0].values.toolD);
    if (std::string(row.named).empty()) {
        EXPECT_TRUE(tools[0].unread.empty());
    } else {
        ASSERT_EQ(1u, tools[0].unread.size());
        EXPECT_EQ(row.named, tools[0].unread[0]);
    }
    EXPECT_TRUE(tools[1].unread.empty()) << "only its own cutter is marked";
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnreadToolValues,
    testing::Values(
        UnreadRow{"CommaUnderPoint", "toolD=10,5\n", '.',
                  "toolD=10,5 is not a number with the decimal separator '.'; 6.35 is used", 6.35},
        UnreadRow{"UnitAfterTheNumber", "toolD=10 mm\n", '.',
                  "toolD=10 mm is not a number with the decimal separator '.'; 6.35 is used", 6.35},
        UnreadRow{"CommaUnderComma", "toolD=10,5\n", ',', "", 10.5},
        UnreadRow{"PointUnderComma", "toolD=10.5\n", ',', "", 10.5},
        UnreadRow{"WordForTeeth", "toolD=10\nTeeth=three\n", '.',
                  "Teeth=three is not a whole number; 0 is used", 10.0},
        UnreadRow{"MissingKeyIsNoMistake", "Vc=90\n", '.', "", 6.35}),
    [](const testing::TestParamInfo<UnreadRow>& info) { return std::string(info.param.name); });

TEST(ToolLibrary, shouldPutTheCutterIntoTheJobWithItsName) {
    JobParameters job = StoredDefaults();
    job.L = 20.0;
    job.toolL = 30.0;
    job.D = 16.0;
    JobParameters cutter = TenMillimetreCutter();
    cutter.toolL = 14.0;
    ApplyTool(ToolOfJob(cutter, "TM 10"), job);
    EXPECT_EQ(CutterValues(cutter), CutterValues(job));
    EXPECT_EQ("TM 10", job.ToolName);
    EXPECT_EQ(14.0, job.L) << "the thread length is limited to the new tool length";
    EXPECT_EQ(16.0, job.D) << "the thread is left alone";
}

// The library keeps millimetres and m/min: a cutter saved from an inch job is stored in them,
// and put into an inch job in inches and ft/min again.
TEST(ToolLibrary, shouldKeepMillimetresWhateverTheJobsUnits) {
    JobParameters cutter = TenMillimetreCutter();
    JobParameters inches = cutter;
    ConvertJobUnits(inches, LengthUnits::Inches);
    const ToolEntry stored = ToolOfJob(inches, "TM 10");
    EXPECT_DOUBLE_EQ(cutter.toolD, stored.values.toolD);
    EXPECT_DOUBLE_EQ(cutter.Vc, stored.values.Vc);
    EXPECT_DOUBLE_EQ(cutter.Fz, stored.values.Fz);

    JobParameters job = StoredDefaults();
    ConvertJobUnits(job, LengthUnits::Inches);
    ApplyTool(stored, job);
    EXPECT_TRUE(IsInch(job));
    // As the library's text holds them: to 15 significant digits.
    EXPECT_NEAR(inches.toolD, job.toolD, 1e-14 * inches.toolD);
    EXPECT_NEAR(inches.toolL, job.toolL, 1e-14 * inches.toolL);
    EXPECT_NEAR(inches.Vc, job.Vc, 1e-14 * inches.Vc);
    EXPECT_NEAR(inches.Fz, job.Fz, 1e-14 * inches.Fz);
    EXPECT_EQ(SpindleSpeed(inches), SpindleSpeed(job));
}

struct NearestRow {
    const char* name;
    const char* wanted;
    std::vector<std::string> nearest;
};

class NearestTools : public testing::TestWithParam<NearestRow> {};

TEST_P(NearestTools, shouldNameTheClosestNamesFirst) {
    std::vector<ToolEntry> tools;
    for (const char* name : {"TM 10 x 1.5", "TM 6 x 1", "TM 6 x 0.75", "Carbide 12"}) {
        tools.push_back(ToolEntry{name, StoredDefaults(), {}});
    }
    EXPECT_EQ(GetParam().nearest, NearestToolNames(tools, GetParam().wanted, 2));
    EXPECT_EQ(nullptr, FindTool(tools, GetParam().wanted));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NearestTools,
    testing::Values(NearestRow{"BlanksLeftOut", "TM 10x1.5", {"TM 10 x 1.5", "TM 6 x 1"}},
                    NearestRow{"FinePitch", "tm 6 x 0.7", {"TM 6 x 0.75", "TM 6 x 1"}},
                    NearestRow{"OtherMaker", "carbide 10", {"Carbide 12", "TM 6 x 1"}}),
    [](const testing::TestParamInfo<NearestRow>& info) { return std::string(info.param.name); });

TEST(ToolLibrary, shouldLieBesideTheSettingsFile) {
    EXPECT_EQ("/home/ann/.config/spirocut/Tools.ini",
              ToolLibraryPathBeside("/home/ann/.config/spirocut/Data.ini"));
    EXPECT_EQ("/Tools.ini", ToolLibraryPathBeside("/Data.ini"));
    EXPECT_EQ("Tools.ini", ToolLibraryPathBeside("Data.ini"));
}

class ToolLibraryFile : public testing_support::TempFolderTest<> {};

TEST_F(ToolLibraryFile, shouldStoreAtomicallyAndReadBack) {
    const std::string path = (folder_ / "Tools.ini").string();
    std::vector<ToolEntry> tools;
    EXPECT_EQ("", LoadToolLibrary(path, '.', tools)) << "a missing library is an empty one";
    EXPECT_TRUE(tools.empty());
    WriteFile(path, "# kept\n");
    StoreTool(path, ToolOfJob(TenMillimetreCutter(), "TM 10"));
    EXPECT_EQ(0u, ReadFile(path).find("# kept\n[Tool TM 10]\ntoolD=10\n"));
    EXPECT_EQ("", LoadToolLibrary(path, '.', tools));
    ASSERT_EQ(1u, tools.size());
    EXPECT_EQ(CutterValues(TenMillimetreCutter()), CutterValues(tools[0].values));
}

TEST_F(ToolLibraryFile, shouldNotReplaceALibraryThatIsAFolder) {
    const std::string path = (folder_ / "Tools.ini").string();
    std::filesystem::create_directory(path);
    std::vector<ToolEntry> tools;
    EXPECT_EQ("it is a folder", LoadToolLibrary(path, '.', tools));
    EXPECT_THROW(StoreTool(path, ToolOfJob(TenMillimetreCutter(), "TM 10")), SettingsError);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// --- The new sections in the settings and job files --------------------------------------

TEST(CuttingSections, shouldLeaveTheFilesOfJobsWithoutThemAsTheyWere) {
    JobParameters job = StoredDefaults();
    job.P = 1.5;
    const std::string settings = StoreSettingsText("", job, '.');
    EXPECT_EQ(settings, StoreSettingsText(settings, job, '.'));
    for (const std::string& file : {settings, JobFileText(job)}) {
        for (const char* key : {"[Cutting]", "[Program]", "ToolName", "Teeth", "StartBlock"}) {
            EXPECT_EQ(std::string::npos, file.find(key)) << key << " in\n" << file;
        }
    }
}

TEST(CuttingSections, shouldWriteOnlyTheChosenKeysAndReadThemBack) {
    JobParameters job = TenMillimetreCutter();
    job.ToolName = "TM 10";
    job.StartBlock = true;
    job.Coolant = 1;
    const std::string text = StoreSettingsText("", job, '.');
    EXPECT_NE(std::string::npos, text.find("[Cutting]\nTeeth=3\nVc=120\nFz=0.05\nMinPitch=1\n"
                                           "MaxPitch=2\n"));
    EXPECT_NE(std::string::npos, text.find("[Program]\nStartBlock=1\nCoolant=1\n"));
    EXPECT_EQ(std::string::npos, text.find("WorkOffset")) << "left at its default";
    EXPECT_NE(std::string::npos, text.find("ToolName=TM 10\n"));

    for (const std::string& file : {text, JobFileText(job)}) {
        JobParameters loaded = StoredDefaults();
        LoadJobFileText(file, loaded, '.');
        EXPECT_EQ(CutterValues(job), CutterValues(loaded));
        EXPECT_EQ("TM 10", loaded.ToolName);
        EXPECT_TRUE(loaded.StartBlock);
        EXPECT_EQ(1, loaded.Coolant);
    }
    EXPECT_TRUE(StoredValueWarnings(JobFileText(job), StoredFileKind::Job, '.').empty());
}

} // namespace
} // namespace spirocut
