// Short programs: the thread once as a subprogram called for each hole, and the whole turns of
// a helix as one arc. The plan counts the lines the writer writes, the bolt circle stays
// within the one-hole program and three lines a hole, GRBL never gets a subprogram, the path
// and the cutting time are the written-out program's, and a header or footer that takes a
// subprogram's number is named.

#include "gcode/plan_writer.h"
#include "gcode/planned_path.h"
#include "gcode/plausibility.h"
#include "gcode/program_plan.h"
#include "params/controller_preset.h"
#include "params/hole_list.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::TextsOf;

std::vector<Hole> BoltCircleAndTwo() {
    std::vector<Hole> holes = BoltCircleHoles({50.0, 40.0, 80.0, 8, 22.5, 0.0}).holes;
    holes.push_back({150.0, 40.0, -12.5});
    holes.push_back({-40.0, -30.0, 6.0});
    return holes;
}

JobParameters HolesJob(ControllerPreset controller) {
    JobParameters job = testing_support::M8InternalThreePassesJob();
    job.N = 2;
    job.P = 2.5;
    job.SpringPass = true;
    job.Holes = BoltCircleAndTwo();
    job.Footer = "M30";
    ApplyControllerPreset(job, controller);
    return job;
}

std::vector<std::string> Lines(const JobParameters& job) {
    LineListSink sink;
    WritePlan(PlanProgram(job, TextsOf(job)), sink);
    return sink.lines;
}

// The first line that begins with the text, or the number of lines.
std::size_t FirstLine(const std::vector<std::string>& lines, const std::string& begin) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].rfind(begin, 0) == 0) {
            return k;
        }
    }
    return lines.size();
}

std::size_t CountLines(const std::vector<std::string>& lines, const std::string& begin) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& line) { return line.rfind(begin, 0) == 0; }));
}

struct ShortCase {
    const char* name;
    ControllerPreset controller;
    bool subprograms;
    bool turns;
    bool startBlock;
    std::int32_t programNumber;
};

class ShortProgram : public ::testing::TestWithParam<ShortCase> {
protected:
    JobParameters Job() const {
        JobParameters job = HolesJob(GetParam().controller);
        job.Subprograms = GetParam().subprograms;
        job.TurnsInOneArc = GetParam().turns;
        job.StartBlock = GetParam().startBlock;
        job.ProgramNumber = GetParam().programNumber;
        job.CutterComp = GetParam().startBlock;
        return job;
    }
};

// The plan's count is the writer's: every bound on the program's length reads it.
TEST_P(ShortProgram, shouldCountExactlyTheLinesTheWriterWrites) {
    const JobParameters job = Job();
    const ProgramPlan plan = PlanProgram(job, TextsOf(job));
    ASSERT_FALSE(plan.fault.has_value()) << *plan.fault;
    LineListSink sink;
    WritePlan(plan, sink);
    EXPECT_EQ(plan.lines, sink.lines.size());
}

// Whatever the form, the path the preview and the checks follow and the cutting time are the
// written-out program's.
TEST_P(ShortProgram, shouldFollowTheSamePathAndTimeAsWrittenOut) {
    JobParameters job = Job();
    const PlannedPath shortPath = PlanPath(job, TextsOf(job));
    const std::optional<double> shortMinutes = CuttingMinutes(job);
    job.Subprograms = job.TurnsInOneArc = false;
    const PlannedPath fullPath = PlanPath(job, TextsOf(job));
    ASSERT_EQ(shortPath.moves.size(), fullPath.moves.size());
    for (std::size_t k = 0; k < fullPath.moves.size(); ++k) {
        const PlannedMove& a = fullPath.moves[k];
        const PlannedMove& b = shortPath.moves[k];
        ASSERT_TRUE(a.kind == b.kind && a.end.X == b.end.X && a.end.Y == b.end.Y &&
                    a.end.Z == b.end.Z)
            << "move " << k;
    }
    EXPECT_EQ(shortMinutes, CuttingMinutes(job));
}

// Each hole calls the subprogram once, the subprogram is defined once per height of the tops
// (under M98) or once (the O-word subroutine, before its first call), and an M98 subprogram
// follows the main program's end inside its frame.
TEST_P(ShortProgram, shouldCallTheSubprogramOnceForEachHole) {
    const JobParameters job = Job();
    const std::vector<std::string> lines = Lines(job);
    const ControllerDialect& row = DialectOf(job.Controller);
    const bool asked = GetParam().subprograms;
    switch (asked ? row.subprograms : SubprogramForm::None) {
    case SubprogramForm::OWordSub:
        EXPECT_EQ(CountLines(lines, "o100 call ["), job.Holes.size());
        EXPECT_EQ(CountLines(lines, "o100 sub"), 1u);
        EXPECT_LT(FirstLine(lines, "o100 endsub"), FirstLine(lines, "o100 call"));
        EXPECT_EQ(CountLines(lines, "M98"), 0u);
        break;
    case SubprogramForm::M98WithShift: {
        EXPECT_EQ(CountLines(lines, "M98 P"), job.Holes.size());
        // A shift for each hole, and its end.
        EXPECT_EQ(CountLines(lines, "G52 X"), job.Holes.size() + 1);
        // The bolt circle's top and the two other heights.
        EXPECT_EQ(CountLines(lines, "M99"), 3u);
        // The shift ends before the main program does; the subprograms follow its end.
        const std::size_t end = FirstLine(lines, "M30");
        EXPECT_LT(FirstLine(lines, "G52 X0 Y0"), end);
        const std::int32_t own = GetParam().programNumber;
        const std::string first = "O" + std::to_string(own > 0 ? own + 1 : 100);
        EXPECT_EQ(CountLines(lines, first), 1u);
        EXPECT_GT(FirstLine(lines, first), end);
        if (own > 0) {
            EXPECT_EQ(lines.back(), "%");
        }
        break;
    }
    case SubprogramForm::None:
        EXPECT_EQ(CountLines(lines, "M98"), 0u);
        EXPECT_EQ(CountLines(lines, "G52"), 0u);
        EXPECT_EQ(CountLines(lines, "o100"), 0u);
        EXPECT_EQ(CountLines(lines, "(Hole ") - CountLines(lines, "(Hole Order"), job.Holes.size());
        break;
    }
}

// Whole turns run as one arc only where the controller reads their count, and the turns of
// the arcs written add up to the arcs written out.
TEST_P(ShortProgram, shouldRunWholeTurnsAsOneArcOnlyWhereTheControllerReadsThem) {
    JobParameters job = Job();
    const std::vector<std::string> lines = Lines(job);
    std::size_t turns = 0;
    std::size_t several = 0;
    for (const std::string& line : lines) {
        if (line.rfind("G2", 0) == 0 || line.rfind("G3", 0) == 0) {
            const std::size_t p = line.find(" P");
            turns += p == std::string::npos ? 1u : std::stoul(line.substr(p + 2));
            several += p == std::string::npos ? 0u : 1u;
        }
    }
    const bool merges = GetParam().turns && DialectOf(job.Controller).arcTurns;
    EXPECT_EQ(several > 0, merges);
    job.TurnsInOneArc = false;
    const std::vector<std::string> unmerged = Lines(job);
    const std::size_t arcs = CountLines(unmerged, "G2") + CountLines(unmerged, "G3");
    EXPECT_EQ(turns, arcs);
}

const ShortCase kShortCases[] = {
    {"LinuxCncSubprograms", ControllerPreset::LinuxCnc, true, false, false, 0},
    {"LinuxCncSubprogramsStartBlock", ControllerPreset::LinuxCnc, true, false, true, 0},
    {"LinuxCncTurns", ControllerPreset::LinuxCnc, false, true, false, 0},
    {"LinuxCncBoth", ControllerPreset::LinuxCnc, true, true, true, 0},
    {"FanucSubprograms", ControllerPreset::FanucHaas, true, false, false, 0},
    {"FanucNumberedStartBlock", ControllerPreset::FanucHaas, true, true, true, 1234},
    {"MachSubprograms", ControllerPreset::Mach, true, false, false, 0},
    {"GrblWrittenOut", ControllerPreset::Grbl, true, true, false, 0},
    {"AsSetWrittenOut", ControllerPreset::AsSet, true, true, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, ShortProgram, ::testing::ValuesIn(kShortCases),
                         [](const ::testing::TestParamInfo<ShortCase>& info) {
                             return std::string(info.param.name);
                         });

// GRBL has no subprograms: the program is the written-out one with a note in its opening.
TEST(ShortProgramGrbl, shouldWriteEveryHoleOutWithANote) {
    JobParameters job = HolesJob(ControllerPreset::Grbl);
    const std::vector<std::string> full = Lines(job);
    job.Subprograms = true;
    std::vector<std::string> asked = Lines(job);
    const std::size_t note = FirstLine(asked, "(Subprogram per hole left out: GRBL");
    ASSERT_LT(note, asked.size());
    asked.erase(asked.begin() + static_cast<std::ptrdiff_t>(note));
    EXPECT_EQ(asked, full);
    EXPECT_FALSE(PlanProgram(job, TextsOf(job)).notices.empty());
}

// With the keys asked for where they change nothing (a job without a hole list, whole turns
// under a controller without them), the program is today's, byte for byte.
TEST(ShortProgramDefaults, shouldLeaveProgramsTheKeysDoNotReachAsTheyAre) {
    JobParameters single = testing_support::M8InternalThreePassesJob();
    ApplyControllerPreset(single, ControllerPreset::LinuxCnc);
    const std::vector<std::string> before = Lines(single);
    single.Subprograms = true;
    EXPECT_EQ(Lines(single), before);

    JobParameters fanuc = HolesJob(ControllerPreset::FanucHaas);
    const std::vector<std::string> written = Lines(fanuc);
    fanuc.TurnsInOneArc = true;
    EXPECT_EQ(Lines(fanuc), written);
}

// The 200-hole bolt circle: at most the one-hole program plus three lines a hole.
TEST(ShortProgramLength, shouldKeepTheBoltCircleWithinOneHoleAndThreeLinesAHole) {
    for (const ControllerPreset controller :
         {ControllerPreset::LinuxCnc, ControllerPreset::FanucHaas, ControllerPreset::Mach}) {
        JobParameters job = HolesJob(controller);
        job.Holes = BoltCircleHoles({0.0, 0.0, 400.0, 200, 0.0, 0.0}).holes;
        JobParameters one = job;
        one.Holes.resize(1);
        const std::uint64_t oneHole = PlanProgram(one, TextsOf(one)).lines;
        const std::uint64_t written = PlanProgram(job, TextsOf(job)).lines;
        job.Subprograms = true;
        const std::uint64_t shortened = PlanProgram(job, TextsOf(job)).lines;
        EXPECT_LE(shortened, oneHole + 3 * 200) << static_cast<int>(controller);
        EXPECT_GT(written, oneHole + 3 * 200) << static_cast<int>(controller);
    }
}

struct ClashCase {
    const char* name;
    ControllerPreset controller;
    std::int32_t programNumber;
    const char* header;
    const char* footer;
    const char* named; // empty: quiet
};

class SubprogramNumbersCheck : public ::testing::TestWithParam<ClashCase> {};

// A header or footer word that takes a subprogram's number is named; other P and O words are
// not.
TEST_P(SubprogramNumbersCheck, shouldNameTheWordThatTakesASubprogramsNumber) {
    JobParameters job = HolesJob(GetParam().controller);
    job.Subprograms = true;
    job.ProgramNumber = GetParam().programNumber;
    job.Header = GetParam().header;
    job.Footer = GetParam().footer;
    const std::vector<CheckResult> checks = CheckController(job);
    const auto check = std::find_if(checks.begin(), checks.end(), [](const CheckResult& c) {
        return c.id == CheckIds::SubprogramNumbersFree;
    });
    ASSERT_NE(check, checks.end());
    const std::string named = GetParam().named;
    EXPECT_EQ(check->fired, !named.empty()) << check->message;
    if (!named.empty()) {
        EXPECT_NE(check->message.find(named), std::string::npos) << check->message;
    }
}

const ClashCase kClashCases[] = {
    {"OWordInHeader", ControllerPreset::LinuxCnc, 0, "o100 call", "M30", "O100"},
    {"OtherOWord", ControllerPreset::LinuxCnc, 0, "o200 call", "M30", ""},
    {"DwellP", ControllerPreset::LinuxCnc, 0, "G4 P100", "M30", ""},
    {"M98InFooter", ControllerPreset::FanucHaas, 1234, "", "M98 P1236|M30", "M98 P1236"},
    {"ProgramNumberInHeader", ControllerPreset::FanucHaas, 1234, "O1235", "M30", "O1235"},
    {"LastProgramNumber", ControllerPreset::FanucHaas, 9999, "M98 P9998", "M30", "M98 P9998"},
    {"GrblHasNone", ControllerPreset::Grbl, 0, "o100", "M30", ""},
};

INSTANTIATE_TEST_SUITE_P(Words, SubprogramNumbersCheck, ::testing::ValuesIn(kClashCases),
                         [](const ::testing::TestParamInfo<ClashCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace spirocut
