#pragma once
// "Machining > Cutting Passes...": the number of radial passes, the spring pass and the aim
// into the pitch-diameter tolerance, in a form with OK and Cancel.

#include "params/job_parameters.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

namespace spirocut {

class CuttingPassesDialog final : public QDialog {
    Q_OBJECT

public:
    // The form shows the job's options (kept within their bounds).
    explicit CuttingPassesDialog(const JobParameters& job, QWidget* parent = nullptr);

    // The form's values into the job's cutting options; the other fields are left alone.
    void ApplyTo(JobParameters& job) const;

private:
    QSpinBox* Passes = nullptr;
    QCheckBox* Spring = nullptr;
    QDoubleSpinBox* Target = nullptr;
};

} // namespace spirocut
