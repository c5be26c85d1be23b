// The main window under the offscreen platform, built from the real description: start-up,
// typing into the fields, the option commands and refresh handlers, shut-down.

#include "params/job_parameters.h"
#include "params/number_text.h"
#include "params/settings_file.h"
#include "tests/support/first_start_program.h"
#include "tests/support/window_session.h"
#include "window/decimal_separator.h"
#include "window/error_display.h"
#include "window/externalform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <string_view>

using spirocut::JobParameters;
using spirocut::ProgramPane;
using spirocut::TExtForm;

namespace {

// The program of the first start without a settings file.
const QStringList kFirstStartProgram = [] {
    // Each line of the shared first-start program is turned into a QString, so the cases can
    // compare the list directly with the pane's lines.
    QStringList lines;
    for (const std::string_view line : spirocut::testing_support::kFirstStartProgram) {
        // The length is passed explicitly because a string_view does not promise a terminating
        // null character; the cast is needed because size() is unsigned while Qt counts in
        // qsizetype. Latin-1 maps each byte to one character.
        lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    }
    return lines;
}();

// The first-start job with N 0: the run stops after the move to clearance height.
QStringList FirstStartWithoutStarts() {
    // The first ten lines of the normal first-start program are exactly what the failing run
    // leaves behind, as the "no starts" row of failedRunLeavesItsLinesAndShowsTheError also shows
    // (10 lines, the last being G0 Z3.5).
    QStringList lines = kFirstStartProgram.mid(0, 10);
    // The title line is the only one that differs, because it quotes the number of starts:
    // "(External Thread, 1 Start)" becomes "(External Thread, 0 Start)".
    lines[0] = "(External Thread, 0 Start)";
    return lines;
}

// A job whose every value differs from its field's input fallback.
const QByteArray kDistinctJob = "[ThreadMill]\n"
                                "toolD=8\ntoolD1=5\ntoolL=20\ntoolL1=1.5\ntoolN=7\n"
                                "[ExternalThread]\n"
                                "F=250\nCX=1\nCY=2\nCZ=3\nSA=10\nN=2\nD=16\nG=3\nL=15\nP=2\n"
                                "[GCode]\nHeader=M3\nFooter=M30\n";

// Only the start of the comment the generator writes for an unknown arc centre type. The cases
// look for it with contains() and filter(), so the rest of that comment may change freely.
const char* const kUnknownNotationComment =
    "(Unknown Incremental Arc Definition Encountered. Please contact Technical Support at ";

// Reads one numeric member of the record by the name used in the data tables, so a table row can
// name the field it expects to change. Integer members such as N and toolN come back as doubles.
// Header and Footer have no entry here.
double RecordValue(const JobParameters& job, const QString& field) {
    // The table is rebuilt on each call from the record passed in, so it always holds that
    // record's current values.
    const std::pair<const char*, double> values[] = {
        {"toolD", job.toolD}, {"toolD1", job.toolD1}, {"toolL", job.toolL}, {"toolL1", job.toolL1},
        {"toolN", job.toolN}, {"CX", job.CX},         {"CY", job.CY},       {"CZ", job.CZ},
        {"F", job.F},         {"SA", job.SA},         {"D", job.D},         {"G", job.G},
        {"L", job.L},         {"N", job.N},           {"P", job.P},
    };
    // A linear search over fifteen entries; the first name that matches exactly wins.
    for (const auto& [name, value] : values) {
        if (field == QLatin1String(name)) {
            return value;
        }
    }
    // qFatal ends the test program. A misspelt recordField in a data row therefore stops the run
    // at once, rather than being compared as some default value.
    qFatal("no record field %s", qPrintable(field));
}

// One window on a settings file of its own in a temporary folder; the texts of error boxes
// are recorded instead of shown.
class Session : public spirocut::testing_support::WindowSession {
public:
    // The base class gets the settings text and an optional path, and the window is opened at
    // once. Cases that test what is kept between starts call Close() and Open() again on the same
    // session, so both runs use the same settings file. With no arguments the session behaves as
    // the first start.
    explicit Session(const QByteArray& settings = {}, const QString& path = {})
        : WindowSession(settings, path) {
        // The window is opened in the constructor, so every case starts with the program already
        // generated once and shown in the pane.
        Open();
    }

    // Exposes the base class's program pane to the test cases under a shorter name.
    ProgramPane* Pane() const { return PaneEdit(); }
};

// Returns the status-bar hint of a menu, a menu item or a widget, which are the three kinds of
// object named in hintsAreStatusTips_data.
QString HintOf(const QObject* object) {
    // A menu is tested first because a QMenu is also a QWidget. A menu's hint is read from the
    // action that stands for it in its parent menu, not from the menu widget itself.
    if (const auto* menu = qobject_cast<const QMenu*>(object)) {
        return menu->menuAction()->statusTip();
    }
    if (const auto* item = qobject_cast<const QAction*>(object)) {
        return item->statusTip();
    }
    // Anything that is neither a menu nor an action is taken to be a widget.
    return qobject_cast<const QWidget*>(object)->statusTip();
}

} // namespace

// Each slot builds its own Session, so no case sees the window, the record or the settings file of
// another. For every slot with a _data partner, QtTest runs the slot once for each row that
// partner adds.
class ExternalFormTest : public QObject {
    Q_OBJECT

private slots:
    // The rows give each field's object name and the exact text it shows when the window starts
    // without a settings file.
    void firstStartShowsStoredDefaults_data();
    void firstStartShowsStoredDefaults();
    void firstStartProgramIsInThePane();
    void focusCyclesThroughTheFieldsInOrder();
    void hintsAreStatusTips_data();
    void hintsAreStatusTips();
    void noControlShowsPopUpTips();
    void layoutMatchesTheDescription_data();
    void layoutMatchesTheDescription();
    void windowFrameAndFont();
    void paneFollowsTheWindowSize();
    void menuTree_data();
    void menuTree();
    void threadFitStandsBesideTheThreadOptions();

    // Each case pastes one text into one field, then checks both the text the field keeps and the
    // value the record takes.
    void fieldFallsBackWhileKeepingItsText_data();
    void fieldFallsBackWhileKeepingItsText();
    void lengthAboveToolLengthIsRewrittenAtOnce_data();
    void lengthAboveToolLengthIsRewrittenAtOnce();
    void emptyingToolLengthLimitsThreadLength();
    void startAngleIsBroughtIntoOneTurn_data();
    void startAngleIsBroughtIntoOneTurn();
    void sameTextDoesNotRegenerate();
    void headerEditsRegenerate_data();
    void headerEditsRegenerate();
    void failedRunLeavesItsLinesAndShowsTheError_data();
    void failedRunLeavesItsLinesAndShowsTheError();
    void runAfterFailureStartsAfresh();
    void startUpErrorIsShownAndTheWindowWorks();

    // Each case triggers one menu item, then checks the record, the generated lines and the item's
    // check mark the next time its menu opens.
    void notationItemSetsCentreType_data();
    void notationItemSetsCentreType();
    void fitItemSetsThreadFit_data();
    void fitItemSetsThreadFit();
    void threadTypeItemsSwitchTheProgramCaptionsAndDiagrams();
    void strategyItemsFollowTheRecordAndRegenerate();
    void cuttingPassesDialogTakesItsValuesOnOkOnly();
    void useG901TwiceRestoresTheProgram();
    void controllerItemSetsNotationAndCodes_data();
    void controllerItemSetsNotationAndCodes();
    void misreadNotationIsAProblemInTheStatusBar();
    void storedCentreTypeIsCheckedByLowEightBits_data();
    void storedCentreTypeIsCheckedByLowEightBits();
    void choosingANotationRepairsAnUnknownOne();
    void refreshEnablesByPaneContents_data();
    void refreshEnablesByPaneContents();
    void exitClosesWithoutQuestion();

    // These cases check what the window writes when it closes, and what it reads back on the next
    // Open().
    void shutDownStoresTheRecordOfTheLastRun();
    void unwritableSettingsShowTheErrorOnce();
    void errorBoxText_data();
    void errorBoxText();
    void commaSeparatorInFields();
};

// ---- First start ---------------------------------------------------------------------------

void ExternalFormTest::firstStartShowsStoredDefaults_data() {
    // The expected text is compared as a string. For example, "6.35" must appear exactly as
    // written, not as the number 6.35 formatted some other way.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("toolD") << "toolDEdit"
                           << "6.35";
    QTest::newRow("toolD1") << "toolD1Edit"
                            << "4";
    QTest::newRow("toolL") << "toolLEdit"
                           << "12.5";
    QTest::newRow("toolL1") << "toolL1Edit"
                            << "1.5";
    QTest::newRow("toolN") << "toolNEdit"
                           << "0";
    QTest::newRow("CX") << "CXEdit"
                        << "0";
    QTest::newRow("CY") << "CYEdit"
                        << "0";
    QTest::newRow("CZ") << "CZEdit"
                        << "0";
    QTest::newRow("F") << "FEdit"
                       << "100";
    QTest::newRow("SA") << "SAEdit"
                        << "0";
    QTest::newRow("D") << "DEdit"
                       << "12";
    QTest::newRow("G") << "GEdit"
                       << "2";
    QTest::newRow("L") << "LEdit"
                       << "10";
    QTest::newRow("N") << "NEdit"
                       << "1";
    QTest::newRow("P") << "PEdit"
                       << "1";
    // On the first start the header is empty and the footer is M2. This is why the header and
    // footer cases expect "(Footer)", "M2" at the end of the program unless they change the
    // footer.
    QTest::newRow("Header") << "GCodeHeaderEdit"
                            << "";
    QTest::newRow("Footer") << "GCodeFooterEdit"
                            << "M2";
}

void ExternalFormTest::firstStartShowsStoredDefaults() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    // No settings are passed, so every field shows its first-start text.
    Session session;
    QCOMPARE(session.Field(field)->text(), text);
    // The start-up must not have raised an error box; the session records the text of any box
    // instead of showing it.
    QVERIFY(session.errors.isEmpty());
}

void ExternalFormTest::firstStartProgramIsInThePane() {
    Session session;
    const QStringList lines = session.PaneLines();
    // Lines are compared one by one up to the shorter length, so a failure names the first line
    // that differs. The sizes are compared afterwards, so extra or missing lines still fail.
    for (qsizetype i = 0; i < std::min(lines.size(), kFirstStartProgram.size()); ++i) {
        QCOMPARE(lines[i], kFirstStartProgram[i]);
    }
    QCOMPARE(lines.size(), kFirstStartProgram.size());
    // The menu options of a first start are the exact-size fit, absolute arc centres and the
    // G90.1/G91.1 codes switched on.
    QCOMPARE(session.Record().ThreadFit, spirocut::Fit::ExactSize);
    QCOMPARE(session.Record().CentreType, spirocut::ArcCentre::Absolute);
    QVERIFY(session.Record().UseG901);
    // Caret at the top, nothing selected.
    QCOMPARE(session.Pane()->caret(), 0);
    // Neither a selection nor a caret away from the top may be left behind by the generation run.
    QVERIFY(!session.Pane()->hasSelection());
    QVERIFY(session.errors.isEmpty());
}

void ExternalFormTest::focusCyclesThroughTheFieldsInOrder() {
    Session session;
    // The window is shown and activated because keyboard focus and Tab moves only work in an
    // active window, even under the offscreen platform.
    session.form->show();
    session.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(session.form.get()));
    // Starting in the pane: Memo1 is the last name in the expected list, so eighteen Tab presses
    // go once round the whole cycle and come back to the pane.
    session.Pane()->setFocus();
    QCOMPARE(QApplication::focusWidget(), session.Pane());

    const QStringList expected = {
        "toolDEdit", "toolD1Edit", "toolLEdit", "toolL1Edit",      "toolNEdit",       "FEdit",
        "CXEdit",    "CYEdit",     "CZEdit",    "SAEdit",          "PEdit",           "DEdit",
        "GEdit",     "LEdit",      "NEdit",     "GCodeHeaderEdit", "GCodeFooterEdit", "Memo1"};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Each Tab is sent to whichever widget holds the focus at that moment, so the loop follows
        // the real tab chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    // The order asked for runs down the tool column, then feed, centre and start angle, then
    // pitch, diameter, gap, length and starts, and finally the header and footer.
    QCOMPARE(visited, expected);
    // Tab moved the focus out of the pane instead of typing into it.
    QCOMPARE(session.PaneLines(), kFirstStartProgram);
}

// Each row names a control and the text it must put in the status bar. An empty hint means the
// control shows no hint at all.
void ExternalFormTest::hintsAreStatusTips_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Memo1") << "Memo1"
                           << "G Code for thread. Copy or Save.";
    QTest::newRow("GCodeHeaderEdit") << "GCodeHeaderEdit"
                                     << "G Code Header for additional commands before starting.";
    QTest::newRow("GCodeFooterEdit") << "GCodeFooterEdit"
                                     << "G Code Footer for additional commands on finishing.";
    QTest::newRow("toolDEdit") << "toolDEdit"
                               << "Diameter of cutter tips";
    QTest::newRow("toolD1Edit")
        << "toolD1Edit"
        << "Diameter of cutter neck, it defines maximum thread depth, and hence pitch.";
    QTest::newRow("toolLEdit") << "toolLEdit"
                               << "Length of tool, limiting thread length.";
    QTest::newRow("toolL1Edit") << "toolL1Edit"
                                << "Defines tool form & clearance";
    QTest::newRow("toolNEdit") << "toolNEdit"
                               << "Tool number of thread mill: the T and H of the start block, the "
                                  "D of cutter compensation.";
    QTest::newRow("Image1") << "Image1"
                            << "Diagram showing tool on its side.";
    QTest::newRow("FEdit") << "FEdit"
                           << "Machine's surface feedrate";
    QTest::newRow("CXEdit") << "CXEdit"
                            << "Centre of thread, X Co-ordinate";
    QTest::newRow("CYEdit") << "CYEdit"
                            << "Centre of thread, Y Co-ordinate.";
    QTest::newRow("CZEdit") << "CZEdit"
                            << "Top of thread, Z Co-ordinate.";
    QTest::newRow("SAEdit") << "SAEdit"
                            << "Start angle of first helix relative to X axis.";
    QTest::newRow("PEdit") << "PEdit"
                           << "Pitch of single helix of thread in multi start threads.";
    QTest::newRow("DEdit") << "DEdit"
                           << "Diameter of thread.";
    QTest::newRow("GEdit") << "GEdit"
                           << "Clearance between bottom  of tool and top of work.";
    QTest::newRow("LEdit") << "LEdit"
                           << "Length of thread.";
    QTest::newRow("NEdit") << "NEdit"
                           << "Number of starts in thread.";
    QTest::newRow("Image2") << "Image2"
                            << "Thread definition, shows single thread";
    QTest::newRow("Image3") << "Image3"
                            << "Top view of thread.";
    // The window itself, the group boxes, the status bar and some labels must carry an empty
    // status tip, so hovering over them clears the status bar.
    for (const char* silent : {"TExtForm", "GroupBox1", "GroupBox2", "StatusBar1", "Label1",
                               "Label5", "Label12", "Label16", "Label17", "Label18"}) {
        QTest::newRow(silent) << silent << "";
    }
    QTest::newRow("Save1") << "Save1"
                           << "Save G Code as text file.";
    QTest::newRow("Print1") << "Print1"
                            << "Print G Code";
    QTest::newRow("Exit1") << "Exit1"
                           << "Leave Program.";
    QTest::newRow("SelectAll1") << "SelectAll1"
                                << "Select All G Code";
    QTest::newRow("Copy1") << "Copy1"
                           << "Copy Selected G Code";
    QTest::newRow("ShowG9011")
        << "ShowG9011"
        << "Only for modern controllers. Older controllers may be confused by these codes.";
    QTest::newRow("ArcCentreDefinition1") << "ArcCentreDefinition1"
                                          << "Define how Arc Centres are specified in program.";
    QTest::newRow("Absolute1") << "Absolute1"
                               << "Absolute Arc Definition";
    QTest::newRow("CP11") << "CP11"
                          << "Centre defined relative to Arc Start";
    QTest::newRow("P1C1") << "P1C1"
                          << "Arc Start defined relative to Centre";
    QTest::newRow("CP21") << "CP21"
                          << "Centre defined relative to Arc End";
    QTest::newRow("P2C1") << "P2C1"
                          << "Arc End defined relative to Centre";
    QTest::newRow("Help2") << "Help2"
                           << "Explain the fields, the menus, the checks and the command line.";
    QTest::newRow("SaveJob1") << "SaveJob1"
                              << "Save the job to its job file; the first time, choose the file.";
    QTest::newRow("ExportPdf1")
        << "ExportPdf1"
        << "Write the G code into a PDF file, with the job's name and page numbers.";
    // Top-level menus and the fit items carry no hint of their own.
    for (const char* silent : {"File1", "Edit1", "Help1", "ThreadFit1", "ExactSize1", "CloseFit1",
                               "MediumFit1", "FreeFit1"}) {
        QTest::newRow(silent) << silent << "";
    }
}

void ExternalFormTest::hintsAreStatusTips() {
    QFETCH(QString, control);
    QFETCH(QString, hint);
    Session session;
    // The window is taken straight from the session; every other control is found by its object
    // name.
    const QObject* object =
        control == "TExtForm" ? session.form.get() : session.Find<QObject>(control);
    QCOMPARE(HintOf(object), hint);
}

// Hints belong only in the status bar, so no widget, the window included, may carry a tool tip.
void ExternalFormTest::noControlShowsPopUpTips() {
    Session session;
    // findChildren searches recursively but does not return the window itself, which is why it is
    // appended next.
    QWidgetList widgets = session.form->findChildren<QWidget*>();
    widgets.append(session.form.get());
    for (const QWidget* widget : widgets) {
        // The status bar's indicator of the plausibility checks lists their messages in its
        // tip; it is no control of the job.
        if (widget->objectName() == QLatin1String("CheckIndicator")) {
            continue;
        }
        QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
    }
    // Menus must also not show their actions' tips as pop-ups.
    for (const QMenu* menu : session.form->findChildren<QMenu*>()) {
        QVERIFY2(!menu->toolTipsVisible(), qPrintable(menu->objectName()));
    }
}

// Each row gives a control, the object name of its parent widget, its exact geometry, its caption
// and its horizontal alignment, all in pixels of the fixed design.
void ExternalFormTest::layoutMatchesTheDescription_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("alignment");
    // Alignments are stored as plain ints so the column can be compared with the masked alignment
    // read back from a label.
    const int right = Qt::AlignRight;
    const int left = Qt::AlignLeft;
    const int none = 0;
    // The helper keeps each row to one line; the control's name doubles as the row's name.
    const auto row = [](const char* control, const char* parent, QRect geometry,
                        const char* caption, int alignment) {
        QTest::newRow(control) << control << parent << geometry << caption << alignment;
    };
    // The pane starts at 352 and is 223 high, so its bottom edge reaches 575, the full height of
    // the client area checked in windowFrameAndFont.
    row("Memo1", "ClientArea", {0, 352, 849, 223}, "", none);
    row("GroupBox1", "ClientArea", {8, 8, 265, 281}, " Tool/Cutter Data ", none);
    // The second group starts at x 280 and is 568 wide, so it ends at 848, the last column of the
    // 849-pixel client area.
    row("GroupBox2", "ClientArea", {280, 8, 568, 337}, " Thread Data  ", none);
    row("Label17", "ClientArea", {0, 300, 81, 13}, "G Code Header", right);
    row("GCodeHeaderEdit", "ClientArea", {88, 296, 185, 21}, "", none);
    row("Label18", "ClientArea", {8, 324, 73, 13}, "G Code Footer", right);
    row("GCodeFooterEdit", "ClientArea", {88, 320, 185, 21}, "", none);
    // Tool/Cutter Data: labels end at 169, 4 pixels below their field's top.
    row("Label1", "GroupBox1", {2, 20, 167, 13}, "Tool Diameter TD (mm)", right);
    row("toolDEdit", "GroupBox1", {176, 16, 81, 21}, "", none);
    row("Label2", "GroupBox1", {2, 44, 167, 13}, "Tool Neck Diameter TD1 (mm)", right);
    row("toolD1Edit", "GroupBox1", {176, 40, 81, 21}, "", none);
    row("Label3", "GroupBox1", {2, 68, 167, 13}, "Length of tool TL (mm)", right);
    row("toolLEdit", "GroupBox1", {176, 64, 81, 21}, "", none);
    row("Label4", "GroupBox1", {2, 92, 167, 13}, "Length below point TL1 (mm)", right);
    row("toolL1Edit", "GroupBox1", {176, 88, 81, 21}, "", none);
    row("Label5", "GroupBox1", {2, 116, 167, 13}, "Tool Number", right);
    row("toolNEdit", "GroupBox1", {176, 112, 81, 21}, "", none);
    row("Image1", "GroupBox1", {8, 144, 249, 121}, "", none);
    // Thread Data.
    row("Label6", "GroupBox2", {4, 20, 141, 13}, "Feed Rate F (mm/min)", right);
    row("FEdit", "GroupBox2", {152, 16, 97, 21}, "", none);
    row("Label7", "GroupBox2", {4, 44, 141, 13}, "Pitch P (mm)", right);
    row("PEdit", "GroupBox2", {152, 40, 97, 21}, "", none);
    row("Label8", "GroupBox2", {4, 68, 141, 13}, "Diameter D (mm)", right);
    row("DEdit", "GroupBox2", {152, 64, 97, 21}, "", none);
    row("Label9", "GroupBox2", {256, 20, 145, 13}, "Gap/Clearance G (mm)", right);
    row("GEdit", "GroupBox2", {408, 16, 89, 21}, "", none);
    row("Label10", "GroupBox2", {256, 44, 145, 13}, "Length of Thread L (mm)", right);
    row("LEdit", "GroupBox2", {408, 40, 89, 21}, "", none);
    row("Label11", "GroupBox2", {256, 68, 145, 13}, "Number of Starts in thread", right);
    row("NEdit", "GroupBox2", {408, 64, 89, 21}, "", none);
    // This label is 26 pixels high where the others are 13, and it is left-aligned like the centre
    // labels below it.
    row("Label12", "GroupBox2", {280, 100, 115, 26}, "Start Angle SA, Degrees", left);
    row("SAEdit", "GroupBox2", {408, 96, 89, 21}, "", none);
    row("Label13", "GroupBox2", {352, 132, 20, 13}, "CX", left);
    row("CXEdit", "GroupBox2", {376, 128, 121, 21}, "", none);
    row("Label14", "GroupBox2", {352, 156, 20, 13}, "CY", left);
    row("CYEdit", "GroupBox2", {376, 152, 121, 21}, "", none);
    row("Label15", "GroupBox2", {352, 180, 20, 13}, "CZ", left);
    row("CZEdit", "GroupBox2", {376, 176, 121, 21}, "", none);
    row("Label16", "GroupBox2", {272, 156, 76, 13}, "Centre Point", left);
    // The thread's side diagram fills the lower left of the group and its top view the lower
    // right, under the centre fields.
    row("Image2", "GroupBox2", {16, 104, 234, 228}, "", none);
    row("Image3", "GroupBox2", {256, 192, 205, 139}, "", none);
}

void ExternalFormTest::layoutMatchesTheDescription() {
    QFETCH(QString, control);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, alignment);
    Session session;
    const QWidget* widget = session.Find<QWidget>(control);
    // The parent is checked by name because geometry is relative to the parent: the same rectangle
    // in another group would be a different place.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    // Diagrams are labels too, so the name prefix decides whether a label is checked for its
    // picture or for its caption.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (control.startsWith("Image")) {
            // A diagram: a picture of exactly the control's size.
            QCOMPARE(label->pixmap().size(), geometry.size());
        } else {
            QCOMPARE(label->text(), caption);
            // Only the horizontal bits of the alignment are compared; the vertical alignment may
            // be anything.
            QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        }
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        QCOMPARE(group->title(), caption);
    }
}

void ExternalFormTest::windowFrameAndFont() {
    Session session;
    TExtForm& form = *session.form;
    // Sizes and the position on screen are only final once the window is shown and exposed, so the
    // checks wait for that.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // "[*]" stands for the mark of unsaved changes.
    QCOMPARE(form.windowTitle(), QString("Spirocut G Code Generator[*]"));
    QVERIFY(!form.isWindowModified());
    // Client area 849 x 594 below the menu bar: 575 for the controls, 19 for the status bar.
    const QWidget* central = form.centralWidget();
    QCOMPARE(central->objectName(), QString("ClientArea"));
    // 575 for the controls plus 19 for the status bar gives the 594 of the design.
    QCOMPARE(central->size(), QSize(849, 575));
    const QStatusBar* statusBar = session.Find<QStatusBar>("StatusBar1");
    // QRect::bottom() is top + height - 1, so the status bar's top is bottom() + 1. It lies
    // directly under the client area with no gap, across the full 849 width.
    QCOMPARE(statusBar->geometry(), QRect(0, central->geometry().bottom() + 1, 849, 19));
    // The menu bar's height is whatever the platform gives it; the window height is that plus
    // exactly 594.
    QCOMPARE(form.height(), central->geometry().top() + 594);
    QCOMPARE(form.menuBar()->objectName(), QString("MainMenu1"));
    // Resizable, and centred on the screen at the first show.
    QVERIFY(form.minimumSize().width() < 849);
    const QRect screen = form.screen()->availableGeometry();
    // The window is placed before the platform's frame is known, so the frame may move it
    // by its own width.
    const QMargins frame(form.geometry().left() - form.frameGeometry().left(),
                         form.geometry().top() - form.frameGeometry().top(), 0, 0);
    // Centred within the frame margin plus one pixel, which also allows for half-pixel rounding
    // when a size is odd.
    QVERIFY(std::abs(form.geometry().center().x() - screen.center().x()) <= frame.left() + 1);
    QVERIFY(std::abs(form.geometry().center().y() - screen.center().y()) <= frame.top() + 1);
    // A sans-serif font 11 pixels high everywhere, menus included.
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(session.Pane()->font().pixelSize(), 11);
    // A submenu is checked separately because menus are top-level popups and so do not simply
    // share the window's font through the parent chain.
    QCOMPARE(session.Find<QMenu>("ArcCentreDefinition1")->font().pixelSize(), 11);
    QCOMPARE(form.font().styleHint(), QFont::SansSerif);
    // The window must have an icon set.
    QVERIFY(!form.windowIcon().isNull());
}

void ExternalFormTest::paneFollowsTheWindowSize() {
    Session session;
    TExtForm& form = *session.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ProgramPane* pane = session.Pane();
    // The starting geometry matches the design row for Memo1 in layoutMatchesTheDescription_data.
    QCOMPARE(pane->geometry(), QRect(0, 352, 849, 223));
    QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!pane->isReadOnly());
    // With tabChangesFocus, Tab leaves the pane instead of inserting a tab character;
    // focusCyclesThroughTheFieldsInOrder depends on this.
    QVERIFY(pane->tabChangesFocus());

    // Growing the window by 151 x 100 must grow only the pane: from 849 x 223 to 1000 x 323, with
    // its top still at 352.
    form.resize(form.width() + 151, form.height() + 100);
    // QTRY_COMPARE keeps processing events until the layout has reacted to the resize, or it gives
    // up.
    QTRY_COMPARE(pane->geometry(), QRect(0, 352, 1000, 323));
    // The groups keep their places and sizes.
    QCOMPARE(session.Find<QWidget>("GroupBox2")->geometry(), QRect(280, 8, 568, 337));
    // Shrinking by 251 x 150 from 1000 x 323 leaves 749 x 173. This is narrower than the design
    // width, which the minimum size allows.
    form.resize(form.width() - 251, form.height() - 150);
    QTRY_COMPARE(pane->geometry(), QRect(0, 352, 749, 173));

    // Lines are never wrapped: a line wider than the pane stays one line, reached by the
    // horizontal scroll bar.
    pane->setPlainText(QString(2000, QLatin1Char('X')));
    // lineCount is the pane's own count of lines; a wrapped line would count more than once.
    QCOMPARE(pane->lineCount(), 1);
    QVERIFY(pane->horizontalScrollBar()->maximum() > 0);
}

// Each row gives a menu's object name, its title and its items in order, in the string form built
// by menuTree.
void ExternalFormTest::menuTree_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    // Each item as name=caption[#value][*] (the value an option's item stands for) ("*": the item
    // shows an image).
    QTest::newRow("File1") << "File1"
                           << "&File"
                           << QStringList{"OpenJob1=&Open Job...",
                                          "SaveJob1=Sa&ve Job",
                                          "SaveJobAs1=Save &Job As...",
                                          "RecentJobs1=Recent Jo&bs",
                                          "N6=",
                                          "Save1=&Save Code*",
                                          "ExportPdf1=&Export PDF...",
                                          "N1=",
                                          "Print1=&Print*",
                                          "N5=",
                                          "Exit1=E&xit*"};
    QTest::newRow("Edit1") << "Edit1"
                           << "&Edit"
                           << QStringList{"SelectAll1=Select &All",
                                          "N2=",
                                          "Copy1=&Copy*",
                                          "N3=",
                                          "ShowG9011=Use G90.1 and G91.1 Codes",
                                          "ArcCentreDefinition1=Arc Centre Definition"};
    // The value after # is the centre type the item selects: 0 for absolute up to 4 for P2-C, the
    // same numbers storedCentreTypeIsCheckedByLowEightBits reads from the settings.
    QTest::newRow("ArcCentreDefinition1")
        << "ArcCentreDefinition1"
        << "Arc Centre Definition"
        << QStringList{"Absolute1=Absolute#0", "N4=",         "CP11=C-P1#1",
                       "P1C1=P1-C#2",          "CP21=C-P2#3", "P2C1=P2-C#4"};
    QTest::newRow("ThreadFit1") << "ThreadFit1"
                                << "Thread Fit"
                                << QStringList{"ExactSize1=Exact Size - Clearance from Cutter#0",
                                               "CloseFit1=Close Fit - 4h#1",
                                               "MediumFit1=Medium Fit - 6g#2",
                                               "FreeFit1=Free Fit - 8g#3"};
    // The preset values 0 to 4 are the numbers the record's Controller field takes, as
    // controllerItemSetsNotationAndCodes_data checks.
    QTest::newRow("Controller1") << "Controller1"
                                 << "Con&troller"
                                 << QStringList{"ControllerAsSet1=&As Set in the Edit Menu#0",
                                                "ControllerLinuxCnc1=&LinuxCNC#1",
                                                "ControllerGrbl1=&GRBL / grblHAL#2",
                                                "ControllerFanuc1=&Fanuc / Haas#3",
                                                "ControllerMach1=&Mach3 / Mach4#4"};
    QTest::newRow("View1") << "View1"
                           << "&View" << QStringList{"ToolpathPreview1=Toolpath &Preview"};
    QTest::newRow("Help1") << "Help1"
                           << "&Help" << QStringList{"Help2=Help*"};
}

// Each item is rebuilt into the name=caption#value* form of the data rows, and the whole list is
// compared at once, so an item added, removed or moved fails.
void ExternalFormTest::menuTree() {
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    Session session;
    const QMenu* shown = session.Find<QMenu>(menu);
    QCOMPARE(shown->title(), caption);
    QStringList actual;
    for (const QAction* item : shown->actions()) {
        // An entry that opens a submenu is named after the submenu, not after its action; this is
        // how "RecentJobs1" and "ArcCentreDefinition1" appear in the lists.
        const QObject* named = item->menu() != nullptr ? static_cast<QObject*>(item->menu())
                                                       : static_cast<const QObject*>(item);
        QString entry = named->objectName() + "=";
        // For separators only the name is recorded; their text, data and icon are ignored.
        if (!item->isSeparator()) {
            entry += item->text();
            // The data value is shown only when set, so plain commands have no # part.
            if (item->data().isValid()) {
                entry += "#" + QString::number(item->data().toInt());
            }
            if (!item->icon().isNull()) {
                entry += "*";
            }
        }
        actual.append(entry);
        // Keyboard shortcuts only on the job and output commands of the File menu.
        if (menu != "File1") {
            QVERIFY2(item->shortcut().isEmpty(), qPrintable(named->objectName()));
        }
    }
    QCOMPARE(actual, items);
    // Only the top-level menus are checked for a place on the menu bar; the other menus in the
    // table are submenus.
    if (menu == "File1" || menu == "Edit1" || menu == "View1" || menu == "Help1") {
        QVERIFY(session.form->menuBar()->actions().contains(shown->menuAction()));
    }
}

// The fit is a thread option: its submenu stands in the Machining menu right after the
// thread type, and in no other menu.
void ExternalFormTest::threadFitStandsBesideTheThreadOptions() {
    // The fit submenu's position is checked by the object names of the entries in the Machining
    // menu.
    Session session;
    const QMenu* fits = session.Find<QMenu>("ThreadFit1");
    QStringList machining;
    for (const QAction* item : session.Find<QMenu>("Machining1")->actions()) {
        machining.append(item->menu() != nullptr ? item->menu()->objectName() : item->objectName());
    }
    // The index must be at least 2 so that the two entries before the fit can be taken.
    const qsizetype at = machining.indexOf("ThreadFit1");
    QVERIFY2(at >= 2, qPrintable(machining.join(' ')));
    // mid(at - 2, 3) takes the external item, the internal item and the fit, in that order.
    QCOMPARE(machining.mid(at - 2, 3),
             (QStringList{"ExternalThread1", "InternalThread1", "ThreadFit1"}));
    // Every menu in the window is searched, including submenus, to count how many contain the
    // fit's entry; exactly one may.
    int menusHoldingIt = 0;
    for (const QMenu* menu : session.form->findChildren<QMenu*>()) {
        menusHoldingIt += menu->actions().contains(fits->menuAction()) ? 1 : 0;
    }
    QCOMPARE(menusHoldingIt, 1);
}

// ---- Typing into the fields ----------------------------------------------------------------

void ExternalFormTest::fieldFallsBackWhileKeepingItsText_data() {
    // Each row pastes a text that cannot be read and checks the value the record falls back to.
    // The job loaded first differs in every field, so any fallback shows up as a change. The
    // fallbacks are not always the first-start defaults: an empty toolD gives 6, not 6.35, and an
    // empty toolL1 gives 2, not 1.5.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("recordField");
    QTest::addColumn<double>("value");
    QTest::newRow("emptied toolD") << "toolDEdit"
                                   << ""
                                   << "toolD" << 6.0;
    QTest::newRow("emptied toolD1") << "toolD1Edit"
                                    << ""
                                    << "toolD1" << 4.0;
    QTest::newRow("emptied toolL1") << "toolL1Edit"
                                    << ""
                                    << "toolL1" << 2.0;
    QTest::newRow("emptied toolN") << "toolNEdit"
                                   << ""
                                   << "toolN" << 0.0;
    QTest::newRow("emptied CX") << "CXEdit"
                                << ""
                                << "CX" << 0.0;
    QTest::newRow("emptied CY") << "CYEdit"
                                << ""
                                << "CY" << 0.0;
    QTest::newRow("emptied CZ") << "CZEdit"
                                << ""
                                << "CZ" << 0.0;
    QTest::newRow("emptied F") << "FEdit"
                               << ""
                               << "F" << 100.0;
    QTest::newRow("emptied SA") << "SAEdit"
                                << ""
                                << "SA" << 0.0;
    QTest::newRow("emptied D") << "DEdit"
                               << ""
                               << "D" << 12.0;
    QTest::newRow("emptied G") << "GEdit"
                               << ""
                               << "G" << 2.0;
    // An empty length falls back to the tool length, which is 20 in kDistinctJob.
    QTest::newRow("emptied L takes toolL") << "LEdit"
                                           << ""
                                           << "L" << 20.0;
    QTest::newRow("emptied N") << "NEdit"
                               << ""
                               << "N" << 1.0;
    QTest::newRow("emptied P") << "PEdit"
                               << ""
                               << "P" << 1.0;
    // Letters count as unreadable, the same as an empty field.
    QTest::newRow("toolL1 abc") << "toolL1Edit"
                                << "abc"
                                << "toolL1" << 2.0;
    // The count fields N and toolN accept only integer text: "2.0" is unreadable and gives the
    // fallback, even though it names a whole number.
    QTest::newRow("N 2.0 is no integer") << "NEdit"
                                         << "2.0"
                                         << "N" << 1.0;
    QTest::newRow("toolN 5.0 is no integer") << "toolNEdit"
                                             << "5.0"
                                             << "toolN" << 0.0;
    // A leading blank is accepted (" 3" gives 3), but a trailing blank makes the text unreadable
    // ("3 " gives the fallback 1).
    QTest::newRow("N leading blank") << "NEdit"
                                     << " 3"
                                     << "N" << 3.0;
    QTest::newRow("N trailing blank") << "NEdit"
                                      << "3 "
                                      << "N" << 1.0;
}

// The field keeps the text exactly as pasted while the record holds the fallback, so the field and
// the record can disagree.
void ExternalFormTest::fieldFallsBackWhileKeepingItsText() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, recordField);
    QFETCH(double, value);
    Session session(kDistinctJob);
    // Without this check a row whose expected value equals the loaded one would pass even if no
    // fallback took place.
    QVERIFY(RecordValue(session.Record(), recordField) != value);
    session.Paste(field, text);
    QCOMPARE(session.Field(field)->text(), text);
    QCOMPARE(RecordValue(session.Record(), recordField), value);
    // A single paste results in exactly one regeneration.
    QCOMPARE(session.regenerations->count(), 1);
    QVERIFY(session.errors.isEmpty());
}

// Each row pastes a starting text, then types keys at its end. The tool length in kDistinctJob is
// 20, and a thread length above it is replaced as soon as it is typed.
void ExternalFormTest::lengthAboveToolLengthIsRewrittenAtOnce_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("length");
    // toolL is 20.
    QTest::newRow("above is rewritten") << "15"
                                        << "0"
                                        << "20" << 20.0;
    // "20.000000" followed by "1" gives 20.0000001, only just above 20, and it is still rewritten.
    QTest::newRow("just above is rewritten") << "20.000000"
                                             << "1"
                                             << "20" << 20.0;
    // "20.00" equals the tool length, so it is not above it; the field keeps the text as typed and
    // is not reformatted to "20".
    QTest::newRow("equal stays as typed") << "20.0"
                                          << "0"
                                          << "20.00" << 20.0;
    QTest::newRow("below stays") << "1"
                                 << "9"
                                 << "19" << 19.0;
    // Backspace on "5" empties the field. The empty text is left alone and the record takes the
    // fallback of the tool length, 20.
    QTest::newRow("emptied stays empty") << "5"
                                         << "\b"
                                         << "" << 20.0;
}

void ExternalFormTest::lengthAboveToolLengthIsRewrittenAtOnce() {
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(double, length);
    Session session(kDistinctJob);
    QLineEdit* field = session.Field("LEdit");
    session.Paste("LEdit", before);
    // The paste's own regeneration is discarded, so the count that follows belongs to the
    // keystrokes alone.
    session.regenerations->clear();
    // end(false) moves the cursor to the end without selecting, so the keys are added after the
    // pasted text instead of replacing it.
    field->end(false);
    if (keys == "\b") {
        QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(field, keys);
    }
    // One regeneration even when the text is rewritten, so the rewrite itself does not start a
    // second run.
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(field->text(), shown);
    QCOMPARE(session.Record().L, length);
    // An empty field is quoted as the length it gave.
    QVERIFY(session.PaneLines().contains(
        QString("(M16x2, %1 Long)").arg(shown.isEmpty() ? QString::number(length) : shown)));
}

// Emptying the tool length makes it fall back to 12, which is below the loaded thread length of
// 15, so the thread length is pulled down to 12 too.
void ExternalFormTest::emptyingToolLengthLimitsThreadLength() {
    Session session(kDistinctJob);
    QCOMPARE(session.Field("LEdit")->text(), QString("15"));
    session.Paste("toolLEdit", "");
    // Rewriting the LEdit text as part of this change still counts as a single regeneration.
    QCOMPARE(session.regenerations->count(), 1);
    // The tool length field stays empty while the record holds 12; only the dependent length field
    // is rewritten.
    QCOMPARE(session.Field("toolLEdit")->text(), QString());
    QCOMPARE(session.Record().toolL, 12.0);
    QCOMPARE(session.Record().L, 12.0);
    QCOMPARE(session.Field("LEdit")->text(), QString("12"));
}

// Angles are brought into [0, 360) and the field is rewritten when the value changed. For example,
// -90 + 360 = 270 and 725 - 2 x 360 = 5.
void ExternalFormTest::startAngleIsBroughtIntoOneTurn_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("angle");
    QTest::newRow("-90") << "-90"
                         << "270" << 270.0;
    QTest::newRow("725") << "725"
                         << "5" << 5.0;
    // A full turn is brought to 0, not kept as 360.
    QTest::newRow("360") << "360"
                         << "0" << 0.0;
    QTest::newRow("-360") << "-360"
                          << "0" << 0.0;
    // A tiny negative angle still ends at 0. Adding 360 in double precision would give exactly
    // 360.0, which would be outside the range.
    QTest::newRow("-1e-20") << "-1e-20"
                            << "0" << 0.0;
    // An angle already in range keeps its text: "45.0" is not reformatted to "45".
    QTest::newRow("in range stays as typed") << "45.0"
                                             << "45.0" << 45.0;
    // Unreadable text is left in the field and the record falls back to 0, like an emptied field.
    QTest::newRow("unreadable stays as typed") << "east"
                                               << "east" << 0.0;
}

// The comment names the angle used: a text that is not a number is quoted as the value it gave.
QString QuotedAngle(const QString& shown, double angle) {
    return shown == "east" ? QString::number(angle) : shown;
}

// Line index 3 of the program is the centre comment, which quotes the start angle.
void ExternalFormTest::startAngleIsBroughtIntoOneTurn() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, angle);
    Session session;
    session.Paste("SAEdit", typed);
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(session.Field("SAEdit")->text(), shown);
    QCOMPARE(session.Record().SA, angle);
    QCOMPARE(session.PaneLines().value(3),
             QString("(Centre X0, Y0, Z0, Start Angle %1deg.)").arg(QuotedAngle(shown, angle)));
}

// The program's own writes rely on this: writing a field's current text changes nothing.
void ExternalFormTest::sameTextDoesNotRegenerate() {
    Session session;
    session.Field("toolDEdit")->setText("6.35");
    QCOMPARE(session.regenerations->count(), 0);
    session.Field("toolDEdit")->setText("6.350");
    QCOMPARE(session.regenerations->count(), 1);
}

// Each row sets the header or the footer and gives the lines the program must begin and end with.
void ExternalFormTest::headerEditsRegenerate_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QStringList>("tail");
    QTest::newRow("header") << "GCodeHeaderEdit"
                            << "M3 S10000"
                            << QStringList{"(Header)", "M3 S10000", "(External Thread, 1 Start)"}
                            << QStringList{"(Footer)", "M2"};
    // A header of blanks is copied into the program unchanged, as a line of three spaces, after
    // the Header comment.
    QTest::newRow("header of blanks")
        << "GCodeHeaderEdit"
        << "   " << QStringList{"(Header)", "   "} << QStringList{"(Footer)", "M2"};
    QTest::newRow("footer") << "GCodeFooterEdit"
                            << "M30" << QStringList{"(External Thread, 1 Start)"}
                            << QStringList{"(Footer)", "M30"};
    // Without a footer, neither the Footer comment nor any footer line is written; the program
    // ends with the move to clearance height.
    QTest::newRow("no footer") << "GCodeFooterEdit"
                               << "" << QStringList{"(External Thread, 1 Start)"}
                               << QStringList{"(Rapid to Clearance Height)", "G0 Z3.5"};
}

// lines.mid(size - tail.size()) takes the last lines, as many as the row lists.
void ExternalFormTest::headerEditsRegenerate() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, head);
    QFETCH(QStringList, tail);
    Session session;
    session.Paste(field, text);
    QCOMPARE(session.regenerations->count(), 1);
    const QStringList lines = session.PaneLines();
    QCOMPARE(lines.mid(0, head.size()), head);
    QCOMPARE(lines.mid(lines.size() - tail.size()), tail);
    QCOMPARE(session.Field(field)->text(), text);
}

// Each row applies one or more changes that make the run fail. It names the last error text, how
// many lines the failed run leaves in the pane, and the last of them.
void ExternalFormTest::failedRunLeavesItsLinesAndShowsTheError_data() {
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("lastLine");
    // With no starts the run stops after ten lines, the same lines FirstStartWithoutStarts builds.
    QTest::newRow("no starts") << QStringList{"NEdit=0"} << "Floating point division by zero." << 10
                               << "G0 Z3.5";
    QTest::newRow("no diameter") << QStringList{"DEdit=0"} << "Floating point division by zero."
                                 << 13 << "(The tool is at a greater radius, so moves faster)";
    // A zero feed is refused with its own message, after thirteen lines, at the same place as a
    // zero diameter.
    QTest::newRow("no feed") << QStringList{"FEdit=0"}
                             << "The feed rate at the cutter's path is 0 mm/min, written F0.00: a "
                                "controller refuses a zero feed. Raise F (or Fz)."
                             << 13 << "(The tool is at a greater radius, so moves faster)";
    // Each change stops its run: the feed of 0 first, then its division by a diameter of 0.
    QTest::newRow("no diameter, no feed")
        << QStringList{"FEdit=0", "DEdit=0"} << "Invalid floating point operation." << 13
        << "(The tool is at a greater radius, so moves faster)";
}

// The changes are applied in row order; each is "field=text", split at the equals sign.
void ExternalFormTest::failedRunLeavesItsLinesAndShowsTheError() {
    QFETCH(QStringList, changes);
    QFETCH(QString, message);
    QFETCH(int, lineCount);
    QFETCH(QString, lastLine);
    Session session;
    for (const QString& change : changes) {
        const QStringList parts = change.split('=');
        session.Paste(parts[0], parts[1]);
    }
    // Every change runs once and fails once, so there is one error per change and the last one is
    // the message checked.
    QCOMPARE(session.regenerations->count(), changes.size());
    QCOMPARE(session.errors.size(), changes.size());
    QCOMPARE(session.errors.last(), message);
    // The lines written before the failure remain in the pane; they are not cleared.
    const QStringList lines = session.PaneLines();
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.last(), lastLine);
    // The run stopped before putting the caret at the top: it stands after the last line.
    QCOMPARE(session.Pane()->caret(), session.Pane()->textLength());
}

// After a failed run, a good run replaces all the pane's lines and puts the caret back at the top;
// no second error is recorded.
void ExternalFormTest::runAfterFailureStartsAfresh() {
    Session session;
    session.Paste("NEdit", "0");
    QCOMPARE(session.PaneLines(), FirstStartWithoutStarts());
    session.Paste("NEdit", "1");
    QCOMPARE(session.errors.size(), 1);
    QCOMPARE(session.PaneLines(), kFirstStartProgram);
    QCOMPARE(session.Pane()->caret(), 0);
}

void ExternalFormTest::startUpErrorIsShownAndTheWindowWorks() {
    // Only the number of starts is stored, so the failing run happens while the window opens.
    Session session("[ExternalThread]\nN=0\n");
    QCOMPARE(session.errors, QStringList{"Floating point division by zero."});
    // The field shows the stored 0 even though the run failed.
    QCOMPARE(session.Field("NEdit")->text(), QString("0"));
    QCOMPARE(session.PaneLines(), FirstStartWithoutStarts());
    // The change handlers were attached before the failing run.
    session.Paste("NEdit", "1");
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(session.PaneLines(), kFirstStartProgram);
}

// ---- Menus ---------------------------------------------------------------------------------

void ExternalFormTest::notationItemSetsCentreType_data() {
    // Each row triggers one arc centre item. It names the centre type that must result, the mode
    // lines that follow the partial-arc comment, how the first arc line must end, a full-circle
    // line and how often that line appears.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("centreType");
    QTest::addColumn<QStringList>("modeLines");
    QTest::addColumn<QString>("firstArcEnd");
    QTest::addColumn<QString>("circle");
    QTest::addColumn<int>("circleCount");
    // The first start's partial arc runs from X-8.41723 to X8.41723 about the centre 0, 0;
    // its circles start and end at X8.41723, one pitch lower each.
    const QStringList incremental = {"G91", "G91.1"};
    // Absolute: no mode lines, and the centre is 0, 0 itself. Every circle ends at a different
    // absolute Z, so the one circle line given appears once.
    QTest::newRow("Absolute1") << "Absolute1" << 0 << QStringList{} << " I0.00000 J0.00000"
                               << "G2 X8.41723 Y0.00000 Z2.00000 I0.00000 J0.00000" << 1;
    // Centre relative to the start: I = 0 - (-8.41723) = 8.41723 for the partial arc, and 0 -
    // 8.41723 = -8.41723 for a circle that starts at X8.41723. Incremental circles are all
    // identical, with Z-1 each, so all thirteen match.
    QTest::newRow("CP11") << "CP11" << 1 << incremental << " I8.41723 J0.00000"
                          << "G2 X0.00000 Y0.00000 Z-1.00000 I-8.41723 J0.00000" << 13;
    // Start relative to the centre: I = -8.41723 - 0 for the partial arc and 8.41723 - 0 for the
    // circles.
    QTest::newRow("P1C1") << "P1C1" << 2 << incremental << " I-8.41723 J0.00000"
                          << "G2 X0.00000 Y0.00000 Z-1.00000 I8.41723 J0.00000" << 13;
    // Centre relative to the end X8.41723: I = 0 - 8.41723 = -8.41723, for both the partial arc
    // and the circles.
    QTest::newRow("CP21") << "CP21" << 3 << incremental << " I-8.41723 J0.00000"
                          << "G2 X0.00000 Y0.00000 Z-1.00000 I-8.41723 J0.00000" << 13;
    // End relative to the centre: I = 8.41723, for both the partial arc and the circles.
    QTest::newRow("P2C1") << "P2C1" << 4 << incremental << " I8.41723 J0.00000"
                          << "G2 X0.00000 Y0.00000 Z-1.00000 I8.41723 J0.00000" << 13;
}

void ExternalFormTest::notationItemSetsCentreType() {
    QFETCH(QString, item);
    QFETCH(int, centreType);
    QFETCH(QStringList, modeLines);
    QFETCH(QString, firstArcEnd);
    QFETCH(QString, circle);
    QFETCH(int, circleCount);
    Session session;
    const QStringList notationItems = {"Absolute1", "CP11", "P1C1", "CP21", "P2C1"};
    session.OpenMenu("ArcCentreDefinition1");
    // The mark is read after the menu was opened once, so it reflects the record before the click.
    const bool markBefore = session.Item(item)->isChecked();

    session.Item(item)->trigger();
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(static_cast<int>(session.Record().CentreType), centreType);
    const QStringList lines = session.PaneLines();
    // The partial-arc comment must exist and cannot be the first line, so the index is greater
    // than 0.
    const qsizetype partialArc = lines.indexOf("(Initial partial Arc)");
    QVERIFY(partialArc > 0);
    QCOMPARE(lines.mid(partialArc + 1, modeLines.size()), modeLines);
    // The line after the mode lines is the first arc move; only its ending is compared. The
    // failure message shows the whole line.
    QVERIFY2(lines.value(partialArc + 1 + modeLines.size()).endsWith(firstArcEnd),
             qPrintable(lines.value(partialArc + 1 + modeLines.size())));
    QCOMPARE(lines.count(circle), circleCount);
    // The click itself leaves the mark alone; the next opening of the menu sets it.
    QCOMPARE(session.Item(item)->isChecked(), markBefore);
    // Opening the menu again is what moves the mark: afterwards exactly the clicked item is
    // checked.
    session.OpenMenu("ArcCentreDefinition1");
    for (const QString& other : notationItems) {
        QCOMPARE(session.Item(other)->isChecked(), other == item);
    }
    // A thread fit opened meanwhile shows the exact size.
    session.OpenMenu("ThreadFit1");
    QVERIFY(session.Item("ExactSize1")->isChecked());
}

void ExternalFormTest::fitItemSetsThreadFit_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("fit");
    QTest::addColumn<QString>("fitLine");
    QTest::addColumn<bool>("shankRange");
    // Exact size quotes one shank diameter, the thread diameter D of 12; every tolerance class
    // gives a range.
    QTest::newRow("ExactSize1") << "ExactSize1" << 0
                                << "(Thread Fit Specified: Machine to Size - default)" << false;
    QTest::newRow("CloseFit1") << "CloseFit1" << 1 << "(Thread Fit Specified: Close Fit - 4h)"
                               << true;
    QTest::newRow("MediumFit1") << "MediumFit1" << 2 << "(Thread Fit Specified: Medium Fit - 6g)"
                                << true;
    QTest::newRow("FreeFit1") << "FreeFit1" << 3 << "(Thread Fit Specified: Free Fit - 8g)" << true;
}

void ExternalFormTest::fitItemSetsThreadFit() {
    QFETCH(QString, item);
    QFETCH(int, fit);
    QFETCH(QString, fitLine);
    QFETCH(bool, shankRange);
    Session session;
    session.Item(item)->trigger();
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(static_cast<int>(session.Record().ThreadFit), fit);
    const QStringList lines = session.PaneLines();
    // Line index 4 holds the fit comment, and index 5 the shank diameter.
    QCOMPARE(lines.value(4), fitLine);
    // The exact size has the one diameter D; a tolerance class a range below it.
    const QRegularExpression range(
        R"(^\(Shank diameter prior to threading: (\d+\.\d{3})mm - (\d+\.\d{3})mm\)$)");
    // The range must give both ends with exactly three decimals, such as "11.800mm - 11.950mm".
    const QRegularExpressionMatch match = range.match(lines.value(5));
    QCOMPARE(match.hasMatch(), shankRange);
    if (shankRange) {
        // The lower end must be below the upper end, and the upper end may not exceed the diameter
        // of 12.
        QVERIFY(match.captured(1).toDouble() < match.captured(2).toDouble());
        QVERIFY(match.captured(2).toDouble() <= 12.0);
    } else {
        QCOMPARE(lines.value(5), QString("(Shank diameter prior to threading: 12.000mm)"));
    }
    // Right after the click, only the exact-size item may be checked, because it was already
    // checked from the start.
    QVERIFY(!session.Item(item)->isChecked() || item == "ExactSize1");
    session.OpenMenu("ThreadFit1");
    // Once the menu opens again, only the chosen fit is checked.
    for (const QString other : {"ExactSize1", "CloseFit1", "MediumFit1", "FreeFit1"}) {
        QCOMPARE(session.Item(other)->isChecked(), other == item);
    }
    // The settings file keeps the fit: the next start has it again, with its mark.
    session.Close();
    session.Open();
    QCOMPARE(static_cast<int>(session.Record().ThreadFit), static_cast<int>(fit));
    session.OpenMenu("ThreadFit1");
    QVERIFY(session.Item(item)->isChecked());
}

// Each row triggers one controller preset and names the preset number, the arc notation item it
// must leave checked, whether G90.1/G91.1 are on, and the program's second line.
void ExternalFormTest::controllerItemSetsNotationAndCodes_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("notationItem");
    QTest::addColumn<bool>("useG901");
    QTest::addColumn<QString>("secondLine");
    // As set beforehand: P2-C without the codes, which the As Set item keeps.
    QTest::newRow("as set") << "ControllerAsSet1" << 0 << "P2C1" << false << "(Tool Dia 6.35mm)";
    QTest::newRow("LinuxCNC") << "ControllerLinuxCnc1" << 1 << "Absolute1" << true
                              << "(For LinuxCNC controllers)";
    QTest::newRow("GRBL") << "ControllerGrbl1" << 2 << "CP11" << false
                          << "(For GRBL / grblHAL controllers)";
    QTest::newRow("Fanuc") << "ControllerFanuc1" << 3 << "CP11" << false
                           << "(For Fanuc / Haas controllers)";
    QTest::newRow("Mach") << "ControllerMach1" << 4 << "CP11" << true
                          << "(For Mach3 / Mach4 controllers)";
}

void ExternalFormTest::controllerItemSetsNotationAndCodes() {
    QFETCH(QString, item);
    QFETCH(int, preset);
    QFETCH(QString, notationItem);
    QFETCH(bool, useG901);
    QFETCH(QString, secondLine);
    const QStringList presetItems = {"ControllerAsSet1", "ControllerLinuxCnc1", "ControllerGrbl1",
                                     "ControllerFanuc1", "ControllerMach1"};
    // The Machining menu must end with a separator followed by the Controller submenu.
    Session session;
    // The submenu stands last in the Machining menu, after a separator.
    const QList<QAction*> machining = session.Find<QMenu>("Machining1")->actions();
    QVERIFY(machining.size() >= 2);
    QCOMPARE(machining.last(), session.Find<QMenu>("Controller1")->menuAction());
    QVERIFY(machining[machining.size() - 2]->isSeparator());
    session.OpenMenu("Controller1");
    // A fresh start has only the As Set preset checked.
    for (const QString& name : presetItems) {
        QCOMPARE(session.Item(name)->isChecked(), name == "ControllerAsSet1");
    }
    // The notation and codes are first changed away from the first-start ones, so each preset must
    // overwrite them, or, for As Set, keep them.
    session.Item("P2C1")->trigger();
    session.Item("ShowG9011")->trigger();
    // The two regenerations caused by that setup are discarded before the preset's click.
    session.regenerations->clear();

    session.Item(item)->trigger();
    QCOMPARE(session.regenerations->count(), 1);
    // The record's Controller holds the preset number from the row.
    QCOMPARE(static_cast<int>(session.Record().Controller), preset);
    QCOMPARE(session.Record().UseG901, useG901);
    QCOMPARE(session.PaneLines().value(1), secondLine);
    session.OpenMenu("Controller1");
    for (const QString& name : presetItems) {
        QCOMPARE(session.Item(name)->isChecked(), name == item);
    }
    // The Edit menu's marks show what the preset set.
    session.OpenMenu("Edit1");
    // The Edit menu's mark for the codes follows the record the preset set.
    QCOMPARE(session.Item("ShowG9011")->isChecked(), useG901);
    session.OpenMenu("ArcCentreDefinition1");
    for (const QString name : {"Absolute1", "CP11", "P1C1", "CP21", "P2C1"}) {
        QCOMPARE(session.Item(name)->isChecked(), name == notationItem);
    }

    // The preset is stored with the notation it set.
    const QStringList program = session.PaneLines();
    session.Close();
    session.Open();
    QCOMPARE(static_cast<int>(session.Record().Controller), preset);
    QCOMPARE(session.PaneLines(), program);
    session.OpenMenu("Controller1");
    QVERIFY(session.Item(item)->isChecked());
}

void ExternalFormTest::misreadNotationIsAProblemInTheStatusBar() {
    Session session;
    // With this header the indicator reads "No problems found", so the count after the next two
    // clicks comes from them alone.
    session.Paste("GCodeHeaderEdit", "M3 S1000");
    const auto* indicator = session.Find<QToolButton>("CheckIndicator");
    QCOMPARE(indicator->text(), QString("No problems found"));
    // P2-C with the codes switched off is one problem.
    session.Item("P2C1")->trigger();
    session.Item("ShowG9011")->trigger();
    QCOMPARE(indicator->text(), QString("1 problem"));
    // The tip names the job's thread size on its first line, then the problems.
    const QStringList tip = indicator->toolTip().split(QLatin1Char('\n'));
    QCOMPARE(tip.size(), 2);
    // The first line of the tip names the thread: diameter 12, pitch 1.
    QCOMPARE(tip[0], QString::fromUtf8("M12 \u00D7 1 fine"));
    QVERIFY2(tip[1].startsWith("The arcs are written as P2-C without a mode code."),
             qPrintable(indicator->toolTip()));
    // Choosing the controller writes what it reads: nothing left to say.
    session.Item("ControllerGrbl1")->trigger();
    QCOMPARE(indicator->text(), QString("No problems found"));
}

void ExternalFormTest::useG901TwiceRestoresTheProgram() {
    Session session;
    const QString before = session.Pane()->toPlainText();
    session.OpenMenu("Edit1");
    // The codes are on at first start.
    QVERIFY(session.Item("ShowG9011")->isChecked());

    // The first click turns the codes off. Line index 7 then sets the plane, the units and
    // absolute mode without G90.1.
    session.Item("ShowG9011")->trigger();
    QVERIFY(!session.Record().UseG901);
    QCOMPARE(session.PaneLines().value(7), QString("G17 G21 G90"));
    // The mark still shows the old state until the menu opens again.
    QVERIFY(session.Item("ShowG9011")->isChecked());
    session.OpenMenu("Edit1");
    QVERIFY(!session.Item("ShowG9011")->isChecked());

    // Turning the codes back on gives exactly the first program again, and each click counts as
    // one regeneration.
    session.Item("ShowG9011")->trigger();
    QVERIFY(session.Record().UseG901);
    QCOMPARE(session.Pane()->toPlainText(), before);
    QCOMPARE(session.regenerations->count(), 2);
}

// Each row stores a centre type number and gives the value the record must hold and the item that
// must be checked, if any.
void ExternalFormTest::storedCentreTypeIsCheckedByLowEightBits_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("centreType");
    QTest::addColumn<QString>("checked");
    QTest::newRow("3") << "3" << 3 << "CP21";
    // 260 = 256 + 4; only the low eight bits count, so the result is 4, which is P2-C.
    QTest::newRow("260 is 4") << "260" << 4 << "P2C1";
    // 7 fits in eight bits but is no known notation, so no item is checked.
    QTest::newRow("7 is unknown") << "7" << 7 << "";
    // The low eight bits are read as a signed byte: 255 becomes -1.
    QTest::newRow("255 is -1") << "255" << -1 << "";
    // -3 is the byte 253, which as a signed byte is -3 again.
    QTest::newRow("-3") << "-3" << -3 << "";
}

void ExternalFormTest::storedCentreTypeIsCheckedByLowEightBits() {
    QFETCH(QString, stored);
    QFETCH(int, centreType);
    QFETCH(QString, checked);
    // The settings hold only the centre type, so every other value is the first-start default.
    Session session("[ExternalThread]\nCentreType=" + stored.toLatin1() + "\n");
    QCOMPARE(static_cast<int>(session.Record().CentreType), centreType);
    session.OpenMenu("ArcCentreDefinition1");
    for (const QString item : {"Absolute1", "CP11", "P1C1", "CP21", "P2C1"}) {
        QCOMPARE(session.Item(item)->isChecked(), item == checked);
    }
    // The unknown-notation comment appears exactly when no item is checked.
    const bool commented = session.Pane()->toPlainText().contains(kUnknownNotationComment);
    QCOMPARE(commented, checked.isEmpty());
}

void ExternalFormTest::choosingANotationRepairsAnUnknownOne() {
    Session session("[ExternalThread]\nCentreType=7\n");
    // The comment stands for the partial arc and each of the thirteen complete circles.
    QCOMPARE(session.PaneLines().filter(kUnknownNotationComment).size(), 14);
    // Choosing a known item overwrites the unknown type, and all the comments disappear from the
    // regenerated program.
    session.Item("CP21")->trigger();
    QCOMPARE(session.Record().CentreType, spirocut::ArcCentre::CP2);
    QVERIFY(!session.Pane()->toPlainText().contains(kUnknownNotationComment));
    session.OpenMenu("ArcCentreDefinition1");
    QVERIFY(session.Item("CP21")->isChecked());
}

// Each row sets up a situation in the pane and gives the enabled state expected for Save, Select
// All and Copy after their menus open.
void ExternalFormTest::refreshEnablesByPaneContents_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("copy");
    QTest::newRow("program, nothing selected") << "program" << true << true << false;
    QTest::newRow("program, selection in the pane") << "pane selection" << true << true << true;
    // A selection in a field does not count: Copy follows only the pane's selection.
    QTest::newRow("selection in a field only") << "field selection" << true << true << false;
    QTest::newRow("pitch 0 empties the pane") << "pitch 0" << false << false << false;
    QTest::newRow("pane deleted by hand") << "pane deleted" << false << false << false;
    // A pane holding only a line break counts as having contents.
    QTest::newRow("a single blank line") << "blank line" << true << true << false;
}

void ExternalFormTest::refreshEnablesByPaneContents() {
    QFETCH(QString, situation);
    QFETCH(bool, save);
    QFETCH(bool, selectAll);
    QFETCH(bool, copy);
    Session session;
    // Set the opposite states first, so the refresh must change each of them.
    for (const char* item : {"Save1", "SelectAll1", "Copy1"}) {
        // The nested conditional picks the expected state for the item by its name.
        session.Item(item)->setEnabled(!(item == QLatin1String("Save1")        ? save
                                         : item == QLatin1String("SelectAll1") ? selectAll
                                                                               : copy));
    }
    ProgramPane* pane = session.Pane();
    if (situation == "pane selection") {
        // The caret is at the top after the start, so the first five characters of the program are
        // selected.
        pane->setSelection(pane->caret(), pane->caret() + 5);
    } else if (situation == "field selection") {
        session.Field("toolDEdit")->selectAll();
    } else if (situation == "pitch 0") {
        // A pitch of 0 leaves the pane completely empty with the caret at 0.
        session.Paste("PEdit", "0");
        QCOMPARE(pane->toPlainText(), QString());
        QCOMPARE(pane->caret(), 0);
    } else if (situation == "pane deleted") {
        // Deleting everything by hand must have the same effect on the items as a generated empty
        // pane.
        pane->selectAll();
        QTest::keyClick(pane, Qt::Key_Delete);
    } else if (situation == "blank line") {
        pane->setPlainText("\n");
    }
    // Opening each menu is what runs its refresh; the states are read after that.
    session.OpenMenu("File1");
    QCOMPARE(session.Item("Save1")->isEnabled(), save);
    // Print and Exit stay enabled whatever the pane holds.
    QVERIFY(session.Item("Print1")->isEnabled());
    QVERIFY(session.Item("Exit1")->isEnabled());
    session.OpenMenu("Edit1");
    QCOMPARE(session.Item("SelectAll1")->isEnabled(), selectAll);
    QCOMPARE(session.Item("Copy1")->isEnabled(), copy);
}

void ExternalFormTest::exitClosesWithoutQuestion() {
    Session session;
    session.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(session.form.get()));
    // Exit closes the window at once, without a question.
    session.Item("Exit1")->trigger();
    QVERIFY(!session.form->isVisible());
    // The settings are stored when the window is destroyed, after the event loop.
    QVERIFY(!QFile::exists(session.settingsPath));
    // Close() ends the session's window, and only then is the settings file written.
    session.Close();
    QVERIFY(QFile::exists(session.settingsPath));
    QVERIFY(session.errors.isEmpty());
}

// ---- Shut-down -----------------------------------------------------------------------------

void ExternalFormTest::shutDownStoresTheRecordOfTheLastRun() {
    Session session;
    // The texts chosen are each replaced on storing: an empty tool diameter, an angle outside one
    // turn and an unreadable number of starts.
    session.Paste("toolDEdit", "");
    session.Paste("SAEdit", "-90");
    session.Paste("NEdit", "two");
    session.Item("CP11")->trigger();
    session.Item("ShowG9011")->trigger();
    session.Item("MediumFit1")->trigger();
    session.Close();
    QVERIFY(session.errors.isEmpty());

    JobParameters stored;
    // The file is read back with '.' as the decimal separator; loading must succeed.
    QVERIFY(spirocut::LoadSettings(session.settingsPath.toStdString(), stored, '.'));
    // The stored values are those the last run used: the fallback 6 for the diameter, -90 + 360 =
    // 270 for the angle and the fallback 1 for the starts.
    QCOMPARE(stored.toolD, 6.0);
    QCOMPARE(stored.SA, 270.0);
    QCOMPARE(stored.N, 1);
    QCOMPARE(stored.CentreType, spirocut::ArcCentre::CP1);
    QVERIFY(!stored.UseG901);

    session.Open();
    // On the next start the fields show the stored values, not the texts typed before.
    QCOMPARE(session.Field("toolDEdit")->text(), QString("6"));
    QCOMPARE(session.Field("SAEdit")->text(), QString("270"));
    QCOMPARE(session.Field("NEdit")->text(), QString("1"));
    QCOMPARE(session.Record().CentreType, spirocut::ArcCentre::CP1);
    QVERIFY(!session.Record().UseG901);
    QCOMPARE(session.Record().ThreadFit, spirocut::Fit::MediumFit);
}

void ExternalFormTest::unwritableSettingsShowTheErrorOnce() {
    QTemporaryDir dir;
    // A folder that cannot exist: its parent is a file.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath("blocker/Data.ini");
    // Nor can the user's own folder: the job is stored nowhere, and that is said at once.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME is pointed under the same file, so the user's configuration folder cannot be
    // created either.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("blocker/config")));
    Session session({}, path);
    const QString file = dir.filePath("blocker");
    // A single message names both places and the reason each fails.
    QCOMPARE(session.errors,
             QStringList{"The job cannot be stored in " + path + " (" + file +
                         " is not a folder), nor in " + file + "/config/spirocut/Data.ini (" +
                         file + " is not a folder); it will not be stored."});
    // The window works normally despite the error: the first-start program is shown.
    QCOMPARE(session.PaneLines(), kFirstStartProgram);
    session.Close();
    // qgetenv returns a null array when the variable was not set at all, so the variable is
    // removed again instead of being set to empty.
    if (oldConfig.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    // Closing tries to store again, but no second box appears.
    QCOMPARE(session.errors.size(), 1); // no second box at the end
}

// A full stop is added when the last byte sorts after '.' (0x2E) in byte order. For example '7'
// (0x37) and '/' (0x2F) get one, while '-' (0x2D), '!' (0x21) and ')' (0x29) do not.
void ExternalFormTest::errorBoxText_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");
    // An empty message stays empty and gets no full stop.
    QTest::newRow("empty stays empty") << QByteArray("") << "";
    QTest::newRow("letter gets a full stop")
        << QByteArray("Floating point overflow") << "Floating point overflow.";
    QTest::newRow("full stop is not doubled") << QByteArray("Done.") << "Done.";
    QTest::newRow("digit sorts after the stop") << QByteArray("code 7") << "code 7.";
    QTest::newRow("slash sorts after the stop") << QByteArray("/tmp/") << "/tmp/.";
    QTest::newRow("minus sorts before the stop") << QByteArray("x -") << "x -";
    QTest::newRow("exclamation sorts before the stop") << QByteArray("No!") << "No!";
    QTest::newRow("closing bracket sorts before the stop") << QByteArray("(x)") << "(x)";
    // The message ends with a byte whose high bit is set, which sorts after '.', so a full stop is
    // added.
    QTest::newRow("8-bit character sorts after the stop") << QByteArray("Fl\xC3\xA4"
                                                                        "che")
                                                          << QString::fromUtf8("Fl\xC3\xA4"
                                                                               "che.");
}

void ExternalFormTest::errorBoxText() {
    QFETCH(QByteArray, message);
    QFETCH(QString, shown);
    // The byte string is handed over as a std::string, and the result is compared as a QString.
    QCOMPARE(spirocut::ErrorBoxText(message.toStdString()), shown);
}

// Runs under a locale with a decimal comma (a test of its own in the test command).
void ExternalFormTest::commaSeparatorInFields() {
    // Without a decimal comma in the user's locale there is nothing to check here, so the case is
    // skipped instead of failing.
    if (spirocut::UserDecimalSeparator() != ',') {
        QSKIP("the user's locale has no decimal comma");
    }
    Session session;
    // The stored default 6.35 is shown with the locale's comma.
    QCOMPARE(session.Field("toolDEdit")->text(), QString("6,35"));
    QCOMPARE(session.PaneLines().value(1), QString("(Tool Dia 6,35mm)"));
    // 12.75 is above the first start's tool length of 12.5, so the field is rewritten to that
    // length, again with a comma.
    session.Paste("LEdit", "12,75");
    QCOMPARE(session.Field("LEdit")->text(), QString("12,5"));
    QCOMPARE(session.Record().L, 12.5);
    session.Close();
    QFile file(session.settingsPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The settings file also stores the values with the comma.
    QVERIFY(file.readAll().contains("toolD=6,35"));
}

void ExternalFormTest::threadTypeItemsSwitchTheProgramCaptionsAndDiagrams() {
    // The pixels of the label's picture are compared with a freshly loaded resource, so the check
    // passes only if both images have the same size and content.
    const auto sameImage = [](const QLabel* label, const char* path) {
        return label->pixmap().toImage() == QPixmap(QString::fromLatin1(path)).toImage();
    };
    Session session;
    // The texts and hints of both thread type items are checked before any change.
    QCOMPARE(session.Item("ExternalThread1")->text(), QString("&External Thread"));
    QCOMPARE(session.Item("ExternalThread1")->statusTip(),
             QString("Mill an external thread: a bolt or stud."));
    QCOMPARE(session.Item("InternalThread1")->text(), QString("&Internal Thread"));
    QCOMPARE(session.Item("InternalThread1")->statusTip(),
             QString("Mill an internal thread: a tapped hole or nut."));
    QCOMPARE(session.Find<QMenu>("Machining1")->title(), QString("&Machining"));
    session.OpenMenu("Machining1");
    QVERIFY(session.Item("ExternalThread1")->isChecked());
    QVERIFY(!session.Item("InternalThread1")->isChecked());
    QVERIFY(sameImage(session.Find<QLabel>("Image2"), ":/diagrams/thread_side.svg"));

    // Switching to internal regenerates once, and the title line says so.
    session.Item("InternalThread1")->trigger();
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(session.Record().ThreadType, spirocut::ThreadKind::Internal);
    QCOMPARE(session.PaneLines().value(0), QString("(Internal Thread, 1 Start)"));
    session.OpenMenu("Machining1");
    QVERIFY(!session.Item("ExternalThread1")->isChecked());
    QVERIFY(session.Item("InternalThread1")->isChecked());
    // For internal threads the fit captions name the nut tolerance classes 4H, 6H and 7H.
    const QStringList internalCaptions = {"Exact Size - Clearance from Cutter", "Close Fit - 4H",
                                          "Medium Fit - 6H", "Free Fit - 7H"};
    const QStringList items = {"ExactSize1", "CloseFit1", "MediumFit1", "FreeFit1"};
    session.OpenMenu("ThreadFit1");
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(session.Item(items[i])->text(), internalCaptions[i]);
    }
    // Both diagrams switch to the nut pictures.
    QVERIFY(sameImage(session.Find<QLabel>("Image2"), ":/diagrams/nut_side.svg"));
    QVERIFY(sameImage(session.Find<QLabel>("Image3"), ":/diagrams/nut_top.svg"));
    session.Item("MediumFit1")->trigger();
    // The fit comment at line index 4 uses the internal caption.
    QCOMPARE(session.PaneLines().value(4), QString("(Thread Fit Specified: Medium Fit - 6H)"));

    // The thread type is stored: the next start is internal again, captions and all.
    session.Close();
    session.Open();
    QCOMPARE(session.Record().ThreadType, spirocut::ThreadKind::Internal);
    QCOMPARE(session.Item("CloseFit1")->text(), QString("Close Fit - 4H"));
    QVERIFY(sameImage(session.Find<QLabel>("Image3"), ":/diagrams/nut_top.svg"));

    session.Item("ExternalThread1")->trigger();
    QCOMPARE(session.PaneLines().value(0), QString("(External Thread, 1 Start)"));
    // Switching back restores the external captions 4h, 6g and 8g and the thread pictures.
    const QStringList externalCaptions = {"Exact Size - Clearance from Cutter", "Close Fit - 4h",
                                          "Medium Fit - 6g", "Free Fit - 8g"};
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(session.Item(items[i])->text(), externalCaptions[i]);
    }
    QVERIFY(sameImage(session.Find<QLabel>("Image2"), ":/diagrams/thread_side.svg"));
    QVERIFY(sameImage(session.Find<QLabel>("Image3"), ":/diagrams/thread_top.svg"));
}

// Creates the application and runs each private slot in declaration order. The member definitions
// that follow are declared in the class above, so they belong to this test all the same.
QTEST_MAIN(ExternalFormTest)
void ExternalFormTest::strategyItemsFollowTheRecordAndRegenerate() {
    Session session;
    const QStringList names = {"RightHandThread1", "LeftHandThread1", "ClimbMilling1",
                               "ConventionalMilling1"};
    const QStringList texts = {"&Right-Hand Thread", "&Left-Hand Thread", "&Climb Milling",
                               "C&onventional Milling"};
    QList<QAction*> menuItems = session.Find<QMenu>("Machining1")->actions();
    // The thread type and its fit, then a separator, then the hand and the direction.
    const auto below = menuItems.indexOf(session.Find<QMenu>("ThreadFit1")->menuAction());
    QCOMPARE(menuItems.value(below - 1), session.Item("InternalThread1"));
    QVERIFY(menuItems.value(below + 1)->isSeparator());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(session.Item(names[i])->text(), texts[i]);
        QVERIFY(!session.Item(names[i])->statusTip().isEmpty());
        // All four items come after the fit.
        QVERIFY(menuItems.indexOf(session.Item(names[i])) > below);
    }
    session.OpenMenu("Machining1");
    // At the first start, right-hand climb milling is checked.
    QVERIFY(session.Item("RightHandThread1")->isChecked());
    QVERIFY(!session.Item("LeftHandThread1")->isChecked());
    QVERIFY(session.Item("ClimbMilling1")->isChecked());
    QVERIFY(!session.Item("ConventionalMilling1")->isChecked());

    session.Item("LeftHandThread1")->trigger();
    session.Item("ConventionalMilling1")->trigger();
    // Each click regenerates once.
    QCOMPARE(session.regenerations->count(), 2);
    QCOMPARE(session.Record().Hand, spirocut::ThreadHand::Left);
    QCOMPARE(session.Record().Direction, spirocut::MillingDirection::Conventional);
    QVERIFY(
        session.PaneLines().contains("(Left-Hand Thread, Conventional Milling, 1 Radial Pass)"));
    // At least one line must begin with G3.
    QVERIFY(session.PaneLines().filter(QRegularExpression("^G3 ")).size() > 0);
    session.OpenMenu("Machining1");
    QVERIFY(!session.Item("RightHandThread1")->isChecked());
    QVERIFY(session.Item("LeftHandThread1")->isChecked());
    QVERIFY(!session.Item("ClimbMilling1")->isChecked());
    QVERIFY(session.Item("ConventionalMilling1")->isChecked());

    // Kept for the next start.
    session.Close();
    session.Open();
    QCOMPARE(session.Record().Hand, spirocut::ThreadHand::Left);
    QCOMPARE(session.Record().Direction, spirocut::MillingDirection::Conventional);
}

// Checks that the cutting passes dialog changes nothing on Cancel, and that on OK it sets the
// record and regenerates.
void ExternalFormTest::cuttingPassesDialogTakesItsValuesOnOkOnly() {
    Session session;
    QCOMPARE(session.Item("CuttingPasses1")->text(), QString("Cutting &Passes..."));
    // The timer fires from inside the event loop the dialog runs while trigger() waits for it. At
    // that moment the dialog is the active modal widget, which lets the lambda fill it and press a
    // button.
    const auto fill = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            // The dialog must be modal and use a form layout.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QVERIFY(qobject_cast<QFormLayout*>(dialog->layout()) != nullptr);
            dialog->findChild<QSpinBox*>("RadialPassesEdit")->setValue(3);
            dialog->findChild<QCheckBox*>("SpringPassCheck")->setChecked(true);
            dialog->findChild<QDoubleSpinBox*>("FitTargetEdit")->setValue(50.0);
            auto* buttons = dialog->findChild<QDialogButtonBox*>("CuttingPassesButtons");
            // OK or Cancel is clicked through the dialog's own button box.
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    };
    // Cancelled: the record keeps its one radial pass and nothing is regenerated.
    fill(false);
    session.Item("CuttingPasses1")->trigger();
    QCOMPARE(session.Record().RadialPasses, 1);
    QCOMPARE(session.regenerations->count(), 0);

    // Accepted: one regeneration, and the program now names three radial passes and a spring pass.
    fill(true);
    session.Item("CuttingPasses1")->trigger();
    QCOMPARE(session.regenerations->count(), 1);
    QCOMPARE(session.Record().RadialPasses, 3);
    QVERIFY(session.Record().SpringPass);
    QCOMPARE(session.Record().FitTarget, 50.0);
    QVERIFY(session.PaneLines().contains("(Radial pass 3 of 3)"));
    QVERIFY(session.PaneLines().contains("(Spring pass)"));
}

#include "tst_externalform.moc"
