#include "preview/toolpath_preview.h"

#include "gcode/plausibility.h"

#include "gcode/thread_geometry.h"
#include "tests/support/generated_program.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "preview/preview_painter.h"

#include <cmath>
#include <memory>
#include <random>
#include <set>

using namespace spirocut;

namespace {

// A header that starts the spindle, so that the check on it stays quiet.
constexpr const char* kSpindleStart = "T1 M6 S3000 M3";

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

QString ProgramOf(const JobParameters& job) {
    return QString::fromStdString(testing_support::ProgramText(job));
}

JobParameters DenseJob() {
    JobParameters job = testing_support::FirstStartJob();
    job.P = 0.02;
    job.N = 150;
    return job;
}

QString RandomText(std::size_t size) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(1, 255);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    for (char& c : bytes) {
        c = static_cast<char>(byte(random));
    }
    return QString::fromLatin1(bytes);
}

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The colour of the side view's work, as the painter fills it.
const QColor kSideWorkColour(235, 235, 228);
// The colour of the job's reference circles and the centre's cross.
const QColor kReferenceColour(150, 150, 150);

QImage RenderCanvas(ToolpathPreview& preview) {
    auto* canvas = preview.findChild<ToolpathCanvas*>(QStringLiteral("previewCanvas"));
    QImage image(canvas->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    canvas->render(&image);
    return image;
}

QStringList Roles(const QListWidget* list) {
    QStringList roles;
    for (int row = 0; row < list->count(); ++row) {
        roles << list->item(row)->data(Qt::UserRole).toString();
    }
    return roles;
}

} // namespace

Q_DECLARE_METATYPE(spirocut::JobParameters)
Q_DECLARE_METATYPE(std::vector<spirocut::Hole>)

class ToolpathPreviewTest : public QObject {
    Q_OBJECT

private slots:
    // The generator's own program is drawn from its plan; a hand edit given as text is read.
    void shouldDrawThePlanUntilTextIsGiven() {
        JobParameters job = testing_support::WorkedExampleJob();
        job.Header = kSpindleStart;
        job.Direction = MillingDirection::Conventional; // counter-clockwise arcs
        job.N = 2;
        job.P = 3.0;
        ToolpathPreview preview;
        QSignalSpy updates(&preview, &ToolpathPreview::sceneUpdated);
        preview.setPlannedProgram(job);
        QCOMPARE(updates.count(), 0); // hidden: only kept
        preview.show();
        QCOMPARE(updates.count(), 1);
        const std::size_t plannedMoves = preview.scene().moveCount;
        QVERIFY(plannedMoves > 0);
        QCOMPARE(preview.scene().reading.problemCount, std::size_t{0});
        QCOMPARE(preview.scene().starts.size(), std::size_t{2});
        const Bounds3 plannedBounds = preview.scene().pathBounds;

        preview.setProgram(ProgramOf(job) + QStringLiteral("G18\n"), job);
        QCOMPARE(updates.count(), 2);
        QCOMPARE(preview.scene().reading.problemCount, std::size_t{1});
        QCOMPARE(preview.scene().moveCount, plannedMoves);
        QVERIFY(std::fabs(preview.scene().pathBounds.max.X - plannedBounds.max.X) < 1.0e-4);
        QVERIFY(std::fabs(preview.scene().pathBounds.min.Y - plannedBounds.min.Y) < 1.0e-4);
    }

    // The section view beside the paths shows the nut's zone and the profile as cut, red on the
    // zone's green; a job without a section shows none.
    void shouldShowTheSectionAsCutBesideThePaths() {
        JobParameters job = StoredDefaults();
        job.Header = kSpindleStart;
        job.ThreadType = ThreadKind::Internal;
        job.D = 12.0;
        job.P = 1.75;
        job.toolD = 8.0;
        job.toolD1 = 6.0;
        job.ThreadFit = Fit::MediumFit;
        job.FitTarget = 50.0;
        ToolpathPreview preview;
        preview.setPlannedProgram(job);
        preview.show();
        auto* section = preview.findChild<SectionView*>(QStringLiteral("previewSection"));
        QVERIFY(section != nullptr);
        QVERIFY(section->figure().has_value());
        const QImage image = section->grab().toImage();
        int red = 0;
        int green = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                red += colour.red() > 150 && colour.green() < 90 && colour.blue() < 90 ? 1 : 0;
                green += colour == QColor(170, 215, 170) ? 1 : 0;
            }
        }
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
        QVERIFY2(green > 50, qPrintable(QString::number(green)));

        job.P = 0.0;
        preview.setPlannedProgram(job);
        QVERIFY(!section->figure().has_value());
    }

    void shouldBeAToolWindowWithItsTitle() {
        QWidget owner;
        ToolpathPreview preview(&owner);
        QCOMPARE(preview.windowTitle(), QStringLiteral("Spirocut Toolpath Preview"));
        QVERIFY(preview.windowFlags().testFlag(Qt::Tool));
        QVERIFY(preview.isWindow());
        QVERIFY(preview.findChild<ToolpathCanvas*>(QStringLiteral("previewCanvas")) != nullptr);
        QVERIFY(preview.findChild<QListWidget*>(QStringLiteral("previewMessages")) != nullptr);
    }

    void shouldCountTheMovesOfEveryStart_data() {
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("notation");
        QTest::addColumn<bool>("useG901");
        // The worked example: a partial arc and eight circles, the feed-away, the retract,
        // and from the second start on the rapid move from the previous start.
        QTest::newRow("oneStartAbsolute") << 1 << 0 << true;
        QTest::newRow("threeStartsCentreMinusStart") << 3 << 1 << true;
        QTest::newRow("fourStartsEndMinusCentre") << 4 << 4 << false;
        QTest::newRow("sixStartsCentreMinusEnd") << 6 << 3 << false;
    }

    void shouldCountTheMovesOfEveryStart() {
        QFETCH(int, starts);
        QFETCH(int, notation);
        QFETCH(bool, useG901);
        JobParameters job = testing_support::WorkedExampleJob();
        job.N = starts;
        job.CentreType = static_cast<ArcCentre>(notation);
        job.UseG901 = useG901;
        ToolpathPreview preview;
        preview.setProgram(ProgramOf(job), job);
        const PreviewScene& scene = preview.scene();
        const double pathRadius = PathRadius(
            ComputeFit(job.D, job.P, job.N, job.ThreadFit).shankUpper, job.toolD, job.P, job.N);
        QCOMPARE(scene.reading.problemCount, std::size_t{0});
        QCOMPARE(scene.starts.size(), static_cast<std::size_t>(starts));
        for (const StartSummary& start : scene.starts) {
            QCOMPARE(start.arcs, std::size_t{9});
            QCOMPARE(start.feeds, std::size_t{1});
            QCOMPARE(start.rapids, std::size_t{start.startNumber == 1 ? 1u : 2u});
            QVERIFY(start.startPoint.has_value());
            // Every start begins on the cutter path about the thread centre.
            QVERIFY(
                std::fabs(std::hypot(start.startPoint->X - job.CX, start.startPoint->Y - job.CY) -
                          pathRadius) < 1.0e-5);
        }
        QVERIFY(ChecksBesideSpindle(scene.checks).empty());
    }

    void shouldBoundThePathOfTheFirstStartProgram() {
        const JobParameters job = testing_support::FirstStartJob();
        ToolpathPreview preview;
        preview.setProgramLines(testing_support::ProgramLines(job), job);
        const Bounds3& bounds = preview.scene().pathBounds;
        QVERIFY(!bounds.empty);
        // Circles of radius 8.41723 about the origin; the feed-away ends at X 10.175; from
        // clearance height 3.5 down to the thread bottom at -10.
        const double expected[6] = {-8.41723, -8.41723, -10.0, 10.175, 8.41723, 3.5};
        const double actual[6] = {bounds.min.X, bounds.min.Y, bounds.min.Z,
                                  bounds.max.X, bounds.max.Y, bounds.max.Z};
        for (int k = 0; k < 6; ++k) {
            QVERIFY2(std::fabs(actual[k] - expected[k]) < 1.0e-9, qPrintable(QString::number(k)));
        }
        const SceneReference& reference = preview.scene().reference;
        QCOMPARE(reference.majorRadius.value_or(0.0), 6.0);
        QVERIFY(std::fabs(reference.minorRadius.value_or(0.0) - 10.48446 / 2.0) < 1.0e-5);
        QCOMPARE(reference.clearanceZ.value_or(0.0), 3.5);
        QCOMPARE(reference.bottomZ.value_or(0.0), -10.0);
        QCOMPARE(reference.toolBottomZ.value_or(0.0), -11.5);
    }

    void shouldWaitWhileHiddenAndReadWhenShown() {
        const JobParameters job = testing_support::FirstStartJob();
        ToolpathPreview preview;
        QSignalSpy updated(&preview, &ToolpathPreview::sceneUpdated);
        preview.setProgram(ProgramOf(job), job);
        QCOMPARE(updated.count(), 0);
        preview.show();
        QCOMPARE(updated.count(), 1);
        QCOMPARE(preview.scene().starts.size(), std::size_t{1});
        JobParameters twoStarts = job;
        twoStarts.N = 2;
        preview.setProgram(ProgramOf(twoStarts), twoStarts);
        QCOMPARE(updated.count(), 2);
        QCOMPARE(preview.scene().starts.size(), std::size_t{2});
    }

    void shouldTellWhenShownAndHidden() {
        ToolpathPreview preview;
        QSignalSpy visibility(&preview, &ToolpathPreview::visibilityChanged);
        preview.show();
        preview.hide();
        QCOMPARE(visibility.count(), 2);
        QCOMPARE(visibility.at(0).at(0).toBool(), true);
        QCOMPARE(visibility.at(1).at(0).toBool(), false);
    }

    void shouldListFiredChecksAndUnreadLines() {
        JobParameters job = testing_support::FirstStartJob();
        job.Header = kSpindleStart;
        job.toolD1 = 5.5; // the neck rubs the crest
        std::vector<std::string> lines = testing_support::ProgramLines(job);
        lines.insert(lines.begin() + 20, "G18 G3 X1 Y1 I1 J1");
        ToolpathPreview preview;
        preview.setProgramLines(lines, job);
        preview.show();
        const auto* list = preview.findChild<QListWidget*>(QStringLiteral("previewMessages"));
        QVERIFY(list != nullptr);
        QCOMPARE(Roles(list),
                 (QStringList{QStringLiteral("neck-clears-crest"), QStringLiteral("reader")}));
        QVERIFY(list->item(0)->text().contains(QStringLiteral("0.7578 mm")));
        QVERIFY(list->item(1)->text().startsWith(QStringLiteral("Line 21: ")));
        QVERIFY(list->item(1)->text().contains(QStringLiteral("G3 X1 Y1 I1 J1")));
    }

    void shouldShowTheOtherPathWhenG911MisreadsTheNotation() {
        JobParameters job = testing_support::WorkedExampleJob();
        job.Header = kSpindleStart;
        job.CentreType = ArcCentre::P1C;
        job.UseG901 = true;
        ToolpathPreview preview;
        preview.setProgram(ProgramOf(job), job);
        const PreviewScene& scene = preview.scene();
        QCOMPARE(scene.checks.size(), std::size_t{1});
        QCOMPARE(QString::fromLatin1(scene.checks[0].id.data(), scene.checks[0].id.size()),
                 QStringLiteral("notation-with-g90.1"));
        // The circles turn about the point mirrored through the partial arc's end, so the
        // path reaches twice as far from the thread centre.
        QVERIFY(scene.pathBounds.max.X - scene.pathBounds.min.X > 2.5 * 7.86);
    }

    void shouldSaySoWhenNothingIsWrong() {
        JobParameters job = testing_support::FirstStartJob();
        job.Header = kSpindleStart;
        ToolpathPreview preview;
        preview.setProgram(ProgramOf(job), job);
        preview.show();
        const auto* list = preview.findChild<QListWidget*>(QStringLiteral("previewMessages"));
        QVERIFY(list != nullptr);
        QCOMPARE(Roles(list), QStringList{QStringLiteral("none")});
        // A hand edit the reader cannot follow takes its place.
        preview.setProgram(ProgramOf(job) + QStringLiteral("G3 X1\n"), job);
        QCOMPARE(Roles(list), QStringList{QStringLiteral("reader")});
    }

    void shouldListTheNotationACommonControllerMisreads() {
        JobParameters job = testing_support::FirstStartJob();
        job.Header = kSpindleStart;
        job.CentreType = ArcCentre::P2C;
        job.UseG901 = false;
        ToolpathPreview preview;
        preview.setProgram(ProgramOf(job), job);
        preview.show();
        const auto* list = preview.findChild<QListWidget*>(QStringLiteral("previewMessages"));
        QVERIFY(list != nullptr);
        QCOMPARE(Roles(list), QStringList{QStringLiteral("arcs-read-as-written")});
        QVERIFY(list->item(0)->text().contains(QStringLiteral("P2-C without a mode code")));
    }

    void shouldLayTheViewsOutInTheCanvas_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<bool>("inARow");
        QTest::newRow("wideCanvasInARow") << QRect(0, 0, 960, 420) << true;
        QTest::newRow("twiceAsWideInARow") << QRect(0, 0, 600, 300) << true;
        QTest::newRow("offsetWideCanvasInARow") << QRect(6, 9, 800, 300) << true;
        QTest::newRow("narrowCanvasTwoOverOne") << QRect(0, 0, 515, 430) << false;
        QTest::newRow("tallCanvasTwoOverOne") << QRect(3, 4, 300, 800) << false;
    }

    void shouldLayTheViewsOutInTheCanvas() {
        QFETCH(QRect, area);
        QFETCH(bool, inARow);
        const QRect top = ViewRect(area, PreviewView::Top);
        const QRect side = ViewRect(area, PreviewView::Side);
        const QRect iso = ViewRect(area, PreviewView::Iso);
        for (const QRect& view : {top, side, iso}) {
            QVERIFY(area.contains(view));
        }
        QVERIFY(!top.intersects(side));
        QVERIFY(!top.intersects(iso));
        QVERIFY(!side.intersects(iso));
        // Only the gaps between the views are left over.
        const qint64 covered = qint64{top.width()} * top.height() +
                               qint64{side.width()} * side.height() +
                               qint64{iso.width()} * iso.height();
        QVERIFY(covered >= qint64{area.width()} * area.height() * 95 / 100);
        QCOMPARE(top.top(), area.top());
        QCOMPARE(side.top(), area.top());
        QCOMPARE(top.left(), area.left());
        QCOMPARE(iso.right(), area.right());
        QCOMPARE(iso.bottom(), area.bottom());
        if (inARow) {
            QCOMPARE(iso.top(), area.top());
            QVERIFY(top.right() < side.left() && side.right() < iso.left());
        } else {
            QCOMPARE(side.right(), area.right());
            QCOMPARE(iso.left(), area.left());
            QVERIFY(iso.top() > top.bottom() && iso.top() > side.bottom());
        }
    }

    void shouldTurnTheIsometricViewWhenDragged() {
        const JobParameters job = testing_support::FirstStartJob();
        ToolpathPreview preview;
        preview.resize(900, 600);
        preview.setProgram(ProgramOf(job), job);
        preview.show();
        auto* canvas = preview.findChild<ToolpathCanvas*>(QStringLiteral("previewCanvas"));
        QVERIFY(canvas != nullptr);
        const IsoAngles before = preview.isoAngles();
        const QPoint inIso = ViewRect(canvas->rect(), PreviewView::Iso).center();
        Send(canvas, QEvent::MouseButtonPress, inIso, Qt::LeftButton, Qt::LeftButton);
        Send(canvas, QEvent::MouseMove, inIso + QPoint(40, -20), Qt::NoButton, Qt::LeftButton);
        Send(canvas, QEvent::MouseButtonRelease, inIso + QPoint(40, -20), Qt::LeftButton,
             Qt::NoButton);
        QCOMPARE(preview.isoAngles().azimuthDegrees, before.azimuthDegrees + 20.0);
        QCOMPARE(preview.isoAngles().elevationDegrees, before.elevationDegrees - 10.0);
        // A drag that starts in the view from above turns nothing.
        const QPoint inTop = ViewRect(canvas->rect(), PreviewView::Top).center();
        Send(canvas, QEvent::MouseButtonPress, inTop, Qt::LeftButton, Qt::LeftButton);
        Send(canvas, QEvent::MouseMove, inTop + QPoint(40, 40), Qt::NoButton, Qt::LeftButton);
        Send(canvas, QEvent::MouseButtonRelease, inTop + QPoint(40, 40), Qt::LeftButton,
             Qt::NoButton);
        QCOMPARE(preview.isoAngles().azimuthDegrees, before.azimuthDegrees + 20.0);
    }

    void shouldThinADenseProgramButCountEveryMove() {
        const JobParameters job = DenseJob();
        const std::vector<std::string> lines = testing_support::ProgramLines(job);
        QVERIFY(lines.size() > 100'000);
        ToolpathPreview preview;
        preview.setProgramLines(lines, job);
        const PreviewScene& scene = preview.scene();
        QCOMPARE(scene.reading.problemCount, std::size_t{0});
        QCOMPARE(scene.starts.size(), std::size_t{150});
        QVERIFY(scene.thinned);
        QVERIFY(scene.fullPointCount > 5'000'000);
        // Within the budget, but for the first point of each polyline.
        QVERIFY(scene.drawnPointCount <= SceneOptions{}.pointBudget + 1000);
        std::size_t arcs = 0;
        for (const StartSummary& start : scene.starts) {
            arcs += start.arcs;
        }
        std::size_t arcLines = 0;
        for (const std::string& line : lines) {
            arcLines += line.rfind("G2 ", 0) == 0 ? 1 : 0;
        }
        QCOMPARE(arcs, arcLines);
        // From above every start is its partial arc, one circle and the straight moves.
        std::size_t topPoints = 0;
        for (const ScenePath& path : scene.topPaths) {
            topPoints += path.points.size();
        }
        QVERIFY(topPoints < 150 * 200);
    }

    void shouldPaintAnyProgram_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("drawsPath");
        QTest::addColumn<int>("starts");
        JobParameters job = testing_support::FirstStartJob();
        QTest::newRow("empty") << QString() << false << 1;
        QTest::newRow("garbage") << RandomText(300'000) << false << 1;
        QTest::newRow("oneMove") << QStringLiteral("G0 X1 Y1 Z1\nG1 Z0\n") << true << 1;
        QTest::newRow("firstStart") << ProgramOf(job) << true << 1;
        QTest::newRow("firstStartOfABrokenJob") << ProgramOf(job) << true << 0;
        QTest::newRow("hundredThousandLines") << ProgramOf(DenseJob()) << true << 150;
    }

    void shouldPaintAnyProgram() {
        QFETCH(QString, program);
        QFETCH(bool, drawsPath);
        QFETCH(int, starts);
        JobParameters job = testing_support::FirstStartJob();
        job.N = starts; // 0 breaks the geometry of the reference circles
        if (starts == 0) {
            job.D = 0.0;
        }
        ToolpathPreview preview;
        preview.resize(900, 640);
        preview.setProgram(program, job);
        preview.show();
        auto* canvas = preview.findChild<ToolpathCanvas*>(QStringLiteral("previewCanvas"));
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        canvas->render(&image);
        QVERIFY(!image.isNull());
        QCOMPARE(image.pixelColor(2, image.height() / 2), QColor(Qt::white));
        QCOMPARE(canvas->lastPaint().points > 0, drawsPath);
        if (drawsPath) {
            QVERIFY(canvas->lastPaint().polylines >= preview.scene().paths.size());
        }
    }

    void shouldDrawEveryPassWithTheEarlierOnesLighter_data() {
        QTest::addColumn<int>("radialPasses");
        QTest::addColumn<bool>("springPass");
        QTest::addColumn<int>("passes");
        QTest::addColumn<int>("earlierPasses"); // the first ones
        QTest::newRow("onePassNamesNone") << 1 << false << 0 << 0;
        QTest::newRow("threePassesAndASpringPass") << 3 << true << 4 << 2;
        QTest::newRow("twoPasses") << 2 << false << 2 << 1;
        QTest::newRow("onePassAndASpringPass") << 1 << true << 2 << 0;
    }

    void shouldDrawEveryPassWithTheEarlierOnesLighter() {
        QFETCH(int, radialPasses);
        QFETCH(bool, springPass);
        QFETCH(int, passes);
        QFETCH(int, earlierPasses);
        JobParameters job = testing_support::WorkedExampleJob();
        job.N = 2;
        job.RadialPasses = radialPasses;
        job.SpringPass = springPass;
        ToolpathPreview preview;
        preview.resize(900, 640);
        preview.setProgram(ProgramOf(job), job);
        preview.show();
        const PreviewScene& scene = preview.scene();
        QCOMPARE(scene.reading.problemCount, std::size_t{0});
        QCOMPARE(scene.reading.passCount, passes);
        std::set<std::pair<std::int32_t, std::int32_t>> passAndStart;
        const ScenePath* earlierCut = nullptr;
        const ScenePath* finalCut = nullptr;
        for (const ScenePath& path : scene.paths) {
            QVERIFY(path.pass >= 0 && path.pass <= passes);
            QCOMPARE(path.earlierPass, path.pass >= 1 && path.pass <= earlierPasses);
            if (path.startNumber > 0) {
                passAndStart.insert({path.pass, path.startNumber});
            }
            if (!path.rapid && path.startNumber == 1) {
                (path.earlierPass ? earlierCut : finalCut) = &path;
            }
        }
        // Both starts of every pass are drawn, each pass apart from the others.
        for (std::int32_t pass = passes == 0 ? 0 : 1; pass <= passes; ++pass) {
            QVERIFY2(passAndStart.count({pass, 1}) == 1 && passAndStart.count({pass, 2}) == 1,
                     qPrintable(QString::number(pass)));
        }
        QVERIFY(finalCut != nullptr);
        QCOMPARE(PathColour(*finalCut), StartColour(1));
        if (earlierPasses == 0) {
            QVERIFY(earlierCut == nullptr);
            return;
        }
        QVERIFY(earlierCut != nullptr);
        const QColor earlier = PathColour(*earlierCut);
        const QColor last = PathColour(*finalCut);
        QVERIFY(earlier.lightness() > last.lightness() + 40);
        QCOMPARE(earlier.hue(), last.hue());
        // The lighter colour reaches the screen.
        const QImage image = RenderCanvas(preview);
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y) {
            for (int x = 0; x < image.width() && !found; ++x) {
                found = image.pixelColor(x, y) == earlier;
            }
        }
        QVERIFY(found);
    }

    void shouldDrawTheBoreAndTheHolesWallsOfAnInternalThread_data() {
        QTest::addColumn<int>("threadType");
        QTest::addColumn<bool>("workAtCentre");
        QTest::newRow("externalShankAcrossTheCentre") << 0 << true;
        QTest::newRow("internalHoleAtTheCentre") << 1 << false;
    }

    void shouldDrawTheBoreAndTheHolesWallsOfAnInternalThread() {
        QFETCH(int, threadType);
        QFETCH(bool, workAtCentre);
        JobParameters job = testing_support::WorkedExampleJob();
        job.P = 1.75;
        job.ThreadType = static_cast<ThreadKind>(threadType);
        ToolpathPreview preview;
        preview.resize(900, 640);
        preview.setProgram(ProgramOf(job), job);
        preview.show();
        const PreviewScene& scene = preview.scene();
        const SceneReference& reference = scene.reference;
        QCOMPARE(scene.reading.problemCount, std::size_t{0});
        QVERIFY(!scene.pathBounds.empty);
        QCOMPARE(reference.internal, !workAtCentre);
        QCOMPARE(reference.majorRadius.value_or(0.0), job.D / 2.0);
        QVERIFY(reference.minorRadius.has_value());
        QVERIFY(*reference.minorRadius < *reference.majorRadius);
        if (reference.internal) {
            // The bore D1 and, inside it, the cutter's centre path.
            QCOMPARE(*reference.minorRadius,
                     ComputeBore(job.D, job.P, job.N, job.ThreadFit).boreLower / 2.0);
            const double reach =
                std::max({scene.pathBounds.max.X - job.CX, job.CX - scene.pathBounds.min.X,
                          scene.pathBounds.max.Y - job.CY, job.CY - scene.pathBounds.min.Y});
            QVERIFY(reach < *reference.minorRadius);
        }
        // Across the side view halfway down the work: the work runs from its leftmost to its
        // rightmost pixel, through the middle for a shank, around an empty hole for a nut.
        const QImage image = RenderCanvas(preview);
        const QRect side = ViewRect(image.rect(), PreviewView::Side);
        int left = -1;
        int right = -1;
        int row = -1;
        for (int y = side.top(); y <= side.bottom() && left < 0; ++y) {
            for (int x = side.left(); x <= side.right(); ++x) {
                if (image.pixelColor(x, y) == kSideWorkColour) {
                    left = left < 0 ? x : left;
                    right = x;
                }
            }
            row = y;
        }
        QVERIFY(left >= 0);
        // Move halfway into the work's height.
        int bottom = row;
        while (bottom + 1 <= side.bottom() &&
               (image.pixelColor(left, bottom + 1) == kSideWorkColour)) {
            ++bottom;
        }
        row = (row + bottom) / 2;
        left = -1;
        for (int x = side.left(); x <= side.right(); ++x) {
            if (image.pixelColor(x, row) == kSideWorkColour) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        QVERIFY(left >= 0 && right - left > 20);
        QCOMPARE(image.pixelColor((left + right) / 2, row) == kSideWorkColour, workAtCentre);
    }

    // A widget keeps the paths of each view as it drew them; the next painting lays them over
    // the view again only where they would put the same pixels there, and its picture is the
    // one a fresh painting makes.
    void shouldReuseTheDrawnPathsOnlyWhereTheyAreTheSame_data() {
        QTest::addColumn<JobParameters>("second");
        QTest::addColumn<QSize>("secondSize");
        QTest::addColumn<double>("secondAzimuth");
        QTest::addColumn<int>("reused"); // -1: however many (a point may land on a pixel's edge)
        const JobParameters first = DenseJob();
        const QSize size(900, 420);
        const double azimuth = IsoAngles{}.azimuthDegrees;
        JobParameters moved = first;
        moved.CX += 16.0;
        moved.CY -= 8.0;
        JobParameters otherFeed = first;
        otherFeed.F *= 2.0;
        otherFeed.Header = "(another header)";
        JobParameters finer = first;
        finer.P = 0.015;
        JobParameters wider = first;
        wider.D += 2.0;
        QTest::newRow("theSameJob") << first << size << azimuth << 3;
        QTest::newRow("anotherFeedAndHeader") << otherFeed << size << azimuth << 3;
        QTest::newRow("theJobMovedAsAWhole") << moved << size << azimuth << -1;
        QTest::newRow("anotherPitch") << finer << size << azimuth << 0;
        QTest::newRow("anotherDiameter") << wider << size << azimuth << 0;
        QTest::newRow("anotherSize") << first << QSize(700, 420) << azimuth << 0;
        QTest::newRow("theIsometricViewTurned") << first << size << azimuth + 30.0 << 2;
    }

    void shouldReuseTheDrawnPathsOnlyWhereTheyAreTheSame() {
        QFETCH(JobParameters, second);
        QFETCH(QSize, secondSize);
        QFETCH(double, secondAzimuth);
        QFETCH(int, reused);
        PathLayers layers;
        const PreviewScene firstScene = BuildPlannedPreviewScene(DenseJob());
        QImage firstImage(900, 420, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&firstImage);
            QCOMPARE(PaintPreview(painter, firstImage.rect(), firstScene, IsoAngles{}, &layers)
                         .reusedLayers,
                     std::size_t{0});
        }
        const PreviewScene secondScene = BuildPlannedPreviewScene(second);
        IsoAngles iso;
        iso.azimuthDegrees = secondAzimuth;
        QImage kept(secondSize, QImage::Format_ARGB32_Premultiplied);
        QImage fresh(secondSize, QImage::Format_ARGB32_Premultiplied);
        PaintStats keptStats;
        PaintStats freshStats;
        {
            QPainter painter(&kept);
            keptStats = PaintPreview(painter, kept.rect(), secondScene, iso, &layers);
        }
        {
            QPainter painter(&fresh);
            freshStats = PaintPreview(painter, fresh.rect(), secondScene, iso);
        }
        if (reused >= 0) {
            QCOMPARE(keptStats.reusedLayers, static_cast<std::size_t>(reused));
        }
        QCOMPARE(freshStats.reusedLayers, std::size_t{0});
        QCOMPARE(keptStats.points, freshStats.points);
        QVERIFY(kept == fresh);
        // What was kept is the second picture's now: a third painting of it reuses every view.
        QImage again(secondSize, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&again);
        QCOMPARE(PaintPreview(painter, again.rect(), secondScene, iso, &layers).reusedLayers,
                 std::size_t{3});
        QVERIFY(again == fresh);
    }

    // The paths drawn ahead (off the window's thread, for the frame it paints in) are laid
    // over the views as drawn: the picture is the one a painting of its own makes, for the
    // frame they were drawn for; for another area or other angles the views they do not fit
    // are drawn at the painting, and the picture is again the same.
    void shouldPaintTheSameWithThePathsDrawnAhead_data() {
        QTest::addColumn<QSize>("paintedSize");
        QTest::addColumn<double>("paintedAzimuth");
        QTest::addColumn<int>("viewsLaidOver");
        const double azimuth = IsoAngles{}.azimuthDegrees;
        QTest::newRow("theFrameDrawnFor") << QSize(900, 420) << azimuth << 3;
        QTest::newRow("theIsometricViewTurned") << QSize(900, 420) << azimuth + 30.0 << 2;
        QTest::newRow("anotherArea") << QSize(700, 420) << azimuth << 0;
    }

    void shouldPaintTheSameWithThePathsDrawnAhead() {
        QFETCH(QSize, paintedSize);
        QFETCH(double, paintedAzimuth);
        QFETCH(int, viewsLaidOver);
        PreviewScene scene = BuildPlannedPreviewScene(DenseJob());
        const PreviewScene plain = scene;
        auto ahead = std::make_shared<DrawnViews>(
            DrawViewsAhead(scene, ViewFrame{QRect(0, 0, 900, 420), IsoAngles{}}));
        int marked = 0;
        for (QImage& image : ahead->images) {
            if (!image.isNull()) {
                ++marked;
            }
        }
        QCOMPARE(marked, 3); // every view has paths
        scene.drawnAhead = ahead;
        IsoAngles iso;
        iso.azimuthDegrees = paintedAzimuth;
        QImage withAhead(paintedSize, QImage::Format_ARGB32_Premultiplied);
        QImage own(paintedSize, QImage::Format_ARGB32_Premultiplied);
        PathLayers layers;
        PaintStats aheadStats;
        PaintStats ownStats;
        {
            QPainter painter(&withAhead);
            aheadStats = PaintPreview(painter, withAhead.rect(), scene, iso, &layers);
        }
        {
            QPainter painter(&own);
            ownStats = PaintPreview(painter, own.rect(), plain, iso);
        }
        QVERIFY(withAhead == own);
        QCOMPARE(aheadStats.points, ownStats.points);
        QCOMPARE(aheadStats.polylines, ownStats.polylines);
        // A view laid over from the images drawn ahead shows what they hold: filled with one
        // colour, the view's plot is that colour in the picture.
        for (QImage& image : ahead->images) {
            image.fill(Qt::magenta);
        }
        QImage blanked(paintedSize, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&blanked);
            PaintPreview(painter, blanked.rect(), scene, iso);
        }
        int differing = 0;
        for (const PreviewView view : {PreviewView::Top, PreviewView::Side, PreviewView::Iso}) {
            const QRect rect = ViewRect(blanked.rect(), view);
            differing += blanked.copy(rect) != own.copy(rect) ? 1 : 0;
        }
        QCOMPARE(differing, viewsLaidOver);
    }

    // A job of several holes cuts only the holes: the views draw no thread at the job's
    // centre unless a hole stands there; a job of one hole draws its thread at the centre.
    void shouldDrawNoThreadWhereNoHoleIs_data() {
        QTest::addColumn<std::vector<Hole>>("holes");
        QTest::addColumn<bool>("threadAtCentre");
        const std::vector<Hole> corners{
            {30.0, 20.0, 0.0}, {-30.0, 20.0, 0.0}, {-30.0, -20.0, 0.0}, {30.0, -20.0, 0.0}};
        std::vector<Hole> withCentre = corners;
        withCentre.push_back({0.0, 0.0, 0.0});
        QTest::newRow("holesAroundTheCentre") << corners << false;
        QTest::newRow("aHoleAtTheCentre") << withCentre << true;
        QTest::newRow("oneHole") << std::vector<Hole>{} << true;
    }

    void shouldDrawNoThreadWhereNoHoleIs() {
        QFETCH(std::vector<Hole>, holes);
        QFETCH(bool, threadAtCentre);
        JobParameters job = testing_support::M8InternalThreePassesJob();
        job.CX = 0.0;
        job.CY = 0.0;
        job.Holes = holes;
        const PreviewScene scene = BuildPlannedPreviewScene(job);
        QCOMPARE(CentreIsCut(scene.reference), threadAtCentre);
        QImage image(1200, 500, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            PaintPreview(painter, image.rect(), scene, IsoAngles{});
        }
        // The holes lie evenly around the centre, which the views place in their middle (below
        // the title line from above). From above: the centre's cross and circles.
        const QRect top = ViewRect(image.rect(), PreviewView::Top);
        const QPoint middle(top.center().x(), top.center().y() + 9);
        int referencePixels = 0;
        for (int y = middle.y() - 24; y <= middle.y() + 24; ++y) {
            for (int x = middle.x() - 24; x <= middle.x() + 24; ++x) {
                referencePixels += image.pixelColor(x, y) == kReferenceColour ? 1 : 0;
            }
        }
        QCOMPARE(referencePixels > 0, threadAtCentre);
        // From the side: the walls of a hole at the centre, among holes 30 mm to either side.
        if (holes.empty()) {
            return;
        }
        const QRect side = ViewRect(image.rect(), PreviewView::Side);
        int workPixels = 0;
        for (int y = side.top(); y <= side.bottom(); ++y) {
            for (int x = side.center().x() - 40; x <= side.center().x() + 40; ++x) {
                workPixels += image.pixelColor(x, y) == kSideWorkColour ? 1 : 0;
            }
        }
        QCOMPARE(workPixels > 0, threadAtCentre);
    }

    // From above every hole's number stands once beside it; the starts are numbered only in a
    // job of one hole, where no hole number stands.
    void shouldNumberEveryHoleOnce_data() {
        QTest::addColumn<std::vector<Hole>>("holes");
        QTest::addColumn<int>("starts");
        QTest::addColumn<QStringList>("texts");
        const std::vector<Hole> three{{0.0, 0.0, 0.0}, {25.0, 0.0, 0.0}, {25.0, 25.0, 0.0}};
        QTest::newRow("threeHolesOneStart") << three << 1 << QStringList{"1", "2", "3"};
        QTest::newRow("threeHolesTwoStarts") << three << 2 << QStringList{"1", "2", "3"};
        QTest::newRow("oneHoleTwoStarts") << std::vector<Hole>{} << 2 << QStringList{"1", "2"};
        QTest::newRow("oneHoleOneStart") << std::vector<Hole>{} << 1 << QStringList{"1"};
    }

    void shouldNumberEveryHoleOnce() {
        QFETCH(std::vector<Hole>, holes);
        QFETCH(int, starts);
        QFETCH(QStringList, texts);
        JobParameters job = testing_support::M8InternalThreePassesJob();
        job.Holes = holes;
        job.N = starts;
        const PreviewScene scene = BuildPlannedPreviewScene(job);
        const std::vector<ViewLabel> labels = TopViewLabels(scene);
        QStringList written;
        for (const ViewLabel& label : labels) {
            written << label.text;
            QCOMPARE(label.hole, !holes.empty());
        }
        QCOMPARE(written, texts);
        for (std::size_t i = 0; i < holes.size(); ++i) {
            QCOMPARE(labels[i].at, QPointF(holes[i].X, holes[i].Y));
        }
    }

    // The names of the heights lie wholly inside the view from the side, below its title.
    void shouldKeepTheNamesOfTheHeightsInsideTheSideView_data() {
        QTest::addColumn<JobParameters>("job");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("fontPixels");
        JobParameters holes = testing_support::M8InternalThreePassesJob();
        holes.Holes = {{0.0, 0.0, 0.0}, {40.0, 0.0, 4.0}};
        JobParameters shallow = testing_support::FirstStartJob();
        shallow.G = 0.0;
        for (const QSize& size : {QSize(900, 420), QSize(1200, 300)}) {
            for (const int pixels : {13, 22}) {
                const QByteArray tail = "In" + QByteArray::number(size.width()) + "x" +
                                        QByteArray::number(size.height()) + "At" +
                                        QByteArray::number(pixels) + "px";
                QTest::newRow("firstStart" + tail)
                    << testing_support::FirstStartJob() << size << pixels;
                QTest::newRow("internal" + tail)
                    << testing_support::M8InternalThreePassesJob() << size << pixels;
                QTest::newRow("twoHoles" + tail) << holes << size << pixels;
                QTest::newRow("noGap" + tail) << shallow << size << pixels;
            }
        }
    }

    void shouldKeepTheNamesOfTheHeightsInsideTheSideView() {
        QFETCH(JobParameters, job);
        QFETCH(QSize, size);
        QFETCH(int, fontPixels);
        const PreviewScene scene = BuildPlannedPreviewScene(job);
        const QRect side = ViewRect(QRect(QPoint(0, 0), size), PreviewView::Side);
        QFont font = QApplication::font();
        font.setPixelSize(fontPixels);
        const QFontMetrics metrics(font);
        const std::vector<QRectF> boxes = SideLabelBoxes(side, scene, metrics);
        QVERIFY(boxes.size() >= 3);
        // The view's title stands on its first line, above the plot.
        constexpr int kTitleLine = 18;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                QVERIFY2(!boxes[i].intersects(boxes[j]),
                         qPrintable(QStringLiteral("labels %1 and %2 overlap").arg(j).arg(i)));
            }
        }
        for (const QRectF& box : boxes) {
            QVERIFY2(box.top() >= side.top() + kTitleLine && box.bottom() <= side.bottom() + 1 &&
                         box.left() >= side.left() &&
                         // A name wider than the view starts at its left edge.
                         (box.right() <= side.right() + 1 || box.left() <= side.left() + 4),
                     qPrintable(QStringLiteral("%1 %2 %3 %4 in %5 %6 %7 %8")
                                    .arg(box.left())
                                    .arg(box.top())
                                    .arg(box.right())
                                    .arg(box.bottom())
                                    .arg(side.left())
                                    .arg(side.top())
                                    .arg(side.right())
                                    .arg(side.bottom())));
        }
    }
};

QTEST_MAIN(ToolpathPreviewTest)
#include "toolpath_preview_test.moc"
