/*
 * Tests the G-code reader by feeding it programs from the test-support generator and hand-written
 * text, then checking the moves, thread start numbers, listed problems and arc sweeps it returns.
 * Most tests compare one reading against a reference reading through ExpectSameMoves: a reading of
 * the same job written in Absolute notation, or of the unedited lines. Parameterised suites cover
 * each arc-centre notation, the effect of G91.1, hand edits, malformed lines, bounds on huge or
 * random input, and chord polylines from ArcPolyline. Read and ProblemsOf wrap the reader options
 * and turn listed problems into failure text.
 */
#include "gcode/program_reader.h"

#include "tests/support/arc_polyline.h"
#include "tests/support/generated_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using testing_support::ProgramLines;
using testing_support::ProgramText;
using testing_support::WorkedExampleJob;

// Every number of the program is on a grid of 0.00001 mm; a point read through an
// incremental notation carries two roundings, the absolute one a single one, so the two
// readings differ by at most one step of the grid.
constexpr double kGrid = 0.00001;
// Absorbs floating-point error from reading decimal text; tests that compare notations add it to
// kGrid.
constexpr double kSlack = 1.0e-9;
// ArcSweep is compared against this, so sweeps are in radians: a 240° arc is expected as 4π/3 ≈
// 4.18879.
constexpr double kFullTurn = 2.0 * std::numbers::pi;

// Builds ReaderOptions from the notation used when the program carries no G90.1 or G91.1, and from
// the decimal separator. With no extra arguments it reads Absolute centres with a point separator.
ProgramReading Read(const std::string& text, ArcCentre fallback = ArcCentre::Absolute,
                    char separator = '.') {
    return ReadProgram(text, ReaderOptions{fallback, separator});
}

// Writes one "line: reason [text]" row per listed problem, for streaming into a failed
// expectation. It covers only the `problems` vector, which the huge-input tests show can hold
// fewer entries than problemCount.
std::string ProblemsOf(const ProgramReading& reading) {
    std::string text;
    for (const ProgramProblem& problem : reading.problems) {
        text += FormatInteger(static_cast<std::int32_t>(problem.line)) + ": " + problem.reason +
                " [" + problem.text + "]\n";
    }
    return text;
}

// Each axis is checked on its own against the same tolerance, and the label says which move and
// which end failed.
void ExpectNear(const Point3& actual, const Point3& expected, double tolerance,
                const std::string& what) {
    EXPECT_NEAR(actual.X, expected.X, tolerance) << what;
    EXPECT_NEAR(actual.Y, expected.Y, tolerance) << what;
    EXPECT_NEAR(actual.Z, expected.Z, tolerance) << what;
}

// Compares two readings move by move. The size is asserted first so the indexing below stays in
// range; a gtest ASSERT failure returns from this helper only. Centres and sweep are checked only
// when the expected move is a clockwise arc. The sweep always uses 1e-5, whatever tolerance is
// passed.
void ExpectSameMoves(const ProgramReading& actual, const ProgramReading& expected,
                     double tolerance) {
    ASSERT_EQ(actual.moves.size(), expected.moves.size());
    for (std::size_t m = 0; m < expected.moves.size(); ++m) {
        const PlannedMove& a = actual.moves[m];
        const PlannedMove& e = expected.moves[m];
        // The label takes its program line from the actual reading, because edits such as blank
        // lines shift lines relative to the expected reading.
        const std::string what =
            "move " + std::to_string(m) + " (line " + std::to_string(a.line) + ")";
        EXPECT_EQ(a.kind, e.kind) << what;
        EXPECT_EQ(a.threadStart, e.threadStart) << what;
        ExpectNear(a.start, e.start, tolerance, what + " start");
        ExpectNear(a.end, e.end, tolerance, what + " end");
        if (IsArcIn(e, ArcSense::Clockwise)) {
            EXPECT_NEAR(a.centreX, e.centreX, tolerance) << what;
            EXPECT_NEAR(a.centreY, e.centreY, tolerance) << what;
            EXPECT_NEAR(ArcSweep(a), ArcSweep(e), 1.0e-5) << what;
        }
    }
}

// --- The worked example, read from the generator's Absolute program -------------------

TEST(ProgramReader, shouldReadTheWorkedExampleAsTheGeneratorWroteIt) {
    const ProgramReading reading = Read(ProgramText(WorkedExampleJob()));
    EXPECT_EQ(reading.problemCount, 0u) << ProblemsOf(reading);
    // The tool's place before the program is unknown, so the clearance move and the rapid
    // to the start point only set it: the partial arc, eight circles, feed-away, retract.
    ASSERT_EQ(reading.moves.size(), 11u);
    // The tool's Z falls 1.0 over this 240° arc, from 3 to 2: 240/360 of the 1.5 pitch.
    const PlannedMove& partial = reading.moves[0];
    EXPECT_TRUE(IsArcIn(partial, ArcSense::Clockwise));
    EXPECT_EQ(partial.threadStart, 1);
    ExpectNear(partial.start, {17.74388, 21.36545, 3.0}, kSlack, "partial arc start");
    ExpectNear(partial.end, {4.94554, 26.02367, 2.0}, kSlack, "partial arc end");
    EXPECT_DOUBLE_EQ(partial.centreX, 10.0);
    EXPECT_DOUBLE_EQ(partial.centreY, 20.0);
    EXPECT_NEAR(ArcSweep(partial), kFullTurn * 240.0 / 360.0, 1.0e-5);
    // Each of the eight circles falls one more pitch, so circle c ends at Z = 2 − 1.5c; circle 8
    // ends at −10, the depth the feed-away keeps.
    for (std::size_t c = 1; c <= 8; ++c) {
        const PlannedMove& circle = reading.moves[c];
        EXPECT_TRUE(IsArcIn(circle, ArcSense::Clockwise));
        EXPECT_DOUBLE_EQ(ArcSweep(circle), kFullTurn);
        EXPECT_DOUBLE_EQ(circle.end.Z, 2.0 - 1.5 * static_cast<double>(c));
        // Exact equality holds because every full circle ends at the same XY where the partial arc
        // ended.
        EXPECT_EQ(circle.end.X, partial.end.X);
        EXPECT_EQ(circle.end.Y, partial.end.Y);
    }
    const PlannedMove& feedAway = reading.moves[9];
    EXPECT_EQ(feedAway.kind, PlannedMove::Kind::Feed);
    ExpectNear(feedAway.end, {3.25073, 28.04347, -10.0}, kSlack, "feed-away end");
    const PlannedMove& retract = reading.moves[10];
    EXPECT_EQ(retract.kind, PlannedMove::Kind::Rapid);
    ExpectNear(retract.end, {3.25073, 28.04347, 3.0}, kSlack, "retract end");
}

// --- Every notation read back gives the Absolute program's path -----------------------

struct NotationRow {
    const char* name;
    ArcCentre notation;
    bool useG901;
    std::int32_t starts;
    double pitch;
};

class NotationReadBack : public ::testing::TestWithParam<NotationRow> {};

TEST_P(NotationReadBack, shouldReproduceTheAbsolutePointsAndTheThreadCentre) {
    const NotationRow& row = GetParam();
    // Both jobs share starts and pitch; only the reference is forced to Absolute notation with the
    // codes written.
    JobParameters job = WorkedExampleJob();
    job.N = row.starts;
    job.P = row.pitch;
    JobParameters absolute = job;
    absolute.CentreType = ArcCentre::Absolute;
    absolute.UseG901 = true;
    job.CentreType = row.notation;
    job.UseG901 = row.useG901;

    // Without G90.1 and G91.1 the reader takes the notation of the menu, as the controller
    // must be set up to do.
    const ProgramReading expected = Read(ProgramText(absolute));
    // The row's notation is passed as the fallback, so rows without codes are read the way they
    // were written.
    const ProgramReading actual = Read(ProgramText(job), row.notation);
    EXPECT_EQ(actual.problemCount, 0u) << ProblemsOf(actual);
    EXPECT_EQ(actual.startCount, row.starts);
    // Incremental notations carry two roundings against one for Absolute, hence one grid step plus
    // slack.
    ExpectSameMoves(actual, expected, kGrid + kSlack);
    for (const PlannedMove& move : actual.moves) {
        if (IsArcIn(move, ArcSense::Clockwise)) {
            // Whatever the notation, every arc must turn about the job's own centre, not just
            // match the reference.
            EXPECT_NEAR(move.centreX, job.CX, kGrid + kSlack) << "line " << move.line;
            EXPECT_NEAR(move.centreY, job.CY, kGrid + kSlack) << "line " << move.line;
        }
    }
}

// Only the Absolute and CP1 rows are also run with the G90.1/G91.1 codes written; the other
// notations rely on the fallback alone. Several rows vary the number of starts and the pitch.
INSTANTIATE_TEST_SUITE_P(
    EveryNotation, NotationReadBack,
    ::testing::Values(NotationRow{"AbsoluteWithoutCodes", ArcCentre::Absolute, false, 1, 1.5},
                      NotationRow{"AbsoluteWithCodes", ArcCentre::Absolute, true, 1, 1.5},
                      NotationRow{"CentreMinusStartWithoutCodes", ArcCentre::CP1, false, 1, 1.5},
                      NotationRow{"CentreMinusStartWithCodes", ArcCentre::CP1, true, 1, 1.5},
                      NotationRow{"StartMinusCentre", ArcCentre::P1C, false, 1, 1.5},
                      NotationRow{"CentreMinusEnd", ArcCentre::CP2, false, 1, 1.5},
                      NotationRow{"EndMinusCentre", ArcCentre::P2C, false, 1, 1.5},
                      NotationRow{"CentreMinusStartFiveStarts", ArcCentre::CP1, true, 5, 2.5},
                      NotationRow{"StartMinusCentreThreeStarts", ArcCentre::P1C, false, 3, 1.25},
                      NotationRow{"CentreMinusEndSevenStarts", ArcCentre::CP2, false, 7, 3.5},
                      NotationRow{"EndMinusCentreFineTwoStarts", ArcCentre::P2C, false, 2, 0.35}),
    [](const auto& info) { return std::string(info.param.name); });

// --- G91.1 is read as a controller reads it -----------------------------------------

struct MisreadRow {
    const char* name;
    ArcCentre notation;
    bool arcRefused; // the partial arc's end lies off the circle of the centre read
};

class SetModeOverridesNotation : public ::testing::TestWithParam<MisreadRow> {};

TEST_P(SetModeOverridesNotation, shouldReadTheCentreMinusStartAfterG911) {
    const MisreadRow& row = GetParam();
    JobParameters job = WorkedExampleJob();
    job.CentreType = row.notation;
    job.UseG901 = true;
    const ProgramReading reading = Read(ProgramText(job), row.notation);
    // I and J are taken as the centre minus the start: every arc turns about another point.
    ASSERT_EQ(reading.moves.size(), 11u);
    // Moves 0 to 8 are the partial arc and the eight circles; each must turn about a point over 1
    // mm from the job centre.
    for (std::size_t a = 0; a <= 8; ++a) {
        const PlannedMove& move = reading.moves[a];
        EXPECT_TRUE(IsArcIn(move, ArcSense::Clockwise));
        EXPECT_GT(std::hypot(move.centreX - job.CX, move.centreY - job.CY), 1.0)
            << "line " << move.line;
    }
    // Only the partial arc's line is listed: its end lies off the circle through its start about
    // the misread centre. The arc is still kept as a move, as the 11-move assert shows.
    if (row.arcRefused) {
        ASSERT_EQ(reading.problemCount, 1u) << ProblemsOf(reading);
        EXPECT_EQ(reading.problems[0].line, reading.moves[0].line);
        EXPECT_NE(reading.problems[0].reason.find("off its circle"), std::string::npos);
    } else {
        EXPECT_EQ(reading.problemCount, 0u) << ProblemsOf(reading);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MisreadNotations, SetModeOverridesNotation,
    ::testing::Values(MisreadRow{"StartMinusCentre", ArcCentre::P1C, true},
                      // start - C and end - C swap places: both ends stay on the wrong circle
                      MisreadRow{"EndMinusCentre", ArcCentre::P2C, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The partial arc is expected more than 1 mm off the centre (10, 20), while the eight circles stay
// within one grid step of it.
TEST(ProgramReader, shouldCutTheRightCirclesInCentreMinusEndAfterG911) {
    // In C-P2 a complete circle carries the same I and J as in C-P1: only the partial arc
    // goes wrong when a controller honours G91.1.
    JobParameters job = WorkedExampleJob();
    job.CentreType = ArcCentre::CP2;
    job.UseG901 = true;
    const ProgramReading reading = Read(ProgramText(job), ArcCentre::CP2);
    ASSERT_EQ(reading.moves.size(), 11u);
    EXPECT_GT(std::hypot(reading.moves[0].centreX - 10.0, reading.moves[0].centreY - 20.0), 1.0);
    for (std::size_t c = 1; c <= 8; ++c) {
        EXPECT_NEAR(reading.moves[c].centreX, 10.0, kGrid + kSlack);
        EXPECT_NEAR(reading.moves[c].centreY, 20.0, kGrid + kSlack);
    }
}

// --- Starts are numbered with and without the generator's comments --------------------

TEST(ProgramReader, shouldNumberTheStartsAlsoWhenTheCommentsAreGone) {
    // Removes every line that starts with '('. Empty lines are kept, since front() is reached only
    // for non-empty lines.
    JobParameters job = WorkedExampleJob();
    job.N = 4;
    const std::vector<std::string> lines = ProgramLines(job);
    std::vector<std::string> bare;
    for (const std::string& line : lines) {
        if (line.empty() || line.front() != '(') {
            bare.push_back(line);
        }
    }
    const ProgramReading withComments = ReadProgram(lines, ReaderOptions{});
    const ProgramReading withoutComments = ReadProgram(bare, ReaderOptions{});
    EXPECT_EQ(withComments.startCount, 4);
    EXPECT_EQ(withoutComments.startCount, 4);
    // Zero tolerance: removing the comments must change no number, kind or start of any move.
    ExpectSameMoves(withoutComments, withComments, 0.0);
    // Start k + 1 begins a quarter turn counter-clockwise of start k.
    std::vector<const PlannedMove*> firstArcs;
    for (const PlannedMove& move : withComments.moves) {
        if (IsArcIn(move, ArcSense::Clockwise) &&
            static_cast<std::int32_t>(firstArcs.size()) == move.threadStart - 1) {
            firstArcs.push_back(&move);
        }
    }
    ASSERT_EQ(firstArcs.size(), 4u);
    for (std::size_t k = 1; k < firstArcs.size(); ++k) {
        const double before =
            std::atan2(firstArcs[k - 1]->start.Y - job.CY, firstArcs[k - 1]->start.X - job.CX);
        const double after =
            std::atan2(firstArcs[k]->start.Y - job.CY, firstArcs[k]->start.X - job.CX);
        // std::remainder folds the angle difference into [−π, π], so the seam at ±π does not
        // matter. For example, 170° before and −100° after gives −270°, which folds to +90°, the
        // expected quarter turn.
        EXPECT_NEAR(std::remainder(after - before, kFullTurn), kFullTurn / 4.0, 1.0e-5);
    }
}

TEST(ProgramReader, shouldTakeTheStartNumberFromTheComment) {
    // The opening rapids only set the position, so the plunge and the retract are the two moves.
    // Both take start 7 from the comment, and startCount follows the highest number named even
    // though only one start appears.
    const ProgramReading reading = Read("G17 G21 G90\nG0 Z5\n(Rapid to Thread 7 Start at "
                                        "clearance height)\nG0 X1 Y0\nG1 Z-1\nG0 Z5\n");
    ASSERT_EQ(reading.moves.size(), 2u);
    EXPECT_EQ(reading.moves[0].threadStart, 7);
    EXPECT_EQ(reading.moves[1].threadStart, 7);
    EXPECT_EQ(reading.startCount, 7);
}

// --- Hand edits are tolerated ----------------------------------------------------------

struct EditRow {
    // One hand edit: the test name, a rewrite applied to each generated line, and the decimal
    // separator to read the result with.
    const char* name;
    std::function<std::string(const std::string&)> edit; // applied to each line
    char separator;
};

// Lowercases letters only on lines not starting with '(', so comment text such as the start number
// is left as written. front() is reached only inside the loop, so an empty line is returned
// untouched.
std::string Lower(std::string line) {
    for (char& c : line) {
        if (c >= 'A' && c <= 'Z' && line.front() != '(') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return line;
}

// Adds two leading blanks and three trailing ones, and after each blank of a code line a tab and
// two blanks. For example, "G1 X1" becomes "  G1 \t  X1   ".
std::string Spaced(const std::string& line) {
    std::string spaced = "  ";
    for (const char c : line) {
        spaced += c;
        if (c == ' ' && line.front() != '(') {
            spaced += "\t  ";
        }
    }
    return spaced + "   ";
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not matched again. Replace("X1", "X", "X+") gives "X+1" once instead of looping.
std::string Replace(std::string line, const std::string& from, const std::string& to) {
    for (std::size_t at = line.find(from); at != std::string::npos;
         at = line.find(from, at + to.size())) {
        line.replace(at, from.size(), to);
    }
    return line;
}

// A starts-with test on "G0 ", "G1 " and "G2 " only; other codes, and codes later in the line, are
// left alone.
std::string LeadingZeroCodes(const std::string& line) {
    if (line.rfind("G0 ", 0) == 0) {
        return "G00 " + line.substr(3);
    }
    if (line.rfind("G1 ", 0) == 0) {
        return "G01 " + line.substr(3);
    }
    if (line.rfind("G2 ", 0) == 0) {
        return "G02" + line.substr(3); // no blank after the code either
    }
    return line;
}

class HandEdits : public ::testing::TestWithParam<EditRow> {};

// A two-start CP1 job with codes. The reference is read from the unedited lines with default
// options; the edited text is read with the row's separator.
TEST_P(HandEdits, shouldReadTheEditedProgramLikeTheOriginal) {
    const EditRow& row = GetParam();
    JobParameters job = WorkedExampleJob();
    job.N = 2;
    job.CentreType = ArcCentre::CP1;
    job.UseG901 = true;
    const std::vector<std::string> lines = ProgramLines(job);
    std::string edited;
    for (const std::string& line : lines) {
        edited += row.edit(line) + "\n";
    }
    const ProgramReading original = ReadProgram(lines, ReaderOptions{});
    const ProgramReading reading = Read(edited, ArcCentre::Absolute, row.separator);
    EXPECT_EQ(reading.problemCount, 0u) << ProblemsOf(reading);
    // Zero tolerance: an edit may change layout but never any value read.
    ExpectSameMoves(reading, original, 0.0);
}

// Each row applies one edit to every line. "ExplicitPlusSigns" first writes X+ everywhere, then
// turns X+- back into X-, so "X3.2" becomes "X+3.2" while "X-3.2" stays unchanged.
// "UsersCommaSeparator" replaces every point and reads with ',' as the separator.
INSTANTIATE_TEST_SUITE_P(
    Edits, HandEdits,
    ::testing::Values(
        EditRow{"LowercaseLetters", Lower, '.'}, EditRow{"ExtraBlanksAndTabs", Spaced, '.'},
        EditRow{"BlankLinesBetween", [](const std::string& l) { return l + "\n\n   "; }, '.'},
        EditRow{"UsersCommaSeparator", [](const std::string& l) { return Replace(l, ".", ","); },
                ','},
        EditRow{"LeadingZerosInCodes", LeadingZeroCodes, '.'},
        EditRow{"SemicolonComments", [](const std::string& l) { return l + " ; checked"; }, '.'},
        EditRow{"BlockNumbers", [](const std::string& l) { return "N10 " + l; }, '.'},
        EditRow{"ExplicitPlusSigns",
                [](const std::string& l) { return Replace(Replace(l, "X", "X+"), "X+-", "X-"); },
                '.'},
        EditRow{"MachineWords", [](const std::string& l) { return l + " M8 S1200 T1"; }, '.'}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Lines it cannot follow are listed, the rest is read -------------------------------

struct GarbageRow {
    // One bad line: the test name, the text inserted into the worked example, and a fragment
    // expected in the reason given for it.
    const char* name;
    const char* line;
    const char* reason; // a part of the reason given
};

class GarbageLines : public ::testing::TestWithParam<GarbageRow> {};

TEST_P(GarbageLines, shouldListTheLineAndReadTheRest) {
    const GarbageRow& row = GetParam();
    const std::vector<std::string> lines = ProgramLines(WorkedExampleJob());
    const std::size_t at = 20; // among the complete circles
    ASSERT_GT(lines.size(), at);
    std::vector<std::string> edited = lines;
    edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at), row.line);

    const ProgramReading original = ReadProgram(lines, ReaderOptions{});
    const ProgramReading reading = ReadProgram(edited, ReaderOptions{});
    ASSERT_EQ(reading.problemCount, 1u) << ProblemsOf(reading);
    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(reading.problems[0].line, at + 1);
    EXPECT_NE(reading.problems[0].reason.find(row.reason), std::string::npos)
        << reading.problems[0].reason;
    ExpectSameMoves(reading, original, 0.0);
}

// "NumberBeyondDouble" has too many digits to fit a double and is reported as unreadable.
// "CoordinateBeyondMachine" parses but is reported as too large. Reasons quote an offending byte
// in hex, such as 0x01 or the first byte 0xC3, or a printable character in quotes.
INSTANTIATE_TEST_SUITE_P(
    Garbage, GarbageLines,
    ::testing::Values(GarbageRow{"Dwell", "G4 P0.5", "G4 is not read"},
                      GarbageRow{"OtherPlane", "G18", "XY plane"},
                      GarbageRow{"InchUnits", "G20", "inch"},
                      GarbageRow{"OtherCode", "G81", "G81 is not read"},
                      GarbageRow{"FractionalCode", "G17.5", "G17.5"},
                      GarbageRow{"UnknownWord", "Q5", "the word Q"},
                      GarbageRow{"RadiusArc", "G2 X1 Y1 R5", "the word R"},
                      GarbageRow{"LetterWithoutNumber", "X", "no readable number"},
                      GarbageRow{"SignWithoutDigits", "G1 X-", "no readable number"},
                      GarbageRow{"NumberBeyondDouble",
                                 "G1 X1000000000000000000000000000000000000000000000000000"
                                 "00000000000000000000000000000000000000000000000000000000"
                                 "00000000000000000000000000000000000000000000000000000000"
                                 "00000000000000000000000000000000000000000000000000000000"
                                 "00000000000000000000000000000000000000000000000000000000"
                                 "000000000000000000000000000000000000000000000",
                                 "no readable number"},
                      GarbageRow{"CoordinateBeyondMachine", "G1 X99999999999", "too large"},
                      GarbageRow{"ExponentIsAnotherWord", "G1 X1E3", "the word E"},
                      GarbageRow{"TwoPoints", "G1 X1.2.3", "unexpected character \".\""},
                      GarbageRow{"WordTwice", "G1 X1 X2", "given twice"},
                      GarbageRow{"TwoMotions", "G0 G1 X1", "two motion codes"},
                      GarbageRow{"BothDistanceModes", "G90 G91", "G90 and G91"},
                      GarbageRow{"BothCentreModes", "G90.1 G91.1", "G90.1 and G91.1"},
                      GarbageRow{"UnclosedComment", "(Rapid to Thread 9 Start", "not closed"},
                      GarbageRow{"CentreWithoutArc", "G1 X1 I5", "I and J belong to an arc"},
                      GarbageRow{"ArcWithoutCentre", "G2 X1 Y1", "without I or J"},
                      GarbageRow{"ArcAboutItsStart", "G91.1 G2 I0 J0", "centre lies on its start"},
                      GarbageRow{"ControlCharacter", "G1\x01X1", "0x01"},
                      GarbageRow{"NonAsciiByte", "G1 X1 \xc3\xa9", "0xC3"},
                      GarbageRow{"Punctuation", "#1=5", "\"#\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramReader, shouldRefuseMovesFromAPlaceTheProgramHasNotSet) {
    const ProgramReading reading = Read("G91 G0 X1\nG90 G2 X1 Y1 I0 J0\nG0 Z5\nG0 X1 Y2\nG1 Z-1\n");
    ASSERT_EQ(reading.problemCount, 2u) << ProblemsOf(reading);
    EXPECT_EQ(reading.problems[0].line, 1u);
    EXPECT_NE(reading.problems[0].reason.find("incremental X"), std::string::npos);
    EXPECT_EQ(reading.problems[1].line, 2u);
    EXPECT_NE(reading.problems[1].reason.find("arc from a position"), std::string::npos);
    ASSERT_EQ(reading.moves.size(), 1u);
    ExpectNear(reading.moves[0].start, {1.0, 2.0, 5.0}, 0.0, "plunge start");
    ExpectNear(reading.moves[0].end, {1.0, 2.0, -1.0}, 0.0, "plunge end");
}

TEST(ProgramReader, shouldReadIncrementalLinesAfterG91) {
    // The first rapid sets (1, 2, 3). G1 X0.5 Z−1 adds to give (1.5, 2, 2), Y−2 gives (1.5, 0, 2),
    // and after G90, Z3 gives (1.5, 0, 3). The values are exact in binary, so no tolerance is
    // needed.
    const ProgramReading reading = Read("G0 X1 Y2 Z3\nG91\nG1 X0.5 Z-1\nG1 Y-2\nG90\nG0 Z3\n");
    EXPECT_EQ(reading.problemCount, 0u) << ProblemsOf(reading);
    ASSERT_EQ(reading.moves.size(), 3u);
    ExpectNear(reading.moves[0].end, {1.5, 2.0, 2.0}, 0.0, "first incremental");
    ExpectNear(reading.moves[1].end, {1.5, 0.0, 2.0}, 0.0, "second incremental");
    ExpectNear(reading.moves[2].end, {1.5, 0.0, 3.0}, 0.0, "absolute again");
}

// --- Bounded on any input ------------------------------------------------------------

struct HugeRow {
    // An input generator run inside the test, with the problemCount it must produce.
    const char* name;
    std::function<std::string()> text;
    std::size_t problems;
};

class HugeInput : public ::testing::TestWithParam<HugeRow> {};

// problemCount counts every bad line, while the stored list and each quoted text stay bounded. A
// quote may run three characters past kMaxQuotedLineLength.
TEST_P(HugeInput, shouldListEveryBadLineButKeepOnlyTheFirst) {
    const HugeRow& row = GetParam();
    const std::string text = row.text();
    const ProgramReading reading = Read(text);
    EXPECT_EQ(reading.problemCount, row.problems);
    EXPECT_LE(reading.problems.size(), kMaxListedProblems);
    for (const ProgramProblem& problem : reading.problems) {
        EXPECT_LE(problem.text.size(), kMaxQuotedLineLength + 3);
        for (const char c : problem.text) {
            // The cast keeps bytes of 0x80 and above from turning negative and counting as control
            // characters.
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "control character quoted";
        }
    }
}

// A fixed seed gives the same bytes on every run; all 256 values can occur, including NUL and
// newline.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(size, '\0');
    for (char& c : text) {
        c = static_cast<char>(byte(random));
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Bounded, HugeInput,
    ::testing::Values(
        HugeRow{"TenMegabyteLineOfLetters", [] { return std::string(10'000'000, 'X'); }, 1},
        HugeRow{"TenMegabyteNumber", [] { return "G1 X" + std::string(10'000'000, '7'); }, 1},
        HugeRow{"TenMegabyteComment", [] { return "(" + std::string(10'000'000, 'c'); }, 1},
        HugeRow{"ManyBadLines",
                [] {
                    std::string text;
                    for (int l = 0; l < 5000; ++l) {
                        text += "Q1\n";
                    }
                    return text;
                },
                5000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramReader, shouldSurviveRandomBytes) {
    // Twenty seeds of 200,000 bytes each, with seed % 7 cast to ArcCentre as the fallback
    // notation. At least one problem is expected, and any move kept must have finite end
    // coordinates.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::string text = RandomBytes(200'000, seed);
        const ProgramReading reading = Read(text, static_cast<ArcCentre>(seed % 7));
        EXPECT_GE(reading.problemCount, 1u);
        EXPECT_LE(reading.problems.size(), kMaxListedProblems);
        for (const PlannedMove& move : reading.moves) {
            EXPECT_TRUE(std::isfinite(move.end.X) && std::isfinite(move.end.Y) &&
                        std::isfinite(move.end.Z));
        }
    }
}

TEST(ProgramReader, shouldStopAfterTheLargestNumberOfMoves) {
    // After one setting rapid, kMaxReadMoves + 5 feeds alternate between X1 and X0, each line six
    // characters, so seven per line plus 100 reserves enough. Exactly kMaxReadMoves are kept, with
    // one problem saying the rest is not read.
    std::string text = "G0 X0 Y0 Z0\n";
    text.reserve(kMaxReadMoves * 7 + 100);
    for (std::size_t m = 0; m < kMaxReadMoves + 5; ++m) {
        text += (m % 2 == 0) ? "G1 X1\n" : "G1 X0\n";
    }
    const ProgramReading reading = Read(text);
    EXPECT_EQ(reading.moves.size(), kMaxReadMoves);
    ASSERT_EQ(reading.problemCount, 1u);
    EXPECT_NE(reading.problems[0].reason.find("the rest is not read"), std::string::npos);
}

// --- Arcs as polylines -------------------------------------------------------------------

struct PolylineRow {
    // One arc about the centre (1, 2): its ends, sweep, chord density per turn, and the expected
    // number of polyline points.
    const char* name;
    Point3 start;
    Point3 end;
    double sweepDegrees;
    int segmentsPerTurn;
    std::size_t points;
};

class ArcPolylines : public ::testing::TestWithParam<PolylineRow> {};

TEST_P(ArcPolylines, shouldRunClockwiseFromStartToEndWithZLinearInTheAngle) {
    const PolylineRow& row = GetParam();
    PlannedMove arc;
    arc.kind = PlannedMove::Kind::Arc;
    arc.sense = ArcSense::Clockwise;
    arc.start = row.start;
    arc.end = row.end;
    arc.centreX = 1.0;
    arc.centreY = 2.0;
    // A full turn is flagged explicitly because its start and end coincide.
    arc.fullTurn = row.sweepDegrees == 360.0;
    const double sweep = row.sweepDegrees * kFullTurn / 360.0;
    EXPECT_NEAR(ArcSweep(arc), sweep, 1.0e-9);
    const std::vector<Point3> points = ArcPolyline(arc, row.segmentsPerTurn);
    ASSERT_EQ(points.size(), row.points);
    ExpectNear(points.front(), row.start, 0.0, "first point");
    ExpectNear(points.back(), row.end, 0.0, "last point");
    const double radius = std::hypot(row.start.X - 1.0, row.start.Y - 2.0);
    double previous = std::atan2(row.start.Y - 2.0, row.start.X - 1.0);
    double swept = 0.0;
    for (std::size_t p = 1; p < points.size(); ++p) {
        EXPECT_NEAR(std::hypot(points[p].X - 1.0, points[p].Y - 2.0), radius, 1.0e-9);
        const double angle = std::atan2(points[p].Y - 2.0, points[p].X - 1.0);
        // Clockwise motion lowers the atan2 angle. Crossing the ±π seam makes the difference about
        // −2π, so a turn is added back. The −1e-12 margin keeps a rounding-sized negative from
        // becoming a whole turn.
        double step = previous - angle; // clockwise is a positive step
        if (step < -1.0e-12) {
            step += kFullTurn;
        }
        EXPECT_GT(step, 0.0) << "point " << p;
        swept += step;
        previous = angle;
        const double fraction = swept / sweep;
        // Z must move in proportion to the angle swept so far, not to the chord count.
        EXPECT_NEAR(points[p].Z, row.start.Z + (row.end.Z - row.start.Z) * fraction, 1.0e-9);
    }
    EXPECT_NEAR(swept, sweep, 1.0e-9);
}

// QuarterTurnDown has 64/4 = 16 chords, so 17 points. FullTurnFewChords asks for one chord per
// turn yet expects four points, three chords. OneDegreeOneChord ends at (1 + 2cos1°, 2 − 2sin1°),
// with 64/360 giving one chord. ThreeQuartersUp runs from 90° to −180° with radius 2, ending at
// (−1, 2), and takes 8 × 0.75 = 6 chords.
INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcPolylines,
    ::testing::Values(
        PolylineRow{"QuarterTurnDown", {3, 2, 0}, {1, 0, -0.25}, 90, 64, 17},
        PolylineRow{"FullTurnOnePitch", {3, 2, 1}, {3, 2, 0}, 360, 64, 65},
        PolylineRow{"FullTurnFewChords", {3, 2, 1}, {3, 2, 0}, 360, 1, 4},
        PolylineRow{
            "OneDegreeOneChord", {3, 2, 0}, {2.9996953903127826, 1.965095187125433, 0}, 1, 64, 2},
        PolylineRow{"ThreeQuartersUp", {1, 4, 0}, {-1, 2, 3}, 270, 8, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// The rapid sets (5, 0, 1). Under G90.1, centre (0, 0) with the end equal to the start gives a
// full turn down to Z0. Under G91 and G91.1, I−5 from X5 again puts the centre at 0 and Z−1 ends
// at −1. The bare "I-5 J0" line repeats G2 with no axis words, so it turns once at Z −1.
TEST(ProgramReader, shouldReadAFullTurnWhenTheArcEndsWhereItStarts) {
    const ProgramReading reading =
        Read("G0 X5 Y0 Z1\nG90.1 G2 X5 Y0 Z0 I0 J0\nG91 G91.1 G2 X0 Y0 Z-1 I-5 J0\n"
             "I-5 J0\n");
    EXPECT_EQ(reading.problemCount, 0u) << ProblemsOf(reading);
    // The last line, I and J alone under the arc mode, turns once on the spot.
    ASSERT_EQ(reading.moves.size(), 3u);
    for (const PlannedMove& move : reading.moves) {
        EXPECT_DOUBLE_EQ(ArcSweep(move), kFullTurn);
        EXPECT_DOUBLE_EQ(move.centreX, 0.0);
        EXPECT_DOUBLE_EQ(move.centreY, 0.0);
    }
    EXPECT_DOUBLE_EQ(reading.moves[1].end.Z, -1.0);
    EXPECT_DOUBLE_EQ(reading.moves[2].end.Z, -1.0);
}

// An arc whose end lies in the same direction from the centre as its start, on another
// radius, sweeps a whole turn, whichever signs the zeros of the directions carry (atan2 gives
// -pi for -0 and pi for +0 on the negative X side).
struct SameDirectionRow {
    const char* name;
    const char* program;
};

class SameDirectionArcs : public ::testing::TestWithParam<SameDirectionRow> {};

// For the first row, the centre is (13, 0). The start is in direction atan2(−0, −3) = −π at radius
// 3, and the end in direction atan2(0, −13) = π at radius 13. The sweep must still come out as
// exactly one turn.
TEST_P(SameDirectionArcs, shouldSweepAWholeTurn) {
    const ProgramReading reading = Read(GetParam().program);
    // The first rapid only sets the position; the arc is the one move.
    ASSERT_EQ(reading.moves.size(), 1u) << ProblemsOf(reading);
    const PlannedMove& arc = reading.moves[0];
    EXPECT_TRUE(IsArcIn(arc, ArcSense::Clockwise));
    EXPECT_DOUBLE_EQ(ArcSweep(arc), kFullTurn);
    // Kept and drawn as a spiral, but listed: a controller refuses it.
    ASSERT_EQ(reading.problemCount, 1u);
    EXPECT_NE(reading.problems[0].reason.find("off its circle"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramReader, SameDirectionArcs,
    ::testing::Values(
        SameDirectionRow{"StartOnMinusZeroEndOnPlusZero", "G0 X10 Y-0 Z1\nG90.1 G2 X0 Y0 I13 J0\n"},
        SameDirectionRow{"StartOnPlusZeroEndOnMinusZero", "G0 X10 Y0 Z1\nG90.1 G2 X0 Y-0 I13 J0\n"},
        SameDirectionRow{"BothOnPlusZero", "G0 X10 Y0 Z1\nG90.1 G2 X0 Y0 I13 J0\n"},
        SameDirectionRow{"StartOnMinusZeroThroughIncrementalCentre",
                         "G0 X10 Y-0 Z1\nG91.1 G2 X0 Y0 I3 J0\n"},
        SameDirectionRow{"OnThePositiveSide", "G0 X10 Y-0 Z1\nG90.1 G2 X20 Y0 I5 J0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
