#pragma once
// The thread's section as the cutter really leaves it. A single-form cutter's tooth is the
// thread's V in the cutter's own axial plane, revolved about the cutter's axis, which stays
// parallel to the thread's. The axis runs on a helix of radius e (the final pass) and lead P
// about the thread's axis, so away from the plane where the two axes meet the tooth still
// reaches the flank, a little higher on one side and lower on the other: the groove it
// leaves is wider than the V.
//
// A point of the work at radius rho in one axial plane lies at the distance
// d(phi) = sqrt(rho^2 + e^2 - 2 rho e cos phi) from the cutter's axis when the cutter has
// turned phi about the thread's axis, and the tooth's centre is then P phi / 2 pi higher.
// The groove's half-width at rho is the highest flank over the orbit:
//
//     W(rho) = max over phi of  P phi / 2 pi + w(d(phi)),   d(phi) <= R,
//
// with w(d) = (R - d) tan(a/2) + f/2 the tooth's half-width at the distance d from its axis
// (R the tip's radius, a the flank angle, f the tip flat). The numbers are in any one unit of
// length; nothing here knows the job.

#include <optional>
#include <vector>

namespace spirocut {

struct SectionCutter {
    double flankAngle = 60.0; // degrees, the angle between the tooth's flanks
    double lead = 0.0;        // P: the helix rises this much per turn
    double pitch = 0.0;       // p = P / N: the distance between neighbouring grooves
    double toolRadius = 0.0;  // R = TD / 2, the tip's radius
    double tipFlat = 0.0;     // f: the width of the flat at the tip (0: sharp)
    double pathRadius = 0.0;  // e: the radius of the cutter's axis about the thread's
    bool internal = false;    // the cutter runs inside a hole (e below the thread's radii)
};

// The groove's half-width the tooth's own V leaves in the plane where the axes meet, and the
// half-width the whole orbit leaves, at the radius rho from the thread's axis. Below zero where
// the tooth does not reach rho.
double PlannedHalfWidth(const SectionCutter& cutter, double rho);
double HalfWidthAsCut(const SectionCutter& cutter, double rho);

struct SectionAsCut {
    // Where the groove is p / 2 wide (the simple pitch diameter): of the tooth's own V, and as
    // cut. asCut - planned is the cutter's sweep: above 0 in a hole, below 0 on a stud.
    double pitchDiameterPlanned = 0.0;
    double pitchDiameterAsCut = 0.0;
    // The root the tip cuts to: the major diameter of a hole, the minor diameter of a stud.
    double rootDiameter = 0.0;
    // Where neighbouring grooves meet and cut the crest away: the minor diameter of a hole,
    // the major diameter of a stud. Empty when the grooves never meet (the bore or the shank
    // is the crest).
    std::optional<double> crestDiameter;
    // The largest distance, normal to the flank, between the flank as cut and the straight
    // flank of the form through the pitch diameter as cut, over the span asked for.
    double flankDeviation = 0.0;
};

// The section as cut, its flank's deviation judged between the radii spanLow and spanHigh
// (the basic profile's minor and major radii, say). Needs p, P, R above 0, a flank angle
// between 0 and 180 degrees and e above 0; returns nothing otherwise, or when the tooth does
// not reach p / 2 wide (a tip flat of p / 2 or more).
std::optional<SectionAsCut> ComputeSectionAsCut(const SectionCutter& cutter, double spanLow,
                                                double spanHigh);

// One row of the section: the radius and the groove's half-width there, planned and as cut.
struct SectionRow {
    double radius = 0.0;
    double plannedHalfWidth = 0.0;
    double halfWidthAsCut = 0.0;
};

// The section sampled at count radii evenly from low to high (both included).
std::vector<SectionRow> SectionRows(const SectionCutter& cutter, double low, double high,
                                    int count);

} // namespace spirocut
