#include "gcode/section_as_cut.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace spirocut {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// The bisections on the radius stop when their bracket is this share of the tool's radius:
// far below the tenth of a micron the results are wanted to.
constexpr double kRadiusResolution = 1e-12;
constexpr int kMostBisections = 200;
constexpr int kMostNewtonSteps = 100;
// The flank's deviation is judged at this many radii across the span.
constexpr int kDeviationSamples = 49;

// One radius rho of the work seen from the orbit: the tooth's half-width there at the orbit
// angle phi, and its first two derivatives in phi.
struct Orbit {
    double c = 0.0;   // P / 2 pi: the helix's rise per radian
    double t = 0.0;   // tan(a / 2)
    double R = 0.0;   // the tip's radius
    double h = 0.0;   // half the tip flat
    double rho = 0.0; // the work's radius
    double e = 0.0;   // the path's radius

    double Distance(double phi) const {
        const double squared = rho * rho + e * e - 2.0 * rho * e * std::cos(phi);
        return std::sqrt(std::max(squared, 0.0));
    }
    // The flank's height above the helix at phi: P phi / 2 pi + w(d(phi)).
    double Flank(double phi) const { return c * phi + t * (R - Distance(phi)) + h; }
    // Its slope c - t d'(phi) and curvature -t d''(phi).
    double Slope(double phi) const {
        const double d = Distance(phi);
        if (d <= 0.0) {
            return c - t * rho; // rho = e: d = 2 rho sin(phi/2), d' = rho at phi = 0
        }
        return c - t * rho * e * std::sin(phi) / d;
    }
    double Curvature(double phi) const {
        const double d = Distance(phi);
        if (d <= 0.0) {
            return 0.0;
        }
        const double slope = rho * e * std::sin(phi) / d;
        return -t * (rho * e * std::cos(phi) - slope * slope) / d;
    }
};

double TanHalfAngle(const SectionCutter& cutter) {
    return std::tan(cutter.flankAngle * kDegree / 2.0);
}

Orbit OrbitAt(const SectionCutter& cutter, double rho) {
    return Orbit{cutter.lead / (2.0 * std::numbers::pi),
                 TanHalfAngle(cutter),
                 cutter.toolRadius,
                 cutter.tipFlat / 2.0,
                 rho,
                 cutter.pathRadius};
}

// The radius where the half-width falls to the target, between a radius where it is above
// and one where it is below.
template <class HalfWidth>
double RadiusOfHalfWidth(HalfWidth&& halfWidth, double target, double above, double below,
                         double resolution) {
    for (int step = 0; step < kMostBisections && std::abs(below - above) > resolution; ++step) {
        const double middle = 0.5 * (above + below);
        if (halfWidth(middle) >= target) {
            above = middle;
        } else {
            below = middle;
        }
    }
    return 0.5 * (above + below);
}

} // namespace

double PlannedHalfWidth(const SectionCutter& cutter, double rho) {
    const double d = std::abs(rho - cutter.pathRadius);
    const double t = TanHalfAngle(cutter);
    if (d > cutter.toolRadius) {
        return (cutter.toolRadius - d) * t;
    }
    return (cutter.toolRadius - d) * t + cutter.tipFlat / 2.0;
}

double HalfWidthAsCut(const SectionCutter& cutter, double rho) {
    const Orbit orbit = OrbitAt(cutter, rho);
    const double R = orbit.R;
    const double e = orbit.e;
    if (!(rho > 0.0) || !(e > 0.0) || std::abs(rho - e) > R) {
        return PlannedHalfWidth(cutter, rho);
    }
    // The orbit angle up to which the tooth reaches rho: d(phiReach) = R.
    const double cosReach = (rho * rho + e * e - R * R) / (2.0 * rho * e);
    const double phiReach =
        cosReach <= -1.0 ? std::numbers::pi : std::acos(std::min(cosReach, 1.0));
    // d' rises up to cos phi = min(rho/e, e/rho) and falls beyond: the flank is concave before
    // that angle, so it has one summit there, and convex after it, so that beyond it only the
    // end of the reach can be higher.
    const double cosTurn = std::min(rho / e, e / rho);
    const double phiTurn = std::acos(std::clamp(cosTurn, -1.0, 1.0));
    const double end = std::min(phiReach, phiTurn);

    double summit = end;
    if (orbit.Slope(end) < 0.0) {
        // The slope falls from c at 0 to below 0 at the end: Newton's steps kept inside the
        // bracket, from the small-angle estimate c |rho - e| / (t rho e).
        double low = 0.0;
        double high = end;
        double phi = std::clamp(orbit.c * std::abs(rho - e) / (orbit.t * rho * e), low, high);
        for (int step = 0; step < kMostNewtonSteps; ++step) {
            const double slope = orbit.Slope(phi);
            if (slope > 0.0) {
                low = phi;
            } else {
                high = phi;
            }
            const double curvature = orbit.Curvature(phi);
            double next = curvature < 0.0 ? phi - slope / curvature : 0.5 * (low + high);
            if (!(next > low && next < high)) {
                next = 0.5 * (low + high);
            }
            const bool settled = std::abs(next - phi) <= 1e-15 * (1.0 + phi);
            phi = next;
            if (settled || high - low <= 1e-15) {
                break;
            }
        }
        summit = phi;
    }
    return std::max(orbit.Flank(summit), orbit.Flank(phiReach));
}

std::optional<SectionAsCut> ComputeSectionAsCut(const SectionCutter& cutter, double spanLow,
                                                double spanHigh) {
    const double p = cutter.pitch;
    const double R = cutter.toolRadius;
    const double e = cutter.pathRadius;
    const double h = cutter.tipFlat / 2.0;
    if (!(p > 0.0) || !(cutter.lead > 0.0) || !(R > 0.0) || !(e > 0.0) ||
        !(cutter.flankAngle > 0.0 && cutter.flankAngle < 180.0) || !(cutter.tipFlat >= 0.0) ||
        !(h < p / 4.0) || !std::isfinite(cutter.lead) || !std::isfinite(R) || !std::isfinite(e)) {
        return std::nullopt;
    }
    const double t = TanHalfAngle(cutter);
    const double quarter = p / 4.0;
    const double resolution = kRadiusResolution * std::max(R, e);
    const auto asCut = [&](double rho) { return HalfWidthAsCut(cutter, rho); };

    SectionAsCut section;
    // The tooth's V is p / 2 wide (p / 4 to each side) this far inside its tip.
    const double pitchDepth = (quarter - h) / t;
    double plannedRadius = 0.0;
    double cutRadius = 0.0;
    if (cutter.internal) {
        section.rootDiameter = 2.0 * (e + R);
        plannedRadius = e + R - pitchDepth;
        if (!(plannedRadius > e)) {
            return std::nullopt; // the tooth is nowhere p / 2 wide outside the path
        }
        cutRadius = RadiusOfHalfWidth(asCut, quarter, plannedRadius, e + R, resolution);
        const double inner = e + resolution;
        if (asCut(inner) >= p / 2.0) {
            section.crestDiameter =
                2.0 * RadiusOfHalfWidth(asCut, p / 2.0, inner, cutRadius, resolution);
        }
    } else {
        section.rootDiameter = 2.0 * (e - R);
        plannedRadius = e - R + pitchDepth;
        if (!(plannedRadius < e) || !(plannedRadius > 0.0)) {
            return std::nullopt;
        }
        cutRadius =
            RadiusOfHalfWidth(asCut, quarter, plannedRadius, std::max(e - R, 0.0), resolution);
        const double outer = e - resolution;
        if (asCut(outer) >= p / 2.0) {
            section.crestDiameter =
                2.0 * RadiusOfHalfWidth(asCut, p / 2.0, outer, cutRadius, resolution);
        }
    }
    section.pitchDiameterPlanned = 2.0 * plannedRadius;
    section.pitchDiameterAsCut = 2.0 * cutRadius;

    // The straight flank through the pitch diameter as cut narrows the groove towards the
    // tip: outward in a hole, inward on a stud.
    const double toward = cutter.internal ? -1.0 : 1.0;
    const double normal = std::cos(cutter.flankAngle * kDegree / 2.0);
    const double low = std::min(spanLow, spanHigh);
    const double high = std::max(spanLow, spanHigh);
    for (int k = 0; k < kDeviationSamples; ++k) {
        const double rho = low + (high - low) * k / (kDeviationSamples - 1);
        if (!(std::abs(rho - e) <= R) || !(rho > 0.0)) {
            continue;
        }
        const double straight = quarter + toward * t * (rho - cutRadius);
        section.flankDeviation =
            std::max(section.flankDeviation, std::abs(asCut(rho) - straight) * normal);
    }
    return section;
}

std::vector<SectionRow> SectionRows(const SectionCutter& cutter, double low, double high,
                                    int count) {
    std::vector<SectionRow> rows;
    if (count < 2) {
        return rows;
    }
    rows.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const double rho = low + (high - low) * k / (count - 1);
        rows.push_back({rho, PlannedHalfWidth(cutter, rho), HalfWidthAsCut(cutter, rho)});
    }
    return rows;
}

} // namespace spirocut
