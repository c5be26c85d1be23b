#pragma once
// One description of a start that enters its helix at one end: the approach across at
// clearance height and down to that end, the entry half circle onto the helix, the helix in
// complete circles and one partial arc, the exit and the retract to clearance height. It is
// built from the side of the thread, the way the start travels along it and the sense of
// its arcs; one emitter hands its moves to a sink and one counter adds up the lines the
// writer makes of the same steps, so the count cannot drift from the program.
//
//   inside a hole:  above the axis, feed down it, a half circle out to the helix about the
//                   point halfway, the helix, a half circle back to the axis, rapid up it.
//   outside a stud: at clearance height to a point 1 mm clear of the stud on the helix
//                   start's radius line, rapid down, a half circle in to the helix from
//                   outside, the helix, feed straight away along the end radius, rapid up.
//
// A rising helix runs its complete circles from the thread bottom, then its final partial
// arc to the top; a descending one its initial partial arc from the top, then its circles.
//
//   down a stud from clearance height (the default climb): across at clearance height to
//                   the helix's start, the initial partial arc and the complete circles down,
//                   feed straight away along the end radius, rapid up.

#include "gcode/program_writer.h"
#include "gcode/thread_plan.h"
#include "gcode/toolpath.h"
#include "params/job_parameters.h"

#include <cstdint>
#include <vector>

namespace spirocut {

// The moves of a plan of starts, built in one move whose fields carry over from one move to
// the next as a writer expects them to (the centre and sense of the last arc, the thread
// start); the sink may be null for a walk that only counts.
class MoveEmitter {
public:
    explicit MoveEmitter(MoveSink* sink) : sink_(sink) {}

    PlannedMove& Move() { return move_; }
    void Emit(PlannedMove::Kind kind) {
        move_.kind = kind;
        sink_->Take(move_);
    }
    void Comment(std::string_view text) {
        move_.text = text;
        Emit(PlannedMove::Kind::Comment);
    }
    // A straight move along X and Y, or along Z.
    void Straight(PlannedMove::Kind kind, const Point3& end, bool xy, bool z) {
        move_.hasX = move_.hasY = xy;
        move_.hasZ = z;
        move_.end = end;
        Emit(kind);
        move_.hasX = move_.hasY = move_.hasZ = false;
    }
    // A piece of a conical helix about the centre, its sweep and radii as the cone gives them.
    void Spiral(const Point3& start, const Point3& end, double centreX, double centreY,
                ArcSense sense, double sweep, double startRadius, double endRadius) {
        move_.start = start;
        move_.end = end;
        move_.centreX = centreX;
        move_.centreY = centreY;
        move_.sense = sense;
        move_.fullTurn = false;
        move_.sweep = sweep;
        move_.startRadius = startRadius;
        move_.endRadius = endRadius;
        move_.spiral = true;
        Emit(PlannedMove::Kind::Arc);
        move_.spiral = false;
        move_.sweep = move_.startRadius = move_.endRadius = 0.0;
    }
    void Arc(const Point3& start, const Point3& end, double centreX, double centreY, ArcSense sense,
             bool fullTurn) {
        move_.start = start;
        move_.end = end;
        move_.centreX = centreX;
        move_.centreY = centreY;
        move_.sense = sense;
        move_.fullTurn = fullTurn;
        MeasureArc(move_);
        Emit(PlannedMove::Kind::Arc);
        move_.fullTurn = false;
        move_.sweep = move_.startRadius = move_.endRadius = 0.0;
    }

private:
    MoveSink* sink_;
    PlannedMove move_;
};

// The point at the angle (radians) on the circle of the radius about the thread's centre,
// at the height z.
Point3 OnCircle(const JobParameters& job, double radius, double angle, double z);

struct StartStep {
    enum class What : std::uint8_t {
        Heading,        // the start's heading comment
        Across,         // rapid across at clearance height
        Note,           // where the bottom of the tool goes down to
        DownComment,    // inside a hole: the feed down the axis
        BoreComment,    // inside a drilled bore: the rapid down its centre
        BoreRapid,      // rapid down to one clearance above the helix's end it enters
        Down,           // down to the helix's end the start enters
        EntryComment,   // the half circle onto the helix
        ArcModeEnter,   // the modes the arcs need
        Entry,          // the half circle
        CirclesComment, // the complete circles
        Circles,        // times complete circles
        PartialComment, // the partial arc
        Partial,        // the partial arc
        ExitComment,    // the move off the helix
        Exit,           // a half circle back to the axis, or a feed straight away
        ModeRestore,    // back to the setup's modes
        RiseComment,    // the retract
        Rise,           // rapid up to clearance height
        // With cutter compensation:
        CompOnComment, // the compensation's entry
        Aside,         // inside a hole: level from the axis to the entry line's start
        CompOn,        // compensation on (G41 or G42)
        EntryLine,     // straight into the entry half circle along its tangent
        CompOff,       // compensation off (G40)
        ExitLine,      // straight on from the exit, off the helix
    };
    What what = What::Heading;
    PlannedMove::Kind kind = PlannedMove::Kind::Comment; // every move of the step
    std::uint64_t times = 1;
    bool spiral = false; // its arcs are pieces of a conical helix
};

// On a taper, each complete circle and the partial arc are this many spiral pieces: quarter
// turns of a circle, and quarters of a partial arc (which turns at most once).
inline constexpr std::uint64_t kSpiralPiecesPerTurn = 4;

struct StartPath {
    bool compensated = false; // cutter compensation around the helix
    bool internal = false;
    // The default climb down a stud: the helix starts at clearance height, where the tool
    // comes across to it, and runs down to the thread bottom.
    bool entersAtClearance = false;
    bool tapers = false;                  // the helix runs on a cone, in spiral pieces
    bool up = false;                      // the helix rises from the thread bottom
    ArcSense sense = ArcSense::Clockwise; // the helix's arcs
    std::vector<StartStep> steps;         // one start, in program order
};

// The description for the side, the travel and the sense, with the helix's heights; with
// cutter compensation, the compensation is switched on for a straight entry line into the
// entry half circle, as long as its radius and along its tangent, and off for a straight line
// after the exit: inside a hole the tool goes aside from the axis to the entry line's start
// and leaves the exit half circle along its tangent by its radius; outside a stud it comes
// down at the entry line's start and goes on straight away from the stud by the entry half
// circle's radius. Inside a drilled bore (rapidInBore) the tool rapids down the axis to one
// clearance G above the helix's end before it feeds the rest of the way.
// On a taper (tapers), the complete circles and the partial arc are spiral pieces.
StartPath DescribeStart(bool internal, bool up, ArcSense sense, const HelixRise& rise,
                        bool compensated = false, bool rapidInBore = false, bool tapers = false);

// The side cutter compensation keeps the tool on for a right-hand plan's helix in the sense:
// away from the material (left of a clockwise path around a stud or of an anticlockwise one
// inside a hole), so that a positive wear value leaves more material.
CompensationSide CompensationSideOf(bool internal, ArcSense sense);

// The start of a straight line of the arc's radius that runs into the arc at its start
// along its tangent (before), or the end of one that leaves it at its end (after).
Point3 TangentLineEnd(const Point3& point, double centreX, double centreY, ArcSense sense,
                      bool before);

// Hands the moves of every start on the radius to the sink, without bounding their number
// (the caller has counted them). Throws GenerationError on a floating-point fault, where the
// plan holds one, and when the helix has more circles than any program may.
void PlanStarts(const JobParameters& job, const ThreadPlan& plan, bool up, ArcSense sense,
                double pathRadius, MoveSink& sink);

// The moves of every start, tallied over the same description; empty where the planning
// stops at a fault before the first move, saturated when the helix has more circles than any
// program may.
MoveTally TallyStarts(const JobParameters& job, const ThreadPlan& plan, bool up, ArcSense sense);

// The distance from the thread axis of the point outside the stud where a start goes down:
// the whole tool clears the stud by 1 mm, D/2 + TD/2 + 1.
double OutsideStudRadius(const JobParameters& job);

} // namespace spirocut
