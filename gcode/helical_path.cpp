#include "gcode/helical_path.h"

#include "gcode/checked_math.h"
#include "gcode/program_limits.h"
#include "gcode/program_text.h"
#include "gcode/program_units.h"
#include "gcode/program_words.h"
#include "gcode/start_path.h"
#include "gcode/thread_geometry.h"
#include "params/number_text.h"

#include <initializer_list>
#include <string>

namespace spirocut {

namespace {

// An initial partial arc ending within this height of the clearance plane is taken as
// ending on it, and is lowered by one pitch.
constexpr double kClearanceTolerance = 0.0001;

// The bottom angle is brought up to the top angle by one turn per pitch of descent, and
// every such turn is at least one complete circle of the first start. Past this many turns
// the program is far longer than kMaxProgramLines, so the turns are not counted further.
constexpr std::uint64_t kMaxAngleTurns = 2 * kMaxProgramLines + 16;

using Kind = PlannedMove::Kind;

// Thrown by a counting walk once the count has passed its budget.
struct BudgetExceeded {};

// Walks the starts of the thread in the order their moves are planned. The planning walk
// hands every move to the sink; the counting walk only counts the lines the writer makes of
// them and computes just what decides how many there are (the angles, the partial arc's end
// height and the circles), so it never meets a fault that the planning walk would not meet
// first, and the lines it counts before a fault are at least those of the moves planned
// before it.
template <bool kPlan> class PathWalker {
public:
    PathWalker(const JobParameters& job, const ThreadPlan& plan, double pathRadius, MoveSink* sink)
        : job_(job), plan_(plan), pathRadius_(pathRadius), out_(sink),
          noteZ_(ProgramUnitsOf(job).inch) {
        text_.reserve(96);
    }

    void Run();
    const MoveTally& Tally() const { return tally_; }

private:
    void WalkStart(std::int32_t k);

    // Counting walk: tallies the next moves before they are planned.
    void Expect(std::initializer_list<Kind> kinds) {
        if constexpr (!kPlan) {
            for (const Kind kind : kinds) {
                tally_.Add(kind);
            }
            if (tally_.Saturated()) {
                Exceeded();
            }
        }
    }

    [[noreturn]] void Exceeded() {
        if constexpr (kPlan) {
            throw GenerationError(LengthLimitMessage());
        } else {
            throw BudgetExceeded{};
        }
    }
    void Comment(std::string_view text) { out_.Comment(text); }
    void Straight(Kind kind, const Point3& end, bool xy) { out_.Straight(kind, end, xy, !xy); }
    // Every arc of this plan turns clockwise about the thread's centre.
    void Arc(const Point3& start, const Point3& end, bool fullTurn) {
        out_.Arc(start, end, job_.CX, job_.CY, ArcSense::Clockwise, fullTurn);
    }
    Point3 OnCircle(double radius, double angle) const {
        return spirocut::OnCircle(job_, radius, angle, 0.0);
    }

    const JobParameters& job_;
    const ThreadPlan& plan_;
    const double pathRadius_;
    MoveEmitter out_;
    MoveTally tally_;

    double clearanceZ_ = 0.0;
    double clearanceLimit_ = 0.0;
    double topAngle_ = 0.0;
    double bottomAngle_ = 0.0;
    double startStep_ = 0.0;
    double retractRadius_ = 0.0;

    std::string text_;
    CoordinateText noteZ_;
};

template <bool kPlan> void PathWalker<kPlan>::Run() {
    using namespace checked;
    if (job_.N < 1) {
        return;
    }
    const double P = job_.P;
    clearanceZ_ = plan_.clearanceZ.Get();
    clearanceLimit_ = Sub(clearanceZ_, kClearanceTolerance);

    // The helix angle of the first start at the clearance height, and at the thread bottom
    // brought up by whole turns to the first angle at or above it.
    const double startRadians = Div(Mul(job_.SA, kPi), 180.0);
    topAngle_ = Add(startRadians, Div(Mul(Mul(Add(job_.toolL1, job_.G), 2.0), kPi), P));
    double angle = Sub(startRadians, Div(Mul(Mul(job_.L, 2.0), kPi), P));
    // Each turn the loop would add is a complete circle of every start: when there would be
    // far too many, or when a turn would no longer change the angle, the loop is not run.
    if ((topAngle_ - angle) / kTwoPi > static_cast<double>(kMaxAngleTurns)) {
        Exceeded();
    }
    std::uint64_t turns = 0;
    while (angle < topAngle_) {
        if (++turns > kMaxAngleTurns) {
            Exceeded();
        }
        angle = Add(angle, kTwoPi);
    }
    if (angle > kTwoPi) {
        angle = Sub(angle, kTwoPi);
    }
    bottomAngle_ = angle;
    startStep_ = Div(kTwoPi, static_cast<double>(job_.N));
    retractRadius_ = Add(Add(Mul(job_.D, 0.5), Mul(job_.toolD, 0.5)), P);

    for (std::int32_t k = 0; k < job_.N; ++k) {
        WalkStart(k);
    }
}

template <bool kPlan> void PathWalker<kPlan>::WalkStart(std::int32_t k) {
    using namespace checked;
    const double P = job_.P;
    const double stepAngle = Mul(static_cast<double>(k), startStep_);
    const double startAngle = Add(stepAngle, topAngle_);
    const double endAngle = Add(stepAngle, bottomAngle_);
    out_.Move().threadStart = k + 1;

    // Rapid to the top of this start's helix, at clearance height.
    Point3 start;
    if constexpr (kPlan) {
        start = OnCircle(pathRadius_, startAngle);
    }
    start.Z = clearanceZ_;
    Expect({Kind::Comment, Kind::Rapid});
    std::string number;
    if constexpr (kPlan) {
        number = FormatInteger(k + 1);
        text_.assign(words::kThreadStartPrefix).append(number).append(" Start at clearance height");
        Comment(text_);
        if (!job_.CutterComp) {
            Straight(Kind::Rapid, start, true);
        }
    }
    // With cutter compensation the rapid goes to the start of a straight entry line at
    // clearance height that runs into the helix along its tangent, as long as the entry
    // half circle of the starts that come in from outside the stud, and the compensation is
    // switched on for it.
    if (job_.CutterComp) {
        Expect({Kind::Comment, Kind::CompensationOn, Kind::Feed});
    }
    if constexpr (kPlan) {
        if (job_.CutterComp) {
            const Point3 centre{job_.CX, job_.CY, 0.0};
            const double length = Mul(Sub(OutsideStudRadius(job_), pathRadius_), 0.5);
            Point3 lineStart = TangentLineEnd(start, centre.X, centre.Y, ArcSense::Clockwise, true);
            // The tangent as long as the path radius, cut to the entry line's length.
            const double scale = Div(length, pathRadius_);
            lineStart.X = Add(start.X, Mul(Sub(lineStart.X, start.X), scale));
            lineStart.Y = Add(start.Y, Mul(Sub(lineStart.Y, start.Y), scale));
            Straight(Kind::Rapid, lineStart, true);
            Comment("Cutter compensation on along the entry line");
            out_.Move().side = CompensationSide::Left;
            out_.Move().compensationRegister = job_.toolN;
            out_.Emit(Kind::CompensationOn);
            Straight(Kind::Feed, start, true);
        }
    }

    // The initial partial arc, down to the angle at which the helix reaches the thread
    // bottom. An end at (or within the tolerance of) the clearance height is lowered by one
    // pitch; when its end angle lies a hair clockwise of the start, the arc is then a full
    // turn and ends exactly at its start point, one pitch lower.
    Point3 end;
    if constexpr (kPlan) {
        end = OnCircle(pathRadius_, endAngle);
    }
    const double sweep = Sub(endAngle, startAngle);
    end.Z = Add(clearanceZ_, Div(Mul(sweep, P), kTwoPi));
    bool partialIsFullTurn = false;
    if (end.Z >= clearanceLimit_) {
        end.Z = Sub(end.Z, P);
        if (sweep < 0.0) {
            end.X = start.X;
            end.Y = start.Y;
            partialIsFullTurn = true;
        }
    }

    const double bottomZ = plan_.threadBottomZ.Get();
    const double noteZ = plan_.toolBottomZ.Get();
    Expect({Kind::Comment, Kind::Comment});
    if constexpr (kPlan) {
        text_.assign("NOTE Bottom of tool feeds down to Z")
            .append(noteZ_.Of(noteZ))
            .append(" It MUST be clear around thread");
        Comment(text_);
        Comment("Initial partial Arc");
    }
    Expect({Kind::ArcModeEnter, Kind::Arc});
    if constexpr (kPlan) {
        out_.Emit(Kind::ArcModeEnter);
        Arc(start, end, partialIsFullTurn);
    }

    // Complete circles while more than half a pitch is left above the thread bottom.
    Expect({Kind::Comment});
    if constexpr (kPlan) {
        Comment("Complete circles down to the bottom of the thread");
    }
    const double halfPitch = Mul(P, 0.5);
    Point3 position = end;
    while (Sub(position.Z, bottomZ) > halfPitch) {
        const Point3 circleStart = position;
        position.Z = Sub(position.Z, P);
        Expect({Kind::Arc});
        if constexpr (kPlan) {
            Arc(circleStart, position, true);
        }
    }

    // Feed straight out along the end radius, then rapid up to clearance height.
    Expect({Kind::Comment, Kind::ModeRestore, Kind::Feed, Kind::Comment, Kind::Rapid});
    if constexpr (kPlan) {
        const Point3 away = OnCircle(retractRadius_, endAngle);
        text_.assign("Feed away from end of Thread ").append(number);
        Comment(text_);
        out_.Emit(Kind::ModeRestore);
        Straight(Kind::Feed, away, true);
    }
    // With cutter compensation it is switched off on a straight line on from there, as long
    // as the entry line.
    if (job_.CutterComp) {
        Expect({Kind::CompensationOff, Kind::Feed});
    }
    if constexpr (kPlan) {
        Point3 end = OnCircle(retractRadius_, endAngle);
        if (job_.CutterComp) {
            const double length = Mul(Sub(OutsideStudRadius(job_), pathRadius_), 0.5);
            end = OnCircle(Add(retractRadius_, length), endAngle);
            end.Z = position.Z;
            out_.Emit(Kind::CompensationOff);
            Straight(Kind::Feed, end, true);
        }
        Comment("Rapid to Clearance Height");
        Straight(Kind::Rapid, Point3{end.X, end.Y, clearanceZ_}, false);
    }
    out_.Move().threadStart = 0;
}

} // namespace

void PlanHelicalPaths(const JobParameters& job, const ThreadPlan& plan, double pathRadius,
                      MoveSink& sink) {
    PathWalker<true> walker(job, plan, pathRadius, &sink);
    walker.Run();
}

MoveTally TallyHelicalPaths(const JobParameters& job, const ThreadPlan& plan, double pathRadius) {
    PathWalker<false> walker(job, plan, pathRadius, nullptr);
    try {
        walker.Run();
    } catch (const BudgetExceeded&) {
        MoveTally saturated;
        saturated.Saturate();
        return saturated;
    } catch (const GenerationError&) {
        // The planning walk stops at this fault too, after at most the moves tallied so far.
    }
    return walker.Tally();
}

} // namespace spirocut
