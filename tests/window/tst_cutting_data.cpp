// The cutter's data in the window: the Cutting Data dialog and what it shows, the F field
// that follows the cutting data, the start block in the program, the cutting time in the
// status bar, the tool library's Pick Tool and Save Tool As, and the passes suggested in the
// Cutting Passes dialog.

#include "gcode/cutting_time.h"
#include "gcode/program_plan.h"
#include "params/job_parameters.h"
#include "params/number_text.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"
#include "tests/support/window_session.h"
#include "window/cutting_data_dialog.h"
#include "window/cutting_passes_dialog.h"
#include "window/tool_pick_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

using spirocut::CuttingDataDialog;
using spirocut::CuttingPassesDialog;
using spirocut::JobParameters;
using spirocut::StoredDefaults;
using spirocut::ToolPickDialog;
using spirocut::testing_support::Child;
using spirocut::testing_support::ReadBytes;
using spirocut::testing_support::WindowSession;
using spirocut::testing_support::WriteBytes;

class CuttingDataTest : public QObject {
    Q_OBJECT

private slots:
    void dialogShowsWhatTheDataGive_data();
    void dialogShowsWhatTheDataGive();
    void cuttingDataDriveTheFeedFieldAndTheStartBlock();
    void cancelLeavesTheJob();
    void unreadValueIsMarkedAndRefusesOk_data();
    void unreadValueIsMarkedAndRefusesOk();
    void toolAngleIsMarkedUnlessACuttersAndReachesTheJob_data();
    void toolAngleIsMarkedUnlessACuttersAndReachesTheJob();
    void settingsAngleOfNoCutterIsSaidAndKept();
    void cuttingTimeStandsInTheStatusBar();
    void rapidInBoreAndProgramNumberReachTheProgram();
    void profileCorrectionAndTipFlatMoveThePath();
    void subprogramItemFollowsTheController();
    void pickToolLoadsTheCutterAndSaveToolAsStoresIt();
    void pickToolFilterNarrowsTheList();
    void pickToolMarksACutterNotReadAndNeverPicksIt();
    void saveToolAsAsksBeforeReplacingACutter_data();
    void saveToolAsAsksBeforeReplacingACutter();
    void passesDialogSuggestsPassesByPitch_data();
    void passesDialogSuggestsPassesByPitch();
    void passesDialogCaptionsLeadToTheirFields();
};

namespace {

// A first start on a 10 mm cutter, tool 3.
const QByteArray kTenMillimetreCutter = "[ThreadMill]\ntoolD=10\ntoolN=3\n";

const QByteArray kLibrary = "[Tool TM 10 x 1.5]\ntoolD=10\ntoolD1=7.5\ntoolL=22\ntoolL1=0.8\n"
                            "toolN=3\nTeeth=3\nVc=120\nFz=0.05\nMinPitch=1\nMaxPitch=2\n"
                            "[Tool TM 6 x 1]\ntoolD=6\ntoolD1=4.5\ntoolL=14\ntoolL1=1\ntoolN=4\n";

} // namespace

void CuttingDataTest::dialogShowsWhatTheDataGive_data() {
    QTest::addColumn<int>("teeth");
    QTest::addColumn<QString>("vc");
    QTest::addColumn<QString>("fz");
    QTest::addColumn<double>("toolD");
    QTest::addColumn<bool>("inches");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("result");
    QTest::addColumn<double>("feed");
    QTest::newRow("threeTeethTenMillimetres")
        << 3 << "120"
        << "0.05" << 10.0 << false << '.'
        << "S3820 rev/min, feed at the edge 573 mm/min (tool diameter 10 mm)" << 573.0;
    // The feed with the decimals the program writes it with (F481.20), not rounded to 481.
    QTest::newRow("decimalComma")
        << 4 << "80"
        << "0,03" << 6.35 << false << ','
        << "S4010 rev/min, feed at the edge 481,2 mm/min (tool diameter 6,35 mm)" << 481.2;
    // 12 x 300 / (pi x 0.375) = 3055.8, so S3056; 3056 x 0.0015 x 3 = 13.752 in/min, which the
    // program writes F13.75: not "14 in/min".
    QTest::newRow("inchFeedOfTheProgram")
        << 3 << "300"
        << "0.0015" << 0.375 << true << '.'
        << "S3056 rev/min, feed at the edge 13.75 in/min (tool diameter 0.375 in)" << 13.752;
    QTest::newRow("noTeeth") << 0 << "120"
                             << "0.05" << 10.0 << false << '.'
                             << "No cutting data: the feed F is typed, the spindle started by "
                                "the header."
                             << 250.0;
    QTest::newRow("noFeedPerTooth") << 2 << "100"
                                    << "" << 10.0 << false << '.'
                                    << "No cutting data: the feed F is typed, the spindle "
                                       "started by the header."
                                    << 250.0;
}

// 1000 x 80 / (pi x 6.35) = 4010.2, so S4010; 4010 x 0.03 x 4 = 481.2 mm/min.
void CuttingDataTest::dialogShowsWhatTheDataGive() {
    QFETCH(int, teeth);
    QFETCH(QString, vc);
    QFETCH(QString, fz);
    QFETCH(double, toolD);
    QFETCH(bool, inches);
    QFETCH(char, separator);
    QFETCH(QString, result);
    QFETCH(double, feed);
    JobParameters job = StoredDefaults();
    job.Units = static_cast<std::int32_t>(inches ? spirocut::LengthUnits::Inches
                                                 : spirocut::LengthUnits::Millimetres);
    job.toolD = toolD;
    job.F = 250.0;
    CuttingDataDialog dialog(job, separator);
    QCOMPARE(Child<QSpinBox>(dialog, "TeethEdit")->value(), 0);
    Child<QSpinBox>(dialog, "TeethEdit")->setValue(teeth);
    Child<QLineEdit>(dialog, "VcEdit")->setText(vc);
    Child<QLineEdit>(dialog, "FzEdit")->setText(fz);
    QCOMPARE(Child<QLabel>(dialog, "CuttingResultLabel")->text(), result);
    Child<QCheckBox>(dialog, "StartBlockCheck")->setChecked(true);
    Child<QComboBox>(dialog, "CoolantCombo")->setCurrentIndex(2);
    Child<QComboBox>(dialog, "WorkOffsetCombo")->setCurrentIndex(3);
    QCOMPARE(Child<QSpinBox>(dialog, "ProgramNumberSpin")->value(), 0);
    Child<QSpinBox>(dialog, "ProgramNumberSpin")->setValue(1234);
    dialog.ApplyTo(job);
    QCOMPARE(job.ProgramNumber, 1234);
    QCOMPARE(job.Teeth, teeth);
    QVERIFY(qAbs(job.F - feed) < 1e-9);
    QVERIFY(job.StartBlock);
    QCOMPARE(job.Coolant, 2);
    QCOMPARE(job.WorkOffset, 3);
    QCOMPARE(job.toolD, toolD);
}

void CuttingDataTest::cuttingDataDriveTheFeedFieldAndTheStartBlock() {
    WindowSession session(kTenMillimetreCutter);
    int teeth = 3;
    session.runModal = [&teeth](QDialog& dialog) {
        auto* form = qobject_cast<CuttingDataDialog*>(&dialog);
        if (form == nullptr) {
            return int(QDialog::Rejected);
        }
        Child<QSpinBox>(dialog, "TeethEdit")->setValue(teeth);
        Child<QLineEdit>(dialog, "VcEdit")->setText("120");
        Child<QLineEdit>(dialog, "FzEdit")->setText("0.05");
        Child<QCheckBox>(dialog, "StartBlockCheck")->setChecked(true);
        Child<QComboBox>(dialog, "CoolantCombo")->setCurrentIndex(1);
        return int(QDialog::Accepted);
    };
    session.Open();
    QLineEdit* feed = session.Field("FEdit");
    QVERIFY(!feed->isReadOnly());
    QCOMPARE(feed->text(), QString("100"));

    session.Item("CuttingData1")->trigger();
    QCOMPARE(session.errors, QStringList());
    QCOMPARE(feed->text(), QString("573"));
    QVERIFY(feed->isReadOnly());
    QVERIFY2(feed->statusTip().contains("from the cutting data") &&
                 feed->statusTip().contains("S3820 rev/min x Fz 0.05 mm x 3 teeth"),
             qPrintable(feed->statusTip()));
    QCOMPARE(feed->toolTip(), QString());
    const QString program = session.PaneEdit()->toPlainText();
    for (const char* line :
         {"T3 M6 (Tool Change)", "G0 G43 H3 Z", "S3820 M3 (Spindle On, Clockwise)",
          "M8 (Coolant Flood)", "(Set Feed Rate. Surface feed rate = 573.00mm/min)",
          "(Cutting time 0:53 at the programmed feeds)", "M9 (Coolant Off)", "M5 (Spindle Stop)"}) {
        QVERIFY2(program.contains(line), line);
    }
    QCOMPARE(session.Record().Teeth, 3);
    // A keystroke elsewhere keeps the edge feed in the field.
    session.Field("toolDEdit")->setText("12");
    // 1000 x 120 / (pi x 12) = 3183.1; 3183 x 0.05 x 3 = 477.45.
    QCOMPARE(feed->text(), QString("477.45"));
    QVERIFY(session.PaneEdit()->toPlainText().contains("S3183 M3"));

    // Without teeth the field is typed again, and keeps the last feed.
    teeth = 0;
    session.Item("CuttingData1")->trigger();
    QVERIFY(!feed->isReadOnly());
    QCOMPARE(feed->statusTip(), QString("Machine's surface feedrate"));
    QCOMPARE(feed->text(), QString("477.45"));
    QVERIFY(!session.PaneEdit()->toPlainText().contains(" M3 "));
    QVERIFY(session.PaneEdit()->toPlainText().contains("T3 M6 (Tool Change)"));

    session.Close();
    const QByteArray stored = ReadBytes(session.settingsPath);
    QVERIFY2(stored.contains("[Program]\nStartBlock=1\nCoolant=1\n"), stored.constData());
    // Teeth is back at its default, which the file need not hold.
    QVERIFY2(stored.contains("[Cutting]\nVc=120\nFz=0.05\n"), stored.constData());
    QVERIFY2(!stored.contains("Teeth"), stored.constData());
}

void CuttingDataTest::cancelLeavesTheJob() {
    WindowSession session(kTenMillimetreCutter);
    session.runModal = [](QDialog& dialog) {
        if (qobject_cast<CuttingDataDialog*>(&dialog) != nullptr) {
            Child<QSpinBox>(dialog, "TeethEdit")->setValue(3);
            Child<QLineEdit>(dialog, "VcEdit")->setText("120");
            Child<QLineEdit>(dialog, "FzEdit")->setText("0.05");
        }
        return int(QDialog::Rejected);
    };
    session.Open();
    const QString before = session.PaneEdit()->toPlainText();
    const int regenerations = session.regenerations->count();
    session.Item("CuttingData1")->trigger();
    QCOMPARE(session.PaneEdit()->toPlainText(), before);
    QCOMPARE(session.regenerations->count(), regenerations);
    QCOMPARE(session.Record().Teeth, 0);
    session.Close();
    QVERIFY(!ReadBytes(session.settingsPath).contains("[Cutting]"));
}

// A number field that does not read (the user's separator or ".") is marked, and OK is
// refused: the job and its program stay as they were.
void CuttingDataTest::unreadValueIsMarkedAndRefusesOk_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("speedCommaUnderPoint") << "VcEdit"
                                          << "95,5" << true;
    QTest::newRow("feedWithUnit") << "FzEdit"
                                  << "0.05mm" << true;
    QTest::newRow("pitchWord") << "MinPitchEdit"
                               << "one" << true;
    QTest::newRow("pitchEmptyIsAny") << "MinPitchEdit"
                                     << "" << false;
    QTest::newRow("speedRead") << "VcEdit"
                               << "95.5" << false;
}

void CuttingDataTest::unreadValueIsMarkedAndRefusesOk() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    WindowSession session(kTenMillimetreCutter);
    QString note;
    QString result;
    session.runModal = [&](QDialog& dialog) {
        if (qobject_cast<CuttingDataDialog*>(&dialog) == nullptr) {
            return int(QDialog::Rejected);
        }
        Child<QSpinBox>(dialog, "TeethEdit")->setValue(3);
        Child<QLineEdit>(dialog, "VcEdit")->setText("120");
        Child<QLineEdit>(dialog, "FzEdit")->setText("0.05");
        auto* edit = Child<QLineEdit>(dialog, qPrintable(field));
        edit->setText(text);
        const auto* mark = edit->findChild<QAction*>("FieldMark");
        note = mark != nullptr && mark->isVisible() ? mark->toolTip() : QString();
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        result = Child<QLabel>(dialog, "CuttingResultLabel")->text();
        return dialog.result();
    };
    session.Open();
    const QString before = session.PaneEdit()->toPlainText();
    session.Item("CuttingData1")->trigger();
    QCOMPARE(!note.isEmpty(), refused);
    if (refused) {
        QVERIFY2(note.contains("'" + text + "' is not a number"), qPrintable(note));
        QVERIFY2(result.contains("not a number"), qPrintable(result));
        QCOMPARE(session.Record().Teeth, 0);
        QCOMPARE(session.Record().Vc, 0.0);
        QCOMPARE(session.PaneEdit()->toPlainText(), before);
    } else {
        QCOMPARE(session.Record().Teeth, 3);
        QCOMPARE(session.Record().Vc, field == "VcEdit" ? 95.5 : 120.0);
        QCOMPARE(session.Record().MinPitch, 0.0);
        QVERIFY(session.PaneEdit()->toPlainText() != before);
    }
}

void CuttingDataTest::toolAngleIsMarkedUnlessACuttersAndReachesTheJob_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("note"); // empty: accepted
    QTest::newRow("whitworth") << "55" << QString();
    QTest::newRow("sixtyWithBlanks") << " 60 " << QString();
    QTest::newRow("angleOfNoCutter") << "45"
                                     << "45 is not 60 or 55";
    QTest::newRow("emptyIsNoAngle") << ""
                                    << "0 is not 60 or 55";
    QTest::newRow("word") << "sixty"
                          << "'sixty' is not a number";
}

// The profile angle is one of a thread mill's, 60 or 55: another number is named at the field
// and OK refused, so the job keeps its angle; a cutter's angle reaches the job.
void CuttingDataTest::toolAngleIsMarkedUnlessACuttersAndReachesTheJob() {
    QFETCH(QString, text);
    QFETCH(QString, note);
    WindowSession session("[ThreadMill]\ntoolD=10\n[Cutting]\nToolAngle=55\n");
    QString shownNote;
    QString shownAngle;
    QString result;
    session.runModal = [&](QDialog& dialog) {
        if (qobject_cast<CuttingDataDialog*>(&dialog) == nullptr) {
            return int(QDialog::Rejected);
        }
        auto* edit = Child<QLineEdit>(dialog, "ToolAngleEdit");
        shownAngle = edit->text();
        edit->setText(text);
        const auto* mark = edit->findChild<QAction*>("FieldMark");
        shownNote = mark != nullptr && mark->isVisible() ? mark->toolTip() : QString();
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        result = Child<QLabel>(dialog, "CuttingResultLabel")->text();
        return dialog.result();
    };
    session.Open();
    QCOMPARE(session.errors, QStringList());
    QCOMPARE(session.Record().ToolAngle, 55.0);
    session.Item("CuttingData1")->trigger();
    QCOMPARE(shownAngle, QString("55"));
    if (note.isEmpty()) {
        QVERIFY2(shownNote.isEmpty(), qPrintable(shownNote));
        QCOMPARE(session.Record().ToolAngle, text.trimmed().toDouble());
    } else {
        QVERIFY2(shownNote.contains(note), qPrintable(shownNote));
        QVERIFY2(result.contains("see the marked field"), qPrintable(result));
        QCOMPARE(session.Record().ToolAngle, 55.0);
    }
}

// A settings file's angle of no cutter is said, and kept: the job cuts with no other angle than
// the one written.
void CuttingDataTest::settingsAngleOfNoCutterIsSaidAndKept() {
    WindowSession session("[Cutting]\nToolAngle=45\n");
    session.Open();
    QCOMPARE(session.errors.size(), 1);
    QVERIFY2(session.errors.first().contains("ToolAngle=45 is not 60 or 55; it is kept as 45"),
             qPrintable(session.errors.first()));
    QCOMPARE(session.Record().ToolAngle, 45.0);
}

// Every job shows its time, also one whose program has no comment of it.
void CuttingDataTest::cuttingTimeStandsInTheStatusBar() {
    WindowSession session(kTenMillimetreCutter);
    session.Open();
    QLabel* time = session.Find<QLabel>("CuttingTimeLabel");
    const auto shown = [&session] {
        return "Cutting time " + QString::fromStdString(spirocut::FormatMinutesSeconds(
                                     *spirocut::CuttingMinutes(session.Record())));
    };
    // F 100 at the edge: the 53 seconds of 573 mm/min, 5.73 times as long.
    const double minutes = *spirocut::CuttingMinutes(session.Record());
    QVERIFY2(qAbs(minutes * 60.0 - 53.1 * 5.73) < 2.0, qPrintable(QString::number(minutes)));
    QCOMPARE(time->text(), shown());
    QVERIFY(!session.PaneEdit()->toPlainText().contains("Cutting time"));
    // Twice the feed, half the time.
    session.Field("FEdit")->setText("200");
    QVERIFY(qAbs(*spirocut::CuttingMinutes(session.Record()) - minutes / 2.0) < 1e-9);
    QCOMPARE(time->text(), shown());
    session.Field("PEdit")->setText("0");
    QVERIFY(time->text().isEmpty());
}

// The Machining menu's item enters a drilled bore at rapid, and shortens the cutting time;
// the Cutting Data dialog's program number frames a Fanuc / Haas program.
void CuttingDataTest::rapidInBoreAndProgramNumberReachTheProgram() {
    WindowSession session("[ThreadMill]\ntoolD=6\ntoolN=3\n[Machining]\nThreadType=1\n"
                          "Controller=3\n");
    session.runModal = [](QDialog& dialog) {
        if (qobject_cast<CuttingDataDialog*>(&dialog) == nullptr) {
            return int(QDialog::Rejected);
        }
        Child<QSpinBox>(dialog, "ProgramNumberSpin")->setValue(1234);
        return int(QDialog::Accepted);
    };
    session.Open();
    const double feeding = *spirocut::CuttingMinutes(session.Record());
    QAction* rapid = session.Item("RapidInBore1");
    QVERIFY(rapid->isCheckable() && !rapid->isChecked());
    QVERIFY(!session.PaneEdit()->toPlainText().contains("drilled bore"));
    rapid->trigger();
    QVERIFY(session.Record().RapidInBore);
    QVERIFY(session.PaneEdit()->toPlainText().contains(
        "(Rapid down the drilled bore's centre to clearance above the bottom of the thread)"));
    QVERIFY(*spirocut::CuttingMinutes(session.Record()) < feeding);
    QVERIFY(!session.PaneEdit()->toPlainText().startsWith("%"));
    session.Item("CuttingData1")->trigger();
    QCOMPARE(session.Record().ProgramNumber, 1234);
    const QString program = session.PaneEdit()->toPlainText();
    QVERIFY2(program.startsWith("%\nO1234 (M12x1, 10 Long)\n"), qPrintable(program.left(60)));
    QVERIFY(program.trimmed().endsWith("\n%"));
}

// The Machining menu's profile correction moves the path for the cutter's sweep and says so in
// the opening; the Cutting Data dialog's tip flat moves it for the flat.
void CuttingDataTest::profileCorrectionAndTipFlatMoveThePath() {
    WindowSession session("[ThreadMill]\ntoolD=8\ntoolD1=6\n[ExternalThread]\nD=12\nP=1.75\n"
                          "[Machining]\nThreadType=1\n");
    session.runModal = [](QDialog& dialog) {
        if (qobject_cast<CuttingDataDialog*>(&dialog) == nullptr) {
            return int(QDialog::Rejected);
        }
        Child<QLineEdit>(dialog, "TipFlatEdit")->setText("0.2");
        return int(QDialog::Accepted);
    };
    session.Open();
    const auto majorLine = [&session] {
        const QStringList lines = session.PaneEdit()->toPlainText().split('\n');
        for (const QString& line : lines) {
            if (line.startsWith("(Major Diameter = ")) {
                return line;
            }
        }
        return QString();
    };
    const QString sharp = majorLine();
    QVERIFY(!sharp.isEmpty());
    QAction* correction = session.Item("ProfileCorrection1");
    QVERIFY(correction->isCheckable() && !correction->isChecked());
    QVERIFY(!session.PaneEdit()->toPlainText().contains("(Pitch diameter as cut "));
    correction->trigger();
    QVERIFY(session.Record().ProfileCorrection);
    QVERIFY(session.PaneEdit()->toPlainText().contains("(Pitch diameter as cut "));
    const QString corrected = majorLine();
    QVERIFY2(corrected != sharp, qPrintable(corrected));
    session.Item("CuttingData1")->trigger();
    QCOMPARE(session.Record().TipFlat, 0.2);
    QVERIFY2(majorLine() != corrected, qPrintable(majorLine()));
}

// "Subprogram per Hole" writes the O-word subroutine under LinuxCNC and its calls; under GRBL
// the item is disabled and every hole is written out, with the note. "Whole Turns in One Arc"
// is enabled under LinuxCNC alone.
void CuttingDataTest::subprogramItemFollowsTheController() {
    WindowSession session("[ThreadMill]\ntoolD=5\ntoolD1=3.8\ntoolL=14\n[ExternalThread]\nD=8\n"
                          "P=1.25\nL=10\n[Machining]\nThreadType=1\nController=1\n"
                          "[Holes]\nHole1=0 0 0\nHole2=20 0 0\nHole3=40 0 -5\n");
    session.Open();
    QVERIFY(session.PaneText().contains("(Hole 3 of 3 at "));
    QAction* item = session.Item("Subprograms1");
    QAction* turns = session.Item("TurnsInOneArc1");
    session.OpenMenu("Machining1");
    QVERIFY(item->isEnabled() && item->isCheckable() && !item->isChecked());
    QVERIFY(turns->isEnabled());
    item->trigger();
    QVERIFY(session.Record().Subprograms);
    QCOMPARE(session.PaneLines().filter(QRegularExpression("^o100 call \\[")).size(), 3);
    QCOMPARE(session.PaneLines().filter(QRegularExpression("^o100 sub")).size(), 1);
    session.Item("ControllerGrbl1")->trigger();
    session.OpenMenu("Machining1");
    QVERIFY(!item->isEnabled());
    QVERIFY(!turns->isEnabled());
    QVERIFY(!session.PaneText().contains("o100"));
    QVERIFY(session.PaneText().contains(
        "(Subprogram per hole left out: GRBL has no subprograms, so every hole is written out)"));
    QCOMPARE(session.PaneLines().filter(QRegularExpression("^\\(Hole \\d of 3 at ")).size(), 3);
}

void CuttingDataTest::pickToolLoadsTheCutterAndSaveToolAsStoresIt() {
    WindowSession session(kTenMillimetreCutter);
    const QString library = session.settingsDir.filePath("Tools.ini");
    WriteBytes(library, kLibrary);
    QString picked = "TM 10 x 1.5";
    QStringList shown;
    QStringList headings;
    session.runModal = [&](QDialog& dialog) {
        if (qobject_cast<ToolPickDialog*>(&dialog) != nullptr) {
            auto* list = Child<QTreeWidget>(dialog, "ToolList");
            headings.clear();
            for (int column = 0; column < list->columnCount(); ++column) {
                headings.append(list->headerItem()->text(column));
            }
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                QStringList columns;
                for (int column = 0; column < list->columnCount(); ++column) {
                    columns.append(list->topLevelItem(row)->text(column));
                }
                shown.append(columns.join('|'));
                if (list->topLevelItem(row)->text(0) == picked) {
                    list->setCurrentItem(list->topLevelItem(row));
                }
            }
            return int(QDialog::Accepted);
        }
        if (auto* name = qobject_cast<QInputDialog*>(&dialog)) {
            name->setTextValue("  Shop cutter 6  ");
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    session.Open();
    session.Item("PickTool1")->trigger();
    QCOMPARE(session.errors, QStringList());
    QCOMPARE(headings.join('|'), QString("Cutter|TD|TD1|TL|TL1|Tool|Teeth|Angle|Pitches (mm)"));
    QCOMPARE(shown, (QStringList{"TM 10 x 1.5|10|7.5|22|0.8|3|3|60|1\u20132",
                                 "TM 6 x 1|6|4.5|14|1|4|0|60|any"}));
    QCOMPARE(session.Field("toolD1Edit")->text(), QString("7.5"));
    QCOMPARE(session.Field("toolLEdit")->text(), QString("22"));
    QCOMPARE(session.Field("FEdit")->text(), QString("573"));
    QCOMPARE(session.Record().ToolName, std::string("TM 10 x 1.5"));
    QCOMPARE(session.Record().MaxPitch, 2.0);

    picked = "TM 6 x 1";
    session.Item("PickTool1")->trigger();
    QCOMPARE(session.Field("toolDEdit")->text(), QString("6"));
    QCOMPARE(session.Field("toolNEdit")->text(), QString("4"));
    QVERIFY2(!session.Field("FEdit")->isReadOnly(), "this cutter has no cutting data");
    QCOMPARE(session.Record().Teeth, 0);

    session.Field("toolDEdit")->setText("6.5");
    session.Item("SaveToolAs1")->trigger();
    QCOMPARE(session.errors, QStringList());
    QCOMPARE(session.Record().ToolName, std::string("Shop cutter 6"));
    const QByteArray stored = ReadBytes(library);
    QVERIFY2(stored.startsWith(kLibrary), stored.constData());
    QVERIFY2(stored.contains("[Tool Shop cutter 6]\ntoolD=6.5\ntoolD1=4.5\ntoolL=14\n"),
             stored.constData());
    QVERIFY(session.form->isWindowModified());
}

void CuttingDataTest::pickToolFilterNarrowsTheList() {
    std::vector<spirocut::ToolEntry> tools;
    for (const char* name : {"TM 10 x 1.5", "TM 6 x 1", "Carbide 6"}) {
        tools.push_back({name, StoredDefaults(), {}});
    }
    ToolPickDialog dialog(tools, "tm 6 X 1", '.');
    QCOMPARE(dialog.SelectedTool()->name, std::string("TM 6 x 1"));
    Child<QLineEdit>(dialog, "ToolFilterEdit")->setText("carb");
    QCOMPARE(dialog.SelectedTool()->name, std::string("Carbide 6"));
    Child<QLineEdit>(dialog, "ToolFilterEdit")->setText("none such");
    QVERIFY(!dialog.SelectedTool().has_value());
    QVERIFY(!dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
}

// A cutter whose diameter the library holds with a comma under "." is marked in the list,
// cannot be chosen there, and is refused should a dialog be accepted with it all the same.
void CuttingDataTest::pickToolMarksACutterNotReadAndNeverPicksIt() {
    WindowSession session(kTenMillimetreCutter);
    const QString library = session.settingsDir.filePath("Tools.ini");
    const QByteArray hostile = "[Tool TM 10]\ntoolD=10,5\ntoolN=7\n[Tool TM 6]\ntoolD=6\n";
    WriteBytes(library, hostile);
    bool okEnabled = true;
    bool otherMarked = true;
    bool markedIcon = false;
    QString tip;
    QString note;
    session.runModal = [&](QDialog& dialog) {
        auto* list = Child<QTreeWidget>(dialog, "ToolList");
        QTreeWidgetItem* marked = list->topLevelItem(0);
        otherMarked = !list->topLevelItem(1)->icon(0).isNull();
        list->setCurrentItem(list->topLevelItem(1));
        list->setCurrentItem(marked);
        markedIcon = !marked->icon(0).isNull();
        tip = marked->toolTip(0);
        note = Child<QLabel>(dialog, "ToolUnreadLabel")->text();
        okEnabled =
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        emit list->itemDoubleClicked(marked, 0);
        return int(QDialog::Accepted); // as if it were chosen all the same
    };
    session.Open();
    const QString before = session.Field("toolDEdit")->text();
    session.Item("PickTool1")->trigger();
    QVERIFY(!okEnabled);
    QVERIFY(!otherMarked);
    QVERIFY(markedIcon);
    QVERIFY2(tip.contains("toolD=10,5"), qPrintable(tip));
    QVERIFY2(note.contains("toolD=10,5 is not a number"), qPrintable(note));
    QCOMPARE(session.errors.size(), 1);
    QVERIFY2(session.errors[0].contains("toolD=10,5"), qPrintable(session.errors[0]));
    QCOMPARE(session.Field("toolDEdit")->text(), before);
    QCOMPARE(session.Field("toolNEdit")->text(), QString("3"));
    QCOMPARE(session.Record().ToolName, std::string());
    QCOMPARE(ReadBytes(library), hostile);
}

void CuttingDataTest::saveToolAsAsksBeforeReplacingACutter_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("kept") << int(QMessageBox::No) << false;
    QTest::newRow("replaced") << int(QMessageBox::Yes) << true;
}

void CuttingDataTest::saveToolAsAsksBeforeReplacingACutter() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    WindowSession session(kTenMillimetreCutter);
    const QString library = session.settingsDir.filePath("Tools.ini");
    const QByteArray old = "[Tool Shop]\ntoolD=8\ntoolD1=5,5\n";
    WriteBytes(library, old);
    QString asked;
    session.runModal = [&](QDialog& dialog) {
        if (auto* name = qobject_cast<QInputDialog*>(&dialog)) {
            name->setTextValue("shop");
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            asked = box->text();
            return answer;
        }
        return int(QDialog::Rejected);
    };
    session.Open();
    session.Item("SaveToolAs1")->trigger();
    QCOMPARE(session.errors, QStringList());
    QVERIFY2(asked.contains("Shop"), qPrintable(asked));
    const QByteArray stored = ReadBytes(library);
    if (replaced) {
        QVERIFY2(stored.startsWith("[Tool Shop]\ntoolD=10\ntoolD1=4\n"), stored.constData());
        QCOMPARE(session.Record().ToolName, std::string("shop"));
    } else {
        QCOMPARE(stored, old);
        QCOMPARE(session.Record().ToolName, std::string());
    }
}

void CuttingDataTest::passesDialogSuggestsPassesByPitch_data() {
    QTest::addColumn<double>("pitch");
    QTest::addColumn<int>("starts");
    QTest::addColumn<bool>("inches");
    QTest::addColumn<bool>("unified");
    QTest::addColumn<QString>("hint");
    QTest::newRow("fine") << 0.5 << 1 << false << false
                          << "Cutter makers suggest 2 passes in steel for a pitch of 0,5 mm.";
    QTest::newRow("coarse") << 1.75 << 1 << false << false
                            << "Cutter makers suggest 5 passes in steel for a pitch of 1,75 mm.";
    QTest::newRow("threeStartsOfTwo")
        << 6.0 << 3 << false << false
        << "Cutter makers suggest 6 passes in steel for a pitch of 2 mm.";
    QTest::newRow("noPitch") << 0.0 << 1 << false << false
                             << "No suggestion: the pitch between crests is not above 0.";
    // Judged on the pitch in millimetres: 13 threads per inch are 1.954 mm.
    QTest::newRow("inchUnified13Tpi") << 1.0 / 13.0 << 1 << true << true
                                      << "Cutter makers suggest 6 passes in steel for a pitch of "
                                         "0,0769 in (13 threads per inch, 1,954 mm).";
    QTest::newRow("inchUnified4Point5TpiTwoStarts")
        << 2.0 / 4.5 << 2 << true << true
        << "Cutter makers suggest 7 passes in steel for a pitch of 0,2222 in (4,5 threads per "
           "inch, 5,644 mm).";
    QTest::newRow("inchIsoMetric") << 1.5 / 25.4 << 1 << true << false
                                   << "Cutter makers suggest 5 passes in steel for a pitch of "
                                      "0,0591 in (1,5 mm).";
    QTest::newRow("millimetreUnified")
        << 25.4 / 20.0 << 1 << false << true
        << "Cutter makers suggest 5 passes in steel for a pitch of 1,27 mm (20 threads per inch).";
}

void CuttingDataTest::passesDialogSuggestsPassesByPitch() {
    QFETCH(double, pitch);
    QFETCH(int, starts);
    QFETCH(bool, inches);
    QFETCH(bool, unified);
    QFETCH(QString, hint);
    JobParameters job = StoredDefaults();
    job.P = pitch;
    job.N = starts;
    job.Units = static_cast<std::int32_t>(inches ? spirocut::LengthUnits::Inches
                                                 : spirocut::LengthUnits::Millimetres);
    job.Standard = unified ? spirocut::kUnifiedNumber : spirocut::kIsoMetricNumber;
    CuttingPassesDialog dialog(job, ',');
    QCOMPARE(Child<QLabel>(dialog, "PassesHintLabel")->text(), hint);
    // A hint only: the passes stay the job's.
    QCOMPARE(Child<QSpinBox>(dialog, "RadialPassesEdit")->value(), 1);
}

// Every caption with a mnemonic names the field it leads to, so the "&" is shown as an
// underline and Alt and the letter reach the field.
void CuttingDataTest::passesDialogCaptionsLeadToTheirFields() {
    CuttingPassesDialog dialog(StoredDefaults(), '.');
    QCOMPARE(Child<QLabel>(dialog, "RadialPassesLabel")->buddy(),
             static_cast<QWidget*>(Child<QSpinBox>(dialog, "RadialPassesEdit")));
    int mnemonics = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('&'))) {
            ++mnemonics;
            QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
        }
    }
    QCOMPARE(mnemonics, 3);
}

QTEST_MAIN(CuttingDataTest)
#include "tst_cutting_data.moc"
