// The job between two runs of the window: what a restart brings back is what the user checked
// (long and pasted header texts, files written on Windows, parentheses in the fields), the
// window and spirocut-gcode agree on a settings file, a settings file that cannot be read is
// named at start-up, and a second copy on the same settings file says so.

#include "params/job_fields.h"
#include "tests/support/window_session.h"
#include "window/externalform.h"
#include "window/program_pane.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using spirocut::TExtForm;

namespace {

const QString kGenerator = QStringLiteral(SPIROCUT_GCODE_PROGRAM);

// One window after another on the same settings file; error boxes are recorded.
class Runs : public spirocut::testing_support::WindowSession {
public:
    TExtForm& Open() {
        WindowSession::Open();
        return *form;
    }
    // Closes the window (its store) and opens the next run.
    TExtForm& Restart() {
        Close();
        return Open();
    }
    void Write(const QByteArray& bytes) const {
        spirocut::testing_support::WriteBytes(settingsPath, bytes);
    }
    QByteArray Read() const { return spirocut::testing_support::ReadBytes(settingsPath); }
};

// The pane's text as spirocut-gcode writes it: CR LF after every line.
QByteArray AsProgramBytes(const QString& pane) {
    QByteArray bytes = pane.toUtf8();
    bytes.replace("\n", "\r\n");
    return bytes;
}

QByteArray GeneratorProgram(const QString& settingsPath) {
    QProcess generator;
    generator.start(kGenerator, {"--settings", settingsPath, "--decimal-separator", "."});
    if (!generator.waitForFinished(30000) || generator.exitCode() != 0) {
        qFatal("spirocut-gcode failed");
    }
    return generator.readAllStandardOutput();
}

QString Repeat(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

const QString kO = QString::fromUtf8("\xC3\x98"); // Ø
const QString kU = QString::fromUtf8("\xC3\xBC"); // ü

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void textFieldsTakeWhatTheFileKeeps_data();
    void textFieldsTakeWhatTheFileKeeps();
    void pastedLineBreaksBecomeBlanksAtOnce_data();
    void pastedLineBreaksBecomeBlanksAtOnce();
    void windowAndGeneratorReadTheSameFile_data();
    void windowAndGeneratorReadTheSameFile();
    void parenthesesInEveryQuotedFieldKeepCommentsWhole();
    void unreadableSettingsFileIsNamedAtStartUp_data();
    void unreadableSettingsFileIsNamedAtStartUp();
    void secondCopySaysSoOnce();
    void lockOfACrashedCopyIsTakenOver();
};

void SessionTest::textFieldsTakeWhatTheFileKeeps_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("header of 3000 characters")
        << "GCodeHeaderEdit" << QString(3000, 'A') << QString(2047, 'A');
    QTest::newRow("footer of 3000 characters")
        << "GCodeFooterEdit" << QString(3000, 'B') << QString(2047, 'B');
    QTest::newRow("header of two-byte characters")
        << "GCodeHeaderEdit" << Repeat(kO, 3000) << Repeat(kO, 2047);
    QTest::newRow("short header with umlauts") << "GCodeHeaderEdit"
                                               << "(Gewinde " + kO + "12 " + kU + ")"
                                               << "(Gewinde " + kO + "12 " + kU + ")";
}

void SessionTest::textFieldsTakeWhatTheFileKeeps() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Runs runs;
    runs.Open();
    QLineEdit* edit = runs.Field(qPrintable(field));
    edit->selectAll();
    edit->insert(typed);
    QCOMPARE(edit->text(), kept);
    const QString checked = runs.PaneText();
    QVERIFY(checked.contains(kept + "\n"));

    runs.Restart();
    QCOMPARE(runs.Field(qPrintable(field))->text(), kept);
    QCOMPARE(runs.PaneText(), checked);
    QVERIFY(runs.errors.isEmpty());
}

void SessionTest::pastedLineBreaksBecomeBlanksAtOnce_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("header, line feeds") << "GCodeHeaderEdit"
                                        << "G0 X1\nG0 Y2\nM3"
                                        << "G0 X1 G0 Y2 M3";
    QTest::newRow("header, CR LF") << "GCodeHeaderEdit"
                                   << "G0 X1\r\nG0 Y2\r\n\r\nM3"
                                   << "G0 X1  G0 Y2    M3";
    QTest::newRow("footer, trailing break") << "GCodeFooterEdit"
                                            << "M5\nM30\n"
                                            << "M5 M30 ";
}

void SessionTest::pastedLineBreaksBecomeBlanksAtOnce() {
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    Runs runs;
    runs.Open();
    QLineEdit* edit = runs.Field(qPrintable(field));
    QGuiApplication::clipboard()->setText(pasted);
    edit->setFocus();
    edit->selectAll();
    edit->paste();
    if (edit->text().isEmpty()) { // a platform without a clipboard: typed in one change
        edit->insert(pasted);
    }
    QCOMPARE(edit->text(), shown);
    const QString checked = runs.PaneText();
    QVERIFY(checked.contains("\n" + shown + "\n"));

    runs.Restart();
    QCOMPARE(runs.Field(qPrintable(field))->text(), shown);
    QCOMPARE(runs.PaneText(), checked);
}

void SessionTest::windowAndGeneratorReadTheSameFile_data() {
    QTest::addColumn<QByteArray>("file");
    const QByteArray job = "[ExternalThread]\r\nD=16\r\nP=2\r\n[GCode]\r\n";
    QTest::newRow("utf-8") << job + "Header=(Gewinde \xC3\x98"
                                    "12 \xC3\xBC)\r\nFooter=M30\r\n";
    QTest::newRow("windows-1252") << job + "Header=(Gewinde \xD8"
                                           "12 \xFC)\r\nFooter=M30\r\n";
}

void SessionTest::windowAndGeneratorReadTheSameFile() {
    QFETCH(QByteArray, file);
    Runs runs;
    runs.Write(file);
    runs.Open();
    QCOMPARE(runs.Field("GCodeHeaderEdit")->text(), "(Gewinde " + kO + "12 " + kU + ")");
    const QString checked = runs.PaneText();
    QCOMPARE(AsProgramBytes(checked), GeneratorProgram(runs.settingsPath));

    // Closed without an edit: the file is UTF-8 now, and both still read the same program.
    runs.Restart();
    QCOMPARE(runs.PaneText(), checked);
    QVERIFY(runs.Read().contains("Header=(Gewinde \xC3\x98"
                                 "12 \xC3\xBC)\n"));
    QCOMPARE(AsProgramBytes(checked), GeneratorProgram(runs.settingsPath));
}

void SessionTest::parenthesesInEveryQuotedFieldKeepCommentsWhole() {
    Runs runs;
    runs.Open();
    for (const char* name :
         {"toolDEdit", "DEdit", "PEdit", "LEdit", "CXEdit", "CYEdit", "CZEdit", "SAEdit"}) {
        QLineEdit* edit = runs.Field(name);
        edit->selectAll();
        edit->insert(edit->text() + "(");
    }
    // A text that is not a plain number is quoted as the value it gave, so no "(" reaches
    // the comments.
    const QStringList opening = runs.PaneText().split('\n').mid(0, 4);
    QCOMPARE(opening, (QStringList{"(External Thread, 1 Start)", "(Tool Dia 6.35mm)",
                                   "(M12x1, 10 Long)", "(Centre X0, Y0, Z0, Start Angle 0deg.)"}));
    const spirocut::JobParameters checked = runs.form->Record();

    runs.Restart();
    // The values come back; the texts are shown as the numbers they were read as.
    QCOMPARE(runs.form->Record().P, checked.P);
    QCOMPARE(runs.form->Record().D, checked.D);
    QCOMPARE(runs.PaneText().split('\n').mid(1, 3),
             (QStringList{"(Tool Dia 6.35mm)", "(M12x1, 10 Long)",
                          "(Centre X0, Y0, Z0, Start Angle 0deg.)"}));
}

void SessionTest::unreadableSettingsFileIsNamedAtStartUp_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
    QTest::newRow("fifo") << "fifo"
                          << "it is not a regular file";
    QTest::newRow("device") << "device"
                            << "it is not a regular file";
    QTest::newRow("too large") << "large"
                               << "it is larger than 64 MiB, more than any settings file holds";
    QTest::newRow("no read permission") << "unreadable"
                                        << "permission denied";
}

void SessionTest::unreadableSettingsFileIsNamedAtStartUp() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "unreadable" && ::geteuid() == 0) {
        QSKIP("file permissions do not stop root");
    }
    Runs runs;
    const QByteArray path = QFile::encodeName(runs.settingsPath);
    constexpr off_t kLarge = off_t{65} * 1024 * 1024;
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(runs.settingsPath));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (kind == "device") {
        QVERIFY(QFile::link("/dev/null", runs.settingsPath));
    } else {
        runs.Write("[ExternalThread]\nD=16\n");
        if (kind == "large") {
            QCOMPARE(::truncate(path.constData(), kLarge), 0);
        } else {
            QCOMPARE(::chmod(path.constData(), 0200), 0);
        }
    }

    runs.Open();
    QCOMPARE(runs.errors,
             QStringList{"The settings file " + runs.settingsPath + " cannot be read (" + reason +
                         "); the defaults are used and nothing will be stored there."});
    QCOMPARE(runs.Field("DEdit")->text(), QString("12"));
    runs.Field("DEdit")->setText("20");
    runs.Close();
    QCOMPARE(runs.errors.size(), 1); // no second box at the end
    struct stat status {};
    QCOMPARE(::lstat(path.constData(), &status), 0);
    if (kind == "large") {
        QCOMPARE(status.st_size, kLarge);
    }
    if (kind == "unreadable") {
        ::chmod(path.constData(), 0600);
        QCOMPARE(runs.Read(), QByteArray("[ExternalThread]\nD=16\n"));
    }
    QVERIFY(!QFile::exists(runs.settingsPath + ".lock"));
}

void SessionTest::secondCopySaysSoOnce() {
    Runs first;
    first.Write("[ExternalThread]\nD=16\n");
    first.Open();
    QVERIFY(QFile::exists(first.settingsPath + ".lock"));

    Runs second;
    second.settingsPath = first.settingsPath;
    second.Open();
    QCOMPARE(second.errors, QStringList{"Spirocut is already running with " + first.settingsPath +
                                        "; the values of the copy closed last are kept."});
    QVERIFY(first.errors.isEmpty());

    second.Field("DEdit")->setText("20");
    second.Close();
    QCOMPARE(second.errors.size(), 1);
    QVERIFY(second.Read().contains("D=20\n"));
    first.Close(); // closed last: its values are kept
    QVERIFY(first.Read().contains("D=16\n"));
    QVERIFY(!QFile::exists(first.settingsPath + ".lock"));

    Runs third;
    third.settingsPath = first.settingsPath;
    third.Open();
    QVERIFY(third.errors.isEmpty());
}

void SessionTest::lockOfACrashedCopyIsTakenOver() {
    Runs runs;
    const QString lockPath = runs.settingsPath + ".lock";
    // A copy that took the lock and ended without giving it back.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        QLockFile lock(lockPath);
        ::_exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(QFile::exists(lockPath));

    runs.Open();
    QVERIFY(runs.errors.isEmpty());
    Runs second;
    second.settingsPath = runs.settingsPath;
    second.Open();
    QCOMPARE(second.errors.size(), 1); // the lock is this run's now
}

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
