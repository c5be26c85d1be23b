#pragma once
// The commands that take the program out of the main window: saving the pane's text as a
// file, printing it, copying its selection; beside them "Select All", the help box and the
// status-bar hints. They act on the pane's text as it stands and never regenerate.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QDialog;
class QFileDialog;
class QFont;
class QLabel;
class QMessageBox;
class QPagedPaintDevice;
class QPrintDialog;
class QPrinter;
class QStatusBar;
class QWidget;

namespace spirocut {

class ProgramPane;

// A failure of an output command; its message is shown by the standard error display.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document title of printed output: the name of the print job.
inline constexpr char kPrintDocumentTitle[] = "External Thread G Code";

// The help window: its caption and the page it shows (an HTML resource).
inline constexpr char kHelpCaption[] = "Spirocut Help";
inline constexpr char kHelpPage[] = ":/help/help.html";

// The caption of the question before a program with problems is saved.
inline constexpr char kSaveProblemsCaption[] = "Save Code";
// The caption of the question before a changed job is dropped.
inline constexpr char kJobChangedCaption[] = "Job Changed";

// Runs a modal dialog or box and returns its result code (QDialog::Accepted, ...). The
// program runs them with exec(); tests act on the prepared dialog instead of blocking.
using ModalRunner = std::function<int(QDialog& dialog)>;

// ---- Save ----------------------------------------------------------------------------------

// The bytes a save writes: the pane's text with CR LF for every line break, other characters
// in UTF-8, no byte-order mark.
QByteArray ProgramFileBytes(const QString& paneText);
// The same from the pane's own UTF-8 text, whose line breaks are "\n".
QByteArray ProgramFileBytes(std::string_view paneText);

// Replaces (or creates) the file atomically with the bytes. Throws OutputError
// "Cannot create file <fileName>" when the file cannot be opened for writing (a missing
// folder, a read-only file, a device, pipe or folder of that name) and "Stream write error"
// when writing fails part-way; either way an earlier file of that name stays as it was.
void WriteProgramFile(const QString& fileName, const QByteArray& bytes);

// Prepares the save dialog: "Toolpath Files" (*.nc) selected first and "All Files (*.*)",
// no question before replacing a file, offering the given full file name when not empty.
void PrepareSaveDialog(QFileDialog& dialog, const QString& offeredFileName);

// ---- Print ---------------------------------------------------------------------------------

// Prepares the print dialog: all pages, no page range, no selection, no print to file.
void PreparePrintDialog(QPrintDialog& dialog);

// The font the pane's text is printed in: the pane's font without ligatures or kerning, its
// size taken in points (a font given in pixels is converted at 96 pixels per inch).
QFont PrintFont(const QFont& paneFont);

// Prints the lines in the font as one job titled "External Thread G Code": one line under
// the other over the printable area of each page (a line too wide for the page wraps), a new
// page whenever one is full; no lines give one empty page. Throws OutputError when the job
// cannot be started or fails.
void PrintProgramLines(const QStringList& lines, const QFont& font, QPrinter& printer);

// The pane's lines as printed: its text split at the line breaks, without the empty line
// after a final line break.
QStringList PaneLines(const QString& paneText);

// ---- Copy, help ----------------------------------------------------------------------------

// The selected text for the clipboard, each line break as CR LF.
QString ClipboardText(const QString& selectedText);

// The help window ("HelpWindow"): the help page in a QTextBrowser ("HelpText") above a Close
// button; not modal, so the user can read it beside the fields.
QDialog* MakeHelpWindow(QWidget& parent);

// ---- Questions -----------------------------------------------------------------------------

// Prepares the question before a program with problems is saved: the problems one per line,
// "Save Anyway" (QMessageBox::Save) and "Cancel" (QMessageBox::Cancel), Cancel the default
// and the answer to Escape.
void PrepareProblemsBox(QMessageBox& box, const QStringList& problems);

// Prepares the question before a changed job is dropped: Save (QMessageBox::Save), Discard
// (QMessageBox::Discard) and Cancel (QMessageBox::Cancel), Save the default, Cancel the answer
// to Escape. jobName: the job file's name, empty for a job without one.
void PrepareJobChangedBox(QMessageBox& box, const QString& jobName);

// ---- PDF -----------------------------------------------------------------------------------

// The words at the foot of each page of an exported PDF.
QString PdfPageNumberText(int page, int pageCount);

// A PDF of the lines in the font: one run of A4 pages, the title at the head of each page
// and "Page n of m" at its foot, a line too wide for the page wrapped. Throws OutputError when
// the PDF cannot be made.
QByteArray ProgramPdfBytes(const QStringList& lines, const QFont& font, const QString& title);

// ---- Hints ---------------------------------------------------------------------------------

// The long part of a hint: the text after its first "|", or the whole hint.
QString LongHint(const QString& hint);

// The status-bar panel's text for the current hint: " " followed by its long part, or " "
// when that is empty.
QString HintPanelText(const QString& hint);

// Adds the status bar's single panel, spanning the whole bar; its text starts empty.
QLabel* AddHintPanel(QStatusBar& statusBar);

// The application's current hint: the status tips Qt announces to the window (the hint of
// the control under the mouse pointer or its nearest enclosing control with one, the hint of
// the highlighted menu item, empty otherwise). It takes them before the window does, so the
// status bar never shows them as messages of its own, and reports only real changes.
class HintTracker final : public QObject {
    Q_OBJECT

public:
    explicit HintTracker(QWidget& window);

    const QString& Hint() const { return hint_; }

signals:
    // The current hint has changed.
    void HintChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QString hint_;
};

// ---- The commands on one pane --------------------------------------------------------------

struct OutputSetup {
    // How dialogs and boxes are run; empty means exec().
    ModalRunner runModal;
    // Whether a default printer is set; empty means asking the printing system.
    std::function<bool()> defaultPrinterSet;
};

// The output commands of the main window on its program pane. Every command throws
// OutputError for the standard error display and leaves the pane as it was.
class OutputCommands {
public:
    OutputCommands(QWidget& window, ProgramPane& pane, OutputSetup setup);

    // Asks for a file name (offering the last one confirmed, else starting in the folder of
    // the last save) and writes the pane's text to it. With problems, asks first whether to
    // save anyway; "Cancel" saves nothing.
    void Save(const QStringList& problems = {});
    // Asks for a PDF file (offering "<jobName>.pdf" in the folder of the last export) and
    // writes the pane's text into it, headed by the job's name.
    void ExportPdf(const QString& jobName);
    // Asks for the printer and prints the pane's text; with no default printer, says so
    // before any dialog.
    void Print();
    // Puts the pane's selection on the clipboard, whichever control has the focus.
    void Copy();
    // Selects the pane's whole text; the focus stays where it is.
    void SelectAll();
    // Shows the help window (the same one again when it is open).
    void Help();

    // The folders the save and export dialogs start in (the program keeps them between
    // runs); each follows the file confirmed last in its dialog.
    const QString& CodeFolder() const { return codeFolder_; }
    const QString& PdfFolder() const { return pdfFolder_; }
    void SetFolders(const QString& codeFolder, const QString& pdfFolder);

    // The full file name last confirmed in the save dialog, empty before the first.
    const QString& LastFileName() const { return lastFileName_; }

private:
    QWidget& window_;
    ProgramPane& pane_;
    OutputSetup setup_;
    QString lastFileName_;
    QString codeFolder_;
    QString pdfFolder_;
    QDialog* help_ = nullptr;
};

} // namespace spirocut
