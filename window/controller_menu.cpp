#include "window/controller_menu.h"

#include "gcode/dialect.h"

#include <QAction>
#include <QMenu>
#include <QString>

namespace spirocut {

namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::vector<MenuController> MenuControllers() {
    std::vector<MenuController> controllers;
    for (const ControllerMenuEntry& entry : ControllerMenu()) {
        controllers.push_back(
            {entry.preset, "Controller" + std::string(entry.key) + "1", entry.hint, entry.name});
    }
    return controllers;
}

QList<QAction*> AddControllerItems(QMenu& menu) {
    QList<QAction*> items;
    for (const MenuController& controller : MenuControllers()) {
        QAction* item = menu.addAction(QLatin1Char('&') + FromView(controller.name));
        item->setObjectName(FromView(controller.objectName));
        item->setStatusTip(FromView(controller.hint));
        item->setMenuRole(QAction::NoRole);
        item->setCheckable(true);
        item->setData(static_cast<int>(controller.preset));
        items.append(item);
    }
    return items;
}

} // namespace spirocut
