#pragma once
// "Machining > Cutting Passes...": the number of radial passes, the spring pass and the aim
// into the pitch-diameter tolerance, in a form with OK and Cancel.

#include "params/job_parameters.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QDoubleSpinBox;
class QSpinBox;

namespace spirocut {

class CuttingPassesDialog final : public QDialog {
    Q_OBJECT

public:
    // The form shows the job's options (kept within their bounds), and beside the passes the
    // number cutter makers suggest in steel for the job's pitch (its numbers with the
    // decimal separator given).
    explicit CuttingPassesDialog(const JobParameters& job, QWidget* parent = nullptr);
    CuttingPassesDialog(const JobParameters& job, char decimalSeparator, QWidget* parent = nullptr);

    // The hint beside the passes: "Cutter makers suggest 5 passes in steel for a pitch of
    // 1.5 mm."
    static QString PassesHint(const JobParameters& job, char decimalSeparator);

    // The form's values into the job's cutting options; the other fields are left alone.
    void ApplyTo(JobParameters& job) const;

private:
    QSpinBox* Passes = nullptr;
    QLabel* Hint = nullptr;
    QCheckBox* Spring = nullptr;
    QDoubleSpinBox* Target = nullptr;
};

} // namespace spirocut
