#include "gcode/planned_path.h"

#include "gcode/program_plan.h"
#include "gcode/program_reader.h"
#include "gcode/thread_geometry.h"

namespace spirocut {

void PathCollector::Take(const PlannedMove& move) {
    using Kind = PlannedMove::Kind;
    if (move.kind == Kind::Comment) {
        if (const std::optional<bool> earlier = PassHeadingOf(move.text)) {
            ++pass_;
            earlierPass_ = *earlier;
        }
        return;
    }
    if (move.kind == Kind::CompensationOn || move.kind == Kind::CompensationOff) {
        // Compensation comes on with the next move, and goes off only at the end of it.
        if (move.kind == Kind::CompensationOn) {
            compensated_ = true;
        } else {
            compensationEnding_ = true;
        }
        return;
    }
    if (move.kind != Kind::Rapid && move.kind != Kind::Feed && move.kind != Kind::Arc) {
        return;
    }
    const bool startKnown = known_[0] && known_[1] && known_[2];
    Point3 end = move.end;
    if (move.kind != Kind::Arc) {
        end = position_;
        const std::array<bool, 3> sets = {move.hasX, move.hasY, move.hasZ};
        if (sets[0]) {
            end.X = move.end.X;
        }
        if (sets[1]) {
            end.Y = move.end.Y;
        }
        if (sets[2]) {
            end.Z = move.end.Z;
        }
        for (std::size_t axis = 0; axis < 3; ++axis) {
            known_[axis] = known_[axis] || sets[axis];
        }
    } else {
        known_ = {true, true, true};
    }
    if (startKnown || move.kind == Kind::Arc) {
        PlannedMove path;
        path.kind = move.kind;
        path.start = move.kind == Kind::Arc ? move.start : position_;
        path.end = end;
        if (move.kind == Kind::Arc) {
            path.centreX = move.centreX;
            path.centreY = move.centreY;
            path.sense = move.sense;
            path.fullTurn = move.fullTurn;
            path.sweep = move.sweep;
            path.startRadius = move.startRadius;
            path.endRadius = move.endRadius;
        }
        path.threadStart = move.threadStart;
        path.pass = pass_;
        path.earlierPass = earlierPass_;
        path.compensated = compensated_;
        if (forward_ != nullptr) {
            forward_->Take(path);
        } else {
            moves_.push_back(path);
        }
    }
    position_ = end;
    if (compensationEnding_) {
        compensated_ = compensationEnding_ = false;
    }
}

PlannedPath PlanPath(const JobParameters& job, const ParameterTexts& texts) {
    PathCollector collector;
    PlannedPath path;
    try {
        PlanProgram(job, texts, collector);
    } catch (const GenerationError& error) {
        path.error = error.what();
    }
    path.moves = collector.TakeMoves();
    return path;
}

std::string PlanPathInto(const JobParameters& job, const ParameterTexts& texts, MoveSink& sink) {
    return PlanPathInto(PlanProgram(job, texts), sink);
}

std::string PlanPathInto(const ProgramPlan& plan, MoveSink& sink) {
    PathCollector collector(&sink);
    try {
        EmitProgram(plan, collector);
    } catch (const GenerationError& error) {
        return error.what();
    }
    return {};
}

} // namespace spirocut
