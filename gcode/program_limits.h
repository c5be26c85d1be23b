#pragma once
// The bounds of a generated program: its length, and the numbers it writes.

#include "params/job_units.h"

#include <cstddef>

namespace spirocut {

// No run writes more lines than this.
inline constexpr std::size_t kMaxProgramLines = 1'000'000;

// The largest coordinate (mm) or feed (mm/min) a controller reads in the program's number
// format: five digits before the point. Beyond it a number needs more digits than controllers
// take, and from 1E15 on it is written with an exponent, which they refuse.
inline constexpr double kMaxWrittenNumber = 99999.99999;

// Decimals of every feed the program writes (F152.92).
inline constexpr int kFeedDecimals = kProgramFeedDecimals;

} // namespace spirocut
