#pragma once
// The encodings of the settings file's text: UTF-8, Windows-1252 for files written on Windows,
// or UTF-16 with a byte-order mark; the program works in UTF-8 throughout.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace spirocut {

// Whether the bytes are well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The Windows-1252 text in UTF-8. 0x00-0x7F and 0xA0-0xFF are the code points of the same
// number (as in Latin-1); 0x80-0x9F are the typographic characters of Windows-1252 ("€", "‚",
// "„", "…", "–", "—", "™", ...). The five bytes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control characters of the same number, as Windows' own
// conversion makes them, so that no two bytes give the same text.
std::string Windows1252ToUtf8(std::string_view bytes);

// A settings file's bytes as UTF-8: bytes that are valid UTF-8 are taken as they are, any
// other bytes are read as Windows-1252.
std::string SettingsTextAsUtf8(std::string_view bytes);

// A text file's bytes (a settings or job file) as UTF-8: a UTF-8 byte-order mark is dropped,
// UTF-16 with its byte-order mark (either byte order, as Windows editors save "Unicode") is
// converted, an unpaired surrogate becoming U+FFFD, and any other bytes are read as
// SettingsTextAsUtf8 reads them. Empty when the bytes are not text: a NUL byte (a NUL
// character in UTF-16), or UTF-16 of an odd number of bytes.
std::optional<std::string> TextFileAsUtf8(std::string_view bytes);

// The number of bytes of the first `characters` characters of a UTF-8 text (the whole text when
// it has fewer): a cut there never splits a character. Each byte that is not a continuation
// byte starts a character (so do continuation bytes at the very start, together).
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t characters);

} // namespace spirocut
