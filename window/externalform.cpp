#include "window/externalform.h"

#include "gcode/regeneration.h"
#include "gcode/thread_geometry.h"
#include "params/controller_preset.h"
#include "params/file_system.h"
#include "params/settings_file.h"
#include "params/thread_sizes.h"
#include "preview/toolpath_preview.h"
#include "ui_externalform.h"
#include "window/cutting_passes_dialog.h"
#include "window/decimal_separator.h"
#include "window/preview_placement.h"
#include "window/thread_size_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLockFile>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>

#include <algorithm>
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
// A hand edit of the pane reaches the preview once typing has paused this long.
constexpr int kPaneEditPauseMs = 150;

// Collects the program's lines as the pane shows them: each line followed by "\n".
class PaneTextSink final : public LineSink {
public:
    void AppendLine(std::string_view line) override {
        text.append(line);
        text.push_back('\n');
    }
    std::string text;
};

// Keeps a text field on one line as the settings file stores it: a line break that comes in
// (a paste) becomes a blank at once, so the field shows what the next start will show.
class OneLineValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        input.replace(QLatin1Char('\r'), QLatin1Char(' '));
        input.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return Acceptable;
    }
};

QString PathText(const std::string& path) {
    return QString::fromStdString(AbsolutePath(path));
}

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
void PrepareJobDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const QString& offered) {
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
    }
}

} // namespace

TExtForm::TExtForm(QWidget* parent) : TExtForm(TExtFormSetup{}, parent) {}

TExtForm::TExtForm(TExtFormSetup setup, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TExtForm>()),
      SettingsPath(std::move(setup.settingsPath)), ShowError(std::move(setup.showError)) {
    InitialiseWindowResources();
    if (!ShowError) {
        ShowError = ShowStandardError;
    }
    ui->setupUi(this);
    BaseTitle = windowTitle();
    RunModal = setup.runModal ? setup.runModal : [](QDialog& dialog) { return dialog.exec(); };
    ExternalFitCaptions = {ui->ExactSize1->text(), ui->CloseFit1->text(), ui->MediumFit1->text(),
                           ui->FreeFit1->text()};
    Output = std::make_unique<OutputCommands>(
        *this, *ui->Memo1,
        OutputSetup{std::move(setup.runModal), std::move(setup.defaultPrinterSet)});
    HintPanel = AddHintPanel(*ui->StatusBar1);
    CreateCheckIndicator();
    PreviewWindow = new ToolpathPreview(this);
    PaneEditTimer = new QTimer(this);
    PaneEditTimer->setSingleShot(true);
    PaneEditTimer->setInterval(kPaneEditPauseMs);
    for (std::size_t i = 0; i < InputFields.size(); ++i) {
        const std::string_view name = spirocut::InputFields()[i]->objectName;
        InputFields[i] = findChild<QLineEdit*>(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        Q_ASSERT(InputFields[i] != nullptr);
        // A text field takes no more than the settings file keeps, and only one line.
        if (spirocut::InputFields()[i]->kind == FieldKind::Text) {
            InputFields[i]->setMaxLength(static_cast<int>(kMaxTextLength));
            InputFields[i]->setValidator(new OneLineValidator(InputFields[i]));
        }
    }
    ConnectEditEnds();

    ApplyWindowFont();
    // The pane is anchored on all four sides: it follows the client area's size while its
    // top edge stays where the description puts it.
    ui->ClientArea->installEventFilter(this);
    ui->StatusBar1->setFixedHeight(kStatusBarHeight);
    ConnectMenus();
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
    disconnect(PreviewWindow, nullptr, this, nullptr);
    delete PreviewWindow;
    PreviewWindow = nullptr;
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
}

void TExtForm::ConnectMenus() {
    // A submenu's hint belongs to the item that opens it.
    for (QMenu* menu : findChildren<QMenu*>()) {
        menu->menuAction()->setStatusTip(menu->statusTip());
        menu->setStatusTip(QString());
    }

    connect(ui->File1, &QMenu::aboutToShow, this, &TExtForm::File1Click);
    connect(ui->Edit1, &QMenu::aboutToShow, this, &TExtForm::Edit1Click);
    connect(ui->ArcCentreDefinition1, &QMenu::aboutToShow, this,
            &TExtForm::ArcCentreDefinition1Click);
    connect(ui->ThreadFit1, &QMenu::aboutToShow, this, &TExtForm::ThreadFit1Click);
    connect(ui->Machining1, &QMenu::aboutToShow, this, &TExtForm::Machining1Click);
    connect(ui->Controller1, &QMenu::aboutToShow, this, &TExtForm::Controller1Click);
    connect(ui->View1, &QMenu::aboutToShow, this, &TExtForm::View1Click);

    // A click toggles a checkable action before it reports the click; the marks are the
    // refresh handlers' alone, so each option command first puts its mark back.
    const auto bind = [this](QAction* item, void (TExtForm::*command)(QAction*)) {
        connect(item, &QAction::triggered, this, [this, item, command](bool checked) {
            item->setChecked(!checked);
            (this->*command)(item);
        });
    };
    for (QAction* item : {ui->Absolute1, ui->CP11, ui->P1C1, ui->CP21, ui->P2C1}) {
        bind(item, &TExtForm::Absolute1Click);
    }
    for (QAction* item : {ui->ExactSize1, ui->CloseFit1, ui->MediumFit1, ui->FreeFit1}) {
        bind(item, &TExtForm::ExactSize1Click);
    }
    bind(ui->ShowG9011, &TExtForm::ShowG9011Click);
    for (QAction* item : {ui->ExternalThread1, ui->InternalThread1}) {
        bind(item, &TExtForm::ExternalThread1Click);
    }
    for (QAction* item : {ui->RightHandThread1, ui->LeftHandThread1}) {
        bind(item, &TExtForm::RightHandThread1Click);
    }
    for (QAction* item : {ui->ClimbMilling1, ui->ConventionalMilling1}) {
        bind(item, &TExtForm::ClimbMilling1Click);
    }
    connect(ui->CuttingPasses1, &QAction::triggered, this, &TExtForm::CuttingPasses1Click);
    for (QAction* item : {ui->ControllerAsSet1, ui->ControllerLinuxCnc1, ui->ControllerGrbl1,
                          ui->ControllerFanuc1, ui->ControllerMach1}) {
        bind(item, &TExtForm::ControllerClick);
    }
    connect(ui->ThreadSize1, &QAction::triggered, this, &TExtForm::ThreadSize1Click);

    connect(ui->OpenJob1, &QAction::triggered, this, &TExtForm::OpenJob1Click);
    connect(ui->SaveJobAs1, &QAction::triggered, this, &TExtForm::SaveJobAs1Click);

    connect(ui->Save1, &QAction::triggered, this, &TExtForm::Save1Click);
    connect(ui->Print1, &QAction::triggered, this, &TExtForm::Print1Click);
    connect(ui->Exit1, &QAction::triggered, this, &TExtForm::Exit1Click);
    connect(ui->SelectAll1, &QAction::triggered, this, &TExtForm::SelectAll1Click);
    connect(ui->Copy1, &QAction::triggered, this, &TExtForm::Copy1Click);
    connect(ui->Help2, &QAction::triggered, this, &TExtForm::Help2Click);

    connect(ui->ToolpathPreview1, &QAction::triggered, this, &TExtForm::ToolpathPreview1Click);
    // The mark follows the preview also when it is closed from its own title bar.
    connect(PreviewWindow, &ToolpathPreview::visibilityChanged, ui->ToolpathPreview1,
            &QAction::setChecked);
    connect(ui->Memo1, &QPlainTextEdit::textChanged, this, &TExtForm::PaneEdited);
    connect(PaneEditTimer, &QTimer::timeout, this, &TExtForm::PaneEditsSettled);
}

// ---- Start-up and shut-down --------------------------------------------------------------

void TExtForm::FormCreate() {
    RunEvent([this] {
        // 1. The status-bar hint handler.
        Hints = new HintTracker(*this);
        connect(Hints, &HintTracker::HintChanged, this, &TExtForm::StatusBar1Hint);
        // 2. The settings of the last run.
        DecimalSeparator = UserDecimalSeparator();
        if (SettingsPath.empty()) {
            SettingsPath = DefaultSettingsPath();
        }
        PreviewSettings preview;
        const std::string readProblem =
            LoadSessionSettings(SettingsPath, Job, DecimalSeparator, preview, RecentJobs);
        ShowRecentJobs();
        if (!readProblem.empty()) {
            // Said now rather than at the end, when the user's work could not be stored.
            StoreAtExit = false;
            ShowError(QStringLiteral("The settings file %1 cannot be read (%2); the defaults are "
                                     "used and nothing will be stored there.")
                          .arg(PathText(SettingsPath), QString::fromStdString(readProblem)));
        } else {
            LockSettingsFile();
        }
        PreviewWindow->setDecimalSeparator(DecimalSeparator);
        PreviewReopenPending = preview.open;
        StoredPreviewGeometry = preview.geometry;
        // 3. The thread fit is not stored: every run starts with the exact size.
        Job.ThreadFit = Fit::ExactSize;
        ShowThreadType();
        // 4. The record into the fields, change handlers detached.
        ShowParameters();
        // 5, 6. From now on every change of a field regenerates the program.
        AutoRecalculate = true;
        SetAutoRecalculate(AutoRecalculate);
        // 7. The program for the loaded job.
        Regenerate();
    });
}

void TExtForm::FormDestroy() {
    if (StoreAtExit) {
        RunEvent([this] {
            StoreSettings(SettingsPath, Job, DecimalSeparator, PreviewState(), RecentJobs);
        });
    }
    SettingsLock.reset();
    SetAutoRecalculate(false);
}

void TExtForm::LockSettingsFile() {
    // A lock file beside the settings file tells a second copy that the file is in use; the
    // lock of a copy that crashed is taken over (its process no longer runs).
    auto lock = std::make_unique<QLockFile>(PathText(SettingsPath) + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        SettingsLock = std::move(lock);
    } else if (lock->error() == QLockFile::LockFailedError) {
        ShowError(QStringLiteral("Spirocut is already running with %1; the values of the copy "
                                 "closed last are kept.")
                      .arg(PathText(SettingsPath)));
    }
    // Where no lock file can be made (a folder without write permission), the store at the
    // end will say what there is to say.
}

// ---- Record and fields ---------------------------------------------------------------------

void TExtForm::SetAutoRecalculate(bool on) {
    for (std::size_t i = 0; i < InputFields.size(); ++i) {
        QObject::disconnect(ChangeHandlers[i]);
        ChangeHandlers[i] = {};
        if (on) {
            QLineEdit* field = InputFields[i];
            ChangeHandlers[i] = connect(field, &QLineEdit::textChanged, this,
                                        [this, field] { Recalculate(field); });
        }
    }
}

void TExtForm::WriteField(QLineEdit* field, const std::string& text) {
    SetAutoRecalculate(false);
    field->setText(QString::fromStdString(text));
    SetAutoRecalculate(AutoRecalculate);
}

void TExtForm::ShowParameters() {
    const FieldTexts texts = spirocut::ShowParameters(Job, DecimalSeparator);
    SetAutoRecalculate(false);
    for (std::size_t i = 0; i < InputFields.size(); ++i) {
        InputFields[i]->setText(QString::fromStdString(texts.*spirocut::InputFields()[i]->text));
    }
    SetAutoRecalculate(AutoRecalculate);
}

FieldTexts TExtForm::ReadParameters() const {
    FieldTexts texts;
    for (std::size_t i = 0; i < InputFields.size(); ++i) {
        texts.*spirocut::InputFields()[i]->text = InputFields[i]->text().toStdString();
    }
    return texts;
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
    struct Announce {
        TExtForm* form;
        ~Announce() { emit form->Recalculated(); }
    } announce{this};

    // Every field is read once; the corrections of L and SA go back into their fields, at
    // once or when the edit that caused them ends.
    const FieldTexts texts = ReadParameters();
    FieldCorrections corrections;
    EditPending = false;
    PendingCorrections = {};
    PendingError.reset();
    const auto writeCorrections = [this, &corrections, immediate] {
        if (!immediate) {
            PendingCorrections = corrections;
            EditPending = corrections.L.has_value() || corrections.SA.has_value();
            return;
        }
        if (corrections.L) {
            WriteField(ui->LEdit, *corrections.L);
        }
        if (corrections.SA) {
            WriteField(ui->SAEdit, *corrections.SA);
        }
    };

    // The lines reach the pane in one batch; a failed run still leaves the lines written
    // before the failure, with the caret after the last of them.
    PaneTextSink sink;
    try {
        RegenerateProgram(texts, Job, DecimalSeparator, sink, corrections);
    } catch (const std::exception& error) {
        writeCorrections();
        ShowProgram(std::move(sink.text));
        ui->Memo1->moveCursor(QTextCursor::End);
        const QString text = ErrorBoxText(error.what());
        ShowFieldMarks(texts, corrections, edited, text);
        ShowChecks();
        if (immediate) {
            throw;
        }
        PendingError = text;
        EditPending = true;
        return;
    }
    writeCorrections();
    ShowProgram(std::move(sink.text));
    ui->Memo1->moveCursor(QTextCursor::Start);
    ShowFieldMarks(texts, corrections, nullptr, QString());
    ShowChecks();
}

void TExtForm::ShowProgram(std::string text) {
    // The whole text replaces the pane's in one insertion. Without the undo history during the
    // load (turning it off also forgets the edits before), and without re-applying a format
    // over the whole text as setPlainText does, a long program loads markedly faster; what
    // the user types afterwards can be undone again.
    QTextDocument* document = ui->Memo1->document();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    cursor.insertText(QString::fromStdString(text));
    document->setUndoRedoEnabled(true);

    // The preview draws the moves planned for the job the pane's text was written from (no
    // text is read back); a hidden preview plans them once shown. The load's own change
    // notices, like any hand edit still waiting, are settled by this.
    PaneEditTimer->stop();
    PreviewWindow->setPlannedProgram(Job);
    PreviewStale = false;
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
    ui->Save1->setEnabled(!ui->Memo1->document()->isEmpty());
}

void TExtForm::Edit1Click() {
    ui->SelectAll1->setEnabled(!ui->Memo1->document()->isEmpty());
    ui->Copy1->setEnabled(ui->Memo1->textCursor().hasSelection());
    ui->ShowG9011->setChecked(Job.UseG901);
}

namespace {

// The option value an item stands for: the low 8 bits of its tag, as a signed value.
std::int8_t TagOf(const QAction* item) {
    return static_cast<std::int8_t>(item->property("tag").toInt());
}

} // namespace

void TExtForm::ArcCentreDefinition1Click() {
    for (QAction* item : {ui->Absolute1, ui->CP11, ui->P1C1, ui->CP21, ui->P2C1}) {
        item->setChecked(static_cast<std::int8_t>(Job.CentreType) == TagOf(item));
    }
}

void TExtForm::ThreadFit1Click() {
    ShowThreadType();
    for (QAction* item : {ui->ExactSize1, ui->CloseFit1, ui->MediumFit1, ui->FreeFit1}) {
        item->setChecked(static_cast<std::int8_t>(Job.ThreadFit) == TagOf(item));
    }
}

void TExtForm::Machining1Click() {
    for (QAction* item : {ui->ExternalThread1, ui->InternalThread1}) {
        item->setChecked(static_cast<std::int8_t>(Job.ThreadType) == TagOf(item));
    }
    // Any value but the left hand or conventional milling acts as the default, and is marked so.
    for (QAction* item : {ui->RightHandThread1, ui->LeftHandThread1}) {
        item->setChecked(static_cast<int>(IsLeftHand(Job)) == TagOf(item));
    }
    for (QAction* item : {ui->ClimbMilling1, ui->ConventionalMilling1}) {
        item->setChecked(static_cast<int>(IsConventional(Job)) == TagOf(item));
    }
}

void TExtForm::Controller1Click() {
    for (QAction* item : {ui->ControllerAsSet1, ui->ControllerLinuxCnc1, ui->ControllerGrbl1,
                          ui->ControllerFanuc1, ui->ControllerMach1}) {
        item->setChecked(static_cast<std::int8_t>(Job.Controller) == TagOf(item));
    }
}

void TExtForm::ShowThreadType() {
    const bool internal = IsInternal(Job);
    const std::array<QAction*, 4> items = {ui->ExactSize1, ui->CloseFit1, ui->MediumFit1,
                                           ui->FreeFit1};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->setText(
            internal ? QString::fromLatin1(InternalFitText(static_cast<Fit>(TagOf(items[i]))))
                     : ExternalFitCaptions[i]);
    }
    // The nut's drawings have the sizes of the bolt's, those of the pictures.
    ui->Image2->setPixmap(QPixmap(
        QString::fromLatin1(internal ? ":/diagrams/nut_side.svg" : ":/diagrams/thread_side.svg")));
    ui->Image3->setPixmap(QPixmap(
        QString::fromLatin1(internal ? ":/diagrams/nut_top.svg" : ":/diagrams/thread_top.svg")));
}

void TExtForm::View1Click() {
    ui->ToolpathPreview1->setChecked(PreviewWindow->isVisible());
}

void TExtForm::Absolute1Click(QAction* sender) {
    RunEvent([this, sender] {
        Job.CentreType = static_cast<ArcCentre>(TagOf(sender));
        Regenerate();
    });
}

void TExtForm::ExactSize1Click(QAction* sender) {
    RunEvent([this, sender] {
        Job.ThreadFit = static_cast<Fit>(TagOf(sender));
        Regenerate();
    });
}

void TExtForm::ExternalThread1Click(QAction* sender) {
    RunEvent([this, sender] {
        Job.ThreadType = static_cast<ThreadKind>(TagOf(sender));
        ShowThreadType();
        Regenerate();
    });
}

void TExtForm::RightHandThread1Click(QAction* sender) {
    RunEvent([this, sender] {
        Job.Hand = static_cast<ThreadHand>(TagOf(sender));
        Regenerate();
    });
}

void TExtForm::ClimbMilling1Click(QAction* sender) {
    RunEvent([this, sender] {
        Job.Direction = static_cast<MillingDirection>(TagOf(sender));
        Regenerate();
    });
}

void TExtForm::CuttingPasses1Click() {
    CuttingPassesDialog dialog(Job, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    RunEvent([this, &dialog] {
        dialog.ApplyTo(Job);
        Regenerate();
    });
}

void TExtForm::ControllerClick(QAction* sender) {
    RunEvent([this, sender] {
        ApplyControllerPreset(Job, static_cast<ControllerPreset>(TagOf(sender)));
        Regenerate();
    });
}

void TExtForm::ThreadSize1Click() {
    RunEvent([this] {
        ThreadSizeDialog dialog(Job, this);
        if (RunModal(dialog) != QDialog::Accepted) {
            return;
        }
        const std::optional<ThreadSize> size = dialog.SelectedSize();
        if (!size) {
            return;
        }
        // D and P into their fields as the program shows numbers, then one regeneration.
        const FieldTexts texts = spirocut::ShowParameters(dialog.SizedJob(*size), DecimalSeparator);
        SetAutoRecalculate(false);
        ui->DEdit->setText(QString::fromStdString(texts.D));
        ui->PEdit->setText(QString::fromStdString(texts.P));
        SetAutoRecalculate(AutoRecalculate);
        Regenerate();
    });
}

void TExtForm::ShowG9011Click(QAction* /*sender*/) {
    RunEvent([this] {
        Job.UseG901 = !Job.UseG901;
        Regenerate();
    });
}

// ---- Job files -----------------------------------------------------------------------------

void TExtForm::OpenJobFile(const QString& path) {
    RunEvent([this, &path] {
        const QString fullPath = QFileInfo(path).absoluteFilePath();
        JobParameters loaded = Job;
        const std::string problem = LoadJobFile(LocalPath(fullPath), loaded, DecimalSeparator);
        if (!problem.empty()) {
            throw SettingsError("Cannot open job file " +
                                QDir::toNativeSeparators(fullPath).toStdString() + ": " + problem);
        }
        Job = std::move(loaded);
        RememberJobFile(fullPath);
        ShowThreadType();
        ShowParameters();
        Regenerate();
    });
}

void TExtForm::OpenJob1Click() {
    RunEvent([this] {
        QFileDialog dialog(this);
        PrepareJobDialog(dialog, QFileDialog::AcceptOpen, CurrentJobFile);
        if (RunModal(dialog) != QDialog::Accepted) {
            return;
        }
        const QString fileName = dialog.selectedFiles().value(0);
        if (!fileName.isEmpty()) {
            OpenJobFile(fileName);
        }
    });
}

void TExtForm::SaveJobAs1Click() {
    RunEvent([this] {
        QFileDialog dialog(this);
        PrepareJobDialog(dialog, QFileDialog::AcceptSave, CurrentJobFile);
        if (RunModal(dialog) != QDialog::Accepted) {
            return;
        }
        const QString fileName = dialog.selectedFiles().value(0);
        if (fileName.isEmpty()) {
            return;
        }
        const QString fullPath = QFileInfo(fileName).absoluteFilePath();
        StoreJobFile(LocalPath(fullPath), Job, DecimalSeparator);
        RememberJobFile(fullPath);
    });
}

void TExtForm::RememberJobFile(const QString& path) {
    CurrentJobFile = path;
    const std::string local = LocalPath(path);
    // A path the settings file cannot keep on one line is not listed.
    if (local.find_first_of("\r\n") == std::string::npos) {
        std::erase(RecentJobs, local);
        RecentJobs.insert(RecentJobs.begin(), local);
        if (RecentJobs.size() > kMaxRecentJobs) {
            RecentJobs.resize(kMaxRecentJobs);
        }
    }
    ShowRecentJobs();
    ShowTitle();
}

void TExtForm::ShowRecentJobs() {
    QMenu* menu = ui->RecentJobs1;
    menu->clear();
    for (std::size_t i = 0; i < RecentJobs.size(); ++i) {
        const QString path = FromLocalPath(RecentJobs[i]);
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        item->setObjectName(QStringLiteral("RecentJob%1").arg(i + 1));
        item->setStatusTip(QDir::toNativeSeparators(path));
        connect(item, &QAction::triggered, this, [this, path] { OpenJobFile(path); });
    }
    menu->menuAction()->setEnabled(!RecentJobs.empty());
}

void TExtForm::ShowTitle() {
    setWindowTitle(CurrentJobFile.isEmpty()
                       ? BaseTitle
                       : BaseTitle + QStringLiteral(" - ") + QFileInfo(CurrentJobFile).fileName());
}

// ---- Output commands -----------------------------------------------------------------------

void TExtForm::Save1Click() {
    RunEvent([this] { Output->Save(); });
}

void TExtForm::Print1Click() {
    RunEvent([this] { Output->Print(); });
}

void TExtForm::Exit1Click() {
    close();
}

void TExtForm::SelectAll1Click() {
    RunEvent([this] { Output->SelectAll(); });
}

void TExtForm::Copy1Click() {
    RunEvent([this] { Output->Copy(); });
}

void TExtForm::Help2Click() {
    RunEvent([this] { Output->Help(); });
}

// ---- Toolpath preview ----------------------------------------------------------------------

void TExtForm::ToolpathPreview1Click() {
    RunEvent([this] {
        if (PreviewWindow->isVisible()) {
            PreviewWindow->hide();
        } else {
            ShowPreview();
        }
    });
    // The click toggled the mark; it follows the window instead.
    ui->ToolpathPreview1->setChecked(PreviewWindow->isVisible());
}

void TExtForm::ShowPreview() {
    if (!PreviewPlaced) {
        PreviewPlacementInput place;
        if (StoredPreviewGeometry) {
            place.stored = ToRect(*StoredPreviewGeometry);
        }
        place.defaultSize = PreviewWindow->size();
        place.minimumSize = PreviewWindow->minimumSizeHint();
        place.mainFrame = frameGeometry();
        const QRect inner = geometry();
        place.frame = QMargins(
            inner.left() - place.mainFrame.left(), inner.top() - place.mainFrame.top(),
            place.mainFrame.right() - inner.right(), place.mainFrame.bottom() - inner.bottom());
        for (const QScreen* screen : QGuiApplication::screens()) {
            place.screens.append(screen->availableGeometry());
        }
        PreviewWindow->setGeometry(PlacePreview(place));
        PreviewPlaced = true;
    }
    // Given while hidden, the text is read once, as the window appears.
    if (PreviewStale) {
        FeedPreview();
    }
    PreviewWindow->show();
    PreviewWindow->raise();
}

void TExtForm::FeedPreview() {
    PreviewWindow->setProgram(ui->Memo1->toPlainText(), Job);
    PreviewStale = false;
}

void TExtForm::PaneEdited() {
    PreviewStale = true;
    if (PreviewWindow->isVisible()) {
        PaneEditTimer->start();
    }
}

void TExtForm::PaneEditsSettled() {
    RunEvent([this] {
        if (PreviewStale && PreviewWindow->isVisible()) {
            FeedPreview();
        }
    });
}

PreviewSettings TExtForm::PreviewState() const {
    PreviewSettings state;
    state.open = PreviewReopenPending || PreviewOpenAtClose.value_or(PreviewWindow->isVisible());
    state.geometry = StoredPreviewGeometry;
    if (PreviewPlaced) {
        state.geometry = ToWindowGeometry(PreviewWindow->geometry());
    }
    return state;
}

void TExtForm::StatusBar1Hint() {
    HintPanel->setText(HintPanelText(Hints->Hint()));
}

// ---- Window events -------------------------------------------------------------------------

void TExtForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        DecimalSeparator = UserDecimalSeparator();
        if (PreviewWindow != nullptr) {
            PreviewWindow->setDecimalSeparator(DecimalSeparator);
        }
    }
    QMainWindow::changeEvent(event);
}

void TExtForm::closeEvent(QCloseEvent* event) {
    EndFieldEdit();
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        PreviewOpenAtClose = PreviewWindow->isVisible();
    }
}

void TExtForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        PreviewOpenAtClose.reset();
    }
    // The preview open at the last shut-down reappears with the main window.
    if (PreviewReopenPending && !event->spontaneous()) {
        PreviewReopenPending = false;
        RunEvent([this] { ShowPreview(); });
        ui->ToolpathPreview1->setChecked(PreviewWindow->isVisible());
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
