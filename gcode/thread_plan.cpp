#include "gcode/thread_plan.h"

#include "gcode/checked_math.h"
#include "gcode/program_limits.h"
#include "params/cutting_data.h"
#include "params/job_units.h"
#include "params/number_text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

namespace spirocut {

namespace {

std::atomic<std::uint64_t> threadPlansMade{0};

// A feed as the program writes it: one that the written decimals round to zero (F0.00) stops
// every controller ("zero feed rate"), so it stops the program here instead.
double WrittenFeed(double feed, const JobParameters& job) {
    const std::string text = FormatFixed(feed, kFeedDecimals, '.');
    if (text == "0.00" || text == "-0.00") {
        const LengthUnitWords words = UnitWordsOf(job);
        throw GenerationError("The feed rate at the cutter's path is " + FormatGeneral(feed, '.') +
                              " " + std::string(words.feed) + ", written F" + text +
                              ": a controller refuses a zero feed. Raise F (or Fz).");
    }
    return feed;
}

// The bottom angle of a climb down a stud is brought up to the top angle by one turn per
// pitch of descent, and every such turn is at least one complete circle of the first start.
// Past this many turns the program is far longer than kMaxProgramLines, so the turns are not
// counted further.
constexpr std::uint64_t kMaxAngleTurns = 2 * kMaxProgramLines + 16;

constexpr double kDegree = std::numbers::pi / 180.0;

// A final partial arc rising less than this is left out: the helix then ends within a tenth
// of a micron of its top height, and so short an arc would be written with its end on its
// start, which a controller reads as a whole circle.
constexpr double kHeightTolerance = 0.0001;

// Records the first fault of the opening, in the order the program meets them.
template <class T> void NoteFault(ThreadPlan& plan, PlanStage stage, const Planned<T>& value) {
    if (!plan.fault && value.Faulted()) {
        plan.fault = PlanFault{stage, value.FaultMessage()};
    }
}

// The aim's share of the pitch-diameter tolerance, computed as the program's comment
// needs it: the limits first, then the offset.
struct Aim {
    PitchDiameterValues pitchDiameter;
    double offset = 0.0;
};

// The profile correction moves the path until the pitch diameter as cut lies this close to
// the aim, in the job's units; the sweep changes little with the path, so a few steps do.
constexpr double kCorrectionTolerance = 1e-9;
constexpr int kMostCorrectionSteps = 20;

// The section the cutter leaves on the path aimed at (in the job's units), the path moved for a
// tip flat and, with the profile correction, until the pitch diameter as cut lands on the aim:
// the standard's (which its tables round) where the fit has a tolerance, else where the tooth's
// V on the aimed path would put it. stockDiameter is the shank's upper limit, or the thread's
// diameter in a hole: the flank is judged from there to the basic minor diameter below it.
// Absent where the cutter cannot be modelled.
Planned<PlannedSection> PlanSection(const JobParameters& job, const ThreadForm& form, bool internal,
                                    double aimedRadius, double stockDiameter,
                                    std::optional<double> standardAim) {
    if (job.N < 1) {
        return {};
    }
    PlannedSection planned;
    SectionCutter& cutter = planned.cutter;
    cutter.flankAngle = form.flankAngle;
    cutter.lead = job.P;
    cutter.pitch = job.P / static_cast<double>(job.N);
    cutter.toolRadius = job.toolD / 2.0;
    cutter.tipFlat = job.TipFlat;
    cutter.internal = internal;
    // A flat f stands the flanks f / (2 tan(a/2)) beyond those of a sharp tooth of the same
    // diameter: the path moves back by as much so that they cut the pitch diameter aimed at.
    if (job.TipFlat > 0.0) {
        const double beyond = job.TipFlat / (2.0 * std::tan(form.flankAngle * kDegree / 2.0));
        planned.tipFlatShift = internal ? -beyond : beyond;
    }
    const double flatRadius = aimedRadius + planned.tipFlatShift;
    cutter.pathRadius = flatRadius;
    planned.spanHigh = stockDiameter / 2.0;
    planned.spanLow = planned.spanHigh - form.basicMinorDepth * cutter.pitch / 2.0;
    std::optional<SectionAsCut> section =
        ComputeSectionAsCut(cutter, planned.spanLow, planned.spanHigh);
    if (!section) {
        return {};
    }
    const double aim = standardAim.value_or(section->pitchDiameterPlanned);
    // The pitch diameter as cut grows with the path's radius as twice as fast, in a hole and
    // on a stud alike.
    if (job.ProfileCorrection) {
        for (int step = 0; step < kMostCorrectionSteps && section; ++step) {
            const double miss = section->pitchDiameterAsCut - aim;
            if (std::abs(miss) <= kCorrectionTolerance) {
                break;
            }
            cutter.pathRadius -= miss / 2.0;
            section = ComputeSectionAsCut(cutter, planned.spanLow, planned.spanHigh);
        }
        if (!section) {
            return {};
        }
        planned.correction = cutter.pathRadius - flatRadius;
    }
    planned.pitchDiameterPlanned = aim;
    planned.pitchDiameterAsCut = section->pitchDiameterAsCut;
    planned.sweep = section->pitchDiameterAsCut - section->pitchDiameterPlanned;
    planned.flankDeviation = section->flankDeviation;
    if (internal) {
        planned.majorDiameterAsCut = section->rootDiameter;
        planned.minorDiameterAsCut = section->crestDiameter;
    } else {
        planned.minorDiameterAsCut = section->rootDiameter;
        planned.majorDiameterAsCut = section->crestDiameter;
    }
    return Planned<PlannedSection>::Of(planned);
}

} // namespace

HelixRise HelixRiseOf(const JobParameters& job) {
    using namespace checked;
    HelixRise rise;
    const double P = job.P;
    rise.bottomZ = ThreadBottomZ(job);
    const double p = Div(P, static_cast<double>(job.N));
    rise.topZ = Add(job.CZ, Mul(p, 0.5));
    double z = rise.bottomZ;
    if ((rise.topZ - z) / P > static_cast<double>(kMaxProgramLines)) {
        rise.tooMany = true;
        return rise;
    }
    while (Sub(rise.topZ, z) >= P) {
        z = Add(z, P);
        if (++rise.circles > kMaxProgramLines) {
            // A pitch too small to change the height any more.
            rise.tooMany = true;
            return rise;
        }
    }
    rise.circlesTopZ = z;
    rise.partial = Sub(rise.topZ, z) > kHeightTolerance;
    return rise;
}

HelixRise ClearanceDescentOf(const JobParameters& job, double clearanceZ, double bottomZ) {
    using namespace checked;
    HelixRise rise;
    rise.entersAtClearance = true;
    rise.partial = true;
    rise.topZ = clearanceZ;
    rise.bottomZ = bottomZ;
    const double P = job.P;

    const double startRadians = Div(Mul(job.SA, kPi), 180.0);
    rise.topAngle = Add(startRadians, Div(Mul(Mul(Add(job.toolL1, job.G), 2.0), kPi), P));
    double angle = Sub(startRadians, Div(Mul(Mul(job.L, 2.0), kPi), P));
    // Each turn the loop would add is a complete circle of every start: when there would be
    // far too many, or when a turn would no longer change the angle, the loop is not run.
    if ((rise.topAngle - angle) / kTwoPi > static_cast<double>(kMaxAngleTurns)) {
        rise.tooMany = true;
        return rise;
    }
    std::uint64_t turns = 0;
    while (angle < rise.topAngle) {
        if (++turns > kMaxAngleTurns) {
            rise.tooMany = true;
            return rise;
        }
        angle = Add(angle, kTwoPi);
    }
    if (angle > kTwoPi) {
        angle = Sub(angle, kTwoPi);
    }
    rise.bottomAngle = angle;

    // The first start's partial arc. An end at (or within the tolerance of) the clearance
    // height is lowered by one pitch; when its end angle lies a hair clockwise of the start,
    // the arc is then a full turn and ends exactly at its start point, one pitch lower.
    const double sweep = Sub(rise.bottomAngle, rise.topAngle);
    double z = Add(clearanceZ, Div(Mul(sweep, P), kTwoPi));
    if (z >= Sub(clearanceZ, kHeightTolerance)) {
        z = Sub(z, P);
        rise.lowered = true;
        rise.partialTurnsWhole = sweep < 0.0;
    }
    rise.circlesTopZ = z;

    // Complete circles while more than half a pitch is left above the thread bottom.
    const double halfPitch = Mul(P, 0.5);
    while (Sub(z, bottomZ) > halfPitch) {
        z = Sub(z, P);
        if (++rise.circles > kMaxProgramLines) {
            rise.tooMany = true;
            return rise;
        }
    }
    return rise;
}

std::vector<double> ThreadPlan::RadialPassRadii() const {
    const std::vector<double>* radii = passRadii.IfKnown();
    if (radii == nullptr) {
        return {};
    }
    const auto n = static_cast<std::size_t>(radialPasses < 1 ? 1 : radialPasses);
    return {radii->begin(),
            radii->begin() + static_cast<std::ptrdiff_t>(std::min(n, radii->size()))};
}

double RadiusOnCone(const ThreadPlan& plan, double radius, double cz, double z) {
    using namespace checked;
    if (plan.radiusPerRise == 0.0) {
        return radius;
    }
    // The gauge plane lies gaugePlaneDepth below CZ.
    return Add(radius, Mul(Add(Sub(z, cz), plan.gaugePlaneDepth), plan.radiusPerRise));
}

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

bool HasPassComments(const JobParameters& job) {
    return job.RadialPasses > 1 || job.SpringPass;
}

ThreadPlan PlanThread(const JobParameters& job) {
    using namespace checked;
    ThreadPlan plan;
    const ThreadStandard& standard = StandardOf(job);
    plan.standard = &standard;
    plan.internal = IsInternal(job);
    const bool internal = plan.internal;

    threadPlansMade.fetch_add(1, std::memory_order_relaxed);

    // The stock: only the one the thread type needs.
    if (internal) {
        plan.boreRange = PlanValue<BoreValues>([&] { return standard.Bore(job); });
        NoteFault(plan, PlanStage::Stock, plan.boreRange);
    } else {
        plan.shankFit = PlanValue<FitValues>([&] { return standard.ShankFit(job); });
        NoteFault(plan, PlanStage::Stock, plan.shankFit);
    }
    const FitValues* fit = plan.shankFit.IfKnown();
    const bool stockKnown = internal ? plan.boreRange.Known() : fit != nullptr;
    const std::string& stockFault =
        internal ? plan.boreRange.FaultMessage() : plan.shankFit.FaultMessage();

    // Aimed into the pitch-diameter tolerance, the final path moves by a share of half of it.
    plan.aimed = job.FitTarget > 0.0;
    Planned<Aim> aim = Planned<Aim>::Of(Aim{});
    if (plan.aimed) {
        if (internal || fit != nullptr) {
            aim = PlanValue<Aim>([&] {
                Aim values;
                values.pitchDiameter =
                    standard.PitchDiameter(job, internal ? job.D : fit->shankUpper);
                if (values.pitchDiameter.tolerance > 0.0) {
                    values.offset = standard.AimOffset(job, values.pitchDiameter.tolerance);
                }
                return values;
            });
        } else {
            aim = Planned<Aim>::Fault(stockFault);
        }
        if (const Aim* values = aim.IfKnown()) {
            plan.pitchDiameter = Planned<PitchDiameterValues>::Of(values->pitchDiameter);
            plan.pitchDiameterTolerance = values->pitchDiameter.tolerance;
            plan.aimOffset = values->offset;
            plan.writesPitchDiameter = values->pitchDiameter.tolerance > 0.0;
        } else {
            plan.pitchDiameter = Planned<PitchDiameterValues>::Fault(aim.FaultMessage());
        }
        NoteFault(plan, PlanStage::PitchDiameter, plan.pitchDiameter);
    }
    // The zone the pitch diameter as cut is judged against, aimed into or not.
    if (plan.aimed) {
        plan.pitchDiameterZone = plan.pitchDiameter;
    } else if (internal || fit != nullptr) {
        plan.pitchDiameterZone = PlanValue<PitchDiameterValues>(
            [&] { return standard.PitchDiameter(job, internal ? job.D : fit->shankUpper); });
    }
    if (const PitchDiameterValues* zone = plan.pitchDiameterZone.IfKnown();
        zone != nullptr && !(zone->tolerance > 0.0)) {
        plan.pitchDiameterZone = {};
    }

    // The final path: the tip's reach across the roots, less the tool; for a hole, the tool
    // runs inside it on a smaller circle.
    if (internal) {
        plan.nominalPathRadius =
            PlanValue<double>([&] { return standard.InternalPathRadius(job); });
    } else if (fit != nullptr) {
        plan.nominalPathRadius =
            PlanValue<double>([&] { return standard.ExternalPathRadius(job, fit->shankUpper); });
    } else {
        plan.nominalPathRadius = Planned<double>::Fault(stockFault);
    }
    if (!aim.Known()) {
        plan.pathRadius = Planned<double>::Fault(aim.FaultMessage());
    } else if (const double* nominal = plan.nominalPathRadius.IfKnown()) {
        const double offset = plan.aimOffset;
        plan.pathRadius = PlanValue<double>([&] {
            double radius = *nominal;
            if (offset != 0.0) {
                radius = internal ? Add(radius, offset) : Sub(radius, offset);
            }
            return radius;
        });
    } else {
        plan.pathRadius = plan.nominalPathRadius;
    }
    // The section the cutter leaves there; a tip flat and the profile correction move the path.
    if (const double* aimedRadius = plan.pathRadius.IfKnown();
        aimedRadius != nullptr && (internal || fit != nullptr)) {
        const double radius = *aimedRadius;
        plan.section =
            PlanSection(job, standard.Form(), internal, radius, internal ? job.D : fit->shankUpper,
                        plan.pitchDiameterZone.Known()
                            ? std::optional<double>(plan.pitchDiameterZone.Get().aimed)
                            : std::nullopt);
        if (const PlannedSection* section = plan.section.IfKnown()) {
            const double moved = section->tipFlatShift + section->correction;
            if (moved != 0.0) {
                plan.pathRadius = PlanValue<double>([&] { return Add(radius, moved); });
            }
        }
    }
    if (const double* radius = plan.pathRadius.IfKnown()) {
        plan.cutDiameter = PlanValue<double>([&] {
            return internal ? MajorDiameter(*radius, job.toolD) : MinorDiameter(*radius, job.toolD);
        });
    } else {
        plan.cutDiameter = plan.pathRadius;
    }
    NoteFault(plan, PlanStage::PathRadius, plan.cutDiameter);

    // Where the tip touches the material: on the shank's upper limit, or the bore's D1.
    if (stockKnown) {
        plan.touchRadius = PlanValue<double>([&] {
            return internal ? TouchRadius(job, 0.0, plan.boreRange.Get().minorDiameter)
                            : TouchRadius(job, fit->shankUpper, 0.0);
        });
    } else {
        plan.touchRadius = Planned<double>::Fault(stockFault);
    }

    // The passes: several named ones share the depth from the touch to the final radius.
    plan.namedPasses = HasPassComments(job);
    plan.radialPasses = job.RadialPasses;
    // The feed at the cutting edge: the cutting data's, else the one typed.
    const double surfaceFeed = SurfaceFeed(job);
    const double* finalRadius = plan.pathRadius.IfKnown();
    if (finalRadius == nullptr) {
        plan.feedRate = plan.pathRadius;
        plan.passRadii = Planned<std::vector<double>>::Fault(plan.pathRadius.FaultMessage());
    } else if (!plan.namedPasses) {
        plan.feedRate = PlanValue<double>(
            [&] { return WrittenFeed(PathFeed(surfaceFeed, *finalRadius, job.D), job); });
        NoteFault(plan, PlanStage::Passes, plan.feedRate);
        plan.passRadii = Planned<std::vector<double>>::Of({*finalRadius});
    } else if (const double* touch = plan.touchRadius.IfKnown()) {
        plan.passRadii = PlanValue<std::vector<double>>(
            [&] { return PassRadii(*touch, *finalRadius, job.RadialPasses, job.SpringPass); });
        NoteFault(plan, PlanStage::Passes, plan.passRadii);
    } else {
        plan.passRadii = Planned<std::vector<double>>::Fault(plan.touchRadius.FaultMessage());
        NoteFault(plan, PlanStage::Passes, plan.passRadii);
    }
    if (plan.namedPasses) {
        if (const std::vector<double>* radii = plan.passRadii.IfKnown()) {
            plan.passFeeds.reserve(radii->size());
            for (const double radius : *radii) {
                plan.passFeeds.push_back(PlanValue<double>(
                    [&] { return WrittenFeed(PathFeed(surfaceFeed, radius, job.D), job); }));
                // A pass's feed stops the program where a single pass's would.
                NoteFault(plan, PlanStage::Passes, plan.passFeeds.back());
            }
        }
    }

    // A taper's cone, through the gauge plane.
    if (standard.Tapers()) {
        try {
            if (const std::optional<TaperPlacement> taper = standard.Taper(job)) {
                plan.radiusPerRise = -taper->diameterPerDepth / 2.0;
                plan.gaugePlaneDepth = taper->gaugePlaneDepth;
            }
        } catch (const GenerationError&) {
            // The stock has met the same refusal and stops the program there.
        }
    }

    plan.threadFault = plan.fault;
    PlaceHeights(plan, HeightsAt(plan, job));
    return plan;
}

PlanHeights HeightsAt(const ThreadPlan& plan, const JobParameters& job) {
    PlanHeights heights;
    heights.clearanceZ = PlanValue<double>([&] { return ClearanceHeight(job); });
    heights.threadBottomZ = PlanValue<double>([&] { return ThreadBottomZ(job); });
    heights.toolBottomZ = PlanValue<double>([&] { return ToolBottomZ(job); });
    // The heights of a helix entered from its end, or for the default climb down a stud,
    // from the clearance height.
    if (plan.internal || IsConventional(job) != IsLeftHand(job)) {
        heights.helixRise = PlanValue<HelixRise>([&] { return HelixRiseOf(job); });
    } else {
        heights.helixRise = PlanValue<HelixRise>([&] {
            return ClearanceDescentOf(job, heights.clearanceZ.Get(), heights.threadBottomZ.Get());
        });
    }
    return heights;
}

void PlaceHeights(ThreadPlan& plan, const PlanHeights& heights) {
    plan.clearanceZ = heights.clearanceZ;
    plan.threadBottomZ = heights.threadBottomZ;
    plan.toolBottomZ = heights.toolBottomZ;
    plan.helixRise = heights.helixRise;
    // The clearance height is the first value the program writes: its fault comes first.
    plan.fault = plan.clearanceZ.Faulted()
                     ? std::optional<PlanFault>(
                           PlanFault{PlanStage::Clearance, plan.clearanceZ.FaultMessage()})
                     : plan.threadFault;
}

std::uint64_t ThreadPlansMade() {
    return threadPlansMade.load(std::memory_order_relaxed);
}

} // namespace spirocut
