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

#include "gcode/thread_plan.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <cstdint>
#include <vector>

namespace spirocut {

// Whether the job's starts are cut with anticlockwise arcs (G3), and whether they travel up.
ArcSense HelixSense(const JobParameters& job);
bool TravelsUp(const JobParameters& job);

// Hands the moves of every pass of the plan (its passRadii) to the sink: with pass
// comments, each pass's comment and its own feed rate, compensated for its radius, before
// its starts. Throws GenerationError on a floating-point fault; the caller has counted the
// lines.
void PlanPasses(const JobParameters& job, const ThreadPlan& plan, MoveSink& sink);

// The moves PlanPasses hands over, tallied without planning them; saturated when there are
// more than any program may have.
MoveTally TallyPasses(const JobParameters& job, const ThreadPlan& plan);

} // namespace spirocut
