#pragma once
// Reads a thread-milling program back into the moves a controller would make: rapid and
// feed moves and helical arcs in the XY plane, clockwise and counter-clockwise. It knows exactly
// the words the generator writes (G0, G1, G2, G3, G17, G21, G90, G91, G90.1, G91.1, F, X, Y, Z, I,
// J and comments in parentheses) and tolerates hand edits; every line it cannot follow is listed
// with the reason and left out of the path. It never throws on its input, and its time and memory
// grow at most linearly with the text.

#include "gcode/point3.h"
#include "gcode/toolpath.h"
#include "params/controller_preset.h"
#include "params/job_parameters.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

struct ProgramProblem {
    std::size_t line = 0; // counted from 1
    std::string text;     // the line as it stands, shortened when long
    std::string reason;
};

// How arc centres are read while the program has chosen neither G90.1 nor G91.1.
struct ReaderOptions {
    ArcCentre fallbackNotation = ArcCentre::Absolute;
    // Accepted in numbers besides '.', the separator the generator always writes.
    char decimalSeparator = '.';
    // A refused code is listed as a problem and its line left out of the path.
    ArcCentreCodes arcCentreCodes = ArcCentreCodes::Honoured;
    // A program in inches: G20 is read (its numbers taken as they are, in the job's units).
    bool inchUnits = false;
};

// The reader stops following a program after this many moves; so many lines are never
// written by the generator.
inline constexpr std::size_t kMaxReadMoves = 1'000'000;
// Only the first problems are kept; the others are counted.
inline constexpr std::size_t kMaxListedProblems = 1000;
// A problem quotes at most this many characters of its line.
inline constexpr std::size_t kMaxQuotedLineLength = 120;
// Coordinates beyond this size (mm) are refused: no machine is that large, and the
// arithmetic stays finite.
inline constexpr double kMaxCoordinate = 1.0e9;
// Start and end radii of an arc that differ by more than this (mm) are reported: a
// controller refuses such an arc.
inline constexpr double kArcRadiusTolerance = 0.002;

// The moves read are rapid, feed and arc PlannedMoves with both ends set, their thread start,
// pass and line; an arc's fullTurn is set when its end lies on its start in X and Y.
struct ProgramReading {
    std::vector<PlannedMove> moves;       // empty when the moves went to a sink
    std::vector<ProgramProblem> problems; // at most kMaxListedProblems
    std::size_t problemCount = 0;         // all problems, listed or not
    std::size_t lineCount = 0;
    std::int32_t startCount = 0; // the highest start number met
    std::int32_t passCount = 0;  // the pass headings met
};

// The reading of the controller a preset names, from the controller table: every one of them
// (and the common convention that AsSet stands for) reads I and J as the centre minus the
// arc's start unless G90.1 is in effect; GRBL refuses G90.1 and Fanuc and Haas both codes.
ReaderOptions ControllerReading(ControllerPreset preset);

// The text may end its lines with LF or CR LF. The moves are collected in the reading.
ProgramReading ReadProgram(std::string_view text, const ReaderOptions& options);
ProgramReading ReadProgram(const std::vector<std::string>& lines, const ReaderOptions& options);
// The moves go to the sink as they are read, in program order; the reading keeps the rest.
ProgramReading ReadProgram(std::string_view text, const ReaderOptions& options, MoveSink& sink);

// The thread start a comment opens ("Rapid to Thread k", letter case ignored), if any.
std::optional<std::int32_t> ThreadStartOf(std::string_view comment);
// Whether a comment heads a cutting pass ("Radial pass i of n", "Spring pass"; letter case
// ignored), and if so whether a later radial pass follows it (i < n).
std::optional<bool> PassHeadingOf(std::string_view comment);

// The angle an arc sweeps in its own sense, in radians, in (0, 2 pi]: a whole turn when
// fullTurn is set; 0 for any other move.
double ArcSweep(const PlannedMove& move);

// Appends the points of an arc, from its start to its end inclusive, in its sense about its
// centre, with Z and the radius changing linearly with the swept angle (a helix; the radius
// changes only for an arc whose end lies off its start's circle). A full turn is divided
// into segmentsPerTurn chords (at least 3); any arc gets at least one chord. Other moves
// give their start and end. The start point is left out when omitStart is set.
void AppendArcPolyline(const PlannedMove& move, int segmentsPerTurn, bool omitStart,
                       std::vector<Point3>& points);

} // namespace spirocut
