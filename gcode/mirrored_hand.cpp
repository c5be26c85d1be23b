#include "gcode/mirrored_hand.h"

#include "gcode/thread_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace spirocut {

MirroredHandSink::MirroredHandSink(const JobParameters& job, MoveSink& sink)
    : cx_(job.CX), cy_(job.CY), sink_(sink) {
    // The caller has counted the starts; at least the first plane is kept for the moves
    // outside them.
    const std::int32_t starts = std::max<std::int32_t>(job.N, 1);
    planes_.reserve(static_cast<std::size_t>(starts));
    const double startRadians = job.SA * kPi / 180.0;
    const double step = 2.0 * kPi / static_cast<double>(starts);
    for (std::int32_t k = 0; k < starts; ++k) {
        const double twice = 2.0 * (startRadians + static_cast<double>(k) * step);
        planes_.push_back({std::cos(twice), std::sin(twice)});
    }
}

Point3 MirroredHandSink::Reflect(const Plane& plane, const Point3& point) const {
    const double dx = point.X - cx_;
    const double dy = point.Y - cy_;
    return {cx_ + (plane.cos2 * dx + plane.sin2 * dy), cy_ + (plane.sin2 * dx - plane.cos2 * dy),
            point.Z};
}

void MirroredHandSink::Take(const PlannedMove& move) {
    if (move.kind == PlannedMove::Kind::CompensationOn) {
        // The mirror image of a path runs the other way round the material: the tool is
        // kept on the other side of it.
        PlannedMove mirrored = move;
        mirrored.side = OppositeSide(move.side);
        sink_.Take(mirrored);
        return;
    }
    if (move.kind != PlannedMove::Kind::Rapid && move.kind != PlannedMove::Kind::Feed &&
        move.kind != PlannedMove::Kind::Arc) {
        sink_.Take(move);
        return;
    }
    const std::size_t index =
        move.threadStart >= 1 && static_cast<std::size_t>(move.threadStart) <= planes_.size()
            ? static_cast<std::size_t>(move.threadStart - 1)
            : 0;
    const Plane& plane = planes_[index];
    PlannedMove mirrored = move;
    mirrored.start = Reflect(plane, move.start);
    mirrored.end = Reflect(plane, move.end);
    if (move.kind == PlannedMove::Kind::Arc) {
        const Point3 centre = Reflect(plane, Point3{move.centreX, move.centreY, 0.0});
        mirrored.centreX = centre.X;
        mirrored.centreY = centre.Y;
        mirrored.sense =
            move.sense == ArcSense::Clockwise ? ArcSense::CounterClockwise : ArcSense::Clockwise;
        // A whole turn ends on its start again.
        if (move.fullTurn) {
            mirrored.end.X = mirrored.start.X;
            mirrored.end.Y = mirrored.start.Y;
        }
        // Its sweep and radii as its reflected points give them.
        MeasureArc(mirrored);
    }
    sink_.Take(mirrored);
}

} // namespace spirocut
