#pragma once
// The points of a move read from a program, as a list of their own.

#include "gcode/point3.h"
#include "gcode/program_reader.h"

#include <vector>

namespace spirocut {

inline std::vector<Point3> ArcPolyline(const PlannedMove& move, int segmentsPerTurn) {
    std::vector<Point3> points;
    AppendArcPolyline(move, segmentsPerTurn, false, points);
    return points;
}

} // namespace spirocut
