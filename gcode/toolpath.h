#pragma once
// The moves a plan of the program is made of, and where they go. A planner turns a job into
// moves and knows nothing of program text; the program writer turns each move into lines in
// the chosen arc-centre notation; the preview and the checks can take the moves as they are.
// Every coordinate is the exact double the program prints (before its rounding to text).

#include "gcode/point3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace spirocut {

// The direction an arc turns in, seen from above (+Z) in the XY plane: G2 or G3.
enum class ArcSense : std::uint8_t { Clockwise, CounterClockwise };

// The side of the programmed path the controller keeps the tool on, looking along the
// travel: G41 and G42.
enum class CompensationSide : std::uint8_t { Left, Right };

inline CompensationSide OppositeSide(CompensationSide side) {
    return side == CompensationSide::Left ? CompensationSide::Right : CompensationSide::Left;
}

struct PlannedMove {
    enum class Kind : std::uint8_t {
        Text,         // a line as it stands (the header and the footer the user typed)
        Comment,      // a note to the operator; text holds the words inside the parentheses
        Setup,        // plane, units and absolute distances (and absolute arc centres)
        FeedRate,     // the feed of the following feed moves and arcs, mm/min, in value
        Rapid,        // straight at rapid speed to end, along the axes that are set
        Feed,         // straight at the feed rate to end, along the axes that are set
        Arc,          // helical arc at the feed rate from start to end about the centre
        ArcModeEnter, // arcs follow: the distance modes their notation needs
        ModeRestore,  // the arcs are over: back to the modes of the setup line
        // Cutter compensation on the side given, with its D register, for the straight feed
        // that follows (the entry move) and every move after it; off again (G40) for the
        // straight feed that follows (the exit move).
        CompensationOn,
        CompensationOff,
        // The frame of a program where its controller numbers programs: before everything,
        // "%" and "O" with the number in value and the name in text; after everything, "%".
        // Nothing under a controller that does not number them.
        ProgramStart,
        ProgramEnd,
        // The start block, as the controller has it: the safe start and the units (where it
        // has a safe start), the tool change of the tool in value (where it changes tools),
        // the work offset (value 1 to 6 for G54 to G59), the spindle on at the speed in value
        // (rev/min, a whole number), the coolant (value: the CoolantKind); and the end block:
        // coolant off, spindle stop.
        SafeStart,
        ToolChange,
        WorkOffset,
        SpindleOn,
        CoolantOn,
        CoolantOff,
        SpindleStop,
        // The thread written once and run for each hole, where the controller has
        // subprograms: the subprogram's beginning and end (value: its number), a call of it
        // for one hole (value: the number; end: the hole's centre and top; text: the hole's
        // comment), the end of the coordinate shift the calls leave behind, and the end of the
        // main program where subprograms follow it.
        SubprogramStart,
        SubprogramEnd,
        SubprogramCall,
        ShiftCancel,
        MainProgramEnd,
    };

    Kind kind = Kind::Comment;
    // Text and Comment: valid only while the sink's Take runs.
    std::string_view text;
    // FeedRate: the rate.
    double value = 0.0;
    // Rapid and Feed: the axes that move. Every other move leaves them false.
    bool hasX = false;
    bool hasY = false;
    bool hasZ = false;
    // Rapid, Feed and Arc: the end point; Arc: also its start and centre.
    Point3 start;
    Point3 end;
    double centreX = 0.0;
    double centreY = 0.0;
    ArcSense sense = ArcSense::Clockwise;
    // Arc: a whole turn, whose end lies on its start in X and Y.
    bool fullTurn = false;
    // Arc: how far it turns about its centre in its sense, radians in (0, 2 pi] (its turns are
    // sweep / 2 pi), and its distance from the centre at its start and at its end: equal on a
    // cylinder, different on a cone. 0 where whoever made the move did not give them; the
    // functions below then work them out from its points.
    double sweep = 0.0;
    double startRadius = 0.0;
    double endRadius = 0.0;
    // Arc: a whole turn run this many times in one arc, its height falling evenly over them
    // (written with its count where the controller reads one); 0 or 1 for a single arc.
    std::int32_t turns = 0;
    // Rapid inside a subprogram: its height is the program's own (the safe height between the
    // holes), not one measured from the hole's top.
    bool ownHeight = false;
    // Arc: a piece of a conical helix (a taper's path), of at most a quarter turn, whose radius
    // runs from startRadius to endRadius in step with its angle; a writer may render it as an
    // arc or as straight lines on the cone.
    bool spiral = false;
    // CompensationOn: the side of the path the tool is kept on, looking along the travel, and
    // the register that holds the compensation (the tool number).
    CompensationSide side = CompensationSide::Left;
    std::int32_t compensationRegister = 0;
    // Rapid: the move applies the tool length offset of this register (G43 H) on its way.
    std::optional<std::int32_t> lengthOffset;
    // The thread start the move belongs to, counted from 1; 0 outside the starts.
    std::int32_t threadStart = 0;
    // Set by whoever follows the moves (the program reader, the path collector), 0 and false
    // as planned: the cutting pass, counted from 1 in the program's order (a spring pass
    // included; 0 where the program names no passes), whether a later radial pass follows
    // it, whether cutter compensation is on for the move, and the program line (counted from
    // 1) that made the move.
    std::int32_t pass = 0;
    bool earlierPass = false;
    bool compensated = false;
    std::size_t line = 0;
};

// The angle an arc from start to end about the centre turns through in its sense, in
// (0, 2 pi]: an end on the start's ray is a whole turn.
inline double SweepBetween(const Point3& start, const Point3& end, double centreX, double centreY,
                           ArcSense sense) {
    constexpr double kFullTurn = 2.0 * 3.14159265358979323846;
    const double startAngle = std::atan2(start.Y - centreY, start.X - centreX);
    const double endAngle = std::atan2(end.Y - centreY, end.X - centreX);
    double sweep = sense == ArcSense::Clockwise ? startAngle - endAngle : endAngle - startAngle;
    if (sweep <= 0.0) {
        sweep += kFullTurn;
    }
    return std::min(sweep, kFullTurn);
}

// Gives an arc its sweep and its radii from its points (a whole turn sweeps 2 pi).
inline void MeasureArc(PlannedMove& arc) {
    constexpr double kFullTurn = 2.0 * 3.14159265358979323846;
    arc.sweep = arc.fullTurn
                    ? kFullTurn
                    : SweepBetween(arc.start, arc.end, arc.centreX, arc.centreY, arc.sense);
    arc.startRadius = std::hypot(arc.start.X - arc.centreX, arc.start.Y - arc.centreY);
    arc.endRadius = arc.end.X == arc.start.X && arc.end.Y == arc.start.Y
                        ? arc.startRadius
                        : std::hypot(arc.end.X - arc.centreX, arc.end.Y - arc.centreY);
}

// An arc's sweep and radii, as it carries them or else from its points.
inline double SweepOf(const PlannedMove& arc) {
    if (arc.sweep > 0.0) {
        return arc.sweep;
    }
    PlannedMove measured = arc;
    MeasureArc(measured);
    return measured.sweep;
}
inline double StartRadiusOf(const PlannedMove& arc) {
    return arc.startRadius > 0.0 ? arc.startRadius
                                 : std::hypot(arc.start.X - arc.centreX, arc.start.Y - arc.centreY);
}
inline double EndRadiusOf(const PlannedMove& arc) {
    return arc.endRadius > 0.0 ? arc.endRadius
                               : std::hypot(arc.end.X - arc.centreX, arc.end.Y - arc.centreY);
}

// Whether the move is an arc turning in that sense.
inline bool IsArcIn(const PlannedMove& move, ArcSense sense) {
    return move.kind == PlannedMove::Kind::Arc && move.sense == sense;
}

// Takes the moves of a plan one at a time, in program order, as they are planned.
// The number of kinds of PlannedMove.
inline constexpr std::size_t kMoveKindCount =
    static_cast<std::size_t>(PlannedMove::Kind::MainProgramEnd) + 1;

class MoveSink {
public:
    virtual ~MoveSink() = default;
    virtual void Take(const PlannedMove& move) = 0;
};

// How many moves of each kind a part of a plan hands over, found from the plan's structure
// without planning the moves. A tally past kMaxTalliedMoves is saturated: it stands for a
// program longer than any program may be, whatever the notation.
class MoveTally {
public:
    static constexpr std::uint64_t kMaxTalliedMoves = 4'000'000;

    void Add(PlannedMove::Kind kind, std::uint64_t times = 1) {
        std::uint64_t& count = counts_[static_cast<std::size_t>(kind)];
        if (times > kMaxTalliedMoves - std::min(count, kMaxTalliedMoves)) {
            saturated_ = true;
            count = kMaxTalliedMoves;
            return;
        }
        count += times;
    }
    void Add(const MoveTally& other, std::uint64_t times = 1) {
        saturated_ = saturated_ || other.saturated_;
        for (std::size_t kind = 0; kind < kMoveKindCount; ++kind) {
            if (other.counts_[kind] != 0 && times != 0 &&
                other.counts_[kind] > kMaxTalliedMoves / times) {
                saturated_ = true;
                counts_[kind] = kMaxTalliedMoves;
                continue;
            }
            Add(static_cast<PlannedMove::Kind>(kind), other.counts_[kind] * times);
        }
        if (other.spirals_ != 0 && times != 0 && other.spirals_ > kMaxTalliedMoves / times) {
            saturated_ = true;
            spirals_ = kMaxTalliedMoves;
        } else {
            AddSpirals(other.spirals_ * times);
        }
    }
    // Arcs of those tallied that are pieces of a conical helix (PlannedMove::spiral).
    void AddSpirals(std::uint64_t times) {
        if (times > kMaxTalliedMoves - std::min(spirals_, kMaxTalliedMoves)) {
            saturated_ = true;
            spirals_ = kMaxTalliedMoves;
            return;
        }
        spirals_ += times;
    }
    std::uint64_t Spirals() const { return spirals_; }
    void Saturate() { saturated_ = true; }

    bool Saturated() const { return saturated_; }
    std::uint64_t Of(PlannedMove::Kind kind) const {
        return counts_[static_cast<std::size_t>(kind)];
    }

private:
    std::array<std::uint64_t, kMoveKindCount> counts_{};
    std::uint64_t spirals_ = 0;
    bool saturated_ = false;
};

} // namespace spirocut
