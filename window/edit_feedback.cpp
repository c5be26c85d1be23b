// What the window tells about the job beside the program: the end of a field's edit (when
// the corrections waiting are written and an error waiting is shown), the warning marks of
// the fields not read as typed, and the indicator of the plausibility checks.

#include "params/field_reading.h"
#include "params/number_text.h"
#include "params/size_tables.h"
#include "preview/toolpath_preview.h"
#include "ui_externalform.h"
#include "window/externalform.h"
#include "window/preview_link.h"
#include "window/regeneration_driver.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace spirocut {

namespace {

constexpr int kIndicatorIconPixels = 14;

QIcon ThemeIcon(const QWidget& widget, const char* name, QStyle::StandardPixmap fallback) {
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (icon.isNull()) {
        icon = widget.style()->standardIcon(fallback, nullptr, &widget);
    }
    return icon;
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void TExtForm::ConnectEditEnds() {
    const QIcon warning = ThemeIcon(*this, "dialog-warning", QStyle::SP_MessageBoxWarning);
    for (std::size_t i = 0; i < InputFields.size(); ++i) {
        QLineEdit* field = InputFields[i];
        QAction* mark = field->addAction(warning, QLineEdit::TrailingPosition);
        mark->setObjectName(QStringLiteral("FieldMark"));
        mark->setVisible(false);
        FieldMarks[i] = mark;
        // Focus leaving the field is watched in eventFilter.
        field->installEventFilter(this);
        connect(field, &QLineEdit::returnPressed, this, [this] { EndFieldEdit(); });
    }
    // Opening any menu ends the edit before its refresh handler runs.
    for (QMenu* menu : findChildren<QMenu*>()) {
        connect(menu, &QMenu::aboutToShow, this, [this] { EndFieldEdit(); });
    }
}

bool TExtForm::IsInputField(const QObject* object) const {
    return std::find(InputFields.begin(), InputFields.end(), object) != InputFields.end();
}

void TExtForm::EndFieldEdit(bool boxAfterFocusMove) {
    std::optional<PendingEdit> pending = Driver->TakePending();
    if (!pending) {
        return;
    }
    const FieldCorrections& corrections = pending->corrections;
    const std::optional<QString>& error = pending->error;
    // The last regeneration read the fields as they stand now, so what it corrected still
    // applies.
    if (corrections.L) {
        Driver->WriteField(ui->LEdit, *corrections.L);
    }
    if (corrections.SA) {
        Driver->WriteField(ui->SAEdit, *corrections.SA);
    }
    if (!error) {
        return;
    }
    if (boxAfterFocusMove) {
        // The box takes the focus, so it waits until the focus has arrived where it goes.
        QTimer::singleShot(0, this, [this, text = *error] { ShowError(text); });
    } else {
        ShowError(*error);
    }
}

void TExtForm::ShowFieldMarks(const FieldTexts& texts, const FieldCorrections& corrections,
                              const QLineEdit* errorField, const QString& error) {
    FieldProblems.clear();
    for (std::size_t i = 0; i < InputFields.size(); ++i) {
        const JobField& row = *spirocut::InputFields()[i];
        QStringList notes;
        if (errorField == InputFields[i] && !error.isEmpty()) {
            notes.append(error);
        }
        if (row.member == FieldMember(&JobParameters::L) && corrections.L) {
            notes.append(FromStd(LengthLimitNote(Job, DecimalSeparator)));
        }
        if (row.member == FieldMember(&JobParameters::SA) && corrections.SA) {
            notes.append(FromStd(StartAngleNote(*corrections.SA)));
        }
        if (const std::optional<std::string> note =
                InputReadingNote(row, texts.byPlace[i], Job, DecimalSeparator)) {
            notes.append(FromStd(*note));
        }
        if (!Driver->FileNote(i).empty()) {
            notes.append(FromStd(Driver->FileNote(i)));
        }
        QAction* mark = FieldMarks[i];
        mark->setToolTip(notes.join(QLatin1Char('\n')));
        mark->setVisible(!notes.isEmpty());
        // Every marked field is one problem of the job, named by its caption.
        if (!notes.isEmpty()) {
            FieldProblems.append(FieldCaptions[i] + QStringLiteral(": ") +
                                 notes.join(QStringLiteral(" ")));
        }
    }
}

void TExtForm::CreateCheckIndicator() {
    CheckIndicator = new QToolButton(ui->StatusBar1);
    CheckIndicator->setObjectName(QStringLiteral("CheckIndicator"));
    CheckIndicator->setAutoRaise(true);
    CheckIndicator->setFocusPolicy(Qt::NoFocus);
    CheckIndicator->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    CheckIndicator->setIconSize(QSize(kIndicatorIconPixels, kIndicatorIconPixels));
    // The cutting time stands left of the indicator.
    CuttingTimeLabel = new QLabel(ui->StatusBar1);
    CuttingTimeLabel->setObjectName(QStringLiteral("CuttingTimeLabel"));
    CuttingTimeLabel->setStatusTip(tr("The time the cutter spends at the programmed feeds; the "
                                      "rapids are left out."));
    ui->StatusBar1->addPermanentWidget(CuttingTimeLabel);
    ui->StatusBar1->addPermanentWidget(CheckIndicator);
    connect(CheckIndicator, &QToolButton::clicked, this, [this] {
        RunEvent([this] { PreviewPane->Show(); });
        ui->ToolpathPreview1->setChecked(PreviewPane->Window().isVisible());
    });
}

void TExtForm::ShowChecks() {
    // The tip names the job's thread size first, when D and P / N are one of the table's.
    const std::optional<TableSize> size = JobSize(Job);
    const QString sizeLine =
        size ? FromStd(size->table->name(size->index)) + QLatin1Char('\n') : QString();
    // The problems: the marked fields, the fired checks, the fault that stopped the program
    // (unless a field's mark already tells it).
    ProblemLines = FieldProblems;
    for (const CheckResult& check : Checks) {
        ProblemLines.append(FromStd(check.message));
    }
    if (!RunFailure.isEmpty() &&
        std::none_of(FieldProblems.begin(), FieldProblems.end(),
                     [this](const QString& line) { return line.contains(RunFailure); })) {
        ProblemLines.append(RunFailure);
    }
    const bool quiet = ProblemLines.empty();
    const QString text = quiet                      ? tr("No problems found")
                         : ProblemLines.size() == 1 ? tr("1 problem")
                                                    : tr("%1 problems").arg(ProblemLines.size());
    const QString tip =
        sizeLine + (quiet ? tr("No plausibility check fires and every field reads as typed.")
                          : ProblemLines.join(QLatin1Char('\n')));
    // Most keystrokes leave the state as it was: the theme's icon is looked up, and the status
    // bar laid out again, only when it changes.
    if (CheckIndicator->text() != text) {
        const bool wasQuiet = CheckIndicator->text() == tr("No problems found");
        CheckIndicator->setText(text);
        if (wasQuiet != quiet || CheckIndicator->icon().isNull()) {
            CheckIndicator->setIcon(
                quiet ? ThemeIcon(*this, "dialog-ok", QStyle::SP_DialogApplyButton)
                      : ThemeIcon(*this, "dialog-warning", QStyle::SP_MessageBoxWarning));
        }
    }
    if (CheckIndicator->toolTip() != tip) {
        CheckIndicator->setToolTip(tip);
    }
    ShowCuttingTime();
}

void TExtForm::ShowCuttingTime() {
    // Nothing is cut where the program stops before its passes.
    const std::optional<double> minutes = CuttingTime;
    const std::string text = minutes ? FormatMinutesSeconds(*minutes) : std::string();
    const QString shown =
        text.empty() ? QString() : tr("Cutting time %1").arg(QString::fromStdString(text));
    if (CuttingTimeLabel->text() != shown) {
        CuttingTimeLabel->setText(shown);
    }
    CuttingTimeLabel->setVisible(!shown.isEmpty());
}

} // namespace spirocut
