#include "gcode/reverse_travel_path.h"

#include "gcode/checked_math.h"
#include "gcode/internal_path.h"
#include "gcode/program_limits.h"
#include "gcode/program_words.h"
#include "gcode/thread_geometry.h"
#include "params/number_text.h"

#include <algorithm>
#include <string>

namespace spirocut {

namespace {

// The fifteen-digit value of pi that every angle of the path is computed with, as for the
// other plans of the starts.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 2.0 * kPi;

// The whole tool stays this far off the stud where it goes down beside it, mm.
constexpr double kStudClearance = 1.0;

using Kind = PlannedMove::Kind;

// What both plans share: the moves they hand over and the helix's angles.
class StartPlanner {
public:
    StartPlanner(const JobParameters& job, double pathRadius, MoveSink& sink)
        : job_(job), pathRadius_(pathRadius), sink_(sink) {}

protected:
    void Comment(std::string_view text) {
        move_.kind = Kind::Comment;
        move_.text = text;
        sink_.Take(move_);
    }
    void Straight(Kind kind, const Point3& end, bool xy, bool z) {
        move_.kind = kind;
        move_.hasX = move_.hasY = xy;
        move_.hasZ = z;
        move_.end = end;
        sink_.Take(move_);
        move_.hasX = move_.hasY = move_.hasZ = false;
    }
    void Arc(const Point3& start, const Point3& end, const Point3& centre, ArcSense sense,
             bool fullTurn) {
        move_.kind = Kind::Arc;
        move_.start = start;
        move_.end = end;
        move_.centreX = centre.X;
        move_.centreY = centre.Y;
        move_.sense = sense;
        move_.fullTurn = fullTurn;
        sink_.Take(move_);
        move_.fullTurn = false;
    }
    void ModeMove(Kind kind) {
        move_.kind = kind;
        sink_.Take(move_);
    }
    Point3 OnCircle(double radius, double angle, double z) const {
        using namespace checked;
        return {Add(job_.CX, Mul(radius, Cos(angle))), Add(job_.CY, Mul(radius, Sin(angle))), z};
    }
    // The right-hand helix of start k at the thread bottom: its point passes the start angle
    // (plus k turns of 1/N) level with CZ and turns once per lead P, its angle growing as it
    // rises, so at CZ - L it is 2 pi L / P short of it.
    double BottomAngle(std::int32_t k) const {
        using namespace checked;
        const double startRadians = Div(Mul(job_.SA, kPi), 180.0);
        const double step = Div(kTwoPi, static_cast<double>(job_.N));
        return Add(Mul(static_cast<double>(k), step),
                   Sub(startRadians, Div(Mul(Mul(job_.L, 2.0), kPi), job_.P)));
    }
    // The angle at the top of the helix, after the partial arc above the complete circles.
    double TopAngle(double bottomAngle) const {
        using namespace checked;
        if (!rise_.partial) {
            return bottomAngle;
        }
        return Add(bottomAngle,
                   Div(Mul(Mul(Sub(rise_.topZ, rise_.circlesTopZ), 2.0), kPi), job_.P));
    }
    void BeginRun() {
        clearanceZ_ = ClearanceHeight(job_);
        rise_ = HelixRiseOf(job_);
        if (rise_.tooMany) {
            throw GenerationError(LengthLimitMessage());
        }
    }

    const JobParameters& job_;
    const double pathRadius_;
    MoveSink& sink_;
    PlannedMove move_;
    HelixRise rise_;
    double clearanceZ_ = 0.0;
    std::string text_;
};

class ExternalRisingPlanner : private StartPlanner {
public:
    using StartPlanner::StartPlanner;

    void Run() {
        if (job_.N < 1) {
            return;
        }
        BeginRun();
        using namespace checked;
        outsideRadius_ = OutsideStudRadius(job_);
        awayRadius_ = Add(Add(Mul(job_.D, 0.5), Mul(job_.toolD, 0.5)), job_.P);
        entryRadius_ = Mul(Sub(outsideRadius_, pathRadius_), 0.5);
        for (std::int32_t k = 0; k < job_.N; ++k) {
            PlanStart(k);
        }
    }

private:
    void PlanStart(std::int32_t k) {
        using namespace checked;
        const double angle = BottomAngle(k);
        const std::string number = FormatInteger(k + 1);
        move_.threadStart = k + 1;

        // Across at clearance height to the point outside the stud on the helix start's
        // radius line, then straight down beside the stud to the thread bottom.
        Point3 outside = OnCircle(outsideRadius_, angle, clearanceZ_);
        text_.assign(words::kThreadStartPrefix)
            .append(number)
            .append(" Start outside the stud at clearance height");
        Comment(text_);
        Straight(Kind::Rapid, outside, true, false);
        text_.assign("NOTE Bottom of tool rapids down to Z")
            .append(CoordinateWordText(ToolBottomZ(job_)))
            .append(" It MUST be clear around thread");
        Comment(text_);
        outside.Z = rise_.bottomZ;
        Straight(Kind::Rapid, outside, false, true);

        // A level half circle from there in to the helix's start, about the point halfway
        // between them: it lies outside the path's circle, which it touches where the helix
        // begins, running the helix's way there (so it turns the other way about its own
        // centre).
        const Point3 helixStart = OnCircle(pathRadius_, angle, rise_.bottomZ);
        text_.assign("Half circle in to the start of Thread ").append(number);
        Comment(text_);
        ModeMove(Kind::ArcModeEnter);
        Arc(outside, helixStart, OnCircle(Add(pathRadius_, entryRadius_), angle, 0.0),
            ArcSense::Clockwise, false);

        // The helix upward about the thread centre, anticlockwise.
        const Point3 threadCentre{job_.CX, job_.CY, 0.0};
        Comment("Complete circles up to the top of the thread");
        Point3 position = helixStart;
        for (std::uint64_t circle = 0; circle < rise_.circles; ++circle) {
            const Point3 circleStart = position;
            position.Z = Add(position.Z, job_.P);
            Arc(circleStart, position, threadCentre, ArcSense::CounterClockwise, true);
        }
        const double endAngle = TopAngle(angle);
        if (rise_.partial) {
            const Point3 top = OnCircle(pathRadius_, endAngle, rise_.topZ);
            Comment("Final partial Arc");
            Arc(position, top, threadCentre, ArcSense::CounterClockwise, false);
            position = top;
        }

        // Feed straight out along the end radius, clear of the stud, then up.
        text_.assign("Feed away from end of Thread ").append(number);
        Comment(text_);
        ModeMove(Kind::ModeRestore);
        const Point3 away = OnCircle(awayRadius_, endAngle, position.Z);
        Straight(Kind::Feed, away, true, false);
        Comment("Rapid to Clearance Height");
        Straight(Kind::Rapid, Point3{away.X, away.Y, clearanceZ_}, false, true);
        move_.threadStart = 0;
    }

    double outsideRadius_ = 0.0;
    double awayRadius_ = 0.0;
    double entryRadius_ = 0.0;
};

class InternalDescendingPlanner : private StartPlanner {
public:
    using StartPlanner::StartPlanner;

    void Run() {
        if (job_.N < 1) {
            return;
        }
        BeginRun();
        for (std::int32_t k = 0; k < job_.N; ++k) {
            PlanStart(k);
        }
    }

private:
    void PlanStart(std::int32_t k) {
        using namespace checked;
        const double bottomAngle = BottomAngle(k);
        const double topAngle = TopAngle(bottomAngle);
        const double halfRadius = Mul(pathRadius_, 0.5);
        const Point3 axisTop{job_.CX, job_.CY, clearanceZ_};
        const std::string number = FormatInteger(k + 1);
        move_.threadStart = k + 1;

        // Above the hole's axis at clearance height, then down it to the top of the helix.
        text_.assign(words::kThreadStartPrefix)
            .append(number)
            .append(" Start above the hole centre at clearance height");
        Comment(text_);
        Straight(Kind::Rapid, axisTop, true, false);
        text_.assign("NOTE Bottom of tool feeds down to Z")
            .append(CoordinateWordText(ToolBottomZ(job_)))
            .append(" It MUST be clear below the thread");
        Comment(text_);
        Comment("Feed down the hole centre to the top of the thread");
        const Point3 axisEntry{job_.CX, job_.CY, rise_.topZ};
        Straight(Kind::Feed, axisEntry, false, true);

        // A level half circle out to the helix's top, about the point halfway, clockwise as
        // the helix runs.
        const Point3 helixTop = OnCircle(pathRadius_, topAngle, rise_.topZ);
        text_.assign("Half circle out to the start of Thread ").append(number);
        Comment(text_);
        ModeMove(Kind::ArcModeEnter);
        Arc(axisEntry, helixTop, OnCircle(halfRadius, topAngle, 0.0), ArcSense::Clockwise, false);

        // The helix downward about the thread centre: the partial arc down to the complete
        // circles, then the circles down to the thread bottom.
        const Point3 threadCentre{job_.CX, job_.CY, 0.0};
        Point3 position = helixTop;
        if (rise_.partial) {
            const Point3 belowTop = OnCircle(pathRadius_, bottomAngle, rise_.circlesTopZ);
            Comment("Initial partial Arc");
            Arc(position, belowTop, threadCentre, ArcSense::Clockwise, false);
            position = belowTop;
        }
        Comment("Complete circles down to the bottom of the thread");
        for (std::uint64_t circle = 0; circle < rise_.circles; ++circle) {
            const Point3 circleStart = position;
            position.Z = Sub(position.Z, job_.P);
            Arc(circleStart, position, threadCentre, ArcSense::Clockwise, true);
        }

        // A level half circle back to the axis, then up it to clearance height.
        text_.assign("Half circle back to the hole centre from the end of Thread ").append(number);
        Comment(text_);
        const Point3 axisEnd{job_.CX, job_.CY, position.Z};
        Arc(position, axisEnd, OnCircle(halfRadius, bottomAngle, 0.0), ArcSense::Clockwise, false);
        ModeMove(Kind::ModeRestore);
        Comment("Rapid to Clearance Height");
        Straight(Kind::Rapid, axisTop, false, true);
        move_.threadStart = 0;
    }
};

// The lines of one start of either plan: the same kinds of move, in another order.
std::uint64_t StartLines(const HelixRise& rise, const ArcNotation& notation, bool external) {
    const auto lines = [&](Kind kind) { return LineCountOf(kind, notation); };
    std::uint64_t count = lines(Kind::Comment) + lines(Kind::Rapid); // across
    count += lines(Kind::Comment) + (external ? lines(Kind::Rapid)   // down beside the stud
                                              : lines(Kind::Comment) + lines(Kind::Feed));
    count += lines(Kind::Comment) + lines(Kind::ArcModeEnter) + lines(Kind::Arc); // entry
    count += lines(Kind::Comment) + rise.circles * lines(Kind::Arc);              // circles
    if (rise.partial) {
        count += lines(Kind::Comment) + lines(Kind::Arc);
    }
    count += lines(Kind::Comment) + lines(Kind::ModeRestore); // exit
    count += external ? lines(Kind::Feed) : lines(Kind::Arc);
    count += lines(Kind::Comment) + lines(Kind::Rapid); // rise
    return count;
}

std::uint64_t CountLines(const JobParameters& job, const ArcNotation& notation, bool external) {
    if (job.N < 1) {
        return 0;
    }
    HelixRise rise;
    try {
        rise = HelixRiseOf(job);
    } catch (const GenerationError&) {
        // The planning stops at this fault too, before the first move of a start.
        return 0;
    }
    if (rise.tooMany) {
        return kMaxProgramLines + 1;
    }
    const std::uint64_t perStart = StartLines(rise, notation, external);
    const auto starts = static_cast<std::uint64_t>(job.N);
    if (perStart != 0 && starts > (kMaxProgramLines + 1) / perStart) {
        return kMaxProgramLines + 1;
    }
    return std::min<std::uint64_t>(perStart * starts, kMaxProgramLines + 1);
}

} // namespace

double OutsideStudRadius(const JobParameters& job) {
    using namespace checked;
    return Add(Add(Mul(job.D, 0.5), Mul(job.toolD, 0.5)), kStudClearance);
}

void PlanExternalRisingPaths(const JobParameters& job, double pathRadius, MoveSink& sink) {
    ExternalRisingPlanner planner(job, pathRadius, sink);
    planner.Run();
}

void PlanInternalDescendingPaths(const JobParameters& job, double pathRadius, MoveSink& sink) {
    InternalDescendingPlanner planner(job, pathRadius, sink);
    planner.Run();
}

std::uint64_t CountExternalRisingPathLines(const JobParameters& job, const ArcNotation& notation) {
    return CountLines(job, notation, true);
}

std::uint64_t CountInternalDescendingPathLines(const JobParameters& job,
                                               const ArcNotation& notation) {
    return CountLines(job, notation, false);
}

} // namespace spirocut
