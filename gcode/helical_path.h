#pragma once
// The blocks of every start of the thread: rapid, note, partial arc, complete circles,
// feed-away and retract.

#include "gcode/line_sink.h"
#include "params/job_parameters.h"

#include <cstdint>

namespace spirocut {

void WriteHelicalPaths(const JobParameters& job, double pathRadius, LineSink& sink);

// The number of lines WriteHelicalPaths would write for this job, found without writing
// them (saturating; used to refuse programs longer than kMaxProgramLines).
std::uint64_t CountHelicalPathLines(const JobParameters& job, double pathRadius);

} // namespace spirocut
