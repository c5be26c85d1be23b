// What a file holds reaches the window as it was written, or the window says so: pasted line
// breaks never reach a number field, a file written with "." reads under a decimal comma,
// values a file does not hold as written are said, marked and not stored over it, and a
// settings file that cannot be replaced is said at start-up with where the job goes instead.

#include "params/number_text.h"
#include "params/settings_file.h"
#include "tests/support/window_session.h"
#include "window/decimal_separator.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using spirocut::testing_support::ReadBytes;
using spirocut::testing_support::WindowSession;
using spirocut::testing_support::WriteBytes;

namespace {

QAction* Mark(const WindowSession& session, const QString& field) {
    return session.Field(field)->findChild<QAction*>(QStringLiteral("FieldMark"));
}

QString Shown(double value) {
    return QString::fromStdString(spirocut::FormatGeneral(value, spirocut::UserDecimalSeparator()));
}

// $XDG_CONFIG_HOME for the length of a test, given back afterwards.
class ConfigHome {
public:
    explicit ConfigHome(const QString& path) : old(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
    }
    ~ConfigHome() {
        if (old.isNull()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", old);
        }
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    QByteArray old;
};

} // namespace

class FileValuesTest : public QObject {
    Q_OBJECT

private slots:
    void pastedLineBreaksNeverReachTheProgram_data();
    void pastedLineBreaksNeverReachTheProgram();
    void pointFileReadsUnderTheUsersSeparator();
    void misreadSettingsAreSaidMarkedAndKept_data();
    void misreadSettingsAreSaidMarkedAndKept();
    void cutOffJobFileIsSaidAndNotStored();
    void refusedPipeJobIsMarkedAtItsField_data();
    void refusedPipeJobIsMarkedAtItsField();
    void unwritablePlaceIsSaidAtStartUp_data();
    void unwritablePlaceIsSaidAtStartUp();
};

void FileValuesTest::pastedLineBreaksNeverReachTheProgram_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("lineBreak");
    const QString breaks[][2] = {{"line feed", "\n"},
                                 {"CR LF", "\r\n"},
                                 {"carriage return", "\r"},
                                 {"line separator", QString(QChar(0x2028))},
                                 {"paragraph separator", QString(QChar(0x2029))},
                                 {"next line", QString(QChar(0x0085))},
                                 {"vertical tab", "\v"}};
    for (const char* field : {"PEdit", "DEdit", "NEdit", "toolDEdit"}) {
        for (const auto& lineBreak : breaks) {
            QTest::addRow("%s, %s", field, qPrintable(lineBreak[0])) << field << lineBreak[1];
        }
    }
}

void FileValuesTest::pastedLineBreaksNeverReachTheProgram() {
    QFETCH(QString, field);
    QFETCH(QString, lineBreak);
    WindowSession session;
    session.Open();
    QLineEdit* edit = session.Field(field);
    const QString pasted = "1" + lineBreak + "G0 Z-50" + lineBreak + "G1 X0 Y0 Z-60 F5000";
    QGuiApplication::clipboard()->setText(pasted);
    edit->setFocus();
    edit->selectAll();
    edit->paste();
    if (edit->text().isEmpty()) { // a platform without a clipboard: typed in one change
        edit->insert(pasted);
    }
    QCOMPARE(edit->text(), QString("1G0 Z-50G1 X0 Y0 Z-60 F5000"));
    // What is typed after the paste goes where the caret stands: after the pasted text.
    QTest::keyClick(edit, Qt::Key_Space);
    QCOMPARE(edit->text(), QString("1G0 Z-50G1 X0 Y0 Z-60 F5000 "));
    for (const QString& line : session.PaneEdit()->toPlainText().split('\n')) {
        QVERIFY2(!line.startsWith("G0 Z-50") && !line.startsWith("G1 X0 Y0 Z-60"),
                 qPrintable(line));
    }
}

void FileValuesTest::refusedPipeJobIsMarkedAtItsField_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edited"); // empty: none
    QTest::addColumn<QString>("marked"); // empty: no field
    QTest::addColumn<QString>("message");
    const QByteArray twoStarts = "[ExternalThread]\nD=20.955\nP=3.628571429\nN=2\n"
                                 "[Machining]\nStandard=2\n";
    QTest::newRow("startsAsRead") << twoStarts << QString() << "NEdit"
                                  << "A pipe thread has one start";
    QTest::newRow("startsAfterAnotherField") << twoStarts << "DEdit"
                                             << "NEdit"
                                             << "A pipe thread has one start";
    QTest::newRow("metricFitOnAMenu")
        << QByteArray("[ExternalThread]\nD=20.955\nP=1.814285714\n"
                      "[Machining]\nStandard=2\nThreadFit=3\n")
        << QString() << QString() << "ISO 228-1 has the external classes A (fit 1) and B";
}

// A pipe job its standard refuses (several starts, a class of another standard) writes no
// program; the field whose value is refused is marked with the reason, whichever field the user
// edited last; a refusal of a menu's choice marks no field, and the reason is said.
void FileValuesTest::refusedPipeJobIsMarkedAtItsField() {
    QFETCH(QByteArray, file);
    QFETCH(QString, edited);
    QFETCH(QString, marked);
    QFETCH(QString, message);
    WindowSession session(file);
    session.Open();
    QVERIFY(!session.errors.isEmpty());
    QVERIFY2(session.errors.last().contains(message), qPrintable(session.errors.last()));
    if (!edited.isEmpty()) {
        session.errors.clear();
        session.Field(edited)->setText("21.5");
        QTest::keyClick(session.Field(edited), Qt::Key_Return);
        QVERIFY(!session.errors.isEmpty());
        QVERIFY(!Mark(session, edited)->isVisible());
    }
    for (const char* field : {"NEdit", "DEdit", "PEdit"}) {
        const bool shown = Mark(session, field)->isVisible();
        QCOMPARE(shown, marked == field);
        if (shown) {
            QVERIFY2(Mark(session, field)->toolTip().contains(message),
                     qPrintable(Mark(session, field)->toolTip()));
        }
    }
}

void FileValuesTest::pointFileReadsUnderTheUsersSeparator() {
    WindowSession session("[ExternalThread]\nP=1.5\nD=12.7\nF=250.5\n");
    const QByteArray before = ReadBytes(session.settingsPath);
    session.Open();
    QVERIFY2(session.errors.isEmpty(), qPrintable(session.errors.join('\n')));
    QCOMPARE(session.Record().P, 1.5);
    QCOMPARE(session.Record().D, 12.7);
    QCOMPARE(session.Record().F, 250.5);
    QCOMPARE(session.Field("PEdit")->text(), Shown(1.5));
    QCOMPARE(session.Field("DEdit")->text(), Shown(12.7));
    QVERIFY(!Mark(session, "PEdit")->isVisible());
    session.Close();
    // Stored back with the user's separator, the same values.
    spirocut::JobParameters stored;
    QVERIFY(spirocut::LoadSettings(session.settingsPath.toStdString(), stored, ','));
    QCOMPARE(stored.P, 1.5);
    QCOMPARE(stored.D, 12.7);
    QCOMPARE(stored.F, 250.5);
    QVERIFY(before.size() > 0);
}

void FileValuesTest::misreadSettingsAreSaidMarkedAndKept_data() {
    QTest::addColumn<bool>("change");
    QTest::newRow("closed unchanged: the file stays") << false;
    QTest::newRow("changed: the job is stored") << true;
}

void FileValuesTest::misreadSettingsAreSaidMarkedAndKept() {
    QFETCH(bool, change);
    const QByteArray file = "[ExternalThread]\nP=1;5\nD=16\nN=two\n";
    WindowSession session(file);
    session.Open();
    QCOMPARE(session.errors.size(), 1);
    const QString box = session.errors.first();
    QVERIFY2(box.contains(session.settingsPath), qPrintable(box));
    QVERIFY2(box.contains("P=1;5 is not a number"), qPrintable(box));
    QVERIFY2(box.contains("N=two is not a whole number; 1 is used"), qPrintable(box));
    QVERIFY(Mark(session, "PEdit")->isVisible());
    QVERIFY(Mark(session, "PEdit")->toolTip().contains("P=1;5"));
    QVERIFY(Mark(session, "NEdit")->isVisible());
    QVERIFY(!Mark(session, "DEdit")->isVisible());
    QCOMPARE(session.Field("DEdit")->text(), QString("16"));
    if (change) {
        session.Field("PEdit")->setText("1.25");
        QVERIFY(!Mark(session, "PEdit")->isVisible()); // the user's value now
        QVERIFY(Mark(session, "NEdit")->isVisible());
    }
    session.Close();
    QCOMPARE(session.errors.size(), 1);
    const QByteArray stored = ReadBytes(session.settingsPath);
    if (change) {
        QVERIFY2(stored.contains("P=1.25\n") && stored.contains("D=16\n"), stored.constData());
    } else {
        QCOMPARE(stored, file);
    }
}

void FileValuesTest::cutOffJobFileIsSaidAndNotStored() {
    WindowSession session("[ExternalThread]\nD=16\n");
    session.Open();
    const QByteArray settingsBefore = ReadBytes(session.settingsPath);
    spirocut::JobParameters job = spirocut::StoredDefaults();
    job.ThreadType = spirocut::ThreadKind::Internal;
    job.D = 12;
    job.P = 1.75;
    job.toolD = 8.5;
    const std::string text = spirocut::JobFileText(job);
    const QString jobPath = session.settingsDir.filePath("nut.spirocut");
    WriteBytes(jobPath, QByteArray::fromStdString(text.substr(0, text.find("[Machining]"))));

    session.form->OpenJobFile(jobPath);
    QCOMPARE(session.errors.size(), 1);
    const QString box = session.errors.first();
    QVERIFY2(box.contains(jobPath), qPrintable(box));
    QVERIFY2(box.contains("ThreadType is missing; 0 is used"), qPrintable(box));
    QVERIFY2(box.contains("ThreadFit is missing; 0 is used"), qPrintable(box));
    QCOMPARE(session.Record().P, 1.75);
    QCOMPARE(session.Record().toolD, 8.5);
    QCOMPARE(session.Field("PEdit")->text(), Shown(1.75));
    session.Close();
    QCOMPARE(session.errors.size(), 1);
    // The job read with values missing did not go over the settings of the last run.
    QCOMPARE(ReadBytes(session.settingsPath), settingsBefore);
}

void FileValuesTest::unwritablePlaceIsSaidAtStartUp_data() {
    QTest::addColumn<QString>("place");
    QTest::newRow("stale lock in a read-only folder") << "folder";
    QTest::newRow("read-only file in a writable folder") << "file";
    QTest::newRow("read-only folder, no folder of the user's") << "nowhere";
}

void FileValuesTest::unwritablePlaceIsSaidAtStartUp() {
    QFETCH(QString, place);
    if (::geteuid() == 0) {
        QSKIP("file permissions do not stop root (the unprivileged run has this test)");
    }
    QTemporaryDir home;
    const QString config = home.filePath(place == "nowhere" ? "locked/config" : "config");
    QVERIFY(QDir().mkpath(home.filePath("locked")));
    const ConfigHome configHome(config);
    const QByteArray file = "[ExternalThread]\nD=16\n";
    WindowSession session(file);
    const QByteArray folder = QFile::encodeName(session.settingsDir.path());
    const QByteArray path = QFile::encodeName(session.settingsPath);
    if (place == "file") {
        QCOMPARE(::chmod(path.constData(), 0444), 0);
    } else {
        // A copy that took the lock and ended without giving it back.
        const QString lockPath = session.settingsPath + ".lock";
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            QLockFile lock(lockPath);
            ::_exit(lock.tryLock(0) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(QFile::exists(lockPath));
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
        QCOMPARE(::chmod(QFile::encodeName(home.filePath("locked")).constData(), 0555), 0);
    }

    session.Open();
    const QString userFile = config + "/spirocut/Data.ini";
    const QString reason = place == "file"
                               ? QString("the file is read-only")
                               : "the folder " + session.settingsDir.path() + " is not writable";
    if (place == "nowhere") {
        QCOMPARE(session.errors,
                 QStringList{"The job cannot be stored in " + session.settingsPath + " (" + reason +
                             "), nor in " + userFile + " (the folder " + config +
                             "/spirocut is not writable); it will not be stored."});
    } else {
        QCOMPARE(session.errors,
                 QStringList{"The job cannot be stored in " + session.settingsPath + " (" + reason +
                             "); it will be stored in " + userFile + " instead."});
    }
    QCOMPARE(session.Field("DEdit")->text(), QString("16"));
    session.Field("DEdit")->setText("20");
    session.Close();
    QCOMPARE(session.errors.size(), 1); // no box at the end
    QCOMPARE(ReadBytes(session.settingsPath), file);
    ::chmod(folder.constData(), 0755);
    ::chmod(QFile::encodeName(home.filePath("locked")).constData(), 0755);
    if (place == "nowhere") {
        QVERIFY(!QFile::exists(userFile));
        return;
    }
    QVERIFY(ReadBytes(userFile).contains("D=20\n"));
    QVERIFY(!QFile::exists(userFile + ".lock"));

    // The next run on that place is told the same, and brings the stored job back from the
    // user's file once the program's own can no longer be stored: that is DefaultSettingsPath's
    // choice, so here the user's file is opened directly.
    WindowSession next({}, userFile);
    next.Open();
    QVERIFY(next.errors.isEmpty());
    QCOMPARE(next.Field("DEdit")->text(), QString("20"));
}

QTEST_MAIN(FileValuesTest)
#include "tst_file_values.moc"
