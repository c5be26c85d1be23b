// The main window while the user types, keystroke by keystroke into the focused field: the
// corrections of L and SA and the error boxes wait for the end of the field's edit, the fields
// not read as typed carry a warning mark, and the status bar shows the plausibility checks.

#include "gcode/regeneration.h"
#include "params/job_fields.h"
#include "preview/toolpath_preview.h"
#include "tests/support/window_session.h"
#include "window/decimal_separator.h"
#include "window/externalform.h"

#include "window/program_pane.h"
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using spirocut::TExtForm;

namespace {

// toolL 20, L 15, P 2: every correction is visible.
const QByteArray kJob = "[ThreadMill]\ntoolD=8\ntoolD1=4\ntoolL=20\ntoolL1=1.5\n"
                        "[ExternalThread]\nF=250\nSA=10\nN=1\nD=16\nG=3\nL=15\nP=2\n"
                        "[GCode]\nHeader=T1 M6 S3000 M3\nFooter=M30\n";

// A shown, active window on a settings file of its own; error boxes are recorded.
class Session : public spirocut::testing_support::WindowSession {
public:
    explicit Session(const QByteArray& settings = kJob) : WindowSession(settings) {
        Open();
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) {
            qFatal("the window does not become active");
        }
    }

    // Gives the field the focus, selects its text and types over it key by key.
    void TypeOver(const char* name, const QString& keys) const {
        QLineEdit* field = Field(name);
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, keys);
    }

    // Ends the edit with Tab, as the user leaves the field.
    void Tab(const char* name) const {
        QTest::keyClick(Field(name), Qt::Key_Tab);
        QApplication::processEvents();
    }

    // The warning mark inside the field; its tip when shown, a null string when hidden.
    QString Mark(const char* name) const {
        for (QAction* action : Field(name)->actions()) {
            if (action->objectName() == QLatin1String("FieldMark")) {
                return action->isVisible() ? action->toolTip() : QString();
            }
        }
        qFatal("the field has no mark");
    }

    QToolButton* Indicator() const { return form->findChild<QToolButton*>("CheckIndicator"); }

    // The program the shared regeneration writes for the window's present field texts and
    // options: what the pane must show.
    QStringList ProgramForFields() const {
        spirocut::FieldTexts texts;
        for (const spirocut::JobField* row : spirocut::InputFields()) {
            const std::string_view name = row->objectName;
            texts.byPlace[row->InputPlace()] =
                form->findChild<QLineEdit*>(QString::fromLatin1(name.data(), name.size()))
                    ->text()
                    .toStdString();
        }
        spirocut::JobParameters job = form->Record();
        spirocut::FieldCorrections corrections;
        QStringList lines;
        struct Collect final : spirocut::LineSink {
            QStringList* lines;
            void AppendLine(std::string_view line) override {
                lines->append(QString::fromStdString(std::string(line)));
            }
        } sink;
        sink.lines = &lines;
        try {
            spirocut::RegenerateProgram(texts, job, spirocut::UserDecimalSeparator(), sink,
                                        corrections);
        } catch (const std::exception&) {
        }
        return lines;
    }
};

} // namespace

class TypingFeedbackTest : public QObject {
    Q_OBJECT

private slots:
    void raisingToolLengthKeepsTheThreadLength();
    void correctionIsWrittenWhenTheEditEnds_data();
    void correctionIsWrittenWhenTheEditEnds();
    void errorWaitsForTheEndOfTheEdit_data();
    void errorWaitsForTheEndOfTheEdit();
    void errorMendedBeforeTheEditEndsShowsNoBox();
    void menuCommandsStillCorrectAndFailAtOnce();
    void misreadFieldsAreMarked_data();
    void misreadFieldsAreMarked();
    void indicatorCountsTheChecks();
    void indicatorCountsEveryMarkedField_data();
    void indicatorCountsEveryMarkedField();
    void indicatorOpensThePreview();
    void commaSessionReadsAPointAsNoPlainNumber();
};

void TypingFeedbackTest::raisingToolLengthKeepsTheThreadLength() {
    Session session;
    session.TypeOver("toolLEdit", "25");
    // After "2" the program used L 2, but the field was left alone while typing.
    QCOMPARE(session.Field("LEdit")->text(), QString("15"));
    QCOMPARE(session.form->Record().L, 15.0);
    QVERIFY(session.PaneLines().contains("(M16x2, 15 Long)"));
    QCOMPARE(session.Mark("LEdit"), QString());
    session.Tab("toolLEdit");
    QCOMPARE(session.Field("LEdit")->text(), QString("15"));
    QCOMPARE(session.form->Record().L, 15.0);
    QVERIFY(session.errors.isEmpty());
}

void TypingFeedbackTest::correctionIsWrittenWhenTheEditEnds_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("corrected");
    QTest::addColumn<QString>("whileTyping");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("ending"); // 0 Tab, 1 Enter, 2 a menu opens, 3 a click elsewhere
    QTest::newRow("SA -45, Tab") << QByteArray("SAEdit") << "-45" << QByteArray("SAEdit") << "-45"
                                 << "315"
                                 << "(Centre X0, Y0, Z0, Start Angle 315deg.)"
                                 << QString::fromUtf8("Taken as 315\u00B0 (whole turns removed)")
                                 << 0;
    QTest::newRow("SA 725, Enter")
        << QByteArray("SAEdit") << "725" << QByteArray("SAEdit") << "725"
        << "5"
        << "(Centre X0, Y0, Z0, Start Angle 5deg.)"
        << QString::fromUtf8("Taken as 5\u00B0 (whole turns removed)") << 1;
    QTest::newRow("L 30, menu") << QByteArray("LEdit") << "30" << QByteArray("LEdit") << "30"
                                << "20"
                                << "(M16x2, 20 Long)"
                                << "Limited to the tool length TL (20)" << 2;
    QTest::newRow("TL 12.5 under L 15, click")
        << QByteArray("toolLEdit") << "12.5" << QByteArray("LEdit") << "15"
        << "12.5"
        << "(M16x2, 12.5 Long)"
        << "Limited to the tool length TL (12.5)" << 3;
}

void TypingFeedbackTest::correctionIsWrittenWhenTheEditEnds() {
    QFETCH(QByteArray, field);
    QFETCH(QString, keys);
    QFETCH(QByteArray, corrected);
    QFETCH(QString, whileTyping);
    QFETCH(QString, after);
    QFETCH(QString, quoted);
    QFETCH(QString, mark);
    QFETCH(int, ending);
    Session session;
    session.TypeOver(field.constData(), keys);
    QCOMPARE(session.Field(corrected.constData())->text(), whileTyping);
    // The program quotes the correction at once, and is the one for the fields' texts.
    QVERIFY2(session.PaneLines().contains(quoted), qPrintable(session.PaneLines().join('|')));
    QCOMPARE(session.PaneLines(), session.ProgramForFields());
    QCOMPARE(session.Mark(corrected.constData()), mark);
    switch (ending) {
    case 0:
        session.Tab(field.constData());
        break;
    case 1:
        QTest::keyClick(session.Field(field.constData()), Qt::Key_Return);
        break;
    case 2: {
        QMenu* menu = session.form->findChild<QMenu*>("Edit1");
        menu->popup(QPoint(0, 0));
        menu->hide();
        break;
    }
    default:
        QTest::mouseClick(session.form->findChild<spirocut::ProgramPane*>("Memo1")->viewport(),
                          Qt::LeftButton);
        QApplication::processEvents();
        break;
    }
    QCOMPARE(session.Field(corrected.constData())->text(), after);
    QVERIFY(session.PaneLines().contains(quoted));
    QCOMPARE(session.PaneLines(), session.ProgramForFields());
    QVERIFY(session.errors.isEmpty());
}

void TypingFeedbackTest::errorWaitsForTheEndOfTheEdit_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::newRow("P -1.5") << QByteArray("PEdit") << "-1.5"
                            << "The pitch P = -1.5 is negative; enter a positive pitch.";
    QTest::newRow("D 0") << QByteArray("DEdit") << "0"
                         << "Floating point division by zero.";
}

void TypingFeedbackTest::errorWaitsForTheEndOfTheEdit() {
    QFETCH(QByteArray, field);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    Session session;
    session.TypeOver(field.constData(), keys);
    // Nothing interrupted the typing: every key reached the field.
    QCOMPARE(session.Field(field.constData())->text(), keys);
    QVERIFY(session.Field(field.constData())->hasFocus());
    QVERIFY(session.errors.isEmpty());
    QCOMPARE(session.Mark(field.constData()), message);
    QVERIFY(!session.PaneLines().isEmpty());
    session.Tab(field.constData());
    QTRY_COMPARE(session.errors, QStringList{message});
    QTest::qWait(20);
    QCOMPARE(session.errors.size(), 1);
}

void TypingFeedbackTest::errorMendedBeforeTheEditEndsShowsNoBox() {
    Session session;
    session.TypeOver("PEdit", "-1");
    QVERIFY(!session.Mark("PEdit").isEmpty());
    QTest::keyClick(session.Field("PEdit"), Qt::Key_Home);
    QTest::keyClick(session.Field("PEdit"), Qt::Key_Delete);
    QCOMPARE(session.Field("PEdit")->text(), QString("1"));
    QCOMPARE(session.Mark("PEdit"), QString());
    session.Tab("PEdit");
    QTest::qWait(20);
    QVERIFY(session.errors.isEmpty());
}

void TypingFeedbackTest::menuCommandsStillCorrectAndFailAtOnce() {
    // A change in a field without the focus (a paste by the program) is an edit of its own.
    Session session;
    session.form->findChild<spirocut::ProgramPane*>("Memo1")->setFocus();
    QLineEdit* angle = session.Field("SAEdit");
    angle->selectAll();
    angle->insert("-90");
    QCOMPARE(angle->text(), QString("270"));
    QLineEdit* starts = session.Field("NEdit");
    starts->selectAll();
    starts->insert("0");
    QCOMPARE(session.errors, QStringList{"Floating point division by zero."});
}

void TypingFeedbackTest::misreadFieldsAreMarked_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("programLine"); // a line the program holds
    QTest::newRow("1,5 under a point") << QByteArray("PEdit") << "1,5"
                                       << "Read as 15 (the text is not a plain number)"
                                       << "(M16x15, 15 Long)"; // the pitch used
    QTest::newRow("letters") << QByteArray("PEdit") << "abc"
                             << "Not a number here: 1 is used"
                             << "(M16x1, 15 Long)";
    QTest::newRow("2.5 starts") << QByteArray("NEdit") << "2.5"
                                << "Not a number here: 1 is used"
                                << "(External Thread, 1 Start)";
    QTest::newRow("plain number") << QByteArray("PEdit") << "1.25" << QString()
                                  << "(M16x1.25, 15 Long)";
    QTest::newRow("hexadecimal starts")
        << QByteArray("NEdit") << "$2" << QString() << "(External Thread, 2 Start)";
}

void TypingFeedbackTest::misreadFieldsAreMarked() {
    QFETCH(QByteArray, field);
    QFETCH(QString, keys);
    QFETCH(QString, mark);
    QFETCH(QString, programLine);
    Session session;
    session.TypeOver(field.constData(), keys);
    QCOMPARE(session.Mark(field.constData()), mark);
    QVERIFY2(session.PaneLines().contains(programLine), qPrintable(session.PaneLines().join('|')));
    QCOMPARE(session.PaneLines(), session.ProgramForFields());
    session.Tab(field.constData());
    // The mark stays while the text stands, and goes once it reads as typed.
    QCOMPARE(session.Mark(field.constData()), mark);
    session.TypeOver(field.constData(), "2");
    QCOMPARE(session.Mark(field.constData()), QString());
}

void TypingFeedbackTest::indicatorCountsTheChecks() {
    Session session;
    QToolButton* indicator = session.Indicator();
    QVERIFY(indicator != nullptr);
    QCOMPARE(indicator->text(), QString("No problems found"));
    QVERIFY(!indicator->icon().isNull());
    // Right end of the status bar, beside the hint panel.
    const QStatusBar* bar = session.form->statusBar();
    QVERIFY(indicator->isVisible());
    QVERIFY(indicator->geometry().right() >= bar->width() - 30);

    session.TypeOver("GCodeHeaderEdit", "T1 M6");
    QCOMPARE(indicator->text(), QString("1 problem"));
    // The job's D 16 and P 2 are a size of the table: the tip names it above the messages.
    QCOMPARE(indicator->toolTip(),
             QString("M16 × 2 coarse\nThe program starts no spindle: put e.g. 'T1 M6 "
                     "S3000 M3' in the G Code Header."));
    session.TypeOver("toolD1Edit", "9");
    QCOMPARE(indicator->text(), QString("3 problems"));
    QCOMPARE(indicator->toolTip().count('\n'), 3);
    QVERIFY(indicator->toolTip().contains("The neck is not thinner than the tip"));
    session.TypeOver("GCodeHeaderEdit", "T1 M6 S3000 M03");
    session.TypeOver("toolD1Edit", "4");
    QCOMPARE(indicator->text(), QString("No problems found"));
    // The preview was never opened: the checks run all the same.
    QVERIFY(!session.form->Preview().isVisible());
}

void TypingFeedbackTest::indicatorCountsEveryMarkedField_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("caption");
    QTest::newRow("pitch not a number") << QByteArray("PEdit") << "abc"
                                        << "Pitch P (mm)";
    QTest::newRow("starts not a whole number") << QByteArray("NEdit") << "two"
                                               << "Number of Starts in thread";
    QTest::newRow("feed with a stray letter") << QByteArray("FEdit") << "100x"
                                              << "Feed Rate F (mm/min)";
    QTest::newRow("tool diameter in words") << QByteArray("toolDEdit") << "six"
                                            << "Tool Diameter TD (mm)";
}

void TypingFeedbackTest::indicatorCountsEveryMarkedField() {
    QFETCH(QByteArray, field);
    QFETCH(QString, keys);
    QFETCH(QString, caption);
    Session session;
    QToolButton* indicator = session.Indicator();
    // A header that starts the spindle: no check fires, nothing is marked.
    session.TypeOver("GCodeHeaderEdit", "M3 S3000");
    QCOMPARE(indicator->text(), QString("No problems found"));
    QVERIFY(indicator->toolTip().endsWith("every field reads as typed."));

    const QString original = session.Field(field.constData())->text();
    session.TypeOver(field.constData(), keys);
    const QString mark = session.Mark(field.constData());
    QVERIFY(!mark.isEmpty());
    // One marked field is one problem, named by its caption with the mark's note, however
    // many checks its value leaves quiet.
    const QStringList problems = session.form->Problems();
    QVERIFY2(!problems.isEmpty(), qPrintable(indicator->toolTip()));
    QCOMPARE(problems.first(), caption + ": " + mark);
    QCOMPARE(indicator->text(), problems.size() == 1 ? QString("1 problem")
                                                     : QString("%1 problems").arg(problems.size()));
    QVERIFY2(indicator->toolTip().contains(caption + ": " + mark),
             qPrintable(indicator->toolTip()));
    // A second marked field is one more.
    session.TypeOver("CXEdit", "east");
    QCOMPARE(session.form->Problems().size(), problems.size() + 1);
    // Both read as typed again: nothing left.
    session.TypeOver("CXEdit", "0");
    session.TypeOver(field.constData(), original);
    QVERIFY2(session.form->Problems().isEmpty(), qPrintable(session.form->Problems().join('|')));
    QCOMPARE(indicator->text(), QString("No problems found"));
}

void TypingFeedbackTest::indicatorOpensThePreview() {
    Session session;
    session.TypeOver("GCodeHeaderEdit", "G54");
    QVERIFY(!session.form->Preview().isVisible());
    QTest::mouseClick(session.Indicator(), Qt::LeftButton);
    QTRY_VERIFY(session.form->Preview().isVisible());
    QCOMPARE(session.form->Preview().scene().checks.size(), std::size_t{1});
    QVERIFY(session.form->findChild<QAction*>("ToolpathPreview1")->isChecked());
}

// Runs under a locale with a decimal comma (a test of its own in the test command).
void TypingFeedbackTest::commaSessionReadsAPointAsNoPlainNumber() {
    if (spirocut::UserDecimalSeparator() != ',') {
        QSKIP("the user's locale has no decimal comma");
    }
    Session session("[ExternalThread]\nL=10\n[GCode]\nHeader=M3\n");
    session.TypeOver("PEdit", "1.75");
    // Under a comma a point is no decimal separator: the text is no number at all, and the
    // program's comment names the pitch used.
    QCOMPARE(session.Mark("PEdit"), QString("Not a number here: 1 is used"));
    QVERIFY(session.PaneLines().contains("(M12x1, 10 Long)"));
    QCOMPARE(session.form->Record().P, 1.0);
    QCOMPARE(session.PaneLines(), session.ProgramForFields());
    session.TypeOver("PEdit", "1,75");
    QCOMPARE(session.Mark("PEdit"), QString());
    QCOMPARE(session.form->Record().P, 1.75);
}

QTEST_MAIN(TypingFeedbackTest)
#include "tst_typing_feedback.moc"
