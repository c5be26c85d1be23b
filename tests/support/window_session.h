#pragma once
// One main window for a window test, on a settings file of its own in a temporary folder: the
// texts of error boxes are recorded instead of shown, every regeneration is counted, and the
// test may answer the window's dialogs and say whether a default printer is set. A test's own
// session derives from it, sets the hooks it needs and opens the window.

#include "params/job_parameters.h"
#include "window/externalform.h"
#include "window/program_pane.h"

#include <QAction>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

namespace spirocut::testing_support {

// A file's bytes; empty when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes to the file; the test stops when they cannot be written.
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// A control of a dialog or window by its object name; the test stops when there is none.
template <typename T> T* Child(const QObject& parent, const QString& name) {
    T* child = parent.findChild<T*>(name);
    if (child == nullptr) {
        qFatal("no control %s", qPrintable(name));
    }
    return child;
}

class WindowSession {
public:
    // settings: the settings file's bytes, written before the window opens (a null array
    // writes no file); path: where, by default "Data.ini" in the session's own folder.
    explicit WindowSession(const QByteArray& settings = {}, const QString& path = {}) {
        settingsPath = path.isEmpty() ? settingsDir.filePath("Data.ini") : path;
        if (!settings.isNull()) {
            WriteBytes(settingsPath, settings);
        }
    }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;
    ~WindowSession() = default;

    // Creates the window on the settings file (its start-up runs), with the hooks as set.
    void Open() {
        TExtFormSetup setup;
        setup.settingsPath = settingsPath.toStdString();
        setup.showError = [this](const QString& text) { errors.append(text); };
        if (runModal) {
            setup.runModal = [this](QDialog& dialog) { return runModal(dialog); };
        }
        if (defaultPrinterSet) {
            setup.defaultPrinterSet = [this] { return defaultPrinterSet(); };
        }
        setup.regenerationWait = regenerationWait;
        setup.regenerationNotice = regenerationNotice;
        form = std::make_unique<TExtForm>(std::move(setup));
        regenerations = std::make_unique<QSignalSpy>(form.get(), &TExtForm::Recalculated);
    }

    // Destroys the window (its shut-down runs).
    void Close() {
        regenerations.reset();
        form.reset();
    }

    // A control of the window by its object name; the test stops when there is none.
    template <typename T> T* Find(const QString& name) const { return Child<T>(*form, name); }
    QLineEdit* Field(const QString& name) const { return Find<QLineEdit>(name); }
    ProgramPane* PaneEdit() const { return Find<ProgramPane>(QStringLiteral("Memo1")); }
    QString PaneText() const { return PaneEdit()->toPlainText(); }
    // The pane's lines; a generated program ends every line with a line break.
    QStringList PaneLines() const {
        const QString text = PaneText();
        if (text.isEmpty()) {
            return {};
        }
        if (!text.endsWith('\n')) {
            qFatal("the pane's last line has no line break");
        }
        return text.chopped(1).split('\n');
    }
    // Replaces a field's whole text in one change, as a paste over a selection does.
    void Paste(const QString& field, const QString& text) const {
        QLineEdit* edit = Field(field);
        edit->selectAll();
        edit->insert(text);
    }
    // Opens a menu as the user does, which runs its refresh handler.
    void OpenMenu(const QString& name) const {
        QMenu* menu = Find<QMenu>(name);
        menu->popup(QPoint(0, 0));
        menu->hide();
    }
    // A menu item by name; an item that opens a submenu is named after its menu.
    QAction* Item(const QString& name) const {
        if (auto* action = form->findChild<QAction*>(name)) {
            return action;
        }
        return Find<QMenu>(name)->menuAction();
    }
    const JobParameters& Record() const { return form->Record(); }

    // Answers the dialogs the window runs (save, print, help, job files, thread size); empty:
    // they run as in the program.
    std::function<int(QDialog&)> runModal;
    // The tests read the pane right after a change, so the window waits for every program; a
    // test of the waiting itself sets less before Open().
    std::chrono::milliseconds regenerationWait = std::chrono::minutes(1);
    std::chrono::milliseconds regenerationNotice{kRegenerationNoticeMs};
    // Whether a default printer is set; empty: the printing system is asked.
    std::function<bool()> defaultPrinterSet;

    QTemporaryDir settingsDir;
    QString settingsPath;
    QStringList errors;
    std::unique_ptr<TExtForm> form;
    std::unique_ptr<QSignalSpy> regenerations;
};

} // namespace spirocut::testing_support
