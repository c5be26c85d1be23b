#pragma once
// Words shared by the opening lines and the per-start blocks of the program.

#include <string>
#include <string_view>

namespace spirocut {

// The height of a "G0 Z" line: five decimals with "." as separator, then without trailing
// zeros and without a trailing separator ("G0 Z3.5", "G0 Z0", "G0 Z0.00001"). A value too
// large for fixed decimals keeps its scientific text.
std::string ClearanceText(double clearanceZ);
// The same with four decimals, for an inch program.
std::string InchClearanceText(double clearanceZ);

// A text as it is quoted inside a comment, whatever its source (a field, a job file, --set):
// "(" is written as "[" and ")" as "]", so that the comment stays one comment (a controller
// refuses a nested "(" and ends the comment at a ")"), and every line break or other control
// character (CR, LF, tab, the C1 controls, U+2028 and U+2029) as a blank, so that the comment
// stays on its line and no quoted text becomes a line of G-code. Any other text is returned
// unchanged.
std::string CommentSafeText(std::string_view text);

// The message of a run that stops because the program would be longer than
// kMaxProgramLines.
std::string LengthLimitMessage();

// Decimals of every coordinate and centre word in the program: five in millimetres, four in
// inches.
inline constexpr int kCoordinateDecimals = 5;
inline constexpr int kInchCoordinateDecimals = 4;

// The fixed-decimal text of a coordinate with "." as separator, in millimetres or inches.
std::string CoordinateWordText(double value);
std::string InchCoordinateWordText(double value);

} // namespace spirocut
