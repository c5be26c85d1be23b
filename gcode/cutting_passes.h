#pragma once
// The passes of the starts: the depth shared among radial passes, each running every start
// on its own radius, shallow to deep, then an optional spring pass on the final radius; and
// for each radius the plan of the starts the job's thread type, hand and direction call for:
//
//   thread    hand   direction     arcs  travel
//   external  right  climb         G2    top down
//   external  right  conventional  G3    bottom up
//   external  left   climb         G2    bottom up
//   external  left   conventional  G3    top down
//   internal  right  climb         G3    bottom up
//   internal  right  conventional  G2    top down
//   internal  left   climb         G3    top down
//   internal  left   conventional  G2    bottom up
//
// A right-hand helix rises as it turns anticlockwise; with the spindle turning clockwise,
// climb milling runs clockwise around a stud and anticlockwise inside a hole.

#include "gcode/program_writer.h"
#include "gcode/thread_plan.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <cstdint>
#include <vector>

namespace spirocut {

// The radii of the passes for n (1 to 50) passes from the radius at which the tip touches
// the material, r0, to the final radius rf: pass i (1 to n) runs on r0 + (rf - r0) sqrt(i/n),
// so each removes about the same area of the thread's section, and pass n exactly on rf. A
// spring pass adds rf once more. Throws GenerationError on a floating-point fault.
std::vector<double> PassRadii(double r0, double rf, std::int32_t passes, bool springPass);

// The radius at which the tool's tip touches the material: (shank upper limit + TD) / 2
// outside a stud, (D1 - TD) / 2 inside a hole.
double TouchRadius(const JobParameters& job, double shankUpper, double minorDiameter);

// Whether the job's starts are cut with anticlockwise arcs (G3), and whether they travel up.
ArcSense HelixSense(const JobParameters& job);
bool TravelsUp(const JobParameters& job);

// Whether the program names its passes: more than one, or a spring pass.
bool HasPassComments(const JobParameters& job);

// Hands the moves of every pass of the plan (its passRadii) to the sink: with pass
// comments, each pass's comment and its own feed rate, compensated for its radius, before
// its starts. Throws GenerationError on a floating-point fault; the caller has counted the
// lines.
void PlanPasses(const JobParameters& job, const ThreadPlan& plan, MoveSink& sink);

// The lines PlanPasses makes in the notation, saturating at kMaxProgramLines + 1.
std::uint64_t CountPassLines(const JobParameters& job, const ThreadPlan& plan,
                             const ArcNotation& notation);

} // namespace spirocut
