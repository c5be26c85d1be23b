#pragma once
// The plan of the whole program for one job: the moves from the opening comments to the
// footer, handed over one at a time as they are planned.

#include "gcode/program.h"
#include "gcode/thread_plan.h"
#include "gcode/toolpath.h"
#include "params/hole_list.h"
#include "params/job_parameters.h"

#include <string_view>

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

// Hands every move of the program for a normalised job to the sink; a pitch of 0 (or not a
// number) plans nothing. Throws GenerationError where the run stops, the moves handed over
// before staying handed over; before the first start when the program would be longer
// than kMaxProgramLines lines in the job's notation.
//
// A job with a hole list cuts its thread in every hole, in the job's order: the opening
// once, where the centre's comment gives way to the number of holes, the safe height and the
// order, and the rapid to clearance height to the rapid to the safe height; then for each
// hole its comment, the rapid across to it at the safe height, the rapid down to its
// clearance height, every pass and start its own job (the job with CX, CY, CZ of the hole)
// makes, and the rapid up to the safe height; the footer once. Before the first line it
// stops where a hole's clearance height or the safe height is not a number, or the list is
// longer than kMaxHoles; the bound on the lines covers every hole.
void PlanProgram(const JobParameters& job, const ParameterTexts& texts, MoveSink& sink);
// The same from the job's plan, PlanThread(job), where the caller has it already. With a hole
// list each hole's plan is made from its own job, and the plan given is not read.
void PlanProgram(const JobParameters& job, const ThreadPlan& plan, const ParameterTexts& texts,
                 MoveSink& sink);

// Puts the hole's centre and top into CX, CY and CZ.
void SetHole(JobParameters& job, const Hole& hole);

// The height of the moves between holes: SafeZ when it is set, else the highest clearance
// height of the holes (top plus G plus TL1); the clearance height for a job without a hole
// list. Throws GenerationError on a floating-point fault.
double SafeHeight(const JobParameters& job);

} // namespace spirocut
