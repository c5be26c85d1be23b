#pragma once
// "Machining > Cutting Data...": the cutter's teeth, cutting speed and feed per tooth, the
// pitches its tooth form cuts, and the start block (tool change, work offset, spindle,
// coolant), in a form that shows what the data give: the spindle speed and the feed at the
// edge.

#include "params/job_parameters.h"

#include <QDialog>

#include <array>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace spirocut {

class CuttingDataDialog final : public QDialog {
    Q_OBJECT

public:
    // The form shows the job's values with the user's decimal separator; the job's tool
    // diameter gives the speed shown.
    CuttingDataDialog(const JobParameters& job, char decimalSeparator, QWidget* parent = nullptr);

    // OK: refused while a number field does not read (the field is marked, the result line
    // says why).
    void accept() override;

    // The form's values into the job (a number that cannot be read keeps the job's value);
    // with cutting data, F becomes the edge feed. The other fields are left alone.
    void ApplyTo(JobParameters& job) const;

    // What the form's values give, as shown: "S3820 rev/min, feed at the edge 573 mm/min", or
    // why they give nothing.
    QString ResultText() const;

private:
    void ShowResult();
    std::array<QLineEdit*, 6> NumberFields() const;
    // The note on a profile angle that is a number but none of a cutter's; empty otherwise.
    std::optional<std::string> UntakenAngle() const;
    // Marks the field when its text is not a number (the user's separator or "."); whether it
    // reads.
    bool MarkField(QLineEdit& edit) const;
    // The job with the form's values, the job's other values as given.
    JobParameters FormJob() const;

    JobParameters job_;
    char separator_;
    QSpinBox* teeth_ = nullptr;
    QLineEdit* vc_ = nullptr;
    QLineEdit* fz_ = nullptr;
    QLineEdit* minPitch_ = nullptr;
    QLineEdit* maxPitch_ = nullptr;
    QLineEdit* tipFlat_ = nullptr;
    QLineEdit* toolAngle_ = nullptr;
    QLabel* result_ = nullptr;
    QCheckBox* startBlock_ = nullptr;
    QComboBox* coolant_ = nullptr;
    QComboBox* workOffset_ = nullptr;
    QSpinBox* programNumber_ = nullptr;
};

} // namespace spirocut
