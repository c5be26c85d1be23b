#include "params/quoted_text.h"

#include <algorithm>

namespace spirocut {

std::string QuotedText(std::string_view text, std::string_view mark, std::size_t maxBytes) {
    std::size_t kept = std::min(text.size(), maxBytes);
    // A cut inside a character moves back to its first byte.
    while (kept < text.size() && kept > 0 &&
           (static_cast<unsigned char>(text[kept]) & 0xC0u) == 0x80u) {
        --kept;
    }
    std::string quoted(mark);
    for (const char c : text.substr(0, kept)) {
        const auto byte = static_cast<unsigned char>(c);
        quoted.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
    }
    if (kept < text.size()) {
        quoted += "...";
    }
    return quoted.append(mark);
}

} // namespace spirocut
