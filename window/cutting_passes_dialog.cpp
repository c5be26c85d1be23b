#include "window/cutting_passes_dialog.h"

#include "params/cutting_data.h"
#include "params/number_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace spirocut {

CuttingPassesDialog::CuttingPassesDialog(const JobParameters& job, QWidget* parent)
    : CuttingPassesDialog(job, '.', parent) {}

QString CuttingPassesDialog::PassesHint(const JobParameters& job, char decimalSeparator) {
    // The suggestion is by the pitch in millimetres, whatever the job's units.
    const std::int32_t passes = SuggestedRadialPasses(CrestPitchMillimetres(job));
    if (passes == 0) {
        return tr("No suggestion: the pitch between crests is not above 0.");
    }
    return tr("Cutter makers suggest %1 passes in steel for a pitch of %2.")
        .arg(QString::fromStdString(FormatInteger(passes)),
             QString::fromStdString(CrestPitchText(job, decimalSeparator)));
}

CuttingPassesDialog::CuttingPassesDialog(const JobParameters& job, char decimalSeparator,
                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CuttingPassesDialog"));
    setWindowTitle(tr("Cutting Passes"));

    JobParameters shown = job;
    LimitRadialPasses(shown);
    LimitFitTarget(shown);

    Passes = new QSpinBox(this);
    Passes->setObjectName(QStringLiteral("RadialPassesEdit"));
    Passes->setRange(kMinRadialPasses, kMaxRadialPasses);
    Passes->setValue(shown.RadialPasses);
    Passes->setToolTip(tr("The thread depth is shared among this many passes, shallow to deep, "
                          "each removing about the same area."));

    Hint = new QLabel(PassesHint(job, decimalSeparator), this);
    Hint->setObjectName(QStringLiteral("PassesHintLabel"));
    Hint->setWordWrap(true);
    auto* passesRow = new QHBoxLayout;
    passesRow->addWidget(Passes);
    passesRow->addWidget(Hint, 1);

    Spring = new QCheckBox(tr("Repeat the last pass once more"), this);
    Spring->setObjectName(QStringLiteral("SpringPassCheck"));
    Spring->setChecked(shown.SpringPass);

    Target = new QDoubleSpinBox(this);
    Target->setObjectName(QStringLiteral("FitTargetEdit"));
    Target->setRange(kMinFitTarget, kMaxFitTarget);
    Target->setDecimals(1);
    Target->setSuffix(QStringLiteral(" %"));
    Target->setValue(shown.FitTarget);
    Target->setToolTip(tr("0 % cuts to the maximum-material limit; 50 % aims the pitch diameter "
                          "at the middle of its tolerance. No effect for Exact Size."));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("CuttingPassesButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    // A row of a layout takes no buddy of its own: the label is given the spin box, so that
    // its mnemonic works and shows as an underline rather than as "&".
    auto* passesLabel = new QLabel(tr("&Radial passes:"), this);
    passesLabel->setObjectName(QStringLiteral("RadialPassesLabel"));
    passesLabel->setBuddy(Passes);
    form->addRow(passesLabel, passesRow);
    form->addRow(tr("&Spring pass:"), Spring);
    form->addRow(tr("&Aim into the pitch-diameter tolerance (%):"), Target);
    form->addRow(buttons);
}

void CuttingPassesDialog::ApplyTo(JobParameters& job) const {
    job.RadialPasses = Passes->value();
    job.SpringPass = Spring->isChecked();
    job.FitTarget = Target->value();
    LimitRadialPasses(job);
    LimitFitTarget(job);
}

} // namespace spirocut
