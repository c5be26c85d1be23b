#pragma once
// A standard that exists only in the tests: a 55-degree parallel form with two sizes, its own
// callouts ("TS1/2", "TS 3/4-1i LH") and classes, registered after the built-in standards as a
// new standard would be. Everything the registry drives must take it up without a change.

#include "gcode/thread_standard.h"
#include "params/standard_registry.h"

#include <cstdint>

namespace spirocut::testing_support {

// Its number: the next after the built-in standards.
inline constexpr std::int32_t kParallel55Number = 7;
// Its sizes: 1/2 and 3/4 with 14 threads per inch, major diameters 20.955 and 26.441 mm.
inline constexpr double kParallel55HalfDiameter = 20.955;
inline constexpr double kParallel55Pitch = 25.4 / 14.0;

const StandardEntry& Parallel55Entry();
const ThreadStandard& Parallel55Standard();

// Adds its entry and its implementation; once per process, before anything reads the
// registry. Returns whether both were taken.
bool RegisterParallel55();

} // namespace spirocut::testing_support
