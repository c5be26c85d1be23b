#include "window/controller_menu.h"

#include "params/controller_preset.h"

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
    // The names are the controllers' own (ControllerName); "as set" has none of its own.
    const auto named = [](ControllerPreset preset, std::string_view objectName,
                          std::string_view hint) {
        return MenuController{preset, objectName, hint, ControllerName(preset)};
    };
    return {
        {ControllerPreset::AsSet, "ControllerAsSet1",
         "Write the arcs as the Edit menu sets them; the checks apply the common convention.",
         "As Set in the Edit Menu"},
        named(ControllerPreset::LinuxCnc, "ControllerLinuxCnc1",
              "LinuxCNC: absolute arc centres with G90.1."),
        named(ControllerPreset::Grbl, "ControllerGrbl1",
              "GRBL and grblHAL: C-P1 without mode codes; lines of at most 79 characters."),
        named(ControllerPreset::FanucHaas, "ControllerFanuc1",
              "Fanuc and Haas: C-P1 without mode codes."),
        named(ControllerPreset::Mach, "ControllerMach1",
              "Mach3 and Mach4: C-P1 with G91.1 before the arcs."),
    };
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
