#include "gcode/program_text.h"

#include "gcode/program_limits.h"
#include "params/number_text.h"

#include <cstdint>

namespace spirocut {

namespace {

constexpr int kClearanceDecimals = 5;
constexpr int kInchClearanceDecimals = 4;

std::string TrimmedFixed(double clearanceZ, int decimals) {
    std::string text = FormatFixed(clearanceZ, decimals, '.');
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

} // namespace

std::string ClearanceText(double clearanceZ) {
    return TrimmedFixed(clearanceZ, kClearanceDecimals);
}

std::string InchClearanceText(double clearanceZ) {
    return TrimmedFixed(clearanceZ, kInchClearanceDecimals);
}

std::string CommentSafeText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        if (c == '(') {
            safe.push_back('[');
        } else if (c == ')') {
            safe.push_back(']');
        } else if (c < 0x20u || c == 0x7Fu) {
            safe.push_back(' '); // CR, LF, tab and the other control characters
        } else if (c == 0xC2u && next(1) >= 0x80u && next(1) <= 0x9Fu) {
            safe.push_back(' '); // the C1 controls, NEL among them
            ++i;
        } else if (c == 0xE2u && next(1) == 0x80u && (next(2) == 0xA8u || next(2) == 0xA9u)) {
            safe.push_back(' '); // the line and paragraph separators
            i += 2;
        } else {
            safe.push_back(static_cast<char>(c));
        }
    }
    return safe;
}

std::string LengthLimitMessage() {
    return "The program would be longer than " +
           FormatInteger(static_cast<std::int32_t>(kMaxProgramLines)) +
           " lines; check the pitch P and the number of starts N";
}

std::string CoordinateWordText(double value) {
    return FormatFixed(value, kCoordinateDecimals, '.');
}

std::string InchCoordinateWordText(double value) {
    return FormatFixed(value, kInchCoordinateDecimals, '.');
}

} // namespace spirocut
