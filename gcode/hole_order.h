#pragma once
// The order in which a program cuts a job's holes: as listed, or along a short travel from
// one to the next. The travel is measured across, in X and Y: every hole is left upwards and
// entered from above, which costs the same in any order.

#include "params/hole_list.h"
#include "params/job_parameters.h"

#include <cstddef>
#include <vector>

namespace spirocut {

// The indices of the holes (into the list) in the order they are cut. As listed: 0, 1, 2, ...
// Shortest travel: the nearest remaining hole from the first one on (the lower index on a
// tie), then improved by 2-opt (reversing a stretch of the order while that shortens the
// path, each reversal tried among the closest holes of the stretch's neighbour); the first
// hole stays first and the path ends wherever it is shortest. The same list always gives
// the same order. A distance that is not a number is never the nearest, and a reversal whose
// gain is not a number is never taken.
std::vector<std::size_t> OrderHoles(const std::vector<Hole>& holes, HoleOrdering ordering);

// The length of the travel across, in X and Y, from hole to hole in the order.
double TravelLength(const std::vector<Hole>& holes, const std::vector<std::size_t>& order);

} // namespace spirocut
