#pragma once
// The user's decimal separator as the window reads it: from Qt's system locale.

namespace spirocut {

// The decimal separator of the user's locale (Qt's system locale, which follows LC_ALL,
// LC_NUMERIC and LANG on Linux), "." when it is not one usable character. Needs no
// application object.
char UserDecimalSeparator();

} // namespace spirocut
