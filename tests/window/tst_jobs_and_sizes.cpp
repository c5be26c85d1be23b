// Thread sizes and job files in the main window under the offscreen platform: the size
// dialog's filter, range and write of D and P; the size in the checks indicator's tip; saving a
// job, changing everything and opening it again; job files that cannot be read; the list of
// recent job files between runs.

#include "params/job_parameters.h"
#include "params/settings_file.h"
#include "params/thread_sizes.h"
#include "tests/support/window_session.h"
#include "window/externalform.h"
#include "window/thread_size_dialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using spirocut::Fit;
using spirocut::JobParameters;
using spirocut::TExtForm;
using spirocut::ThreadSizeDialog;
using spirocut::testing_support::ReadBytes;

namespace {

// The title with no job file; a saved or opened job adds " - " and the file name, and [*] is where
// Qt shows the window-modified mark.
const QString kBaseTitle = QStringLiteral("Spirocut G Code Generator");

// The names the list shows, in its order, without the hidden ones.
QStringList ShownSizes(const ThreadSizeDialog& dialog) {
    // The filter hides items rather than removing them, so only visible rows count; the order is
    // the list's own.
    const auto* list = dialog.findChild<QListWidget*>("SizeList");
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden()) {
            names.append(list->item(row)->text());
        }
    }
    return names;
}

// The name of the size chosen in the dialog, as its table names it; empty when none is.
QString SelectedName(const ThreadSizeDialog& dialog) {
    // SelectedSize gives the table holding the size and its index there; the name is read back
    // from that table so it matches the list's text.
    const std::optional<spirocut::TableSize> size = dialog.SelectedSize();
    return size ? QString::fromStdString(size->table->name(size->index)) : QString();
}

// Chooses the size of that name in the dialog's list, as a click does.
void ChooseSize(ThreadSizeDialog& dialog, const QString& name) {
    auto* list = dialog.findChild<QListWidget*>("SizeList");
    // Exactly one exact match is required; any other count stops the run with qFatal, so a
    // misspelled name cannot leave an earlier choice in place.
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    if (items.size() != 1) {
        qFatal("no size %s", qPrintable(name));
    }
    list->setCurrentItem(items.first());
}

// The range the dialog shows for the chosen size; the program prints the same text in its
// prior-to-threading comment.
QString RangeOf(const ThreadSizeDialog& dialog) {
    return dialog.findChild<QLabel*>("SizeRangeLabel")->text();
}

// One window on a settings file of its own; error boxes are recorded and every dialog is
// answered by `answer`, which returns the dialog's result.
class Session : public spirocut::testing_support::WindowSession {
public:
    // The settings bytes go to WindowSession; runModal is set before Open, so every dialog the
    // window shows from then on goes through this hook.
    explicit Session(const QByteArray& settings = {}) : WindowSession(settings) {
        runModal = [this](QDialog& dialog) {
            // The question before a changed job is dropped is recorded and answered apart.
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                // The text, buttons and default button of each question are kept for the tests to
                // check; it is answered with jobChangedAnswer and not counted in dialogsShown.
                questions.append(box->text());
                questionButtons = box->standardButtons();
                questionDefault = box->standardButton(box->defaultButton());
                return jobChangedAnswer;
            }
            // Every other dialog is counted; with no answer set it is rejected without being
            // shown.
            ++dialogsShown;
            return answer ? answer(dialog) : int(QDialog::Rejected);
        };
        Open();
    }
    // The window goes before what its hooks reach.
    ~Session() { Close(); }

    // Answers the next file dialog with a file chosen in it and records its filters.
    void AnswerFileDialog(const QString& fileName) {
        answer = [this, fileName](QDialog& dialog) {
            // A different dialog type means the expected flow did not happen, so the run stops.
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (files == nullptr) {
                qFatal("a file dialog was expected");
            }
            // Filters are recorded before the selection so tests can check what the window
            // offered.
            fileDialogFilters = files->nameFilters();
            fileDialogFilter = files->selectedNameFilter();
            // selectFile is checked back against selectedFiles; if the dialog would hand the
            // window another path the run stops rather than use it.
            files->selectFile(fileName);
            if (files->selectedFiles() != QStringList{fileName}) {
                qFatal("the file dialog does not take %s", qPrintable(fileName));
            }
            return int(QDialog::Accepted);
        };
    }

    // Answers the next size dialog with that size (accepted or cancelled) and records the
    // range it shows then.
    void AnswerSizeDialog(const QString& name, bool accept = true) {
        answer = [this, name, accept](QDialog& dialog) {
            auto* sizes = qobject_cast<ThreadSizeDialog*>(&dialog);
            if (sizes == nullptr) {
                qFatal("the size dialog was expected");
            }
            // The range is read after the size is chosen, so it is the one shown for that size.
            ChooseSize(*sizes, name);
            shownRange = RangeOf(*sizes);
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        };
    }

    // Sets the file answer and triggers Save Job As; the answer stays set, so a later file dialog
    // gets the same path until answer is replaced.
    void SaveJobAs(const QString& path) {
        AnswerFileDialog(path);
        Item("SaveJobAs1")->trigger();
    }

    // Closing here lets a test end one run and start the next with Open on the same settings file,
    // as the recent-jobs and restart tests do.
    void Close() { WindowSession::Close(); }

    // Answers every dialog other than a message box; left empty, such dialogs are rejected.
    std::function<int(QDialog&)> answer;
    // Counts the dialogs that were not message boxes; tests reset it to count only the dialogs of
    // one step.
    int dialogsShown = 0;
    // The answer to the question before a changed job is dropped, and the questions asked.
    int jobChangedAnswer = QMessageBox::Discard;
    QStringList questions;
    QMessageBox::StandardButtons questionButtons;
    // NoButton until a question has been asked.
    QMessageBox::StandardButton questionDefault = QMessageBox::NoButton;
    // The name filters and the chosen filter of the last file dialog answered by AnswerFileDialog.
    QStringList fileDialogFilters;
    QString fileDialogFilter;
    // The range the last answered size dialog showed.
    QString shownRange;
};

// The texts of every input field, by object name.
QMap<QString, QString> FieldTexts(const Session& session) {
    // QMap orders the texts by object name, so two calls compare equal whatever order findChildren
    // returns the edits in; fileNameEdit is left out of the job's fields.
    QMap<QString, QString> texts;
    for (QLineEdit* edit : session.form->findChildren<QLineEdit*>()) {
        if (edit->objectName().endsWith("Edit") && edit->objectName() != "fileNameEdit") {
            texts.insert(edit->objectName(), edit->text());
        }
    }
    return texts;
}

} // namespace

// Tests of the thread size dialog, of job files and of the settings file kept between runs; each
// slot builds its own Session, so no window state passes between them.
class JobsAndSizesTest : public QObject {
    Q_OBJECT

private slots:
    void sizeFilterNarrowsTheList_data();
    void sizeFilterNarrowsTheList();
    void arrowKeysInTheFilterMoveThroughTheList();
    void sizeDialogShowsTheRangeTheProgramPrints_data();
    void sizeDialogShowsTheRangeTheProgramPrints();
    void sizeDialogWritesDiameterAndLeadOnce();
    void cancelledSizeDialogChangesNothing();
    void indicatorTipNamesTheSize_data();
    void indicatorTipNamesTheSize();

    void jobRoundTripRestoresFieldsOptionsFitAndProgram();
    void unreadableJobFileChangesNothing_data();
    void unreadableJobFileChangesNothing();
    void recentJobsAreKeptBetweenRunsAndOpenTheJob();
    void recentJobsKeepTheLastFiveNewestFirst();
    void settingsFileWithoutRecentJobsStaysAsItWas();

    void saveJobWritesItsFileAndTheMarkFollowsTheChanges();
    void changedJobAsksBeforeAnotherIsOpened_data();
    void changedJobAsksBeforeAnotherIsOpened();
    void changedJobAsksBeforeTheWindowCloses_data();
    void changedJobAsksBeforeTheWindowCloses();
    void changedJobClosesOnRequestWithoutAsking_data();
    void changedJobClosesOnRequestWithoutAsking();
    void fitGeometryAndFoldersSurviveARestart();
    void untouchedWindowLeavesTheSettingsFileAsItWas();
};

// ---- Thread sizes ----------------------------------------------------------------------------

void JobsAndSizesTest::sizeFilterNarrowsTheList_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    // The four M12 pitches in list order, coarse first.
    const QStringList m12 = {"M12 × 1.75 coarse", "M12 × 1.5 fine", "M12 × 1.25 fine",
                             "M12 × 1 fine"};
    QTest::newRow("designation") << "M12" << m12;
    // A diameter without the M still matches the same four sizes.
    QTest::newRow("diameter alone") << "12" << m12;
    // Case, the plain x for × and the missing spaces do not stop the match, and the pitch narrows
    // it to one size.
    QTest::newRow("size with pitch") << "m12x1.25" << QStringList{"M12 × 1.25 fine"};
    // The words match separately: the diameter 20 and the word fine leave the three fine M20
    // pitches.
    QTest::newRow("fine pitches of a diameter")
        << "20 fine" << QStringList{"M20 × 2 fine", "M20 × 1.5 fine", "M20 × 1 fine"};
    // No size matches, so the list shows nothing.
    QTest::newRow("no size") << "M99" << QStringList{};
}

void JobsAndSizesTest::sizeFilterNarrowsTheList() {
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    ThreadSizeDialog dialog(spirocut::StoredDefaults());
    // Before filtering, every size in ThreadSizes is listed.
    QCOMPARE(ShownSizes(dialog).size(), qsizetype(spirocut::ThreadSizes().size()));
    // The first start's D 12 and P 1 are a size: it is chosen when the dialog opens.
    QCOMPARE(SelectedName(dialog), QString("M12 × 1 fine"));
    dialog.findChild<QLineEdit*>("SizeFilterEdit")->setText(filter);
    QCOMPARE(ShownSizes(dialog), shown);
    // A size is always chosen while one is shown; OK needs one.
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // OK is enabled exactly when at least one size is shown.
    QCOMPARE(ok->isEnabled(), !shown.isEmpty());
    QCOMPARE(dialog.SelectedSize().has_value(), !shown.isEmpty());
    if (!shown.isEmpty()) {
        // After filtering, the choice is one of the shown sizes; which one is not fixed here.
        QVERIFY(shown.contains(SelectedName(dialog)));
    }
}

void JobsAndSizesTest::arrowKeysInTheFilterMoveThroughTheList() {
    ThreadSizeDialog dialog(spirocut::StoredDefaults());
    auto* filter = dialog.findChild<QLineEdit*>("SizeFilterEdit");
    // Typing the filter chooses the first size it shows.
    QTest::keyClicks(filter, "20 fine");
    QCOMPARE(SelectedName(dialog), QString("M20 × 2 fine"));
    // Down in the filter field moves the choice to the next shown size without changing the typed
    // text.
    QTest::keyClick(filter, Qt::Key_Down);
    QCOMPARE(SelectedName(dialog), QString("M20 × 1.5 fine"));
    QCOMPARE(filter->text(), QString("20 fine"));
    // The range follows the choice: M20 x 1.5 made to size is a 20 mm shank.
    QCOMPARE(RangeOf(dialog), QString("20.000mm"));
}

void JobsAndSizesTest::sizeDialogShowsTheRangeTheProgramPrints_data() {
    // Each row: the thread type and fit actions to trigger, the size to choose and the program
    // comment the shown range must fill.
    QTest::addColumn<QString>("threadType");
    QTest::addColumn<QString>("fit");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("comment");
    QTest::newRow("external medium") << "ExternalThread1"
                                     << "MediumFit1"
                                     << "M20 × 1.5 fine"
                                     << "(Shank diameter prior to threading: %1)";
    QTest::newRow("external exact") << "ExternalThread1"
                                    << "ExactSize1"
                                    << "M8 × 1.25 coarse"
                                    << "(Shank diameter prior to threading: %1)";
    // An internal thread names a bore instead of a shank.
    QTest::newRow("internal free") << "InternalThread1"
                                   << "FreeFit1"
                                   << "M36 × 4 coarse"
                                   << "(Bore diameter prior to threading: %1)";
}

void JobsAndSizesTest::sizeDialogShowsTheRangeTheProgramPrints() {
    QFETCH(QString, threadType);
    QFETCH(QString, fit);
    QFETCH(QString, size);
    QFETCH(QString, comment);
    Session session;
    // Type and fit are set first, so the range the dialog shows already depends on them.
    session.Item(threadType)->trigger();
    session.Item(fit)->trigger();
    session.AnswerSizeDialog(size);
    session.Item("ThreadSize1")->trigger();
    QVERIFY(session.errors.isEmpty());
    QVERIFY(!session.shownRange.isEmpty());
    // The pane must hold the comment line with the dialog's range exactly, ending the line; the
    // failure message prints both.
    QVERIFY2(session.PaneText().contains(comment.arg(session.shownRange) + "\n"),
             qPrintable(session.shownRange + "\n" + session.PaneText()));
}

void JobsAndSizesTest::sizeDialogWritesDiameterAndLeadOnce() {
    Session session;
    // Two starts are set first and their regeneration cleared, so the count below covers only the
    // size.
    session.Paste("NEdit", "2");
    session.regenerations->clear();
    session.AnswerSizeDialog("M20 × 1.5 fine");
    session.Item("ThreadSize1")->trigger();
    QCOMPARE(session.dialogsShown, 1);
    QCOMPARE(session.Field("DEdit")->text(), QString("20"));
    QCOMPARE(session.Field("PEdit")->text(), QString("3")); // the lead of two starts
    // D and P are written together and the program is regenerated once, not once per field.
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(session.Record().D, 20.0);
    QCOMPARE(session.Record().P, 3.0);
    // The program names the thread by its lead of 3, not the table pitch of 1.5.
    QVERIFY(session.PaneText().contains("(M20x3, 10 Long)\n"));
}

void JobsAndSizesTest::cancelledSizeDialogChangesNothing() {
    Session session;
    // Fields and program are captured before the cancelled dialog to compare against afterwards.
    const QMap<QString, QString> before = FieldTexts(session);
    const QString program = session.PaneText();
    session.AnswerSizeDialog("M64 × 6 coarse", false);
    session.Item("ThreadSize1")->trigger();
    QCOMPARE(session.dialogsShown, 1);
    QCOMPARE(FieldTexts(session), before);
    QCOMPARE(session.PaneText(), program);
    // Choosing a size and cancelling writes no field and regenerates nothing.
    QCOMPARE(session.regenerations->count(), 0);
}

void JobsAndSizesTest::indicatorTipNamesTheSize_data() {
    // Each row: D, P and N typed into the window and the first line the indicator's tip should
    // show, empty when no size matches.
    QTest::addColumn<QString>("D");
    QTest::addColumn<QString>("P");
    QTest::addColumn<QString>("N");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("coarse") << "12"
                            << "1.75"
                            << "1"
                            << "M12 × 1.75 coarse";
    // A lead of 3 over 2 starts is a pitch of 1.5, so the tip names the M12 fine size of that
    // pitch.
    QTest::newRow("fine of two starts") << "12"
                                        << "3"
                                        << "2"
                                        << "M12 × 1.5 fine";
    // 1.3 is not a listed M12 pitch.
    QTest::newRow("no size") << "12"
                             << "1.3"
                             << "1"
                             << "";
}

void JobsAndSizesTest::indicatorTipNamesTheSize() {
    QFETCH(QString, D);
    QFETCH(QString, P);
    QFETCH(QString, N);
    QFETCH(QString, firstLine);
    Session session;
    session.Paste("DEdit", D);
    session.Paste("PEdit", P);
    session.Paste("NEdit", N);
    const QString tip = session.Find<QToolButton>("CheckIndicator")->toolTip();
    if (firstLine.isEmpty()) {
        // With no size the tip carries no size name, and the × separator is what the test looks
        // for.
        QVERIFY2(!tip.contains(" × "), qPrintable(tip));
    } else {
        // section splits at line ends; the first line is the size name.
        QCOMPARE(tip.section('\n', 0, 0), firstLine);
        // The checks' own lines follow it.
        QVERIFY(!tip.section('\n', 1).isEmpty());
    }
}

// ---- Job files -------------------------------------------------------------------------------

void JobsAndSizesTest::jobRoundTripRestoresFieldsOptionsFitAndProgram() {
    Session session;
    // A job unlike the first start in every field and option.
    const QList<std::pair<QString, QString>> job = {{"toolDEdit", "8"},
                                                    {"toolD1Edit", "5"},
                                                    {"toolLEdit", "20"},
                                                    {"toolL1Edit", "1.2"},
                                                    {"toolNEdit", "7"},
                                                    {"FEdit", "250"},
                                                    {"CXEdit", "1"},
                                                    {"CYEdit", "2"},
                                                    {"CZEdit", "3"},
                                                    {"SAEdit", "10"},
                                                    {"DEdit", "20"},
                                                    {"GEdit", "3"},
                                                    {"LEdit", "15"},
                                                    {"NEdit", "2"},
                                                    {"PEdit", "3"},
                                                    {"GCodeHeaderEdit", "M3 S900"},
                                                    {"GCodeFooterEdit", "M30"}};
    // Paste sets each field's text; the options are then switched by their menu actions.
    for (const auto& [field, text] : job) {
        session.Paste(field, text);
    }
    session.Item("CP21")->trigger();
    session.Item("ShowG9011")->trigger();
    session.Item("InternalThread1")->trigger();
    session.Item("FreeFit1")->trigger();
    // Fields, record and program are captured after every change, as the state the file must
    // restore.
    const QMap<QString, QString> savedFields = FieldTexts(session);
    const JobParameters saved = session.Record();
    const QString savedProgram = session.PaneText();

    const QString path = session.settingsDir.filePath("flange.spirocut");
    // Saving names the window's job after the file.
    session.SaveJobAs(path);
    QVERIFY(session.errors.isEmpty());
    QCOMPARE(session.fileDialogFilters,
             (QStringList{"Spirocut Jobs (*.spirocut)", "All Files (*)"}));
    QCOMPARE(session.fileDialogFilter, QString("Spirocut Jobs (*.spirocut)"));
    QCOMPARE(session.form->windowTitle(), kBaseTitle + " - flange.spirocut[*]");
    // The file is the settings document of the job, fit included, without the preview.
    const QByteArray bytes = ReadBytes(path);
    QVERIFY(bytes.contains("[Machining]\n"));
    QVERIFY(bytes.contains("ThreadType=1\n"));
    QVERIFY(bytes.contains("ThreadFit=3\n"));
    // The file holds the job's settings in sections and leaves the preview's section out.
    QVERIFY(!bytes.contains("[Preview]"));

    // Everything changed.
    for (const auto& [field, text] : job) {
        // Every field is overwritten, header and footer with G0 and the rest with 1, and each
        // option is switched away from the saved one.
        session.Paste(field, field.startsWith("GCode") ? "G0" : "1");
    }
    session.Item("Absolute1")->trigger();
    // Triggering ShowG9011 again switches it back from its saved state.
    session.Item("ShowG9011")->trigger();
    session.Item("ExternalThread1")->trigger();
    session.Item("CloseFit1")->trigger();
    QVERIFY(session.PaneText() != savedProgram);

    // Errors and regenerations are cleared so the checks below see only the open.
    session.errors.clear();
    session.regenerations->clear();
    session.AnswerFileDialog(path);
    // The changes are dropped: asked first, answered Discard.
    QVERIFY(session.form->isWindowModified());
    // Open Job asks first because the job is modified; the Discard answer lets the file dialog
    // run, answered with the saved path.
    session.Item("OpenJob1")->trigger();
    QCOMPARE(session.questions, QStringList{"The job flange.spirocut has been changed."});
    QVERIFY(!session.form->isWindowModified());
    QVERIFY2(session.errors.isEmpty(), qPrintable(session.errors.join('\n')));
    QCOMPARE(session.fileDialogFilters,
             (QStringList{"Spirocut Jobs (*.spirocut)", "All Files (*)"}));
    // Opening regenerates once, and fields, options, fit and program are the saved ones.
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(FieldTexts(session), savedFields);
    QCOMPARE(session.Record().CentreType, saved.CentreType);
    QCOMPARE(session.Record().UseG901, saved.UseG901);
    QCOMPARE(session.Record().ThreadType, saved.ThreadType);
    QCOMPARE(session.Record().ThreadFit, Fit::FreeFit);
    QCOMPARE(session.PaneText(), savedProgram);
    // The title names the opened file again and the modified mark is off.
    QCOMPARE(session.form->windowTitle(), kBaseTitle + " - flange.spirocut[*]");
    // The menus show the options of the job.
    session.OpenMenu("ThreadFit1");
    QVERIFY(session.Item("FreeFit1")->isChecked());
    QCOMPARE(session.Item("CloseFit1")->text(), QString("Close Fit - 4H"));
    session.OpenMenu("Machining1");
    QVERIFY(session.Item("InternalThread1")->isChecked());
}

void JobsAndSizesTest::unreadableJobFileChangesNothing_data() {
    // Each row: the file name, whether to make it a folder and the reason the error names.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "gone.spirocut" << false << "no such file";
    QTest::newRow("folder") << "folder.spirocut" << true << "it is a folder";
}

void JobsAndSizesTest::unreadableJobFileChangesNothing() {
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, reason);
    Session session;
    // The job is changed before the failed open, to show that the change survives it.
    session.Paste("DEdit", "16");
    const QString path = session.settingsDir.filePath(name);
    if (folder) {
        // mkdir gives a path that exists but is a folder, which the window must refuse as a job
        // file.
        QVERIFY(QDir().mkdir(path));
    }
    const QMap<QString, QString> before = FieldTexts(session);
    const QString program = session.PaneText();
    session.regenerations->clear();
    // OpenJobFile is called directly, without a dialog.
    session.form->OpenJobFile(path);
    // One error, naming the path with the platform's separators and the reason, ending in a full
    // stop.
    QCOMPARE(session.errors, QStringList{"Cannot open job file " + QDir::toNativeSeparators(path) +
                                         ": " + reason + "."});
    QCOMPARE(FieldTexts(session), before);
    QCOMPARE(session.PaneText(), program);
    QCOMPARE(session.regenerations->count(), 0);
    // The window stays untitled, and the failed path is not put in the recent list.
    QCOMPARE(session.form->windowTitle(), kBaseTitle + "[*]");
    QVERIFY(session.form->RecentJobFiles().empty());
}

void JobsAndSizesTest::recentJobsAreKeptBetweenRunsAndOpenTheJob() {
    Session session;
    // A job with a medium fit is saved, then the window is closed, which writes the settings file.
    session.Paste("DEdit", "20");
    session.Paste("PEdit", "1.5");
    session.Item("MediumFit1")->trigger();
    const QString program = session.PaneText();
    const QString path = session.settingsDir.filePath("bolt.spirocut");
    session.SaveJobAs(path);
    session.Close();
    // The settings file lists the job as the first recent file, with its path as saved.
    QVERIFY(
        ReadBytes(session.settingsPath).contains(("[RecentJobs]\nFile1=" + path + "\n").toUtf8()));

    // The next run starts as the settings file says, with the fit it keeps, and untitled.
    session.Open();
    QCOMPARE(session.form->windowTitle(), kBaseTitle + "[*]");
    QCOMPARE(session.Record().ThreadFit, Fit::MediumFit);
    // The File menu is opened before the recent-jobs menu is read.
    session.OpenMenu("File1");
    QMenu* recent = session.Find<QMenu>("RecentJobs1");
    QVERIFY(recent->menuAction()->isEnabled());
    QCOMPARE(recent->actions().size(), 1);
    QAction* first = session.Item("RecentJob1");
    // The entry shows a mnemonic number and the file name, and its status tip the full native
    // path.
    QCOMPARE(first->text(), QString("&1 bolt.spirocut"));
    QCOMPARE(first->statusTip(), QDir::toNativeSeparators(path));
    session.regenerations->clear();
    // Triggering the entry opens the job: one regeneration, the same program and fit, and the
    // title names the file.
    first->trigger();
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(session.Record().ThreadFit, Fit::MediumFit);
    QCOMPARE(session.PaneText(), program);
    QCOMPARE(session.form->windowTitle(), kBaseTitle + " - bolt.spirocut[*]");
}

void JobsAndSizesTest::recentJobsKeepTheLastFiveNewestFirst() {
    Session session;
    // With no job saved yet the recent-jobs menu is disabled.
    QVERIFY(!session.Find<QMenu>("RecentJobs1")->menuAction()->isEnabled());
    QStringList paths;
    // Six saves, each path prepended so paths runs newest first: job6, job5, job4, job3, job2,
    // job1.
    for (int i = 1; i <= 6; ++i) {
        paths.prepend(session.settingsDir.filePath(QString("job%1.spirocut").arg(i)));
        session.SaveJobAs(paths.first());
    }
    // Opening one again puts it first without listing it twice.
    session.form->OpenJobFile(paths.at(2));
    QVERIFY2(session.errors.isEmpty(), qPrintable(session.errors.join('\n')));
    // paths.at(2) is job4; after opening it the list is job4, job6, job5, job3, job2, and job1,
    // the oldest, has fallen off the five.
    const QStringList expected = {paths.at(2), paths.at(0), paths.at(1), paths.at(3), paths.at(4)};
    QStringList listed;
    for (const std::string& path : session.form->RecentJobFiles()) {
        listed.append(QString::fromStdString(path));
    }
    QCOMPARE(listed, expected);
    // The menu shows the same five, the first being the reopened job4.
    QCOMPARE(session.Find<QMenu>("RecentJobs1")->actions().size(), 5);
    QCOMPARE(session.Item("RecentJob1")->text(), QString("&1 job4.spirocut"));
}

void JobsAndSizesTest::settingsFileWithoutRecentJobsStaysAsItWas() {
    // A settings file with a comment line and no recent-jobs section.
    const QByteArray file = "; kept\n[ThreadMill]\ntoolD=6.35\ntoolD1=4\ntoolL=12.5\ntoolL1=1.5\n"
                            "toolN=0\nUse G90.1=1\n[ExternalThread]\nF=100\nCX=0\nCY=0\nCZ=0\n"
                            "SA=0\nN=1\nD=12\nG=2\nL=10\nP=1\nCentreType=0\n[GCode]\n"
                            "Header=\nFooter=M2\n";
    Session session(file);
    // A size dialog that is cancelled changes nothing.
    session.AnswerSizeDialog("M12 × 1.25 fine", false);
    session.Item("ThreadSize1")->trigger();
    session.Close();
    // Closing without a change leaves the file byte for byte as it was, comment included.
    QCOMPARE(ReadBytes(session.settingsPath), file);
}

// The generated main runs every private slot declared in JobsAndSizesTest, including those defined
// further down.
QTEST_MAIN(JobsAndSizesTest)
// ---- Saving, the modified mark and the question before a job is dropped -------------------

void JobsAndSizesTest::saveJobWritesItsFileAndTheMarkFollowsTheChanges() {
    Session session;
    // A fresh window starts unmodified.
    QVERIFY(!session.form->isWindowModified());
    session.Paste("DEdit", "20");
    QVERIFY(session.form->isWindowModified());
    // Typing the old value back is no change.
    session.Paste("DEdit", "12");
    QVERIFY(!session.form->isWindowModified());
    // Changed again, so Save Job has something to write.
    session.Paste("DEdit", "20");

    // Without a file, Save Job asks for one, as Save Job As does.
    const QString path = session.settingsDir.filePath("stud.spirocut");
    session.AnswerFileDialog(path);
    session.Item("SaveJob1")->trigger();
    // One file dialog was shown and the file holds the new D.
    QCOMPARE(session.dialogsShown, 1);
    QVERIFY(ReadBytes(path).contains("D=20\n"));
    QVERIFY(!session.form->isWindowModified());
    QCOMPARE(session.form->windowTitle(), kBaseTitle + " - stud.spirocut[*]");

    // With a file, Save Job writes it without a dialog.
    session.answer = nullptr;
    // A fit change marks the job modified again.
    session.Item("MediumFit1")->trigger();
    QVERIFY(session.form->isWindowModified());
    session.Item("SaveJob1")->trigger();
    // dialogsShown stays 1: the second save showed no dialog.
    QCOMPARE(session.dialogsShown, 1);
    QVERIFY(ReadBytes(path).contains("ThreadFit=2\n"));
    QVERIFY(!session.form->isWindowModified());
    // Saving asks no question and reports no error.
    QVERIFY(session.questions.isEmpty());
    QVERIFY(session.errors.isEmpty());
}

void JobsAndSizesTest::changedJobAsksBeforeAnotherIsOpened_data() {
    // Each row: the answer to the changed-job question, whether the other job opens, the D the
    // first file holds afterwards, and whether it is opened from the recent list.
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QByteArray>("firstFileD");
    QTest::addColumn<bool>("fromRecentJobs");
    QTest::newRow("Save writes the changes, then opens")
        << int(QMessageBox::Save) << true << QByteArray("D=30\n") << false;
    QTest::newRow("Discard drops the changes and opens")
        << int(QMessageBox::Discard) << true << QByteArray("D=20\n") << false;
    QTest::newRow("Cancel keeps the job and opens nothing")
        << int(QMessageBox::Cancel) << false << QByteArray("D=20\n") << false;
    QTest::newRow("a recent job, Discard")
        << int(QMessageBox::Discard) << true << QByteArray("D=20\n") << true;
    QTest::newRow("a recent job, Cancel")
        << int(QMessageBox::Cancel) << false << QByteArray("D=20\n") << true;
}

void JobsAndSizesTest::changedJobAsksBeforeAnotherIsOpened() {
    QFETCH(int, reply);
    QFETCH(bool, opened);
    QFETCH(QByteArray, firstFileD);
    QFETCH(bool, fromRecentJobs);
    Session session;
    const QString other = session.settingsDir.filePath("other.spirocut");
    // other.spirocut is saved with D 16, then first.spirocut with D 20, which becomes the current
    // job and the newest recent entry; D 30 then leaves it modified.
    session.Paste("DEdit", "16");
    session.SaveJobAs(other);
    const QString first = session.settingsDir.filePath("first.spirocut");
    session.Paste("DEdit", "20");
    session.SaveJobAs(first);
    session.Paste("DEdit", "30");
    QVERIFY(session.form->isWindowModified());

    session.jobChangedAnswer = reply;
    // Only the dialogs of the open are counted from here; the file dialog is answered with the
    // other job.
    session.dialogsShown = 0;
    session.AnswerFileDialog(other);
    if (fromRecentJobs) {
        session.OpenMenu("File1");
        // RecentJob2 is other.spirocut, first.spirocut being the newest.
        session.Item("RecentJob2")->trigger();
    } else {
        session.Item("OpenJob1")->trigger();
    }
    // The question names the current job and offers Save, Discard and Cancel, with Save as the
    // default.
    QCOMPARE(session.questions, QStringList{"The job first.spirocut has been changed."});
    QCOMPARE(session.questionButtons,
             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    QCOMPARE(session.questionDefault, QMessageBox::Save);
    // The file dialog comes only once the job may go.
    QCOMPARE(session.dialogsShown, opened && !fromRecentJobs ? 1 : 0);
    // Opened, the window holds the other job with D 16 and is unmodified; cancelled, it keeps
    // first.spirocut, D 30 and the mark.
    QCOMPARE(session.form->JobFile(), opened ? other : first);
    QCOMPARE(session.Field("DEdit")->text(), opened ? QString("16") : QString("30"));
    QCOMPARE(session.form->isWindowModified(), !opened);
    // The first file holds D 30 only when the answer was Save.
    QVERIFY(ReadBytes(first).contains(firstFileD));
    QVERIFY(session.errors.isEmpty());
}

void JobsAndSizesTest::changedJobAsksBeforeTheWindowCloses_data() {
    // Each row: the answer, whether the window closes and the D the job file holds afterwards.
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("fileD");
    QTest::newRow("Save writes the changes and closes")
        << int(QMessageBox::Save) << true << QByteArray("D=30\n");
    QTest::newRow("Discard closes without them")
        << int(QMessageBox::Discard) << true << QByteArray("D=20\n");
    QTest::newRow("Cancel keeps the window open")
        << int(QMessageBox::Cancel) << false << QByteArray("D=20\n");
}

void JobsAndSizesTest::changedJobAsksBeforeTheWindowCloses() {
    QFETCH(int, reply);
    QFETCH(bool, closed);
    QFETCH(QByteArray, fileD);
    Session session;
    // Shown, so whether it closed can be read from isVisible.
    session.form->show();
    // A job without a file is kept by the settings file: closing asks nothing.
    session.Paste("DEdit", "18");
    QVERIFY(session.form->isWindowModified());
    // ring.spirocut is saved with D 20, then D 30 leaves the job modified.
    const QString path = session.settingsDir.filePath("ring.spirocut");
    session.Paste("DEdit", "20");
    session.SaveJobAs(path);
    session.Paste("DEdit", "30");
    session.jobChangedAnswer = reply;
    // Exit closes the window as its close button does.
    session.Item("Exit1")->trigger();
    QCOMPARE(session.questions, QStringList{"The job ring.spirocut has been changed."});
    // Save and Discard close the window; Cancel keeps it, and only Save writes D 30.
    QCOMPARE(session.form->isVisible(), !closed);
    QVERIFY(ReadBytes(path).contains(fileD));
    // Unchanged, it closes without a question.
    if (!closed) {
        // Back at the saved D 20 the job is unchanged, so close succeeds and no second question is
        // asked.
        session.Paste("DEdit", "20");
        QVERIFY(session.form->close());
        QCOMPARE(session.questions.size(), 1);
    }
    QVERIFY(session.errors.isEmpty());
}

void JobsAndSizesTest::changedJobClosesOnRequestWithoutAsking_data() {
    // Each row: whether D is changed after saving, and the D the settings file keeps afterwards.
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QByteArray>("storedD");
    QTest::newRow("changed job file") << true << QByteArray("D=30\n");
    QTest::newRow("unchanged job file") << false << QByteArray("D=20\n");
}

// A termination signal closes the window through CloseOnRequest: nobody is there to answer,
// so a changed job file is not asked about; the session stores the job as it stands and the
// job file stays as saved.
void JobsAndSizesTest::changedJobClosesOnRequestWithoutAsking() {
    QFETCH(bool, changed);
    QFETCH(QByteArray, storedD);
    Session session;
    session.form->show();
    // The job file is saved with D 20; when changed, D becomes 30 and the window is marked.
    const QString path = session.settingsDir.filePath("ring.spirocut");
    session.Paste("DEdit", "20");
    session.SaveJobAs(path);
    if (changed) {
        session.Paste("DEdit", "30");
    }
    QCOMPARE(session.form->isWindowModified(), changed);
    session.jobChangedAnswer = QMessageBox::Cancel; // were it asked, the window would stay
    // CloseOnRequest reports the close and hides the window without asking.
    QVERIFY(session.form->CloseOnRequest());
    QCOMPARE(session.questions, QStringList());
    QVERIFY(!session.form->isVisible());
    // The job file is not rewritten.
    QVERIFY(ReadBytes(path).contains("D=20\n"));
    // After Close the settings file stores the job as it stood, D 30 when changed.
    session.Close();
    const QByteArray stored = ReadBytes(session.settingsPath);
    QVERIFY2(stored.contains("[ExternalThread]") && stored.contains(storedD), stored.constData());
    QVERIFY(session.errors.isEmpty());
}

void JobsAndSizesTest::fitGeometryAndFoldersSurviveARestart() {
    Session session;
    // A jobs folder under the settings folder, where the job is saved so that folder is
    // remembered.
    QVERIFY(QDir(session.settingsDir.path()).mkdir("jobs"));
    const QString folder = session.settingsDir.filePath("jobs");
    session.SaveJobAs(folder + "/plate.spirocut");
    session.Item("CloseFit1")->trigger();
    // A geometry to be found again in the settings file and on restart.
    const QRect geometry(40, 50, 700, 520);
    session.form->setGeometry(geometry);
    session.Close();
    const QByteArray bytes = ReadBytes(session.settingsPath);
    // The settings file keeps the fit, the geometry as x, y, width and height, and the folder of
    // the last job.
    QVERIFY2(bytes.contains("[Machining]\nThreadFit=1\n"), bytes.constData());
    QVERIFY2(bytes.contains("[Window]\nGeometry=40,50,700,520\n"), bytes.constData());
    QVERIFY2(bytes.contains(("[Folders]\nJobs=" + folder + "\n").toUtf8()), bytes.constData());

    session.Open();
    // Reopened, the window restores the fit and the geometry.
    QCOMPARE(session.Record().ThreadFit, Fit::CloseFit);
    QCOMPARE(session.form->geometry(), geometry);
    // The job dialog starts where the last job was saved.
    QString shownFolder;
    // This answer only records the folder the file dialog opens in, then rejects it.
    session.answer = [&shownFolder](QDialog& dialog) {
        shownFolder = qobject_cast<QFileDialog*>(&dialog)->directory().absolutePath();
        return int(QDialog::Rejected);
    };
    session.Item("OpenJob1")->trigger();
    QCOMPARE(shownFolder, folder);
    // Back at the exact size, the file says so again.
    session.Item("ExactSize1")->trigger();
    session.Close();
    // The fit written after the change back replaces the one before.
    QVERIFY(ReadBytes(session.settingsPath).contains("[Machining]\nThreadFit=0\n"));
    session.Open();
    QCOMPARE(session.Record().ThreadFit, Fit::ExactSize);
}

void JobsAndSizesTest::untouchedWindowLeavesTheSettingsFileAsItWas() {
    // The same settings file, without the comment line.
    const QByteArray file = "[ThreadMill]\ntoolD=6.35\ntoolD1=4\ntoolL=12.5\ntoolL1=1.5\n"
                            "toolN=0\nUse G90.1=1\n[ExternalThread]\nF=100\nCX=0\nCY=0\nCZ=0\n"
                            "SA=0\nN=1\nD=12\nG=2\nL=10\nP=1\nCentreType=0\n[GCode]\n"
                            "Header=\nFooter=M2\n";
    Session session(file);
    session.form->show();
    // The window is shown and exposed before anything is done.
    QVERIFY(QTest::qWaitForWindowExposed(session.form.get()));
    // A fit chosen and chosen back, a dialog cancelled: nothing to keep.
    session.Item("FreeFit1")->trigger();
    session.Item("ExactSize1")->trigger();
    // With no answer set, the file dialog is rejected.
    session.Item("OpenJob1")->trigger();
    session.Close();
    // The fit chosen and chosen back, and the cancelled dialog, leave the file byte for byte as it
    // was.
    QCOMPARE(ReadBytes(session.settingsPath), file);
}

#include "tst_jobs_and_sizes.moc"
