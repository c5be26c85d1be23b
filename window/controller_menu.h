#pragma once
// The Controller menu's items, built from the list of controllers: one checkable item per
// controller, in the list's order, standing for its value.

#include "params/job_parameters.h"

#include <QList>

#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;

namespace spirocut {

// A controller as the menu shows it.
struct MenuController {
    ControllerPreset preset;
    // The item's object name ("ControllerGrbl1") and its hint in the status bar.
    std::string objectName;
    std::string_view hint;
    // The controller's name ("GRBL / grblHAL"); the item's caption is the name with its first
    // letter as the access key.
    std::string_view name;
};

// The controllers in menu order with their names, from the table of controllers: a new row
// there is a new item here.
std::vector<MenuController> MenuControllers();

// Adds an item per controller to the menu, its value in the item's data; returns the items.
QList<QAction*> AddControllerItems(QMenu& menu);

} // namespace spirocut
