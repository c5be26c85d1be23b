#pragma once
// What each controller reads and refuses, as the writer, the checks and the reader need it.
// The rows themselves are the table of params/controller_preset.h (the record's notation
// follows a chosen controller there); this header reads them for the G-code side: the
// Controller menu's entries, and the record the writer keeps of what it wrote, which the
// controller checks take instead of writing the program again.

#include "gcode/program_limits.h"
#include "params/controller_preset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

// One entry of the Controller menu: the value its action carries and its name.
struct ControllerMenuEntry {
    ControllerPreset preset = ControllerPreset::AsSet;
    std::string_view name; // "As Set in the Edit Menu" for AsSet, else the controller's name
    std::string_view key;  // the short key of the item's object name ("Grbl")
    std::string_view hint; // the item's hint in the status bar
};

// The table's rows in menu order.
std::vector<ControllerMenuEntry> ControllerMenu();

// The name a code is written with ("G90.1", "M6", "G43 H", "an O word").
std::string_view ControllerCodeName(ControllerCode code);

// A line of the program as the checks quote it: its number (from 1), its text (shortened),
// and the G code found in it as ten times its number (0 where none is meant).
struct RecordedLine {
    std::size_t number = 0;
    std::string text;
    int code = 0;
};

// What the writer saw while writing one program, for the controller checks.
struct ProgramRecord {
    std::size_t lines = 0;
    // Lines that begin with a G2 or G3 word: the moves that cut.
    std::size_t arcs = 0;
    // Straight feeds (G1) a taper's helix is written as where the controller takes no spiral
    // arc: moves that cut as well.
    std::size_t spiralLines = 0;
    // The first line holding each code some controller refuses (G90.1, G91.1 and G41/G42
    // carry the code met).
    std::array<std::optional<RecordedLine>, kControllerCodeCount> firstCode;
    // The longest line once blanks and comments are stripped, and the first line longer
    // than the limit the record was made for.
    std::size_t longestLine = 0;
    std::optional<RecordedLine> firstLongLine;
    std::size_t firstLongLineLength = 0;
    // Distinct G codes written (ten times their number), in the order first met.
    std::vector<int> gCodes;
    // The first number written beyond kMaxWrittenNumber: its word's letter, its value and
    // the line (counted from 1) that holds it.
    struct OversizeNumber {
        char letter = 'X';
        double value = 0.0;
        std::size_t line = 0;
    };
    std::optional<OversizeNumber> firstOversizeNumber;

    const std::optional<RecordedLine>& First(ControllerCode code) const {
        return firstCode[static_cast<std::size_t>(code)];
    }
};

// Fills a record line by line. Lines the writer makes from moves (rapid, feed, arc) are
// handed with their one G code and hold nothing else a controller could refuse; every other
// line (header, footer, comments, mode lines) is taken apart word by word.
class ProgramRecorder {
public:
    explicit ProgramRecorder(std::size_t lineLimit);

    void Line(std::string_view line);
    // A comment alone, "(" text ")", whose text holds no parenthesis and no line end: nothing
    // in it reaches a controller.
    void CommentLine() { ++record_.lines; }
    // A line of words separated by single blanks, without comments, the first its motion code
    // G0, G1, G2 or G3 (motion 0 to 3). Called for nearly every line, so kept small.
    void MotionLine(std::string_view line, std::size_t motion, std::size_t blanks) {
        motion &= 3;
        ++record_.lines;
        record_.arcs += motion >> 1; // G2 and G3
        // A motion line holds no comment: GRBL keeps all but its blanks.
        const std::size_t stripped = line.size() - std::min(blanks, line.size());
        if (stripped > record_.longestLine || !motionListed_[motion]) {
            NoteMotion(line, motion, stripped);
        }
    }

    // The motion line just handed over is a straight feed of a taper's helix.
    void SpiralLine() { ++record_.spiralLines; }

    // A number the line just handed over holds, written with the letter; the first beyond
    // kMaxWrittenNumber is kept.
    void Value(char letter, double value) {
        if (!(std::fabs(value) <= kMaxWrittenNumber) && !record_.firstOversizeNumber) {
            record_.firstOversizeNumber =
                ProgramRecord::OversizeNumber{letter, value, record_.lines};
        }
    }

    const ProgramRecord& Record() const { return record_; }
    ProgramRecord Take() { return std::move(record_); }

private:
    void NoteMotion(std::string_view line, std::size_t motion, std::size_t stripped);
    void Number(std::string_view line);
    void Length(std::string_view line, std::size_t stripped);
    void Code(int tenths);
    void Found(ControllerCode code, std::string_view line, int tenths);

    std::size_t lineLimit_;
    // The motion codes G0 to G3 already listed in the record.
    std::array<bool, 4> motionListed_ = {false, false, false, false};
    ProgramRecord record_;
};

} // namespace spirocut
