#pragma once
// The plan of every start of the thread: rapid, note, partial arc, complete circles,
// feed-away and retract.

#include "gcode/line_sink.h"
#include "gcode/program_writer.h"
#include "gcode/thread_plan.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <cstdint>

namespace spirocut {

// Hands the moves of every start to the sink as they are planned, without bounding their
// number (the caller has counted them). Throws GenerationError on a floating-point fault.
void PlanHelicalPaths(const JobParameters& job, const ThreadPlan& plan, double pathRadius,
                      MoveSink& sink);

// The number of lines the moves of PlanHelicalPaths make in the notation, found without
// planning them (saturating at kMaxProgramLines + 1; used to refuse programs longer than
// kMaxProgramLines). Where the planning would stop at a floating-point fault, at least the
// lines of the moves planned before it.
std::uint64_t CountHelicalPathLines(const JobParameters& job, const ThreadPlan& plan,
                                    double pathRadius, const ArcNotation& notation);
// The same for the job's plan, and in the job's own notation.
std::uint64_t CountHelicalPathLines(const JobParameters& job, double pathRadius,
                                    const ArcNotation& notation);
std::uint64_t CountHelicalPathLines(const JobParameters& job, double pathRadius);

// The lines of the starts in the job's notation. Throws GenerationError on a floating-point
// fault, and, before writing anything, when they would be longer than kMaxProgramLines.
void WriteHelicalPaths(const JobParameters& job, double pathRadius, LineSink& sink);

} // namespace spirocut
