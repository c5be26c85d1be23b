#include "gcode/plausibility.h"

#include "gcode/cutting_passes.h"
#include "gcode/dialect.h"
#include "gcode/dryseal_truncation.h"
#include "gcode/gcode_words.h"
#include "gcode/line_sink.h"
#include "gcode/plan_writer.h"
#include "gcode/program.h"
#include "gcode/program_limits.h"
#include "gcode/program_plan.h"
#include "gcode/program_units.h"
#include "gcode/program_writer.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_plan.h"
#include "params/controller_preset.h"
#include "params/cutting_data.h"
#include "params/job_units.h"
#include "params/letter_case.h"
#include "params/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spirocut {
namespace {

// Inputs are quoted as the user would type them, computed values to a tenth of a micron.
constexpr int kComputedDecimals = 4;

std::string Input(double x) {
    return FormatGeneral(x, '.');
}
std::string Computed(double x) {
    return FormatFixed(x, kComputedDecimals, '.');
}

// The words of the job's units in its messages: alone, and with the blank that parts them from
// their number (" mm", " mm/min").
struct MessageUnits {
    explicit MessageUnits(const JobParameters& job)
        : word(UnitWordsOf(job).length), feedWord(UnitWordsOf(job).feed), length(" " + word),
          feed(" " + feedWord) {}
    std::string word;
    std::string feedWord;
    std::string length;
    std::string feed;
};

std::string Starts(std::int32_t n) {
    return FormatInteger(n) + (n == 1 ? " start" : " starts");
}

const char* NotationCaption(ArcCentre notation) {
    switch (notation) {
    case ArcCentre::Absolute:
        return "Absolute";
    case ArcCentre::CP1:
        return "C-P1";
    case ArcCentre::P1C:
        return "P1-C";
    case ArcCentre::CP2:
        return "C-P2";
    case ArcCentre::P2C:
        return "P2-C";
    }
    return "?";
}

CheckResult Quiet(std::string_view id) {
    return {id, false, {}};
}
CheckResult Fired(std::string_view id, std::string message) {
    return {id, true, std::move(message)};
}

// Checks that a positive number is positive; NaN fails too.
CheckResult MustBePositive(std::string_view id, double value, const std::string& what,
                           const std::string& unit, const std::string& why) {
    if (value > 0.0) {
        return Quiet(id);
    }
    return Fired(id,
                 what + " is " + Input(value) + " " + unit + ": it must be positive" + why + ".");
}

struct Geometry {
    std::optional<double> shankUpper;
    std::optional<double> pathRadius;
    std::string failure; // the generator's message when the path radius cannot be computed
};

// The shank and the path radius before the aim, where the plan has them.
Geometry GeometryOf(const ThreadPlan& plan) {
    Geometry geometry;
    if (const FitValues* fit = plan.shankFit.IfKnown()) {
        geometry.shankUpper = fit->shankUpper;
    }
    if (const double* radius = plan.nominalPathRadius.IfKnown()) {
        geometry.pathRadius = *radius;
    } else {
        geometry.failure = plan.nominalPathRadius.FaultMessage();
    }
    return geometry;
}

// The bore and the path of an internal thread, where they can be computed.
struct InternalGeometry {
    std::optional<BoreValues> bore;
    std::optional<double> pathRadius;
    // The radius the final pass runs on, aimed into the tolerance: every other pass runs
    // inside it, so the neck reaches farthest there.
    std::optional<double> cutRadius;
    std::string failure;
};

InternalGeometry InternalGeometryOf(const ThreadPlan& plan) {
    InternalGeometry geometry;
    if (!plan.boreRange.Known()) {
        geometry.failure = plan.boreRange.FaultMessage();
    } else if (!plan.nominalPathRadius.Known()) {
        geometry.bore = *plan.boreRange.IfKnown();
        geometry.failure = plan.nominalPathRadius.FaultMessage();
    } else {
        geometry.bore = *plan.boreRange.IfKnown();
        geometry.pathRadius = *plan.nominalPathRadius.IfKnown();
        if (const double* cut = plan.pathRadius.IfKnown()) {
            geometry.cutRadius = *cut;
        }
    }
    return geometry;
}

std::string CrestPitchText(const JobParameters& job) {
    return "the pitch between crests P / N = " + Input(job.P) + " / " + FormatInteger(job.N);
}

// The neck turns on the path radius r, so it reaches r + TD1/2 from the thread's axis, and
// the crests of the nut stand at D1/2; the tool goes into the bore when TD is below its
// smallest diameter D1. Both are quiet where the bore cannot be computed: the pitch and path
// checks speak then.
void CheckNeckAndBore(const JobParameters& job, const InternalGeometry& geometry,
                      std::vector<CheckResult>& checks) {
    const MessageUnits units(job);
    if (!geometry.bore || !geometry.pathRadius) {
        checks.push_back(Quiet(CheckIds::NeckClearsCrest));
        checks.push_back(Quiet(CheckIds::ToolFitsBore));
        return;
    }
    // The radius written: aimed into the tolerance, the final pass runs farther out.
    const double radius = geometry.cutRadius.value_or(*geometry.pathRadius);
    const bool aimed = radius != *geometry.pathRadius;
    const double neckReach = radius + job.toolD1 / 2.0;
    const double crestRadius = geometry.bore->minorDiameter / 2.0;
    if (neckReach < crestRadius) {
        checks.push_back(Quiet(CheckIds::NeckClearsCrest));
    } else {
        checks.push_back(Fired(CheckIds::NeckClearsCrest,
                               "The neck rubs the crests of the nut: it reaches " +
                                   Computed(neckReach) + units.length + " from the centre (" +
                                   (aimed ? "aimed path radius " : "path radius ") +
                                   Computed(radius) + units.length + " + TD1 " + Input(job.toolD1) +
                                   units.length + " / 2), not below the crest radius " +
                                   "D1 / 2 = " + Computed(crestRadius) + units.length +
                                   ". Use a tool with a thinner neck."));
    }
    if (job.toolD < geometry.bore->boreLower) {
        checks.push_back(Quiet(CheckIds::ToolFitsBore));
    } else {
        checks.push_back(Fired(CheckIds::ToolFitsBore,
                               "The tool (TD " + Input(job.toolD) + ") does not fit the bore (" +
                                   Computed(geometry.bore->boreLower) + units.length + ")."));
    }
}

// The pitch must leave a bore: D1 = D - 1.082532 p (the standard's basic minor diameter) must
// be positive for a pitch above 0.
CheckResult InternalPitchCheck(const JobParameters& job, const InternalGeometry& geometry) {
    const MessageUnits units(job);
    if (!geometry.bore) {
        return Quiet(CheckIds::PitchPerStart); // the path check says why
    }
    if (geometry.bore->pitch > 0.0 && geometry.bore->minorDiameter > 0.0) {
        return Quiet(CheckIds::PitchPerStart);
    }
    return Fired(CheckIds::PitchPerStart,
                 "The pitch per start: " + CrestPitchText(job) + units.length +
                     " leaves a bore D1 of " + Computed(geometry.bore->minorDiameter) +
                     units.length + "; the pitch and the bore must be above 0.");
}

CheckResult InternalPathRadiusCheck(const JobParameters& job, const InternalGeometry& geometry) {
    const MessageUnits units(job);
    // A pitch of 0 writes no program at all; the pitch check speaks for it.
    if (job.P == 0.0 || (geometry.pathRadius && *geometry.pathRadius > 0.0)) {
        return Quiet(CheckIds::PathRadiusPositive);
    }
    if (!geometry.pathRadius) {
        return Fired(CheckIds::PathRadiusPositive,
                     "The cutter path radius cannot be computed: " + geometry.failure + ".");
    }
    return Fired(CheckIds::PathRadiusPositive,
                 "The cutter path radius is " + Computed(*geometry.pathRadius) + units.length +
                     " (half the thread " + Input(job.D) + units.length + " plus H/" +
                     Input(StandardOf(job).Form().majorTruncation) + " for " + CrestPitchText(job) +
                     units.length + ", less half the tool " + Input(job.toolD) + units.length +
                     "): it must be positive, else the tool is too large for the thread.");
}

// Each radial pass should cut a measurable depth deeper than the one before it.
constexpr double kMinPassDepth = 0.005;

// The radii are those the program's passes run on, from the touch to the final (aimed)
// radius; quiet where the plan has no path (the other checks say why).
CheckResult PassDepthCheck(const JobParameters& job, const ThreadPlan& plan) {
    const MessageUnits units(job);
    const double* touch = plan.touchRadius.IfKnown();
    const double* final = plan.pathRadius.IfKnown();
    if (touch == nullptr || final == nullptr) {
        return Quiet(CheckIds::PassesTooMany);
    }
    double previous = *touch;
    for (const double radius : plan.RadialPassRadii()) {
        if (!(std::fabs(radius - previous) >= JobLength(job, kMinPassDepth))) {
            return Fired(
                CheckIds::PassesTooMany,
                "Radial passes too many for this depth: " + FormatInteger(job.RadialPasses) +
                    " passes share " + Computed(std::fabs(*final - *touch)) + units.length +
                    ", and a pass would cut less than " + Computed(JobLength(job, kMinPassDepth)) +
                    units.length + " deeper than the one before.");
        }
        previous = radius;
    }
    return Quiet(CheckIds::PassesTooMany);
}

// A set safe height must not lie below any hole's clearance height (its top + G + TL1), or
// the moves across between holes run lower than the rapids within a hole. The holes whose
// clearance is above it are named by their number in the list, the first few in full.
CheckResult SafeHeightCheck(const JobParameters& job) {
    const MessageUnits units(job);
    if (!job.SafeZ) {
        return Quiet(CheckIds::SafeHeightClearsHoles); // the highest clearance: never below
    }
    const double safeZ = *job.SafeZ;
    if (!std::isfinite(safeZ)) {
        return Fired(CheckIds::SafeHeightClearsHoles,
                     "The safe height between holes is not a number: leave it empty to take the "
                     "clearance height of the highest hole.");
    }
    constexpr std::size_t kHolesNamed = 3;
    std::vector<std::size_t> below;
    double highest = safeZ;
    // Where the program's heights are the tool's end, its clearance is G above the top.
    const bool toolEnd = WritesToolEndHeights(job);
    const double lift = toolEnd ? 0.0 : job.toolL1;
    for (std::size_t k = 0; k < job.Holes.size(); ++k) {
        const Hole& hole = job.Holes[k];
        const double clearance = hole.Z + job.G + lift;
        if (safeZ < clearance) {
            below.push_back(k);
            highest = std::max(highest, clearance);
        }
    }
    if (below.empty()) {
        return Quiet(CheckIds::SafeHeightClearsHoles);
    }
    std::string named;
    for (std::size_t i = 0; i < below.size() && i < kHolesNamed; ++i) {
        const Hole& hole = job.Holes[below[i]];
        named += (i == 0 ? "" : "; ") + std::string("hole ") + std::to_string(below[i] + 1) +
                 " (Z " + Input(hole.Z + job.G + lift) + " = top Z " + Input(hole.Z) + " + G " +
                 Input(job.G) +
                 (toolEnd ? std::string(", the tool's end") : " + TL1 " + Input(job.toolL1)) + ")";
    }
    if (below.size() > kHolesNamed) {
        named += " and " + std::to_string(below.size() - kHolesNamed) + " more";
    }
    return Fired(CheckIds::SafeHeightClearsHoles,
                 "The safe height Z " + Input(safeZ) + " lies below the clearance height of " +
                     named +
                     ": the moves between holes would run lower than the rapids over a hole. "
                     "Raise the safe height to Z " +
                     Input(highest) + " or more, or leave it empty.");
}

// The checks of a job with cutter compensation, in the order of CheckIds.
void CompensationChecks(const JobParameters& job, const ThreadPlan& plan,
                        std::vector<CheckResult>& checks) {
    const MessageUnits units(job);
    if (job.toolN < 1) {
        checks.push_back(Fired(CheckIds::CompensationToolNumber,
                               "Cutter compensation is on with the tool number " +
                                   FormatInteger(job.toolN) +
                                   ", and the program switches it on with that number as its D "
                                   "register: D0 holds no wear, so the wear offset set at the "
                                   "machine is never applied. Set the cutter's tool number."));
    } else {
        checks.push_back(Quiet(CheckIds::CompensationToolNumber));
    }
    if (Refuses(DialectOf(job.Controller), ControllerCode::CutterCompensation)) {
        checks.push_back(Fired(CheckIds::CompensationOnController,
                               "Cutter compensation is on, and " +
                                   std::string(ControllerName(job.Controller)) +
                                   " has none: it refuses G41, G42 and G40. Switch "
                                   "Machining > Cutter Compensation off."));
    } else {
        checks.push_back(Quiet(CheckIds::CompensationOnController));
    }
    const std::vector<double>* radii = plan.passRadii.IfKnown();
    if (plan.internal && radii != nullptr && !radii->empty()) {
        const double smallest = *std::min_element(radii->begin(), radii->end());
        const double entry = smallest * 0.5;
        if (!(entry > JobLength(job, kCompensationWearLimit))) {
            checks.push_back(
                Fired(CheckIds::CompensationEntryFits,
                      "Cutter compensation is on, and inside the hole the entry line and the half "
                      "circles are half the smallest path radius long, " +
                          Computed(entry) + units.word +
                          ": a controller refuses them for a wear radius of " +
                          Computed(JobLength(job, kCompensationWearLimit)) + units.word +
                          " or more. Use a thinner cutter or switch compensation off."));
            return;
        }
    }
    checks.push_back(Quiet(CheckIds::CompensationEntryFits));
}

// The checks of a job with cutting data, in the order of CheckIds.
void CuttingDataChecks(const JobParameters& job, std::vector<CheckResult>& checks) {
    const MessageUnits units(job);
    const double speed = SpindleSpeed(job).value_or(0.0);
    const std::string speedText =
        IsInch(job) ? "The spindle speed S = round(12 x Vc " + Input(job.Vc) +
                          " ft/min / (pi x TD " + Input(job.toolD) + units.length + ")) = "
                    : "The spindle speed S = round(1000 x Vc " + Input(job.Vc) +
                          " m/min / (pi x TD " + Input(job.toolD) + units.length + ")) = ";
    if (!std::isfinite(speed)) {
        checks.push_back(Fired(CheckIds::SpindleSpeedInRange,
                               "The spindle speed cannot be computed from the cutting data: the "
                               "tool diameter TD " +
                                   Input(job.toolD) + units.length + " must be above 0."));
    } else if (speed > kMaxSpindleSpeed) {
        checks.push_back(Fired(CheckIds::SpindleSpeedInRange,
                               speedText + Input(speed) + " rev/min is above " +
                                   Input(kMaxSpindleSpeed) +
                                   " rev/min, more than a milling spindle turns. Check Vc and "
                                   "TD."));
    } else if (speed < kMinSpindleSpeed) {
        checks.push_back(Fired(CheckIds::SpindleSpeedInRange,
                               speedText + Input(speed) + " rev/min is below " +
                                   Input(kMinSpindleSpeed) +
                                   " rev/min, slower than a milling spindle turns. Check Vc and "
                                   "TD."));
    } else {
        checks.push_back(Quiet(CheckIds::SpindleSpeedInRange));
    }
    if (job.Fz < JobLength(job, kMinFeedPerTooth)) {
        checks.push_back(Fired(CheckIds::FeedPerToothCuts,
                               "The feed per tooth Fz " + Input(job.Fz) + units.length +
                                   " is below " + Input(JobLength(job, kMinFeedPerTooth)) +
                                   units.length +
                                   ": so thin a chip lets the cutter rub instead of cutting, "
                                   "and it wears fast. Raise Fz."));
    } else {
        checks.push_back(Quiet(CheckIds::FeedPerToothCuts));
    }
    std::optional<double> other;
    if (StartsSpindle(job.Header)) {
        for (const double headerSpeed : SpindleSpeedsOf(job.Header)) {
            if (headerSpeed != speed && !other) {
                other = headerSpeed;
            }
        }
    }
    // A header that starts the spindle without a speed, and no start block to write one: the
    // feed is computed for a speed nothing in the program sets.
    const bool speedUnset =
        StartsSpindle(job.Header) && SpindleSpeedsOf(job.Header).empty() && !job.StartBlock;
    if (speedUnset) {
        checks.push_back(Fired(CheckIds::HeaderSpindleSpeed,
                               "The feed comes from the spindle speed S" + Input(speed) +
                                   " of the cutting data, and nothing in the program sets it: "
                                   "the G Code Header starts the spindle without an S. Put S" +
                                   Input(speed) +
                                   " in the header, or switch the start block on (it writes S "
                                   "M3)."));
    } else if (other) {
        checks.push_back(Fired(CheckIds::HeaderSpindleSpeed,
                               "The G Code Header starts the spindle at S" + Input(*other) +
                                   ", and the cutting data give S" + Input(speed) +
                                   ": the feed is computed for S" + Input(speed) +
                                   ". Take the spindle start out of the header (the start "
                                   "block writes it) or clear the cutting data."));
    } else {
        checks.push_back(Quiet(CheckIds::HeaderSpindleSpeed));
    }
}

// The feed as the program writes it, F with two decimals: a feed that rounds to F0.00 stops a
// controller ("zero feed rate") however small it was.
CheckResult FeedWrittenCheck(const JobParameters& job) {
    constexpr int kWrittenFeedDecimals = kFeedDecimals;
    const double feed = SurfaceFeed(job);
    const MessageUnits units(job);
    const CheckResult positive =
        MustBePositive(CheckIds::FeedPositive, feed, "The feed rate F", units.feedWord, "");
    if (positive.fired || ParseReal(FormatFixed(feed, kWrittenFeedDecimals, '.'), '.') != 0.0) {
        return positive;
    }
    return Fired(CheckIds::FeedPositive,
                 "The feed rate F " + Input(feed) + units.feed + " rounds to F" +
                     FormatFixed(feed, kWrittenFeedDecimals, '.') +
                     " at the decimals a program writes, and a controller refuses a zero "
                     "feed. Raise F (or Fz).");
}

// The tool's and the thread's diameters and lengths against the largest a thread mill has; a
// job of sizes no thread mill has was most often given in other units than it declares.
std::optional<CheckResult> SizesCheck(const JobParameters& job) {
    const double largest = IsInch(job) ? kLargestThreadMillSizeInches : kLargestThreadMillSize;
    const std::pair<const char*, double> sizes[] = {{"the tool diameter TD", job.toolD},
                                                    {"the tool length TL", job.toolL},
                                                    {"the thread diameter D", job.D},
                                                    {"the thread length L", job.L}};
    const MessageUnits units(job);
    std::string named;
    for (const auto& [what, value] : sizes) {
        if (value > largest) {
            named +=
                (named.empty() ? "" : ", ") + std::string(what) + " " + Input(value) + units.length;
        }
    }
    if (named.empty()) {
        return std::nullopt;
    }
    return Fired(CheckIds::SizesOfAThreadMill,
                 "No thread mill is that large: " + named + " (beyond " + Input(largest) +
                     units.length + "). Check the values and the units (Machining > Units).");
}

CheckResult StartBlockToolCheck(const JobParameters& job) {
    const ControllerDialect& dialect = DialectOf(job.Controller);
    const bool namesTool = !Refuses(dialect, ControllerCode::ToolChange) ||
                           !Refuses(dialect, ControllerCode::ToolLengthOffset);
    if (!namesTool || job.toolN >= 1) {
        return Quiet(CheckIds::StartBlockToolNumber);
    }
    return Fired(CheckIds::StartBlockToolNumber,
                 "The start block changes to the tool number " + FormatInteger(job.toolN) + " (T" +
                     FormatInteger(job.toolN) + " M6, G43 H" + FormatInteger(job.toolN) +
                     "): T0 is no cutter and H0 no length offset. Set the cutter's tool "
                     "number.");
}

CheckResult PitchRangeCheck(const JobParameters& job) {
    const MessageUnits units(job);
    if (PitchWithinCutter(job)) {
        return Quiet(CheckIds::PitchWithinCutter);
    }
    const std::string range =
        job.MinPitch > 0.0 && job.MaxPitch > 0.0
            ? "pitches " + Input(job.MinPitch) + "\u2013" + Input(job.MaxPitch) + units.length
        : job.MinPitch > 0.0 ? "pitches of " + Input(job.MinPitch) + units.length + " and more"
                             : "pitches up to " + Input(job.MaxPitch) + units.length;
    return Fired(CheckIds::PitchWithinCutter,
                 "This cutter's tooth form cuts " + range + "; this thread's pitch is " +
                     Input(CrestPitch(job)) + units.length + " (P / N = " + Input(job.P) + " / " +
                     FormatInteger(job.N) + "). Pick a cutter made for this pitch.");
}

// The pitch diameter's zone as its limits, smaller first: "10.8630 - 11.0430 mm".
std::string ZoneText(const PitchDiameterValues& zone, const MessageUnits& units) {
    return Computed(std::min(zone.maxMaterial, zone.minMaterial)) + " - " +
           Computed(std::max(zone.maxMaterial, zone.minMaterial)) + units.length;
}

// The cutter against what it cuts: its share of a hole's bore, or of a stud's diameter.
std::string CutterShareText(const JobParameters& job, const ThreadPlan& plan,
                            const MessageUnits& units) {
    const BoreValues* bore = plan.boreRange.IfKnown();
    const bool hole = plan.internal && bore != nullptr && bore->boreLower > 0.0;
    const double against = hole ? bore->boreLower : job.D;
    const std::string percent = FormatFixed(job.toolD / against * 100.0, 0, '.') + " %";
    return "the cutter TD " + Input(job.toolD) + units.length + " is " + percent + " of the " +
           (hole ? "bore " + Computed(against) : "thread's diameter " + Input(against)) +
           units.length;
}

std::string SweepText(const PlannedSection& section, const MessageUnits& units) {
    return std::string("the cutter's sweep ") + (section.sweep < 0.0 ? "takes " : "adds ") +
           Computed(std::abs(section.sweep)) + units.length;
}

// An aim of 0 % puts the pitch diameter on its maximum-material limit, and the cutter's
// deflection, which always leaves material, pushes it beyond: the hint names the aim of 50 %,
// which leaves half the tolerance on either side. At the other limit whatever cuts beyond the
// path is the sweep, which the pitch diameter's own check judges.
CheckResult AimMarginCheck(const JobParameters& job, const ThreadPlan& plan,
                           const PitchDiameterValues& zone, const MessageUnits& units) {
    if (job.FitTarget > kMinFitTarget) {
        return Quiet(CheckIds::AimLeavesMargin);
    }
    return Fired(CheckIds::AimLeavesMargin,
                 "The aim of " + Input(job.FitTarget) + " % puts the pitch diameter on its " +
                     (plan.internal ? "smallest" : "largest") + " limit " +
                     Computed(zone.maxMaterial) + units.length +
                     ": any deflection of the cutter makes the thread " +
                     (plan.internal ? "undersize" : "oversize") + ". An aim of 50 % leaves " +
                     Computed(zone.tolerance / 2.0) + units.length +
                     " on either side (Machining > Cutting Passes).");
}

// The section as cut against the pitch diameter's zone, and with the profile correction the
// root the moved path cuts.
void SectionChecks(const JobParameters& job, const ThreadPlan& plan,
                   std::vector<CheckResult>& checks) {
    const PitchDiameterValues* zone = plan.pitchDiameterZone.IfKnown();
    const PlannedSection* section = plan.section.IfKnown();
    if (zone == nullptr || section == nullptr) {
        return;
    }
    const MessageUnits units(job);
    const double low = std::min(zone->maxMaterial, zone->minMaterial);
    const double high = std::max(zone->maxMaterial, zone->minMaterial);
    // A pitch diameter as cut that the digits the program quotes pitch diameters in cannot tell
    // from its limit (half a unit of the last: 0.0005 mm, 0.00005 in) is inside.
    const double slack = 0.5 * std::pow(10.0, -ProgramUnitsOf(job).stockDecimals);
    const double asCut = section->pitchDiameterAsCut;
    if (asCut >= low - slack && asCut <= high + slack) {
        checks.push_back(Quiet(CheckIds::PitchDiameterAsCut));
    } else {
        checks.push_back(Fired(
            CheckIds::PitchDiameterAsCut,
            "The pitch diameter as cut " + Computed(asCut) + units.length +
                " lies outside its tolerance " + ZoneText(*zone, units) + " (planned " +
                Computed(section->pitchDiameterPlanned) + units.length +
                "): " + SweepText(*section, units) + ", as " + CutterShareText(job, plan, units) +
                ". Use a smaller cutter, aim " + (asCut > high ? "lower" : "higher") +
                " into the tolerance, or turn on Profile Correction (Machining)."));
    }
    if (!job.ProfileCorrection && std::abs(section->sweep) > zone->tolerance / 4.0) {
        checks.push_back(Fired(CheckIds::SweepWithinTolerance,
                               "On the pitch diameter " + SweepText(*section, units) +
                                   ", more than a quarter of its tolerance " +
                                   Computed(zone->tolerance) + units.length + ": " +
                                   CutterShareText(job, plan, units) +
                                   ". Profile Correction (Machining) moves the path for it."));
    } else {
        checks.push_back(Quiet(CheckIds::SweepWithinTolerance));
    }
    checks.push_back(AimMarginCheck(job, plan, *zone, units));
    if (!job.ProfileCorrection) {
        return;
    }
    // The tip cuts the root: a hole's major diameter at least D, a stud's minor diameter at
    // most the basic minor diameter, which the nut's crests must clear.
    const double crestPitch = job.P / static_cast<double>(job.N);
    const double basicMinor = job.D - StandardOf(job).Form().basicMinorDepth * crestPitch;
    const std::optional<double> root =
        plan.internal ? section->majorDiameterAsCut : section->minorDiameterAsCut;
    const bool shallow =
        root && (plan.internal ? *root < job.D - slack : *root > basicMinor + slack);
    if (!shallow) {
        checks.push_back(Quiet(CheckIds::RootDiameterAsCut));
        return;
    }
    checks.push_back(Fired(
        CheckIds::RootDiameterAsCut,
        plan.internal
            ? "With the profile correction the tip cuts the major diameter " + Computed(*root) +
                  units.length + ", below the thread's diameter D " + Input(job.D) + units.length +
                  ": the roots of the nut stay too shallow for the bolt's crests. "
                  "Use a smaller cutter, or one with a smaller tip flat."
            : "With the profile correction the tip cuts the minor diameter " + Computed(*root) +
                  units.length + ", above the basic minor diameter " + Computed(basicMinor) +
                  units.length +
                  ": the nut's crests would meet the roots. Use a smaller "
                  "cutter, or one with a smaller tip flat."));
}

} // namespace

std::vector<CheckResult> CheckPlausibility(const JobParameters& job) {
    return CheckPlausibility(job, PlanProgram(job, TextsOfValues(job)).thread);
}

std::vector<CheckResult> CheckPlausibility(const JobParameters& job, const ThreadPlan& plan) {
    const MessageUnits units(job);
    const bool internal = plan.internal;
    const Geometry geometry = internal ? Geometry{} : GeometryOf(plan);
    const InternalGeometry bore = internal ? InternalGeometryOf(plan) : InternalGeometry{};
    const double depth = StandardOf(job).ThreadDepth(job);
    const bool depthKnown = std::isfinite(depth);
    const std::string depthText = "the thread depth " + Computed(depth) + units.length +
                                  " (pitch " + Input(job.P) + units.length + ", " + Starts(job.N) +
                                  ")";
    std::vector<CheckResult> checks;

    // The neck must not reach the crest: the tips stand out (TD - TD1) / 2 beyond it. Aimed
    // into the tolerance, the final pass runs deeper by the aim's offset, and so does the neck.
    const double neckStep = (job.toolD - job.toolD1) / 2.0;
    const double aimDepth = internal ? 0.0 : plan.aimOffset;
    const double cutDepth = depth + aimDepth;
    if (internal) {
        CheckNeckAndBore(job, bore, checks);
    } else if (depthKnown && !(cutDepth < neckStep)) {
        const std::string cutText = aimDepth > 0.0
                                        ? depthText + " and the aim " + Computed(aimDepth) +
                                              units.length + " into the tolerance, " +
                                              Computed(cutDepth) + units.length + " in all,"
                                        : depthText;
        checks.push_back(Fired(CheckIds::NeckClearsCrest,
                               "The neck rubs the thread: " + cutText +
                                   " is not below the step from neck to tip (TD " +
                                   Input(job.toolD) + units.length + " - TD1 " + Input(job.toolD1) +
                                   units.length + ") / 2 = " + Computed(neckStep) + units.length +
                                   ". Use a tool with a thinner neck or a finer pitch."));
    } else {
        checks.push_back(Quiet(CheckIds::NeckClearsCrest));
    }

    if (job.toolD1 < job.toolD) {
        checks.push_back(Quiet(CheckIds::NeckThinnerThanTip));
    } else {
        checks.push_back(Fired(CheckIds::NeckThinnerThanTip,
                               "The neck is not thinner than the tip: TD1 " + Input(job.toolD1) +
                                   units.length + " against TD " + Input(job.toolD) + units.length +
                                   ", so the neck cuts into the thread."));
    }

    if (job.L <= job.toolL) {
        checks.push_back(Quiet(CheckIds::ThreadWithinTool));
    } else {
        checks.push_back(
            Fired(CheckIds::ThreadWithinTool, "The thread is longer than the tool: L " +
                                                  Input(job.L) + units.length + " against TL " +
                                                  Input(job.toolL) + units.length + "."));
    }

    checks.push_back(MustBePositive(CheckIds::LengthBelowPoint, job.toolL1,
                                    "The length below the point TL1", units.word,
                                    ", since the tool's bottom lies that far below its cutting "
                                    "point"));

    const std::optional<double> shankRadius =
        geometry.shankUpper ? std::optional<double>(*geometry.shankUpper / 2.0) : std::nullopt;
    const double radiusLimit = shankRadius.value_or(job.D / 2.0);
    if (internal) {
        checks.push_back(InternalPitchCheck(job, bore));
    } else if (depthKnown && !(depth > 0.0 && depth < radiusLimit)) {
        checks.push_back(Fired(CheckIds::PitchPerStart,
                               "The pitch per start P / N = " + Input(job.P) + " / " +
                                   FormatInteger(job.N) + " gives " + depthText +
                                   ", which must lie above 0 and below the shank radius " +
                                   Computed(radiusLimit) + units.length + "."));
    } else {
        checks.push_back(Quiet(CheckIds::PitchPerStart));
    }

    checks.push_back(MustBePositive(CheckIds::ClearancePositive, job.G, "The clearance G",
                                    units.word, ", so that the rapid moves stay above the work"));
    checks.push_back(FeedWrittenCheck(job));
    checks.push_back(MustBePositive(CheckIds::ThreadDiameterPositive, job.D,
                                    "The thread diameter D", units.word, ""));
    checks.push_back(MustBePositive(CheckIds::ToolDiameterPositive, job.toolD,
                                    "The tool diameter TD", units.word, ""));
    checks.push_back(MustBePositive(CheckIds::NeckDiameterPositive, job.toolD1,
                                    "The neck diameter TD1", units.word, ""));

    if (job.N >= 1) {
        checks.push_back(Quiet(CheckIds::StartsAtLeastOne));
    } else {
        checks.push_back(
            Fired(CheckIds::StartsAtLeastOne, "The number of starts N is " + FormatInteger(job.N) +
                                                  ": at least one start is needed for a path."));
    }

    // A pitch of 0 writes no program at all; the pitch check speaks for it.
    if (internal) {
        checks.push_back(InternalPathRadiusCheck(job, bore));
    } else if (job.P == 0.0 || (geometry.pathRadius && *geometry.pathRadius > 0.0)) {
        checks.push_back(Quiet(CheckIds::PathRadiusPositive));
    } else if (!geometry.pathRadius) {
        checks.push_back(
            Fired(CheckIds::PathRadiusPositive,
                  "The cutter path radius cannot be computed: " + geometry.failure + "."));
    } else {
        checks.push_back(Fired(
            CheckIds::PathRadiusPositive,
            "The cutter path radius is " + Computed(*geometry.pathRadius) + units.length +
                " (half the shank " + Computed(*geometry.shankUpper) + units.length +
                " plus half the tool " + Input(job.toolD) + units.length + ", less " + depthText +
                "): it must be positive, else the feed-away move crosses the thread axis."));
    }

    // The start block starts the spindle when the cutting data give its speed.
    if (StartsSpindle(job.Header) || (job.StartBlock && HasCuttingData(job))) {
        checks.push_back(Quiet(CheckIds::HeaderStartsSpindle));
    } else {
        checks.push_back(Fired(CheckIds::HeaderStartsSpindle,
                               "The program starts no spindle: put e.g. 'T1 M6 S3000 M3' in the "
                               "G Code Header."));
    }

    if (job.RadialPasses > 1) {
        checks.push_back(PassDepthCheck(job, plan));
    }

    const bool misread = job.CentreType == ArcCentre::P1C || job.CentreType == ArcCentre::CP2 ||
                         job.CentreType == ArcCentre::P2C;
    if (misread && job.UseG901) {
        checks.push_back(Fired(
            CheckIds::NotationWithG901,
            std::string("The arcs are written in the notation ") + NotationCaption(job.CentreType) +
                ", and \"Use G90.1 and G91.1 Codes\" puts G91.1 before them. G91.1 tells a "
                "controller to read I and J as the centre minus the arc's start (C-P1), so a "
                "controller that honours it cuts another path. Choose C-P1, or switch the "
                "codes off."));
    } else {
        checks.push_back(Quiet(CheckIds::NotationWithG901));
    }

    if (!job.Holes.empty()) {
        checks.push_back(SafeHeightCheck(job));
    }

    if (job.CutterComp) {
        CompensationChecks(job, plan, checks);
    }

    if (HasCuttingData(job)) {
        CuttingDataChecks(job, checks);
    }
    if (job.StartBlock) {
        checks.push_back(StartBlockToolCheck(job));
    }
    if (HasPitchRange(job)) {
        checks.push_back(PitchRangeCheck(job));
    }
    const ThreadStandard& standard = StandardOf(job);
    if (job.ToolAngle != kSixtyDegreeForm.flankAngle ||
        standard.Form().flankAngle != kSixtyDegreeForm.flankAngle) {
        checks.push_back(ToolAngleCheck(job));
    }
    if (standard.DrysealRoots()) {
        checks.push_back(DrysealRootCheck(job));
    }

    SectionChecks(job, plan, checks);

    if (std::optional<CheckResult> sizes = SizesCheck(job)) {
        checks.push_back(std::move(*sizes));
    }
    return checks;
}

const JobField* RefusedField(const JobParameters& job) {
    try {
        const ThreadStandard& standard = StandardOf(job);
        if (standard.JobRefusal(job).empty()) {
            return nullptr;
        }
        const auto lifted = [&standard, &job](auto member, auto value) -> const JobField* {
            JobParameters changed = job;
            changed.*member = value;
            return standard.JobRefusal(changed).empty() ? FindJobField(FieldMember(member))
                                                        : nullptr;
        };
        if (const JobField* row = lifted(&JobParameters::N, std::int32_t{1})) {
            return row;
        }
        if (const JobField* row = lifted(&JobParameters::ThreadFit, Fit::ExactSize)) {
            return row;
        }
        return lifted(&JobParameters::ThreadType,
                      IsInternal(job) ? ThreadKind::External : ThreadKind::Internal);
    } catch (const std::exception&) {
        return nullptr;
    }
}

CheckResult ToolAngleCheck(const JobParameters& job) {
    const ThreadStandard& standard = StandardOf(job);
    const double threadAngle = standard.Form().flankAngle;
    if (job.ToolAngle == threadAngle) {
        return Quiet(CheckIds::ToolAngleMatchesThread);
    }
    return Fired(CheckIds::ToolAngleMatchesThread,
                 "The cutter's tooth has a profile angle of " + Input(job.ToolAngle) +
                     "\u00B0; this " + std::string(standard.Name()) + " thread's flanks stand at " +
                     Input(threadAngle) +
                     "\u00B0, so the cutter would cut them at the wrong angle. Pick a " +
                     Input(threadAngle) + "\u00B0 cutter (Cutting Data: profile angle).");
}

CheckResult DrysealRootCheck(const JobParameters& job) {
    const MessageUnits units(job);
    const double pitch = CrestPitch(job);
    const double pitchInches = IsInch(job) ? pitch : pitch / kMillimetresPerInch;
    const std::optional<DrysealTruncation> limits = DrysealTruncationOf(pitchInches);
    if (!limits) {
        return Fired(CheckIds::DrysealRootTruncation,
                     "The pitch " + Input(pitch) + units.length +
                         " is none of a dryseal thread (27, 18, 14, 11 1/2 or 8 threads per "
                         "inch), so its root truncation has no limits to be checked against.");
    }
    const double truncation = RootTruncationOfFlat(job.TipFlat);
    const double least = limits->root.least * pitch;
    const double largest = limits->root.largest * pitch;
    if (truncation >= least && truncation <= largest) {
        return Quiet(CheckIds::DrysealRootTruncation);
    }
    return Fired(CheckIds::DrysealRootTruncation,
                 "The cutter's tip flat " + Input(job.TipFlat) + units.length + " cuts the roots " +
                     Computed(truncation) + units.length +
                     " below the sharp V; a dryseal thread of " + Input(limits->threadsPerInch) +
                     " threads per inch needs its roots " + Input(limits->root.least) + "p to " +
                     Input(limits->root.largest) + "p (" + Computed(least) + " - " +
                     Computed(largest) + units.length +
                     "), so that crests and roots seal. Use a tip flat of " +
                     Computed(FlatOfTruncation(least)) + " - " +
                     Computed(FlatOfTruncation(largest)) + units.length + ".");
}

namespace {

// Hands each line of a text (split at LF and CR) to the function.
template <typename Function> void ForEachLine(std::string_view text, Function&& function) {
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", begin);
        function(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos) {
            return;
        }
        begin = end + 1;
    }
}

} // namespace

bool StartsSpindle(std::string_view gcode) {
    bool starts = false;
    ForEachLine(gcode, [&](std::string_view line) {
        // Comments nest here: "(a (b) M3)" holds no word.
        WordLexer lexer(line, WordLexing{'.', true, true});
        LineToken token;
        while (!starts && lexer.Next(token)) {
            starts = token.kind == LineToken::Kind::Word &&
                     (token.letter == 'M' || token.letter == 'm') && !token.followsLetter &&
                     !token.spaced &&
                     (token.text == "3" || token.text == "03" || token.text == "4" ||
                      token.text == "04");
        }
    });
    return starts;
}

std::vector<double> SpindleSpeedsOf(std::string_view gcode) {
    std::vector<double> speeds;
    ForEachLine(gcode, [&](std::string_view line) {
        WordLexer lexer(line, WordLexing{'.', true, true});
        LineToken token;
        while (lexer.Next(token)) {
            if (token.kind == LineToken::Kind::Word &&
                (token.letter == 'S' || token.letter == 's') && !token.followsLetter) {
                if (const std::optional<double> value = ParseReal(token.text, '.')) {
                    speeds.push_back(*value);
                }
            }
        }
    });
    return speeds;
}

std::vector<CheckResult> FiredChecks(const JobParameters& job) {
    return FiredChecks(job, PlanProgram(job, TextsOfValues(job)).thread);
}

std::vector<CheckResult> FiredChecks(const JobParameters& job, const ThreadPlan& plan) {
    std::vector<CheckResult> fired;
    for (CheckResult& check : CheckPlausibility(job, plan)) {
        if (check.fired) {
            fired.push_back(std::move(check));
        }
    }
    return fired;
}

namespace {

std::string LineText(const RecordedLine& found) {
    return "line " + FormatInteger(static_cast<std::int32_t>(found.number)) + " \"" + found.text +
           "\"";
}

std::string CodeName(int tenths) {
    std::string name = "G" + FormatInteger(tenths / 10);
    if (tenths % 10 != 0) {
        name += "." + FormatInteger(tenths % 10);
    }
    return name;
}

// The advice on arc-centre codes the job's own option writes, or that the header or footer
// holds.
std::string CodeAdvice(const JobParameters& job) {
    return job.UseG901 ? "switch \"Use G90.1 and G91.1 Codes\" off (Edit menu)"
                       : "take the code out of the G Code Header or Footer";
}

CheckResult ArcsReadAsWrittenCheck(const JobParameters& job) {
    const ArcCentre notation = job.CentreType;
    const bool incremental =
        notation == ArcCentre::P1C || notation == ArcCentre::CP2 || notation == ArcCentre::P2C;
    const bool absolute = notation == ArcCentre::Absolute;
    if (job.UseG901 || !(incremental || absolute)) {
        return Quiet(CheckIds::ArcsReadAsWritten);
    }
    const ControllerDialect& dialect = DialectOf(job.Controller);
    const std::string_view name = dialect.name;
    const bool takesG901 = dialect.arcCentreCodes == ArcCentreCodes::Honoured;
    std::string message = std::string("The arcs are written as ") + NotationCaption(notation) +
                          (absolute ? " centres without G90.1. " : " without a mode code. ");
    if (name.empty()) {
        message += "LinuxCNC, GRBL, Fanuc, Haas and Mach follow the common convention: they "
                   "read I and J as the centre minus the arc's start";
    } else {
        message += std::string(name) + " reads I and J as the centre minus the arc's start";
    }
    message += absolute && takesG901 ? " unless G90.1 is in effect" : "";
    message += name.empty() ? ", so there this program cuts around other centres"
                            : ", so it cuts this program around other centres";
    message += absolute ? " or is refused. " : ". ";
    if (name.empty()) {
        message += absolute ? "Choose C-P1, switch \"Use G90.1 and G91.1 Codes\" on, or choose a "
                              "controller preset (Machining > Controller)."
                            : "Choose C-P1, or a controller preset (Machining > Controller).";
    } else {
        message += std::string("Choose C-P1") +
                   (absolute && takesG901 ? ", switch \"Use G90.1 and G91.1 Codes\" on," : "") +
                   " or choose \"" + std::string(name) + "\" in Machining > Controller again.";
    }
    return Fired(CheckIds::ArcsReadAsWritten, std::move(message));
}

// The first line of the codes the controller refuses among those, the earliest first.
std::optional<RecordedLine> FirstRefused(const ProgramRecord& record,
                                         const ControllerDialect& dialect,
                                         std::initializer_list<ControllerCode> codes) {
    std::optional<RecordedLine> first;
    for (const ControllerCode code : codes) {
        const std::optional<RecordedLine>& found = record.First(code);
        if (Refuses(dialect, code) && found && (!first || found->number < first->number)) {
            first = found;
        }
    }
    return first;
}

// What the job's controller refuses in the program written, each with the first line that
// holds it: the arc-centre mode codes, a line longer than it takes, cutter compensation, a tool
// change, a tool length offset from the table, a program number or subprogram call. Read from
// the controller's row: its refused codes, its line limit and its names.
CheckResult RefusalCheck(const JobParameters& job, const ProgramRecord& record,
                         const ControllerDialect& row) {
    const std::string lacks = ", which " + std::string(row.shortName) + " does not have";
    std::vector<std::string> faults;
    if (const auto found = FirstRefused(
            record, row,
            {ControllerCode::AbsoluteArcCentre, ControllerCode::IncrementalArcCentre})) {
        faults.push_back(LineText(*found) + " holds " + CodeName(found->code) + lacks + ": " +
                         CodeAdvice(job));
    }
    if (row.lineLimit != 0 && record.firstLongLine) {
        faults.push_back(LineText(*record.firstLongLine) + " keeps " +
                         FormatInteger(static_cast<std::int32_t>(record.firstLongLineLength)) +
                         " characters once blanks and comments are stripped, and " +
                         std::string(row.shortName) + " takes at most " +
                         FormatInteger(static_cast<std::int32_t>(row.lineLimit)) +
                         ": shorten the G Code Header or Footer");
    }
    if (const auto found = FirstRefused(record, row, {ControllerCode::CutterCompensation})) {
        faults.push_back(LineText(*found) + " asks for cutter compensation (" +
                         CodeName(found->code) + ")" + lacks);
    }
    if (const auto found = FirstRefused(record, row, {ControllerCode::ToolChange})) {
        faults.push_back(LineText(*found) + " asks for a tool change (M6)" + lacks +
                         ": change the tool by hand and take M6 out of the G Code Header or "
                         "Footer");
    }
    if (const auto found = FirstRefused(record, row, {ControllerCode::ToolLengthOffset})) {
        faults.push_back(LineText(*found) +
                         " asks for a tool length offset from the tool table (G43 H)" + lacks +
                         ": take it out of the G Code Header or Footer");
    }
    if (const auto found = FirstRefused(
            record, row, {ControllerCode::ProgramNumber, ControllerCode::SubprogramCall})) {
        faults.push_back(LineText(*found) +
                         " holds a program number or a subprogram call (O word, M98)" + lacks +
                         ": take it out of the G Code Header or Footer");
    }
    if (faults.empty()) {
        return Quiet(row.refusalCheck);
    }
    std::string message = std::string(row.name) + " refuses this program: ";
    for (std::size_t i = 0; i < faults.size(); ++i) {
        message += (i == 0 ? "" : "; ") + faults[i];
    }
    return Fired(row.refusalCheck, message + ".");
}

// Every number the program writes must be one a controller reads: coordinates and feeds
// with at most five digits before the point, and never an exponent.
CheckResult NumbersCheck(const JobParameters& job, const ProgramRecord& record) {
    const MessageUnits units(job);
    if (!record.firstOversizeNumber) {
        return Quiet(CheckIds::NumbersInRange);
    }
    const ProgramRecord::OversizeNumber& number = *record.firstOversizeNumber;
    const bool feed = number.letter == 'F';
    return Fired(CheckIds::NumbersInRange,
                 "Line " + FormatInteger(static_cast<std::int32_t>(number.line)) + " writes " +
                     std::string(1, number.letter) + FormatFixed(number.value, feed ? 2 : 5, '.') +
                     ": a controller reads " + (feed ? "feeds" : "coordinates") + " up to " +
                     FormatFixed(kMaxWrittenNumber, 5, '.') + (feed ? units.feed : units.length) +
                     " and refuses a number with an exponent. Check the centre CX, CY, CZ, the "
                     "sizes and the feed F.");
}

// The header and the footer go into the program as typed: a comment they open must close on
// its line, and hold no other comment, or the controller refuses the program.
CheckResult HeaderFooterCommentsCheck(const JobParameters& job) {
    const auto problem = [](std::string_view text) -> std::string {
        WordLexer lexer(text, WordLexing{'.', false, false});
        LineToken token;
        while (lexer.Next(token)) {
            if (token.kind == LineToken::Kind::UnclosedComment) {
                return "opens a comment with \"(\" that nothing closes";
            }
            if (token.kind == LineToken::Kind::Comment &&
                token.text.find('(') != std::string_view::npos) {
                return "holds a comment inside a comment";
            }
            if (token.kind == LineToken::Kind::Other && token.letter == ')') {
                return "closes a comment with \")\" that nothing opened";
            }
        }
        return {};
    };
    for (const auto& [name, text] :
         {std::pair<const char*, const std::string&>{"header", job.Header},
          std::pair<const char*, const std::string&>{"footer", job.Footer}}) {
        const std::string why = problem(text);
        if (!why.empty()) {
            return Fired(CheckIds::HeaderFooterComments,
                         std::string("The G Code ") + name + " \"" + text + "\" " + why +
                             ": a controller refuses the program. Close each comment on its line.");
        }
    }
    return Quiet(CheckIds::HeaderFooterComments);
}

// The subprograms' numbers are the program's own: an O word of the header or the footer (a
// program number, an O-word subroutine) or the P word of its M98 that takes one of them makes
// the controller run, or refuse, the wrong part.
CheckResult SubprogramNumbersCheck(const JobParameters& job) {
    const std::vector<std::int32_t> numbers = SubprogramNumbers(job);
    if (numbers.empty()) {
        return Quiet(CheckIds::SubprogramNumbersFree);
    }
    const auto taken = [&numbers](std::string_view text) -> std::optional<std::int32_t> {
        const std::optional<double> value = ParseReal(text, '.');
        if (!value) {
            return std::nullopt;
        }
        for (const std::int32_t number : numbers) {
            if (*value == static_cast<double>(number)) {
                return number;
            }
        }
        return std::nullopt;
    };
    // The first word of the text that takes a number: "O100" or "M98 P100".
    const auto clash = [&taken](std::string_view text) -> std::string {
        std::string found;
        ForEachLine(text, [&](std::string_view typed) {
            std::size_t begin = 0;
            // Blocks typed on one line stand between "|".
            while (found.empty() && begin <= typed.size()) {
                const std::size_t end = std::min(typed.find(kBlockSeparator, begin), typed.size());
                WordLexer lexer(typed.substr(begin, end - begin), WordLexing{'.', true, false});
                LineToken token;
                bool calls = false;
                std::optional<std::int32_t> pWord;
                while (found.empty() && lexer.Next(token)) {
                    if (token.kind != LineToken::Kind::Word || token.followsLetter) {
                        continue;
                    }
                    const char letter = UpperLetter(token.letter);
                    if (letter == 'O') {
                        if (const std::optional<std::int32_t> number = taken(token.text)) {
                            found = "O" + FormatInteger(*number);
                        }
                    } else if (letter == 'M') {
                        calls = calls || CodeTenthsOf(token.text) == 980;
                    } else if (letter == 'P') {
                        pWord = taken(token.text);
                    }
                }
                if (found.empty() && calls && pWord) {
                    found = "M98 P" + FormatInteger(*pWord);
                }
                begin = end + 1;
            }
        });
        return found;
    };
    for (const auto& [name, text] :
         {std::pair<const char*, const std::string&>{"header", job.Header},
          std::pair<const char*, const std::string&>{"footer", job.Footer}}) {
        const std::string word = clash(text);
        if (!word.empty()) {
            const std::string range =
                numbers.size() == 1
                    ? FormatInteger(numbers.front())
                    : FormatInteger(numbers.front()) + " to " + FormatInteger(numbers.back());
            return Fired(CheckIds::SubprogramNumbersFree,
                         std::string("The G Code ") + name + " writes " + word +
                             ", a number the holes' subprogram takes (" + range +
                             "): the controller would run the wrong part. Choose another number "
                             "there or in ProgramNumber, or write every hole out.");
        }
    }
    return Quiet(CheckIds::SubprogramNumbersFree);
}

} // namespace

std::vector<CheckResult> CheckController(const JobParameters& job, const ProgramRecord& record) {
    std::vector<CheckResult> checks;
    checks.push_back(ArcsReadAsWrittenCheck(job));
    checks.push_back(NumbersCheck(job, record));
    checks.push_back(HeaderFooterCommentsCheck(job));
    checks.push_back(SubprogramNumbersCheck(job));
    // Each controller that refuses codes has its check; only the job's own can fire.
    const ControllerDialect& own = DialectOf(job.Controller);
    for (const ControllerDialect& row : ControllerDialects()) {
        if (!row.refusalCheck.empty()) {
            checks.push_back(&row == &own ? RefusalCheck(job, record, row)
                                          : Quiet(row.refusalCheck));
        }
    }
    return checks;
}

std::vector<CheckResult> CheckController(const JobParameters& job) {
    return CheckController(job, RecordProgram(job));
}

std::vector<CheckResult> AllFiredChecks(const ProgramPlan& plan, const ProgramRecord& record) {
    std::vector<CheckResult> fired = FiredChecks(plan.job, plan.thread);
    for (CheckResult& check : CheckController(plan.job, record)) {
        if (check.fired) {
            fired.push_back(std::move(check));
        }
    }
    return fired;
}

std::vector<CheckResult> AllFiredChecks(const JobParameters& job, const ProgramRecord& record) {
    return AllFiredChecks(PlanProgram(job, TextsOfValues(job)), record);
}

std::vector<CheckResult> AllFiredChecks(const JobParameters& job) {
    const ProgramPlan plan = PlanProgram(job, TextsOfValues(job));
    return AllFiredChecks(plan, RecordPlan(plan));
}

std::vector<int> GCodesOf(std::string_view gcode) {
    std::vector<int> codes;
    ForEachLine(gcode, [&](std::string_view line) {
        WordLexer lexer(line, WordLexing{'.', false, false});
        LineToken token;
        while (lexer.Next(token)) {
            if (token.kind == LineToken::Kind::Word &&
                (token.letter == 'G' || token.letter == 'g') && !token.followsLetter &&
                !token.text.empty() && token.text[0] != '+' && token.text[0] != '-') {
                codes.push_back(CodeTenthsOf(token.text));
            }
        }
    });
    return codes;
}

std::size_t GrblLineLength(std::string_view line) {
    return StrippedLineLength(line);
}

} // namespace spirocut
