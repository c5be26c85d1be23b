#include "window/cutting_data_dialog.h"

#include "gcode/program_limits.h"
#include "params/cutting_data.h"
#include "params/field_reading.h"
#include "params/job_fields.h"
#include "params/job_units.h"
#include "params/number_text.h"
#include "window/field_marks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>
#include <string>

namespace spirocut {

namespace {

constexpr int kMaxTeeth = 99;
constexpr int kSpeedDecimals = 0;

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QLineEdit* NumberEdit(const char* name, double value, char separator, QWidget* parent) {
    auto* edit = new QLineEdit(FromStd(FormatGeneral(value, separator)), parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The field's number (an empty field: 0, no such data); empty when it is not a number.
std::optional<double> FieldNumber(const QLineEdit& edit, char separator) {
    if (edit.text().trimmed().isEmpty()) {
        return 0.0;
    }
    return ReadTypedNumber(edit.text().toStdString(), separator);
}

// The field's number, or the fallback while the field is marked (OK is refused then).
double ReadNumber(const QLineEdit& edit, double fallback, char separator) {
    return FieldNumber(edit, separator).value_or(fallback);
}

} // namespace

CuttingDataDialog::CuttingDataDialog(const JobParameters& job, char decimalSeparator,
                                     QWidget* parent)
    : QDialog(parent), job_(job), separator_(decimalSeparator) {
    setObjectName(QStringLiteral("CuttingDataDialog"));
    setWindowTitle(tr("Cutting Data"));

    teeth_ = new QSpinBox(this);
    teeth_->setObjectName(QStringLiteral("TeethEdit"));
    teeth_->setRange(0, kMaxTeeth);
    teeth_->setValue(job.Teeth < 0 ? 0 : job.Teeth > kMaxTeeth ? kMaxTeeth : job.Teeth);
    teeth_->setSpecialValueText(tr("0 (no cutting data: F is typed)"));
    teeth_->setToolTip(tr("The cutter's number of teeth; 0 leaves the feed F to be typed."));
    vc_ = NumberEdit("VcEdit", job.Vc, separator_, this);
    vc_->setToolTip(tr("The cutting speed at the tool diameter TD, from the cutter maker's data."));
    fz_ = NumberEdit("FzEdit", job.Fz, separator_, this);
    fz_->setToolTip(tr("The feed per tooth at the cutting edge, from the cutter maker's data."));
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("CuttingResultLabel"));
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    minPitch_ = NumberEdit("MinPitchEdit", job.MinPitch, separator_, this);
    minPitch_->setToolTip(tr("The finest pitch the cutter's tooth form cuts; 0: any."));
    maxPitch_ = NumberEdit("MaxPitchEdit", job.MaxPitch, separator_, this);
    maxPitch_->setToolTip(tr("The coarsest pitch the cutter's tooth form cuts; 0: any."));
    toolAngle_ = NumberEdit("ToolAngleEdit", job.ToolAngle, separator_, this);
    toolAngle_->setToolTip(tr("The profile angle of the cutter's tooth: 60 for ISO metric, "
                              "Unified and NPT threads, 55 for the Whitworth form of G, R and "
                              "Rp."));
    tipFlat_ = NumberEdit("TipFlatEdit", job.TipFlat, separator_, this);
    tipFlat_->setToolTip(tr("The width of the flat at the tips of the cutter's tooth; 0: sharp. "
                            "The path moves so that the flanks still land the pitch diameter on "
                            "the aim."));

    auto* cutting = new QGroupBox(tr("The cutter's data"), this);
    auto* cuttingForm = new QFormLayout(cutting);
    cuttingForm->addRow(tr("&Teeth:"), teeth_);
    // A job in inches takes Vc in feet per minute and the lengths in inches.
    const LengthUnitWords words = UnitWordsOf(job);
    const QString length = QString::fromLatin1(words.length);
    cuttingForm->addRow(tr("Cutting speed &Vc (%1):").arg(QString::fromLatin1(words.cuttingSpeed)),
                        vc_);
    cuttingForm->addRow(tr("Feed per tooth &Fz (%1):").arg(length), fz_);
    cuttingForm->addRow(tr("They give:"), result_);
    cuttingForm->addRow(tr("Finest pitch it cuts (%1):").arg(length), minPitch_);
    cuttingForm->addRow(tr("Coarsest pitch it cuts (%1):").arg(length), maxPitch_);
    cuttingForm->addRow(tr("Tip f&lat of its tooth (%1):").arg(length), tipFlat_);
    cuttingForm->addRow(tr("Profile &angle of its tooth (\u00B0):"), toolAngle_);

    startBlock_ = new QCheckBox(tr("Write a start block after the header"), this);
    startBlock_->setObjectName(QStringLiteral("StartBlockCheck"));
    startBlock_->setChecked(job.StartBlock);
    startBlock_->setToolTip(tr("The tool change T and length offset G43 H with the tool number "
                               "(where the controller has them), the work offset, S M3 from the "
                               "cutting data and the coolant; M9 and M5 before the footer."));
    coolant_ = new QComboBox(this);
    coolant_->setObjectName(QStringLiteral("CoolantCombo"));
    coolant_->addItems({tr("None"), tr("Flood (M8)"), tr("Mist (M7)")});
    coolant_->setCurrentIndex(static_cast<int>(CoolantOf(job)));
    workOffset_ = new QComboBox(this);
    workOffset_->setObjectName(QStringLiteral("WorkOffsetCombo"));
    workOffset_->addItem(tr("None"));
    for (std::int32_t offset = 1; offset <= 6; ++offset) {
        workOffset_->addItem(QStringLiteral("G") + FromStd(FormatInteger(53 + offset)));
    }
    workOffset_->setCurrentIndex(WorkOffsetOf(job));

    programNumber_ = new QSpinBox(this);
    programNumber_->setObjectName(QStringLiteral("ProgramNumberSpin"));
    programNumber_->setRange(0, kLargestProgramNumber);
    programNumber_->setSpecialValueText(tr("None"));
    programNumber_->setValue(ProgramNumberOf(job));
    programNumber_->setToolTip(tr("Fanuc and Haas: the program starts with %, O and this number, "
                                  "and ends with %. None writes no frame."));

    auto* block = new QGroupBox(tr("Start block"), this);
    auto* blockForm = new QFormLayout(block);
    blockForm->addRow(tr("&Start block:"), startBlock_);
    blockForm->addRow(tr("&Coolant:"), coolant_);
    blockForm->addRow(tr("&Work offset:"), workOffset_);
    blockForm->addRow(tr("&Program number:"), programNumber_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("CuttingDataButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CuttingDataDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cutting);
    layout->addWidget(block);
    layout->addWidget(buttons);

    connect(teeth_, &QSpinBox::valueChanged, this, &CuttingDataDialog::ShowResult);
    connect(vc_, &QLineEdit::textChanged, this, &CuttingDataDialog::ShowResult);
    connect(fz_, &QLineEdit::textChanged, this, &CuttingDataDialog::ShowResult);
    for (QLineEdit* edit : NumberFields()) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { MarkField(*edit); });
    }
    ShowResult();
}

std::array<QLineEdit*, 6> CuttingDataDialog::NumberFields() const {
    return {vc_, fz_, minPitch_, maxPitch_, tipFlat_, toolAngle_};
}

std::optional<std::string> CuttingDataDialog::UntakenAngle() const {
    const JobField* field = FindJobField(FieldMember(&JobParameters::ToolAngle));
    const std::optional<double> angle = FieldNumber(*toolAngle_, separator_);
    if (field == nullptr || !angle || TakesValue(*field, *angle)) {
        return std::nullopt;
    }
    return UntakenValueNote(*field, *angle, separator_);
}

bool CuttingDataDialog::MarkField(QLineEdit& edit) const {
    const std::string text = edit.text().toStdString();
    if (!FieldNumber(edit, separator_)) {
        SetFieldMark(edit, FromStd(UnreadNumberNote(text, separator_)));
        return false;
    }
    // A profile angle of no cutter is named, and OK refused, rather than taken for another.
    if (&edit == toolAngle_) {
        if (const std::optional<std::string> note = UntakenAngle()) {
            SetFieldMark(edit, FromStd(*note));
            return false;
        }
    }
    SetFieldMark(edit, QString());
    return true;
}

void CuttingDataDialog::accept() {
    bool read = true;
    for (QLineEdit* edit : NumberFields()) {
        read = MarkField(*edit) && read;
    }
    if (!read) {
        ShowResult();
        return;
    }
    QDialog::accept();
}

JobParameters CuttingDataDialog::FormJob() const {
    JobParameters job = job_;
    job.Teeth = teeth_->value();
    job.Vc = ReadNumber(*vc_, job_.Vc, separator_);
    job.Fz = ReadNumber(*fz_, job_.Fz, separator_);
    job.MinPitch = ReadNumber(*minPitch_, job_.MinPitch, separator_);
    job.MaxPitch = ReadNumber(*maxPitch_, job_.MaxPitch, separator_);
    job.TipFlat = ReadNumber(*tipFlat_, job_.TipFlat, separator_);
    job.ToolAngle =
        UntakenAngle() ? job_.ToolAngle : ReadNumber(*toolAngle_, job_.ToolAngle, separator_);
    job.StartBlock = startBlock_->isChecked();
    job.Coolant = coolant_->currentIndex();
    job.WorkOffset = workOffset_->currentIndex();
    job.ProgramNumber = programNumber_->value();
    return job;
}

void CuttingDataDialog::ApplyTo(JobParameters& job) const {
    const JobParameters form = FormJob();
    CopyCutterValues(CutterGroup::CuttingData, form, job);
    job.StartBlock = form.StartBlock;
    job.Coolant = form.Coolant;
    job.WorkOffset = form.WorkOffset;
    job.ProgramNumber = form.ProgramNumber;
    ApplyCuttingData(job);
}

QString CuttingDataDialog::ResultText() const {
    for (const QLineEdit* edit : NumberFields()) {
        if (!FieldNumber(*edit, separator_)) {
            return tr("A value is not a number (see the marked field): correct it, or Cancel.");
        }
    }
    if (UntakenAngle()) {
        return tr("The profile angle is not one of a thread mill's (see the marked field): "
                  "correct it, or Cancel.");
    }
    const JobParameters job = FormJob();
    const std::optional<double> speed = SpindleSpeed(job);
    const std::optional<double> feed = EdgeFeed(job);
    if (!speed || !feed) {
        return tr("No cutting data: the feed F is typed, the spindle started by the header.");
    }
    const QString length = QString::fromLatin1(UnitWordsOf(job).length);
    return tr("S%1 rev/min, feed at the edge %2 %3/min (tool diameter %4 %3)")
        .arg(FromStd(FormatFixed(*speed, kSpeedDecimals, separator_)),
             // The feed as the program rounds it (F13.75), without the trailing zeros.
             FromStd(FormatGeneral(RoundDecimal(*feed, kFeedDecimals), separator_)), length,
             FromStd(FormatGeneral(job.toolD, separator_)));
}

void CuttingDataDialog::ShowResult() {
    result_->setText(ResultText());
}

} // namespace spirocut
