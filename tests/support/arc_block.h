#pragma once
// One clockwise arc about the job's centre in the job's notation, as the program writer
// writes it: with the mode lines that open the arcs of a start when it is the first, and
// the mode lines that close them.

#include "gcode/line_sink.h"
#include "gcode/point3.h"
#include "gcode/program_writer.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

namespace spirocut {

inline PlannedMove ArcMoveAboutCentre(const JobParameters& job, const Point3& start,
                                      const Point3& end, ArcSense sense) {
    PlannedMove move;
    move.kind = PlannedMove::Kind::Arc;
    move.start = start;
    move.end = end;
    move.centreX = job.CX;
    move.centreY = job.CY;
    move.sense = sense;
    return move;
}

inline void WriteArcBlock(const JobParameters& job, const Point3& start, const Point3& end,
                          bool firstArcOfStart, LineSink& sink,
                          ArcSense sense = ArcSense::Clockwise) {
    ProgramWriter writer(NotationOf(job), sink);
    if (firstArcOfStart) {
        PlannedMove enter;
        enter.kind = PlannedMove::Kind::ArcModeEnter;
        writer.Take(enter);
    }
    writer.Take(ArcMoveAboutCentre(job, start, end, sense));
}

inline void WriteModeRestore(const JobParameters& job, LineSink& sink) {
    PlannedMove restore;
    restore.kind = PlannedMove::Kind::ModeRestore;
    ProgramWriter(NotationOf(job), sink).Take(restore);
}

} // namespace spirocut
