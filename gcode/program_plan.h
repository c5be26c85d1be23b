#pragma once
// The plan of the whole program for one job, made once per regeneration: the opening with its
// comments as data, the holes in the order they are cut with the heights of each, one thread
// plan that every hole shares, and the footer. The writer, the line count, the cutting time,
// the checks and the preview all read this one value; none of them plans the thread again.
//
// A hole is the thread moved to the hole's centre and top: its fits, radii, passes and feeds
// are the plan's own, and only its heights (clearance, thread bottom, tool bottom, the helix's
// rise) are the hole's, computed from its top as the plan of its own job would compute them.

#include "gcode/job_texts.h"
#include "gcode/thread_plan.h"
#include "gcode/toolpath.h"
#include "params/controller_preset.h"
#include "params/hole_list.h"
#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

// The words of a program of several holes, for the writer and whoever reads them back: each
// hole's comment "Hole 3 of 8 at X10.00000 Y0.00000 Z-2.00000" (its number in the list,
// the list's length, its centre and top as coordinates are written), and the order.
namespace words {
inline constexpr std::string_view kHolePrefix = "Hole ";
inline constexpr std::string_view kHoleOf = " of ";
inline constexpr std::string_view kHoleAt = " at ";
inline constexpr std::string_view kHoleOrderAsListed = "Hole Order: As Listed";
inline constexpr std::string_view kHoleOrderShortestTravel = "Hole Order: Shortest Travel";
inline constexpr std::string_view kHoleOrderPrefix = "Order: ";
} // namespace words

// Separates two blocks of a header or footer typed on one line ("G0 G53 Z0|M30"); inside
// parentheses it is a character of the comment.
inline constexpr char kBlockSeparator = '|';

// One move of the opening or the footer, with the text of a comment or a line as it stands
// held here.
struct PlanItem {
    PlannedMove move;
    std::string text;
};

// A hole of the program, in the order the holes are cut.
struct PlannedHole {
    std::size_t number = 0; // its place in the job's list, from 1
    Hole hole;
    PlanHeights heights; // the thread's heights at the hole's top
    std::string comment; // "Hole 3 of 8 at X.. Y.. Z.."
    MoveTally passes;    // the moves of its passes and starts
    // Where the thread is a subprogram: the one the hole calls (an index of the plan's
    // subprogramTops).
    std::size_t subprogram = 0;
};

struct ProgramPlan {
    // The normalised job as planned and the field texts the opening quotes.
    JobParameters job;
    ParameterTexts texts;
    // A pitch of 0 (or not a number): the program has no line at all.
    bool empty = false;

    // The thread, planned once: at the job's centre, or at the first hole cut.
    ThreadPlan thread;
    // The holes in the order they are cut, and the height of the moves between them; empty
    // for the one thread at the job's centre.
    std::vector<PlannedHole> holes;
    double safeZ = 0.0;
    bool automaticSafeZ = true;

    // How the program writes the holes: each out in full (None), or the thread once as a
    // subprogram called for each hole, in the controller's form. An O-word subroutine takes
    // the hole's top as a parameter, so one serves every hole; under M98 the shift moves X and
    // Y only, so each height of the holes' tops has a subprogram of its own, in the order the
    // heights are first met, numbered from subprogramNumber.
    SubprogramForm subprograms = SubprogramForm::None;
    std::int32_t subprogramNumber = 0;
    std::vector<double> subprogramTops;
    // Whether the whole turns of each helix run as one arc with their count.
    bool turnsInOneArc = false;

    // The opening, from the header to the feed rate of a single pass, as far as it goes: a
    // fault stops the program after the opening's items (before its first line when there
    // are none), with this message.
    std::vector<PlanItem> opening;
    std::optional<std::string> fault;
    // The footer: the end block of a start block and the G Code footer.
    std::vector<PlanItem> footer;

    // The moves of the whole program, tallied, and the lines the job's notation makes of
    // them (saturating at kMaxProgramLines + 1); kept also when the plan stops.
    MoveTally tally;
    std::uint64_t lines = 0;

    // The cutting time, minutes, when the opening writes it (WritesCuttingTime).
    std::optional<double> cuttingMinutes;

    // What the program leaves out of the job because its controller lacks it, each in a
    // sentence: the command line tells them on its error stream.
    std::vector<std::string> notices;
};

// Plans the program of a normalised job. Never throws a GenerationError: where the run stops
// is in the plan.
ProgramPlan PlanProgram(const JobParameters& job, const ParameterTexts& texts);

// Hands every move of the plan to the sink, in program order. Throws GenerationError where
// the run stops, the moves handed over before staying handed over.
void EmitProgram(const ProgramPlan& plan, MoveSink& sink);

// Hands the moves of the plan to the sink as the program writes them: where the plan has
// subprograms, their definitions and a call for each hole instead of the holes' threads; where
// it runs whole turns as one arc, such an arc in place of the turns. Without either, the moves
// of EmitProgram. The writer and the line count read these; every other reader of the path
// takes EmitProgram's, which are the same cuts.
void EmitWrittenProgram(const ProgramPlan& plan, MoveSink& sink);

// Whether the plan's program is written as EmitProgram hands over its moves.
bool WrittenAsPlanned(const ProgramPlan& plan);

// The subprogram form the job's program takes: the controller's, for a job with a hole list
// that asks for Subprograms; None otherwise.
SubprogramForm SubprogramFormOf(const JobParameters& job);

// The O and P numbers the job's subprograms take, for the plan and the checks: from the one
// after the program's own where the controller numbers programs (below it where they would
// pass 9999), else from 100; empty without subprograms, or where the range has too few.
std::vector<std::int32_t> SubprogramNumbers(const JobParameters& job);

// Whether the job's helices run their whole turns as one arc: TurnsInOneArc under a
// controller that reads an arc's turns.
bool WritesTurnsInOneArc(const JobParameters& job);

// Plans the job and hands its moves to the sink: EmitProgram(PlanProgram(job, texts), sink).
void PlanProgram(const JobParameters& job, const ParameterTexts& texts, MoveSink& sink);

// The cutting time of the plan's program, minutes: every hole's passes and starts. Empty
// when the program writes no start (a pitch of 0, a fault in the plan) or would be longer
// than any program may be.
std::optional<double> CuttingMinutes(const ProgramPlan& plan);
// The same for a job, planned here.
std::optional<double> CuttingMinutes(const JobParameters& job);

// The opening comment on the stock to turn or bore before threading, for the job's diameter,
// pitch, starts, thread type and fit: "Shank diameter prior to threading: ..." for an external
// thread, "Bore diameter prior to threading: ..." for an internal one. Throws GenerationError
// where the program would stop there.
std::string StockComment(const JobParameters& job);

// Puts the hole's centre and top into CX, CY and CZ.
void SetHole(JobParameters& job, const Hole& hole);

// The height of the moves between holes: SafeZ when it is set, else the highest clearance
// height of the holes (top plus G plus TL1); the clearance height for a job without a hole
// list. Throws GenerationError on a floating-point fault.
double SafeHeight(const JobParameters& job);

} // namespace spirocut
