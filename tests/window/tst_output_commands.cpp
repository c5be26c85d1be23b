// The output commands of the main window under the offscreen platform: saving the pane's text,
// printing it and exporting it as a PDF (read back with poppler's tools), the question before
// a program with problems is saved, copying, selecting all, the help window and the
// status-bar hints.

#include "tests/support/first_start_program.h"
#include "tests/support/window_session.h"
#include "window/externalform.h"
#include "window/output_commands.h"

#include <QAbstractPrintDialog>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

using spirocut::ProgramPane;
using spirocut::TExtForm;

using spirocut::testing_support::WriteBytes;

namespace {

// The program of the first start without a settings file, as a saved file's bytes.
const QByteArray kFirstStartFile =
    QByteArray::fromStdString(spirocut::testing_support::FirstStartProgramText());

// Returns the file's bytes, or the marker "<unreadable>" when it cannot be opened. A missing file
// therefore never equals an expected empty array: the empty-pane row expects QByteArray(), and a
// save that wrote nothing would fail that comparison instead of passing it.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<unreadable>";
    }
    return file.readAll();
}

// What the user does in a dialog or box when it opens.
struct DialogAnswer {
    // The save dialog: the text typed into its file name field; empty cancels.
    QString typedFileName;
    // The print dialog: print into this PDF file; empty cancels.
    QString pdfFile;
    // The question before a program with problems is saved: Save Anyway (QMessageBox::Save)
    // or Cancel.
    int problemsResult = QMessageBox::Save;
};

// One window on a settings file of its own in a temporary folder (apart from the folder the
// files are saved into, which holds only what the commands write). Error boxes are recorded;
// every dialog is looked at when it opens and answered as the test says.
class Session : public spirocut::testing_support::WindowSession {
public:
    // An empty settings text writes no file.
    explicit Session(const QByteArray& settings = {})
        : WindowSession(settings.isEmpty() ? QByteArray() : settings) {
        // Dialogs run through the runModal hook go to Answer instead of waiting for a user, so
        // every test runs without input.
        runModal = [this](QDialog& dialog) { return Answer(dialog); };
        // The lambda reads printerSet each time it is called, not when it is built. A test can
        // therefore clear printerSet after the window is open, as the print test without a default
        // printer does.
        defaultPrinterSet = [this] { return printerSet; };
        // Open comes after both hooks are assigned, so they are in place from the moment the
        // window exists.
        Open();
    }
    // The window goes before what its hooks reach.
    ~Session() { Close(); }

    ProgramPane* Pane() const { return PaneEdit(); }
    // The status-bar label that the hint tests read, found by its object name.
    QLabel* Panel() const { return Find<QLabel>("StatusBar1Panel"); }

    // The answer stays in place after the call, so any later save dialog gets the same typed name
    // until a test changes it. An empty name makes Answer reject the dialog.
    void SaveAs(const QString& fileName) {
        answer.typedFileName = fileName;
        Item("Save1")->trigger();
    }

    // Counts the dialog, then answers it by its type: file dialog, print dialog or message box.
    // Any other type ends the run.
    int Answer(QDialog& dialog) {
        ++dialogsShown;
        if (auto* save = qobject_cast<QFileDialog*>(&dialog)) {
            // Records what the window offered before anything is typed. An empty name field is
            // recorded as an empty string; otherwise the dialog's first selected file, which is
            // the full path, is recorded.
            offeredFileNames.append(save->findChild<QLineEdit*>("fileNameEdit")->text().isEmpty()
                                        ? QString()
                                        : save->selectedFiles().value(0));
            // Kept for the PDF export test, which checks the first filter offered.
            saveDialogFilters = save->nameFilters();
            if (answer.typedFileName.isEmpty()) {
                return QDialog::Rejected;
            }
            // Typed into the file name field, as the user does.
            save->findChild<QLineEdit*>("fileNameEdit")->setText(answer.typedFileName);
            return QDialog::Accepted;
        }
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
            // The options and range are recorded whether the dialog is accepted or cancelled, so
            // the cancelled-print test can inspect them.
            printDialogOptions = print->options();
            printDialogRange = print->printRange();
            if (answer.pdfFile.isEmpty()) {
                return QDialog::Rejected;
            }
            // The printer is redirected into a PDF file so that the offscreen run produces
            // something poppler can read back.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(answer.pdfFile);
            return QDialog::Accepted;
        }
        // The question about problems is recorded and answered apart from the dialogs.
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            // Message boxes are taken back out of the count, so dialogsShown counts only file and
            // print dialogs. After Cancel on the problems question it stays 0.
            --dialogsShown;
            // defaultButton returns a QPushButton pointer while button returns a QAbstractButton
            // pointer, so one side is cast before the two are compared. The Save caption is empty
            // when the box has no Save button.
            boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                          static_cast<QAbstractButton*>(box->defaultButton()) ==
                              box->button(QMessageBox::Cancel),
                          box->escapeButton() == box->button(QMessageBox::Cancel),
                          box->button(QMessageBox::Save) != nullptr
                              ? box->button(QMessageBox::Save)->text()
                              : QString()});
            // The chosen standard button is handed back as the dialog's result, as
            // QMessageBox::exec returns it.
            return answer.problemsResult;
        }
        // Any other dialog ends the whole test binary, not just the current test.
        qFatal("an unexpected dialog");
    }

    // One recorded message box: title, text, icon, buttons, whether Cancel is both the default and
    // the escape button, and the caption shown on Save.
    struct Box {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        bool cancelIsDefault;
        bool cancelOnEscape;
        QString saveCaption;
    };

    // The folder the files are saved into, apart from the settings file's.
    QTemporaryDir dir;
    // Read through the defaultPrinterSet hook. When it is false, the window should report an error
    // before any print dialog opens.
    bool printerSet = true;
    DialogAnswer answer;
    // Counts file and print dialogs only; message boxes are subtracted again in Answer.
    int dialogsShown = 0;
    // One entry per save dialog, in the order they opened, kept for the life of the Session.
    QStringList offeredFileNames;
    QStringList saveDialogFilters;
    QAbstractPrintDialog::PrintDialogOptions printDialogOptions;
    // Starts as Selection so that a recorded AllPages shows the print dialog actually set its
    // range.
    QAbstractPrintDialog::PrintRange printDialogRange = QAbstractPrintDialog::Selection;
    QList<Box> boxes;
};

// Runs one of poppler's tools on a PDF file and returns its standard output.
QByteArray Poppler(const QString& tool, const QStringList& arguments) {
    // findExecutable searches PATH. When the tool is not found, the run stops with a hint about
    // where to get it.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        qFatal("%s is missing (poppler-utils, scripts/install-deps.sh)", qPrintable(tool));
    }
    QProcess process;
    process.start(program, arguments);
    // The run stops on a timeout after 60000 ms or on a non-zero exit code, printing the tool's
    // standard error.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    }
    return process.readAllStandardOutput();
}

// The PDF's text, page by page, each page as its lines.
QList<QStringList> PdfPages(const QString& pdf) {
    // -layout keeps each printed line on one text line, -enc UTF-8 fixes the decoding and "-"
    // sends the text to standard output.
    const QString text =
        QString::fromUtf8(Poppler("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"}));
    // pdftotext ends every page with a form feed, so splitting leaves one extra piece. For
    // example, "A\fB\f" splits into "A", "B" and "", and the last piece is dropped.
    QStringList pages = text.split('\f');
    pages.removeLast(); // after the last page's form feed
    QList<QStringList> result;
    for (const QString& page : pages) {
        QStringList lines = page.split('\n');
        // Trailing blank lines are removed, so an empty printed page becomes an empty list. That
        // matches the empty expectation for the empty-pane print row.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) {
            lines.removeLast();
        }
        for (QString& line : lines) {
            // -layout indents text by its position on the page, so each line is trimmed before
            // comparing it with the pane's lines.
            line = line.trimmed();
        }
        result.append(lines);
    }
    return result;
}

// pdfinfo prints "Key: value" lines; the value after the first matching key is returned trimmed.
// For example, "Pages:          3" gives "3". A missing key gives an empty string.
QString PdfInfo(const QString& pdf, const QString& key) {
    const QStringList lines = QString::fromUtf8(Poppler("pdfinfo", {pdf})).split('\n');
    for (const QString& line : lines) {
        // Matching the key together with its colon keeps "Title" from matching some longer key
        // that only begins with it.
        if (line.startsWith(key + ':')) {
            return line.mid(key.size() + 1).trimmed();
        }
    }
    return {};
}

// Puts a status tip to the window as Qt does when a control is entered or left.
void AnnounceTip(QWidget* widget, const QString& tip) {
    // sendEvent delivers the tip synchronously, so the panel can be checked right after the call
    // returns.
    QStatusTipEvent event(tip);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// QtTest runs the private slots in declaration order. Each slot named with _data supplies the rows
// for the slot of the same name without the suffix. Every test builds its own Session.
class OutputCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void saveWritesThePaneTextWithCrLf_data();
    void saveWritesThePaneTextWithCrLf();
    void saveReplacesAnExistingFileWithoutQuestion();
    void saveDialogOffersTheFilters();
    void saveOffersTheLastConfirmedName_data();
    void saveOffersTheLastConfirmedName();
    void saveErrorLeavesEverythingAsItWas_data();
    void saveErrorLeavesEverythingAsItWas();
    void cancelledSaveWritesNothing();

    void printWithoutDefaultPrinterSaysSoBeforeAnyDialog();
    void cancelledPrintPrintsNothing();
    void printPutsThePaneOnPages_data();
    void printPutsThePaneOnPages();
    void printFontIsThePanesInPoints_data();
    void printFontIsThePanesInPoints();

    void copyPutsTheSelectionWithCrLf_data();
    void copyPutsTheSelectionWithCrLf();
    void copyWithoutSelectionLeavesTheClipboard();
    void selectAllSelectsTheWholeTextAndKeepsTheFocus();
    void saveOfAProgramWithProblemsAsksFirst_data();
    void saveOfAProgramWithProblemsAsksFirst();
    void saveOfAProgramWithoutProblemsAsksNothing();
    void exportPdfWritesTheProgramWithTheJobsNameAndPageNumbers();
    void exportPdfStartsInTheFolderOfTheLastExport();
    void helpWindowExplainsEveryFieldAndMenuItem();
    void fileCommandsHaveTheStandardShortcuts_data();
    void fileCommandsHaveTheStandardShortcuts();
    void otherMenusHaveNoShortcuts();
    void paneUndoCoversTypingSinceTheLastRegeneration();

    void hintPanelText_data();
    void hintPanelText();
    void hintPanelStartsEmpty();
    void hintFollowsTheMouse_data();
    void hintFollowsTheMouse();
    void hintFollowsTheHighlightedMenuItem_data();
    void hintFollowsTheHighlightedMenuItem();
    void hintHandlerRunsOnlyOnChange();
};

// ---- Save ----------------------------------------------------------------------------------

void OutputCommandsTest::saveWritesThePaneTextWithCrLf_data() {
    // A pane text of "\x01" marks a row whose pane is cleared rather than set; the test body
    // checks for it.
    QTest::addColumn<QString>("paneText"); // empty: the start-up program
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("start-up program: CR LF after every line, the last included")
        << QString() << kFirstStartFile;
    // Line ends are converted to CR LF without adding one at the end, so a text without a final
    // break keeps none.
    QTest::newRow("hand edit without a final line break")
        << "G0 X1\nM2" << QByteArray("G0 X1\r\nM2");
    QTest::newRow("blank lines kept") << "\n\nM2\n\n" << QByteArray("\r\n\r\nM2\r\n\r\n");
    QTest::newRow("non-ASCII text in UTF-8, no byte-order mark")
        << QString::fromUtf8("(\xC3\x98 12 mm)\n") << QByteArray("(\xC3\x98 12 mm)\r\n");
    QTest::newRow("no-break space kept")
        << QString::fromUtf8("G0\xC2\xA0X1\n") << QByteArray("G0\xC2\xA0X1\r\n");
    // A line separator in the pane is written as a plain CR LF line end.
    QTest::newRow("line separator typed with Shift+Return")
        << QString(QChar(QChar::LineSeparator)) + "M2" << QByteArray("\r\nM2");
    QTest::newRow("tab and blanks kept") << "\tG0  X1 \n" << QByteArray("\tG0  X1 \r\n");
    QTest::newRow("empty pane gives an empty file") << "\x01" << QByteArray();
}

// Saves the pane and compares the file's bytes with the row's. It then checks that saving neither
// edits the pane nor regenerates the program.
void OutputCommandsTest::saveWritesThePaneTextWithCrLf() {
    QFETCH(QString, paneText);
    QFETCH(QByteArray, bytes);
    Session session;
    // Clearing gives a truly empty pane; an empty row value keeps the generated start-up program.
    if (paneText == "\x01") {
        session.Pane()->clear();
    } else if (!paneText.isEmpty()) {
        session.Pane()->setPlainText(paneText);
    }
    // Captured after the row's edit, so the comparison afterwards shows that saving changed
    // nothing.
    const QString before = session.Pane()->toPlainText();
    const QString path = session.dir.filePath("thread.nc");
    session.SaveAs(path);
    QCOMPARE(session.errors, QStringList());
    QCOMPARE(ReadFile(path), bytes);
    // The pane and the program are left as they were.
    QCOMPARE(session.Pane()->toPlainText(), before);
    // Saving must not regenerate the program; the regeneration spy stays at zero.
    QCOMPARE(session.regenerations->count(), 0);
    // Nothing else in the folder: no temporary file left behind.
    QCOMPARE(QDir(session.dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"thread.nc"});
}

// The old file is 100000 bytes, far longer than the start-up program. Equal bytes afterwards show
// the file was truncated and replaced, not overwritten in place.
void OutputCommandsTest::saveReplacesAnExistingFileWithoutQuestion() {
    Session session;
    const QString path = session.dir.filePath("old.nc");
    WriteBytes(path, QByteArray(100000, 'x'));
    session.SaveAs(path);
    QCOMPARE(session.errors, QStringList());
    // Exactly one dialog, the file dialog; no second dialog asks about replacing the file.
    QCOMPARE(session.dialogsShown, 1);
    QCOMPARE(ReadFile(path), kFirstStartFile);
}

// Builds a save dialog directly with PrepareSaveDialog and an empty name. The Session is there to
// provide a folder to try file names in.
void OutputCommandsTest::saveDialogOffersTheFilters() {
    Session session;
    QFileDialog dialog;
    spirocut::PrepareSaveDialog(dialog, QString());
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QVERIFY(!dialog.testOption(QFileDialog::ReadOnly));
    QVERIFY(dialog.isSizeGripEnabled());
    // Shown as "Toolpath Files" and "All Files (*.*)", the first selected.
    const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types != nullptr);
    QCOMPARE(types->count(), 2);
    QCOMPARE(types->itemText(0), QString("Toolpath Files"));
    QCOMPARE(types->itemText(1), QString("All Files (*.*)"));
    QCOMPARE(types->currentIndex(), 0);
    // No file name of its own; a name typed without extension is completed with ".nc".
    QCOMPARE(dialog.findChild<QLineEdit*>("fileNameEdit")->text(), QString());
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(session.dir.filePath("part"));
    // The selected file carries the completed suffix, while a name that already has an extension
    // is left as typed.
    QCOMPARE(dialog.selectedFiles(), QStringList{session.dir.filePath("part.nc")});
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(session.dir.filePath("part.tap"));
    QCOMPARE(dialog.selectedFiles(), QStringList{session.dir.filePath("part.tap")});
    // "All Files" lists names without a dot too; "Toolpath Files" only *.nc.
    WriteBytes(session.dir.filePath("a.nc"), "x");
    WriteBytes(session.dir.filePath("README"), "x");
    const QDir folder(session.dir.path());
    // Takes the text between the last "(" and the closing ")" and splits it on blanks. For
    // example, a filter ending in "(*.nc)" yields the single pattern "*.nc".
    const auto patterns = [](const QString& filter) {
        return filter.mid(filter.lastIndexOf('(') + 1).chopped(1).split(' ');
    };
    // The file list is built from the dialog's own name filters, not from the captions the combo
    // box shows.
    QCOMPARE(folder.entryList(patterns(dialog.nameFilters().value(0)), QDir::Files),
             QStringList{"a.nc"});
    QStringList all = folder.entryList(patterns(dialog.nameFilters().value(1)), QDir::Files);
    all.sort();
    QCOMPARE(all, (QStringList{"README", "a.nc"}));
}

void OutputCommandsTest::saveOffersTheLastConfirmedName_data() {
    // Typed names are relative; the test turns them into paths inside the session's folder.
    QTest::addColumn<QString>("typed");     // relative to the session's folder
    QTest::addColumn<QString>("confirmed"); // the full name remembered
    QTest::addColumn<bool>("written");
    QTest::newRow("after a save") << "first.nc"
                                  << "first.nc" << true;
    QTest::newRow("completed with .nc") << "part"
                                        << "part.nc" << true;
    QTest::newRow("after a failed save into a missing folder") << "missing/part.nc"
                                                               << "missing/part.nc" << false;
}

// The window should remember a confirmed name even when the save fails. A cancelled dialog should
// not forget it. Confirming the remembered offer should save under it.
void OutputCommandsTest::saveOffersTheLastConfirmedName() {
    QFETCH(QString, typed);
    QFETCH(QString, confirmed);
    QFETCH(bool, written);
    Session session;
    const QString fullName = session.dir.filePath(confirmed);
    session.SaveAs(session.dir.filePath(typed));
    QCOMPARE(QFileInfo::exists(fullName), written);
    // A failed save reports exactly one error.
    QCOMPARE(session.errors.size(), written ? 0 : 1);
    // Offered the next time, also after a cancelled dialog, until the program ends.
    session.SaveAs(QString());
    session.SaveAs(QString());
    // The first dialog offered nothing. Both cancelled dialogs offered the full confirmed name,
    // including the failed one in the missing folder.
    QCOMPARE(session.offeredFileNames, (QStringList{QString(), fullName, fullName}));
    // Confirming the offer as it stands saves under that name.
    if (written) {
        // The file is removed first, so its reappearance proves the save done from the offer.
        QFile::remove(fullName);
        session.SaveAs(session.offeredFileNames.last());
        QCOMPARE(ReadFile(fullName), kFirstStartFile);
    }
}

void OutputCommandsTest::saveErrorLeavesEverythingAsItWas_data() {
    QTest::addColumn<QString>("target"); // relative to the session's folder, or absolute
    QTest::addColumn<qlonglong>("fileSizeLimit");
    QTest::addColumn<QString>("message"); // %1: the full file name
    // A limit of 0 means no file-size limit is set for the row.
    QTest::newRow("missing folder") << "missing/part.nc" << 0LL << "Cannot create file %1.";
    QTest::newRow("folder under a regular file")
        << "old.nc/part.nc" << 0LL << "Cannot create file %1.";
    QTest::newRow("a folder of that name") << "folder.nc" << 0LL << "Cannot create file %1.";
    QTest::newRow("a pipe is not replaced") << "pipe.nc" << 0LL << "Cannot create file %1.";
    QTest::newRow("a device is not replaced") << "device.nc" << 0LL << "Cannot create file %1.";
    // The file size limit makes the write fail part-way, as a full disk does.
    QTest::newRow("write fails part-way: old file intact")
        << "old.nc" << 1000LL << "Stream write error.";
    QTest::newRow("write fails part-way: no file created")
        << "new.nc" << 1000LL << "Stream write error.";
}

// Every row starts from the same folder: old.nc, a folder named folder.nc, a pipe pipe.nc and a
// symbolic link device.nc to /dev/null. Each target then exists as the kind of entry the row
// names.
void OutputCommandsTest::saveErrorLeavesEverythingAsItWas() {
    QFETCH(QString, target);
    QFETCH(qlonglong, fileSizeLimit);
    QFETCH(QString, message);
    Session session;
    const QString path = QDir(session.dir.path()).absoluteFilePath(target);
    const QByteArray oldBytes = "(an older program)\r\nM2\r\n";
    WriteBytes(session.dir.filePath("old.nc"), oldBytes);
    QVERIFY(QDir(session.dir.path()).mkdir("folder.nc"));
    QCOMPARE(::mkfifo(QFile::encodeName(session.dir.filePath("pipe.nc")).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/null", session.dir.filePath("device.nc")));
    const QString paneBefore = session.Pane()->toPlainText();
    // The program must be longer than the limit, so a limit of 1000 bytes stops the write part-way
    // through.
    QVERIFY(kFirstStartFile.size() > fileSizeLimit);

    rlimit oldLimit{};
    if (fileSizeLimit > 0) {
        // The current limit is saved so it can be restored right after the save.
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        // Exceeding the limit raises SIGXFSZ, which would end the process by default. Ignoring it
        // turns the overflow into a failing write.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered; the hard limit stays, so the old limit can be restored.
        const rlimit limit{static_cast<rlim_t>(fileSizeLimit), oldLimit.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    session.SaveAs(path);
    if (fileSizeLimit > 0) {
        // Restored before the checks, so nothing else in the test runs under the limit.
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        std::signal(SIGXFSZ, SIG_DFL);
    }

    // Exactly one error, with %1 replaced by the absolute target path.
    QCOMPARE(session.errors, QStringList{message.arg(path)});
    QCOMPARE(session.Pane()->toPlainText(), paneBefore);
    // Every entry made before the save is checked: the old bytes, the folder, the pipe and the
    // link to /dev/null, which is still a character device.
    QCOMPARE(ReadFile(session.dir.filePath("old.nc")), oldBytes);
    QVERIFY(QFileInfo(session.dir.filePath("folder.nc")).isDir());
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(session.dir.filePath("pipe.nc")).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(QFileInfo(session.dir.filePath("device.nc")).symLinkTarget(), QString("/dev/null"));
    QCOMPARE(::stat("/dev/null", &status), 0);
    QVERIFY(S_ISCHR(status.st_mode));
    // Nothing new in the folder: no temporary file, no half-written file.
    QCOMPARE(QDir(session.dir.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             (QStringList{"device.nc", "folder.nc", "old.nc", "pipe.nc"}));
}

// The answer's typed name is empty, so the one file dialog is cancelled. No error follows and no
// entry is created.
void OutputCommandsTest::cancelledSaveWritesNothing() {
    Session session;
    session.SaveAs(QString());
    QCOMPARE(session.dialogsShown, 1);
    QCOMPARE(session.errors, QStringList());
    QCOMPARE(QDir(session.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

// ---- Print ---------------------------------------------------------------------------------

void OutputCommandsTest::printWithoutDefaultPrinterSaysSoBeforeAnyDialog() {
    Session session;
    // Cleared after the window opened; the hook reads it when Print is triggered.
    session.printerSet = false;
    // An output file is set so that, if a print dialog did open, it would be accepted and leave a
    // file. The last check would then fail.
    session.answer.pdfFile = session.dir.filePath("out.pdf");
    session.Item("Print1")->trigger();
    QCOMPARE(session.errors, QStringList{"There is no default printer currently selected."});
    QCOMPARE(session.dialogsShown, 0);
    QVERIFY(!QFileInfo::exists(session.answer.pdfFile));
}

// answer.pdfFile is empty by default, so the print dialog is rejected.
void OutputCommandsTest::cancelledPrintPrintsNothing() {
    Session session;
    session.Item("Print1")->trigger();
    QCOMPARE(session.dialogsShown, 1);
    QCOMPARE(session.errors, QStringList());
    // All pages; no page range, selection or print-to-file choices.
    QCOMPARE(session.printDialogRange, QAbstractPrintDialog::AllPages);
    for (const auto option :
         {QAbstractPrintDialog::PrintToFile, QAbstractPrintDialog::PrintSelection,
          QAbstractPrintDialog::PrintPageRange, QAbstractPrintDialog::PrintCurrentPage}) {
        QVERIFY(!session.printDialogOptions.testFlag(option));
    }
    // No file came out of the cancelled print.
    QCOMPARE(QDir(session.dir.path()).entryList(QDir::Files), QStringList{});
}

void OutputCommandsTest::printPutsThePaneOnPages_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("paneText"); // empty: the generated program
    QTest::addColumn<int>("minimumPages");
    QTest::addColumn<int>("maximumPages");
    QTest::newRow("start-up program on one page") << QByteArray() << QString() << 1 << 1;
    // These settings make a long program; the row only bounds the page count between 3 and 10.
    QTest::newRow("long program over several pages")
        << QByteArray("[ExternalThread]\nP=0.1\nN=2\n") << QString() << 3 << 10;
    QTest::newRow("hand edit printed as edited")
        << QByteArray() << "G0 X1\nM2 (edited)\n(Ø 12)" << 1 << 1;
    QTest::newRow("empty pane: one empty page") << QByteArray() << "\x01" << 1 << 1;
}

// Prints the pane into a PDF, reads the text back page by page, and compares the lines with the
// pane's.
void OutputCommandsTest::printPutsThePaneOnPages() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, paneText);
    QFETCH(int, minimumPages);
    QFETCH(int, maximumPages);
    Session session(settings);
    if (paneText == "\x01") {
        session.Pane()->clear();
    } else if (!paneText.isEmpty()) {
        session.Pane()->setPlainText(paneText);
    }
    // One trailing line break is dropped, and an empty text gives no lines at all. For example,
    // "G0 X1\nM2\n" is expected as "G0 X1" and "M2", which is how PdfPages returns them.
    QString expectedText = session.Pane()->toPlainText();
    if (expectedText.endsWith('\n')) {
        expectedText.chop(1);
    }
    const QStringList expected = expectedText.isEmpty() ? QStringList() : expectedText.split('\n');

    session.answer.pdfFile = session.dir.filePath("out.pdf");
    session.Item("Print1")->trigger();
    QCOMPARE(session.errors, QStringList());

    const QList<QStringList> pages = PdfPages(session.answer.pdfFile);
    QVERIFY2(pages.size() >= minimumPages && pages.size() <= maximumPages,
             qPrintable(QString::number(pages.size())));
    // pdfinfo's page count must agree with the number of form-feed pages pdftotext returned.
    QCOMPARE(PdfInfo(session.answer.pdfFile, "Pages").toInt(), pages.size());
    QStringList printed;
    for (const QStringList& page : pages) {
        printed += page;
    }
    QCOMPARE(printed, expected);
    // Every page but the last is full: new pages only when needed.
    for (qsizetype i = 0; i + 1 < pages.size(); ++i) {
        QVERIFY(pages[i].size() >= pages.last().size());
        QCOMPARE(pages[i].size(), pages.first().size());
    }
    // The PDF's Title entry in its metadata is checked through pdfinfo.
    QCOMPARE(PdfInfo(session.answer.pdfFile, "Title"), QString("External Thread G Code"));
}

void OutputCommandsTest::printFontIsThePanesInPoints_data() {
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<double>("pointSize");
    // Each pixel row converts at 0.75 points per pixel: 11 × 0.75 = 8.25 and 16 × 0.75 = 12.
    QTest::newRow("the window's 11 pixels are 8.25 points") << 11 << 8.25;
    QTest::newRow("16 pixels are 12 points") << 16 << 12.0;
    QTest::newRow("a size in points stays") << -1 << 10.0;
}

void OutputCommandsTest::printFontIsThePanesInPoints() {
    QFETCH(int, pixelSize);
    QFETCH(double, pointSize);
    Session session;
    QFont paneFont = session.Pane()->font();
    if (pixelSize > 0) {
        // Pixel rows first confirm that the pane reports an 11-pixel font, then replace its size.
        QCOMPARE(paneFont.pixelSize(), 11); // the pane shows the window's font
        paneFont.setPixelSize(pixelSize);
    } else {
        paneFont.setPointSizeF(pointSize);
    }
    // The converted font must keep the families and have the row's size in points.
    const QFont printed = spirocut::PrintFont(paneFont);
    QCOMPARE(printed.pointSizeF(), pointSize);
    QCOMPARE(printed.families(), paneFont.families());

    // The printed text is set in that face.
    const QString pdf = session.dir.filePath("font.pdf");
    // Prints straight into a PDF, without the window or a dialog.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    spirocut::PrintProgramLines({"G0 X1"}, printed, printer);
    QString fonts = QString::fromUtf8(Poppler("pdffonts", {pdf}));
    // QFontInfo gives the family actually resolved. Blanks are removed from it, and blanks and
    // hyphens from pdffonts' output, so a family written with blanks still matches a font name
    // written without them.
    const QString face = QFontInfo(printed).family().remove(' ');
    QVERIFY2(fonts.remove(' ').remove('-').contains(face), qPrintable(fonts + " / " + face));
}

// ---- Copy, select all, help ----------------------------------------------------------------

void OutputCommandsTest::copyPutsTheSelectionWithCrLf_data() {
    QTest::addColumn<int>("start");
    // A length of -1 means the row uses Select All instead of a selection by offsets.
    QTest::addColumn<int>("length"); // -1: Select All
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("select all: the whole program")
        << 0 << -1 << "Memo1" << QString::fromLatin1(kFirstStartFile);
    QTest::newRow("across two lines") << 37 << 23 << "Memo1"
                                      << "6.35mm)\r\n(M12x1, 10 Long";
    QTest::newRow("within one line") << 1 << 8 << "Memo1"
                                     << "External";
    QTest::newRow("a line with its break") << 27 << 18 << "Memo1"
                                           << "(Tool Dia 6.35mm)\r\n";
    QTest::newRow("focus in a field with its own selection") << 27 << 18 << "toolDEdit"
                                                             << "(Tool Dia 6.35mm)\r\n";
}

// Copies a selection by the menu command and compares the clipboard, with CR LF line ends. For
// pane-focused rows it then repeats the copy with the pane's own Ctrl+C.
void OutputCommandsTest::copyPutsTheSelectionWithCrLf() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, focus);
    QFETCH(QString, clipboard);
    Session session;
    // The window is shown and made active because setFocus and the focus check only take effect in
    // an active window.
    session.form->show();
    QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
    QApplication::clipboard()->setText("before");
    if (length < 0) {
        session.Item("SelectAll1")->trigger();
    } else {
        // Receives an end offset, not a length. The across-two-lines row passes 37 and 60.
        session.Pane()->setSelection(start, start + length);
    }
    session.Find<QWidget>(focus)->setFocus();
    // A focused field that has a full selection of its own still leaves Copy to the pane's
    // selection, as that row's expected clipboard shows.
    if (auto* field = qobject_cast<QLineEdit*>(session.Find<QWidget>(focus))) {
        field->selectAll();
    }
    session.Item("Copy1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    // Copying must not move the focus.
    QCOMPARE(QApplication::focusWidget(), session.Find<QWidget>(focus));
    QCOMPARE(session.errors, QStringList());
    // The pane's own Ctrl+C puts the same text, line ends included.
    if (focus == "Memo1") {
        QApplication::clipboard()->setText("before");
        QTest::keyClick(session.Pane(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
    }
}

// With no selection in the pane, Copy leaves the clipboard as it was.
void OutputCommandsTest::copyWithoutSelectionLeavesTheClipboard() {
    Session session;
    QApplication::clipboard()->setText("before");
    session.Item("Copy1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
}

// Select All must select the whole pane while the focused field keeps the focus, and it must not
// regenerate.
void OutputCommandsTest::selectAllSelectsTheWholeTextAndKeepsTheFocus() {
    Session session;
    session.form->show();
    QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
    QLineEdit* field = session.Find<QLineEdit>("CXEdit");
    field->setFocus();
    session.Item("SelectAll1")->trigger();
    QCOMPARE(QApplication::focusWidget(), field);
    const ProgramPane* pane = session.Pane();
    QCOMPARE(pane->selectionStart(), 0);
    QCOMPARE(pane->selectionEnd(), pane->textLength());
    QCOMPARE(pane->selectedText().size(), qsizetype(kFirstStartFile.size() - 39));
    QCOMPARE(session.regenerations->count(), 0);
}

void OutputCommandsTest::saveOfAProgramWithProblemsAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("Save Anyway writes the file") << int(QMessageBox::Save) << true;
    QTest::newRow("Cancel writes nothing and asks for no file")
        << int(QMessageBox::Cancel) << false;
}

// Sets up an internal thread with problems, then checks the warning box and that the file dialog
// and the file follow only after Save Anyway.
void OutputCommandsTest::saveOfAProgramWithProblemsAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, written);
    Session session;
    // An internal M8 x 1 with a 9 mm cutter: the tool does not fit the bore, and P is misread.
    session.Item("InternalThread1")->trigger();
    QLineEdit* diameter = session.Field("DEdit");
    // Selecting the field's text and inserting over it replaces the value as typing would.
    diameter->selectAll();
    diameter->insert("8");
    QLineEdit* tool = session.Field("toolDEdit");
    tool->selectAll();
    tool->insert("9");
    QLineEdit* pitch = session.Field("PEdit");
    pitch->selectAll();
    pitch->insert("1x");
    const QStringList problems = session.form->Problems();
    // The first problem concerns the pitch; at least three problems are needed in all.
    QVERIFY2(problems.size() >= 3, qPrintable(problems.join('|')));
    QVERIFY2(problems.first().startsWith("Pitch P (mm): "), qPrintable(problems.first()));

    session.answer.problemsResult = answer;
    const QString path = session.dir.filePath("nut.nc");
    session.SaveAs(path);
    QCOMPARE(session.boxes.size(), 1);
    const Session::Box& box = session.boxes.first();
    QCOMPARE(box.caption, QString("Save Code"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::Save | QMessageBox::Cancel);
    QCOMPARE(box.saveCaption, QString("Save Anyway"));
    QVERIFY(box.cancelIsDefault);
    QVERIFY(box.cancelOnEscape);
    // The text starts with the count of problems, and each problem appears somewhere in it.
    QVERIFY2(box.text.startsWith(QString("This program has %1 problems:").arg(problems.size())),
             qPrintable(box.text));
    for (const QString& problem : problems) {
        QVERIFY2(box.text.contains(problem), qPrintable(problem));
    }
    // The file dialog comes only after Save Anyway, and only then the file.
    QCOMPARE(session.dialogsShown, written ? 1 : 0);
    QCOMPARE(QFileInfo::exists(path), written);
    if (written) {
        // The file holds exactly the bytes that ProgramFileBytes makes from the pane's text.
        QCOMPARE(ReadFile(path), spirocut::ProgramFileBytes(session.Pane()->toPlainText()));
    }
    QCOMPARE(session.errors, QStringList());
}

// After the only first-start problem is fixed by editing the header, saving shows no box and opens
// only the file dialog.
void OutputCommandsTest::saveOfAProgramWithoutProblemsAsksNothing() {
    Session session;
    // The first start's only problem is a header that starts no spindle.
    QCOMPARE(session.form->Problems().size(), 1);
    QLineEdit* header = session.Field("GCodeHeaderEdit");
    header->selectAll();
    header->insert("M3 S3000");
    // The header edit leaves Problems empty, so the save that follows has nothing to ask about.
    QCOMPARE(session.form->Problems(), QStringList());
    const QString path = session.dir.filePath("bolt.nc");
    session.SaveAs(path);
    QCOMPARE(session.boxes.size(), 0);
    QCOMPARE(session.dialogsShown, 1);
    QVERIFY(QFileInfo::exists(path));
}

// Exports a program of several pages. Each page must start with the job's name and end with its
// page number, and the lines between must give back the program in order.
void OutputCommandsTest::exportPdfWritesTheProgramWithTheJobsNameAndPageNumbers() {
    Session session;
    // Eight starts make a program of several pages.
    QLineEdit* starts = session.Field("NEdit");
    starts->selectAll();
    starts->insert("8");
    // Empty lines are skipped here, just as the body below drops empty lines from the pages.
    const QStringList lines = session.Pane()->toPlainText().split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 120);
    const QString path = session.dir.filePath("program.pdf");
    // The export's save dialog is answered with this path through the same Answer as Save Code.
    session.answer.typedFileName = path;
    session.Item("ExportPdf1")->trigger();
    QCOMPARE(session.errors, QStringList());
    QCOMPARE(session.dialogsShown, 1);
    // A job without a file is offered under a name of its own.
    QCOMPARE(QFileInfo(session.offeredFileNames.value(0)).fileName(), QString("Untitled job.pdf"));
    QCOMPARE(session.saveDialogFilters.value(0), QString("PDF Files (*.pdf)"));

    const QList<QStringList> pages = PdfPages(path);
    QVERIFY(pages.size() >= 2);
    QStringList body;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QStringList& page = pages[i];
        QVERIFY(page.size() >= 3);
        // The job's name heads every page; the page numbers close it.
        QCOMPARE(page.first(), QString("Untitled job"));
        QCOMPARE(page.last(), QString("Page %1 of %2").arg(i + 1).arg(pages.size()));
        for (const QString& line : page.mid(1, page.size() - 2)) {
            if (!line.isEmpty()) {
                body.append(line);
            }
        }
    }
    // Every line of the program, in its order, and nothing else.
    QCOMPARE(body, lines);
    QCOMPARE(PdfInfo(path, "Title"), QString("Untitled job"));
    // The one regeneration comes from changing the number of starts; the export adds none.
    QCOMPARE(session.regenerations->count(), 1);
}

// The PDF folder is remembered within a run and, through the settings file, in the next run. Both
// cases are checked on one Session that is closed and reopened.
void OutputCommandsTest::exportPdfStartsInTheFolderOfTheLastExport() {
    QByteArray settings;
    QString folder;
    {
        Session session;
        QVERIFY(QDir(session.dir.path()).mkdir("exports"));
        folder = session.dir.filePath("exports");
        session.answer.typedFileName = folder + "/first.pdf";
        // Creates the first PDF inside the newly made exports folder.
        session.Item("ExportPdf1")->trigger();
        QVERIFY(QFileInfo::exists(folder + "/first.pdf"));
        // The next export in the same run starts there.
        session.answer.typedFileName.clear();
        session.Item("ExportPdf1")->trigger();
        // Indices 1 and 2 rely on the same Session recording every offer across Close and Open.
        QCOMPARE(QFileInfo(session.offeredFileNames.value(1)).absolutePath(), folder);
        // Closing writes the settings file, which is read back to find the remembered folder under
        // [Folders].
        session.Close();
        settings = ReadFile(session.settingsPath);
        QVERIFY2(settings.contains(("[Folders]\nPdf=" + folder + "\n").toUtf8()),
                 settings.constData());
        // And the next run too.
        session.Open();
        session.Item("ExportPdf1")->trigger();
        QCOMPARE(QFileInfo(session.offeredFileNames.value(2)).absolutePath(), folder);
    }
}

// The help window must mention every field caption, every menu item and a few topics. It must not
// be modal, and a second Help opens no second window.
void OutputCommandsTest::helpWindowExplainsEveryFieldAndMenuItem() {
    Session session;
    const QString before = session.Pane()->toPlainText();
    session.Item("Help2")->trigger();
    auto* window = session.form->findChild<QDialog*>("HelpWindow");
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    const QString help = window->findChild<QTextBrowser*>("HelpText")->toPlainText();
    // Every input field by its caption, which carries its diagram letter.
    int fields = 0;
    for (const QLabel* label : session.form->findChildren<QLabel*>()) {
        // Only labels whose buddy is a line edit count as field captions; 17 of them are expected.
        if (qobject_cast<QLineEdit*>(label->buddy()) != nullptr) {
            ++fields;
            QVERIFY2(help.contains(label->text()), qPrintable(label->text()));
        }
    }
    QCOMPARE(fields, 17);
    // Every item of the menus, as its caption reads without the access letter and the dots.
    for (const char* menu : {"File1", "Edit1", "Machining1", "View1", "Help1"}) {
        for (const QAction* item : session.Find<QMenu>(menu)->actions()) {
            if (item->isSeparator()) {
                continue;
            }
            // The access marks and dots are stripped before searching, so "&Save Code..." is
            // searched as "Save Code", ignoring case.
            const QString caption = QString(item->text()).remove('&').remove("...");
            QVERIFY2(help.contains(caption, Qt::CaseInsensitive), qPrintable(caption));
        }
    }
    for (const char* topic : {"The checks", "No problems found", "spirocut-gcode", "--settings"}) {
        QVERIFY2(help.contains(topic), topic);
    }
    // The same window again, not a second one.
    session.Item("Help2")->trigger();
    QCOMPARE(session.form->findChildren<QDialog*>("HelpWindow").size(), 1);
    // The help window does not go through the modal hook, so no dialog is counted.
    QCOMPARE(session.dialogsShown, 0);
    QCOMPARE(session.Pane()->toPlainText(), before);
    QCOMPARE(session.regenerations->count(), 0);
    QCOMPARE(session.errors, QStringList());
}

void OutputCommandsTest::fileCommandsHaveTheStandardShortcuts_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("shortcut");
    // Uses the platform's first binding for the standard key, or the given text when the platform
    // has none.
    const auto standard = [](QKeySequence::StandardKey key, const char* usual) {
        const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
        return keys.isEmpty() ? QKeySequence(QString(usual)) : keys.first();
    };
    QTest::newRow("Open Job") << "OpenJob1" << standard(QKeySequence::Open, "Ctrl+O");
    QTest::newRow("Save Job") << "SaveJob1" << QKeySequence(QString("Ctrl+S"));
    QTest::newRow("Save Job As") << "SaveJobAs1" << standard(QKeySequence::SaveAs, "Ctrl+Shift+S");
    QTest::newRow("Save Code") << "Save1" << QKeySequence(QString("Ctrl+E"));
    QTest::newRow("Print") << "Print1" << QKeySequence(QString("Ctrl+P"));
    QTest::newRow("Exit") << "Exit1" << standard(QKeySequence::Quit, "Ctrl+Q");
}

// The item must have the row's shortcut, and no other action may list it among its shortcuts.
void OutputCommandsTest::fileCommandsHaveTheStandardShortcuts() {
    QFETCH(QString, item);
    QFETCH(QKeySequence, shortcut);
    Session session;
    QCOMPARE(session.Item(item)->shortcut(), shortcut);
    // No two commands share a shortcut.
    for (const QAction* other : session.form->findChildren<QAction*>()) {
        if (other->objectName() != item) {
            QVERIFY2(!other->shortcuts().contains(shortcut), qPrintable(other->objectName()));
        }
    }
}

// Apart from the six file commands, no action has any shortcut.
void OutputCommandsTest::otherMenusHaveNoShortcuts() {
    Session session;
    const QStringList withShortcuts = {"OpenJob1", "SaveJob1", "SaveJobAs1",
                                       "Save1",    "Print1",   "Exit1"};
    for (const QAction* item : session.form->findChildren<QAction*>()) {
        if (!withShortcuts.contains(item->objectName())) {
            QVERIFY2(item->shortcuts().isEmpty(), qPrintable(item->objectName()));
        }
    }
}

// Undo covers typing only since the program was last generated; a regeneration leaves nothing to
// undo.
void OutputCommandsTest::paneUndoCoversTypingSinceTheLastRegeneration() {
    Session session;
    ProgramPane* pane = session.Pane();
    const QString program = pane->toPlainText();
    QVERIFY(!pane->isUndoAvailable());
    // The cursor is at the start, so the typed text ends up in front of the program.
    QTest::keyClicks(pane, "(x)");
    QCOMPARE(pane->toPlainText(), "(x)" + program);
    // One undo takes back all three typed characters.
    pane->undo();
    QCOMPARE(pane->toPlainText(), program);

    // A regeneration replaces the whole text; undo cannot bring back what stood before.
    QTest::keyClicks(pane, "(y)");
    // Changing a field regenerates the program once. The regeneration replaces the text, typed
    // "(y)" included, and clears the undo history.
    session.Find<QLineEdit>("CXEdit")->setText("1");
    QCOMPARE(session.regenerations->count(), 1);
    const QString regenerated = pane->toPlainText();
    QVERIFY(regenerated != program && !regenerated.contains("(y)"));
    QVERIFY(!pane->isUndoAvailable());
    pane->undo();
    QCOMPARE(pane->toPlainText(), regenerated);
    // What is typed afterwards can be undone again.
    QTest::keyClicks(pane, "(z)");
    // Undo works again for typing after the regeneration, but stops at the regenerated text.
    pane->undo();
    QCOMPARE(pane->toPlainText(), regenerated);
}

// ---- Hints ---------------------------------------------------------------------------------

void OutputCommandsTest::hintPanelText_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("panel");
    // The panel is always one blank followed by the long part of the hint. The long part is the
    // text after the first bar, or the whole hint when there is no bar; "a|b|c" becomes " b|c".
    QTest::newRow("empty hint: one blank") << ""
                                           << " ";
    QTest::newRow("whole hint after one blank") << "Print G Code"
                                                << " Print G Code";
    QTest::newRow("long part after the bar") << "Save|Save G Code as text file."
                                             << " Save G Code as text file.";
    QTest::newRow("empty long part: one blank") << "Save|"
                                                << " ";
    QTest::newRow("only the first bar splits") << "a|b|c"
                                               << " b|c";
    QTest::newRow("a leading bar") << "|long"
                                   << " long";
}

void OutputCommandsTest::hintPanelText() {
    QFETCH(QString, hint);
    QFETCH(QString, panel);
    QCOMPARE(spirocut::HintPanelText(hint), panel);
}

// The panel starts with no text at all, not even a blank. An empty tip is treated as no change, so
// it stays empty.
void OutputCommandsTest::hintPanelStartsEmpty() {
    Session session;
    session.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(session.form.get()));
    QCOMPARE(session.Panel()->text(), QString());
    QCOMPARE(session.Panel()->parentWidget(), session.Find<QStatusBar>("StatusBar1"));
    // The panel spans the whole bar but for the checks' indicator at its right end and the
    // cutting time beside it.
    const QWidget* indicator = session.Find<QWidget>("CheckIndicator");
    const QWidget* time = session.Find<QWidget>("CuttingTimeLabel");
    QVERIFY(time->isVisible());
    // 40 pixels of slack are allowed beyond the widths of the time label and the indicator.
    QVERIFY(session.Panel()->width() >= session.Find<QStatusBar>("StatusBar1")->width() - 40 -
                                            indicator->width() - time->width());
    // From left to right: the panel, then the cutting time, then the indicator.
    QVERIFY(session.Panel()->geometry().right() < time->geometry().left());
    QVERIFY(time->geometry().right() < indicator->geometry().left());
    // An empty hint is no change.
    AnnounceTip(session.Pane(), QString());
    QCOMPARE(session.Panel()->text(), QString());
}

void OutputCommandsTest::hintFollowsTheMouse_data() {
    QTest::addColumn<QStringList>("path"); // the controls the pointer rests on, in order
    QTest::addColumn<QStringList>("panel");
    // A control without a hint shows a single blank.
    QTest::newRow("field, then a label in its group")
        << QStringList{"toolDEdit", "Label1"} << QStringList{" Diameter of cutter tips", " "};
    QTest::newRow("diagram, then the group around it")
        << QStringList{"Image2", "GroupBox2"}
        << QStringList{" Thread definition, shows single thread", " "};
    QTest::newRow("pane text area takes the pane's hint")
        << QStringList{"toolDEdit", "Label17", "Memo1.viewport"}
        << QStringList{" Diameter of cutter tips", " ", " G Code for thread. Copy or Save."};
    QTest::newRow("pane's scroll bar: the pane's hint")
        << QStringList{"toolNEdit", "Memo1.viewport", "Memo1.scrollbar"}
        << QStringList{" Tool number of thread mill: the T and H of the start block, the D of "
                       "cutter compensation.",
                       " G Code for thread. Copy or Save.", " G Code for thread. Copy or Save."};
    QTest::newRow("field to field") << QStringList{"CXEdit", "CYEdit", "Label16"}
                                    << QStringList{" Centre of thread, X Co-ordinate",
                                                   " Centre of thread, Y Co-ordinate.", " "};
    QTest::newRow("header field to the status bar")
        << QStringList{"GCodeHeaderEdit", "StatusBar1"}
        << QStringList{" G Code Header for additional commands before starting.", " "};
}

// Rests the pointer on each control of the row in turn and records the panel after each move.
void OutputCommandsTest::hintFollowsTheMouse() {
    QFETCH(QStringList, path);
    QFETCH(QStringList, panel);
    Session session;
    session.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(session.form.get()));
    QStatusBar* statusBar = session.Find<QStatusBar>("StatusBar1");
    QStringList shown;
    for (const QString& control : path) {
        // Two pseudo names reach the pane's viewport and vertical scroll bar; every other name is
        // looked up by object name.
        QWidget* widget = control == "Memo1.viewport"    ? session.Pane()->viewport()
                          : control == "Memo1.scrollbar" ? session.Pane()->verticalScrollBar()
                                                         : session.Find<QWidget>(control);
        QTest::mouseMove(widget, QPoint(3, 3));
        // QTRY_VERIFY polls until the widget sees the pointer, so the panel is read only after the
        // enter event.
        QTRY_VERIFY(widget->underMouse());
        shown.append(session.Panel()->text());
    }
    QCOMPARE(shown, panel);
    // The status bar shows no message of its own, and no control a pop-up tip.
    QCOMPARE(statusBar->currentMessage(), QString());
}

void OutputCommandsTest::hintFollowsTheHighlightedMenuItem_data() {
    QTest::addColumn<QStringList>("menus"); // opened one inside the other
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("panel");
    QTest::newRow("Save Code") << QStringList{"File1"} << "Save1"
                               << " Save G Code as text file.";
    QTest::newRow("Exit") << QStringList{"File1"} << "Exit1"
                          << " Leave Program.";
    QTest::newRow("Thread Fit has no hint") << QStringList{"Machining1"} << "ThreadFit1"
                                            << " ";
    QTest::newRow("notation submenu") << QStringList{"Edit1", "ArcCentreDefinition1"} << "P2C1"
                                      << " Arc End defined relative to Centre";
    QTest::newRow("fit item has no hint") << QStringList{"Machining1", "ThreadFit1"} << "FreeFit1"
                                          << " ";
    QTest::newRow("Toolpath Preview")
        << QStringList{"View1"} << "ToolpathPreview1"
        << " Show the cutter path of the program in a preview window.";
    QTest::newRow("Help") << QStringList{"Help1"} << "Help2"
                          << " Explain the fields, the menus, the checks and the command line.";
}

// Opens the row's menus the way the mouse does, highlights the item, checks the panel, then closes
// the menus.
void OutputCommandsTest::hintFollowsTheHighlightedMenuItem() {
    QFETCH(QStringList, menus);
    QFETCH(QString, item);
    QFETCH(QString, panel);
    Session session;
    session.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(session.form.get()));
    // Start from a control's hint, so that every change shows.
    QTest::mouseMove(session.Find<QWidget>("toolNEdit"), QPoint(3, 3));
    QTRY_COMPARE(session.Panel()->text(), QString(" Tool number of thread mill: the T and H of the "
                                                  "start block, the D of cutter compensation."));

    // Open the menus as the mouse does: the top one from the bar, a submenu by resting on
    // its item.
    QMenuBar* bar = session.Find<QMenuBar>("MainMenu1");
    QMenu* top = session.Find<QMenu>(menus.first());
    // Making the top menu's action active on the bar opens that menu.
    bar->setActiveAction(top->menuAction());
    QTRY_VERIFY(top->isVisible());
    QMenu* menu = top;
    for (const QString& name : menus.mid(1)) {
        QMenu* submenu = session.Find<QMenu>(name);
        // Resting on the submenu's item in the open menu opens the submenu.
        QTest::mouseMove(menu, menu->actionGeometry(submenu->menuAction()).center());
        QTRY_VERIFY(submenu->isVisible());
        menu = submenu;
    }
    QAction* action = session.Item(item);
    QTest::mouseMove(menu, menu->actionGeometry(action).center());
    // The panel is read only once the menu reports the item as its active one.
    QTRY_COMPARE(menu->activeAction(), action);
    QCOMPARE(session.Panel()->text(), panel);

    // Closing the menus empties the hint.
    top->hide();
    QCOMPARE(session.Panel()->text(), QString(" "));
    QCOMPARE(session.Find<QStatusBar>("StatusBar1")->currentMessage(), QString());
}

// HintChanged fires only when the long part of the hint changes, not for every tip announced.
void OutputCommandsTest::hintHandlerRunsOnlyOnChange() {
    Session session;
    auto* tracker = session.form->findChild<spirocut::HintTracker*>();
    QVERIFY(tracker != nullptr);
    QSignalSpy changes(tracker, &spirocut::HintTracker::HintChanged);
    // Starting from an empty hint, the long parts are "", "Print G Code", "Print G Code", "", "",
    // "b", "b", "b".
    const QStringList tips = {"", "Print G Code", "Print G Code", "", "", "a|b", "c|b", "b"};
    for (const QString& tip : tips) {
        AnnounceTip(session.Find<QWidget>("toolDEdit"), tip);
    }
    // Changes: "Print G Code", "", "b"; "c|b" and "b" have the same long part.
    QCOMPARE(changes.count(), 3);
    // The last change left the long part "b", shown after one blank.
    QCOMPARE(session.Panel()->text(), QString(" b"));
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(OutputCommandsTest)
#include "tst_output_commands.moc"
