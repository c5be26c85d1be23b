// Programs that go to the machine as they stand. With the start block the tool comes over the
// first hole before it comes down with its length offset, the heights written are the tool's
// end, and no position is written twice; a Fanuc or Haas program is framed by "%" lines and
// numbered; the incremental arcs of an inch program end where the absolute program's do; a
// GRBL program carries no compensation word; a drilled bore is entered at rapid.

#include "gcode/plausibility.h"
#include "gcode/program_plan.h"
#include "params/controller_preset.h"
#include "params/hole_list.h"
#include "params/job_parameters.h"
#include "params/number_text.h"
#include "tests/support/generated_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::M8InternalThreePassesJob;
using testing_support::ProgramLines;
using testing_support::TextsOf;

using Lines = std::vector<std::string>;

// The words of a line that is not a comment: letter and number ("X1.25" -> 1.25), in order;
// a word whose number does not read (as in "G0 G43 H7") is kept with the number read so far.
std::vector<std::pair<char, double>> Words(const std::string& line) {
    std::vector<std::pair<char, double>> words;
    const std::size_t end = line.find('(');
    const std::string code = line.substr(0, end);
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char letter = code[i];
        if (letter < 'A' || letter > 'Z') {
            continue;
        }
        std::size_t j = i + 1;
        while (j < code.size() && code[j] != ' ') {
            ++j;
        }
        words.emplace_back(letter, ParseReal(code.substr(i + 1, j - i - 1), '.').value_or(0.0));
        i = j;
    }
    return words;
}

std::optional<double> WordOf(const std::string& line, char letter) {
    for (const auto& [l, value] : Words(line)) {
        if (l == letter) {
            return value;
        }
    }
    return std::nullopt;
}

bool IsMotion(const std::string& line) {
    return line.rfind("G0 ", 0) == 0 || line.rfind("G1 ", 0) == 0 || line.rfind("G2 ", 0) == 0 ||
           line.rfind("G3 ", 0) == 0;
}

// Six holes on a circle of 40 mm about the origin, their tops at 0.
std::vector<Hole> BoltCircle() {
    std::vector<Hole> holes;
    for (int k = 0; k < 6; ++k) {
        const double angle = k * std::acos(-1.0) / 3.0;
        holes.push_back(Hole{20.0 * std::cos(angle), 20.0 * std::sin(angle), 0.0});
    }
    return holes;
}

JobParameters StartBlockJob(ControllerPreset preset, bool internal, bool holes) {
    JobParameters job = internal ? M8InternalThreePassesJob() : StoredDefaults();
    job.toolN = 7;
    job.StartBlock = true;
    job.CX = 5.0;
    job.CY = -3.0;
    if (holes) {
        job.Holes = BoltCircle();
    }
    ApplyControllerPreset(job, preset);
    return job;
}

struct PresetRow {
    const char* name;
    ControllerPreset preset;
    bool lengthOffset; // the controller applies G43 H
};

const std::array<PresetRow, 5> kPresets = {{
    {"AsSet", ControllerPreset::AsSet, true},
    {"LinuxCnc", ControllerPreset::LinuxCnc, true},
    {"Grbl", ControllerPreset::Grbl, false},
    {"FanucHaas", ControllerPreset::FanucHaas, true},
    {"Mach", ControllerPreset::Mach, true},
}};

class StartBlockMoves : public testing::TestWithParam<PresetRow> {};

// After the tool change the tool goes across at the height it stands at, to the first hole
// (or the thread's centre), and only then down, with the length offset where the controller
// has one: never down first over whatever stands below it.
TEST_P(StartBlockMoves, shouldGoAcrossBeforeItComesDown) {
    for (const bool internal : {false, true}) {
        for (const bool holes : {false, true}) {
            SCOPED_TRACE(std::string(internal ? "internal" : "external") +
                         (holes ? ", six holes" : ", one thread"));
            const JobParameters job = StartBlockJob(GetParam().preset, internal, holes);
            const Lines lines = ProgramLines(job);
            std::vector<std::string> motions;
            for (const std::string& line : lines) {
                if (IsMotion(line)) {
                    motions.push_back(line);
                }
            }
            ASSERT_GE(motions.size(), 2u);
            const double x = holes ? job.Holes.front().X : job.CX;
            const double y = holes ? job.Holes.front().Y : job.CY;
            EXPECT_EQ("G0 X" + FormatFixed(x, 5, '.') + " Y" + FormatFixed(y, 5, '.'), motions[0]);
            EXPECT_EQ(GetParam().lengthOffset ? "G0 G43 H7 Z" : "G0 Z",
                      motions[1].substr(0, motions[1].find('Z') + 1));
            EXPECT_FALSE(WordOf(motions[1], 'X') || WordOf(motions[1], 'Y'));
            // The length offset is applied once, on that move.
            std::size_t offsets = 0;
            for (const std::string& line : lines) {
                offsets += line.front() != '(' && line.find("G43") != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(GetParam().lengthOffset ? 1u : 0u, offsets);
        }
    }
}

// The heights of a start-block program are the tool's end, where the length offset measures
// to: every height the program without it writes, less TL1; X, Y, I and J as they were.
TEST_P(StartBlockMoves, shouldWriteTheToolsEndWhereTheLengthOffsetMeasuresTo) {
    JobParameters job = StartBlockJob(GetParam().preset, true, false);
    job.toolL1 = 1.25;
    JobParameters plain = job;
    plain.StartBlock = false;
    std::vector<std::string> cut;
    std::vector<std::string> plainCut;
    for (const std::string& line : ProgramLines(job)) {
        if (line.rfind("G1 ", 0) == 0 || line.rfind("G2 ", 0) == 0 || line.rfind("G3 ", 0) == 0) {
            cut.push_back(line);
        }
    }
    for (const std::string& line : ProgramLines(plain)) {
        if (line.rfind("G1 ", 0) == 0 || line.rfind("G2 ", 0) == 0 || line.rfind("G3 ", 0) == 0) {
            plainCut.push_back(line);
        }
    }
    ASSERT_EQ(plainCut.size(), cut.size());
    const bool absolute = job.CentreType == ArcCentre::Absolute;
    const double shift = GetParam().lengthOffset ? -job.toolL1 : 0.0;
    for (std::size_t k = 0; k < cut.size(); ++k) {
        const auto words = Words(cut[k]);
        const auto plainWords = Words(plainCut[k]);
        ASSERT_EQ(plainWords.size(), words.size()) << cut[k];
        for (std::size_t w = 0; w < words.size(); ++w) {
            const auto [letter, value] = words[w];
            // Incremental arcs write distances, which the offset leaves as they are.
            const bool height = letter == 'Z' && (absolute || cut[k][1] == '1');
            EXPECT_NEAR(plainWords[w].second + (height ? shift : 0.0), value, 0.0000101)
                << cut[k] << " against " << plainCut[k];
        }
    }
    const Lines lines = ProgramLines(job);
    EXPECT_EQ(GetParam().lengthOffset,
              std::find(lines.begin(), lines.end(),
                        "(Z is the tool's end, as G43 H7 measures it: the cutting point is TL1 "
                        "1.25000mm above it)") != lines.end());
}

// The position of the tool through a program of absolute positions and arcs in any notation,
// and the G0 moves that name only where it already is.
struct Walk {
    std::array<std::optional<double>, 3> at;
    std::size_t repeatedRapids = 0;
    std::vector<std::array<double, 3>> arcEnds;
};

Walk WalkProgram(const Lines& lines) {
    Walk walk;
    bool incremental = false;
    for (const std::string& line : lines) {
        if (line == "G91") {
            incremental = true;
            continue;
        }
        if (line == "G90") {
            incremental = false;
            continue;
        }
        if (!IsMotion(line)) {
            continue;
        }
        const bool rapid = line.rfind("G0 ", 0) == 0;
        const bool arc = line[1] == '2' || line[1] == '3';
        bool repeats = rapid && line.find("G43") == std::string::npos;
        std::array<std::optional<double>, 3> next = walk.at;
        for (const auto& [letter, value] : Words(line)) {
            const int axis = letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'Z' ? 2 : -1;
            if (axis < 0) {
                continue;
            }
            const auto a = static_cast<std::size_t>(axis);
            repeats = repeats && walk.at[a] && *walk.at[a] == value;
            next[a] = arc && incremental ? walk.at[a].value_or(0.0) + value : value;
        }
        walk.repeatedRapids += repeats ? 1 : 0;
        walk.at = next;
        if (arc) {
            walk.arcEnds.push_back(
                {next[0].value_or(0.0), next[1].value_or(0.0), next[2].value_or(0.0)});
        }
    }
    return walk;
}

// With the start block the program writes each move once: no rapid to where the tool already
// is, between holes or inside one. Without it the program stays as it always was, with the
// repeated lines.
TEST_P(StartBlockMoves, shouldWriteEveryRapidOnce) {
    for (const bool internal : {false, true}) {
        SCOPED_TRACE(internal ? "internal" : "external");
        const JobParameters job = StartBlockJob(GetParam().preset, internal, true);
        const Lines lines = ProgramLines(job);
        EXPECT_EQ(0u, WalkProgram(lines).repeatedRapids);
        // The count of lines the plan makes is the count written.
        EXPECT_EQ(lines.size(), PlanProgram(job, TextsOf(job)).lines);
        JobParameters plain = job;
        plain.StartBlock = false;
        EXPECT_GT(WalkProgram(ProgramLines(plain)).repeatedRapids, 0u);
    }
}

// A typed safe height is a height of the program: with the start block, of the tool's end,
// whose clearance over a hole is G above its top (TL1 less than the cutter's point's).
TEST(StartBlockSafeHeight, shouldCompareTheSafeHeightWithTheToolsEndsClearance) {
    for (const bool startBlock : {false, true}) {
        JobParameters job = StartBlockJob(ControllerPreset::LinuxCnc, true, true);
        job.StartBlock = startBlock;
        job.G = 2.0;
        job.toolL1 = 1.5;
        job.SafeZ = 3.0; // above the tool's end's 2, below the point's 3.5
        const std::vector<CheckResult> checks = CheckPlausibility(job);
        const auto check = std::find_if(checks.begin(), checks.end(), [](const CheckResult& c) {
            return c.id == CheckIds::SafeHeightClearsHoles;
        });
        ASSERT_NE(checks.end(), check);
        EXPECT_EQ(!startBlock, check->fired) << check->message;
        // The moves between holes run at the height typed.
        const Lines lines = ProgramLines(job);
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "G0 Z3"));
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, StartBlockMoves, testing::ValuesIn(kPresets),
                         [](const testing::TestParamInfo<PresetRow>& info) {
                             return std::string(info.param.name);
                         });

// A Fanuc or Haas program with a number starts with "%" and its O word and ends with "%";
// without a number, or under another controller, there is no frame. A header or footer typed
// with "|" between blocks is written block by block, a "|" inside a comment left in it.
TEST(ProgramFrame, shouldFrameANumberedFanucProgramOnly) {
    struct Row {
        ControllerPreset preset;
        std::int32_t number;
        bool framed;
    };
    for (const Row row :
         {Row{ControllerPreset::FanucHaas, 1234, true}, Row{ControllerPreset::FanucHaas, 0, false},
          Row{ControllerPreset::FanucHaas, 10000, false},
          Row{ControllerPreset::LinuxCnc, 1234, false}, Row{ControllerPreset::Grbl, 1234, false}}) {
        SCOPED_TRACE(std::to_string(row.number) + " under " +
                     std::string(ControllerName(row.preset)));
        JobParameters job = StoredDefaults();
        ApplyControllerPreset(job, row.preset);
        job.ProgramNumber = row.number;
        job.Header = "(Fixture 2|vice)|G0 G53 Z0";
        job.Footer = "G0 G53 Z0|M30";
        const Lines lines = ProgramLines(job);
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(row.framed, lines.front() == "%");
        EXPECT_EQ(row.framed, lines.back() == "%");
        const std::size_t first = row.framed ? 2 : 0;
        if (row.framed) {
            EXPECT_EQ("O1234 (M12x1, 10 Long)", lines[1]);
        }
        EXPECT_EQ((Lines{"(Header)", "(Fixture 2|vice)", "G0 G53 Z0"}),
                  Lines(lines.begin() + static_cast<std::ptrdiff_t>(first),
                        lines.begin() + static_cast<std::ptrdiff_t>(first) + 3));
        const std::size_t last = lines.size() - (row.framed ? 1 : 0);
        EXPECT_EQ((Lines{"(Footer)", "G0 G53 Z0", "M30"}),
                  Lines(lines.begin() + static_cast<std::ptrdiff_t>(last) - 3,
                        lines.begin() + static_cast<std::ptrdiff_t>(last)));
        EXPECT_EQ(lines.size(), PlanProgram(job, TextsOf(job)).lines);
        // The frame's O word is what the control takes: its own check stays quiet.
        for (const CheckResult& check : CheckController(job)) {
            EXPECT_FALSE(check.fired) << check.id << ": " << check.message;
        }
    }
}

// A Fanuc or Haas start block first sets the modes a program relies on and the units, in a
// block of their own, before the tool change.
TEST(ProgramFrame, shouldSetTheModesAndUnitsBeforeTheToolChangeUnderFanuc) {
    for (const bool inch : {false, true}) {
        JobParameters job = StartBlockJob(ControllerPreset::FanucHaas, false, false);
        job.Units = inch ? 1 : 0;
        const Lines lines = ProgramLines(job);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ((Lines{"G17 G40 G49 G80 G90 G94 (Safe Start)",
                         inch ? "G20 (Inch Units)" : "G21 (Metric Units)", "T7 M6 (Tool Change)"}),
                  Lines(lines.begin(), lines.begin() + 3));
    }
    const Lines linuxCnc = ProgramLines(StartBlockJob(ControllerPreset::LinuxCnc, false, false));
    EXPECT_EQ("T7 M6 (Tool Change)", linuxCnc.front());
}

// The incremental arcs of an inch program are the differences of the positions the absolute
// program writes: however many turns, the thread ends where the absolute one does. A 1 in
// deep 1/2-13 thread rose 0.0769 a turn before, and ended 0.0003 in short.
TEST(InchIncrements, shouldEndWhereTheAbsoluteProgramEnds) {
    for (const ThreadKind kind : {ThreadKind::External, ThreadKind::Internal}) {
        for (const MillingDirection direction :
             {MillingDirection::Climb, MillingDirection::Conventional}) {
            JobParameters job = StoredDefaults();
            job.Units = 1;
            job.Standard = 1;
            job.D = 0.5;
            job.P = 1.0 / 13.0;
            job.L = 1.0;
            job.G = 0.08;
            job.toolD = 0.375;
            job.toolD1 = 0.25;
            job.toolL = 1.25;
            job.toolL1 = 0.03;
            job.F = 4.0;
            job.CX = 1.5;
            job.CY = -0.75;
            job.CZ = 0.2;
            job.ThreadType = kind;
            job.Direction = direction;
            job.CentreType = ArcCentre::Absolute;
            const Walk absolute = WalkProgram(ProgramLines(job));
            ASSERT_FALSE(absolute.arcEnds.empty());
            for (const ArcCentre notation :
                 {ArcCentre::CP1, ArcCentre::P1C, ArcCentre::CP2, ArcCentre::P2C}) {
                SCOPED_TRACE(std::string(kind == ThreadKind::Internal ? "internal" : "external") +
                             (direction == MillingDirection::Climb ? " climb" : " conventional") +
                             ", notation " + std::to_string(static_cast<int>(notation)));
                job.CentreType = notation;
                const Walk incremental = WalkProgram(ProgramLines(job));
                ASSERT_EQ(absolute.arcEnds.size(), incremental.arcEnds.size());
                for (std::size_t k = 0; k < absolute.arcEnds.size(); ++k) {
                    for (std::size_t axis = 0; axis < 3; ++axis) {
                        ASSERT_NEAR(absolute.arcEnds[k][axis], incremental.arcEnds[k][axis],
                                    0.00005)
                            << "arc " << k + 1 << ", axis " << axis;
                    }
                }
            }
        }
    }
}

// GRBL has no cutter compensation: its program leaves out G41, G42 and G40, says so in an
// opening comment and in the plan's notices, and GRBL takes every line. Another controller
// keeps them.
TEST(CompensationUnderGrbl, shouldLeaveOutTheWordsGrblRefuses) {
    for (const bool internal : {false, true}) {
        for (const ControllerPreset preset : {ControllerPreset::Grbl, ControllerPreset::LinuxCnc}) {
            JobParameters job = internal ? M8InternalThreePassesJob() : StoredDefaults();
            job.CutterComp = true;
            job.toolN = 4;
            ApplyControllerPreset(job, preset);
            const bool grbl = preset == ControllerPreset::Grbl;
            SCOPED_TRACE(std::string(internal ? "internal" : "external") +
                         (grbl ? " under GRBL" : " under LinuxCNC"));
            const Lines lines = ProgramLines(job);
            std::size_t words = 0;
            for (const std::string& line : lines) {
                words += line.rfind("G41", 0) == 0 || line.rfind("G42", 0) == 0 ||
                                 line.rfind("G40", 0) == 0
                             ? 1
                             : 0;
            }
            EXPECT_EQ(grbl, words == 0);
            const ProgramPlan plan = PlanProgram(job, TextsOf(job));
            EXPECT_EQ(lines.size(), plan.lines);
            EXPECT_EQ(grbl ? 1u : 0u, plan.notices.size());
            const std::string comment = "(Cutter compensation left out: GRBL has no G41/G42, so "
                                        "the program cuts the tool centre's path)";
            EXPECT_EQ(grbl, std::find(lines.begin(), lines.end(), comment) != lines.end());
            for (const CheckResult& check : CheckController(job)) {
                EXPECT_FALSE(check.fired) << check.id << ": " << check.message;
            }
        }
    }
}

// Inside a drilled bore the tool rapids down the axis to one clearance above the helix's
// start and feeds only from there: the same cut, less time. A stud has no bore, and its
// program stays as it is.
TEST(RapidInBore, shouldRapidDownTheBoreToOneClearanceAboveTheStart) {
    for (const MillingDirection direction :
         {MillingDirection::Climb, MillingDirection::Conventional}) {
        JobParameters job = M8InternalThreePassesJob();
        job.Direction = direction;
        job.CZ = 2.0;
        job.G = 1.5;
        job.Teeth = 0;
        const Lines feeding = ProgramLines(job);
        job.RapidInBore = true;
        const Lines lines = ProgramLines(job);
        EXPECT_EQ(lines.size(), PlanProgram(job, TextsOf(job)).lines);
        std::size_t entries = 0;
        for (std::size_t k = 0; k + 2 < lines.size(); ++k) {
            if (lines[k].rfind("(Rapid down the drilled bore's centre", 0) != 0) {
                continue;
            }
            ++entries;
            const std::optional<double> rapid = WordOf(lines[k + 1], 'Z');
            ASSERT_EQ("G0 Z", lines[k + 1].substr(0, 4));
            ASSERT_EQ("G1 Z", lines[k + 3].substr(0, 4)) << lines[k + 3];
            const std::optional<double> start = WordOf(lines[k + 3], 'Z');
            ASSERT_TRUE(rapid && start);
            EXPECT_NEAR(*start + job.G, *rapid, 0.000011);
        }
        EXPECT_EQ(3u, entries); // one for each pass
        EXPECT_EQ(feeding.size() + 2 * entries, lines.size());
        JobParameters fed = job;
        fed.RapidInBore = false;
        ASSERT_TRUE(CuttingMinutes(job) && CuttingMinutes(fed));
        EXPECT_LT(*CuttingMinutes(job), *CuttingMinutes(fed));
    }
    JobParameters stud = StoredDefaults();
    const Lines plain = ProgramLines(stud);
    stud.RapidInBore = true;
    EXPECT_EQ(plain, ProgramLines(stud));
}

} // namespace
} // namespace spirocut
