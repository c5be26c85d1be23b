#pragma once
// The words the writer leaves in a program's comments for a reader to find: the start of each
// thread start and the heading of each cutting pass. The planners write them and the program
// reader looks for them (letter case ignored), so both spell them from here.

#include <string_view>

namespace spirocut::words {

// "Rapid to Thread k ..." opens start k (counted from 1).
inline constexpr std::string_view kThreadStartPrefix = "Rapid to Thread ";
// "Radial pass i of n" heads radial pass i of n; "Spring pass" the spring pass.
inline constexpr std::string_view kRadialPassPrefix = "Radial pass ";
inline constexpr std::string_view kRadialPassOf = " of ";
inline constexpr std::string_view kSpringPass = "Spring pass";

} // namespace spirocut::words
