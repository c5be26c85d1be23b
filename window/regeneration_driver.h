#pragma once
// The regeneration driver: the input fields' change handlers, the reading and writing of their
// texts, one run of the shared regeneration into the pane's text, and the corrections and
// error a keystroke's run leaves waiting for the end of the edit.

#include "gcode/regeneration.h"
#include "params/job_fields.h"
#include "params/job_parameters.h"
#include "params/settings_file.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;

namespace spirocut {

// What the window's thread does of a run before the worker writes the program: the texts
// read, the corrections of L and SA, the texts the program quotes, and the failure of a field
// that cannot be read (the program is then empty).
struct PreparedRun {
    FieldTexts texts;
    FieldCorrections corrections;
    ParameterTexts quoted;
    std::exception_ptr failure;
};

// The corrections and the error a keystroke's run left for the end of the edit.
struct PendingEdit {
    FieldCorrections corrections;
    std::optional<QString> error;
};

class RegenerationDriver : public QObject {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(QLineEdit* field)>;

    // fields: the input fields in the table's order; changed runs for every change of one
    // while the automatic regeneration is on.
    RegenerationDriver(const std::array<QLineEdit*, kInputFieldCount>& fields,
                       ChangeHandler changed, QObject* parent = nullptr);

    // Turns the regeneration on every change of a field on or off.
    void SetAutomatic(bool on);
    // Writes texts into the fields without a change being reported.
    void WriteField(QLineEdit* field, const std::string& text);
    void WriteTexts(const FieldTexts& texts);
    // The texts of the fields, each read once.
    FieldTexts ReadTexts() const;

    // Reads the fields into the record and corrects it, as the shared regeneration does before
    // it writes.
    PreparedRun Prepare(JobParameters& job, char decimalSeparator) const;

    // The notes on fields whose value a file did not hold as written, by place; a field's note
    // goes when its text is changed (not when the program writes it).
    void SetFileNotes(const std::vector<ValueWarning>& warnings);
    const std::string& FileNote(std::size_t place) const { return FileNotes[place]; }

    // A keystroke's run leaves its corrections and error for the end of the edit.
    void Defer(PendingEdit edit);
    // What waits (nothing when nothing does), taken away.
    std::optional<PendingEdit> TakePending();

private:
    void Connect(bool on);

    std::array<QLineEdit*, kInputFieldCount> Fields;
    ChangeHandler Changed;
    std::array<QMetaObject::Connection, kInputFieldCount> ChangeHandlers;
    bool Automatic = false;
    std::optional<PendingEdit> Pending;
    std::array<std::string, kInputFieldCount> FileNotes;
};

} // namespace spirocut
