#pragma once
// Blanks around values: numbers in a settings file or on a command line are read without the
// spaces and tabs around them, as hand-edited files expect; a text value is taken as it stands.

#include <string_view>

namespace spirocut {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace spirocut
