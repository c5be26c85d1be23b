#include "gcode/cutting_time.h"

#include "params/cutting_data.h"
#include "params/number_text.h"

#include <cmath>

namespace spirocut {

double HelixLength(const PlannedMove& arc) {
    // The arc's own sweep and radii; on a cone (radii apart by more than their rounding),
    // its mean radius.
    constexpr double kSameRadius = 1e-9;
    const double sweep = SweepOf(arc);
    const double startRadius = StartRadiusOf(arc);
    const double endRadius = EndRadiusOf(arc);
    const double radius = std::fabs(endRadius - startRadius) <= kSameRadius * startRadius
                              ? startRadius
                              : 0.5 * (startRadius + endRadius);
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
