#pragma once
// The main window: the input fields of the job, the program pane, the menus and the
// status bar. It owns the job record and regenerates the whole program on every change.

#include "gcode/plausibility.h"
#include "gcode/regeneration.h"
#include "params/job_fields.h"
#include "params/job_parameters.h"
#include "params/settings_file.h"
#include "params/units_change.h"
#include "window/error_display.h"
#include "window/option_menus.h"
#include "window/output_commands.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QRect>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace Ui {
class TExtForm;
}

namespace spirocut {

// The window's own wait for a program; a longer run goes on while the user types.
inline constexpr std::chrono::milliseconds kRegenerationWait{10};
// A run that takes longer than this is told in the status bar.
inline constexpr int kRegenerationNoticeMs = 200;
// The status bar's word while a program is being written.
inline constexpr char kRegenerationNotice[] = "Writing the program...";

class PreviewLink;
class ProgramPane;
class RegenerationWorker;
struct WorkerResult;
class RegenerationDriver;
class SettingsSession;
class ToolpathPreview;

// What the window needs from its surroundings; the defaults are those of the real program.
struct TExtFormSetup {
    // The settings file; empty means DefaultSettingsPath().
    std::string settingsPath;
    // Shows the text of an error box; empty means ShowStandardError.
    ErrorDisplay showError;
    // Runs the save and print dialogs and the help box; empty means exec().
    ModalRunner runModal;
    // Whether a default printer is set; empty means asking the printing system.
    std::function<bool()> defaultPrinterSet;
    // How long the window's thread waits for the worker's program before it goes on without
    // it (the program then arrives when it is written): a small job's program stands in the
    // pane at once, without a flicker of the status bar.
    std::chrono::milliseconds regenerationWait = kRegenerationWait;
    // How long a run goes on before the status bar tells it.
    std::chrono::milliseconds regenerationNotice{kRegenerationNoticeMs};
};

class TExtForm : public QMainWindow {
    Q_OBJECT

public:
    // Creating the window runs the start-up sequence (FormCreate): the program stands in the
    // pane before the window is first shown.
    explicit TExtForm(QWidget* parent = nullptr);
    explicit TExtForm(TExtFormSetup setup, QWidget* parent = nullptr);
    // Destroying the window runs the shut-down sequence (FormDestroy) before the controls go.
    ~TExtForm() override;

    TExtForm(const TExtForm&) = delete;
    TExtForm& operator=(const TExtForm&) = delete;

    // The job record as the last regeneration (or option command) left it.
    const JobParameters& Record() const { return Job; }

    // The toolpath preview, a tool window of its own beside this one ("Toolpath Preview" in
    // the View menu shows and hides it).
    ToolpathPreview& Preview() const;

    // Opens a job file: every value of the job and its fit from the file, into the fields and
    // options, one regeneration, the file's name in the title and in "Recent Jobs". A file
    // that cannot be read gives the box "Cannot open job file <path>: <reason>." and changes
    // nothing. The program calls it at start-up for a file named on its command line.
    void OpenJobFile(const QString& path);

    // The job file opened or saved last, empty while none is.
    const QString& JobFile() const { return CurrentJobFile; }
    // The job files opened or saved last, newest first (at most five), as the settings file
    // keeps them.
    const std::vector<std::string>& RecentJobFiles() const;

    // What the checks indicator counts after the last regeneration, one line each: the
    // fields marked as not read as typed ("<caption>: <note>"), the fired checks, and the
    // fault that stopped the program, if one did. Save Code lists them before it saves.
    const QStringList& Problems() const { return ProblemLines; }
    // Whether the job differs from the one last opened or saved (or, without a job file,
    // from the one the window started with); the title bar's modified mark shows it.
    bool JobChanged() const;

    // Closes the window as the system asks (SIGTERM, SIGHUP, SIGINT): the session, which
    // holds the job, is stored and the window goes without asking about a changed job file,
    // as it goes for an unchanged one; the job file itself stays as it was last saved.
    // Returns whether the window closed.
    bool CloseOnRequest();

    // Whether a program is being written that the pane does not show yet.
    bool ProgramPending() const { return PendingRun.has_value(); }
    // Waits (with a busy cursor) until the pane shows the latest job's program; Save, Export,
    // Print, Copy and Select All act only on it.
    void WaitForProgram();

signals:
    // Sent at the end of every regeneration, whether it succeeded or failed.
    void Recalculated();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up and shut-down.
    void FormCreate();
    void FormDestroy();

    // Moving texts between the record and the input fields.
    void ShowParameters();

    // The change handler of the input fields; the option commands and start-up call it too.
    void Recalculate(QObject* sender);
    // immediate: the corrections of L and SA go into their fields and an error propagates at
    // once (start-up, menu commands, a change no one is typing). Otherwise the regeneration
    // was started by a keystroke in `edited`: both wait for the end of that field's edit.
    void Regenerate(bool immediate = true, QLineEdit* edited = nullptr);

    // The edit of an input field ends (focus leaves it, Enter, a menu opens, the window
    // closes): the corrections waiting are written and the error waiting is shown.
    // boxAfterFocusMove: an error box waits until the focus has moved on.
    void EndFieldEdit(bool boxAfterFocusMove = false);
    bool IsInputField(const QObject* object) const;
    // Watches the input fields and the menus for the end of an edit.
    void ConnectEditEnds();
    // After every regeneration: the marks of the fields not read as typed and the indicator
    // of the plausibility checks.
    void ShowFieldMarks(const FieldTexts& texts, const FieldCorrections& corrections,
                        const QLineEdit* errorField, const QString& error);
    // The field a failed run's message marks: the field whose value the job's standard refuses,
    // else the field edited last (null: none).
    const QLineEdit* FailedField(const QLineEdit* edited) const;
    // The indicator of the checks that fired (Checks), with the marked fields and the fault
    // that stopped the program.
    void ShowChecks();
    void CreateCheckIndicator();
    // The worker's result for the latest job: the program into the pane, the preview, the
    // marks and the checks. synchronous: it came while the run's own event waited, so an
    // error of an immediate run propagates.
    void Arrive(WorkerResult result, bool synchronous);
    // The worker announced a result.
    void WorkerFinished();
    // Replaces the pane's text with the program's lines and hands the scene to the preview.
    void ShowProgram(WorkerResult& result);

    // Refresh handlers, run when their menu is about to open (the option menus' marks are
    // OptionMenus' own).
    void File1Click();
    void Edit1Click();
    void View1Click();
    // The Machining items that need a controller with subprograms, or with arcs of several
    // turns, are enabled under such a controller only.
    void Machining1Click();

    // A menu option's item was chosen: the value into the record through the row, with the
    // option's own behaviour (the thread type's captions and diagrams; a controller's
    // notation and codes), then one regeneration.
    void OptionChosen(const JobField& row, std::int32_t value);
    // Opens the Cutting Passes dialog; OK takes its values and regenerates.
    void CuttingPasses1Click();
    // Opens the Cutting Data dialog; OK takes its values (F becomes the edge feed when the
    // data give one) and regenerates.
    void CuttingData1Click();
    // "Pick Tool...": a cutter of the tool library into the job; "Save Tool As...": the job's
    // cutter into the library under a name.
    void PickTool1Click();
    void SaveToolAs1Click();
    // The F field follows the cutting data: read-only with a hint saying where its value comes
    // from while they give the feed, typed as ever otherwise.
    void ShowFeedSource();
    // The cutting time of the job beside the checks indicator.
    void ShowCuttingTime();
    void Holes1Click();
    // "Thread Size...": D and P from a size of the table.
    void ThreadSize1Click();
    void ThreadCallout1Click();

    // The captions of the Thread Fit items and the thread diagrams for the record's thread
    // type: a bolt's for the external thread, a nut's for the internal one.
    void ShowThreadType();

    // Job files.
    void OpenJob1Click();
    void SaveJob1Click();
    void SaveJobAs1Click();
    // Saves the job to its file, or asks for one when it has none; returns whether it was
    // saved (an error is shown).
    bool SaveJob();
    // Asks for a job file and saves the job to it; returns whether it was saved.
    bool SaveJobAs();
    bool WriteJobFile(const QString& fullPath);
    // Before a changed job is dropped: asks Save, Discard or Cancel; returns whether the job
    // may go. closing: the window closes, which keeps a job without a file in the settings
    // file, so only a job with a file is asked about.
    bool MayDropJob(bool closing);
    // The job as it stands is the one saved: the modified mark goes.
    void MarkJobSaved();
    void ShowModified();
    // The job's name for the export: the job file's name without its extension, else
    // "Untitled job".
    QString JobName() const;
    // Rebuilds the "Recent Jobs" submenu from the list.
    void ShowRecentJobs();
    void RememberJobFile(const QString& path);
    // The caption, with " - " and the job file's name while one is open.
    void ShowTitle();

    // Output commands.
    void Save1Click();
    void ExportPdf1Click();
    void Print1Click();
    void Exit1Click();
    void SelectAll1Click();
    void Copy1Click();
    void Help2Click();

    // The View menu's command: shows or hides the toolpath preview.
    void ToolpathPreview1Click();

    // The application's hint-change handler: the current hint into the status bar's panel.
    void StatusBar1Hint();

    // Runs one event's work; an error it raises is shown by the standard error display and
    // the window goes on with the state the work left.
    void RunEvent(const std::function<void()>& work);

    void ConnectMenus();
    void ApplyWindowFont();
    void PlaceOnScreen();
    // The standard shortcuts of the job and output commands.
    void SetShortcuts();
    // The window where it stood at the last shut-down, when that is still on a screen; the
    // folders the file dialogs start in.
    void RestoreWindowState();
    void KeepWindowState();

    std::unique_ptr<Ui::TExtForm> ui;
    // The Thread Fit items' captions as the window description gives them (the external
    // thread's).
    std::array<QString, 4> ExternalFitCaptions;
    std::unique_ptr<OutputCommands> Output;
    // The option menus bound to the record through the table of fields.
    OptionMenus* Options = nullptr;
    // Runs the job file dialogs and the thread size dialog, as the output commands run theirs.
    ModalRunner RunModal;
    // The caption the window description gives.
    QString BaseTitle;
    // The job file opened or saved last, its full path; empty while none is.
    QString CurrentJobFile;
    // The window closes because the system asked: a changed job file is not asked about.
    bool ClosingOnRequest = false;
    HintTracker* Hints = nullptr;
    QLabel* HintPanel = nullptr;
    JobParameters Job;
    // The last change of units, so that changing back gives the values from before it.
    std::optional<UnitsChange> LastUnitsChange;
    // The settings file, its lock and the recent job files.
    std::unique_ptr<SettingsSession> Session;
    ErrorDisplay ShowError;
    char DecimalSeparator = '.';
    // The input fields, found by the object names of the table of fields and in
    // its order of the input fields.
    std::array<QLineEdit*, kInputFieldCount> InputFields{};
    // The warning mark inside the right end of each input field, shown when its text was not
    // read as typed.
    std::array<QAction*, kInputFieldCount> FieldMarks{};
    // The fields' change handlers, one run of the regeneration and what a keystroke's run
    // leaves for the end of the edit.
    RegenerationDriver* Driver = nullptr;
    // The plausibility checks of the last regeneration and their status-bar indicator.
    std::vector<CheckResult> Checks;
    QToolButton* CheckIndicator = nullptr;
    QLabel* CuttingTimeLabel = nullptr;
    // The cutting time of the last program, from the same run as the program.
    std::optional<double> CuttingTime;
    // The F field's hint as the window description gives it, shown while F is typed.
    QString FeedHint;
    // The input fields' captions (their labels' texts), in the order of the input fields.
    std::array<QString, kInputFieldCount> FieldCaptions;
    // The notes of the marked fields and the fault that stopped the last regeneration; with
    // the fired checks, the problems the indicator counts.
    QStringList FieldProblems;
    QString RunFailure;
    QStringList ProblemLines;
    // The job file's text of the job last opened or saved, against which changes are told.
    std::string SavedJobText;
    // Where PlaceOnScreen put the window: a window never moved nor resized stores nothing.
    QRect PlacedGeometry;

    // The toolpath preview and what links it to the pane.
    std::unique_ptr<PreviewLink> PreviewPane;

    // The worker that writes the program, and what the window keeps of the run it waits for.
    struct PendingRegeneration {
        std::uint64_t serial = 0;
        bool immediate = true;
        QLineEdit* edited = nullptr;
        FieldTexts texts;
        FieldCorrections corrections;
    };
    RegenerationWorker* Worker = nullptr;
    std::optional<PendingRegeneration> PendingRun;
    std::chrono::milliseconds RegenerationWait = kRegenerationWait;
    // Tells a long run in the status bar after kRegenerationNoticeMs.
    QTimer* NoticeTimer = nullptr;
};

} // namespace spirocut
