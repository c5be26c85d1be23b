#pragma once
// Hairlines written straight into an image's pixels: one pixel wide, solid, opaque and without
// antialiasing, as the painter draws them with a cosmetic pen of width 1, at a fraction of its
// cost per pixel. The preview draws its dense cutting paths with it.

#include <QImage>
#include <QPointF>
#include <QRgb>

#include <cstddef>

namespace spirocut {

// Draws the polyline through the points (in the image's pixels: x to the right, y down, a
// point lights the pixel whose square holds it) in the opaque colour, clipped to the image. A
// single point lights its pixel. The image is ARGB32, ARGB32_Premultiplied or RGB32 and must not
// be painted on by another thread meanwhile.
void DrawHairline(QImage& image, const QPointF* points, std::size_t count, QRgb colour);

} // namespace spirocut
