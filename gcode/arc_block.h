#pragma once
// One clockwise arc about the thread centre in the chosen centre notation, and the mode
// lines around the arcs of one start.

#include "gcode/line_sink.h"
#include "params/job_parameters.h"

namespace spirocut {

struct Point3 {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

void WriteArcBlock(const JobParameters& job, const Point3& start, const Point3& end,
                   bool firstArcOfStart, LineSink& sink);
void WriteModeRestore(const JobParameters& job, LineSink& sink);

} // namespace spirocut
