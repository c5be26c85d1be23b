// The hairlines the preview writes straight into pixels against the painter's own: the same
// pixels but where the two round a point to neighbouring pixels.

#include "preview/hairline.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTest>

#include <cmath>
#include <random>
#include <vector>

using namespace spirocut;

namespace {

constexpr QRgb kInk = 0xff2060a0u;
constexpr int kSize = 64;

QImage Blank() {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage ByPainter(const std::vector<QPointF>& points) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen{QColor::fromRgb(kInk)};
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    painter.setPen(pen);
    if (points.size() == 1) {
        painter.drawPoint(points.front());
    } else {
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    return image;
}

QImage ByHairline(const std::vector<QPointF>& points) {
    QImage image = Blank();
    DrawHairline(image, points.data(), points.size(), kInk);
    return image;
}

// The pixels of one image with no pixel of the other within a pixel's step of them.
int Strays(const QImage& from, const QImage& in) {
    int strays = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (from.pixel(x, y) != kInk) {
                continue;
            }
            bool near = false;
            for (int v = std::max(0, y - 1); v <= std::min(kSize - 1, y + 1) && !near; ++v) {
                for (int u = std::max(0, x - 1); u <= std::min(kSize - 1, x + 1) && !near; ++u) {
                    near = in.pixel(u, v) == kInk;
                }
            }
            strays += near ? 0 : 1;
        }
    }
    return strays;
}

int Lit(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            lit += image.pixel(x, y) == kInk ? 1 : 0;
        }
    }
    return lit;
}

// A helix seen from the side: a sine through many chords, as the dense paths are.
std::vector<QPointF> Wave(double step) {
    std::vector<QPointF> points;
    for (double x = 2.3; x < 60.0; x += step) {
        points.emplace_back(x, 32.0 + 25.0 * std::sin(x / 5.0));
    }
    return points;
}

std::vector<QPointF> Scatter(unsigned seed, double low, double high) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> at(low, high);
    std::vector<QPointF> points;
    for (int i = 0; i < 40; ++i) {
        points.emplace_back(at(random), at(random));
    }
    return points;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<QPointF>)

class HairlineTest : public QObject {
    Q_OBJECT

private slots:
    void shouldLightThePixelsThePainterLights_data() {
        QTest::addColumn<std::vector<QPointF>>("points");
        QTest::addColumn<int>("lit"); // the painter's pixels, where the count is plain
        using P = std::vector<QPointF>;
        QTest::newRow("horizontal") << P{{3.5, 10.5}, {40.5, 10.5}} << 38;
        QTest::newRow("vertical") << P{{20.5, 50.5}, {20.5, 4.5}} << 47;
        QTest::newRow("diagonal") << P{{2.5, 2.5}, {30.5, 30.5}} << 29;
        QTest::newRow("shallowOnFractions") << P{{1.2, 5.7}, {61.9, 17.3}} << -1;
        QTest::newRow("steepBackwards") << P{{40.8, 60.1}, {33.3, 0.4}} << -1;
        QTest::newRow("onePoint") << P{{12.4, 40.6}} << 1;
        QTest::newRow("zigzagOfShortChords") << Wave(0.7) << -1;
        QTest::newRow("waveOfLongChords") << Wave(4.0) << -1;
        QTest::newRow("randomInside") << Scatter(3, 0.0, 63.9) << -1;
        QTest::newRow("randomReachingFarOutside") << Scatter(5, -500.0, 560.0) << -1;
        QTest::newRow("closedSquare")
            << P{{8.5, 8.5}, {50.5, 8.5}, {50.5, 50.5}, {8.5, 50.5}, {8.5, 8.5}} << 168;
    }

    void shouldLightThePixelsThePainterLights() {
        QFETCH(std::vector<QPointF>, points);
        QFETCH(int, lit);
        const QImage painted = ByPainter(points);
        const QImage drawn = ByHairline(points);
        if (lit >= 0) {
            QCOMPARE(Lit(painted), lit);
            QCOMPARE(Lit(drawn), lit);
        }
        QVERIFY(Lit(drawn) > 0 || Lit(painted) == 0);
        QCOMPARE(Strays(drawn, painted), 0);
        QCOMPARE(Strays(painted, drawn), 0);
        // Neither draws much more than the other.
        QVERIFY(std::abs(Lit(drawn) - Lit(painted)) * 20 <= Lit(painted) + 20);
    }

    void shouldDrawNothingOutsideTheImageNorForNoPoints_data() {
        QTest::addColumn<std::vector<QPointF>>("points");
        using P = std::vector<QPointF>;
        const double nan = std::nan("");
        const double huge = 1.0e300;
        QTest::newRow("none") << P{};
        QTest::newRow("wellOutside") << P{{-50.0, -50.0}, {-10.0, 200.0}, {300.0, 200.0}};
        QTest::newRow("notANumber") << P{{nan, 3.0}, {-5.0, nan}};
        QTest::newRow("huge") << P{{-huge, -huge}, {-huge, huge}};
        QTest::newRow("onePointOutside") << P{{70.0, 3.0}};
    }

    void shouldDrawNothingOutsideTheImageNorForNoPoints() {
        QFETCH(std::vector<QPointF>, points);
        QCOMPARE(Lit(ByHairline(points)), 0);
    }

    void shouldKeepToTheImageWhenTheLineCrossesIt() {
        // Far points on either side: the line across the image and nothing else.
        const std::vector<QPointF> points{{-1.0e9, 20.5}, {1.0e9, 20.5}};
        const QImage drawn = ByHairline(points);
        QCOMPARE(Lit(drawn), kSize);
        for (int x = 0; x < kSize; ++x) {
            QCOMPARE(drawn.pixel(x, 20), kInk);
        }
    }
};

QTEST_GUILESS_MAIN(HairlineTest)
#include "hairline_test.moc"
