#pragma once
// The section as cut in words and numbers, for the command line's --as-cut: the pitch diameter
// planned and as cut, the tolerance limits, the major and minor diameters as cut, the flank's
// deviation, and the section itself as lines "radius,half-width planned,half-width as cut".

#include "gcode/thread_plan.h"
#include "params/job_parameters.h"

#include <optional>
#include <string>
#include <vector>

namespace spirocut {

// The radii the report samples the section at, from the basic minor diameter to the root in a
// hole, from the root to the shank on a stud.
inline constexpr int kSectionReportRows = 41;

// The report's lines (without line ends), in the program's units; empty when the plan holds
// no section.
std::vector<std::string> SectionReportLines(const JobParameters& job, const ThreadPlan& plan);

} // namespace spirocut
