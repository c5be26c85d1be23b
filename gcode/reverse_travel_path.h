#pragma once
// The plans of the starts that travel the other way along the thread from the climb-milled
// right-hand ones: an external thread cut from the bottom up (anticlockwise, G3) and an
// internal thread cut from the top down (clockwise, G2). Both are right-hand helices; a
// left-hand thread is their mirror image (gcode/mirrored_hand.h).
//
// External, bottom up: at clearance height to a point outside the stud where the whole tool
// clears it, rapid down to the thread bottom, a half circle in that meets the helix
// tangentially from outside, the helix upward until the point is half a crest pitch above
// CZ, the feed straight away and the rise to clearance height.
//
// Internal, top down: above the hole's axis, feed down it to half a crest pitch above CZ, a
// half circle out to the helix, the helix downward to the thread bottom, a half circle back
// to the axis and the rise up it to clearance height.

#include "gcode/program_writer.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <cstdint>

namespace spirocut {

// Hand the moves of every start to the sink as they are planned, without bounding their
// number (the caller has counted them). Throw GenerationError on a floating-point fault.
void PlanExternalRisingPaths(const JobParameters& job, double pathRadius, MoveSink& sink);
void PlanInternalDescendingPaths(const JobParameters& job, double pathRadius, MoveSink& sink);

// The number of lines the moves of each plan make in the notation (saturating at
// kMaxProgramLines + 1), from the heights alone, which are the same for every start.
std::uint64_t CountExternalRisingPathLines(const JobParameters& job, const ArcNotation& notation);
std::uint64_t CountInternalDescendingPathLines(const JobParameters& job,
                                               const ArcNotation& notation);

// The distance from the thread axis of the point outside the stud where the external
// bottom-up start goes down: the whole tool clears the stud by 1 mm, D/2 + TD/2 + 1.
double OutsideStudRadius(const JobParameters& job);

} // namespace spirocut
