#pragma once
// The plan of every start of the thread: rapid, note, partial arc, complete circles,
// feed-away and retract.

#include "gcode/thread_plan.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <cstdint>

namespace spirocut {

// Hands the moves of every start to the sink as they are planned, without bounding their
// number (the caller has counted them). Throws GenerationError on a floating-point fault.
void PlanHelicalPaths(const JobParameters& job, const ThreadPlan& plan, double pathRadius,
                      MoveSink& sink);

// The moves PlanHelicalPaths hands over, tallied without planning them (saturated when there
// are more than any program may have). Where the planning would stop at a floating-point
// fault, at least the moves planned before it.
MoveTally TallyHelicalPaths(const JobParameters& job, const ThreadPlan& plan, double pathRadius);

} // namespace spirocut
