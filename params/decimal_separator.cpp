// The user's decimal separator, read from Qt Core's system locale (which follows LC_ALL,
// LC_NUMERIC and LANG on Linux). Needs no application object.

#include "params/number_text.h"

#include <QLocale>
#include <QString>

namespace spirocut {

namespace {

// A separator the number texts can carry: one printable ASCII character that cannot be
// mistaken for a digit, a sign, an exponent letter or a blank.
bool IsUsableSeparator(char16_t c) {
    if (c < 0x21 || c > 0x7E) {
        return false;
    }
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'e' || c == u'E') {
        return false;
    }
    return true;
}

} // namespace

char UserDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() != 1 || !IsUsableSeparator(point.at(0).unicode())) {
        return '.';
    }
    return static_cast<char>(point.at(0).unicode());
}

} // namespace spirocut
