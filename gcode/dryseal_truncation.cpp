#include "gcode/dryseal_truncation.h"

#include <array>
#include <cmath>
#include <numbers>

namespace spirocut {

namespace {

// The formulas of the limits on crest and root per number of threads per inch: the crest's
// least and largest truncation, then the root's; the root's least is the crest's largest.
constexpr std::array<DrysealTruncation, 5> kDrysealTruncations{{
    {27.0, {0.047, 0.094}, {0.094, 0.140}},
    {18.0, {0.047, 0.078}, {0.078, 0.109}},
    {14.0, {0.036, 0.060}, {0.060, 0.085}},
    {11.5, {0.040, 0.060}, {0.060, 0.090}},
    {8.0, {0.042, 0.055}, {0.055, 0.076}},
}};

// How close the threads per inch of the pitch must be to a row's.
constexpr double kSameThreadsPerInch = 1e-4;

} // namespace

std::optional<DrysealTruncation> DrysealTruncationOf(double pitchInches) {
    if (!(pitchInches > 0.0)) {
        return std::nullopt;
    }
    const double threadsPerInch = 1.0 / pitchInches;
    for (const DrysealTruncation& row : kDrysealTruncations) {
        if (std::fabs(row.threadsPerInch - threadsPerInch) < kSameThreadsPerInch) {
            return row;
        }
    }
    return std::nullopt;
}

double RootTruncationOfFlat(double tipFlat) {
    return tipFlat * std::numbers::sqrt3 / 2.0;
}

double FlatOfTruncation(double truncation) {
    return truncation * 2.0 / std::numbers::sqrt3;
}

} // namespace spirocut
