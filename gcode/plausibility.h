#pragma once
// Plausibility checks of a job: does the cutter fit the thread, do the numbers make a path
// a machine can run, does the program say what the chosen notation means. They only look;
// none of them changes the job or the program.

#include "gcode/dialect.h"
#include "gcode/program_plan.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_plan.h"
#include "params/controller_preset.h"
#include "params/job_fields.h"
#include "params/job_parameters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

// Stable names of the checks, in the order CheckPlausibility lists them.
namespace CheckIds {
inline constexpr std::string_view NeckClearsCrest = "neck-clears-crest";
inline constexpr std::string_view ToolFitsBore = "tool-fits-bore"; // internal threads only
inline constexpr std::string_view NeckThinnerThanTip = "neck-thinner-than-tip";
inline constexpr std::string_view ThreadWithinTool = "thread-within-tool";
inline constexpr std::string_view LengthBelowPoint = "length-below-point";
inline constexpr std::string_view PitchPerStart = "pitch-per-start";
inline constexpr std::string_view ClearancePositive = "clearance-positive";
inline constexpr std::string_view FeedPositive = "feed-positive";
inline constexpr std::string_view ThreadDiameterPositive = "thread-diameter-positive";
inline constexpr std::string_view ToolDiameterPositive = "tool-diameter-positive";
inline constexpr std::string_view NeckDiameterPositive = "neck-diameter-positive";
inline constexpr std::string_view StartsAtLeastOne = "starts-at-least-one";
inline constexpr std::string_view PathRadiusPositive = "path-radius-positive";
inline constexpr std::string_view HeaderStartsSpindle = "header-starts-spindle";
// Listed only for a job of more than one radial pass.
inline constexpr std::string_view PassesTooMany = "passes-too-many";
inline constexpr std::string_view NotationWithG901 = "notation-with-g90.1";
// Listed only for a job with a hole list. The other checks look at the thread, the tool and
// the notation, which every hole shares, so they are listed once whatever the holes.
inline constexpr std::string_view SafeHeightClearsHoles = "safe-height-clears-holes";
// Listed only for a job with cutter compensation: a D register that names a tool, a
// controller that compensates, and an entry and half circles inside a hole longer than a
// wear radius of kCompensationWearLimit.
inline constexpr std::string_view CompensationToolNumber = "compensation-tool-number";
inline constexpr std::string_view CompensationOnController = "compensation-on-controller";
inline constexpr std::string_view CompensationEntryFits = "compensation-entry-fits";
// Listed only for a job with cutting data (Teeth, Vc and Fz above 0): a spindle speed
// within kMinSpindleSpeed to kMaxSpindleSpeed, a feed per tooth of at least
// kMinFeedPerTooth, and no other S in a header that starts the spindle.
inline constexpr std::string_view SpindleSpeedInRange = "spindle-speed-in-range";
inline constexpr std::string_view FeedPerToothCuts = "feed-per-tooth-cuts";
inline constexpr std::string_view HeaderSpindleSpeed = "header-spindle-speed";
// Listed only for a job with a start block: a tool number for its T and H words (quiet under
// a controller that takes neither).
inline constexpr std::string_view StartBlockToolNumber = "start-block-tool-number";
// Listed only for a cutter that names the pitches its tooth form cuts.
inline constexpr std::string_view PitchWithinCutter = "pitch-within-cutter";
// Listed only for a job whose tool or thread is larger than any thread mill cuts (a diameter
// or length beyond kLargestThreadMillSize millimetres, or 12 inches in an inch job): most
// often a job whose numbers were given in other units than it declares.
inline constexpr std::string_view SizesOfAThreadMill = "sizes-of-a-thread-mill";
// Listed only for a fit with a pitch-diameter tolerance whose section as cut is known: the
// pitch diameter the cutter's sweep leaves within the zone, a hint when the sweep takes more
// than a quarter of the tolerance (quiet with the profile correction, which allows for it), and
// a hint when the aim sits on the maximum-material limit of the zone (0 %), where the cutter's
// deflection pushes it out.
inline constexpr std::string_view PitchDiameterAsCut = "pitch-diameter-as-cut";
inline constexpr std::string_view SweepWithinTolerance = "sweep-within-tolerance";
inline constexpr std::string_view AimLeavesMargin = "aim-leaves-margin";
// Listed as well with the profile correction, which moves the root the tip cuts: the major
// diameter of a hole at least the thread's diameter D, the minor diameter of a stud at most the
// basic minor diameter.
inline constexpr std::string_view RootDiameterAsCut = "root-diameter-as-cut";
// Listed only for a cutter or a thread whose profile angle is not 60 degrees: the cutter's
// profile angle (ToolAngle) that of the thread's flanks.
inline constexpr std::string_view ToolAngleMatchesThread = "tool-angle-matches-thread";
// Listed only for a dryseal thread (ThreadStandard::DrysealRoots): the root truncation the
// cutter's tip flat cuts within the standard's limits for the pitch.
inline constexpr std::string_view DrysealRootTruncation = "dryseal-root-truncation";
// The controller checks, in the order CheckController lists them.
inline constexpr std::string_view ArcsReadAsWritten = "arcs-read-as-written";
inline constexpr std::string_view NumbersInRange = "numbers-in-range";
inline constexpr std::string_view HeaderFooterComments = "header-footer-comments";
// Quiet unless the program has subprograms: no O word of the header or the footer, nor the P
// word of an M98 there, takes a number of the program's subprograms.
inline constexpr std::string_view SubprogramNumbersFree = "subprogram-numbers-free";
inline constexpr std::string_view GrblAcceptsProgram = kGrblRefusalCheck; // GRBL preset
inline constexpr std::string_view FanucAcceptsCodes = kFanucRefusalCheck; // Fanuc preset
} // namespace CheckIds

// The largest wear radius the compensated entry inside a hole must exceed, mm: the entry
// line and the half circles are half the smallest pass radius long.
inline constexpr double kCompensationWearLimit = 0.1;
// The largest diameter or length of a tool or thread a thread mill makes, in millimetres, and
// in inches for an inch job.
inline constexpr double kLargestThreadMillSize = 300.0;
inline constexpr double kLargestThreadMillSizeInches = 12.0;

struct CheckResult {
    std::string_view id; // one of CheckIds
    bool fired = false;
    std::string message; // plain words with the numbers behind them; empty when quiet
};

// Every check, fired or not, in a fixed order (an internal thread's list has the bore check
// after the neck's). Never throws.
std::vector<CheckResult> CheckPlausibility(const JobParameters& job);
// The same for the thread of the job's program plan, which the checks of fits, bores, radii and
// passes read.
std::vector<CheckResult> CheckPlausibility(const JobParameters& job, const ThreadPlan& plan);

// The cutter's profile angle against the flank angle of the job's thread.
CheckResult ToolAngleCheck(const JobParameters& job);
// The root truncation the cutter's tip flat cuts against the dryseal limits of the crest
// pitch (gcode/dryseal_truncation.h), whatever the job's standard; fired too for a pitch of no
// dryseal thread.
CheckResult DrysealRootCheck(const JobParameters& job);

// The row of the field whose value alone makes the job's standard refuse it (JobRefusal), tried
// in this order: the starts N (a pipe thread has one), the fit (a class the standard has not),
// the thread type (Rp is internal only). Null when the standard takes the job, or when no one of
// them alone lifts the refusal. Never throws.
const JobField* RefusedField(const JobParameters& job);

// Whether the text holds a word M3, M03, M4 or M04 (either letter case; not M30, M3.1 or a
// letter run such as "NUM3") outside comments in parentheses and after a semicolon.
bool StartsSpindle(std::string_view gcode);

// The spindle speeds the header's S words set outside comments (either letter case), in
// their order.
std::vector<double> SpindleSpeedsOf(std::string_view gcode);

// Only the checks that fired.
std::vector<CheckResult> FiredChecks(const JobParameters& job);
std::vector<CheckResult> FiredChecks(const JobParameters& job, const ThreadPlan& plan);

// Checks of what the controller makes of the program, fired or not, in a fixed order: are the
// arcs read the way they were written, is every number one a controller reads (no more than
// kMaxWrittenNumber, no exponent), does every comment of the header and the footer close on
// its line (every preset), and does the chosen controller take every line (the GRBL and Fanuc
// presets; quiet under the others). Never throws.
std::vector<CheckResult> CheckController(const JobParameters& job);
// The same from the record the writer kept while writing the job's program, which is then not
// written again.
std::vector<CheckResult> CheckController(const JobParameters& job, const ProgramRecord& record);

// The fired plausibility checks followed by the fired controller checks: what the window, the
// preview and the command line report.
std::vector<CheckResult> AllFiredChecks(const JobParameters& job);
std::vector<CheckResult> AllFiredChecks(const JobParameters& job, const ProgramRecord& record);
// The same from the program's plan and the record the writer kept while writing it: what a
// regeneration reports, with nothing planned or written again.
std::vector<CheckResult> AllFiredChecks(const ProgramPlan& plan, const ProgramRecord& record);

// The G codes of a text outside its comments (in parentheses, after a semicolon), each as ten
// times its number (G90.1 is 901, G041 is 410); -1 for a code with more than one decimal.
std::vector<int> GCodesOf(std::string_view gcode);

// The characters GRBL keeps of a line: without blanks and comments.
std::size_t GrblLineLength(std::string_view line);

} // namespace spirocut
