#pragma once
// The plan of every start of an internal thread (a tapped hole or nut): rapid above the
// hole's centre, feed down its axis to the bottom of the thread, a half circle out to the
// helix, the helix upward in complete circles and a final partial arc, a half circle back to
// the axis, and the rise to clearance height.

#include "gcode/program_writer.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <cstdint>

namespace spirocut {

// The heights of the helix, the same for every start: it rises from the thread bottom
// CZ - L in complete circles (one pitch P each) while a whole circle still ends at or below
// the top, and then in one partial arc to the top, half a crest pitch p = P / N above CZ, so
// that the tool's point leaves the thread at least p/2 above the top of the thread.
struct HelixRise {
    double bottomZ = 0.0;
    double topZ = 0.0;
    double circlesTopZ = 0.0;  // the height after the complete circles
    std::uint64_t circles = 0; // complete circles of one start
    bool partial = false;      // a partial arc from circlesTopZ up to topZ follows
    bool tooMany = false;      // more circles than any program may have; not counted on
};

// The heights for the job; the helix of an external thread cut from the bottom up climbs the
// same way. Throws GenerationError on a floating-point fault.
HelixRise HelixRiseOf(const JobParameters& job);

// Hands the moves of every start to the sink as they are planned, without bounding their
// number (the caller has counted them). Throws GenerationError on a floating-point fault.
void PlanInternalPaths(const JobParameters& job, double pathRadius, MoveSink& sink);

// The number of lines the moves of PlanInternalPaths make in the notation, found without
// planning them (saturating at kMaxProgramLines + 1); it depends on the heights alone, which
// are the same for every start. Where the planning would stop at a floating-point fault, at
// least the lines of the moves planned before it.
std::uint64_t CountInternalPathLines(const JobParameters& job, const ArcNotation& notation);

} // namespace spirocut
