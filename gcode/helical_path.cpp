#include "gcode/helical_path.h"

#include "gcode/arc_block_writer.h"
#include "gcode/checked_math.h"
#include "gcode/program.h"
#include "gcode/program_text.h"
#include "gcode/thread_geometry.h"
#include "params/number_text.h"

#include <string>

namespace spirocut {

namespace {

// The fifteen-digit value of pi that every angle of the path is computed with.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 2.0 * kPi;

// An initial partial arc ending within this height of the clearance plane is taken as
// ending on it, and is lowered by one pitch.
constexpr double kClearanceTolerance = 0.0001;

// The bottom angle is brought up to the top angle by one turn per pitch of descent, and
// every such turn is at least one complete circle of the first start. Past this many turns
// the program is far longer than kMaxProgramLines, so the turns are not counted further.
constexpr std::uint64_t kMaxAngleTurns = 2 * kMaxProgramLines + 16;

// Sink of a walk that only counts.
class NullSink final : public LineSink {
public:
    void AppendLine(std::string_view) override {}
};

// Thrown by a counting walk once the count has passed its budget.
struct BudgetExceeded {};

// Walks the starts of the thread in the order their lines are written. The writing walk
// appends every line; the counting walk only counts them and computes just what decides
// how many there are (the angles, the partial arc's end height and the circles), so it
// never meets a fault that the writing walk would not meet first, and the lines it counts
// before a fault are at least those the writing walk delivers before it.
template <bool kWrite> class PathWalker {
public:
    PathWalker(const JobParameters& job, double pathRadius, LineSink& sink)
        : job_(job), pathRadius_(pathRadius), sink_(sink), arcs_(job, sink) {
        line_.reserve(96);
    }

    void Run();
    std::uint64_t Lines() const { return lines_; }

private:
    void WalkStart(std::int32_t k);

    // Accounts for the next n lines before they are written.
    void Expect(std::uint64_t n) {
        lines_ += n;
        if (lines_ > kMaxProgramLines) {
            Exceeded();
        }
    }

    [[noreturn]] void Exceeded() {
        if constexpr (kWrite) {
            throw GenerationError(LengthLimitMessage());
        } else {
            throw BudgetExceeded{};
        }
    }

    void Append(const std::string& line) { sink_.AppendLine(line); }

    Point3 OnCircle(double radius, double angle) const {
        using namespace checked;
        return {Add(job_.CX, Mul(radius, Cos(angle))), Add(job_.CY, Mul(radius, Sin(angle))), 0.0};
    }

    const JobParameters& job_;
    const double pathRadius_;
    LineSink& sink_;
    ArcBlockWriter arcs_;
    std::uint64_t lines_ = 0;

    double clearanceZ_ = 0.0;
    double clearanceLimit_ = 0.0;
    double topAngle_ = 0.0;
    double bottomAngle_ = 0.0;
    double startStep_ = 0.0;
    double retractRadius_ = 0.0;

    std::string line_;
    std::string clearanceText_;
    CoordinateText x_, y_, noteZ_;
};

template <bool kWrite> void PathWalker<kWrite>::Run() {
    using namespace checked;
    if (job_.N < 1) {
        return;
    }
    const double P = job_.P;
    clearanceZ_ = Add(Add(job_.CZ, job_.G), job_.toolL1);
    clearanceLimit_ = Sub(clearanceZ_, kClearanceTolerance);

    // The helix angle of the first start at the clearance height, and at the thread bottom
    // brought up by whole turns to the first angle at or above it.
    const double startRadians = Div(Mul(job_.SA, kPi), 180.0);
    topAngle_ = Add(startRadians, Div(Mul(Mul(Add(job_.toolL1, job_.G), 2.0), kPi), P));
    double angle = Sub(startRadians, Div(Mul(Mul(job_.L, 2.0), kPi), P));
    // Each turn the loop would add is a complete circle of every start: when there would be
    // far too many, or when a turn would no longer change the angle, the loop is not run.
    if ((topAngle_ - angle) / kTwoPi > static_cast<double>(kMaxAngleTurns)) {
        lines_ = kMaxProgramLines + 1;
        Exceeded();
    }
    std::uint64_t turns = 0;
    while (angle < topAngle_) {
        if (++turns > kMaxAngleTurns) {
            lines_ = kMaxProgramLines + 1;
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
    if constexpr (kWrite) {
        clearanceText_ = "G0 Z" + ClearanceText(clearanceZ_);
    }

    for (std::int32_t k = 0; k < job_.N; ++k) {
        WalkStart(k);
    }
}

template <bool kWrite> void PathWalker<kWrite>::WalkStart(std::int32_t k) {
    using namespace checked;
    const double P = job_.P;
    const double stepAngle = Mul(static_cast<double>(k), startStep_);
    const double startAngle = Add(stepAngle, topAngle_);
    const double endAngle = Add(stepAngle, bottomAngle_);

    // Rapid to the top of this start's helix, at clearance height.
    Point3 start;
    if constexpr (kWrite) {
        start = OnCircle(pathRadius_, startAngle);
    }
    start.Z = clearanceZ_;
    Expect(2);
    if constexpr (kWrite) {
        const std::string number = FormatInteger(k + 1);
        line_.assign("(Rapid to Thread ").append(number).append(" Start at clearance height)");
        Append(line_);
        line_.assign("G0 X").append(x_.Of(start.X)).append(" Y").append(y_.Of(start.Y));
        Append(line_);
    }

    // The initial partial arc, down to the angle at which the helix reaches the thread
    // bottom. An end at (or within the tolerance of) the clearance height is lowered by one
    // pitch; when its end angle lies a hair clockwise of the start, the arc is then a full
    // turn and ends exactly at its start point, one pitch lower.
    Point3 end;
    if constexpr (kWrite) {
        end = OnCircle(pathRadius_, endAngle);
    }
    const double sweep = Sub(endAngle, startAngle);
    end.Z = Add(clearanceZ_, Div(Mul(sweep, P), kTwoPi));
    if (end.Z >= clearanceLimit_) {
        end.Z = Sub(end.Z, P);
        if (sweep < 0.0) {
            end.X = start.X;
            end.Y = start.Y;
        }
    }

    const double bottomZ = Sub(job_.CZ, job_.L);
    const double noteZ = Sub(bottomZ, job_.toolL1);
    Expect(2);
    if constexpr (kWrite) {
        line_.assign("(NOTE Bottom of tool feeds down to Z")
            .append(noteZ_.Of(noteZ))
            .append(" It MUST be clear around thread)");
        Append(line_);
        line_.assign("(Initial partial Arc)");
        Append(line_);
    }
    Expect(ArcLineCount(job_, true));
    if constexpr (kWrite) {
        arcs_.WriteArc(start, end, true);
    }

    // Complete circles while more than half a pitch is left above the thread bottom.
    Expect(1);
    if constexpr (kWrite) {
        line_.assign("(Complete circles down to the bottom of the thread)");
        Append(line_);
    }
    const double halfPitch = Mul(P, 0.5);
    Point3 position = end;
    while (Sub(position.Z, bottomZ) > halfPitch) {
        const Point3 circleStart = position;
        position.Z = Sub(position.Z, P);
        Expect(1);
        if constexpr (kWrite) {
            arcs_.WriteArc(circleStart, position, false);
        }
    }

    // Feed straight out along the end radius, then rapid up to clearance height.
    Expect(1 + RestoreLineCount(job_) + 3);
    if constexpr (kWrite) {
        const Point3 away = OnCircle(retractRadius_, endAngle);
        line_.assign("(Feed away from end of Thread ").append(FormatInteger(k + 1)).append(")");
        Append(line_);
        arcs_.WriteModeRestore();
        line_.assign("G1 X").append(x_.Of(away.X)).append(" Y").append(y_.Of(away.Y));
        Append(line_);
        line_.assign("(Rapid to Clearance Height)");
        Append(line_);
        Append(clearanceText_);
    }
}

} // namespace

std::uint64_t CountHelicalPathLines(const JobParameters& job, double pathRadius) {
    NullSink sink;
    PathWalker<false> walker(job, pathRadius, sink);
    try {
        walker.Run();
    } catch (const BudgetExceeded&) {
        return kMaxProgramLines + 1;
    } catch (const GenerationError&) {
        // The writing walk stops at this fault too, after at most the lines counted so far.
    }
    return walker.Lines();
}

void WriteHelicalPaths(const JobParameters& job, double pathRadius, LineSink& sink) {
    if (CountHelicalPathLines(job, pathRadius) > kMaxProgramLines) {
        throw GenerationError(LengthLimitMessage());
    }
    PathWalker<true> walker(job, pathRadius, sink);
    walker.Run();
}

} // namespace spirocut
