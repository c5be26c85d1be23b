// Controller presets: the notation and codes each sets, the line naming the controller, the
// programs read back as each controller reads I and J, and the checks of what a controller
// would refuse or misread.

#include "gcode/plausibility.h"
#include "gcode/program_plan.h"
#include "gcode/program_reader.h"
#include "gcode/program_writer.h"
#include "params/controller_preset.h"

#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace spirocut {
namespace {

using testing_support::FirstStartJob;
using testing_support::ProgramLines;
using testing_support::ProgramText;

constexpr double kGrid = 0.00001;
constexpr double kSlack = 1.0e-9;

// The first-start job with a header that starts the spindle, so that only the checks a case
// trips fire.
JobParameters SpindleJob() {
    JobParameters job = FirstStartJob();
    job.Header = "T1 M6 S3000 M3";
    return job;
}

// An M16x2 thread of two starts off the origin, with the tool and length it needs.
JobParameters TwoStartJob() {
    JobParameters job = FirstStartJob();
    job.toolD = 8.0;
    job.toolL = 20.0;
    job.CX = 12.5;
    job.CY = -7.0;
    job.CZ = -1.8;
    job.D = 16.0;
    job.P = 2.0;
    job.N = 2;
    job.L = 8.0;
    job.SA = 270.0;
    job.ThreadFit = Fit::MediumFit;
    job.Header = "M3 S12000";
    return job;
}

const CheckResult* FindCheck(const std::vector<CheckResult>& checks, std::string_view id) {
    for (const CheckResult& check : checks) {
        if (check.id == id) {
            return &check;
        }
    }
    return nullptr;
}

std::string ProblemsOf(const ProgramReading& reading) {
    std::string text;
    for (const ProgramProblem& problem : reading.problems) {
        text += std::to_string(problem.line) + ": " + problem.reason + " [" + problem.text + "]\n";
    }
    return text;
}

// --- What each preset sets ------------------------------------------------------------

struct PresetRow {
    const char* name;
    ControllerPreset preset;
    ArcCentre centre;
    bool useG901;
    const char* comment; // the opening line naming the controller; null for none
};

const PresetRow kPresets[] = {
    {"AsSet", ControllerPreset::AsSet, ArcCentre::P2C, false, nullptr},
    {"LinuxCnc", ControllerPreset::LinuxCnc, ArcCentre::Absolute, true,
     "(For LinuxCNC controllers)"},
    {"Grbl", ControllerPreset::Grbl, ArcCentre::CP1, false, "(For GRBL / grblHAL controllers)"},
    {"FanucHaas", ControllerPreset::FanucHaas, ArcCentre::CP1, false,
     "(For Fanuc / Haas controllers)"},
    {"Mach", ControllerPreset::Mach, ArcCentre::CP1, true, "(For Mach3 / Mach4 controllers)"},
};

class Presets : public ::testing::TestWithParam<PresetRow> {};

TEST_P(Presets, shouldSetTheNotationAndCodesTheControllerReads) {
    const PresetRow& row = GetParam();
    JobParameters job = FirstStartJob();
    // As set beforehand: what the As Set item keeps.
    job.CentreType = ArcCentre::P2C;
    job.UseG901 = false;
    ApplyControllerPreset(job, row.preset);
    EXPECT_EQ(job.Controller, row.preset);
    EXPECT_EQ(job.CentreType, row.centre);
    EXPECT_EQ(job.UseG901, row.useG901);
}

TEST_P(Presets, shouldNameTheControllerRightAfterTheThreadLine) {
    const PresetRow& row = GetParam();
    JobParameters job = FirstStartJob();
    ApplyControllerPreset(job, row.preset);
    const std::vector<std::string> lines = ProgramLines(job);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "(External Thread, 1 Start)");
    JobParameters unnamed = job;
    unnamed.Controller = ControllerPreset::AsSet;
    std::vector<std::string> expected = ProgramLines(unnamed);
    if (row.comment != nullptr) {
        expected.insert(expected.begin() + 1, row.comment);
    }
    EXPECT_EQ(lines, expected);
}

// Every helix arc of the program is about the thread centre as the controller reads I and J,
// and the controller takes every line (As Set writes what the Edit menu sets: the notation
// check speaks for it).
class PresetReadBack : public Presets {};

TEST_P(PresetReadBack, shouldCutEveryArcAboutTheThreadCentreUnderTheControllersReading) {
    const PresetRow& row = GetParam();
    for (JobParameters job : {FirstStartJob(), TwoStartJob()}) {
        ApplyControllerPreset(job, row.preset);
        const ProgramReading reading = ReadProgram(ProgramText(job), ControllerReading(row.preset));
        EXPECT_EQ(reading.problemCount, 0u) << ProblemsOf(reading);
        EXPECT_EQ(reading.startCount, job.N);
        int arcs = 0;
        for (const PlannedMove& move : reading.moves) {
            if (IsArcIn(move, ArcSense::Clockwise)) {
                ++arcs;
                EXPECT_NEAR(move.centreX, job.CX, kGrid + kSlack) << "line " << move.line;
                EXPECT_NEAR(move.centreY, job.CY, kGrid + kSlack) << "line " << move.line;
            }
        }
        EXPECT_GE(arcs, 2 * job.N) << job.N << " starts";
        for (const CheckResult& check : CheckController(job)) {
            EXPECT_FALSE(check.fired) << check.id << ": " << check.message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPreset, Presets, ::testing::ValuesIn(kPresets),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(NamedControllers, PresetReadBack,
                         ::testing::ValuesIn(std::begin(kPresets) + 1, std::end(kPresets)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerPresets, shouldTreatAValueOutsideThePresetsAsSetInTheEditMenu) {
    JobParameters job = FirstStartJob();
    const std::vector<std::string> asSet = ProgramLines(job);
    job.Controller = static_cast<ControllerPreset>(9);
    EXPECT_EQ(EffectivePreset(job.Controller), ControllerPreset::AsSet);
    EXPECT_EQ(ProgramLines(job), asSet);
    ApplyControllerPreset(job, static_cast<ControllerPreset>(-3));
    EXPECT_EQ(job.CentreType, ArcCentre::Absolute);
    EXPECT_TRUE(job.UseG901);
}

// --- The controllers that refuse the arc-centre codes --------------------------------

struct RefusalRow {
    const char* name;
    ControllerPreset reader;
    ControllerPreset programPreset;
    std::vector<std::size_t> refusedLines;
};

class RefusedCodes : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RefusedCodes, shouldListTheLinesTheControllerRefuses) {
    const RefusalRow& row = GetParam();
    JobParameters job = FirstStartJob();
    ApplyControllerPreset(job, row.programPreset);
    const std::vector<std::string> lines = ProgramLines(job);
    const ProgramReading reading = ReadProgram(ProgramText(job), ControllerReading(row.reader));
    std::vector<std::size_t> refused;
    for (const ProgramProblem& problem : reading.problems) {
        if (problem.reason.find("is not accepted by this controller") != std::string::npos) {
            refused.push_back(problem.line);
            EXPECT_NE(lines.at(problem.line - 1).find("G9"), std::string::npos) << problem.text;
        }
    }
    EXPECT_EQ(refused, row.refusedLines) << ProblemsOf(reading);
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, RefusedCodes,
    ::testing::Values(
        // The set-up line "G17 G21 G90 G90.1" of the first-start program, line 9.
        RefusalRow{
            "GrblRefusesAbsoluteCentres", ControllerPreset::Grbl, ControllerPreset::LinuxCnc, {9}},
        RefusalRow{"FanucRefusesAbsoluteCentres",
                   ControllerPreset::FanucHaas,
                   ControllerPreset::LinuxCnc,
                   {9}},
        RefusalRow{"LinuxCncTakesAbsoluteCentres",
                   ControllerPreset::LinuxCnc,
                   ControllerPreset::LinuxCnc,
                   {}},
        // Mach's program: G90.1 in the set-up line (9), G91.1 before the arcs (21), G90.1 after
        // them (39).
        RefusalRow{"GrblTakesG911", ControllerPreset::Grbl, ControllerPreset::Mach, {9, 39}},
        RefusalRow{"FanucRefusesBothCodes",
                   ControllerPreset::FanucHaas,
                   ControllerPreset::Mach,
                   {9, 21, 39}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The notation check ------------------------------------------------------------

struct NotationRow {
    const char* name;
    ArcCentre centre;
    bool useG901;
    bool fires;
};

class NotationCheck : public ::testing::TestWithParam<NotationRow> {};

TEST_P(NotationCheck, shouldFireWhereTheCommonConventionReadsOtherCentres) {
    const NotationRow& row = GetParam();
    JobParameters job = SpindleJob();
    job.CentreType = row.centre;
    job.UseG901 = row.useG901;
    const std::vector<CheckResult> checks = CheckController(job);
    const CheckResult* check = FindCheck(checks, CheckIds::ArcsReadAsWritten);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->fired, row.fires) << check->message;
    EXPECT_EQ(check->message.empty(), !row.fires);
    // The window, the preview and the command line report it with the others.
    const std::vector<CheckResult> reported = AllFiredChecks(job);
    EXPECT_EQ(FindCheck(reported, CheckIds::ArcsReadAsWritten) != nullptr, row.fires);
    if (row.fires) {
        EXPECT_NE(check->message.find("LinuxCNC, GRBL, Fanuc, Haas and Mach"), std::string::npos)
            << check->message;
        // Under the common convention the program's own arcs turn about other centres, or
        // do not close on their circle at all.
        const ProgramReading reading =
            ReadProgram(ProgramText(job), ControllerReading(ControllerPreset::AsSet));
        bool misread = reading.problemCount > 0;
        for (const PlannedMove& move : reading.moves) {
            if (IsArcIn(move, ArcSense::Clockwise) &&
                std::hypot(move.centreX - job.CX, move.centreY - job.CY) > 1.0) {
                misread = true;
            }
        }
        EXPECT_TRUE(misread);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Notations, NotationCheck,
    ::testing::Values(NotationRow{"StartMinusCentreWithoutCodes", ArcCentre::P1C, false, true},
                      NotationRow{"CentreMinusEndWithoutCodes", ArcCentre::CP2, false, true},
                      NotationRow{"EndMinusCentreWithoutCodes", ArcCentre::P2C, false, true},
                      NotationRow{"AbsoluteWithoutCodes", ArcCentre::Absolute, false, true},
                      NotationRow{"CentreMinusStartWithoutCodes", ArcCentre::CP1, false, false},
                      NotationRow{"CentreMinusStartWithCodes", ArcCentre::CP1, true, false},
                      NotationRow{"AbsoluteWithCodes", ArcCentre::Absolute, true, false},
                      // G91.1 written: the check of the notation against G91.1 speaks instead.
                      NotationRow{"EndMinusCentreWithCodes", ArcCentre::P2C, true, false},
                      // No arc is written at all, only a comment in its place.
                      NotationRow{"UnknownNotation", static_cast<ArcCentre>(7), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotationCheck, shouldSayWhatTheEndMinusCentreProgramCutsWithoutCodes) {
    JobParameters job = SpindleJob();
    job.CentreType = ArcCentre::P2C;
    job.UseG901 = false;
    const std::vector<CheckResult> checks = CheckController(job);
    const CheckResult* check = FindCheck(checks, CheckIds::ArcsReadAsWritten);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->message,
              "The arcs are written as P2-C without a mode code. LinuxCNC, GRBL, Fanuc, Haas and "
              "Mach follow the common convention: they read I and J as the centre minus the "
              "arc's start, so there this program cuts around other centres. Choose C-P1, or a "
              "controller preset (Machining > Controller).");
    // rs274 and GRBL take this program without a word: every arc closes on its circle, and
    // every complete circle turns about the wrong centre (only the half turn from the start,
    // whose end lies opposite its start, happens to keep the thread's).
    const ProgramReading reading =
        ReadProgram(ProgramText(job), ControllerReading(ControllerPreset::Grbl));
    EXPECT_EQ(reading.problemCount, 0u) << ProblemsOf(reading);
    int circles = 0;
    for (const PlannedMove& move : reading.moves) {
        if (IsArcIn(move, ArcSense::Clockwise) && move.start.X == move.end.X &&
            move.start.Y == move.end.Y) {
            ++circles;
            EXPECT_GT(std::hypot(move.centreX - job.CX, move.centreY - job.CY), 1.0)
                << "line " << move.line;
        }
    }
    EXPECT_EQ(circles, 13);
}

TEST(NotationCheck, shouldNameTheChosenController) {
    JobParameters job = SpindleJob();
    ApplyControllerPreset(job, ControllerPreset::Grbl);
    job.CentreType = ArcCentre::P1C;
    const std::vector<CheckResult> checks = CheckController(job);
    const CheckResult* check = FindCheck(checks, CheckIds::ArcsReadAsWritten);
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->fired);
    EXPECT_NE(check->message.find("GRBL / grblHAL reads I and J as the centre minus the arc's "
                                  "start"),
              std::string::npos)
        << check->message;
    EXPECT_NE(check->message.find("\"GRBL / grblHAL\" in Machining > Controller again"),
              std::string::npos)
        << check->message;
    EXPECT_EQ(check->message.find("LinuxCNC, GRBL"), std::string::npos) << check->message;
}

// --- What GRBL and Fanuc would refuse ---------------------------------------------------

struct ControllerCheckRow {
    const char* name;
    ControllerPreset preset;
    std::function<void(JobParameters&)> change;
    std::string_view id;
    bool fires;
    std::vector<std::string> saying;
};

class ControllerChecks : public ::testing::TestWithParam<ControllerCheckRow> {};

TEST_P(ControllerChecks, shouldFireExactlyWhereTheControllerRefuses) {
    const ControllerCheckRow& row = GetParam();
    JobParameters job = SpindleJob();
    ApplyControllerPreset(job, row.preset);
    row.change(job);
    const std::vector<CheckResult> checks = CheckController(job);
    ASSERT_EQ(checks.size(), 6u);
    const CheckResult* check = FindCheck(checks, row.id);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->fired, row.fires) << check->message;
    for (const std::string& part : row.saying) {
        EXPECT_NE(check->message.find(part), std::string::npos)
            << "missing \"" << part << "\" in " << check->message;
    }

    // The record the writer keeps while writing the program gives the same checks, and the
    // lines it writes are the same as without a record.
    LineListSink recorded;
    ProgramRecorder recorder(DialectOf(job.Controller).lineLimit);
    ProgramWriter writer(NotationOf(job), recorded, &recorder);
    PlanProgram(job, testing_support::TextsOf(job), writer);
    EXPECT_EQ(recorded.lines, testing_support::ProgramLines(job));
    const std::vector<CheckResult> fromRecord = CheckController(job, recorder.Record());
    ASSERT_EQ(fromRecord.size(), checks.size());
    for (std::size_t c = 0; c < checks.size(); ++c) {
        EXPECT_EQ(fromRecord[c].id, checks[c].id);
        EXPECT_EQ(fromRecord[c].fired, checks[c].fired) << fromRecord[c].id;
        EXPECT_EQ(fromRecord[c].message, checks[c].message);
    }
}

const std::string kLongHeader = "M3 S1000 (spindle on) " + std::string(72, 'X');

// What no controller reads, whichever runs the program: numbers beyond five digits before the
// point or with an exponent, and a header or footer whose comment does not close on its line.
INSTANTIATE_TEST_SUITE_P(
    EveryController, ControllerChecks,
    ::testing::Values(ControllerCheckRow{"CentreHeightWithAnExponent",
                                         ControllerPreset::AsSet,
                                         [](JobParameters& j) { j.CZ = 1e15; },
                                         CheckIds::NumbersInRange,
                                         true,
                                         {"writes Z1E15", "refuses a number with an exponent"}},
                      ControllerCheckRow{"CentreBeyondFiveDigits",
                                         ControllerPreset::LinuxCnc,
                                         [](JobParameters& j) { j.CX = 100000.0; },
                                         CheckIds::NumbersInRange,
                                         true,
                                         {"writes X1000", "up to 99999.99999 mm"}},
                      ControllerCheckRow{"CentreWithinFiveDigits",
                                         ControllerPreset::AsSet,
                                         [](JobParameters& j) {
                                             j.CX = -90000.0;
                                             j.CY = 90000.0;
                                         },
                                         CheckIds::NumbersInRange,
                                         false,
                                         {}},
                      ControllerCheckRow{"FeedWithAnExponent",
                                         ControllerPreset::Mach,
                                         [](JobParameters& j) { j.F = 1e21; },
                                         CheckIds::NumbersInRange,
                                         true,
                                         {"writes F", "feeds up to 99999.99999 mm/min"}},
                      ControllerCheckRow{"HeaderCommentLeftOpen",
                                         ControllerPreset::AsSet,
                                         [](JobParameters& j) { j.Header = "M3 S1000 ("; },
                                         CheckIds::HeaderFooterComments,
                                         true,
                                         {"header \"M3 S1000 (\"", "nothing closes"}},
                      ControllerCheckRow{"FooterCommentInAComment",
                                         ControllerPreset::LinuxCnc,
                                         [](JobParameters& j) { j.Footer = "M2 (end (of) job)"; },
                                         CheckIds::HeaderFooterComments,
                                         true,
                                         {"footer", "a comment inside a comment"}},
                      ControllerCheckRow{"HeaderClosingWhatNothingOpened",
                                         ControllerPreset::AsSet,
                                         [](JobParameters& j) { j.Header = "M3 S1000 )"; },
                                         CheckIds::HeaderFooterComments,
                                         true,
                                         {"that nothing opened"}},
                      ControllerCheckRow{
                          "HeaderCommentClosed",
                          ControllerPreset::AsSet,
                          [](JobParameters& j) { j.Header = "M3 S1000 (spindle on)"; },
                          CheckIds::HeaderFooterComments,
                          false,
                          {}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Refusals, ControllerChecks,
    ::testing::Values(ControllerCheckRow{"GrblHeaderWithAbsoluteCentres",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.Header = "G90.1 M3 S1000"; },
                                         CheckIds::GrblAcceptsProgram,
                                         true,
                                         {"line 2 \"G90.1 M3 S1000\" holds G90.1",
                                          "take the code out of the G Code Header or Footer"}},
                      ControllerCheckRow{"GrblCodesSwitchedOn",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.UseG901 = true; },
                                         CheckIds::GrblAcceptsProgram,
                                         true,
                                         {"\"G17 G21 G90 G90.1\" holds G90.1",
                                          "switch \"Use G90.1 and G91.1 Codes\" off"}},
                      ControllerCheckRow{"GrblFooterWithG911Only",
                                         ControllerPreset::Grbl,
                                         // A header GRBL takes: no tool change.
                                         [](JobParameters& j) {
                                             j.Header = "S3000 M3";
                                             j.Footer = "G91.1 M2";
                                         },
                                         CheckIds::GrblAcceptsProgram,
                                         false,
                                         {}},
                      // 7 characters and 72 more after the blanks and the comment are stripped: 79.
                      ControllerCheckRow{"GrblLongestLineTaken",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.Header = kLongHeader; },
                                         CheckIds::GrblAcceptsProgram,
                                         false,
                                         {}},
                      ControllerCheckRow{"GrblLineTooLong",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.Header = kLongHeader + "Y"; },
                                         CheckIds::GrblAcceptsProgram,
                                         true,
                                         {"line 2", "keeps 80 characters", "at most 79"}},
                      ControllerCheckRow{"GrblCutterCompensation",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.Footer = "G40 G42 D1 M2"; },
                                         CheckIds::GrblAcceptsProgram,
                                         true,
                                         {"cutter compensation (G42)"}},
                      ControllerCheckRow{"GrblCompensationOnlyInAComment",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) {
                                             j.Header = "S3000 M3";
                                             j.Footer = "M2 (no G41 here)";
                                         },
                                         CheckIds::GrblAcceptsProgram,
                                         false,
                                         {}},
                      ControllerCheckRow{"GrblHeaderWithToolChange",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.Header = "T1 M06 S3000 M3"; },
                                         CheckIds::GrblAcceptsProgram,
                                         true,
                                         {"line 2 \"T1 M06 S3000 M3\" asks for a tool change (M6)",
                                          "GRBL does not have"}},
                      ControllerCheckRow{"GrblHeaderWithToolLengthOffset",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.Header = "S3000 M3\nG43 H1"; },
                                         CheckIds::GrblAcceptsProgram,
                                         true,
                                         {"tool length offset from the tool table (G43 H)"}},
                      ControllerCheckRow{"GrblDynamicToolLengthOffsetTaken",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.Header = "G43.1 Z-2 S3000 M3"; },
                                         CheckIds::GrblAcceptsProgram,
                                         false,
                                         {}},
                      ControllerCheckRow{"GrblToolChangeOnlyInAComment",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.Header = "S3000 M3 (then M6)"; },
                                         CheckIds::GrblAcceptsProgram,
                                         false,
                                         {}},
                      ControllerCheckRow{"GrblFooterWithSubprogramCall",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) {
                                             j.Header = "S3000 M3";
                                             j.Footer = "M98 P100";
                                         },
                                         CheckIds::GrblAcceptsProgram,
                                         true,
                                         {"subprogram call", "M98 P100"}},
                      ControllerCheckRow{"GrblHeaderWithProgramNumber",
                                         ControllerPreset::Grbl,
                                         [](JobParameters& j) { j.Header = "O1000 S3000 M3"; },
                                         CheckIds::GrblAcceptsProgram,
                                         true,
                                         {"program number", "O1000"}},
                      ControllerCheckRow{
                          "OtherPresetsTakeToolChanges",
                          ControllerPreset::LinuxCnc,
                          [](JobParameters& j) { j.Header = "T1 M6 G43 H1 M3 S1000"; },
                          CheckIds::GrblAcceptsProgram,
                          false,
                          {}},
                      ControllerCheckRow{"OtherPresetsLeaveGrblQuiet",
                                         ControllerPreset::Mach,
                                         [](JobParameters& j) { j.Header = "G90.1 G41 M3 S1000"; },
                                         CheckIds::GrblAcceptsProgram,
                                         false,
                                         {}},
                      ControllerCheckRow{"FanucHeaderWithG911",
                                         ControllerPreset::FanucHaas,
                                         [](JobParameters& j) { j.Header = "G91.1 M3 S1000"; },
                                         CheckIds::FanucAcceptsCodes,
                                         true,
                                         {"line 2 \"G91.1 M3 S1000\" holds G91.1"}},
                      ControllerCheckRow{"FanucFooterWithAbsoluteCentres",
                                         ControllerPreset::FanucHaas,
                                         [](JobParameters& j) { j.Footer = "g090.1 M30"; },
                                         CheckIds::FanucAcceptsCodes,
                                         true,
                                         {"holds G90.1"}},
                      ControllerCheckRow{"FanucCodesSwitchedOn",
                                         ControllerPreset::FanucHaas,
                                         [](JobParameters& j) { j.UseG901 = true; },
                                         CheckIds::FanucAcceptsCodes,
                                         true,
                                         {"switch \"Use G90.1 and G91.1 Codes\" off"}},
                      ControllerCheckRow{"AsSetLeavesFanucQuiet",
                                         ControllerPreset::AsSet,
                                         [](JobParameters& j) { j.Header = "G91.1 M3 S1000"; },
                                         CheckIds::FanucAcceptsCodes,
                                         false,
                                         {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The checks read the controller's row: a header line holding a code fires the row's own check,
// named after the controller and quoting the line, exactly when the row refuses the code; no
// other row's check fires.
// The table's rows stand in the order of their values, from AsSet (0): a file's Controller
// value names its row, and the largest value read is the last row's.
TEST(ControllerTable, shouldHoldItsRowsInTheOrderOfTheirValues) {
    const auto rows = ControllerDialects();
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(rows[i].preset), i) << rows[i].menuKey;
        EXPECT_EQ(&DialectOf(rows[i].preset), &rows[i]) << rows[i].menuKey;
    }
    EXPECT_EQ(&DialectOf(static_cast<ControllerPreset>(rows.size())), &rows[0]);
}

TEST(ControllerChecks, shouldNameEveryCodeARowRefusesUnderItsOwnCheck) {
    const std::pair<ControllerCode, const char*> codes[] = {
        {ControllerCode::AbsoluteArcCentre, "G90.1"},
        {ControllerCode::IncrementalArcCentre, "G91.1"},
        {ControllerCode::CutterCompensation, "G41 D1"},
        {ControllerCode::ToolChange, "T1 M6"},
        {ControllerCode::ToolLengthOffset, "G43 H1"},
        {ControllerCode::ProgramNumber, "O100"},
        {ControllerCode::SubprogramCall, "M98 P100"},
    };
    int fired = 0;
    for (const ControllerDialect& row : ControllerDialects()) {
        for (const auto& [code, text] : codes) {
            JobParameters job = FirstStartJob();
            ApplyControllerPreset(job, row.preset);
            job.UseG901 = false;
            job.Header = text;
            for (const CheckResult& check : CheckController(job)) {
                const bool own = !row.refusalCheck.empty() && check.id == row.refusalCheck;
                if (check.id != CheckIds::GrblAcceptsProgram &&
                    check.id != CheckIds::FanucAcceptsCodes) {
                    continue;
                }
                EXPECT_EQ(check.fired, own && Refuses(row, code))
                    << row.menuKey << " " << text << ": " << check.message;
                if (check.fired) {
                    ++fired;
                    EXPECT_EQ(check.message.rfind(std::string(row.name) + " refuses", 0), 0u)
                        << check.message;
                    EXPECT_NE(check.message.find(std::string("\"") + text + "\""),
                              std::string::npos)
                        << check.message;
                }
            }
        }
    }
    // GRBL refuses six of the codes, Fanuc and Haas two.
    EXPECT_EQ(fired, 8);
}

TEST(ControllerChecks, shouldWriteNoLineGrblRefusesUnderItsPreset) {
    for (JobParameters job : {FirstStartJob(), TwoStartJob()}) {
        ApplyControllerPreset(job, ControllerPreset::Grbl);
        for (const std::string& line : ProgramLines(job)) {
            EXPECT_EQ(line.find("G90.1"), std::string::npos) << line;
            EXPECT_LE(GrblLineLength(line), DialectOf(ControllerPreset::Grbl).lineLimit) << line;
        }
    }
}

// --- Reading G codes and lines as a controller does ------------------------------------

struct CodesRow {
    const char* name;
    const char* text;
    std::vector<int> codes;
};

class GCodes : public ::testing::TestWithParam<CodesRow> {};

TEST_P(GCodes, shouldFindTheGWordsOutsideComments) {
    EXPECT_EQ(GCodesOf(GetParam().text), GetParam().codes) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GCodes,
    ::testing::Values(CodesRow{"SetUpLine", "G17 G21 G90 G90.1", {170, 210, 900, 901}},
                      CodesRow{"LowerCaseAndLeadingZero", "g091.1 g00 x1", {911, 0}},
                      CodesRow{"BlankAfterTheLetter", "G 90.1", {901}},
                      CodesRow{"InsideAComment", "(G90.1 by hand) G1 X2", {10}},
                      CodesRow{"AfterASemicolon", "G0 X1 ; G90.1", {0}},
                      CodesRow{"PartOfAWord", "MSG90.1", {}},
                      CodesRow{"TwoDecimals", "G90.15", {-1}},
                      CodesRow{"TrailingZeroDecimal", "G41.10", {411}},
                      CodesRow{"NoNumber", "G X1", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LengthRow {
    const char* name;
    const char* line;
    std::size_t length;
};

class GrblLengths : public ::testing::TestWithParam<LengthRow> {};

TEST_P(GrblLengths, shouldCountWhatGrblKeepsOfALine) {
    EXPECT_EQ(GrblLineLength(GetParam().line), GetParam().length) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Lines, GrblLengths,
                         ::testing::Values(LengthRow{"Blanks", "G2 X1.00000 Y0.50000", 18},
                                           LengthRow{"Tabs", "G0\tZ3.5\r", 6},
                                           LengthRow{"Comment", "(Header)", 0},
                                           LengthRow{"CommentInside", "M3 (spindle) S1000", 7},
                                           LengthRow{"Semicolon", "M3 S1000 ; spindle on", 7},
                                           LengthRow{"Empty", "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
