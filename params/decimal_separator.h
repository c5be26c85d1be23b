#pragma once
// The decimal separator: which characters may serve as one, and the one the C library's
// locale data gives for the user's environment.

#include <string_view>

namespace spirocut {

// A separator the number texts can carry: one printable ASCII character that cannot be
// mistaken for a digit, a sign, an exponent letter or a blank.
bool IsUsableDecimalSeparator(char c);

// The separator a locale's decimal point (as UTF-8 bytes) gives: itself when it is one usable
// character, else ".".
char UsableDecimalSeparator(std::string_view decimalPoint);

// The decimal separator of the user's environment (LC_ALL, LC_NUMERIC, LANG) from the C
// library's locale data. Sets the process's LC_NUMERIC locale from the environment, so it
// belongs to programs that never format numbers through the C library.
char CLibraryDecimalSeparator();

} // namespace spirocut
