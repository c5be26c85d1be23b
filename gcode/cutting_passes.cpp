#include "gcode/cutting_passes.h"

#include "gcode/checked_math.h"
#include "gcode/mirrored_hand.h"
#include "gcode/program_limits.h"
#include "gcode/program_words.h"
#include "gcode/start_path.h"
#include "gcode/thread_geometry.h"
#include "params/number_text.h"

#include <optional>
#include <string>

namespace spirocut {

namespace {

// Whether the right-hand plan the job's starts are made from runs the other way from
// climb milling: for a right-hand thread when it is milled conventionally, and for a
// left-hand thread when it is climb milled, as the mirror image reverses every arc.
bool ReversedRightHandPlan(const JobParameters& job) {
    return IsConventional(job) != IsLeftHand(job);
}

// Whether the right-hand starts rise from the thread bottom: inside a hole when they are cut
// the climb's way round, outside a stud when reversed. A rising right-hand helix turns
// anticlockwise.
bool RightHandStartsRise(const JobParameters& job) {
    return IsInternal(job) != ReversedRightHandPlan(job);
}

ArcSense RightHandSense(bool up) {
    return up ? ArcSense::CounterClockwise : ArcSense::Clockwise;
}

// The plan of the right-hand starts on one radius; the left hand mirrors it.
void PlanRightHandStarts(const JobParameters& job, const ThreadPlan& plan, double radius,
                         MoveSink& sink) {
    const bool up = RightHandStartsRise(job);
    PlanStarts(job, plan, up, RightHandSense(up), radius, sink);
}

MoveTally TallyRightHandStarts(const JobParameters& job, const ThreadPlan& plan) {
    const bool up = RightHandStartsRise(job);
    return TallyStarts(job, plan, up, RightHandSense(up));
}

} // namespace

ArcSense HelixSense(const JobParameters& job) {
    // Climb milling: clockwise around a stud, anticlockwise inside a hole.
    const bool anticlockwise = IsInternal(job) != IsConventional(job);
    return anticlockwise ? ArcSense::CounterClockwise : ArcSense::Clockwise;
}

bool TravelsUp(const JobParameters& job) {
    // A right-hand helix rises as it turns anticlockwise, a left-hand one as it turns
    // clockwise.
    return (HelixSense(job) == ArcSense::CounterClockwise) != IsLeftHand(job);
}

void PlanPasses(const JobParameters& job, const ThreadPlan& plan, MoveSink& sink) {
    const std::vector<double>& radii = plan.passRadii.Get();
    const bool named = plan.namedPasses;
    const std::int32_t n = job.RadialPasses < 1 ? 1 : job.RadialPasses;
    std::optional<MirroredHandSink> mirror;
    if (IsLeftHand(job)) {
        mirror.emplace(job, sink);
    }
    MoveSink& starts = mirror ? static_cast<MoveSink&>(*mirror) : sink;
    std::string text;
    for (std::size_t index = 0; index < radii.size(); ++index) {
        const double radius = radii[index];
        if (named) {
            const auto i = static_cast<std::int32_t>(index) + 1;
            PlannedMove move;
            move.kind = PlannedMove::Kind::Comment;
            if (i > n) {
                text = words::kSpringPass;
            } else {
                text.assign(words::kRadialPassPrefix)
                    .append(FormatInteger(i))
                    .append(words::kRadialPassOf)
                    .append(FormatInteger(n));
            }
            move.text = text;
            sink.Take(move);
            move = PlannedMove{};
            move.kind = PlannedMove::Kind::FeedRate;
            move.value = plan.passFeeds[index].Get();
            sink.Take(move);
        }
        PlanRightHandStarts(job, plan, radius, starts);
    }
}

MoveTally TallyPasses(const JobParameters& job, const ThreadPlan& plan) {
    MoveTally tally;
    for (std::size_t pass = 0; pass < plan.passRadii.Get().size(); ++pass) {
        if (plan.namedPasses) {
            tally.Add(PlannedMove::Kind::Comment);
            tally.Add(PlannedMove::Kind::FeedRate);
        }
        tally.Add(TallyRightHandStarts(job, plan));
        if (tally.Saturated()) {
            break;
        }
    }
    return tally;
}

} // namespace spirocut
