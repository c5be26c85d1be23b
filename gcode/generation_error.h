#pragma once
// The error that stops a run of the generator, and the words of its floating-point faults.

#include <stdexcept>

namespace spirocut {

// A run of the generator that cannot go on; the message is shown to the user as it stands.
class GenerationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kDivisionByZeroMessage = "Floating point division by zero";
inline constexpr const char* kInvalidOperationMessage = "Invalid floating point operation";
inline constexpr const char* kOverflowMessage = "Floating point overflow";

} // namespace spirocut
