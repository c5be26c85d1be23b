#include "window/regeneration_driver.h"

#include <QLineEdit>

#include <utility>

namespace spirocut {

RegenerationDriver::RegenerationDriver(const std::array<QLineEdit*, kInputFieldCount>& fields,
                                       ChangeHandler changed, QObject* parent)
    : QObject(parent), Fields(fields), Changed(std::move(changed)) {}

void RegenerationDriver::SetAutomatic(bool on) {
    Automatic = on;
    Connect(on);
}

void RegenerationDriver::Connect(bool on) {
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        QObject::disconnect(ChangeHandlers[i]);
        ChangeHandlers[i] = {};
        if (on) {
            QLineEdit* field = Fields[i];
            ChangeHandlers[i] = connect(field, &QLineEdit::textChanged, this, [this, field, i] {
                FileNotes[i].clear();
                Changed(field);
            });
        }
    }
}

void RegenerationDriver::WriteField(QLineEdit* field, const std::string& text) {
    Connect(false);
    field->setText(QString::fromStdString(text));
    Connect(Automatic);
}

void RegenerationDriver::WriteTexts(const FieldTexts& texts) {
    Connect(false);
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        Fields[i]->setText(QString::fromStdString(texts.byPlace[i]));
    }
    Connect(Automatic);
}

FieldTexts RegenerationDriver::ReadTexts() const {
    FieldTexts texts;
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        texts.byPlace[i] = Fields[i]->text().toStdString();
    }
    return texts;
}

PreparedRun RegenerationDriver::Prepare(JobParameters& job, char decimalSeparator) const {
    PreparedRun run;
    run.texts = ReadTexts();
    try {
        run.quoted = PrepareRegeneration(run.texts, job, decimalSeparator, run.corrections);
    } catch (const std::exception&) {
        run.failure = std::current_exception();
    }
    return run;
}

void RegenerationDriver::SetFileNotes(const std::vector<ValueWarning>& warnings) {
    FileNotes = {};
    for (const ValueWarning& warning : warnings) {
        if (warning.field != nullptr && warning.field->HasInputField()) {
            std::string& note = FileNotes[warning.field->InputPlace()];
            note += (note.empty() ? "" : "\n") + warning.message;
        }
    }
}

void RegenerationDriver::Defer(PendingEdit edit) {
    Pending = std::move(edit);
}

std::optional<PendingEdit> RegenerationDriver::TakePending() {
    return std::exchange(Pending, std::nullopt);
}

} // namespace spirocut
