#include "window/field_marks.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>

namespace spirocut {

namespace {

constexpr const char* kMarkName = "FieldMark";

QAction* MarkOf(const QLineEdit& edit) {
    for (QAction* action : edit.actions()) {
        if (action->objectName() == QLatin1String(kMarkName)) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

void SetFieldMark(QLineEdit& edit, const QString& note) {
    QAction* mark = MarkOf(edit);
    if (mark == nullptr) {
        if (note.isEmpty()) {
            return;
        }
        QIcon icon = QIcon::fromTheme(QStringLiteral("dialog-warning"));
        if (icon.isNull()) {
            icon = edit.style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &edit);
        }
        mark = edit.addAction(icon, QLineEdit::TrailingPosition);
        mark->setObjectName(QString::fromLatin1(kMarkName));
    }
    mark->setToolTip(note);
    mark->setVisible(!note.isEmpty());
}

bool HasFieldMark(const QLineEdit& edit) {
    const QAction* mark = MarkOf(edit);
    return mark != nullptr && mark->isVisible();
}

} // namespace spirocut
