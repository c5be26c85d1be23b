#include "gcode/program_text.h"

#include "gcode/program_limits.h"
#include "params/number_text.h"

#include <cstdint>

namespace spirocut {

namespace {

constexpr int kClearanceDecimals = 5;

} // namespace

std::string ClearanceText(double clearanceZ) {
    std::string text = FormatFixed(clearanceZ, kClearanceDecimals, '.');
    if (text.find('.') == std::string::npos || text.find('E') != std::string::npos) {
        return text;
    }
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

std::string CommentSafeText(std::string_view text) {
    std::string safe(text);
    for (char& c : safe) {
        if (c == '(') {
            c = '[';
        } else if (c == ')') {
            c = ']';
        }
    }
    return safe;
}

std::string LengthLimitMessage() {
    return "The program would be longer than " +
           FormatInteger(static_cast<std::int32_t>(kMaxProgramLines)) +
           " lines; check the pitch P and the number of starts N";
}

} // namespace spirocut
