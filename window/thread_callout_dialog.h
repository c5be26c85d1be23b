#pragma once
// "Machining > Thread Callout...": the thread typed as a drawing calls it out, on one line.
// OK takes it only when it is understood; the line below the text says what it sets, or which
// part was not understood.

#include "params/job_parameters.h"
#include "params/thread_callout.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace spirocut {

class ThreadCalloutDialog : public QDialog {
    Q_OBJECT

public:
    explicit ThreadCalloutDialog(QWidget* parent = nullptr);

    // The callout as typed, read; empty while it is not understood.
    const std::optional<ThreadCallout>& Callout() const { return callout_; }
    // Puts the callout into the job (nothing while it is not understood).
    void ApplyTo(JobParameters& job) const;

private:
    void Read();

    QLineEdit* text_ = nullptr;
    QLabel* message_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    std::optional<ThreadCallout> callout_;
};

} // namespace spirocut
