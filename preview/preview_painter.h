#pragma once
// Paints a prepared preview scene: from above, from the side and an isometric view, side by
// side in a wide area (in a narrower one the first two over the isometric view), each scaled
// to its part of the area. Rapid moves dashed, cutting moves solid, each
// start in its own colour.

#include "preview/preview_scene.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

namespace spirocut {

// The direction the isometric view looks from: turned about Z, then tilted down.
struct IsoAngles {
    double azimuthDegrees = -45.0;
    double elevationDegrees = 35.264;
};

enum class PreviewView { Top, Side, Iso };

// The part of the area that one view takes: a third of a wide area (at least twice as wide
// as high); otherwise the views from above and from the side share the upper half and the
// isometric view takes the lower.
QRect ViewRect(const QRect& area, PreviewView view);

// The colour of a start's moves; moves before the first start are grey.
QColor StartColour(std::int32_t startNumber);
// The colour a path is drawn in: its start's colour, lightened towards white for a radial pass
// that a later radial pass follows; the final pass and a spring pass at full strength.
QColor PathColour(const ScenePath& path);

// What one painting put on the screen, for the tests and the benchmarks.
struct PaintStats {
    std::size_t polylines = 0;
    std::size_t points = 0; // after dropping points that fall on the pixel before them
    // Views whose paths were laid over them as drawn the time before.
    std::size_t reusedLayers = 0;
};

// The paths of each view as a widget last drew them. A view whose paths would put the same
// pixels there again (the job moved as a whole, or only its feeds or its texts changed) is not
// drawn anew: the layer drawn last time is laid over it.
struct PathLayers {
    struct Layer {
        std::vector<std::uint64_t> signature; // what decided the image's pixels
        QImage image;
        std::vector<std::uint64_t> nextSignature; // room for the next painting's
    };
    Layer views[3]; // from above, from the side, isometric
};

// With layers, the paths of a view are drawn only when they differ from the last time.
PaintStats PaintPreview(QPainter& painter, const QRect& area, const PreviewScene& scene,
                        const IsoAngles& iso, PathLayers* layers = nullptr);

} // namespace spirocut
