#include "window/externalform.h"

#include "gcode/regeneration.h"
#include "gcode/thread_geometry.h"
#include "params/controller_preset.h"
#include "params/cutting_data.h"
#include "params/file_system.h"
#include "params/job_units.h"
#include "params/number_text.h"
#include "params/settings_file.h"
#include "params/thread_sizes.h"
#include "params/tool_library.h"
#include "preview/toolpath_preview.h"
#include "ui_externalform.h"
#include "window/controller_menu.h"
#include "window/cutting_data_dialog.h"
#include "window/cutting_passes_dialog.h"
#include "window/decimal_separator.h"
#include "window/holes_dialog.h"
#include "window/preview_link.h"
#include "window/preview_placement.h"
#include "window/program_pane.h"
#include "window/regeneration_driver.h"
#include "window/regeneration_worker.h"
#include "window/settings_session.h"
#include "window/standard_menu.h"
#include "window/thread_callout_dialog.h"
#include "window/thread_size_dialog.h"
#include "window/tool_pick_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

// The resources live in the window's static library; a reference from its code keeps the
// linker from dropping them.
static void InitialiseWindowResources() {
    Q_INIT_RESOURCE(spirocut);
}

namespace spirocut {

namespace {

// Client area below the menu bar: the central area and the status bar under it.
constexpr int kClientWidth = 849;
constexpr int kCentralHeight = 575;
constexpr int kStatusBarHeight = 19;
// The program pane's top edge stays this far below the top of the client area.
constexpr int kPaneTop = 352;
// The whole window is drawn in a sans-serif font 11 pixels high (8 points at 96 dpi).
constexpr int kFontPixels = 11;

// A character that ends a line or a paragraph somewhere: CR, LF, the vertical tab, the form
// feed, the next-line control and the Unicode line and paragraph separators.
bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\v') ||
           c == QLatin1Char('\f') || c == QChar(0x0085) || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
}

// Keeps a field on one line as it comes in (a paste, a spreadsheet cell with its line end): a
// text field (Header, Footer) turns a line break into a blank, as the settings file stores it,
// so the field shows what the next start will show; a number field drops it, so that no line
// break ever reaches the program's comments.
class OneLineValidator final : public QValidator {
public:
    enum class LineBreaks : std::uint8_t { AsBlanks, Dropped };
    OneLineValidator(LineBreaks mode, QObject* parent) : QValidator(parent), Mode(mode) {}
    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int keptPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (!IsLineBreak(input[i])) {
                kept.append(input[i]);
            } else if (Mode == LineBreaks::AsBlanks) {
                kept.append(QLatin1Char(' '));
            } else if (i < pos) {
                --keptPos;
            }
        }
        input = kept;
        pos = keptPos;
        return Acceptable;
    }

private:
    LineBreaks Mode;
};

// The job file dialogs' filters: job files first.
const QString kJobFilter = QStringLiteral("Spirocut Jobs (*.spirocut)");
const QString kAllFilesFilter = QStringLiteral("All Files (*)");

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString FromLocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The job file dialog: opening an existing file or saving under a name, job files offered
// first, a name typed without an extension completed with ".spirocut".
// Without a file to offer, it starts in the folder given, when that is still there.
void PrepareJobDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const QString& offered,
                      const QString& folder) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters({kJobFilter, kAllFilesFilter});
    dialog.selectNameFilter(kJobFilter);
    dialog.setDefaultSuffix(QString::fromLatin1(
        kJobFileExtension.substr(1).data(), static_cast<qsizetype>(kJobFileExtension.size() - 1)));
    dialog.setSizeGripEnabled(true);
    if (!offered.isEmpty()) {
        dialog.setDirectory(QFileInfo(offered).absolutePath());
        dialog.selectFile(offered);
    } else if (!folder.isEmpty() && QDir(folder).exists()) {
        dialog.setDirectory(folder);
    }
}

// The title's mark of unsaved changes.
const QString kModifiedMark = QStringLiteral("[*]");

// A standard shortcut, or the usual one where the platform's key bindings have none.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const char* usual) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty()) {
        keys.append(QKeySequence(QString::fromLatin1(usual)));
    }
    return keys;
}

} // namespace

TExtForm::TExtForm(QWidget* parent) : TExtForm(TExtFormSetup{}, parent) {}

TExtForm::TExtForm(TExtFormSetup setup, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TExtForm>()),
      ShowError(std::move(setup.showError)) {
    InitialiseWindowResources();
    if (!ShowError) {
        ShowError = ShowStandardError;
    }
    Session = std::make_unique<SettingsSession>(std::move(setup.settingsPath),
                                                [this](const QString& text) { ShowError(text); });
    ui->setupUi(this);
    BaseTitle = windowTitle();
    BaseTitle.remove(kModifiedMark);
    FeedHint = ui->FEdit->statusTip();
    RunModal = setup.runModal ? setup.runModal : [](QDialog& dialog) { return dialog.exec(); };
    ExternalFitCaptions = {ui->ExactSize1->text(), ui->CloseFit1->text(), ui->MediumFit1->text(),
                           ui->FreeFit1->text()};
    RegenerationWait = setup.regenerationWait;
    Worker = new RegenerationWorker(this);
    connect(Worker, &RegenerationWorker::Finished, this, &TExtForm::WorkerFinished);
    NoticeTimer = new QTimer(this);
    NoticeTimer->setSingleShot(true);
    NoticeTimer->setInterval(setup.regenerationNotice);
    connect(NoticeTimer, &QTimer::timeout, this,
            [this] { ui->StatusBar1->showMessage(tr(kRegenerationNotice)); });
    Output = std::make_unique<OutputCommands>(
        *this, *ui->Memo1,
        OutputSetup{std::move(setup.runModal), std::move(setup.defaultPrinterSet)});
    HintPanel = AddHintPanel(*ui->StatusBar1);
    CreateCheckIndicator();
    PreviewPane = std::make_unique<PreviewLink>(
        *this, *ui->Memo1, Job, [this](const std::function<void()>& work) { RunEvent(work); });
    for (std::size_t i = 0; i < InputFields.size(); ++i) {
        const std::string_view name = spirocut::InputFields()[i]->objectName;
        InputFields[i] = findChild<QLineEdit*>(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        Q_ASSERT(InputFields[i] != nullptr);
        // A text field takes no more than the settings file keeps; every field only one line.
        const bool text = spirocut::InputFields()[i]->kind == FieldKind::Text;
        if (text) {
            InputFields[i]->setMaxLength(static_cast<int>(kMaxTextLength));
        }
        InputFields[i]->setValidator(new OneLineValidator(
            text ? OneLineValidator::LineBreaks::AsBlanks : OneLineValidator::LineBreaks::Dropped,
            InputFields[i]));
    }
    // A field's caption is the text of the label that names it as its buddy.
    for (const QLabel* label : findChildren<QLabel*>()) {
        const auto field = std::find(InputFields.begin(), InputFields.end(), label->buddy());
        if (label->buddy() != nullptr && field != InputFields.end()) {
            FieldCaptions[static_cast<std::size_t>(field - InputFields.begin())] = label->text();
        }
    }
    Driver = new RegenerationDriver(
        InputFields, [this](QLineEdit* field) { Recalculate(field); }, this);
    ConnectEditEnds();

    ApplyWindowFont();
    // The pane is anchored on all four sides: it follows the client area's size while its
    // top edge stays where the description puts it.
    ui->ClientArea->installEventFilter(this);
    ui->StatusBar1->setFixedHeight(kStatusBarHeight);
    ConnectMenus();
    SetShortcuts();
    PlaceOnScreen();

    FormCreate();
}

TExtForm::~TExtForm() {
    FormDestroy();
    // No hint reaches the handler while the controls are being destroyed.
    delete Hints;
    Hints = nullptr;
    // Nor a word from the pane or the preview.
    disconnect(ui->Memo1, nullptr, this, nullptr);
    disconnect(&PreviewPane->Window(), nullptr, this, nullptr);
    PreviewPane.reset();
}

void TExtForm::ApplyWindowFont() {
    // Narrow faces first, so the captions fit the widths the layout gives them.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixels);
    setFont(font);
    // Menus open in windows of their own, which do not take the font from their parent.
    for (QMenu* menu : findChildren<QMenu*>()) {
        menu->setFont(font);
    }
}

void TExtForm::PlaceOnScreen() {
    const int menuHeight = ui->MainMenu1->sizeHint().height();
    resize(kClientWidth, menuHeight + kCentralHeight + kStatusBarHeight);
    if (const QScreen* screen = this->screen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }
    PlacedGeometry = geometry();
}

void TExtForm::SetShortcuts() {
    ui->OpenJob1->setShortcuts(StandardKeys(QKeySequence::Open, "Ctrl+O"));
    ui->SaveJob1->setShortcuts(StandardKeys(QKeySequence::Save, "Ctrl+S"));
    ui->SaveJobAs1->setShortcuts(StandardKeys(QKeySequence::SaveAs, "Ctrl+Shift+S"));
    ui->Save1->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    ui->Print1->setShortcuts(StandardKeys(QKeySequence::Print, "Ctrl+P"));
    ui->Exit1->setShortcuts(StandardKeys(QKeySequence::Quit, "Ctrl+Q"));
    // Ctrl+T opens the thread callout from anywhere in the window; the menu's own items keep
    // no shortcuts but the File menu's.
    auto* callout = new QShortcut(QKeySequence(QStringLiteral("Ctrl+T")), this);
    callout->setObjectName(QStringLiteral("ThreadCalloutShortcut"));
    connect(callout, &QShortcut::activated, ui->ThreadCallout1, &QAction::trigger);
}

void TExtForm::RestoreWindowState() {
    const WindowSettings& stored = Session->Window();
    Output->SetFolders(FromLocalPath(stored.codeFolder), FromLocalPath(stored.pdfFolder));
    if (!stored.geometry) {
        return;
    }
    // Kept where it overlaps a screen that is there now; else the window stays centred.
    const QRect rect = ToRect(*stored.geometry);
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(rect)) {
            setGeometry(rect);
            return;
        }
    }
}

void TExtForm::KeepWindowState() {
    WindowSettings& stored = Session->Window();
    stored.codeFolder = LocalPath(Output->CodeFolder());
    stored.pdfFolder = LocalPath(Output->PdfFolder());
    // A window never moved nor resized leaves the file as it was. The window system may
    // shift a window by its frame when it first shows it: that is no move of the user's.
    const QRect rect = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    const QRect frame = frameGeometry();
    const int slackX = std::max(0, frame.width() - rect.width());
    const int slackY = std::max(0, frame.height() - rect.height());
    const bool wherePlaced = rect.size() == PlacedGeometry.size() &&
                             std::abs(rect.x() - PlacedGeometry.x()) <= slackX &&
                             std::abs(rect.y() - PlacedGeometry.y()) <= slackY;
    if ((stored.geometry || !wherePlaced) && rect.isValid()) {
        stored.geometry = ToWindowGeometry(rect);
    }
}

void TExtForm::ConnectMenus() {
    // The standards' items come from their registry, with the menu's hint.
    const QList<QAction*> standardItems = AddStandardItems(*ui->Standard1);
    // A submenu's hint belongs to the item that opens it.
    for (QMenu* menu : findChildren<QMenu*>()) {
        menu->menuAction()->setStatusTip(menu->statusTip());
        menu->setStatusTip(QString());
    }

    connect(ui->File1, &QMenu::aboutToShow, this, &TExtForm::File1Click);
    connect(ui->Edit1, &QMenu::aboutToShow, this, &TExtForm::Edit1Click);
    connect(ui->View1, &QMenu::aboutToShow, this, &TExtForm::View1Click);
    connect(ui->Machining1, &QMenu::aboutToShow, this, &TExtForm::Machining1Click);

    // The option menus: every row of the table with menu items, the standards and the
    // controllers from their lists; the thread fit's captions follow the thread type as its
    // menu opens.
    Options = new OptionMenus(
        Job, [this](const JobField& row, std::int32_t value) { OptionChosen(row, value); }, this);
    for (const JobField& row : JobFileFields()) {
        if (!row.optionItems.front().empty()) {
            Options->BindNamedItems(row, *this);
        }
    }
    Options->Bind(*FindJobField(FieldMember(&JobParameters::Standard)), standardItems);
    Options->Bind(*FindJobField(FieldMember(&JobParameters::Controller)),
                  AddControllerItems(*ui->Controller1));
    connect(ui->ThreadFit1, &QMenu::aboutToShow, this, &TExtForm::ShowThreadType);
    connect(ui->CuttingPasses1, &QAction::triggered, this, &TExtForm::CuttingPasses1Click);
    connect(ui->CuttingData1, &QAction::triggered, this, &TExtForm::CuttingData1Click);
    connect(ui->PickTool1, &QAction::triggered, this, &TExtForm::PickTool1Click);
    connect(ui->SaveToolAs1, &QAction::triggered, this, &TExtForm::SaveToolAs1Click);
    connect(ui->Holes1, &QAction::triggered, this, &TExtForm::Holes1Click);
    connect(ui->ThreadSize1, &QAction::triggered, this, &TExtForm::ThreadSize1Click);
    connect(ui->ThreadCallout1, &QAction::triggered, this, &TExtForm::ThreadCallout1Click);

    connect(ui->OpenJob1, &QAction::triggered, this, &TExtForm::OpenJob1Click);
    connect(ui->SaveJob1, &QAction::triggered, this, &TExtForm::SaveJob1Click);
    connect(ui->SaveJobAs1, &QAction::triggered, this, &TExtForm::SaveJobAs1Click);

    connect(ui->Save1, &QAction::triggered, this, &TExtForm::Save1Click);
    connect(ui->ExportPdf1, &QAction::triggered, this, &TExtForm::ExportPdf1Click);
    connect(ui->Print1, &QAction::triggered, this, &TExtForm::Print1Click);
    connect(ui->Exit1, &QAction::triggered, this, &TExtForm::Exit1Click);
    connect(ui->SelectAll1, &QAction::triggered, this, &TExtForm::SelectAll1Click);
    connect(ui->Copy1, &QAction::triggered, this, &TExtForm::Copy1Click);
    connect(ui->Help2, &QAction::triggered, this, &TExtForm::Help2Click);

    connect(ui->ToolpathPreview1, &QAction::triggered, this, &TExtForm::ToolpathPreview1Click);
    // The mark follows the preview also when it is closed from its own title bar.
    connect(&PreviewPane->Window(), &ToolpathPreview::visibilityChanged, ui->ToolpathPreview1,
            &QAction::setChecked);
}

// ---- Start-up and shut-down --------------------------------------------------------------

void TExtForm::FormCreate() {
    // The job the window starts with is the one to tell changes against.
    const auto startingJob = qScopeGuard([this] { MarkJobSaved(); });
    RunEvent([this] {
        // 1. The status-bar hint handler.
        Hints = new HintTracker(*this);
        connect(Hints, &HintTracker::HintChanged, this, &TExtForm::StatusBar1Hint);
        // 2. The settings of the last run.
        DecimalSeparator = UserDecimalSeparator();
        PreviewSettings preview;
        Session->Load(Job, DecimalSeparator, preview);
        ShowRecentJobs();
        PreviewPane->Window().setDecimalSeparator(DecimalSeparator);
        PreviewPane->Restore(preview);
        RestoreWindowState();
        // 3. The thread fit as the settings file keeps it (the exact size when it has none).
        ShowThreadType();
        // 4. The record into the fields, change handlers detached; the values the file did
        // not hold as written are marked.
        ShowParameters();
        Driver->SetFileNotes(Session->Warnings());
        // 5, 6. From now on every change of a field regenerates the program.
        Driver->SetAutomatic(true);
        // 7. The program for the loaded job.
        Regenerate();
    });
}

void TExtForm::FormDestroy() {
    RunEvent([this] {
        KeepWindowState();
        Session->Store(Job, DecimalSeparator, PreviewPane->State());
    });
    Driver->SetAutomatic(false);
}

// ---- Record and fields ---------------------------------------------------------------------

void TExtForm::ShowParameters() {
    Driver->WriteTexts(spirocut::ShowParameters(Job, DecimalSeparator));
    ShowFeedSource();
}

// ---- Regeneration --------------------------------------------------------------------------

void TExtForm::Recalculate(QObject* sender) {
    // A change in the field being typed in waits for the end of the edit; any other change
    // (a paste into a field without the focus, a change by the program) is an edit of its own.
    auto* field = qobject_cast<QLineEdit*>(sender);
    const bool typing = field != nullptr && field->hasFocus();
    RunEvent([this, typing, field] { Regenerate(!typing, field); });
}

void TExtForm::Regenerate(bool immediate, QLineEdit* edited) {
    // Every field is read once into the record, on this thread; the corrections of L and SA go
    // back into their fields, at once or when the edit that caused them ends.
    Driver->TakePending();
    PreparedRun run = Driver->Prepare(Job, DecimalSeparator);
    const FieldCorrections& corrections = run.corrections;
    const bool corrected = corrections.L.has_value() || corrections.SA.has_value();
    // The cutting data's edge feed stands in the F field at once: no one types there while
    // the field is read-only.
    if (corrections.F && ui->FEdit->text() != QString::fromStdString(*corrections.F)) {
        Driver->WriteField(ui->FEdit, *corrections.F);
    }
    ShowFeedSource();
    if (!immediate) {
        if (corrected) {
            Driver->Defer(PendingEdit{corrections, std::nullopt});
        }
    } else {
        if (corrections.L) {
            Driver->WriteField(ui->LEdit, *corrections.L);
        }
        if (corrections.SA) {
            Driver->WriteField(ui->SAEdit, *corrections.SA);
        }
    }

    if (run.failure) {
        // A field that cannot be read: nothing is written, and no older run may arrive.
        Worker->CancelAll();
        PendingRun = PendingRegeneration{0, immediate, edited, std::move(run.texts), corrections};
        WorkerResult empty;
        empty.failure = run.failure;
        Arrive(std::move(empty), true);
        return;
    }
    // The marks of the fields as read stand at once; the program follows from the worker.
    ShowFieldMarks(run.texts, corrections, nullptr, QString());
    const std::uint64_t serial =
        Worker->Submit(Job, std::move(run.quoted), PreviewPane->Window().isVisible(),
                       PreviewPane->Window().isVisible()
                           ? std::optional<ViewFrame>(PreviewPane->Window().viewFrame())
                           : std::nullopt);
    PendingRun = PendingRegeneration{serial, immediate, edited, std::move(run.texts), corrections};
    if (std::optional<WorkerResult> result = Worker->Wait(serial, RegenerationWait)) {
        Arrive(std::move(*result), true);
        return;
    }
    if (!NoticeTimer->isActive()) {
        NoticeTimer->start();
    }
}

void TExtForm::WorkerFinished() {
    if (std::optional<WorkerResult> result = Worker->Take()) {
        RunEvent([this, &result] { Arrive(std::move(*result), false); });
    }
}

void TExtForm::WaitForProgram() {
    if (!PendingRun) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (std::optional<WorkerResult> result =
            Worker->Wait(PendingRun->serial, std::chrono::milliseconds::max())) {
        RunEvent([this, &result] { Arrive(std::move(*result), false); });
    }
}

void TExtForm::Arrive(WorkerResult result, bool synchronous) {
    if (!PendingRun || PendingRun->serial != result.serial) {
        return;
    }
    const PendingRegeneration run = std::move(*PendingRun);
    PendingRun.reset();
    NoticeTimer->stop();
    if (ui->StatusBar1->currentMessage() == tr(kRegenerationNotice)) {
        ui->StatusBar1->clearMessage();
    }
    struct Announce {
        TExtForm* form;
        ~Announce() {
            form->ShowModified();
            emit form->Recalculated();
        }
    } announce{this};

    // A failed run still leaves the lines written before the failure, with the caret after the
    // last of them.
    ShowProgram(result);
    Checks = std::move(result.checks);
    CuttingTime = result.cuttingMinutes;
    if (result.failure) {
        ui->Memo1->moveCaretToEnd();
        QString text;
        try {
            std::rethrow_exception(result.failure);
        } catch (const std::exception& error) {
            text = ErrorBoxText(error.what());
        }
        RunFailure = text;
        ShowFieldMarks(run.texts, run.corrections, FailedField(run.edited), text);
        ShowChecks();
        if (run.immediate && synchronous) {
            std::rethrow_exception(result.failure);
        }
        // The error waits for the end of the edit; an edit that has already ended shows it now.
        const bool editing = !run.immediate && run.edited != nullptr && run.edited->hasFocus();
        if (!editing) {
            ShowError(text);
            return;
        }
        Driver->Defer(PendingEdit{run.corrections, text});
        return;
    }
    ui->Memo1->moveCaretToStart();
    RunFailure.clear();
    ShowFieldMarks(run.texts, run.corrections, nullptr, QString());
    ShowChecks();
}

const QLineEdit* TExtForm::FailedField(const QLineEdit* edited) const {
    // A job its standard refuses is marked at the field that makes it so (N of a pipe thread of
    // several starts), whichever field was edited last.
    if (const JobField* refused = RefusedField(Job);
        refused != nullptr && refused->HasInputField()) {
        return InputFields[refused->InputPlace()];
    }
    return edited;
}

void TExtForm::ShowProgram(WorkerResult& result) {
    // The whole text replaces the pane's at once (its undo history goes with it); what the
    // user types afterwards can be undone again.
    ui->Memo1->setProgram(std::move(result.pane));
    // The preview draws the moves planned for the job the pane's text was written from.
    PreviewPane->ProgramShown(std::move(result.scene));
}

void TExtForm::RunEvent(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        ShowError(ErrorBoxText(error.what()));
    }
}

// ---- Menus ---------------------------------------------------------------------------------

void TExtForm::File1Click() {
    // The pane's line count is zero exactly when it holds no text at all.
    ui->Save1->setEnabled(!ui->Memo1->isEmpty());
}

void TExtForm::Edit1Click() {
    ui->SelectAll1->setEnabled(!ui->Memo1->isEmpty());
    ui->Copy1->setEnabled(ui->Memo1->hasSelection());
}

void TExtForm::Machining1Click() {
    const ControllerDialect& row = DialectOf(Job.Controller);
    ui->Subprograms1->setEnabled(row.subprograms != SubprogramForm::None);
    ui->TurnsInOneArc1->setEnabled(row.arcTurns);
}

void TExtForm::ShowThreadType() {
    const bool internal = IsInternal(Job);
    const std::array<QAction*, 4> items = {ui->ExactSize1, ui->CloseFit1, ui->MediumFit1,
                                           ui->FreeFit1};
    // The fits read as the job's standard names its classes (4h, 6H, 3A, 2B...); the exact
    // size is the same in every standard.
    const ThreadStandard& standard = StandardOf(Job);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto fit = static_cast<Fit>(i);
        if (fit != Fit::ExactSize) {
            items[i]->setText(QString::fromLatin1(standard.FitName(fit, internal)));
        } else {
            items[i]->setText(internal ? QString::fromLatin1(InternalFitText(fit))
                                       : ExternalFitCaptions[i]);
        }
    }
    // The captions name the job's units. A designed caption (in millimetres) that ends in
    // "(mm)" is a length's and one that ends in "(mm/min)" a feed's; the words before the
    // brackets stay, the unit word comes from the job's units.
    const LengthUnitWords words = UnitWordsOf(Job);
    for (QLabel* label : findChildren<QLabel*>()) {
        if (std::find(InputFields.begin(), InputFields.end(), label->buddy()) ==
            InputFields.end()) {
            continue;
        }
        if (!label->property("captionStem").isValid()) {
            QString stem = label->text();
            QString quantity;
            for (const auto& [designed, kind] :
                 {std::pair{QStringLiteral(" (mm)"), QStringLiteral("length")},
                  std::pair{QStringLiteral(" (mm/min)"), QStringLiteral("feed")}}) {
                if (stem.endsWith(designed)) {
                    stem.chop(designed.size());
                    quantity = kind;
                }
            }
            label->setProperty("captionStem", stem);
            label->setProperty("captionQuantity", quantity);
        }
        const QString quantity = label->property("captionQuantity").toString();
        const QString stem = label->property("captionStem").toString();
        if (quantity.isEmpty()) {
            label->setText(stem);
            continue;
        }
        const char* word = quantity == QStringLiteral("feed") ? words.feed : words.length;
        label->setText(stem + QStringLiteral(" (") + QString::fromLatin1(word) +
                       QStringLiteral(")"));
    }
    // The nut's drawings have the sizes of the bolt's, those of the pictures.
    ui->Image2->setPixmap(QPixmap(
        QString::fromLatin1(internal ? ":/diagrams/nut_side.svg" : ":/diagrams/thread_side.svg")));
    ui->Image3->setPixmap(QPixmap(
        QString::fromLatin1(internal ? ":/diagrams/nut_top.svg" : ":/diagrams/thread_top.svg")));
}

void TExtForm::View1Click() {
    ui->ToolpathPreview1->setChecked(PreviewPane->Window().isVisible());
}

void TExtForm::OptionChosen(const JobField& row, std::int32_t value) {
    RunEvent([this, &row, value] {
        if (row.member == FieldMember(&JobParameters::Controller)) {
            ApplyControllerPreset(Job, static_cast<ControllerPreset>(value));
        } else if (row.member == FieldMember(&JobParameters::Units)) {
            // The same thread in the other units: every length converted, and shown so.
            // There and back again gives the values typed before.
            ChangeJobUnits(Job,
                           value == static_cast<std::int32_t>(LengthUnits::Inches)
                               ? LengthUnits::Inches
                               : LengthUnits::Millimetres,
                           LastUnitsChange);
            ShowParameters();
        } else {
            SetOptionValue(row, value, Job);
        }
        if (row.member == FieldMember(&JobParameters::ThreadType) ||
            row.member == FieldMember(&JobParameters::Standard) ||
            row.member == FieldMember(&JobParameters::Units)) {
            ShowThreadType();
        }
        Regenerate();
    });
}

void TExtForm::CuttingPasses1Click() {
    CuttingPassesDialog dialog(Job, DecimalSeparator, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    RunEvent([this, &dialog] {
        dialog.ApplyTo(Job);
        Regenerate();
    });
}

void TExtForm::CuttingData1Click() {
    RunEvent([this] {
        CuttingDataDialog dialog(Job, DecimalSeparator, this);
        if (RunModal(dialog) != QDialog::Accepted) {
            return;
        }
        dialog.ApplyTo(Job);
        // The edge feed goes into the F field, which the regeneration reads.
        Driver->WriteField(ui->FEdit,
                           spirocut::ShowParameters(Job, DecimalSeparator)[&JobParameters::F]);
        Regenerate();
    });
}

void TExtForm::ShowFeedSource() {
    const std::optional<double> speed = SpindleSpeed(Job);
    ui->FEdit->setReadOnly(speed.has_value());
    // The field's hint says where a value it cannot take comes from.
    QString hint = FeedHint;
    if (speed) {
        hint = tr("Feed at the edge from the cutting data (Machining > Cutting Data): S%1 rev/min "
                  "x Fz %2 mm x %3 teeth. Set the teeth to 0 there to type F.")
                   .arg(QString::fromStdString(FormatFixed(*speed, 0, DecimalSeparator)),
                        QString::fromStdString(FormatGeneral(Job.Fz, DecimalSeparator)),
                        QString::fromStdString(FormatInteger(Job.Teeth)));
    }
    if (ui->FEdit->statusTip() != hint) {
        ui->FEdit->setStatusTip(hint);
    }
}

void TExtForm::PickTool1Click() {
    RunEvent([this] {
        const std::string path = Session->ToolLibraryPath();
        std::vector<ToolEntry> tools;
        if (const std::string problem = LoadToolLibrary(path, DecimalSeparator, tools);
            !problem.empty()) {
            throw SettingsError("Cannot read the tool library " + path + ": " + problem);
        }
        ToolPickDialog dialog(std::move(tools), QString::fromStdString(Job.ToolName),
                              DecimalSeparator, this);
        if (RunModal(dialog) != QDialog::Accepted) {
            return;
        }
        const std::optional<ToolEntry> tool = dialog.SelectedTool();
        if (!tool) {
            return;
        }
        if (!tool->unread.empty()) {
            std::string message =
                "The cutter '" + tool->name + "' in " + path + " holds values that cannot be read:";
            for (const std::string& unread : tool->unread) {
                message += "\n" + unread;
            }
            throw SettingsError(message);
        }
        // The cutter's values without a field go into the record, those with one into their
        // fields as the program shows numbers; then one regeneration reads them.
        JobParameters picked = Job;
        ApplyTool(*tool, picked);
        Job.ToolName = picked.ToolName;
        CopyCutterValues(CutterGroup::CuttingData, picked, Job);
        const FieldTexts texts = spirocut::ShowParameters(picked, DecimalSeparator);
        for (const JobField* row : CutterFields(CutterGroup::Tool)) {
            Driver->WriteField(InputFields[row->InputPlace()], texts.byPlace[row->InputPlace()]);
        }
        Regenerate();
    });
}

void TExtForm::SaveToolAs1Click() {
    EndFieldEdit();
    RunEvent([this] {
        QInputDialog dialog(this);
        dialog.setObjectName(QStringLiteral("SaveToolDialog"));
        dialog.setWindowTitle(tr("Save Tool As"));
        dialog.setLabelText(tr("The cutter's name in the tool library (you are asked before a "
                               "cutter of that name is replaced):"));
        dialog.setTextValue(QString::fromStdString(Job.ToolName));
        if (RunModal(dialog) != QDialog::Accepted) {
            return;
        }
        const std::string name = dialog.textValue().trimmed().toStdString();
        if (!IsUsableToolName(name)) {
            throw SettingsError("A cutter's name must not be empty nor hold a \"]\".");
        }
        const std::string path = Session->ToolLibraryPath();
        std::vector<ToolEntry> tools;
        if (const std::string problem = LoadToolLibrary(path, DecimalSeparator, tools);
            !problem.empty()) {
            throw SettingsError("Cannot read the tool library " + path + ": " + problem);
        }
        // A cutter of that name is replaced only when the user says so.
        if (const ToolEntry* old = FindTool(tools, name)) {
            QMessageBox box(QMessageBox::Question, tr("Save Tool As"),
                            tr("The tool library already holds the cutter \"%1\". Replace its "
                               "values with the job's cutter?")
                                .arg(QString::fromStdString(old->name)),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setObjectName(QStringLiteral("ReplaceToolBox"));
            box.setDefaultButton(QMessageBox::No);
            if (RunModal(box) != QMessageBox::Yes) {
                return;
            }
        }
        StoreTool(path, ToolOfJob(Job, name));
        Job.ToolName = name;
        ShowModified();
    });
}

// The holes are taken into the job only on OK; the program is then written for all of them.
void TExtForm::Holes1Click() {
    RunEvent([this] {
        HolesDialog dialog(Job, DecimalSeparator, this);
        if (RunModal(dialog) != QDialog::Accepted) {
            return;
        }
        dialog.ApplyTo(Job);
        Regenerate();
    });
}

void TExtForm::ThreadSize1Click() {
    RunEvent([this] {
        ThreadSizeDialog dialog(Job, this);
        if (RunModal(dialog) != QDialog::Accepted) {
            return;
        }
        const std::optional<JobParameters> sized = dialog.SelectedJob();
        if (!sized) {
            return;
        }
        // The size's standard, D and P into their fields as the program shows numbers, then
        // one regeneration.
        if (Job.Standard != sized->Standard) {
            Job.Standard = sized->Standard;
            ShowThreadType();
        }
        const FieldTexts texts = spirocut::ShowParameters(*sized, DecimalSeparator);
        Driver->WriteField(ui->DEdit, texts[&JobParameters::D]);
        Driver->WriteField(ui->PEdit, texts[&JobParameters::P]);
        Regenerate();
    });
}

// The callout sets the standard, the size, the starts, the hand and (with a class) the thread
// type and fit; the fields show it and the program is written once.
void TExtForm::ThreadCallout1Click() {
    RunEvent([this] {
        ThreadCalloutDialog dialog(this);
        if (RunModal(dialog) != QDialog::Accepted || !dialog.Callout()) {
            return;
        }
        dialog.ApplyTo(Job);
        ShowThreadType();
        ShowParameters();
        Regenerate();
    });
}

// ---- Job files -----------------------------------------------------------------------------

void TExtForm::OpenJobFile(const QString& path) {
    RunEvent([this, &path] {
        const QString fullPath = QFileInfo(path).absoluteFilePath();
        JobParameters loaded = Job;
        std::vector<ValueWarning> warnings;
        const std::string problem =
            LoadJobFile(LocalPath(fullPath), loaded, DecimalSeparator, warnings);
        if (!problem.empty()) {
            throw SettingsError("Cannot open job file " +
                                QDir::toNativeSeparators(fullPath).toStdString() + ": " + problem);
        }
        Job = std::move(loaded);
        RememberJobFile(fullPath);
        ShowThreadType();
        ShowParameters();
        Driver->SetFileNotes(warnings);
        if (!warnings.empty()) {
            Session->KeepUnlessChanged(Job);
            ShowError(MisreadValuesText(QStringLiteral("job file"),
                                        QDir::toNativeSeparators(fullPath), warnings));
        }
        // The job as opened is the saved one, also when its program cannot be made.
        const auto opened = qScopeGuard([this] { MarkJobSaved(); });
        Regenerate();
    });
}

void TExtForm::OpenJob1Click() {
    if (!MayDropJob(false)) {
        return;
    }
    RunEvent([this] {
        QFileDialog dialog(this);
        PrepareJobDialog(dialog, QFileDialog::AcceptOpen, CurrentJobFile,
                         FromLocalPath(Session->Window().jobFolder));
        if (RunModal(dialog) != QDialog::Accepted) {
            return;
        }
        const QString fileName = dialog.selectedFiles().value(0);
        if (!fileName.isEmpty()) {
            OpenJobFile(fileName);
        }
    });
}

void TExtForm::SaveJob1Click() {
    SaveJob();
}

void TExtForm::SaveJobAs1Click() {
    SaveJobAs();
}

bool TExtForm::SaveJob() {
    EndFieldEdit();
    return CurrentJobFile.isEmpty() ? SaveJobAs() : WriteJobFile(CurrentJobFile);
}

bool TExtForm::SaveJobAs() {
    EndFieldEdit();
    QFileDialog dialog(this);
    PrepareJobDialog(dialog, QFileDialog::AcceptSave, CurrentJobFile,
                     FromLocalPath(Session->Window().jobFolder));
    if (RunModal(dialog) != QDialog::Accepted) {
        return false;
    }
    const QString fileName = dialog.selectedFiles().value(0);
    return !fileName.isEmpty() && WriteJobFile(QFileInfo(fileName).absoluteFilePath());
}

bool TExtForm::WriteJobFile(const QString& fullPath) {
    bool written = false;
    RunEvent([this, &fullPath, &written] {
        StoreJobFile(LocalPath(fullPath), Job);
        Session->JobSaved();
        written = true;
        RememberJobFile(fullPath);
        MarkJobSaved();
    });
    return written;
}

bool TExtForm::JobChanged() const {
    return JobFileText(Job) != SavedJobText;
}

void TExtForm::MarkJobSaved() {
    SavedJobText = JobFileText(Job);
    ShowModified();
}

void TExtForm::ShowModified() {
    setWindowModified(JobChanged());
}

bool TExtForm::MayDropJob(bool closing) {
    EndFieldEdit();
    if (!JobChanged() || (closing && (CurrentJobFile.isEmpty() || ClosingOnRequest))) {
        return true;
    }
    QMessageBox box(this);
    PrepareJobChangedBox(box, CurrentJobFile.isEmpty() ? QString()
                                                       : QFileInfo(CurrentJobFile).fileName());
    switch (RunModal(box)) {
    case QMessageBox::Save:
        return SaveJob();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

QString TExtForm::JobName() const {
    return CurrentJobFile.isEmpty() ? tr("Untitled job")
                                    : QFileInfo(CurrentJobFile).completeBaseName();
}

void TExtForm::RememberJobFile(const QString& path) {
    CurrentJobFile = path;
    Session->RememberJobFile(LocalPath(path));
    Session->Window().jobFolder = LocalPath(QFileInfo(path).absolutePath());
    ShowRecentJobs();
    ShowTitle();
}

ToolpathPreview& TExtForm::Preview() const {
    return PreviewPane->Window();
}

const std::vector<std::string>& TExtForm::RecentJobFiles() const {
    return Session->RecentJobs();
}

void TExtForm::ShowRecentJobs() {
    QMenu* menu = ui->RecentJobs1;
    menu->clear();
    const std::vector<std::string>& recentJobs = Session->RecentJobs();
    for (std::size_t i = 0; i < recentJobs.size(); ++i) {
        const QString path = FromLocalPath(recentJobs[i]);
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        item->setObjectName(QStringLiteral("RecentJob%1").arg(i + 1));
        item->setStatusTip(QDir::toNativeSeparators(path));
        connect(item, &QAction::triggered, this, [this, path] {
            if (MayDropJob(false)) {
                OpenJobFile(path);
            }
        });
    }
    menu->menuAction()->setEnabled(!recentJobs.empty());
}

void TExtForm::ShowTitle() {
    setWindowTitle((CurrentJobFile.isEmpty() ? BaseTitle
                                             : BaseTitle + QStringLiteral(" - ") +
                                                   QFileInfo(CurrentJobFile).fileName()) +
                   kModifiedMark);
}

// ---- Output commands -----------------------------------------------------------------------

void TExtForm::Save1Click() {
    WaitForProgram();
    EndFieldEdit();
    RunEvent([this] { Output->Save(ProblemLines); });
}

void TExtForm::ExportPdf1Click() {
    WaitForProgram();
    EndFieldEdit();
    RunEvent([this] { Output->ExportPdf(JobName()); });
}

void TExtForm::Print1Click() {
    WaitForProgram();
    RunEvent([this] { Output->Print(); });
}

void TExtForm::Exit1Click() {
    close();
}

void TExtForm::SelectAll1Click() {
    WaitForProgram();
    RunEvent([this] { Output->SelectAll(); });
}

void TExtForm::Copy1Click() {
    WaitForProgram();
    RunEvent([this] { Output->Copy(); });
}

void TExtForm::Help2Click() {
    RunEvent([this] { Output->Help(); });
}

// ---- Toolpath preview ----------------------------------------------------------------------

void TExtForm::ToolpathPreview1Click() {
    RunEvent([this] { PreviewPane->Toggle(); });
    // The click toggled the mark; it follows the window instead.
    ui->ToolpathPreview1->setChecked(PreviewPane->Window().isVisible());
}

void TExtForm::StatusBar1Hint() {
    HintPanel->setText(HintPanelText(Hints->Hint()));
}

// ---- Window events -------------------------------------------------------------------------

void TExtForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        DecimalSeparator = UserDecimalSeparator();
        if (PreviewPane != nullptr) {
            PreviewPane->Window().setDecimalSeparator(DecimalSeparator);
        }
    }
    QMainWindow::changeEvent(event);
}

bool TExtForm::CloseOnRequest() {
    ClosingOnRequest = true;
    const bool closed = close();
    ClosingOnRequest = false;
    return closed;
}

void TExtForm::closeEvent(QCloseEvent* event) {
    EndFieldEdit();
    if (!MayDropJob(true)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        PreviewPane->MainWindowClosed();
    }
}

void TExtForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && PreviewPane->MainWindowShown()) {
        ui->ToolpathPreview1->setChecked(PreviewPane->Window().isVisible());
    }
}

bool TExtForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && IsInputField(watched)) {
        EndFieldEdit(true);
    }
    if (watched == ui->ClientArea && event->type() == QEvent::Resize) {
        const QSize client = ui->ClientArea->size();
        ui->Memo1->setGeometry(0, kPaneTop, client.width(),
                               std::max(0, client.height() - kPaneTop));
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace spirocut
