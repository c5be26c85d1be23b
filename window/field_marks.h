#pragma once
// The warning mark of a dialog's number field whose text cannot be read: an icon at the field's
// end that tells why in its tool tip. A dialog refuses OK while one of its marks stands.

#include <QString>

class QLineEdit;

namespace spirocut {

// Shows the mark with the note, or hides it for an empty note.
void SetFieldMark(QLineEdit& edit, const QString& note);
// Whether the field's mark is shown.
bool HasFieldMark(const QLineEdit& edit);

} // namespace spirocut
