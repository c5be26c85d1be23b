// The table of the job's fields: its rows are consistent with each other and each row's value
// survives storing and loading, showing and reading.

#include "params/job_fields.h"
#include "params/letter_case.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace spirocut {
namespace {

TEST(JobFields, shouldNameEveryKeyAndInputFieldOnce) {
    std::set<std::string> keys;
    std::set<std::string> objectNames;
    for (const JobField& field : JobFields()) {
        EXPECT_TRUE(keys.insert(LowerText(field.section) + "/" + LowerText(field.key)).second)
            << field.key;
        if (field.HasInputField()) {
            EXPECT_TRUE(objectNames.insert(std::string(field.objectName)).second)
                << field.objectName;
        }
    }
    EXPECT_EQ(kInputFieldCount, objectNames.size());
}

TEST(JobFields, shouldListInputFieldsInTheOrderTheyAreShown) {
    const char* const order[] = {
        "toolDEdit", "toolD1Edit", "toolLEdit", "toolL1Edit",      "toolNEdit",      "CXEdit",
        "CYEdit",    "CZEdit",     "FEdit",     "SAEdit",          "DEdit",          "GEdit",
        "LEdit",     "NEdit",      "PEdit",     "GCodeHeaderEdit", "GCodeFooterEdit"};
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
        EXPECT_EQ(order[i], InputFields()[i]->objectName) << i;
    }
}

// The settings file's rows are the table's but those only job files keep: the thread fit is
// a row of the table, yet neither a settings key nor a key of --set.
TEST(JobFields, shouldKeepTheThreadFitToJobFiles) {
    std::set<std::string> settingsKeys;
    for (const JobField& field : JobFields()) {
        EXPECT_FALSE(field.jobFileOnly) << field.key;
        settingsKeys.insert(std::string(field.key));
    }
    std::vector<std::string> jobFileOnly;
    for (const JobField& field : JobFileFields()) {
        if (field.jobFileOnly) {
            jobFileOnly.emplace_back(field.key);
        } else {
            EXPECT_EQ(1u, settingsKeys.count(std::string(field.key))) << field.key;
        }
    }
    EXPECT_EQ(std::vector<std::string>{"ThreadFit"}, jobFileOnly);
    EXPECT_EQ(nullptr, FindJobField("ThreadFit"));
    EXPECT_NE(nullptr, FindJobField("threadtype"));
}

// A text names the member it is read into; the place is that of the member's input field.
TEST(JobFields, shouldFindEachFieldTextByItsMember) {
    FieldTexts texts;
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
        texts.byPlace[i] = std::string(InputFields()[i]->objectName);
    }
    EXPECT_EQ("toolDEdit", texts[&JobParameters::toolD]);
    EXPECT_EQ("toolNEdit", texts[&JobParameters::toolN]);
    EXPECT_EQ("LEdit", texts[&JobParameters::L]);
    EXPECT_EQ("SAEdit", texts[&JobParameters::SA]);
    EXPECT_EQ("GCodeFooterEdit", texts[&JobParameters::Footer]);
    EXPECT_EQ(kInputFieldCount, InputFieldPlace(&JobParameters::RadialPasses));
    EXPECT_THROW(texts[&JobParameters::FitTarget], std::out_of_range);
}

// What a key means, as the command line lists it: toolN is the tool's number in the
// magazine, not a count of the cutter's teeth.
TEST(JobFields, shouldCallToolNTheToolNumber) {
    const JobField* toolN = FindJobField("toolN");
    ASSERT_NE(nullptr, toolN);
    EXPECT_NE(std::string_view::npos, toolN->meaning.find("tool number"));
    EXPECT_EQ(std::string_view::npos, toolN->meaning.find("teeth"));
}

// A record in which every field differs from its default.
JobParameters ChangedRecord() {
    JobParameters job;
    job.toolD = 7.25;
    job.toolD1 = 5.5;
    job.toolL = 30.0;
    job.toolL1 = 0.75;
    job.toolN = -12;
    job.CX = 1.5;
    job.CY = -2.5;
    job.CZ = 3.5;
    job.D = 16.0;
    job.F = 250.0;
    job.G = 1.25;
    job.L = 20.0;
    job.N = 3;
    job.P = 1.75;
    job.SA = 45.0;
    job.CentreType = static_cast<ArcCentre>(-7);
    job.UseG901 = false;
    job.Header = "G54";
    job.Footer = "M30";
    job.ThreadType = ThreadKind::Internal;
    job.Hand = ThreadHand::Left;
    job.Direction = MillingDirection::Conventional;
    job.RadialPasses = 7;
    job.SpringPass = true;
    job.FitTarget = 37.5;
    job.Controller = ControllerPreset::FanucHaas;
    job.CutterComp = true;
    job.HoleOrder = 1;
    job.SafeZ = 25.5;
    job.ToolName = "TM 10 x 1.5 [carbide]";
    job.Teeth = 3;
    job.Vc = 120.0;
    job.Fz = 0.05;
    job.MinPitch = 1.0;
    job.MaxPitch = 2.0;
    job.TipFlat = 0.15;
    job.ToolAngle = 55.0;
    job.StartBlock = true;
    job.Coolant = 2;
    job.WorkOffset = 4;
    job.ProgramNumber = 1234;
    job.RapidInBore = true;
    job.ProfileCorrection = true;
    job.SweepComment = true;
    job.Subprograms = true;
    job.TurnsInOneArc = true;
    job.Units = 1;
    job.Standard = 1;
    job.Tolerances = 1;
    job.ThreadFit = Fit::MediumFit;
    return job;
}

// Picking a cutter and the Cutting Data dialog copy one part of the cutter each: its rows
// take the other record's values, every other row keeps its own.
TEST(JobFields, shouldCopyOnlyTheRowsOfOnePartOfTheCutter) {
    const JobParameters changed = ChangedRecord();
    for (const CutterGroup group : {CutterGroup::Tool, CutterGroup::CuttingData}) {
        JobParameters job = StoredDefaults();
        CopyCutterValues(group, changed, job);
        std::size_t copied = 0;
        for (const JobField& field : JobFileFields()) {
            const JobParameters& expected = field.cutter == group ? changed : StoredDefaults();
            copied += field.cutter == group ? 1 : 0;
            EXPECT_EQ(StoredValueText(field, expected, '.'), StoredValueText(field, job, '.'))
                << field.key;
        }
        // The tool: TD, TD1, TL, TL1, its number; its cutting data: teeth, Vc, Fz, the pitch
        // range, the tip flat and the profile angle of its tooth form.
        EXPECT_EQ(group == CutterGroup::Tool ? 5u : 7u, copied);
    }
}

class JobFieldRow : public testing::TestWithParam<std::size_t> {};

TEST_P(JobFieldRow, shouldLoadWhatItStores) {
    const JobField& field = JobFileFields()[GetParam()];
    const JobParameters changed = ChangedRecord();
    for (const char separator : {'.', ','}) {
        JobParameters loaded = StoredDefaults();
        loaded.toolL = changed.toolL; // the thread length is limited by the tool length
        LoadStoredValue(field, StoredValueText(field, changed, separator), loaded, separator);
        EXPECT_EQ(StoredValueText(field, changed, separator),
                  StoredValueText(field, loaded, separator));
        EXPECT_NE(StoredValueText(field, StoredDefaults(), separator),
                  StoredValueText(field, loaded, separator))
            << "the changed value differs from the default";
    }
}

TEST_P(JobFieldRow, shouldTakeStoredDefaultForMissingKey) {
    const JobField& field = JobFileFields()[GetParam()];
    JobParameters loaded = ChangedRecord();
    LoadStoredValue(field, std::nullopt, loaded, '.');
    EXPECT_EQ(StoredValueText(field, StoredDefaults(), '.'), StoredValueText(field, loaded, '.'));
}

TEST_P(JobFieldRow, shouldReadWhatItShows) {
    const JobField& field = JobFileFields()[GetParam()];
    if (!field.HasInputField()) {
        GTEST_SKIP() << "a menu option has no input field";
    }
    const JobParameters changed = ChangedRecord();
    JobParameters read = StoredDefaults();
    read.toolL = changed.toolL; // the thread length is limited by the tool length
    EXPECT_FALSE(ReadInputText(field, ShownText(field, changed, ','), read, ','));
    EXPECT_EQ(ShownText(field, changed, ','), ShownText(field, read, ','));
}

INSTANTIATE_TEST_SUITE_P(Rows, JobFieldRow, testing::Range<std::size_t>(0, JobFileFields().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             for (const char c : JobFileFields()[info.param].key) {
                                 if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                     (c >= '0' && c <= '9')) {
                                     name.push_back(c);
                                 }
                             }
                             return name;
                         });

} // namespace
} // namespace spirocut
