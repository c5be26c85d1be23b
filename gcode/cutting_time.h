#pragma once
// How long the cutter spends cutting: the length of every feed move of the plan divided by
// the feed it runs at, summed over the holes, passes and starts. Straight feeds count by
// their length, helical arcs by the length of their helix (the arc's length and its rise
// taken together), entries and exits included. Rapids are left out: their speed is the
// machine's.

#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <array>
#include <optional>
#include <string>

namespace spirocut {

// Adds up the feed moves it is handed. The position follows every move; an axis no move has
// set yet counts as not moving.
class CuttingTimeSink final : public MoveSink {
public:
    void Take(const PlannedMove& move) override;
    // The feed of the moves that follow, as a FeedRate move sets it.
    void SetFeed(double feed) { feed_ = feed; }
    // The height the tool stands at before the moves, as the rapid before them leaves it.
    void SetHeight(double z) {
        position_.Z = z;
        known_[2] = true;
    }

    // The time in minutes; feed moves at a feed that is not above 0 are left out.
    double Minutes() const { return minutes_; }
    // The length of the feed moves, mm.
    double Length() const { return length_; }

private:
    void Moved(const Point3& end, bool x, bool y, bool z);

    Point3 position_;
    std::array<bool, 3> known_ = {false, false, false};
    double feed_ = 0.0;
    double minutes_ = 0.0;
    double length_ = 0.0;
};

// The length of a helical arc: its sweep about the centre from start to end in its sense (a
// whole turn for a full circle) at the start's radius, and its rise.
double HelixLength(const PlannedMove& arc);

// The opening comment that gives it: "Cutting time 2:05 at the programmed feeds".
std::string CuttingTimeComment(double minutes);

// Whether the program writes that comment: once the job has cutting data or a start block,
// so that the programs of jobs that use neither stay as they were.
bool WritesCuttingTime(const JobParameters& job);

} // namespace spirocut
