// The window's "Save Code" against the command-line generator: the main window built on a
// settings file saves its program through the save command (the dialog answered by the test),
// and the file's bytes must equal what the built spirocut-gcode prints for the same settings
// file. The smoke check runs it on the virtual X server; the test command also runs it under
// the offscreen platform.

#include "window/externalform.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kGenerator = QStringLiteral(SPIROCUT_GCODE_PROGRAM);
const QString kSmokeJob = QStringLiteral(SPIROCUT_SMOKE_JOB);

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return file.readAll();
}

// The line where two texts first differ, for a readable failure.
QString FirstDifference(const QByteArray& saved, const QByteArray& printed) {
    const QList<QByteArray> a = saved.split('\n');
    const QList<QByteArray> b = printed.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i)) {
            return QString("line %1: saved '%2', printed '%3'")
                .arg(i + 1)
                .arg(QString::fromUtf8(a.value(i)), QString::fromUtf8(b.value(i)));
        }
    }
    return QString("no line differs");
}

} // namespace

class SaveMatchesGeneratorTest : public QObject {
    Q_OBJECT

private slots:
    void savedFileEqualsGeneratorOutput_data();
    void savedFileEqualsGeneratorOutput();
};

void SaveMatchesGeneratorTest::savedFileEqualsGeneratorOutput_data() {
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<QString>("fitItem"); // the thread-fit item chosen; empty: none
    QTest::addColumn<int>("fit");
    QTest::newRow("smoke job, exact size") << true << QString() << 0;
    QTest::newRow("smoke job, close fit") << true << "CloseFit1" << 1;
    QTest::newRow("smoke job, free fit") << true << "FreeFit1" << 3;
    QTest::newRow("first start without a settings file") << false << QString() << 0;
    QTest::newRow("first start, medium fit") << false << "MediumFit1" << 2;
}

void SaveMatchesGeneratorTest::savedFileEqualsGeneratorOutput() {
    QFETCH(bool, withSettings);
    QFETCH(QString, fitItem);
    QFETCH(int, fit);
    QTemporaryDir dir;
    // The window's own copy, which its shut-down rewrites; the generator reads the original.
    const QString windowSettings = dir.filePath("Data.ini");
    if (withSettings) {
        QVERIFY(QFile::copy(kSmokeJob, windowSettings));
    }
    const QString saved = dir.filePath("thread.nc");

    QStringList errors;
    int dialogs = 0;
    spirocut::TExtFormSetup setup;
    setup.settingsPath = windowSettings.toStdString();
    setup.showError = [&errors](const QString& text) { errors.append(text); };
    setup.runModal = [&dialogs, &saved](QDialog& dialog) {
        // The first start's header starts no spindle: Save Code asks first, and the user
        // saves anyway.
        if (qobject_cast<QMessageBox*>(&dialog) != nullptr) {
            return int(QMessageBox::Save);
        }
        ++dialogs;
        auto* save = qobject_cast<QFileDialog*>(&dialog);
        if (save == nullptr) {
            return int(QDialog::Rejected);
        }
        save->findChild<QLineEdit*>("fileNameEdit")->setText(saved);
        return int(QDialog::Accepted);
    };
    auto form = std::make_unique<spirocut::TExtForm>(std::move(setup));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (!fitItem.isEmpty()) {
        form->findChild<QAction*>(fitItem)->trigger();
    }
    form->findChild<QAction*>("Save1")->trigger();
    QCOMPARE(dialogs, 1);
    QCOMPARE(errors, QStringList());
    form.reset();

    QStringList arguments{"--fit", QString::number(fit)};
    if (withSettings) {
        arguments << "--settings" << kSmokeJob;
    }
    QProcess generator;
    generator.start(kGenerator, arguments);
    QVERIFY2(generator.waitForFinished(60000), qPrintable(kGenerator));
    QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(generator.exitCode(), 0);
    const QByteArray printed = generator.readAllStandardOutput();

    const QByteArray savedBytes = ReadFile(saved);
    QVERIFY(printed.size() > 100);
    QVERIFY2(savedBytes == printed, qPrintable(FirstDifference(savedBytes, printed)));
}

QTEST_MAIN(SaveMatchesGeneratorTest)
#include "tst_save_matches_cli.moc"
