#include "gcode/job_texts.h"

#include "params/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace spirocut {

namespace {

constexpr double kFullTurnDegrees = 360.0;
// Below this magnitude every sum of an angle and a whole turn is exact, so the whole turns
// the normalisation adds or takes away come to a remainder.
constexpr double kExactTurnsLimit = 9007199254740992.0; // 2^53
// Above 2^62 a turn no longer changes a double; from 2^63 on the magnitude no longer fits
// the integer steps below.
constexpr double kStuckTurnsLimit = 9223372036854775808.0; // 2^63

// One whole turn taken from a magnitude of at least 2^53 (an integer), rounded to double
// as the sum of the angle and the turn is.
std::int64_t TurnOff(std::int64_t magnitude) {
    return static_cast<std::int64_t>(static_cast<double>(magnitude - 360));
}

// Takes whole turns off a magnitude of 2^53 or more, rounding every step as the step-by-step
// normalisation does, until the magnitude is below 2^53. Empty when the steps stop changing
// the value, so that turn by turn the angle would never come into range.
std::optional<double> TurnOffLargeMagnitude(double magnitude) {
    if (magnitude < kExactTurnsLimit) {
        return magnitude;
    }
    if (!(magnitude < kStuckTurnsLimit)) {
        return std::nullopt;
    }
    auto m = static_cast<std::int64_t>(magnitude);
    while (static_cast<double>(m) >= kExactTurnsLimit) {
        const std::int64_t previous = m;
        m = TurnOff(m);
        if (m == previous) {
            return std::nullopt;
        }
        // Within one binade the rounding of a step depends only on the parity of the last
        // significand bit, so once a step has been taken inside the binade the drops repeat
        // in pairs. Pairs are taken in bulk while they stay clear of the binade's lower
        // bound, below which the spacing of the doubles changes.
        const std::uint64_t lower = std::bit_floor(static_cast<std::uint64_t>(m));
        const bool steppedInside = std::bit_floor(static_cast<std::uint64_t>(previous)) == lower;
        constexpr std::int64_t kMargin = 4096;
        const auto above = m - static_cast<std::int64_t>(lower);
        if (steppedInside && above > 2 * kMargin) {
            const std::int64_t pairDrop = m - TurnOff(TurnOff(m));
            if (pairDrop > 0) {
                m -= ((above - kMargin) / pairDrop) * pairDrop;
            }
        }
    }
    return static_cast<double>(m);
}

// The start angle brought into [0, 360) by whole turns: first up while it is negative, then
// down while it is 360 or more, each sum rounded to double. The result is that of adding or
// taking away one turn at a time, computed in bounded time. Where turn-by-turn stepping would
// never end (a magnitude above 2^62, where a turn no longer changes the double) the angle
// takes its exact remainder instead; an infinity or a NaN becomes 0.
double NormaliseStartAngle(double SA) {
    if (std::isnan(SA) || std::isinf(SA)) {
        return 0.0;
    }
    double angle = SA;
    const std::optional<double> reduced = TurnOffLargeMagnitude(std::fabs(angle));
    if (!reduced) {
        angle = std::fmod(angle, kFullTurnDegrees);
        if (angle < 0.0) {
            angle += kFullTurnDegrees;
        }
        return angle >= kFullTurnDegrees || angle == 0.0 ? 0.0 : angle;
    }
    angle = std::copysign(*reduced, angle);
    if (angle < 0.0) {
        angle = std::fmod(angle, kFullTurnDegrees);
        angle = angle == 0.0 ? 0.0 : angle + kFullTurnDegrees;
    }
    if (angle >= kFullTurnDegrees) {
        angle = std::fmod(angle, kFullTurnDegrees);
    }
    return angle;
}

} // namespace

ParameterTexts TextsOfValues(const JobParameters& job) {
    ParameterTexts texts;
    texts.toolD = FormatGeneral(job.toolD, '.');
    texts.D = FormatGeneral(job.D, '.');
    texts.P = FormatGeneral(job.P, '.');
    texts.L = FormatGeneral(job.L, '.');
    texts.CX = FormatGeneral(job.CX, '.');
    texts.CY = FormatGeneral(job.CY, '.');
    texts.CZ = FormatGeneral(job.CZ, '.');
    texts.SA = FormatGeneral(job.SA, '.');
    return texts;
}

Normalisation NormaliseJob(JobParameters& job, ParameterTexts& texts, char decimalSeparator) {
    Normalisation changed;
    if (LimitThreadLength(job)) {
        texts.L = FormatGeneral(job.L, decimalSeparator);
        changed.lengthLimited = true;
    }
    if (!(job.SA >= 0.0 && job.SA < kFullTurnDegrees)) {
        job.SA = NormaliseStartAngle(job.SA);
        texts.SA = FormatGeneral(job.SA, decimalSeparator);
        changed.startAngleMoved = true;
    }
    return changed;
}

} // namespace spirocut
