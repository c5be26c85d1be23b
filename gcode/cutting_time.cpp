#include "gcode/cutting_time.h"

#include "params/cutting_data.h"
#include "params/number_text.h"

#include <cmath>
#include <numbers>

namespace spirocut {

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

} // namespace

double HelixLength(const PlannedMove& arc) {
    const double startAngle = std::atan2(arc.start.Y - arc.centreY, arc.start.X - arc.centreX);
    const double endAngle = std::atan2(arc.end.Y - arc.centreY, arc.end.X - arc.centreX);
    double sweep = 0.0;
    if (arc.fullTurn) {
        sweep = kFullTurn;
    } else {
        // Anticlockwise from start to end, or clockwise: brought into (0, 2 pi].
        sweep =
            arc.sense == ArcSense::CounterClockwise ? endAngle - startAngle : startAngle - endAngle;
        while (sweep <= 0.0) {
            sweep += kFullTurn;
        }
        while (sweep > kFullTurn) {
            sweep -= kFullTurn;
        }
    }
    const double radius = std::hypot(arc.start.X - arc.centreX, arc.start.Y - arc.centreY);
    return std::hypot(radius * sweep, arc.end.Z - arc.start.Z);
}

void CuttingTimeSink::Moved(const Point3& end, bool x, bool y, bool z) {
    if (x) {
        position_.X = end.X;
        known_[0] = true;
    }
    if (y) {
        position_.Y = end.Y;
        known_[1] = true;
    }
    if (z) {
        position_.Z = end.Z;
        known_[2] = true;
    }
}

void CuttingTimeSink::Take(const PlannedMove& move) {
    double length = 0.0;
    switch (move.kind) {
    case PlannedMove::Kind::FeedRate:
        feed_ = move.value;
        return;
    case PlannedMove::Kind::Rapid:
        Moved(move.end, move.hasX, move.hasY, move.hasZ);
        return;
    case PlannedMove::Kind::Feed: {
        const double dx = move.hasX && known_[0] ? move.end.X - position_.X : 0.0;
        const double dy = move.hasY && known_[1] ? move.end.Y - position_.Y : 0.0;
        const double dz = move.hasZ && known_[2] ? move.end.Z - position_.Z : 0.0;
        length = std::sqrt(dx * dx + dy * dy + dz * dz);
        Moved(move.end, move.hasX, move.hasY, move.hasZ);
        break;
    }
    case PlannedMove::Kind::Arc:
        length = HelixLength(move);
        Moved(move.end, true, true, true);
        break;
    default:
        return;
    }
    if (feed_ > 0.0 && std::isfinite(length)) {
        length_ += length;
        minutes_ += length / feed_;
    }
}

std::string CuttingTimeComment(double minutes) {
    const std::string time = FormatMinutesSeconds(minutes);
    if (time.empty()) {
        return "Cutting time too long to tell at the programmed feeds";
    }
    return "Cutting time " + time + " at the programmed feeds";
}

bool WritesCuttingTime(const JobParameters& job) {
    return HasCuttingData(job) || job.StartBlock;
}

} // namespace spirocut
