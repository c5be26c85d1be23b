#include "gcode/cutting_passes.h"

#include "gcode/checked_math.h"
#include "gcode/helical_path.h"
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

// The default climb down a stud has its own plan; every other start enters its helix at an
// end and is planned from its description.
bool PlannedFromDescription(const JobParameters& job) {
    return IsInternal(job) || ReversedRightHandPlan(job);
}

// The plan of the right-hand starts on one radius; the left hand mirrors it.
void PlanRightHandStarts(const JobParameters& job, const ThreadPlan& plan, double radius,
                         MoveSink& sink) {
    if (PlannedFromDescription(job)) {
        const bool up = RightHandStartsRise(job);
        PlanStarts(job, plan, up, RightHandSense(up), radius, sink);
    } else {
        PlanHelicalPaths(job, plan, radius, sink);
    }
}

std::uint64_t CountRightHandStartLines(const JobParameters& job, const ThreadPlan& plan,
                                       double radius, const ArcNotation& notation) {
    if (PlannedFromDescription(job)) {
        const bool up = RightHandStartsRise(job);
        return CountStartLines(job, plan, up, RightHandSense(up), notation);
    }
    return CountHelicalPathLines(job, plan, radius, notation);
}

} // namespace

std::vector<double> PassRadii(double r0, double rf, std::int32_t passes, bool springPass) {
    using namespace checked;
    std::vector<double> radii;
    const std::int32_t n = passes < 1 ? 1 : passes;
    const double depth = Sub(rf, r0);
    for (std::int32_t i = 1; i < n; ++i) {
        radii.push_back(
            Add(r0, Mul(depth, Sqrt(Div(static_cast<double>(i), static_cast<double>(n))))));
    }
    radii.push_back(rf);
    if (springPass) {
        radii.push_back(rf);
    }
    return radii;
}

double TouchRadius(const JobParameters& job, double shankUpper, double minorDiameter) {
    using namespace checked;
    if (IsInternal(job)) {
        return Mul(Sub(minorDiameter, job.toolD), 0.5);
    }
    return Mul(Add(shankUpper, job.toolD), 0.5);
}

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

bool HasPassComments(const JobParameters& job) {
    return job.RadialPasses > 1 || job.SpringPass;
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

std::uint64_t CountPassLines(const JobParameters& job, const ThreadPlan& plan,
                             const ArcNotation& notation) {
    const std::vector<double>& radii = plan.passRadii.Get();
    const std::uint64_t perPassHead = plan.namedPasses
                                          ? LineCountOf(PlannedMove::Kind::Comment, notation) +
                                                LineCountOf(PlannedMove::Kind::FeedRate, notation)
                                          : 0;
    std::uint64_t total = 0;
    for (const double radius : radii) {
        total += perPassHead + CountRightHandStartLines(job, plan, radius, notation);
        if (total > kMaxProgramLines) {
            return kMaxProgramLines + 1;
        }
    }
    return total;
}

} // namespace spirocut
