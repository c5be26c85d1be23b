// The real program as a child process: SIGTERM, SIGHUP and SIGINT close the window as "Exit"
// does, so the job is stored; past the file-size limit a store fails as on a full disk (the
// old file stays, the window shows its box) instead of the program being killed.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const QString kProgram = QStringLiteral(SPIROCUT_PROGRAM);

const QByteArray kJob = "[ExternalThread]\nD=16\n";

// A copy of the program in a folder of its own, beside its settings file "Data.ini".
class ChildRun {
public:
    explicit ChildRun(rlim_t fileSizeLimit = RLIM_INFINITY, const QByteArray& job = kJob) {
        program = dir.filePath("spirocut");
        settings = dir.filePath("Data.ini");
        if (!QFile::copy(kProgram, program)) {
            qFatal("cannot copy the program");
        }
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly) || file.write(job) != job.size()) {
            qFatal("cannot write the settings file");
        }
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        // The child starts with the signals' default actions, as from a desktop or a shell.
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(program, {});
    }
    ~ChildRun() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // The window is up once it holds the lock beside its settings file (the signals are caught
    // before the window is made).
    bool WaitUntilStarted() {
        for (int i = 0; i < 300; ++i) {
            if (QFile::exists(settings + ".lock")) {
                return true;
            }
            if (process.state() == QProcess::NotRunning) {
                return false;
            }
            QTest::qWait(100);
        }
        return false;
    }
    // Only to a running child: a process id of 0 would send the signal to the whole process
    // group, the test runner included.
    void Send(int signal) const {
        const auto child = static_cast<pid_t>(process.processId());
        QVERIFY2(child > 0, "the program is not running");
        ::kill(child, signal);
    }
    QByteArray Settings() const {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString program;
    QString settings;
    QProcess process;
};

} // namespace

class SessionSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void terminationSignalClosesAsExitDoes_data();
    void terminationSignalClosesAsExitDoes();
    void terminationSignalClosesWhileAMillionLinesAreWritten();
    void fileSizeLimitFailsLikeAFullDisk();
};

void SessionSignalsTest::terminationSignalClosesAsExitDoes_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

void SessionSignalsTest::terminationSignalClosesAsExitDoes() {
    QFETCH(int, signal);
    ChildRun run;
    QVERIFY(run.WaitUntilStarted());
    run.Send(signal);
    QVERIFY(run.process.waitForFinished(30000));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    // Stored on the way out: the missing keys are added, the job's value kept.
    const QByteArray stored = run.Settings();
    QVERIFY2(stored.contains("D=16\n") && stored.contains("Footer=M2\n"), stored.constData());
    QVERIFY(!QFile::exists(run.settings + ".lock"));
}

// The program of about a million lines is still being written (and the preview's drawing
// built) when the signal comes: the window closes as Exit does, the run in the background is
// given up, and the job is stored.
void SessionSignalsTest::terminationSignalClosesWhileAMillionLinesAreWritten() {
    ChildRun run(RLIM_INFINITY, "[ExternalThread]\nP=0.02\nN=1460\nL=10\n[Preview]\nOpen=1\n");
    QVERIFY(run.WaitUntilStarted());
    run.Send(SIGTERM);
    QVERIFY(run.process.waitForFinished(30000));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    const QByteArray stored = run.Settings();
    QVERIFY2(stored.contains("N=1460\n") && stored.contains("Footer=M2\n"), stored.constData());
    QVERIFY(!QFile::exists(run.settings + ".lock"));
}

void SessionSignalsTest::fileSizeLimitFailsLikeAFullDisk() {
    // Room for the lock file, not for the stored settings.
    ChildRun run(120); // the lock file takes about 90 bytes, the store about 180
    QVERIFY(run.WaitUntilStarted());
    run.Send(SIGTERM);
    // The store fails and the window's box waits for the user: the program is not killed.
    QVERIFY(!run.process.waitForFinished(3000));
    QCOMPARE(run.process.state(), QProcess::Running);
    QCOMPARE(run.Settings(), kJob);
    // A second request closes the box, and the run ends in order.
    run.Send(SIGTERM);
    QVERIFY(run.process.waitForFinished(30000));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QCOMPARE(run.Settings(), kJob);
    const QStringList left = QDir(run.dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, (QStringList{"Data.ini", "spirocut"}));
}

QTEST_GUILESS_MAIN(SessionSignalsTest)
#include "tst_session_signals.moc"
