#pragma once
// The motions of a planned program with both their ends, for those who draw or check the
// path without reading the program text back (the preview, the plausibility checks).

#include "gcode/point3.h"
#include "gcode/program.h"
#include "gcode/program_plan.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace spirocut {

// Follows the tool through the planned moves as a controller does, and keeps every motion
// whose start is known in all three axes: a straight move from a place the program has not
// set yet (the first rise to clearance height, the first rapid across) only sets the axes
// it names. The moves kept carry both ends and no text, and the pass their heading comment
// opens, as the program reader numbers them, and whether cutter compensation is on for them
// (from the move after a CompensationOn, the entry line, to the one after its
// CompensationOff, the exit line, which both are marked).
class PathCollector final : public MoveSink {
public:
    // forward: the moves kept go on to it as they come instead of being collected.
    explicit PathCollector(MoveSink* forward = nullptr) : forward_(forward) {}
    void Take(const PlannedMove& move) override;
    const std::vector<PlannedMove>& Moves() const { return moves_; }
    std::vector<PlannedMove> TakeMoves() { return std::move(moves_); }

private:
    Point3 position_;
    std::array<bool, 3> known_ = {false, false, false};
    std::int32_t pass_ = 0;
    bool earlierPass_ = false;
    bool compensated_ = false; // between a CompensationOn and its CompensationOff
    bool compensationEnding_ = false;
    MoveSink* forward_ = nullptr;
    std::vector<PlannedMove> moves_;
};

// The planned path of a normalised job, and the message of the fault that stopped the run
// early (empty when none); the moves planned before a stop stay in the path.
struct PlannedPath {
    std::vector<PlannedMove> moves;
    std::string error;
};

PlannedPath PlanPath(const JobParameters& job, const ParameterTexts& texts);
// The same moves handed to the sink one by one as they are planned, none kept; returns the
// message of the fault that stopped the run early (empty when none).
std::string PlanPathInto(const JobParameters& job, const ParameterTexts& texts, MoveSink& sink);
// The same from the program's plan.
std::string PlanPathInto(const ProgramPlan& plan, MoveSink& sink);

} // namespace spirocut
