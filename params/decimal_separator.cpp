// The decimal separator from the C library's locale data; no toolkit involved.

#include "params/decimal_separator.h"

#include <clocale>

namespace spirocut {

bool IsUsableDecimalSeparator(char c) {
    const bool printable = c > ' ' && c < '\x7F';
    const bool partOfNumber =
        (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E';
    return printable && !partOfNumber;
}

char UsableDecimalSeparator(std::string_view decimalPoint) {
    if (decimalPoint.size() != 1 || !IsUsableDecimalSeparator(decimalPoint[0])) {
        return '.';
    }
    return decimalPoint[0];
}

char CLibraryDecimalSeparator() {
    if (std::setlocale(LC_NUMERIC, "") == nullptr) {
        return '.';
    }
    const std::lconv* conventions = std::localeconv();
    if (conventions == nullptr || conventions->decimal_point == nullptr) {
        return '.';
    }
    return UsableDecimalSeparator(conventions->decimal_point);
}

} // namespace spirocut
