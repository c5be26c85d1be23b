#include "window/thread_callout_dialog.h"

#include "params/number_text.h"
#include "params/standard_registry.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace spirocut {

namespace {

// What the callout sets, in words: "Unified, D 0.25 inch, P 0.05 inch, 1 start, external,
// 2A, right-hand", and the length when it gives a depth.
QString Summary(const ThreadCallout& callout) {
    const StandardEntry* standard = FindStandard(callout.standard);
    if (standard == nullptr) {
        return {};
    }
    const char* unit = standard->units == LengthUnits::Inches ? " inch" : " mm";
    std::string text(standard->name);
    text += ", D " + FormatGeneral(callout.diameter, '.') + unit;
    text += ", pitch " + FormatGeneral(callout.pitch, '.') + unit;
    text += ", " + FormatInteger(callout.starts) + (callout.starts == 1 ? " start" : " starts");
    if (callout.kind && callout.fit) {
        const bool internal = *callout.kind == ThreadKind::Internal;
        text += internal ? ", internal " : ", external ";
        text += standard->className(*callout.fit, internal);
    }
    text += callout.hand == ThreadHand::Left ? ", left-hand" : ", right-hand";
    if (callout.depth) {
        text += ", length L " + FormatGeneral(*callout.depth, '.') + unit;
    }
    return QString::fromStdString(text);
}

} // namespace

ThreadCalloutDialog::ThreadCalloutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ThreadCalloutDialog"));
    setWindowTitle(tr("Thread Callout"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QString::fromStdString(CalloutSamplesText()), this);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("CalloutEdit"));
    caption->setBuddy(text_);
    layout->addWidget(text_);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("CalloutMessage"));
    message_->setWordWrap(true);
    layout->addWidget(message_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(text_, &QLineEdit::textChanged, this, &ThreadCalloutDialog::Read);
    Read();
    resize(460, sizeHint().height());
}

void ThreadCalloutDialog::Read() {
    const QString typed = text_->text();
    if (typed.trimmed().isEmpty()) {
        callout_.reset();
        message_->setText(tr("Type a callout."));
    } else {
        const CalloutReading reading = ParseThreadCallout(typed.toStdString());
        callout_ = reading.callout;
        message_->setText(
            callout_ ? Summary(*callout_)
                     : tr("Not understood: %1").arg(QString::fromStdString(reading.error)));
    }
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(callout_.has_value());
}

void ThreadCalloutDialog::ApplyTo(JobParameters& job) const {
    if (callout_) {
        ApplyThreadCallout(*callout_, job);
    }
}

} // namespace spirocut
