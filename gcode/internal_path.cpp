#include "gcode/internal_path.h"

#include "gcode/checked_math.h"
#include "gcode/program_limits.h"
#include "gcode/program_words.h"
#include "gcode/thread_geometry.h"
#include "params/number_text.h"

#include <algorithm>
#include <string>

namespace spirocut {

namespace {

// The fifteen-digit value of pi that every angle of the path is computed with, as for the
// external thread.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 2.0 * kPi;

// A final partial arc rising less than this is left out: the helix then ends within a tenth
// of a micron of its top height, and so short an arc would be written with its end on its
// start, which a controller reads as a whole circle.
constexpr double kHeightTolerance = 0.0001;

using Kind = PlannedMove::Kind;

// The lines of one start in the notation, for the moves WalkStart plans.
std::uint64_t StartLines(const HelixRise& rise, const ArcNotation& notation) {
    const auto lines = [&](Kind kind) { return LineCountOf(kind, notation); };
    std::uint64_t count = lines(Kind::Comment) + lines(Kind::Rapid);              // over the centre
    count += 2 * lines(Kind::Comment) + lines(Kind::Feed);                        // down the axis
    count += lines(Kind::Comment) + lines(Kind::ArcModeEnter) + lines(Kind::Arc); // entry
    count += lines(Kind::Comment) + rise.circles * lines(Kind::Arc);              // circles
    if (rise.partial) {
        count += lines(Kind::Comment) + lines(Kind::Arc);
    }
    count += lines(Kind::Comment) + lines(Kind::Arc) + lines(Kind::ModeRestore); // exit
    count += lines(Kind::Comment) + lines(Kind::Rapid);                          // rise
    return count;
}

class InternalPlanner {
public:
    InternalPlanner(const JobParameters& job, double pathRadius, MoveSink& sink)
        : job_(job), pathRadius_(pathRadius), sink_(sink) {}

    void Run();

private:
    void PlanStart(std::int32_t k);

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
    // Every arc of the internal thread turns anticlockwise: the right-hand helix rises with
    // its angle, and the half circles in and out run in its direction.
    void Arc(const Point3& start, const Point3& end, const Point3& centre, bool fullTurn) {
        move_.kind = Kind::Arc;
        move_.start = start;
        move_.end = end;
        move_.centreX = centre.X;
        move_.centreY = centre.Y;
        move_.sense = ArcSense::CounterClockwise;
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

    const JobParameters& job_;
    const double pathRadius_;
    MoveSink& sink_;
    PlannedMove move_;

    HelixRise rise_;
    double clearanceZ_ = 0.0;
    double bottomAngle_ = 0.0;
    double startStep_ = 0.0;
    std::string text_;
};

void InternalPlanner::Run() {
    using namespace checked;
    if (job_.N < 1) {
        return;
    }
    clearanceZ_ = ClearanceHeight(job_);
    rise_ = HelixRiseOf(job_);
    if (rise_.tooMany) {
        throw GenerationError(LengthLimitMessage());
    }
    // The right-hand helix of the external thread: its point passes the start angle when
    // level with CZ and turns once per lead P, its angle growing as it rises. At the thread
    // bottom, L below CZ, the first start is 2 pi L / P short of the start angle.
    const double startRadians = Div(Mul(job_.SA, kPi), 180.0);
    bottomAngle_ = Sub(startRadians, Div(Mul(Mul(job_.L, 2.0), kPi), job_.P));
    startStep_ = Div(kTwoPi, static_cast<double>(job_.N));
    for (std::int32_t k = 0; k < job_.N; ++k) {
        PlanStart(k);
    }
}

void InternalPlanner::PlanStart(std::int32_t k) {
    using namespace checked;
    const double angle = Add(Mul(static_cast<double>(k), startStep_), bottomAngle_);
    const double halfRadius = Mul(pathRadius_, 0.5);
    const Point3 axisTop{job_.CX, job_.CY, clearanceZ_};
    const std::string number = FormatInteger(k + 1);
    move_.threadStart = k + 1;

    // Across to the hole's axis at clearance height, then straight down it: the bore leaves
    // the axis clear, so the tool never passes below clearance height except along it.
    text_.assign(words::kThreadStartPrefix)
        .append(number)
        .append(" Start above the hole centre at clearance height");
    Comment(text_);
    Straight(Kind::Rapid, axisTop, true, false);
    text_.assign("NOTE Bottom of tool feeds down to Z")
        .append(CoordinateWordText(ToolBottomZ(job_)))
        .append(" It MUST be clear below the thread");
    Comment(text_);
    Comment("Feed down the hole centre to the bottom of the thread");
    const Point3 axisBottom{job_.CX, job_.CY, rise_.bottomZ};
    Straight(Kind::Feed, axisBottom, false, true);

    // A half circle at constant height from the axis out to the helix's start, about the
    // point halfway between them: it meets the helix tangentially, running its way.
    const Point3 helixStart = OnCircle(pathRadius_, angle, rise_.bottomZ);
    text_.assign("Half circle out to the start of Thread ").append(number);
    Comment(text_);
    ModeMove(Kind::ArcModeEnter);
    Arc(axisBottom, helixStart, OnCircle(halfRadius, angle, 0.0), false);

    // The helix upward about the thread centre: complete circles, then the final partial arc
    // up to the top height.
    const Point3 threadCentre{job_.CX, job_.CY, 0.0};
    Comment("Complete circles up to the top of the thread");
    Point3 position = helixStart;
    for (std::uint64_t circle = 0; circle < rise_.circles; ++circle) {
        const Point3 circleStart = position;
        position.Z = Add(position.Z, job_.P);
        Arc(circleStart, position, threadCentre, true);
    }
    double endAngle = angle;
    if (rise_.partial) {
        endAngle = Add(angle, Div(Mul(Mul(Sub(rise_.topZ, rise_.circlesTopZ), 2.0), kPi), job_.P));
        const Point3 top = OnCircle(pathRadius_, endAngle, rise_.topZ);
        Comment("Final partial Arc");
        Arc(position, top, threadCentre, false);
        position = top;
    }

    // A half circle at constant height back to the axis, leaving the helix tangentially,
    // then straight up the axis to clearance height.
    text_.assign("Half circle back to the hole centre from the end of Thread ").append(number);
    Comment(text_);
    const Point3 axisEnd{job_.CX, job_.CY, position.Z};
    Arc(position, axisEnd, OnCircle(halfRadius, endAngle, 0.0), false);
    ModeMove(Kind::ModeRestore);
    Comment("Rapid to Clearance Height");
    Straight(Kind::Rapid, axisTop, false, true);
    move_.threadStart = 0;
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

void PlanInternalPaths(const JobParameters& job, double pathRadius, MoveSink& sink) {
    InternalPlanner planner(job, pathRadius, sink);
    planner.Run();
}

std::uint64_t CountInternalPathLines(const JobParameters& job, const ArcNotation& notation) {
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
    const std::uint64_t perStart = StartLines(rise, notation);
    const auto starts = static_cast<std::uint64_t>(job.N);
    if (perStart != 0 && starts > (kMaxProgramLines + 1) / perStart) {
        return kMaxProgramLines + 1;
    }
    return std::min<std::uint64_t>(perStart * starts, kMaxProgramLines + 1);
}

} // namespace spirocut
