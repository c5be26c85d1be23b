/*
 * Turns the thread plan's known section into report text: labelled diameters and the flank
 * deviation in the job's units, an optional line for the path's radial move, then a
 * comma-separated table of the groove's half-width, planned and as cut, sampled between the root
 * and the far end of the span.
 */
#include "gcode/section_report.h"

#include "gcode/program_units.h"
#include "params/number_text.h"

#include <algorithm>
#include <cmath>

namespace spirocut {

namespace {

// Formats to the section's number of decimals with '.' as the separator, then appends the length
// unit word.
std::string Diameter(double value, const ProgramUnits& units) {
    return FormatFixed(value, units.sectionDecimals, '.') + " " + std::string(units.words.length);
}

// An empty value means the grooves never met, so the given text stands in place of a number.
std::string Optional(const std::optional<double>& value, const ProgramUnits& units,
                     const char* absent) {
    return value ? Diameter(*value, units) : std::string(absent);
}

} // namespace

std::vector<std::string> SectionReportLines(const JobParameters& job, const ThreadPlan& plan) {
    const PlannedSection* section = plan.section.IfKnown();
    // When no section is known, the report is an empty list rather than placeholder lines.
    if (section == nullptr) {
        return {};
    }
    const ProgramUnits units = ProgramUnitsOf(job);
    std::vector<std::string> lines;
    lines.push_back("Pitch diameter planned " + Diameter(section->pitchDiameterPlanned, units));
    lines.push_back("Pitch diameter as cut " + Diameter(section->pitchDiameterAsCut, units));
    // The sign is written apart from the magnitude, so a sweep of exactly 0 reads as +.
    lines.push_back(std::string("Cutter's sweep ") + (section->sweep < 0.0 ? "-" : "+") +
                    Diameter(std::abs(section->sweep), units));
    if (const PitchDiameterValues* zone = plan.pitchDiameterZone.IfKnown()) {
        // The smaller of the two material limits comes first, so the range reads low to high for a
        // hole and a stud alike; only the upper bound carries the unit.
        lines.push_back("Pitch diameter limits " +
                        FormatFixed(std::min(zone->maxMaterial, zone->minMaterial),
                                    units.sectionDecimals, '.') +
                        " - " + Diameter(std::max(zone->maxMaterial, zone->minMaterial), units));
    } else {
        lines.push_back("Pitch diameter limits: none (the fit has no tolerance)");
    }
    lines.push_back("Major diameter as cut " +
                    Optional(section->majorDiameterAsCut, units, "the shank's (no crest cut)"));
    lines.push_back("Minor diameter as cut " +
                    Optional(section->minorDiameterAsCut, units, "the bore's (no crest cut)"));
    lines.push_back("Flank deviation " + Diameter(section->flankDeviation, units));
    // This line is added only when the path was moved, and its total is the sum of the two shifts
    // listed after it.
    if (section->tipFlatShift != 0.0 || section->correction != 0.0) {
        lines.push_back(
            "Path moved " +
            FormatFixed(section->tipFlatShift + section->correction, units.sectionDecimals, '.') +
            " " + std::string(units.words.length) + " on the radius (tip flat " +
            FormatFixed(section->tipFlatShift, units.sectionDecimals, '.') +
            ", profile correction " + FormatFixed(section->correction, units.sectionDecimals, '.') +
            ")");
    }
    lines.push_back("radius,half-width planned,half-width as cut");
    const SectionCutter& cutter = section->cutter;
    // The tip's root radius is outside the path in a hole and inside it on a stud, so the table
    // runs from spanLow to the root in a hole and from the root to spanHigh on a stud.
    const double root = cutter.internal ? cutter.pathRadius + cutter.toolRadius
                                        : cutter.pathRadius - cutter.toolRadius;
    const double low = cutter.internal ? section->spanLow : root;
    const double high = cutter.internal ? root : section->spanHigh;
    // Planned is the tooth's V on the path before the profile correction moved it.
    SectionCutter aimed = cutter;
    // Only the planned column uses this aimed copy; the as-cut column comes from the moved cutter.
    aimed.pathRadius -= section->correction;
    const int decimals = units.coordinateDecimals;
    // Rows use the coordinate decimals, not the section decimals, and carry no unit words, so the
    // table stays plain comma-separated text.
    for (const SectionRow& row : SectionRows(cutter, low, high, kSectionReportRows)) {
        lines.push_back(FormatFixed(row.radius, decimals, '.') + "," +
                        FormatFixed(PlannedHalfWidth(aimed, row.radius), decimals, '.') + "," +
                        FormatFixed(row.halfWidthAsCut, decimals, '.'));
    }
    return lines;
}

} // namespace spirocut
