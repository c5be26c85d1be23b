#include "params/quoted_text.h"

#include "params/text_encoding.h"

namespace spirocut {

std::string QuotedText(std::string_view text, std::string_view mark, std::size_t maxCharacters) {
    const std::size_t kept = Utf8PrefixBytes(text, maxCharacters);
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
