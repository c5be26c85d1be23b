#pragma once
// A point of the tool path in machine coordinates (mm).

namespace spirocut {

struct Point3 {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

} // namespace spirocut
