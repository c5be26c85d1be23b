#include "window/standard_menu.h"

#include "params/standard_registry.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

#include <string_view>

namespace spirocut {

namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QList<QAction*> AddStandardItems(QMenu& menu) {
    menu.setStatusTip(QString::fromStdString(StandardMenuHint()));
    QList<QAction*> items;
    for (const StandardEntry* standard : Standards()) {
        QAction* item = menu.addAction(FromView(standard->itemText));
        item->setObjectName(FromView(standard->itemName));
        item->setStatusTip(FromView(standard->itemHint));
        if (!standard->itemShortcut.empty()) {
            item->setShortcut(QKeySequence(FromView(standard->itemShortcut)));
        }
        item->setMenuRole(QAction::NoRole);
        item->setCheckable(true);
        item->setData(static_cast<int>(standard->number));
        items.append(item);
    }
    return items;
}

} // namespace spirocut
