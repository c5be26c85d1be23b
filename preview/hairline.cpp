#include "preview/hairline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace spirocut {
namespace {

// A segment is clipped to the image before it is walked, so that far points cost nothing and
// no pixel of the walk needs a test of its own: the clipped ends lie in the image's pixels, and
// so does every pixel between them.
constexpr double kInside = 1.0e-7;

class Pixels {
public:
    explicit Pixels(QImage& image, QRgb colour)
        : bits_(reinterpret_cast<std::uint32_t*>(image.bits())), stride_(image.bytesPerLine() / 4),
          width_(image.width()), height_(image.height()), colour_(colour | 0xff000000u) {}

    int Width() const { return width_; }
    int Height() const { return height_; }

    void Set(int x, int y) const {
        if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
            static_cast<unsigned>(y) < static_cast<unsigned>(height_)) {
            bits_[static_cast<std::ptrdiff_t>(y) * stride_ + x] = colour_;
        }
    }

    // Every pixel of the walk from (x0, y0) towards (x1, y1), both in the image, the last one
    // left out: it is the first of the next segment, or set once the polyline ends.
    void Walk(int x0, int y0, int x1, int y1) const {
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1;
        const std::ptrdiff_t sy = y0 < y1 ? stride_ : -stride_;
        std::uint32_t* at = bits_ + static_cast<std::ptrdiff_t>(y0) * stride_ + x0;
        int error = dx + dy;
        for (int steps = std::max(dx, -dy); steps > 0; --steps) {
            *at = colour_;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                at += sx;
            }
            if (twice <= dx) {
                error += dx;
                at += sy;
            }
        }
    }

private:
    std::uint32_t* bits_;
    std::ptrdiff_t stride_;
    int width_;
    int height_;
    std::uint32_t colour_;
};

// Cuts the segment to the box (Liang and Barsky); false when nothing of it lies inside.
bool Clip(QPointF& a, QPointF& b, double left, double top, double right, double bottom) {
    double enter = 0.0;
    double leave = 1.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x() - left, right - a.x(), a.y() - top, bottom - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    if (!(enter <= leave)) {
        return false;
    }
    const QPointF start = a;
    if (leave < 1.0) {
        b = QPointF(start.x() + leave * dx, start.y() + leave * dy);
    }
    if (enter > 0.0) {
        a = QPointF(start.x() + enter * dx, start.y() + enter * dy);
    }
    return true;
}

// Of a coordinate within the image: truncation is the floor there.
int PixelOf(double coordinate) {
    return static_cast<int>(coordinate);
}

bool Finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

void DrawHairline(QImage& image, const QPointF* points, std::size_t count, QRgb colour) {
    if (count == 0 || image.isNull() || image.depth() != 32) {
        return;
    }
    const Pixels pixels(image, colour);
    const double left = 0.0;
    const double top = 0.0;
    const double right = pixels.Width() - kInside;
    const double bottom = pixels.Height() - kInside;
    if (count == 1) {
        if (Finite(points[0]) && points[0].x() >= left && points[0].x() <= right &&
            points[0].y() >= top && points[0].y() <= bottom) {
            pixels.Set(PixelOf(points[0].x()), PixelOf(points[0].y()));
        }
        return;
    }
    const auto inside = [&](const QPointF& p) {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    };
    for (std::size_t i = 1; i < count; ++i) {
        QPointF a = points[i - 1];
        QPointF b = points[i];
        // Both ends in the image (the plain case): nothing to cut. Not a number is never inside.
        const bool whole = inside(a) && inside(b);
        if (!whole && (!Finite(a) || !Finite(b) || !Clip(a, b, left, top, right, bottom))) {
            continue;
        }
        const int x1 = PixelOf(b.x());
        const int y1 = PixelOf(b.y());
        pixels.Walk(PixelOf(a.x()), PixelOf(a.y()), x1, y1);
        // The last pixel of a segment is the first of the next; at the polyline's end, or
        // where the next segment does not start there (this one cut short, the next not
        // drawn), it is set here.
        if (i + 1 == count || !whole || !inside(points[i + 1])) {
            pixels.Set(x1, y1);
        }
    }
}

} // namespace spirocut
