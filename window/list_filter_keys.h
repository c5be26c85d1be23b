#pragma once
// A filter field above a list: Up, Down, Page Up and Page Down typed into the field move the
// list's current item, so the user narrows the list and picks from it without leaving the keys.

class QWidget;

namespace spirocut {

// The keys go from filter to list from now on, for as long as both live.
void ForwardListKeys(QWidget& filter, QWidget& list);

} // namespace spirocut
