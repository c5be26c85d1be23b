// The window's diagrams: every picture in the resources loads as the window loads it, without
// a word from the SVG reader (a warning there means a part of the picture is not drawn).

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTest>

namespace {

QStringList Warnings;

void RecordSvgWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QLatin1String category(context.category != nullptr ? context.category : "");
    if (category.startsWith(QLatin1String("qt.svg")) || type == QtWarningMsg ||
        type == QtCriticalMsg) {
        Warnings.append(QStringLiteral("%1: %2").arg(category, text));
    }
}

// The number of pixels that are not left transparent.
int DrawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            drawn += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
        }
    }
    return drawn;
}

} // namespace

class TestDiagrams : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Q_INIT_RESOURCE(spirocut);
        QVERIFY(!QDir(QStringLiteral(":/diagrams")).entryList({"*.svg"}).isEmpty());
    }

    void shouldLoadEveryDiagramWithoutSvgWarnings_data() {
        QTest::addColumn<QString>("path");
        // The window shows these five; a new one joins the rows by itself.
        const QStringList names = QDir(QStringLiteral(":/diagrams")).entryList({"*.svg"});
        for (const QString& name : names) {
            QTest::newRow(qPrintable(name)) << QStringLiteral(":/diagrams/") + name;
        }
        for (const char* name : {"nut_side.svg", "nut_top.svg", "thread_side.svg", "thread_top.svg",
                                 "tool_side.svg"}) {
            QVERIFY2(names.contains(QLatin1String(name)), name);
        }
    }

    void shouldLoadEveryDiagramWithoutSvgWarnings() {
        QFETCH(QString, path);
        Warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(RecordSvgWarnings);
        const QPixmap picture(path);
        const QImage image = picture.toImage();
        qInstallMessageHandler(previous);
        QVERIFY2(Warnings.isEmpty(), qPrintable(Warnings.join(QLatin1Char('\n'))));
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() > 100 && picture.height() > 100);
        // A picture whose parts were all dropped would load as an empty page.
        QVERIFY(DrawnPixels(image) > picture.width() * picture.height() / 50);
    }

    // The section through the nut is hatched: lines within its walls, none in the hole.
    void shouldHatchTheNutsWalls() {
        const QImage image = QPixmap(QStringLiteral(":/diagrams/nut_side.svg")).toImage();
        QVERIFY(!image.isNull());
        const auto drawnIn = [&image](int left, int top, int right, int bottom) {
            return DrawnPixels(image.copy(QRect(QPoint(left, top), QPoint(right, bottom))));
        };
        // Inside the left wall, away from its outline; and inside the hole between the walls.
        QVERIFY(drawnIn(26, 120, 60, 160) > 100);
        QVERIFY(drawnIn(170, 120, 208, 160) > 100);
        QCOMPARE(drawnIn(80, 120, 110, 160), 0);
    }
};

QTEST_MAIN(TestDiagrams)
#include "tst_diagrams.moc"
