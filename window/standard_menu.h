#pragma once
// The Standard menu's items, built from the registry of standards: one checkable item per
// standard, in the registry's order, standing for its number.

#include <QList>

class QAction;
class QMenu;

namespace spirocut {

// Adds an item per standard to the menu (its object name, caption, hint and shortcut from the
// standard's entry, its number in the item's data) and gives the menu its hint; returns the
// items.
QList<QAction*> AddStandardItems(QMenu& menu);

} // namespace spirocut
