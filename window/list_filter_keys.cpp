#include "window/list_filter_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace spirocut {

namespace {

class ListKeys final : public QObject {
public:
    ListKeys(QWidget& filter, QWidget& list) : QObject(&filter), list_(&list) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && list_ != nullptr) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                QCoreApplication::sendEvent(list_, event);
                return true;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> list_;
};

} // namespace

void ForwardListKeys(QWidget& filter, QWidget& list) {
    filter.installEventFilter(new ListKeys(filter, list));
}

} // namespace spirocut
