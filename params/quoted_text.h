#pragma once
// A piece of the user's text as a message quotes it: a table cell, a thread callout, a line of
// a program.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace spirocut {

// No cut: the whole text is quoted.
inline constexpr std::size_t kWholeText = std::numeric_limits<std::size_t>::max();

// The text between the marks, on one line (each control character shown as "?"), cut after
// at most maxBytes bytes with "..." before the closing mark; a cut never splits a UTF-8
// character.
std::string QuotedText(std::string_view text, std::string_view mark = "'",
                       std::size_t maxBytes = kWholeText);

} // namespace spirocut
