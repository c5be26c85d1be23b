#pragma once
// The blocks of every start of the thread: rapid, note, partial arc, complete circles,
// feed-away and retract.

#include "gcode/line_sink.h"
#include "params/job_parameters.h"

#include <cstdint>

namespace spirocut {

// Throws GenerationError on a floating-point fault, and, before writing anything, when the
// blocks would be longer than kMaxProgramLines.
void WriteHelicalPaths(const JobParameters& job, double pathRadius, LineSink& sink);

// The number of lines WriteHelicalPaths would write for this job, found without writing
// them (saturating at kMaxProgramLines + 1; used to refuse programs longer than
// kMaxProgramLines). Where the writing would stop at a floating-point fault, at least the
// lines written before it.
std::uint64_t CountHelicalPathLines(const JobParameters& job, double pathRadius);

} // namespace spirocut
