#pragma once
// The one writer of program lines: it turns planned moves into lines in the chosen
// arc-centre notation (Absolute, C-P1, P1-C, C-P2, P2-C), with or without the arc-centre
// mode codes G90.1 and G91.1. It remembers the text of the last value written in each word,
// so that the complete circles of a start, whose X, Y, I and J repeat, format only what
// changes.

#include "gcode/dialect.h"
#include "gcode/line_sink.h"
#include "gcode/program_text.h"
#include "gcode/toolpath.h"
#include "params/cutting_data.h"
#include "params/job_parameters.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spirocut {

// The comment that stands in place of each arc when the notation is not one of the five.
inline constexpr const char* kUnknownArcDefinitionComment =
    "(Unknown Incremental Arc Definition Encountered. Please contact Technical Support at "
    "support@spirocut.example)";

using NumberFormat = std::string (*)(double);

// The text of a number in one word of the program, reformatted only when the value changes.
class CachedNumberText {
public:
    explicit CachedNumberText(NumberFormat format) : format_(format) {}

    const std::string& Of(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        if (!valid_ || bits != bits_) {
            text_ = format_(value);
            bits_ = bits;
            valid_ = true;
        }
        return text_;
    }

private:
    NumberFormat format_;
    std::uint64_t bits_ = 0;
    bool valid_ = false;
    std::string text_;
};

// A coordinate word's text in millimetres or inches.
class CoordinateText : public CachedNumberText {
public:
    explicit CoordinateText(bool inch = false)
        : CachedNumberText(inch ? static_cast<NumberFormat>(&InchCoordinateWordText)
                                : static_cast<NumberFormat>(&CoordinateWordText)) {}
};

// How the program writes its arcs: the notation of I and J, and whether the mode lines
// carry the arc-centre codes G90.1 and G91.1.
struct ArcNotation {
    ArcCentre centre = ArcCentre::Absolute;
    bool useG901 = false;
    // An inch program: G20 and four decimals. Its incremental arcs write each distance as the
    // difference of the rounded positions, so that the rounding never adds up over the turns.
    bool inch = false;
    // Whether the controller reads cutter compensation: without it, the lines that switch it
    // on and off are left out and the program cuts the tool centre's path.
    bool compensation = true;
    // What every height written adds to the planned height of the cutting point: 0, or less
    // TL1 where the program's Z is the tool's end, as a tool length offset measures it.
    double zOffset = 0.0;
    // The controller's row, whose columns decide the frame and the start block (the first
    // row, the common convention, where none is given).
    const ControllerDialect* row = nullptr;
    // On a taper, under a controller that takes its spiral pieces as straight lines: the G1
    // lines each piece (a quarter turn at most) is written as, every point on the cone and
    // every chord within kSpiralChordTolerance of it; 0 writes them as arcs.
    std::uint32_t spiralSegments = 0;
};

// How far a chord of a spiral piece written as straight lines may stray from the cone, mm: a
// little under the 0.002 mm the lines must keep, leaving room for the written decimals.
inline constexpr double kSpiralChordTolerance = 0.0015;

// The lines a spiral piece of the job's taper is written as, where the controller's row takes
// them as lines: enough that a chord of a quarter turn on the largest radius the job's path
// can have stays within kSpiralChordTolerance of the cone.
std::uint32_t SpiralSegmentsOf(const JobParameters& job);

// The row of the notation.
const ControllerDialect& RowOf(const ArcNotation& notation);

// The notation of the job's program, for the row of its controller.
ArcNotation NotationOf(const JobParameters& job);

// Whether the program's heights are those of the tool's end rather than its cutting point:
// with the start block, where the controller applies the tool length offset (G43 H), which
// measures to the tool's end.
bool WritesToolEndHeights(const JobParameters& job);

// What the program's heights add to the cutting point's: less TL1 where they are the tool's
// end, else 0.
inline double ProgramHeightOffset(const JobParameters& job) {
    return WritesToolEndHeights(job) ? -job.toolL1 : 0.0;
}
// The height the program writes for a planned height of the cutting point, and back.
inline double ProgramHeight(const JobParameters& job, double z) {
    const double offset = ProgramHeightOffset(job);
    return offset == 0.0 ? z : z + offset;
}
inline double PlannedHeight(const JobParameters& job, double programZ) {
    const double offset = ProgramHeightOffset(job);
    return offset == 0.0 ? programZ : programZ - offset;
}

// The number of lines the writer makes of a move of this kind.
std::uint64_t LineCountOf(PlannedMove::Kind kind, const ArcNotation& notation);

// The lines the writer makes of the moves tallied, saturating at kMaxProgramLines + 1 (also
// for a saturated tally). The one count of a program's lines: every bound on a program's
// length is this count of its plan's tally.
std::uint64_t LinesOf(const MoveTally& tally, const ArcNotation& notation);

// The start block's moves, whatever controller the program is for: the safe start, the tool
// change, the work offset, the spindle start when the cutting data give a speed, the coolant;
// the writer renders them as the controller's row has them. The tool length offset comes
// with the first move down (G0 G43 H Z), once the tool stands over the first hole. Throws
// GenerationError when the speed is not a number a controller reads.
std::vector<PlannedMove> StartBlockMoves(const JobParameters& job);
// The end block before the footer: coolant off when the start block switched it on, then the
// spindle stop.
std::vector<PlannedMove> EndBlockMoves(const JobParameters& job);

// Straight moves are written in absolute positions ("G0 X.. Y..", "G1 X.. Y..", and the rise
// "G0 Z.." without trailing zeros). An arc is G2 clockwise and G3 counter-clockwise, its X, Y,
// Z, I and J in the notation whatever its sense; under an incremental notation it sits
// between the mode lines of ArcModeEnter (G91, G91.1) and ModeRestore (G90, G90.1).
// Cutter compensation is a line of its own: "G41 D7" or "G42 D7" (CompensationOn, its side
// and register) and "G40" (CompensationOff), left out for a controller without it. The rapid
// that applies the tool length offset writes it after "G0" ("G0 G43 H7 Z0.1").
//
// A subprogram and its calls are written in the form of the controller's row: LinuxCNC's
// "o100 sub" ... "o100 endsub" with "o100 call [x] [y] [z]", its positions written from the
// parameters ("X[#1+1.29217]"), or "O101" ... "M99" after "M30" with "G52 X.. Y.." and
// "M98 P101". An arc that runs several whole turns writes their count: "G2 ... P8".
//
// With a recorder, every line written is also recorded for the controller checks.
class ProgramWriter final : public MoveSink {
public:
    ProgramWriter(const ArcNotation& notation, LineSink& sink, ProgramRecorder* recorder = nullptr);

    // Throws GenerationError on a floating-point fault in an arc's centre or distances; the
    // lines of the moves before stay delivered.
    void Take(const PlannedMove& move) override;

private:
    void WriteStraight(bool feed, const PlannedMove& move);
    void WriteArc(const PlannedMove& move);
    // A spiral piece as notation_.spiralSegments straight feeds on the cone.
    void WriteSpiralLines(const PlannedMove& move);
    void WriteModeLines(const char* distance, const char* arcCentre);
    // A subprogram's beginning and end, a call of it for a hole, the end of the calls' shift
    // and the main program's end before the subprograms, in the form of the controller's row.
    void WriteSubprogramMove(const PlannedMove& move);
    // " X12.5" and, inside an O-word subroutine, " X[#1+12.5]" where the position is measured
    // from the hole's coordinate in the parameter (0 for none).
    void AppendWord(char letter, std::string_view text, char parameter);
    // The frame and the start and end blocks, as the controller's row has them.
    void WriteBlock(const PlannedMove& move);
    // Hands a line on (and to the recorder); a motion line with its code G0 to G3 (motion 0 to
    // 3) and the blanks between its words.
    void Emit(std::string_view line);
    void EmitMotion(std::string_view line, std::size_t motion, std::size_t blanks) {
        sink_.AppendLine(line);
        if (recorder_ != nullptr) {
            recorder_->MotionLine(line, motion, blanks);
        }
    }

    ArcNotation notation_;
    // Inside an O-word subroutine, whose positions count from the hole's X, Y and top in its
    // parameters #1, #2 and #3.
    bool fromParameters_ = false;
    LineSink& sink_;
    ProgramRecorder* recorder_;
    std::string line_;
    // Straight moves and arcs keep their own words: under an incremental notation the arcs
    // write distances, the straight moves positions.
    CoordinateText straightX_, straightY_;
    CoordinateText arcX_, arcY_, arcZ_, arcI_, arcJ_;
    // The height of a straight move (the rise to clearance height), without trailing zeros.
    CachedNumberText straightZ_;
    // The height written for a planned height of the cutting point.
    double ProgramHeight(double z) const;
    // The positions the increments of an inch program's arcs are the differences of.
    double RoundedPosition(double value) const;
};

} // namespace spirocut
