#pragma once
// Everything a job's program derives from the job, computed once: the stock to turn or bore,
// the pitch diameter and the aim into it, the path and pass radii, the heights and the rise
// of the helix. The program's comments, the plans of the starts, the checks and the preview
// read the plan; none of them computes a fit again.
//
// A value whose computation meets a floating-point fault holds the fault instead: reading it
// with Get() throws the GenerationError the computation threw, so that the program, reading
// each value where it writes it, stops at the same line as when it computed it there.

#include "gcode/section_as_cut.h"
#include "gcode/thread_geometry.h"
#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace spirocut {

// A value of the plan, the fault its computation met, or nothing when the job needs none.
template <class T> class Planned {
public:
    Planned() = default;
    static Planned Of(T value) {
        Planned planned;
        planned.value_ = std::move(value);
        planned.state_ = State::Known;
        return planned;
    }
    static Planned Fault(std::string message) {
        Planned planned;
        planned.fault_ = std::move(message);
        planned.state_ = State::Faulted;
        return planned;
    }

    bool Known() const { return state_ == State::Known; }
    bool Faulted() const { return state_ == State::Faulted; }
    // The message of the fault; empty unless Faulted().
    const std::string& FaultMessage() const { return fault_; }

    // The value; throws the fault's GenerationError when the computation met one.
    const T& Get() const {
        if (state_ == State::Faulted) {
            throw GenerationError(fault_);
        }
        if (state_ == State::Absent) {
            throw std::logic_error("a value the job's plan does not hold");
        }
        return value_;
    }
    // The value, or nullptr when it is not known.
    const T* IfKnown() const { return Known() ? &value_ : nullptr; }

private:
    enum class State : std::uint8_t { Absent, Known, Faulted };
    T value_{};
    std::string fault_;
    State state_ = State::Absent;
};

// Runs the computation and keeps its value, or the message of the GenerationError it threw.
template <class T, class Compute> Planned<T> PlanValue(Compute&& compute) {
    try {
        return Planned<T>::Of(compute());
    } catch (const GenerationError& error) {
        return Planned<T>::Fault(error.what());
    }
}

// The heights of the helix, the same for every start: it rises from the thread bottom
// CZ - L in complete circles (one pitch P each) while a whole circle still ends at or below
// the top, and then in one partial arc to the top, half a crest pitch p = P / N above CZ, so
// that the tool's point leaves the thread at least p/2 above the top of the thread. The
// starts that descend run the same heights the other way.
//
// The default climb down a stud enters its helix at clearance height instead (entersAtClearance):
// the first start's helix passes the start angle level with CZ, so at clearance height it is
// (TL1 + G) / P turns further round (topAngle), and where it meets the thread bottom it is that
// angle brought up by whole turns to the first angle at or above topAngle (bottomAngle, at most
// one turn on). Its initial partial arc runs from the top down to circlesTopZ (that of the first
// start; each start works out its own from its angles), lowered by one pitch when it would end
// at the clearance height; the complete circles follow while more than half a pitch is left
// above the thread bottom.
struct HelixRise {
    double bottomZ = 0.0;
    double topZ = 0.0;
    double circlesTopZ = 0.0;  // the height after the complete circles
    std::uint64_t circles = 0; // complete circles of one start
    bool partial = false;      // a partial arc between circlesTopZ and topZ
    bool tooMany = false;      // more circles than any program may have; not counted on

    bool entersAtClearance = false;
    double topAngle = 0.0;          // radians, the first start's, at clearance height
    double bottomAngle = 0.0;       // radians, the first start's, at the thread bottom
    bool lowered = false;           // the partial arc's end lowered by one pitch
    bool partialTurnsWhole = false; // and it then ends on its start, a whole turn lower
};

// The heights for the job. Throws GenerationError on a floating-point fault.
HelixRise HelixRiseOf(const JobParameters& job);

// The heights and angles of the default climb down a stud, from the clearance height.
// Throws GenerationError on a floating-point fault.
HelixRise ClearanceDescentOf(const JobParameters& job, double clearanceZ, double bottomZ);

// Where the opening of the program stops, in the order it is written: before every line
// (the clearance height), after the fit comment (the shank or bore), after the shank or
// bore comment (the pitch diameter of the aim), after the rapid to clearance height (the
// path radius and the diameter its comment prints), after the feed comments (the one feed
// rate, or the pass radii).
enum class PlanStage : std::uint8_t { Clearance, Stock, PitchDiameter, PathRadius, Passes };

struct PlanFault {
    PlanStage stage = PlanStage::Clearance;
    std::string message;
};

// The section the cutter leaves on the final path, in the job's units: the pitch diameter the
// tooth's own V cuts there and the one the whole orbit cuts, the root the tip reaches and the
// crest where neighbouring grooves meet, as major and minor diameters, and the flank's largest
// deviation from the straight flank.
struct PlannedSection {
    SectionCutter cutter; // the tooth on the final path, for whoever samples the section
    double pitchDiameterPlanned = 0.0;
    double pitchDiameterAsCut = 0.0;
    double sweep = 0.0; // asCut - planned: above 0 in a hole, below 0 on a stud
    std::optional<double> majorDiameterAsCut;
    std::optional<double> minorDiameterAsCut;
    double flankDeviation = 0.0;
    // The span of the basic profile's flank the deviation is judged over, radii.
    double spanLow = 0.0;
    double spanHigh = 0.0;
    // How far the final path's radius moved: for the tooth's tip flat (its flanks stand wider
    // than a sharp tooth's), and for the profile correction (the sweep's share).
    double tipFlatShift = 0.0;
    double correction = 0.0;
};

struct ThreadPlan {
    const ThreadStandard* standard = nullptr;
    bool internal = false;

    // The stock: the shank of an external thread, the bore of an internal one.
    Planned<FitValues> shankFit;
    Planned<BoreValues> boreRange;

    // Aimed into the pitch-diameter tolerance (FitTarget above 0): its limits, and how far
    // the final path moves (inward on a stud, outward in a hole). The pitch-diameter comment
    // is written when the tolerance is above 0.
    bool aimed = false;
    Planned<PitchDiameterValues> pitchDiameter;
    double pitchDiameterTolerance = 0.0;
    double aimOffset = 0.0;
    bool writesPitchDiameter = false;

    // The pitch diameter's limits and the standard's aim, whether or not the path is aimed
    // (absent for a fit without a tolerance).
    Planned<PitchDiameterValues> pitchDiameterZone;

    // The path radius of the standard's formula, before the aim, and the final one after it.
    Planned<double> nominalPathRadius;
    Planned<double> pathRadius;
    // The diameter the tool's tip cuts to on the final path: the minor diameter of a stud,
    // the major diameter of a hole.
    Planned<double> cutDiameter;
    // The radius at which the tool's tip touches the material.
    Planned<double> touchRadius;
    // The section as cut on the final path; absent where the cutter cannot be modelled (no
    // pitch, no tool, a tip flat of half the pitch or more).
    Planned<PlannedSection> section;

    // The passes: the program names them when there is more than one or a spring pass.
    // passRadii holds one radius per pass (the radial passes, then the spring pass's), and
    // passFeeds their feed rates when the passes are named; a single pass has feedRate.
    bool namedPasses = false;
    std::int32_t radialPasses = 1;
    Planned<std::vector<double>> passRadii;
    std::vector<Planned<double>> passFeeds;
    Planned<double> feedRate;

    // A taper: every path radius above is the one at the gauge plane, gaugePlaneDepth below
    // CZ, and changes by radiusPerRise for each unit the height rises (-1/32 around a stud,
    // whose diameters grow away from its end; +1/32 in a port, whose diameters shrink with
    // depth): the path is a conical helix. Both 0 on a parallel thread.
    double radiusPerRise = 0.0;
    double gaugePlaneDepth = 0.0;

    // Heights: the rapid moves, the point at the thread bottom and the bottom of the tool.
    Planned<double> clearanceZ;
    Planned<double> threadBottomZ;
    Planned<double> toolBottomZ;
    // Only for the starts that enter the helix at one of its ends (all but the default
    // climb down a stud).
    Planned<HelixRise> helixRise;

    // The first fault the opening of the program meets, and where; empty when none. The
    // thread's own first fault, wherever it is placed, is threadFault: fault is the
    // clearance height's fault where the heights have one, else that.
    std::optional<PlanFault> fault;
    std::optional<PlanFault> threadFault;

    // Throws the plan's fault when the opening stops at the stage.
    void StopAt(PlanStage stage) const {
        if (fault && fault->stage == stage) {
            throw GenerationError(fault->message);
        }
    }

    // The radial passes' radii, without the spring pass's; empty when they are not known.
    std::vector<double> RadialPassRadii() const;
};

// The radius of a path through `radius` at the gauge plane, at the height z, on the plan's
// cone (the radius itself on a parallel thread). cz is the thread's top, CZ.
double RadiusOnCone(const ThreadPlan& plan, double radius, double cz, double z);

// The radii of the passes for n (1 to 50) passes from the radius at which the tip touches
// the material, r0, to the final radius rf: pass i (1 to n) runs on r0 + (rf - r0) sqrt(i/n),
// so each removes about the same area of the thread's section, and pass n exactly on rf. A
// spring pass adds rf once more. Throws GenerationError on a floating-point fault.
std::vector<double> PassRadii(double r0, double rf, std::int32_t passes, bool springPass);

// The radius at which the tool's tip touches the material: (shank upper limit + TD) / 2
// outside a stud, (D1 - TD) / 2 inside a hole.
double TouchRadius(const JobParameters& job, double shankUpper, double minorDiameter);

// Whether the program names its passes: more than one, or a spring pass.
bool HasPassComments(const JobParameters& job);

// Plans the job; never throws a GenerationError (the faults stay in the plan).
ThreadPlan PlanThread(const JobParameters& job);

// The heights of a plan: the clearance, the thread bottom, the tool's bottom and the helix's
// rise. Nothing else of a thread plan depends on where the thread is.
struct PlanHeights {
    Planned<double> clearanceZ;
    Planned<double> threadBottomZ;
    Planned<double> toolBottomZ;
    Planned<HelixRise> helixRise;
};

// The plan's heights at the job's centre and top, computed as for a plan of that job.
PlanHeights HeightsAt(const ThreadPlan& plan, const JobParameters& job);

// Puts the heights into the plan, which is then the plan of the job they were computed for.
void PlaceHeights(ThreadPlan& plan, const PlanHeights& heights);

// How many thread plans this process has made: for tests that a regeneration plans once.
std::uint64_t ThreadPlansMade();

} // namespace spirocut
