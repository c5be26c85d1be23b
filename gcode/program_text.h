#pragma once
// Words shared by the opening lines and the per-start blocks of the program.

#include <string>

namespace spirocut {

// The height of a "G0 Z" line: five decimals with "." as separator, then without trailing
// zeros and without a trailing separator ("G0 Z3.5", "G0 Z0", "G0 Z0.00001"). A value too
// large for fixed decimals keeps its scientific text.
std::string ClearanceText(double clearanceZ);

// The message of a run that stops because the program would be longer than
// kMaxProgramLines.
std::string LengthLimitMessage();

} // namespace spirocut
