#include "params/text_encoding.h"

#include <array>
#include <cstdint>
#include <optional>

namespace spirocut {

namespace {

constexpr bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

// The code points of the bytes 0x80 to 0x9F; the undefined bytes keep their own number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80-0x87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88-0x8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90-0x97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98-0x9F
};

void AppendUtf8(std::string& text, char32_t code) {
    const auto byte = [](std::uint32_t value) { return static_cast<char>(value); };
    const auto value = static_cast<std::uint32_t>(code);
    if (value < 0x80u) {
        text.push_back(byte(value));
    } else if (value < 0x800u) {
        text.push_back(byte(0xC0u | (value >> 6u)));
        text.push_back(byte(0x80u | (value & 0x3Fu)));
    } else if (value < 0x10000u) {
        text.push_back(byte(0xE0u | (value >> 12u)));
        text.push_back(byte(0x80u | ((value >> 6u) & 0x3Fu)));
        text.push_back(byte(0x80u | (value & 0x3Fu)));
    } else {
        text.push_back(byte(0xF0u | (value >> 18u)));
        text.push_back(byte(0x80u | ((value >> 12u) & 0x3Fu)));
        text.push_back(byte(0x80u | ((value >> 6u) & 0x3Fu)));
        text.push_back(byte(0x80u | (value & 0x3Fu)));
    }
}

constexpr char32_t kReplacementCharacter = 0xFFFD;

// UTF-16 code units after the byte-order mark, in UTF-8; empty when the bytes cannot be text
// (an odd count, or a NUL character). An unpaired surrogate becomes U+FFFD.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (first << 8u) | second
                                                    : (second << 8u) | first);
    };
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const std::uint32_t code = unit(i);
        if (code == 0) {
            return std::nullopt;
        }
        if (code >= 0xD800u && code <= 0xDBFFu && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00u && low <= 0xDFFFu) {
                AppendUtf8(text, static_cast<char32_t>(0x10000u + ((code - 0xD800u) << 10u) +
                                                       (low - 0xDC00u)));
                i += 2;
                continue;
            }
        }
        if (code >= 0xD800u && code <= 0xDFFFu) {
            AppendUtf8(text, kReplacementCharacter);
            continue;
        }
        AppendUtf8(text, static_cast<char32_t>(code));
    }
    return text;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80u) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The range the first continuation byte must fall in rules out overlong forms,
        // surrogates and code points above U+10FFFF.
        unsigned char low = 0x80u;
        unsigned char high = 0xBFu;
        if (lead >= 0xC2u && lead <= 0xDFu) {
            length = 2;
        } else if (lead >= 0xE0u && lead <= 0xEFu) {
            length = 3;
            low = lead == 0xE0u ? 0xA0u : 0x80u;
            high = lead == 0xEDu ? 0x9Fu : 0xBFu;
        } else if (lead >= 0xF0u && lead <= 0xF4u) {
            length = 4;
            low = lead == 0xF0u ? 0x90u : 0x80u;
            high = lead == 0xF4u ? 0x8Fu : 0xBFu;
        } else {
            return false;
        }
        if (bytes.size() - i < length) {
            return false;
        }
        const auto first = static_cast<unsigned char>(bytes[i + 1]);
        if (first < low || first > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80u && byte <= 0x9Fu) {
            AppendUtf8(text, kHighControls[byte - 0x80u]);
        } else {
            AppendUtf8(text, byte);
        }
    }
    return text;
}

std::string SettingsTextAsUtf8(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::optional<std::string> TextFileAsUtf8(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
    constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
    if (bytes.starts_with(kUtf16LittleMark)) {
        return Utf16ToUtf8(bytes.substr(kUtf16LittleMark.size()), false);
    }
    if (bytes.starts_with(kUtf16BigMark)) {
        return Utf16ToUtf8(bytes.substr(kUtf16BigMark.size()), true);
    }
    if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
    }
    if (bytes.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return SettingsTextAsUtf8(bytes);
}

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t characters) {
    std::size_t i = 0;
    for (std::size_t counted = 0; counted < characters && i < text.size(); ++counted) {
        ++i; // the character's first byte, whatever it is
        while (i < text.size() && IsContinuation(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
    }
    return i;
}

} // namespace spirocut
