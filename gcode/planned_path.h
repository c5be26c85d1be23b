#pragma once
// The motions of a planned program with both their ends, for those who draw or check the
// path without reading the program text back (the preview, the plausibility checks).

#include "gcode/point3.h"
#include "gcode/program.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace spirocut {

// One rapid, feed or arc from start to end. Arcs: the centre, the sense and whether the arc
// is a whole turn.
struct PathMove {
    PlannedMove::Kind kind = PlannedMove::Kind::Rapid;
    Point3 start;
    Point3 end;
    double centreX = 0.0;
    double centreY = 0.0;
    ArcSense sense = ArcSense::Clockwise;
    bool fullTurn = false;
    std::int32_t threadStart = 0; // counted from 1; 0 outside the starts
};

// Follows the tool through the planned moves as a controller does, and keeps every motion
// whose start is known in all three axes: a straight move from a place the program has not
// set yet (the first rise to clearance height, the first rapid across) only sets the axes
// it names.
class PathCollector final : public MoveSink {
public:
    void Take(const PlannedMove& move) override;
    const std::vector<PathMove>& Moves() const { return moves_; }

private:
    Point3 position_;
    std::array<bool, 3> known_ = {false, false, false};
    std::vector<PathMove> moves_;
};

// The planned path of a normalised job, and the message of the fault that stopped the run
// early (empty when none); the moves planned before a stop stay in the path.
struct PlannedPath {
    std::vector<PathMove> moves;
    std::string error;
};

PlannedPath PlanPath(const JobParameters& job, const ParameterTexts& texts);

} // namespace spirocut
