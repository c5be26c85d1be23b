// The toolpath preview in the main window under the offscreen platform: the View menu, the
// preview following every regeneration and the hand edits of the pane, and its state kept in
// the settings file between runs. Beside them, where the preview is placed on the screen.

#include "gcode/plausibility.h"
#include "params/number_text.h"
#include "params/settings_file.h"
#include "preview/preview_painter.h"
#include "preview/toolpath_preview.h"
#include "tests/support/example_settings_file.h"
#include "tests/support/window_session.h"
#include "window/decimal_separator.h"
#include "window/externalform.h"
#include "window/preview_placement.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using spirocut::ProgramPane;
using spirocut::TExtForm;
using spirocut::ToolpathPreview;
using spirocut::testing_support::ReadBytes;

Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {

// The fired checks but the one on the header's spindle start (the jobs here have no header)
// and the one on arcs a common controller misreads (some jobs here are written in every
// notation on purpose, and the preview reads them as written).
std::vector<spirocut::CheckResult>
ChecksBesideSpindle(const std::vector<spirocut::CheckResult>& checks) {
    std::vector<spirocut::CheckResult> others;
    for (const spirocut::CheckResult& check : checks) {
        if (check.id != spirocut::CheckIds::HeaderStartsSpindle &&
            check.id != spirocut::CheckIds::ArcsReadAsWritten) {
            others.push_back(check);
        }
    }
    return others;
}

// The file the first shut-down writes when nothing was changed and no file was there.
const QByteArray kExampleFile = QByteArray::fromStdString(spirocut::testing_support::kExampleFile);

// The pause after which a hand edit of the pane reaches the preview, with room to spare.
constexpr int kAfterTypingPauseMs = 600;

// One window on a settings file of its own in a temporary folder; error boxes are recorded.
class Session : public spirocut::testing_support::WindowSession {
public:
    explicit Session(const QByteArray& settings = QByteArray()) : WindowSession(settings) {
        Open();
    }

    // Opens the window and counts the preview's readings of the program.
    void Open() {
        WindowSession::Open();
        updates = std::make_unique<QSignalSpy>(&form->Preview(), &ToolpathPreview::sceneUpdated);
    }

    void Close() {
        updates.reset();
        WindowSession::Close();
    }

    // Shows the main window as the program does after creating it.
    void Show() const {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            qFatal("the main window was not exposed");
        }
    }

    ToolpathPreview& Preview() const { return form->Preview(); }
    QAction* ViewItem() const { return Find<QAction>("ToolpathPreview1"); }
    ProgramPane* Pane() const { return PaneEdit(); }

    // Opens the View menu as the user does, which brings its check mark up to date.
    void OpenViewMenu() const { OpenMenu("View1"); }

    // Types at the end of the pane, key by key.
    void TypeIntoPane(const QString& text) const {
        Pane()->moveCaretToEnd();
        const QStringList lines = text.split('\n');
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (k > 0) {
                QTest::keyClick(Pane(), Qt::Key_Return);
            }
            QTest::keyClicks(Pane(), lines[k]);
        }
    }

    // The arcs in the pane's text.
    int PaneArcLines() const {
        int arcs = 0;
        for (const QString& line : Pane()->toPlainText().split('\n')) {
            arcs += line.startsWith("G2 ") ? 1 : 0;
        }
        return arcs;
    }

    std::unique_ptr<QSignalSpy> updates;
};

int Count(const spirocut::PreviewScene& scene, spirocut::ArcSense sense) {
    return static_cast<int>(sense == spirocut::ArcSense::Clockwise ? scene.clockwiseArcs
                                                                   : scene.counterClockwiseArcs);
}

QList<QRect> AvailableScreens() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(screen->availableGeometry());
    }
    return screens;
}

bool OnSomeScreen(const QRect& rect) {
    for (const QRect& screen : AvailableScreens()) {
        if (screen.contains(rect)) {
            return true;
        }
    }
    return false;
}

} // namespace

class PreviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    void viewMenuStandsBetweenEditAndHelp();
    void viewItemShowsAndHidesThePreview_data();
    void viewItemShowsAndHidesThePreview();
    void checkMarkFollowsThePreview_data();
    void checkMarkFollowsThePreview();
    void closingTheMainWindowEndsTheProgramAndKeepsThePreviewState_data();
    void closingTheMainWindowEndsTheProgramAndKeepsThePreviewState();

    void previewReadsEveryRegeneration_data();
    void previewReadsEveryRegeneration();
    void handEditsReachThePreviewOnceTypingPauses_data();
    void handEditsReachThePreviewOnceTypingPauses();
    void regenerationTakesOverAPendingHandEdit();
    void hiddenPreviewReadsNothingUntilShown();
    void previewReadsTheWindowsDecimalSeparator();

    void stateSurvivesARestart_data();
    void stateSurvivesARestart();
    void storedGeometryIsBroughtOntoAScreen_data();
    void storedGeometryIsBroughtOntoAScreen();
    void unusedPreviewLeavesTheFileAsBefore_data();
    void unusedPreviewLeavesTheFileAsBefore();

    void placement_data();
    void placement();
};

// ---- The View menu -------------------------------------------------------------------------

void PreviewWindowTest::viewMenuStandsBetweenEditAndHelp() {
    Session session;
    QStringList menus;
    for (const QAction* item : session.form->menuBar()->actions()) {
        QVERIFY(item->menu() != nullptr);
        menus.append(item->menu()->objectName() + "=" + item->text());
    }
    QCOMPARE(menus, (QStringList{"File1=&File", "Edit1=&Edit", "Machining1=&Machining",
                                 "View1=&View", "Help1=&Help"}));

    const QList<QAction*> items = session.Find<QMenu>("View1")->actions();
    QCOMPARE(items.size(), 1);
    QAction* item = items.first();
    QCOMPARE(item, session.ViewItem());
    QCOMPARE(item->text(), QString("Toolpath &Preview"));
    QCOMPARE(item->statusTip(),
             QString("Show the cutter path of the program in a preview window."));
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    QVERIFY(item->shortcut().isEmpty());
    QVERIFY(item->icon().isNull());
    // The hint reaches the user only through the status bar.
    QVERIFY(!session.Find<QMenu>("View1")->toolTipsVisible());
}

void PreviewWindowTest::viewItemShowsAndHidesThePreview_data() {
    QTest::addColumn<int>("choices");
    QTest::addColumn<bool>("shown");
    QTest::newRow("chosen once shows it") << 1 << true;
    QTest::newRow("chosen twice hides it again") << 2 << false;
    QTest::newRow("chosen three times shows it again") << 3 << true;
}

void PreviewWindowTest::viewItemShowsAndHidesThePreview() {
    QFETCH(int, choices);
    QFETCH(bool, shown);
    Session session;
    session.Show();
    ToolpathPreview& preview = session.Preview();
    QVERIFY(!preview.isVisible());
    for (int k = 0; k < choices; ++k) {
        session.ViewItem()->trigger();
    }
    QCOMPARE(preview.isVisible(), shown);
    QCOMPARE(session.ViewItem()->isChecked(), shown);
    session.OpenViewMenu();
    QCOMPARE(session.ViewItem()->isChecked(), shown);
    // A tool window of its own beside the main window, with its title.
    QVERIFY(preview.isWindow());
    QVERIFY(preview.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(preview.parentWidget(), session.form.get());
    QCOMPARE(preview.windowTitle(), QString("Spirocut Toolpath Preview"));
    if (shown) {
        QVERIFY(OnSomeScreen(preview.geometry()));
        QCOMPARE(preview.scene().starts.size(), std::size_t{1});
    }
    QVERIFY(session.errors.isEmpty());
}

void PreviewWindowTest::checkMarkFollowsThePreview_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("closed from its title bar") << "close";
    QTest::newRow("closed while its menu is open") << "close in menu";
    QTest::newRow("a mark set by mistake is put right when the menu opens") << "wrong mark";
}

void PreviewWindowTest::checkMarkFollowsThePreview() {
    QFETCH(QString, how);
    Session session;
    session.Show();
    QAction* item = session.ViewItem();
    if (how == "wrong mark") {
        item->setChecked(true);
        session.OpenViewMenu();
        QVERIFY(!item->isChecked());
        return;
    }
    item->trigger();
    QVERIFY(item->isChecked());
    if (how == "close in menu") {
        QMenu* menu = session.Find<QMenu>("View1");
        menu->popup(QPoint(0, 0));
        QVERIFY(session.Preview().close());
        QVERIFY(!item->isChecked());
        menu->hide();
    } else {
        QVERIFY(session.Preview().close());
        QVERIFY(!item->isChecked());
    }
    session.OpenViewMenu();
    QVERIFY(!item->isChecked());
    // Choosing the item again shows it again.
    item->trigger();
    QVERIFY(session.Preview().isVisible());
    QVERIFY(item->isChecked());
}

void PreviewWindowTest::closingTheMainWindowEndsTheProgramAndKeepsThePreviewState_data() {
    QTest::addColumn<bool>("closedFirst");
    QTest::newRow("preview open") << false;
    QTest::newRow("preview closed before") << true;
}

void PreviewWindowTest::closingTheMainWindowEndsTheProgramAndKeepsThePreviewState() {
    QFETCH(bool, closedFirst);
    Session session;
    session.Show();
    session.ViewItem()->trigger();
    QVERIFY(session.Preview().isVisible());
    if (closedFirst) {
        session.Preview().close();
    }
    // The main window is closed inside the event loop, as the user closes it; the tool window
    // must not keep the loop running on its own.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer::singleShot(0, session.form.get(), [&session] { session.form->close(); });
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    stuck.start(10'000);
    QCOMPARE(QApplication::exec(), 0);
    stuck.stop();
    QCOMPARE(lastClosed.count(), 1);
    session.Close();
    QVERIFY(session.errors.isEmpty());
    // The application closes the preview as it quits; what counts is what the user left.
    QVERIFY(ReadBytes(session.settingsPath)
                .contains(closedFirst ? "[Preview]\nOpen=0\n" : "[Preview]\nOpen=1\n"));
}

// ---- What the preview reads ----------------------------------------------------------------

void PreviewWindowTest::previewReadsEveryRegeneration_data() {
    QTest::addColumn<QString>("field"); // or the menu item chosen
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("starts");
    QTest::newRow("N 2") << "NEdit"
                         << "2" << 2;
    QTest::newRow("N 3") << "NEdit"
                         << "3" << 3;
    QTest::newRow("finer pitch, more turns") << "PEdit"
                                             << "0.75" << 1;
    QTest::newRow("shorter thread") << "LEdit"
                                    << "4" << 1;
    QTest::newRow("notation C-P1") << "CP11" << QString() << 1;
    QTest::newRow("without G90.1") << "ShowG9011" << QString() << 1;
}

void PreviewWindowTest::previewReadsEveryRegeneration() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, starts);
    Session session;
    session.Show();
    session.ViewItem()->trigger();
    QCOMPARE(session.updates->count(), 1);
    const int arcsBefore = Count(session.Preview().scene(), spirocut::ArcSense::Clockwise);
    QCOMPARE(arcsBefore, session.PaneArcLines());

    if (text.isNull()) {
        session.Find<QAction>(field)->trigger();
    } else {
        session.Paste(field, text);
    }
    // One reading per regeneration: loading the pane is no hand edit.
    QCOMPARE(session.updates->count(), 2);
    QTest::qWait(kAfterTypingPauseMs);
    QCOMPARE(session.updates->count(), 2);

    const spirocut::PreviewScene& scene = session.Preview().scene();
    QCOMPARE(scene.reading.problemCount, std::size_t{0});
    QCOMPARE(scene.starts.size(), static_cast<std::size_t>(starts));
    // The paths came drawn ahead, beside the writer, for the frame the preview paints in.
    QVERIFY(scene.drawnAhead != nullptr);
    QCOMPARE(scene.drawnAhead->frame.area, session.Preview().viewFrame().area);
    QCOMPARE(Count(scene, spirocut::ArcSense::Clockwise), session.PaneArcLines());
    if (text.isNull()) {
        QCOMPARE(Count(scene, spirocut::ArcSense::Clockwise), arcsBefore);
    } else {
        QVERIFY(Count(scene, spirocut::ArcSense::Clockwise) != arcsBefore);
    }
    QVERIFY(ChecksBesideSpindle(scene.checks).empty());
    QVERIFY(session.errors.isEmpty());
}

void PreviewWindowTest::handEditsReachThePreviewOnceTypingPauses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("addedMoves");
    QTest::addColumn<int>("addedProblems");
    QTest::addColumn<double>("maxX");
    QTest::newRow("a feed move") << "G1 X30 Y0\n" << 1 << 0 << 30.0;
    QTest::newRow("a rapid move and a comment") << "(out)\nG0 X25\n" << 1 << 0 << 25.0;
    QTest::newRow("a line the reader does not follow") << "G18 G3 X1 Y1 I1 J1\n"
                                                       << 0 << 1 << 10.175;
}

void PreviewWindowTest::handEditsReachThePreviewOnceTypingPauses() {
    QFETCH(QString, typed);
    QFETCH(int, addedMoves);
    QFETCH(int, addedProblems);
    QFETCH(double, maxX);
    Session session;
    session.Show();
    session.ViewItem()->trigger();
    const std::size_t moves = session.Preview().scene().moveCount;
    QCOMPARE(session.updates->count(), 1);

    session.TypeIntoPane(typed);
    // Every keystroke changed the pane; none has been read yet.
    QCOMPARE(session.updates->count(), 1);
    QTRY_COMPARE(session.updates->count(), 2);
    QTest::qWait(kAfterTypingPauseMs);
    QCOMPARE(session.updates->count(), 2);

    const spirocut::PreviewScene& scene = session.Preview().scene();
    QCOMPARE(scene.moveCount, moves + addedMoves);
    QCOMPARE(scene.reading.problemCount, static_cast<std::size_t>(addedProblems));
    QVERIFY(qAbs(scene.pathBounds.max.X - maxX) < 1.0e-9);
    // The edit stays in the pane: the preview only reads it.
    QVERIFY(session.Pane()->toPlainText().endsWith(typed));
}

void PreviewWindowTest::regenerationTakesOverAPendingHandEdit() {
    Session session;
    session.Show();
    session.ViewItem()->trigger();
    session.TypeIntoPane("G1 X30 Y0\n");
    session.Paste("NEdit", "2");
    QCOMPARE(session.updates->count(), 2);
    QTest::qWait(kAfterTypingPauseMs);
    // The regeneration replaced the typed text; nothing is left to read.
    QCOMPARE(session.updates->count(), 2);
    QCOMPARE(session.Preview().scene().starts.size(), std::size_t{2});
    QVERIFY(session.Preview().scene().pathBounds.max.X < 30.0);
}

void PreviewWindowTest::hiddenPreviewReadsNothingUntilShown() {
    Session session;
    session.Show();
    session.Paste("NEdit", "2");
    session.Paste("NEdit", "4");
    session.TypeIntoPane("G1 X30 Y0\n");
    QTest::qWait(kAfterTypingPauseMs);
    QCOMPARE(session.updates->count(), 0);

    // Shown, it reads the pane once, hand edit included.
    session.ViewItem()->trigger();
    QCOMPARE(session.updates->count(), 1);
    QCOMPARE(session.Preview().scene().starts.size(), std::size_t{4});
    QVERIFY(qAbs(session.Preview().scene().pathBounds.max.X - 30.0) < 1.0e-9);

    // Hidden again, it stops reading; shown again, it catches up once.
    session.ViewItem()->trigger();
    session.Paste("NEdit", "3");
    QCOMPARE(session.updates->count(), 1);
    session.ViewItem()->trigger();
    QCOMPARE(session.updates->count(), 2);
    QCOMPARE(session.Preview().scene().starts.size(), std::size_t{3});
    // Shown with nothing new, it reads nothing.
    session.ViewItem()->trigger();
    session.ViewItem()->trigger();
    QCOMPARE(session.updates->count(), 2);
}

// Runs under a locale with a decimal comma as well (a test of its own in the test command).
// The generator writes every number with "."; a hand edit may use the user's separator.
void PreviewWindowTest::previewReadsTheWindowsDecimalSeparator() {
    Session session;
    session.Show();
    session.ViewItem()->trigger();
    const QChar separator = QLatin1Char(spirocut::UserDecimalSeparator());
    session.TypeIntoPane(QString("G1 X30") + separator + "5 Y0\n");
    QTRY_COMPARE(session.updates->count(), 2);
    const spirocut::PreviewScene& scene = session.Preview().scene();
    QCOMPARE(scene.reading.problemCount, std::size_t{0});
    QCOMPARE(scene.starts.size(), std::size_t{1});
    QVERIFY(qAbs(scene.pathBounds.max.X - 30.5) < 1.0e-9);
    QVERIFY(qAbs(scene.pathBounds.min.Z - -10.0) < 1.0e-9);
    // After an announced change of the regional settings the preview still reads the pane.
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(session.form.get(), &change);
    session.Paste("NEdit", "2");
    QCOMPARE(session.Preview().scene().reading.problemCount, std::size_t{0});
    QCOMPARE(session.Preview().scene().starts.size(), std::size_t{2});
}

// ---- Between runs --------------------------------------------------------------------------

void PreviewWindowTest::stateSurvivesARestart_data() {
    QTest::addColumn<bool>("closedAgain");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("open at shut-down") << false << QRect(60, 70, 640, 480);
    QTest::newRow("closed again before shut-down") << true << QRect(30, 40, 500, 300);
}

void PreviewWindowTest::stateSurvivesARestart() {
    QFETCH(bool, closedAgain);
    QFETCH(QRect, geometry);
    QVERIFY(OnSomeScreen(geometry));
    Session session;
    session.Show();
    session.ViewItem()->trigger();
    session.Preview().setGeometry(geometry);
    QTRY_COMPARE(session.Preview().geometry(), geometry);
    if (closedAgain) {
        session.Preview().close();
    }
    session.Close();
    QVERIFY(session.errors.isEmpty());

    const QByteArray file = ReadBytes(session.settingsPath);
    QVERIFY(file.startsWith(kExampleFile));
    const QByteArray section = "[Preview]\nOpen=" + QByteArray(closedAgain ? "0" : "1") +
                               "\nGeometry=" + QByteArray::number(geometry.x()) + "," +
                               QByteArray::number(geometry.y()) + "," +
                               QByteArray::number(geometry.width()) + "," +
                               QByteArray::number(geometry.height()) + "\n";
    QCOMPARE(file.mid(kExampleFile.size()), section);

    session.Open();
    // The preview reappears with the main window, not before it.
    QVERIFY(!session.Preview().isVisible());
    session.Show();
    QCOMPARE(session.Preview().isVisible(), !closedAgain);
    QCOMPARE(session.ViewItem()->isChecked(), !closedAgain);
    if (closedAgain) {
        session.ViewItem()->trigger();
    }
    QCOMPARE(session.Preview().geometry(), geometry);
    QCOMPARE(session.Preview().scene().starts.size(), std::size_t{1});
    QCOMPARE(session.updates->count(), 1);

    // Unchanged, the next shut-down writes the same file again.
    session.Preview().close();
    session.Close();
    QCOMPARE(ReadBytes(session.settingsPath),
             kExampleFile + QByteArray(section).replace("Open=1", "Open=0"));
}

void PreviewWindowTest::storedGeometryIsBroughtOntoAScreen_data() {
    QTest::addColumn<QByteArray>("geometry");
    QTest::addColumn<QSize>("largest");
    QTest::newRow("beyond the right edge") << QByteArray("5000,40,500,300") << QSize(500, 300);
    QTest::newRow("above and left of the screen")
        << QByteArray("-3000,-2000,400,300") << QSize(400, 300);
    QTest::newRow("larger than the screen") << QByteArray("0,0,9000,7000") << QSize(9000, 7000);
    QTest::newRow("half off the bottom") << QByteArray("20,500,400,300") << QSize(400, 300);
}

void PreviewWindowTest::storedGeometryIsBroughtOntoAScreen() {
    QFETCH(QByteArray, geometry);
    QFETCH(QSize, largest);
    Session session(kExampleFile + "[Preview]\nOpen=1\nGeometry=" + geometry + "\n");
    session.Show();
    QVERIFY(session.Preview().isVisible());
    const QRect placed = session.Preview().geometry();
    QVERIFY2(OnSomeScreen(placed), qPrintable(QString("%1,%2 %3x%4")
                                                  .arg(placed.x())
                                                  .arg(placed.y())
                                                  .arg(placed.width())
                                                  .arg(placed.height())));
    QVERIFY(placed.width() <= largest.width());
    QVERIFY(placed.height() <= largest.height());
    // Moved only as far as needed: a side that fits keeps its size.
    const QRect screen = AvailableScreens().value(0);
    if (largest.width() <= screen.width()) {
        QCOMPARE(placed.width(), largest.width());
    }
    if (largest.height() <= screen.height()) {
        QCOMPARE(placed.height(), largest.height());
    }
}

void PreviewWindowTest::unusedPreviewLeavesTheFileAsBefore_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("first start writes the example file") << QByteArray() << kExampleFile;
    QTest::newRow("the example file stays as it is") << kExampleFile << kExampleFile;
    const QByteArray closed = kExampleFile + "[Preview]\nOpen=0\nGeometry=40,60,500,300\n";
    QTest::newRow("a closed preview's section stays as it is") << closed << closed;
    const QByteArray lost = kExampleFile + "[Preview]\nOpen=0\nGeometry=nowhere\n";
    QTest::newRow("an unreadable geometry is emptied")
        << lost << kExampleFile + "[Preview]\nOpen=0\nGeometry=\n";
}

void PreviewWindowTest::unusedPreviewLeavesTheFileAsBefore() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    Session session(before);
    session.Show();
    QVERIFY(!session.Preview().isVisible());
    session.Paste("NEdit", "2");
    session.Paste("NEdit", "1");
    QCOMPARE(session.updates->count(), 0);
    session.Close();
    QVERIFY(session.errors.isEmpty());
    QCOMPARE(ReadBytes(session.settingsPath), after);
}

// ---- Placement -----------------------------------------------------------------------------

void PreviewWindowTest::placement_data() {
    QTest::addColumn<std::optional<QRect>>("stored");
    QTest::addColumn<QRect>("mainFrame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");
    const QList<QRect> wide = {QRect(0, 0, 1920, 1040)};
    const QList<QRect> small = {QRect(0, 0, 1024, 768)};
    const QList<QRect> twoScreens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    // Frames 4 pixels wide with a title bar 24 high; default size 700 x 500; gap 8.
    QTest::newRow("beside the main window on the right")
        << std::optional<QRect>() << QRect(100, 50, 857, 680) << wide
        << QRect(100 + 857 + 8 + 4, 50 + 24, 700, 500);
    QTest::newRow("on the left when only the left has room")
        << std::optional<QRect>() << QRect(1100, 50, 800, 680) << wide
        << QRect(1100 - 8 - 4 - 700, 74, 700, 500);
    QTest::newRow("against the screen's right edge when neither side has room")
        << std::optional<QRect>() << QRect(87, 40, 857, 680) << small
        << QRect(1024 - 4 - 700, 64, 700, 500);
    QTest::newRow("raised to stay above the bottom edge")
        << std::optional<QRect>() << QRect(100, 600, 857, 400) << wide
        << QRect(969, 1040 - 4 - 500, 700, 500);
    QTest::newRow("on the second screen beside a main window there")
        << std::optional<QRect>() << QRect(1950, 30, 500, 400) << twoScreens
        << QRect(1950 + 500 + 8 + 4, 54, 700, 500);
    QTest::newRow("narrower on the right even when the left has more room")
        << std::optional<QRect>() << QRect(600, 50, 857, 680) << wide
        << QRect(600 + 857 + 8 + 4, 74, 1916 - 1469, 500);
    QTest::newRow("narrower on the right of a centred main window")
        << std::optional<QRect>() << QRect(531, 200, 857, 680) << wide
        << QRect(531 + 857 + 8 + 4, 224, 516, 500);
    QTest::newRow("narrower on the left when only the left has room enough")
        << std::optional<QRect>() << QRect(700, 50, 857, 680) << wide
        << QRect(4, 74, 700 - 8 - 4 - 4, 500);
    QTest::newRow("made smaller on a small screen, then narrower beside the main window")
        << std::optional<QRect>() << QRect(0, 0, 300, 200) << QList<QRect>{QRect(0, 0, 640, 480)}
        << QRect(312, 24, 640 - 4 - 312, 452);
    QTest::newRow("stored and on the screen: kept")
        << std::optional<QRect>(QRect(300, 200, 640, 480)) << QRect(100, 50, 857, 680) << wide
        << QRect(300, 200, 640, 480);
    QTest::newRow("stored on the second screen: kept")
        << std::optional<QRect>(QRect(2000, 100, 800, 600)) << QRect(100, 50, 857, 680)
        << twoScreens << QRect(2000, 100, 800, 600);
    QTest::newRow("stored on a screen gone: onto the main window's")
        << std::optional<QRect>(QRect(2000, 100, 800, 600)) << QRect(100, 50, 857, 680) << wide
        << QRect(1920 - 4 - 800, 100, 800, 600);
    QTest::newRow("stored across two screens: onto the one it overlaps most")
        << std::optional<QRect>(QRect(1800, 100, 800, 600)) << QRect(100, 50, 857, 680)
        << twoScreens << QRect(1924, 100, 800, 600);
    QTest::newRow("stored with its title bar above the screen: moved down")
        << std::optional<QRect>(QRect(300, 5, 640, 480)) << QRect(100, 50, 857, 680) << wide
        << QRect(300, 24, 640, 480);
    QTest::newRow("stored larger than the screen: made to fit")
        << std::optional<QRect>(QRect(-50, -50, 4000, 3000)) << QRect(100, 50, 857, 680) << wide
        << QRect(4, 24, 1912, 1012);
    QTest::newRow("stored smaller than the least size: made that size")
        << std::optional<QRect>(QRect(10, 30, 50, 40)) << QRect(100, 50, 857, 680) << wide
        << QRect(10, 30, 300, 150);
    QTest::newRow("no screen: as wanted")
        << std::optional<QRect>(QRect(-5000, 7000, 640, 480)) << QRect(100, 50, 857, 680)
        << QList<QRect>{} << QRect(-5000, 7000, 640, 480);
}

void PreviewWindowTest::placement() {
    QFETCH(std::optional<QRect>, stored);
    QFETCH(QRect, mainFrame);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    spirocut::PreviewPlacementInput input;
    input.stored = stored;
    input.defaultSize = QSize(700, 500);
    input.minimumSize = QSize(300, 150);
    input.mainFrame = mainFrame;
    input.frame = QMargins(4, 24, 4, 4);
    input.screens = screens;
    QCOMPARE(spirocut::PlacePreview(input), placed);
}

QTEST_MAIN(PreviewWindowTest)
#include "tst_preview_window.moc"
