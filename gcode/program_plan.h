#pragma once
// The plan of the whole program for one job: the moves from the opening comments to the
// footer, handed over one at a time as they are planned.

#include "gcode/program.h"
#include "gcode/thread_plan.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

namespace spirocut {

// Hands every move of the program for a normalised job to the sink; a pitch of 0 (or not a
// number) plans nothing. Throws GenerationError where the run stops, the moves handed over
// before staying handed over; before the first start when the program would be longer
// than kMaxProgramLines lines in the job's notation.
void PlanProgram(const JobParameters& job, const ParameterTexts& texts, MoveSink& sink);
// The same from the job's plan, PlanThread(job), where the caller has it already.
void PlanProgram(const JobParameters& job, const ThreadPlan& plan, const ParameterTexts& texts,
                 MoveSink& sink);

} // namespace spirocut
