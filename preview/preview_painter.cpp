#include "preview/preview_painter.h"

#include "params/number_text.h"
#include "preview/hairline.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <future>
#include <numbers>
#include <optional>
#include <vector>

namespace spirocut {
namespace {

constexpr int kGap = 6;
// An area at least this many times as wide as it is high shows the three views in a row.
constexpr int kRowAspect = 2;
constexpr int kTitleHeight = 18;
constexpr double kMargin = 16.0;
constexpr double kDegrees = std::numbers::pi / 180.0;
// At most this many start numbers are written in the view from above.
constexpr std::size_t kMaxStartLabels = 48;
constexpr int kCircleSegments = 96;

const QColor kFrameColour(200, 200, 200);
const QColor kReferenceColour(150, 150, 150);
const QColor kWorkColour(235, 235, 228);
const QColor kClearanceColour(40, 110, 200);
const QColor kSafeColour(150, 60, 170);
const QColor kBottomColour(170, 40, 40);
const QColor kToolBottomColour(220, 120, 0);
const QColor kLabelGround(255, 255, 255, 210);

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}
QString Number(double x) {
    return Text(FormatGeneral(x, '.'));
}

// Maps plane coordinates (u to the right, v upwards) into a rectangle, same scale both ways.
class PlaneMap {
public:
    PlaneMap(const QRectF& rect, double minU, double maxU, double minV, double maxV) {
        const double spanU = std::max(maxU - minU, 1.0e-6);
        const double spanV = std::max(maxV - minV, 1.0e-6);
        const double width = std::max(rect.width() - 2.0 * kMargin, 1.0);
        const double height = std::max(rect.height() - 2.0 * kMargin, 1.0);
        scale_ = std::min(width / spanU, height / spanV);
        offsetU_ = rect.center().x() - (minU + maxU) / 2.0 * scale_;
        offsetV_ = rect.center().y() + (minV + maxV) / 2.0 * scale_;
    }
    QPointF operator()(double u, double v) const {
        return {offsetU_ + u * scale_, offsetV_ - v * scale_};
    }
    double Scale() const { return scale_; }

private:
    double scale_ = 1.0;
    double offsetU_ = 0.0;
    double offsetV_ = 0.0;
};

struct Range {
    double min = 0.0;
    double max = 0.0;
    bool empty = true;
    void Add(double x) {
        if (empty) {
            min = max = x;
            empty = false;
        } else {
            min = std::min(min, x);
            max = std::max(max, x);
        }
    }
};

// The pixel a coordinate falls in (anything beyond the screen's reach in the first).
long PixelIndex(double coordinate) {
    constexpr double kReach = 1.0e15;
    if (!(coordinate > -kReach && coordinate < kReach)) {
        return 0;
    }
    const long truncated = static_cast<long>(coordinate);
    return static_cast<double>(truncated) > coordinate ? truncated - 1 : truncated;
}

// Projects the points, dropping every point that lands on the same pixel as the point kept
// before it.
template <typename Project>
void Thin(const std::vector<Point3>& points, Project project, std::vector<QPointF>& buffer) {
    buffer.clear();
    long lastX = 0;
    long lastY = 0;
    for (const Point3& point : points) {
        const QPointF mapped = project(point);
        const long x = PixelIndex(mapped.x());
        const long y = PixelIndex(mapped.y());
        if (!buffer.empty() && x == lastX && y == lastY) {
            continue;
        }
        buffer.push_back(mapped);
        lastX = x;
        lastY = y;
    }
}

void DrawPolyline(QPainter& painter, const std::vector<QPointF>& points) {
    if (points.size() == 1) {
        painter.drawPoint(points.front());
    } else if (points.size() > 1) {
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
}

// Draws polylines thinned to the pixels and counts what it drew.
class PolylineDrawer {
public:
    PolylineDrawer(QPainter& painter, PaintStats& stats) : painter_(painter), stats_(stats) {}

    template <typename Project> void Draw(const std::vector<Point3>& points, Project project) {
        Thin(points, project, buffer_);
        DrawPolyline(painter_, buffer_);
        ++stats_.polylines;
        stats_.points += buffer_.size();
    }

private:
    QPainter& painter_;
    PaintStats& stats_;
    std::vector<QPointF> buffer_;
};

QPen PathPen(const ScenePath& path) {
    QPen pen(PathColour(path));
    pen.setCosmetic(true);
    // The moves cutter compensation is on for are drawn twice as wide: the controller moves
    // them by the wear in its D register.
    pen.setWidthF(path.compensated ? 2.0 : 1.0);
    if (path.rapid) {
        pen.setStyle(Qt::DashLine);
    }
    return pen;
}

QPen ReferencePen(const QColor& colour, Qt::PenStyle style) {
    QPen pen(colour);
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    pen.setStyle(style);
    return pen;
}

// What decides the pixels a path puts into a layer, as words: a word with the top bit set
// for the path's colour and kind, its number of points, then each point:
// - a hairline's point, where the hairline lies wholly inside the layer, as its pixel;
// - a point of a dashed or a wider path, which the painter draws, as the 64ths of a pixel the
//   painter places it at (it drops finer fractions);
// - any other point (a hairline cut at the layer's edge) as the bits of its two coordinates.
// Each kind of point has its own marker in the top two bits, and the words are read one way
// only, so equal words draw equal pixels.
class LayerSignature {
public:
    explicit LayerSignature(std::vector<std::uint64_t>& words) : words_(words) { words_.clear(); }

    void Add(const ScenePath& path, const std::vector<QPointF>& points, const QSize& size) {
        words_.push_back(kPathMark | (std::uint64_t{path.rapid} << 33) |
                         (std::uint64_t{path.compensated} << 32) | PathColour(path).rgb());
        words_.push_back(points.size());
        const auto inside = [&](const QPointF& point) {
            return point.x() >= 0.0 && point.y() >= 0.0 && point.x() < size.width() &&
                   point.y() < size.height();
        };
        const bool hairline = IsHairline(path);
        if (hairline && std::all_of(points.begin(), points.end(), inside)) {
            for (const QPointF& point : points) {
                words_.push_back((static_cast<std::uint64_t>(point.x()) << 32) |
                                 static_cast<std::uint64_t>(point.y()));
            }
            return;
        }
        for (const QPointF& point : points) {
            // The painter's own fixed point: 64ths of a pixel, the fraction cut off.
            constexpr double kReach = 1.0e6;
            if (!hairline && std::abs(point.x()) < kReach && std::abs(point.y()) < kReach) {
                const auto sixtyFourths = [](double coordinate) {
                    return static_cast<std::uint32_t>(static_cast<std::int32_t>(coordinate * 64.0));
                };
                words_.push_back(kFixedMark | (std::uint64_t{sixtyFourths(point.x())} << 32) |
                                 sixtyFourths(point.y()));
                continue;
            }
            words_.push_back(kBitsMark);
            words_.push_back(std::bit_cast<std::uint64_t>(point.x()));
            words_.push_back(std::bit_cast<std::uint64_t>(point.y()));
        }
    }

    static bool IsHairline(const ScenePath& path) { return !path.rapid && !path.compensated; }

private:
    static constexpr std::uint64_t kPathMark = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kFixedMark = std::uint64_t{1} << 62;
    static constexpr std::uint64_t kBitsMark = std::uint64_t{3} << 62;
    std::vector<std::uint64_t>& words_;
};

// Whether the paths of a view go through a layer: where the screen's pixels are the
// painter's and the plot has room.
bool Layered(const QPainter& painter, const QRect& clip) {
    return painter.device() != nullptr && painter.device()->devicePixelRatio() == 1.0 &&
           !clip.isEmpty();
}

// Draws the paths of one view into the layer's image, as large as the view's plot. The solid
// hairlines, nearly every point of a dense program, are written straight into its pixels;
// dashed and wider paths are painted into it in their turn, so that a later path still covers
// an earlier one. With a signature (a layer kept between paintings), the image drawn last
// time is kept when the paths would put the same pixels into it. Touches nothing but the layer
// and the counts: the views' layers can be drawn side by side on threads of their own.
template <typename Project>
void DrawLayer(const QRect& clip, const std::vector<ScenePath>& paths, Project project,
               PaintStats& stats, PathLayers::Layer& layer, bool signed_) {
    const QPointF origin = clip.topLeft();
    const auto inLayer = [&](const Point3& point) { return project(point) - origin; };
    // Every path thinned to the pixels, one after another.
    std::vector<QPointF> points;
    std::vector<std::size_t> ends;
    ends.reserve(paths.size());
    {
        std::vector<QPointF> buffer;
        std::optional<LayerSignature> signature;
        if (signed_) {
            signature.emplace(layer.nextSignature);
        }
        for (const ScenePath& path : paths) {
            Thin(path.points, inLayer, buffer);
            ++stats.polylines;
            stats.points += buffer.size();
            points.insert(points.end(), buffer.begin(), buffer.end());
            ends.push_back(points.size());
            if (signature) {
                signature->Add(path, buffer, clip.size());
            }
        }
    }
    if (signed_ && layer.image.size() == clip.size() && layer.nextSignature == layer.signature) {
        ++stats.reusedLayers;
        return;
    }
    if (layer.image.size() != clip.size()) {
        layer.image = QImage(clip.size(), QImage::Format_ARGB32_Premultiplied);
    }
    layer.image.fill(Qt::transparent);
    std::optional<QPainter> layerPainter;
    std::size_t begin = 0;
    for (std::size_t p = 0; p < paths.size(); ++p) {
        const ScenePath& path = paths[p];
        const QPointF* first = points.data() + begin;
        const std::size_t count = ends[p] - begin;
        begin = ends[p];
        if (LayerSignature::IsHairline(path)) {
            DrawHairline(layer.image, first, count, PathColour(path).rgb());
            continue;
        }
        if (!layerPainter) {
            layerPainter.emplace(&layer.image);
            layerPainter->setRenderHint(QPainter::Antialiasing, false);
        }
        layerPainter->setPen(PathPen(path));
        if (count == 1) {
            layerPainter->drawPoint(*first);
        } else if (count > 1) {
            layerPainter->drawPolyline(first, static_cast<int>(count));
        }
    }
    layerPainter.reset();
    if (signed_) {
        layer.signature.swap(layer.nextSignature);
    }
}

// Draws the paths of one view, clipped to its plot, through a layer laid over the view (the
// one kept from the last painting, when given; the one drawn ahead for this painting, when it
// is ready). Where the screen's pixels are not the painter's (a scaled screen), the painter
// draws the paths itself.
template <typename Project>
void DrawPaths(QPainter& painter, const QRect& clip, const std::vector<ScenePath>& paths,
               Project project, PaintStats& stats, PathLayers::Layer* kept) {
    if (paths.empty()) {
        return;
    }
    if (!Layered(painter, clip)) {
        PolylineDrawer drawer(painter, stats);
        for (const ScenePath& path : paths) {
            painter.setPen(PathPen(path));
            drawer.Draw(path.points, project);
        }
        return;
    }
    if (kept != nullptr && kept->ready) {
        kept->ready = false;
        painter.drawImage(clip.topLeft(), kept->image);
        return;
    }
    PathLayers::Layer fresh;
    PathLayers::Layer& layer = kept != nullptr ? *kept : fresh;
    DrawLayer(clip, paths, project, stats, layer, kept != nullptr);
    painter.drawImage(clip.topLeft(), layer.image);
}

void DrawFrame(QPainter& painter, const QRect& rect, const QString& title) {
    painter.setPen(ReferencePen(kFrameColour, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(rect.adjusted(6, 2, -6, 0), Qt::AlignLeft | Qt::AlignTop, title);
}

// The part of a view the drawing keeps to: inside the frame, below the title.
QRect PlotClip(const QRect& rect) {
    return rect.adjusted(1, kTitleHeight, -1, -1);
}

QRectF PlotRect(const QRect& rect) {
    return QRectF(rect.adjusted(0, kTitleHeight, 0, 0));
}

void DrawNothing(QPainter& painter, const QRect& rect) {
    painter.setPen(kReferenceColour);
    painter.drawText(PlotRect(rect), Qt::AlignCenter, QStringLiteral("No moves to draw"));
}

bool HasPath(const PreviewScene& scene) {
    return !scene.pathBounds.empty;
}

// The view from above: the path and the thread's circles at the centre and at every hole;
// none where nothing is drawn.
std::optional<PlaneMap> TopMap(const QRect& rect, const PreviewScene& scene) {
    const SceneReference& ref = scene.reference;
    Range u;
    Range v;
    if (HasPath(scene)) {
        u.Add(scene.pathBounds.min.X);
        u.Add(scene.pathBounds.max.X);
        v.Add(scene.pathBounds.min.Y);
        v.Add(scene.pathBounds.max.Y);
    }
    const bool centreCut = CentreIsCut(ref);
    for (const auto& radius : {ref.majorRadius, ref.minorRadius}) {
        if (radius && centreCut) {
            u.Add(ref.centreX - *radius);
            u.Add(ref.centreX + *radius);
            v.Add(ref.centreY - *radius);
            v.Add(ref.centreY + *radius);
        }
    }
    const double holeRadius = ref.majorRadius.value_or(0.0);
    for (const SceneReference::Hole& hole : ref.holes) {
        u.Add(hole.X - holeRadius);
        u.Add(hole.X + holeRadius);
        v.Add(hole.Y - holeRadius);
        v.Add(hole.Y + holeRadius);
    }
    if (u.empty) {
        return std::nullopt;
    }
    return PlaneMap(PlotRect(rect), u.min, u.max, v.min, v.max);
}

void PaintTop(QPainter& painter, const QRect& rect, const PreviewScene& scene, PaintStats& stats,
              PathLayers::Layer* kept) {
    DrawFrame(painter, rect, QStringLiteral("From above (XY)"));
    const SceneReference& ref = scene.reference;
    const std::optional<PlaneMap> topMap = TopMap(rect, scene);
    if (!topMap) {
        DrawNothing(painter, rect);
        return;
    }
    const bool centreCut = CentreIsCut(ref);
    const double holeRadius = ref.majorRadius.value_or(0.0);
    painter.save();
    painter.setClipRect(PlotClip(rect));
    const PlaneMap& map = *topMap;
    const auto drawCircle = [&](double radius, Qt::PenStyle style) {
        painter.setPen(ReferencePen(kReferenceColour, style));
        painter.setBrush(Qt::NoBrush);
        const QPointF centre = map(ref.centreX, ref.centreY);
        painter.drawEllipse(centre, radius * map.Scale(), radius * map.Scale());
    };
    if (centreCut) {
        if (ref.majorRadius) {
            drawCircle(*ref.majorRadius, Qt::SolidLine);
        }
        if (ref.minorRadius) {
            drawCircle(*ref.minorRadius, Qt::DashDotLine);
        }
        const QPointF centre = map(ref.centreX, ref.centreY);
        painter.setPen(ReferencePen(kReferenceColour, Qt::SolidLine));
        painter.drawLine(centre - QPointF(4, 0), centre + QPointF(4, 0));
        painter.drawLine(centre - QPointF(0, 4), centre + QPointF(0, 4));
    }

    DrawPaths(
        painter, PlotClip(rect), scene.topPaths, [&](const Point3& p) { return map(p.X, p.Y); },
        stats, kept);

    // Several holes: each hole's thread circle and its number in the list beside it.
    for (const SceneReference::Hole& hole : ref.holes) {
        const QPointF at = map(hole.X, hole.Y);
        painter.setPen(ReferencePen(kReferenceColour, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        if (ref.majorRadius) {
            painter.drawEllipse(at, holeRadius * map.Scale(), holeRadius * map.Scale());
        }
    }

    for (const StartSummary& start : scene.starts) {
        if (start.startNumber <= 0 || !start.startPoint) {
            continue;
        }
        const QPointF at = map(start.startPoint->X, start.startPoint->Y);
        const QColor colour = StartColour(start.startNumber);
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawEllipse(at, 3.0, 3.0);
    }
    painter.setPen(Qt::black);
    for (const ViewLabel& label : TopViewLabels(scene)) {
        // A hole's number stands off its thread circle, a start's off its dot.
        const double offset = label.hole ? std::max(4.0, holeRadius * map.Scale() * 0.75) : 5.0;
        painter.drawText(map(label.at.x(), label.at.y()) + QPointF(offset, -offset), label.text);
    }
    painter.restore();
}

// An internal thread's work stands around the hole, out to this many thread radii.
constexpr double kNutWidth = 1.6;

// Where the threads stand along X: each hole's X (once) in a job of several holes, else the
// job's centre.
std::vector<double> ThreadColumns(const SceneReference& ref) {
    std::vector<double> columns;
    if (ref.holes.empty()) {
        columns.push_back(ref.centreX);
        return columns;
    }
    for (const SceneReference::Hole& hole : ref.holes) {
        columns.push_back(hole.X);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

// The view from the side maps X and Z into its plot; none without anything to draw.
std::optional<PlaneMap> SideMap(const QRect& rect, const PreviewScene& scene) {
    const SceneReference& ref = scene.reference;
    Range u;
    Range v;
    if (HasPath(scene)) {
        u.Add(scene.pathBounds.min.X);
        u.Add(scene.pathBounds.max.X);
        v.Add(scene.pathBounds.min.Z);
        v.Add(scene.pathBounds.max.Z);
    }
    if (ref.majorRadius) {
        const double extent = ref.internal ? *ref.majorRadius * kNutWidth : *ref.majorRadius;
        for (const double x : ThreadColumns(ref)) {
            u.Add(x - extent);
            u.Add(x + extent);
        }
    }
    if (u.empty) {
        return std::nullopt;
    }
    for (const auto& z : {ref.clearanceZ, ref.topZ, ref.bottomZ, ref.toolBottomZ, ref.safeZ}) {
        if (z) {
            v.Add(*z);
        }
    }
    return PlaneMap(PlotRect(rect), u.min, u.max, v.min, v.max);
}

struct Level {
    double z = 0.0;
    QColor colour;
    Qt::PenStyle style;
    QString label;
};

// The heights the view from the side marks, from the safe height down.
std::vector<Level> SideLevels(const SceneReference& ref) {
    const struct {
        std::optional<double> z;
        QColor colour;
        Qt::PenStyle style;
        const char* name;
    } all[] = {
        {ref.safeZ, kSafeColour, Qt::DashLine, "safe height between holes "},
        {ref.clearanceZ, kClearanceColour, Qt::DotLine, "clearance Z "},
        {ref.topZ, Qt::black, Qt::SolidLine, "top of work CZ "},
        {ref.bottomZ, kBottomColour, Qt::SolidLine, "thread bottom CZ - L = "},
        {ref.toolBottomZ, kToolBottomColour, Qt::DashDotLine, "bottom of tool "},
    };
    std::vector<Level> levels;
    for (const auto& level : all) {
        if (level.z) {
            levels.push_back({*level.z, level.colour, level.style,
                              QString::fromLatin1(level.name) + Number(*level.z)});
        }
    }
    return levels;
}

// The names of the heights stand on a light ground beside their lines, clear of the path:
// above the lines at the top and the clearance, below the thread bottom and the tool's bottom
// (the helix fills the height above the thread bottom); a name with no room on its side of the
// line takes the other, and none leaves the plot.
std::vector<QRectF> PlaceSideLabels(const QRect& rect, const PlaneMap& map,
                                    const SceneReference& ref, const std::vector<Level>& levels,
                                    const QFontMetrics& metrics) {
    const QRectF plot(PlotClip(rect));
    std::vector<QRectF> boxes;
    for (const Level& level : levels) {
        const double y = map(0.0, level.z).y();
        const bool below = ref.bottomZ && level.z <= *ref.bottomZ;
        const double height = metrics.height();
        const double above = y - height - 1;
        const double under = y + 1;
        double top = below ? under : above;
        if (top < plot.top()) {
            top = under;
        } else if (top + height > plot.bottom() + 1) {
            top = above;
        }
        top = std::clamp(top, plot.top(), std::max(plot.top(), plot.bottom() + 1 - height));
        QRectF box(QPointF(rect.left() + 4, top),
                   QSizeF(metrics.horizontalAdvance(level.label) + 4, height));
        // Heights close together: a label steps right of the one it would cover.
        for (const QRectF& placed : boxes) {
            if (box.intersects(placed)) {
                box.moveLeft(placed.right() + 6);
            }
        }
        // No room to the right: the label goes back to the left edge, below the labels it
        // would cover (above them when the plot ends first).
        if (box.right() > plot.right() + 1) {
            box.moveLeft(rect.left() + 4);
            const auto covers = [&](const QRectF& at) {
                return std::any_of(boxes.begin(), boxes.end(),
                                   [&](const QRectF& placed) { return at.intersects(placed); });
            };
            for (const QRectF& placed : boxes) {
                if (box.intersects(placed)) {
                    box.moveTop(placed.bottom() + 1);
                }
            }
            if (box.bottom() > plot.bottom() + 1 || covers(box)) {
                box.moveTop(top);
                for (auto placed = boxes.rbegin(); placed != boxes.rend(); ++placed) {
                    if (box.intersects(*placed)) {
                        box.moveBottom(placed->top() - 1);
                    }
                }
            }
            box.moveTop(std::clamp(box.top(), plot.top(),
                                   std::max(plot.top(), plot.bottom() + 1 - height)));
        }
        boxes.push_back(box);
    }
    return boxes;
}

void PaintSide(QPainter& painter, const QRect& rect, const PreviewScene& scene, PaintStats& stats,
               PathLayers::Layer* kept) {
    DrawFrame(painter, rect, QStringLiteral("From the side (XZ)"));
    const SceneReference& ref = scene.reference;
    const std::optional<PlaneMap> sideMap = SideMap(rect, scene);
    if (!sideMap) {
        DrawNothing(painter, rect);
        return;
    }
    const PlaneMap& map = *sideMap;
    painter.save();
    painter.setClipRect(PlotClip(rect));
    const std::vector<double> columns = ThreadColumns(ref);
    if (ref.internal && ref.majorRadius && ref.minorRadius && ref.topZ && ref.bottomZ) {
        // The hole's walls: the work on either side of the bore, down to the thread bottom.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kWorkColour);
        const double outer = *ref.majorRadius * kNutWidth;
        for (const double x : columns) {
            for (const double side : {-1.0, 1.0}) {
                const QPointF corner1 = map(x + side * *ref.minorRadius, *ref.topZ);
                const QPointF corner2 = map(x + side * outer, *ref.bottomZ);
                painter.drawRect(QRectF(corner1, corner2).normalized());
            }
        }
        // Holes close together: the walls of one do not fill the bore of another.
        if (columns.size() > 1) {
            painter.setBrush(Qt::white);
            for (const double x : columns) {
                const QPointF corner1 = map(x - *ref.minorRadius, *ref.topZ);
                const QPointF corner2 = map(x + *ref.minorRadius, *ref.bottomZ);
                painter.drawRect(QRectF(corner1, corner2).normalized());
            }
        }
    } else if (!ref.internal && ref.majorRadius && ref.topZ && ref.bottomZ) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kWorkColour);
        for (const double x : columns) {
            const QPointF corner1 = map(x - *ref.majorRadius, *ref.topZ);
            const QPointF corner2 = map(x + *ref.majorRadius, *ref.bottomZ);
            painter.drawRect(QRectF(corner1, corner2).normalized());
        }
    }
    const std::vector<Level> levels = SideLevels(ref);
    painter.setBrush(Qt::NoBrush);
    for (const Level& level : levels) {
        const double y = map(0.0, level.z).y();
        painter.setPen(ReferencePen(level.colour, level.style));
        painter.drawLine(QPointF(rect.left() + 2, y), QPointF(rect.right() - 2, y));
    }
    DrawPaths(
        painter, PlotClip(rect), scene.paths, [&](const Point3& p) { return map(p.X, p.Z); }, stats,
        kept);
    const std::vector<QRectF> boxes =
        PlaceSideLabels(rect, map, ref, levels, painter.fontMetrics());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        painter.fillRect(boxes[i], kLabelGround);
        painter.setPen(levels[i].colour);
        painter.drawText(boxes[i], Qt::AlignCenter, levels[i].label);
    }
    painter.restore();
}

// Where the thread's circles stand at the top and the bottom: at each hole of several, else at
// the job's centre.
std::vector<QPointF> ThreadCentres(const SceneReference& ref) {
    std::vector<QPointF> centres;
    if (ref.holes.empty()) {
        centres.emplace_back(ref.centreX, ref.centreY);
    }
    for (const SceneReference::Hole& hole : ref.holes) {
        centres.emplace_back(hole.X, hole.Y);
    }
    return centres;
}

// The isometric view's projection: a sphere around the path and the thread's circles, turned
// by the angles, keeps its size however the view is turned.
class IsoProjection {
public:
    IsoProjection(const QRect& rect, const Point3& middle, double reach, const IsoAngles& iso)
        : map_(PlotRect(rect), -reach, reach, -reach, reach), middle_(middle),
          cosA_(std::cos(iso.azimuthDegrees * kDegrees)),
          sinA_(std::sin(iso.azimuthDegrees * kDegrees)),
          cosE_(std::cos(iso.elevationDegrees * kDegrees)),
          sinE_(std::sin(iso.elevationDegrees * kDegrees)) {}

    QPointF operator()(const Point3& p) const {
        const double dx = p.X - middle_.X;
        const double dy = p.Y - middle_.Y;
        const double dz = p.Z - middle_.Z;
        const double across = cosA_ * dx - sinA_ * dy;
        const double depth = sinA_ * dx + cosA_ * dy;
        return map_(across, dz * cosE_ + depth * sinE_);
    }

    // A direction's tip drawn from the origin, the length given.
    QPointF Direction(const QPointF& origin, double x, double y, double z, double length) const {
        const double across = cosA_ * x - sinA_ * y;
        const double depth = sinA_ * x + cosA_ * y;
        return origin + QPointF(across, -(z * cosE_ + depth * sinE_)) * length;
    }

private:
    PlaneMap map_;
    Point3 middle_;
    double cosA_;
    double sinA_;
    double cosE_;
    double sinE_;
};

// The isometric projection of the view's rectangle; none where nothing is drawn.
std::optional<IsoProjection> IsoProjectionOf(const QRect& rect, const PreviewScene& scene,
                                             const IsoAngles& iso) {
    const SceneReference& ref = scene.reference;
    Bounds3 bounds = scene.pathBounds;
    if (ref.majorRadius) {
        const std::vector<QPointF> centres = ThreadCentres(ref);
        for (const auto& z : {ref.topZ, ref.bottomZ}) {
            for (const QPointF& c : centres) {
                if (z) {
                    bounds.Add(Point3{c.x() - *ref.majorRadius, c.y() - *ref.majorRadius, *z});
                    bounds.Add(Point3{c.x() + *ref.majorRadius, c.y() + *ref.majorRadius, *z});
                }
            }
        }
    }
    if (bounds.empty) {
        return std::nullopt;
    }
    const Point3 middle = {(bounds.min.X + bounds.max.X) / 2.0, (bounds.min.Y + bounds.max.Y) / 2.0,
                           (bounds.min.Z + bounds.max.Z) / 2.0};
    const double reach =
        std::max(0.5 * std::hypot(bounds.max.X - bounds.min.X, bounds.max.Y - bounds.min.Y,
                                  bounds.max.Z - bounds.min.Z),
                 1.0e-6);
    return IsoProjection(rect, middle, reach, iso);
}

void PaintIso(QPainter& painter, const QRect& rect, const PreviewScene& scene, const IsoAngles& iso,
              PaintStats& stats, PathLayers::Layer* kept) {
    DrawFrame(painter, rect, QStringLiteral("Isometric (drag to turn)"));
    const SceneReference& ref = scene.reference;
    const std::optional<IsoProjection> projection = IsoProjectionOf(rect, scene, iso);
    if (!projection) {
        DrawNothing(painter, rect);
        return;
    }
    const IsoProjection& project = *projection;
    const std::vector<QPointF> centres = ThreadCentres(ref);
    painter.save();
    painter.setClipRect(PlotClip(rect));
    if (ref.majorRadius) {
        PaintStats ignored;
        PolylineDrawer drawer(painter, ignored);
        std::vector<Point3> circle;
        for (const QPointF& c : centres) {
            for (const auto& z : {ref.topZ, ref.bottomZ}) {
                if (!z) {
                    continue;
                }
                circle.clear();
                for (int s = 0; s <= kCircleSegments; ++s) {
                    const double angle = 2.0 * std::numbers::pi * s / kCircleSegments;
                    circle.push_back({c.x() + *ref.majorRadius * std::cos(angle),
                                      c.y() + *ref.majorRadius * std::sin(angle), *z});
                }
                painter.setPen(ReferencePen(kReferenceColour, Qt::SolidLine));
                drawer.Draw(circle, project);
            }
        }
    }
    DrawPaths(painter, PlotClip(rect), scene.paths, project, stats, kept);

    // Axis directions in the lower left corner.
    const QPointF origin(rect.left() + 24.0, rect.bottom() - 24.0);
    const struct {
        double x, y, z;
        QColor colour;
        const char* name;
    } axes[] = {
        {1, 0, 0, Qt::red, "X"}, {0, 1, 0, QColor(0, 150, 0), "Y"}, {0, 0, 1, Qt::blue, "Z"}};
    for (const auto& axis : axes) {
        const QPointF tip = project.Direction(origin, axis.x, axis.y, axis.z, 16.0);
        painter.setPen(ReferencePen(axis.colour, Qt::SolidLine));
        painter.drawLine(origin, tip);
        painter.setPen(axis.colour);
        painter.drawText(tip + QPointF(2, 0), QString::fromLatin1(axis.name));
    }
    painter.restore();
}

} // namespace

QRect ViewRect(const QRect& area, PreviewView view) {
    if (area.width() >= kRowAspect * area.height()) {
        const int width = std::max((area.width() - 2 * kGap) / 3, 1);
        const int index = view == PreviewView::Top ? 0 : (view == PreviewView::Side ? 1 : 2);
        const int left = area.left() + index * (width + kGap);
        const int right = view == PreviewView::Iso ? area.right() : left + width - 1;
        return QRect(QPoint(left, area.top()), QPoint(std::max(right, left), area.bottom()));
    }
    // The views from above and from the side over the isometric view.
    const int height = std::max((area.height() - kGap) / 2, 1);
    if (view == PreviewView::Iso) {
        const int top = area.top() + height + kGap;
        return QRect(QPoint(area.left(), top), QPoint(area.right(), std::max(area.bottom(), top)));
    }
    const int width = std::max((area.width() - kGap) / 2, 1);
    const int left = view == PreviewView::Top ? area.left() : area.left() + width + kGap;
    const int right = view == PreviewView::Top ? left + width - 1 : area.right();
    return QRect(QPoint(left, area.top()), QPoint(std::max(right, left), area.top() + height - 1));
}

std::vector<QRectF> SideLabelBoxes(const QRect& rect, const PreviewScene& scene,
                                   const QFontMetrics& metrics) {
    const std::optional<PlaneMap> map = SideMap(rect, scene);
    if (!map) {
        return {};
    }
    return PlaceSideLabels(rect, *map, scene.reference, SideLevels(scene.reference), metrics);
}

bool CentreIsCut(const SceneReference& reference) {
    return reference.holes.empty() ||
           std::any_of(reference.holes.begin(), reference.holes.end(),
                       [&](const SceneReference::Hole& hole) {
                           return hole.X == reference.centreX && hole.Y == reference.centreY;
                       });
}

std::vector<ViewLabel> TopViewLabels(const PreviewScene& scene) {
    std::vector<ViewLabel> labels;
    for (const SceneReference::Hole& hole : scene.reference.holes) {
        labels.push_back({Text(FormatInteger(hole.number)), QPointF(hole.X, hole.Y), true});
    }
    if (!scene.reference.holes.empty()) {
        return labels;
    }
    std::size_t withPoint = 0;
    for (const StartSummary& start : scene.starts) {
        withPoint += (start.startNumber > 0 && start.startPoint) ? 1 : 0;
    }
    const std::size_t every =
        std::max<std::size_t>(1, (withPoint + kMaxStartLabels - 1) / kMaxStartLabels);
    std::size_t index = 0;
    for (const StartSummary& start : scene.starts) {
        if (start.startNumber <= 0 || !start.startPoint) {
            continue;
        }
        if (index++ % every == 0) {
            labels.push_back({Text(FormatInteger(start.startNumber)),
                              QPointF(start.startPoint->X, start.startPoint->Y), false});
        }
    }
    return labels;
}

QColor StartColour(std::int32_t startNumber) {
    if (startNumber <= 0) {
        return QColor(120, 120, 120);
    }
    // Golden-ratio steps around the colour wheel keep neighbouring starts apart.
    const double hue = std::fmod(0.61803398875 * static_cast<double>(startNumber - 1), 1.0);
    return QColor::fromHsvF(static_cast<float>(hue), 0.85f, 0.80f);
}

QColor PathColour(const ScenePath& path) {
    const QColor colour = StartColour(path.startNumber);
    if (!path.earlierPass) {
        return colour;
    }
    // Opaque, so that crossing paths need no blending: the start's hue, most of the way to
    // white.
    constexpr int kKeptPercent = 40;
    const auto lighten = [](int channel) { return 255 - (255 - channel) * kKeptPercent / 100; };
    return QColor(lighten(colour.red()), lighten(colour.green()), lighten(colour.blue()));
}

DrawnViews DrawViewsAhead(const PreviewScene& scene, const ViewFrame& frame) {
    DrawnViews drawn;
    drawn.frame = frame;
    const auto draw = [&](PreviewView view, const std::vector<ScenePath>& paths,
                          const auto& project) {
        const QRect clip = PlotClip(ViewRect(frame.area, view));
        if (paths.empty() || clip.isEmpty()) {
            return;
        }
        PathLayers::Layer layer;
        DrawLayer(clip, paths, project, drawn.stats[static_cast<int>(view)], layer, false);
        drawn.images[static_cast<int>(view)] = std::move(layer.image);
    };
    if (const std::optional<PlaneMap> map = TopMap(ViewRect(frame.area, PreviewView::Top), scene)) {
        draw(PreviewView::Top, scene.topPaths, [&](const Point3& p) { return (*map)(p.X, p.Y); });
    }
    if (const std::optional<PlaneMap> map =
            SideMap(ViewRect(frame.area, PreviewView::Side), scene)) {
        draw(PreviewView::Side, scene.paths, [&](const Point3& p) { return (*map)(p.X, p.Z); });
    }
    if (const std::optional<IsoProjection> project =
            IsoProjectionOf(ViewRect(frame.area, PreviewView::Iso), scene, frame.iso)) {
        draw(PreviewView::Iso, scene.paths, *project);
    }
    return drawn;
}

PaintStats PaintPreview(QPainter& painter, const QRect& area, const PreviewScene& scene,
                        const IsoAngles& iso, PathLayers* layers) {
    PaintStats stats;
    // The views whose paths were drawn ahead for this frame are laid over as drawn.
    PathLayers ahead;
    bool drawnAhead[3] = {false, false, false};
    if (const DrawnViews* drawn = scene.drawnAhead.get();
        drawn != nullptr && drawn->frame.area == area) {
        const bool sameAngles = drawn->frame.iso.azimuthDegrees == iso.azimuthDegrees &&
                                drawn->frame.iso.elevationDegrees == iso.elevationDegrees;
        for (const PreviewView view : {PreviewView::Top, PreviewView::Side, PreviewView::Iso}) {
            const int v = static_cast<int>(view);
            if (drawn->images[v].isNull() || (view == PreviewView::Iso && !sameAngles) ||
                !Layered(painter, PlotClip(ViewRect(area, view)))) {
                continue;
            }
            drawnAhead[v] = true;
            ahead.views[v].image = drawn->images[v];
            ahead.views[v].ready = true;
            stats.polylines += drawn->stats[v].polylines;
            stats.points += drawn->stats[v].points;
        }
    }
    const auto kept = [&](PreviewView view) {
        const int v = static_cast<int>(view);
        return drawnAhead[v] ? &ahead.views[v] : layers == nullptr ? nullptr : &layers->views[v];
    };
    // Otherwise the paths from the side and the isometric ones, nearly all the points there
    // are, are drawn into their layers on threads of their own while the view from above is
    // painted.
    const QRect sideRect = ViewRect(area, PreviewView::Side);
    const QRect isoRect = ViewRect(area, PreviewView::Iso);
    PaintStats sideStats;
    PaintStats isoStats;
    std::future<void> side;
    std::future<void> isometric;
    const bool layered = layers != nullptr && !scene.paths.empty();
    if (const std::optional<PlaneMap> map = SideMap(sideRect, scene);
        layered && !drawnAhead[static_cast<int>(PreviewView::Side)] && map &&
        Layered(painter, PlotClip(sideRect))) {
        side = std::async(std::launch::async, [&, map = *map] {
            DrawLayer(
                PlotClip(sideRect), scene.paths, [&](const Point3& p) { return map(p.X, p.Z); },
                sideStats, *kept(PreviewView::Side), true);
            kept(PreviewView::Side)->ready = true;
        });
    }
    if (const std::optional<IsoProjection> project = IsoProjectionOf(isoRect, scene, iso);
        layered && !drawnAhead[static_cast<int>(PreviewView::Iso)] && project &&
        Layered(painter, PlotClip(isoRect))) {
        isometric = std::async(std::launch::async, [&, project = *project] {
            DrawLayer(PlotClip(isoRect), scene.paths, project, isoStats, *kept(PreviewView::Iso),
                      true);
            kept(PreviewView::Iso)->ready = true;
        });
    }
    painter.save();
    painter.fillRect(area, Qt::white);
    // Hairlines without antialiasing: a tenth of the time of smooth or wider lines.
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintTop(painter, ViewRect(area, PreviewView::Top), scene, stats, kept(PreviewView::Top));
    if (side.valid()) {
        side.get();
    }
    PaintSide(painter, sideRect, scene, stats, kept(PreviewView::Side));
    if (isometric.valid()) {
        isometric.get();
    }
    PaintIso(painter, isoRect, scene, iso, stats, kept(PreviewView::Iso));
    painter.restore();
    if (layers != nullptr) {
        for (PathLayers::Layer& layer : layers->views) {
            layer.ready = false;
        }
    }
    for (const PaintStats& drawn : {sideStats, isoStats}) {
        stats.polylines += drawn.polylines;
        stats.points += drawn.points;
        stats.reusedLayers += drawn.reusedLayers;
    }
    return stats;
}

} // namespace spirocut
