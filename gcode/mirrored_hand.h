#pragma once
// A left-hand thread is the mirror image of the right-hand one: each start's path reflected
// in the plane through the thread axis at that start's angle (the start angle SA plus k
// turns of 1/N). The reflection keeps every height, so the helix still passes the start's
// angle level with CZ and travels the same way in Z, but it turns the other way per lead:
// every arc's sense is reversed (G2 for G3 and G3 for G2), and so is the side cutter
// compensation keeps the tool on (G41 for G42 and G42 for G41).

#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <vector>

namespace spirocut {

class MirroredHandSink final : public MoveSink {
public:
    // Hands each move, reflected, on to the sink; moves outside the starts (threadStart 0)
    // lie on the axis or only move in Z, and are reflected in the first start's plane.
    MirroredHandSink(const JobParameters& job, MoveSink& sink);

    void Take(const PlannedMove& move) override;

private:
    struct Plane {
        double cos2 = 1.0; // cos and sin of twice the plane's angle
        double sin2 = 0.0;
    };
    Point3 Reflect(const Plane& plane, const Point3& point) const;

    double cx_ = 0.0;
    double cy_ = 0.0;
    std::vector<Plane> planes_; // one per start
    MoveSink& sink_;
};

} // namespace spirocut
