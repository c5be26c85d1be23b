// The program written off the window's thread: a keystroke returns before a long program is
// written, a burst of keystrokes ends with the last job's program (never an older one), Save
// right after a keystroke writes the new program, and a long run is told in the status bar.

#include "gcode/program.h"
#include "gcode/thread_plan.h"
#include "tests/support/window_session.h"
#include "window/output_commands.h"
#include "window/regeneration_worker.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

using spirocut::ProgramPane;
using spirocut::testing_support::WindowSession;

namespace {

// A fine pitch with many starts: a program of about 100,000 lines.
QByteArray LongJob(const QString& centreX = "0") {
    return QStringLiteral("[ExternalThread]\nP=0.02\nN=150\nL=10\nCX=%1\n").arg(centreX).toUtf8();
}

// A window that goes on at once after every keystroke (it does not wait for the worker),
// saving into the folder of its settings file.
class Session : public WindowSession {
public:
    explicit Session(const QByteArray& settings,
                     std::chrono::milliseconds wait = std::chrono::milliseconds(0))
        : WindowSession(settings) {
        regenerationWait = wait;
        runModal = [this](QDialog& dialog) {
            if (qobject_cast<QMessageBox*>(&dialog) != nullptr) {
                return int(QMessageBox::Save); // the checks' question: save anyway
            }
            if (auto* save = qobject_cast<QFileDialog*>(&dialog)) {
                save->findChild<QLineEdit*>("fileNameEdit")->setText(savedFile);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
    }
    ~Session() { Close(); }

    void Start() {
        Open();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->WaitForProgram();
    }

    QString savedFile;
};

// The program the window shows for the settings, written while the window waits for it.
QString ProgramWaitedFor(const QByteArray& settings) {
    Session session(settings, std::chrono::minutes(1));
    session.Open();
    return session.PaneEdit()->toPlainText();
}

} // namespace

class BackgroundRegenerationTest : public QObject {
    Q_OBJECT

private slots:
    void keystrokeBurstEndsWithTheLastJobsProgram();
    void saveRightAfterAKeystrokeWritesTheNewProgram();
    void copyAndSelectAllWaitForTheNewProgram();
    void onlyALongRunIsToldInTheStatusBar();
    void aRunWithThePreviewPlansTheThreadOnce_data();
    void aRunWithThePreviewPlansTheThreadOnce();
};

void BackgroundRegenerationTest::keystrokeBurstEndsWithTheLastJobsProgram() {
    Session session(LongJob());
    session.Start();
    ProgramPane* pane = session.PaneEdit();
    QStringList centres;
    connect(session.form.get(), &spirocut::TExtForm::Recalculated,
            [&] { centres.append(pane->lineText(3)); });
    QLineEdit* field = session.Field("CXEdit");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "1234");
    QCOMPARE(field->text(), QString("1234"));
    QTRY_VERIFY_WITH_TIMEOUT(!session.form->ProgramPending(), 60'000);

    // Whatever arrived on the way came in the order typed, and the last is the last job's.
    const QStringList typed = {
        "(Centre X1, Y0, Z0, Start Angle 0deg.)", "(Centre X12, Y0, Z0, Start Angle 0deg.)",
        "(Centre X123, Y0, Z0, Start Angle 0deg.)", "(Centre X1234, Y0, Z0, Start Angle 0deg.)"};
    QVERIFY(!centres.isEmpty());
    QCOMPARE(centres.last(), typed.last());
    qsizetype seen = -1;
    for (const QString& centre : centres) {
        const qsizetype at = typed.indexOf(centre);
        QVERIFY2(at > seen, qPrintable(centres.join('\n')));
        seen = at;
    }
    QCOMPARE(pane->toPlainText(), ProgramWaitedFor(LongJob("1234")));
    QVERIFY(session.errors.isEmpty());
}

void BackgroundRegenerationTest::saveRightAfterAKeystrokeWritesTheNewProgram() {
    Session session(LongJob());
    session.savedFile = session.settingsDir.filePath("thread.nc");
    session.Start();
    QLineEdit* field = session.Field("CXEdit");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "7");
    // No turn of the event loop between the keystroke and the command.
    session.Item("Save1")->trigger();
    QVERIFY(!session.form->ProgramPending());
    QFile saved(session.savedFile);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString expected = ProgramWaitedFor(LongJob("7"));
    QCOMPARE(saved.readAll(), spirocut::ProgramFileBytes(expected));
    QCOMPARE(session.PaneEdit()->toPlainText(), expected);
}

void BackgroundRegenerationTest::copyAndSelectAllWaitForTheNewProgram() {
    Session session(LongJob());
    session.Start();
    QLineEdit* field = session.Field("CXEdit");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "5");
    session.Item("SelectAll1")->trigger();
    session.Item("Copy1")->trigger();
    const QString expected = ProgramWaitedFor(LongJob("5"));
    QCOMPARE(QApplication::clipboard()->text(), spirocut::ClipboardText(expected));
    // The focus stays in the field being typed in.
    QCOMPARE(QApplication::focusWidget(), field);
}

void BackgroundRegenerationTest::onlyALongRunIsToldInTheStatusBar() {
    const QString notice = QString::fromLatin1(spirocut::kRegenerationNotice);
    {
        // The first start's program is written long before the notice is due: no flicker.
        Session session(QByteArray{});
        session.Start();
        QStringList messages;
        connect(session.form->statusBar(), &QStatusBar::messageChanged,
                [&messages](const QString& text) { messages.append(text); });
        QLineEdit* field = session.Field("CXEdit");
        field->setFocus();
        QTest::keyClicks(field, "1");
        QTRY_VERIFY(!session.form->ProgramPending());
        QTest::qWait(spirocut::kRegenerationNoticeMs + 50);
        QVERIFY2(!messages.contains(notice), qPrintable(messages.join('|')));
    }
    {
        // A long program with the notice due at once: told while it is written, gone after.
        Session session(LongJob());
        session.regenerationNotice = std::chrono::milliseconds(0);
        session.Start();
        QStringList messages;
        connect(session.form->statusBar(), &QStatusBar::messageChanged,
                [&messages](const QString& text) { messages.append(text); });
        QLineEdit* field = session.Field("CXEdit");
        field->setFocus();
        QTest::keyClicks(field, "1");
        QTRY_VERIFY_WITH_TIMEOUT(!session.form->ProgramPending(), 60'000);
        QVERIFY2(messages.contains(notice), qPrintable(messages.join('|')));
        QCOMPARE(session.form->statusBar()->currentMessage(), QString());
    }
}

void BackgroundRegenerationTest::aRunWithThePreviewPlansTheThreadOnce_data() {
    QTest::addColumn<int>("holes");
    QTest::addColumn<bool>("internal");
    QTest::newRow("stud") << 0 << false;
    QTest::newRow("internalInThreePasses") << 0 << true;
    QTest::newRow("boltCircleOf200") << 200 << true;
}

// The worker's one run writes the program, runs every check, times the cut and builds the
// preview's scene from one plan: the thread is planned once, whatever the number of holes.
void BackgroundRegenerationTest::aRunWithThePreviewPlansTheThreadOnce() {
    QFETCH(int, holes);
    QFETCH(bool, internal);
    spirocut::JobParameters job = spirocut::StoredDefaults();
    if (internal) {
        job.ThreadType = spirocut::ThreadKind::Internal;
        job.D = 8.0;
        job.P = 1.25;
        job.toolD = 5.0;
        job.toolD1 = 3.8;
        job.RadialPasses = 3;
    }
    for (int i = 0; i < holes; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / holes;
        job.Holes.push_back({50.0 * std::cos(angle), 50.0 * std::sin(angle), 0.0});
    }
    spirocut::RegenerationWorker worker;
    const std::uint64_t before = spirocut::ThreadPlansMade();
    const std::uint64_t serial = worker.Submit(job, spirocut::TextsOfValues(job), true);
    const std::optional<spirocut::WorkerResult> result =
        worker.Wait(serial, std::chrono::minutes(1));
    QVERIFY(result.has_value());
    QCOMPARE(spirocut::ThreadPlansMade() - before, std::uint64_t{1});
    QVERIFY(!result->failure);
    QVERIFY(result->scene.has_value());
    QVERIFY(result->cuttingMinutes.has_value());
    QVERIFY(result->pane.lineStarts.size() > 20);
}

QTEST_MAIN(BackgroundRegenerationTest)
#include "tst_background_regeneration.moc"
