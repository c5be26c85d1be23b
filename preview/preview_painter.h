#pragma once
// Paints a prepared preview scene: from above, from the side and an isometric view, side by
// side in a wide area (in a narrower one the first two over the isometric view), each scaled
// to its part of the area. Rapid moves dashed, cutting moves solid, each
// start in its own colour.

#include "preview/preview_scene.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class QFontMetrics;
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

// Whether the job's centre is cut: a job of one hole, or one of several holes stands there.
// The views draw no thread at a centre that is not cut.
bool CentreIsCut(const SceneReference& reference);

// A number written in the view from above, beside the point it names (X and Y of the job).
struct ViewLabel {
    QString text;
    QPointF at;
    bool hole = false; // a hole's number in the list, else a start's number
};
// Every hole's number once; the starts' numbers (at most a few dozen, evenly picked) beside
// where they begin cutting, in a job of one hole only: in a job of several, a start's number
// would stand beside a hole as a second number.
std::vector<ViewLabel> TopViewLabels(const PreviewScene& scene);

// The boxes the view from the side writes the names of the heights in, for a view in the
// rect, in the order of the heights from the safe height down; each lies inside the view.
std::vector<QRectF> SideLabelBoxes(const QRect& rect, const PreviewScene& scene,
                                   const QFontMetrics& metrics);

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
        bool ready = false; // drawn ahead, on a thread of its own, for the painting under way
    };
    Layer views[3]; // from above, from the side, isometric
};

// Where the views are painted: the whole area and the isometric view's angles.
struct ViewFrame {
    QRect area;
    IsoAngles iso;
};

// The paths of each view drawn ahead, into an image as large as the view's plot, for a
// painting in the frame: off the window's thread, beside the building of the scene, so that
// the painting only lays them over the views.
struct DrawnViews {
    ViewFrame frame;
    QImage images[3]; // from above, from the side, isometric; null where nothing is drawn
    PaintStats stats[3];
};

// Draws the paths of the scene's views for a painting in the frame, as PaintPreview would
// draw them there; touches nothing but what it returns.
DrawnViews DrawViewsAhead(const PreviewScene& scene, const ViewFrame& frame);

// With layers, the paths of a view are drawn only when they differ from the last time. The
// views the scene's paths were drawn ahead for (the same area, and for the isometric view the
// same angles) are laid over as drawn.
PaintStats PaintPreview(QPainter& painter, const QRect& area, const PreviewScene& scene,
                        const IsoAngles& iso, PathLayers* layers = nullptr);

} // namespace spirocut
