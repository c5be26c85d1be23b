#include "window/decimal_separator.h"

#include "params/decimal_separator.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace spirocut {

char UserDecimalSeparator() {
    const QByteArray point = QLocale::system().decimalPoint().toUtf8();
    return UsableDecimalSeparator(
        std::string_view(point.constData(), static_cast<std::size_t>(point.size())));
}

} // namespace spirocut
