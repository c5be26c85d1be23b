#pragma once
// The bound on the length of a generated program.

#include <cstddef>

namespace spirocut {

// No run writes more lines than this.
inline constexpr std::size_t kMaxProgramLines = 1'000'000;

} // namespace spirocut
