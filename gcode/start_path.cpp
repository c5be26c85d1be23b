#include "gcode/start_path.h"

#include "gcode/program_units.h"

#include "gcode/checked_math.h"
#include "gcode/program_limits.h"
#include "gcode/program_words.h"
#include "gcode/thread_geometry.h"
#include "params/number_text.h"

#include <algorithm>
#include <string>

namespace spirocut {

namespace {

// The whole tool stays this far off the stud where it goes down beside it, mm.
constexpr double kStudClearance = 1.0;

using Kind = PlannedMove::Kind;
using What = StartStep::What;

ArcSense Opposite(ArcSense sense) {
    return sense == ArcSense::Clockwise ? ArcSense::CounterClockwise : ArcSense::Clockwise;
}

// Walks the description for every start, handing each step's moves to the sink.
class StartEmitter {
public:
    StartEmitter(const JobParameters& job, const ThreadPlan& plan, const StartPath& path,
                 double pathRadius, MoveSink& sink)
        : job_(job), plan_(plan), path_(path), pathRadius_(pathRadius), out_(&sink) {}

    void Run(const HelixRise& rise, double clearanceZ);

private:
    void PlanStart(std::int32_t k);
    void PlanStartAtClearance(std::int32_t k);
    void WalkSteps(std::int32_t k);
    void Step(const StartStep& step);
    Point3 EntryCentre(double entryAngle, double entryZ) const;
    // The path's radius at the height: on a taper's cone, else the radius planned.
    double RadiusAt(double z) const { return RadiusOnCone(plan_, pathRadius_, job_.CZ, z); }
    // On a taper: the spiral pieces from the tool's position to the end, turning the sweep.
    void SpiralTo(const Point3& end, double sweep);
    ArcSense EntrySense() const { return path_.internal ? path_.sense : Opposite(path_.sense); }
    void NumberedComment(std::string_view before, std::string_view after = {}) {
        text_.assign(before).append(number_).append(after);
        out_.Comment(text_);
    }

    const JobParameters& job_;
    const ThreadPlan& plan_;
    const StartPath& path_;
    const double pathRadius_;
    MoveEmitter out_;

    HelixRise rise_;
    double clearanceZ_ = 0.0;
    double firstBottomAngle_ = 0.0;
    double startStep_ = 0.0;
    double outsideRadius_ = 0.0;
    double awayRadius_ = 0.0;
    double entryRadius_ = 0.0;

    // The start being planned.
    std::string number_;
    std::string text_;
    std::string note_;
    double bottomAngle_ = 0.0; // where the helix meets the thread bottom
    double topAngle_ = 0.0;    // where it meets its top height
    double halfRadius_ = 0.0;
    Point3 across_;   // where the start goes down: above the axis, or outside the stud
    Point3 position_; // the tool's position after the last move
    Point3 helixEnd_; // the end of the helix the start enters
    Point3 partialEnd_;
    Point3 away_;
    Point3 lineStart_; // with compensation: the start of the entry line
    Point3 arcStart_;  // and its end, the entry half circle's start
    bool partialTurnsWhole_ = false;
};

Point3 StartEmitter::EntryCentre(double entryAngle, double entryZ) const {
    using namespace checked;
    // A level half circle onto the helix's end about the point halfway, meeting it
    // tangentially: from the axis it turns the helix's way, from outside the stud the other
    // way about its own centre.
    if (path_.tapers) {
        const double radius = RadiusAt(entryZ);
        return path_.internal ? OnCircle(job_, Mul(radius, 0.5), entryAngle, 0.0)
                              : OnCircle(job_, Add(radius, Mul(Sub(outsideRadius_, radius), 0.5)),
                                         entryAngle, 0.0);
    }
    return path_.internal ? OnCircle(job_, halfRadius_, entryAngle, 0.0)
                          : OnCircle(job_, Add(pathRadius_, entryRadius_), entryAngle, 0.0);
}

void StartEmitter::SpiralTo(const Point3& end, double sweep) {
    using namespace checked;
    const Point3 start = position_;
    const double startAngle = Atan2(Sub(start.Y, job_.CY), Sub(start.X, job_.CX));
    const double turning = path_.sense == ArcSense::CounterClockwise ? sweep : -sweep;
    const double pieces = static_cast<double>(kSpiralPiecesPerTurn);
    const double pieceSweep = Div(sweep, pieces);
    for (std::uint64_t piece = 1; piece <= kSpiralPiecesPerTurn; ++piece) {
        const double share = Div(static_cast<double>(piece), pieces);
        Point3 to = end;
        if (piece < kSpiralPiecesPerTurn) {
            to.Z = Add(start.Z, Mul(Sub(end.Z, start.Z), share));
            to = OnCircle(job_, RadiusAt(to.Z), Add(startAngle, Mul(turning, share)), to.Z);
        }
        out_.Spiral(position_, to, job_.CX, job_.CY, path_.sense, pieceSweep, RadiusAt(position_.Z),
                    RadiusAt(to.Z));
        position_ = to;
    }
}

void StartEmitter::Run(const HelixRise& rise, double clearanceZ) {
    using namespace checked;
    rise_ = rise;
    clearanceZ_ = clearanceZ;
    if (!path_.internal) {
        outsideRadius_ = OutsideStudRadius(job_);
        awayRadius_ = Add(Add(Mul(job_.D, 0.5), Mul(job_.toolD, 0.5)), job_.P);
        entryRadius_ = Mul(Sub(outsideRadius_, pathRadius_), 0.5);
    }
    // The right-hand helix: its point passes the start angle (plus k turns of 1/N) level
    // with CZ and turns once per lead P, its angle growing as it rises, so at the thread
    // bottom, L below CZ, it is 2 pi L / P short of it.
    // A helix entered at clearance height knows its own ends.
    if (rise.entersAtClearance) {
        firstBottomAngle_ = rise.bottomAngle;
    } else {
        const double startRadians = Div(Mul(job_.SA, kPi), 180.0);
        firstBottomAngle_ = Sub(startRadians, Div(Mul(Mul(job_.L, 2.0), kPi), job_.P));
    }
    startStep_ = Div(kTwoPi, static_cast<double>(job_.N));
    for (std::int32_t k = 0; k < job_.N; ++k) {
        PlanStart(k);
    }
}

void StartEmitter::PlanStart(std::int32_t k) {
    using namespace checked;
    if (path_.entersAtClearance) {
        PlanStartAtClearance(k);
        return;
    }
    bottomAngle_ = Add(Mul(static_cast<double>(k), startStep_), firstBottomAngle_);
    // The angle at the top of the helix, after the partial arc above the complete circles.
    topAngle_ = bottomAngle_;
    if (rise_.partial) {
        topAngle_ =
            Add(bottomAngle_, Div(Mul(Mul(Sub(rise_.topZ, rise_.circlesTopZ), 2.0), kPi), job_.P));
    }
    halfRadius_ = Mul(pathRadius_, 0.5);
    across_ = path_.internal ? Point3{job_.CX, job_.CY, clearanceZ_}
                             : OnCircle(job_, outsideRadius_, bottomAngle_, clearanceZ_);
    if (path_.compensated) {
        // The entry line ends where the entry half circle starts: on the axis inside a hole,
        // at the point outside the stud, where the start then comes down at the line's start.
        const double entryAngle = path_.up ? bottomAngle_ : topAngle_;
        const Point3 centre = EntryCentre(entryAngle, path_.up ? rise_.bottomZ : rise_.topZ);
        arcStart_ = across_;
        lineStart_ = TangentLineEnd(across_, centre.X, centre.Y, EntrySense(), true);
        if (!path_.internal) {
            across_.X = lineStart_.X;
            across_.Y = lineStart_.Y;
        }
    }
    WalkSteps(k);
}

void StartEmitter::PlanStartAtClearance(std::int32_t k) {
    using namespace checked;
    const double stepAngle = Mul(static_cast<double>(k), startStep_);
    topAngle_ = Add(stepAngle, rise_.topAngle);
    bottomAngle_ = Add(stepAngle, firstBottomAngle_);
    // The helix's start at clearance height.
    arcStart_ = OnCircle(job_, RadiusAt(clearanceZ_), topAngle_, clearanceZ_);
    across_ = arcStart_;
    position_ = arcStart_;
    if (path_.compensated) {
        // The entry line runs into the helix along its tangent, as long as the entry half
        // circle of the starts that come in from outside the stud: the tangent as long as the
        // path radius, cut to that length.
        const Point3 tangentStart =
            TangentLineEnd(arcStart_, job_.CX, job_.CY, ArcSense::Clockwise, true);
        const double scale = Div(entryRadius_, RadiusAt(clearanceZ_));
        across_.X = Add(arcStart_.X, Mul(Sub(tangentStart.X, arcStart_.X), scale));
        across_.Y = Add(arcStart_.Y, Mul(Sub(tangentStart.Y, arcStart_.Y), scale));
    }
    // This start's own partial arc: its sweep from its own angles.
    const double sweep = Sub(bottomAngle_, topAngle_);
    partialEnd_ = OnCircle(job_, pathRadius_, bottomAngle_,
                           Add(clearanceZ_, Div(Mul(sweep, job_.P), kTwoPi)));
    partialTurnsWhole_ = rise_.partialTurnsWhole;
    if (rise_.lowered) {
        partialEnd_.Z = Sub(partialEnd_.Z, job_.P);
        if (partialTurnsWhole_) {
            partialEnd_.X = arcStart_.X;
            partialEnd_.Y = arcStart_.Y;
        }
    }
    if (path_.tapers) {
        // On the cone at the height it ends at.
        partialEnd_ = OnCircle(job_, RadiusAt(partialEnd_.Z),
                               partialTurnsWhole_ ? topAngle_ : bottomAngle_, partialEnd_.Z);
    }
    WalkSteps(k);
}

void StartEmitter::WalkSteps(std::int32_t k) {
    number_ = FormatInteger(k + 1);
    out_.Move().threadStart = k + 1;
    for (const StartStep& step : path_.steps) {
        Step(step);
    }
    out_.Move().threadStart = 0;
}

void StartEmitter::Step(const StartStep& step) {
    using namespace checked;
    const bool inside = path_.internal;
    const bool up = path_.up;
    // The end of the helix the start enters, and the one it leaves by.
    const double entryAngle = up ? bottomAngle_ : topAngle_;
    const double exitAngle = up ? topAngle_ : bottomAngle_;
    const double entryZ = up ? rise_.bottomZ : rise_.topZ;
    switch (step.what) {
    case What::Heading:
        NumberedComment(words::kThreadStartPrefix,
                        path_.entersAtClearance ? " Start at clearance height"
                        : inside                ? " Start above the hole centre at clearance height"
                                                : " Start outside the stud at clearance height");
        break;
    case What::Across:
        out_.Straight(step.kind, across_, true, false);
        break;
    case What::Note:
        // The same for every start: written out once.
        if (note_.empty()) {
            note_
                .assign(inside || path_.entersAtClearance ? "NOTE Bottom of tool feeds down to Z"
                                                          : "NOTE Bottom of tool rapids down to Z")
                .append(FormatCoordinate(plan_.toolBottomZ.Get(), ProgramUnitsOf(job_)))
                .append(inside ? " It MUST be clear below the thread"
                               : " It MUST be clear around thread");
        }
        out_.Comment(note_);
        break;
    case What::BoreComment:
        out_.Comment(up ? "Rapid down the drilled bore's centre to clearance above the bottom of "
                          "the thread"
                        : "Rapid down the drilled bore's centre to clearance above the top of the "
                          "thread");
        break;
    case What::BoreRapid:
        position_ = across_;
        // One clearance above the end the helix starts at, never above the clearance height.
        position_.Z = std::min(Add(entryZ, job_.G), clearanceZ_);
        out_.Straight(step.kind, position_, false, true);
        break;
    case What::DownComment:
        out_.Comment(up ? "Feed down the hole centre to the bottom of the thread"
                        : "Feed down the hole centre to the top of the thread");
        break;
    case What::Down:
        position_ = across_;
        position_.Z = entryZ;
        out_.Straight(step.kind, position_, false, true);
        helixEnd_ = OnCircle(job_, RadiusAt(entryZ), entryAngle, entryZ);
        break;
    case What::EntryComment:
        NumberedComment(inside ? "Half circle out to the start of Thread "
                               : "Half circle in to the start of Thread ");
        break;
    case What::ArcModeEnter:
    case What::ModeRestore:
        out_.Emit(step.kind);
        break;
    case What::Entry: {
        const Point3 centre = EntryCentre(entryAngle, entryZ);
        out_.Arc(position_, helixEnd_, centre.X, centre.Y, EntrySense(), false);
        position_ = helixEnd_;
        break;
    }
    case What::CompOnComment:
        out_.Comment(inside ? "Aside to the entry line; cutter compensation on along it"
                            : "Cutter compensation on along the entry line");
        break;
    case What::Aside:
        position_.X = lineStart_.X;
        position_.Y = lineStart_.Y;
        out_.Straight(step.kind, position_, true, false);
        break;
    case What::CompOn:
        out_.Move().side = CompensationSideOf(inside, path_.sense);
        out_.Move().compensationRegister = job_.toolN;
        out_.Emit(step.kind);
        break;
    case What::EntryLine:
        // On to where the entry half circle starts: the axis, or the point outside the stud.
        position_.X = arcStart_.X;
        position_.Y = arcStart_.Y;
        out_.Straight(step.kind, position_, true, false);
        break;
    case What::CompOff:
        out_.Emit(step.kind);
        break;
    case What::ExitLine:
        if (inside) {
            const Point3 centre = OnCircle(
                job_, path_.tapers ? Mul(RadiusAt(position_.Z), 0.5) : halfRadius_, exitAngle, 0.0);
            position_ = TangentLineEnd(position_, centre.X, centre.Y, path_.sense, false);
        } else {
            position_ = OnCircle(job_, Add(awayRadius_, entryRadius_), exitAngle, position_.Z);
        }
        out_.Straight(step.kind, position_, true, false);
        break;
    case What::CirclesComment:
        out_.Comment(up ? "Complete circles up to the top of the thread"
                        : "Complete circles down to the bottom of the thread");
        break;
    case What::Circles:
        if (path_.tapers) {
            // A complete circle is four quarter turns on the cone, the times counting them.
            for (std::uint64_t circle = 0; circle < step.times / kSpiralPiecesPerTurn; ++circle) {
                const double z = up ? Add(position_.Z, job_.P) : Sub(position_.Z, job_.P);
                const double angle = Atan2(Sub(position_.Y, job_.CY), Sub(position_.X, job_.CX));
                SpiralTo(OnCircle(job_, RadiusAt(z), angle, z), kTwoPi);
            }
            break;
        }
        for (std::uint64_t circle = 0; circle < step.times; ++circle) {
            const Point3 circleStart = position_;
            position_.Z = up ? Add(position_.Z, job_.P) : Sub(position_.Z, job_.P);
            out_.Arc(circleStart, position_, job_.CX, job_.CY, path_.sense, true);
        }
        break;
    case What::PartialComment:
        if (!path_.entersAtClearance) {
            partialEnd_ =
                up ? OnCircle(job_, RadiusAt(rise_.topZ), topAngle_, rise_.topZ)
                   : OnCircle(job_, RadiusAt(rise_.circlesTopZ), bottomAngle_, rise_.circlesTopZ);
        }
        out_.Comment(up ? "Final partial Arc" : "Initial partial Arc");
        break;
    case What::Partial:
        if (path_.tapers) {
            const bool whole = path_.entersAtClearance && partialTurnsWhole_;
            SpiralTo(partialEnd_,
                     whole ? kTwoPi
                           : SweepBetween(position_, partialEnd_, job_.CX, job_.CY, path_.sense));
            break;
        }
        out_.Arc(position_, partialEnd_, job_.CX, job_.CY, path_.sense,
                 path_.entersAtClearance && partialTurnsWhole_);
        position_ = partialEnd_;
        break;
    case What::ExitComment:
        NumberedComment(inside ? "Half circle back to the hole centre from the end of Thread "
                               : "Feed away from end of Thread ");
        break;
    case What::Exit:
        if (inside) {
            // A level half circle back to the axis, leaving the helix tangentially.
            const Point3 axisEnd{job_.CX, job_.CY, position_.Z};
            const Point3 centre = OnCircle(
                job_, path_.tapers ? Mul(RadiusAt(position_.Z), 0.5) : halfRadius_, exitAngle, 0.0);
            out_.Arc(position_, axisEnd, centre.X, centre.Y, path_.sense, false);
            position_ = axisEnd;
        } else {
            // Straight out along the end radius, clear of the stud.
            away_ = OnCircle(job_, awayRadius_, exitAngle, position_.Z);
            out_.Straight(step.kind, away_, true, false);
            position_ = away_;
        }
        break;
    case What::RiseComment:
        out_.Comment("Rapid to Clearance Height");
        break;
    case What::Rise:
        out_.Straight(step.kind, Point3{position_.X, position_.Y, clearanceZ_}, false, true);
        break;
    }
}

} // namespace

CompensationSide CompensationSideOf(bool internal, ArcSense sense) {
    return (sense == ArcSense::Clockwise) != internal ? CompensationSide::Left
                                                      : CompensationSide::Right;
}

Point3 TangentLineEnd(const Point3& point, double centreX, double centreY, ArcSense sense,
                      bool before) {
    using namespace checked;
    // The radius turned a quarter turn the arc's way is its tangent, as long as the radius.
    const double dx = Sub(point.X, centreX);
    const double dy = Sub(point.Y, centreY);
    const double tx = sense == ArcSense::CounterClockwise ? -dy : dy;
    const double ty = sense == ArcSense::CounterClockwise ? dx : -dx;
    return before ? Point3{Sub(point.X, tx), Sub(point.Y, ty), point.Z}
                  : Point3{Add(point.X, tx), Add(point.Y, ty), point.Z};
}

Point3 OnCircle(const JobParameters& job, double radius, double angle, double z) {
    using namespace checked;
    return {Add(job.CX, Mul(radius, Cos(angle))), Add(job.CY, Mul(radius, Sin(angle))), z};
}

double OutsideStudRadius(const JobParameters& job) {
    using namespace checked;
    return Add(Add(Mul(job.D, 0.5), Mul(job.toolD, 0.5)), JobLength(job, kStudClearance));
}

StartPath DescribeStart(bool internal, bool up, ArcSense sense, const HelixRise& rise,
                        bool compensated, bool rapidInBore, bool tapers) {
    StartPath path;
    path.tapers = tapers;
    path.compensated = compensated;
    path.internal = internal;
    path.up = up;
    path.sense = sense;
    path.entersAtClearance = rise.entersAtClearance;
    std::vector<StartStep>& steps = path.steps;
    const auto add = [&](What what, Kind kind, std::uint64_t times = 1) {
        // On a taper the helix's arcs are spiral pieces.
        if (tapers && (what == What::Circles || what == What::Partial)) {
            const std::uint64_t pieces =
                times > MoveTally::kMaxTalliedMoves ? times : times * kSpiralPiecesPerTurn;
            steps.push_back(StartStep{what, kind, pieces, true});
            return;
        }
        steps.push_back(StartStep{what, kind, times});
    };
    if (path.entersAtClearance) {
        // Across to the helix's start at clearance height (or, with compensation, to the
        // entry line's start and along it), then down the helix from there.
        add(What::Heading, Kind::Comment);
        add(What::Across, Kind::Rapid);
        if (compensated) {
            add(What::CompOnComment, Kind::Comment);
            add(What::CompOn, Kind::CompensationOn);
            add(What::EntryLine, Kind::Feed);
        }
        add(What::Note, Kind::Comment);
        add(What::PartialComment, Kind::Comment);
        add(What::ArcModeEnter, Kind::ArcModeEnter);
        add(What::Partial, Kind::Arc);
        add(What::CirclesComment, Kind::Comment);
        add(What::Circles, Kind::Arc, rise.circles);
        add(What::ExitComment, Kind::Comment);
        add(What::ModeRestore, Kind::ModeRestore);
        add(What::Exit, Kind::Feed);
        if (compensated) {
            add(What::CompOff, Kind::CompensationOff);
            add(What::ExitLine, Kind::Feed);
        }
        add(What::RiseComment, Kind::Comment);
        add(What::Rise, Kind::Rapid);
        return path;
    }
    add(What::Heading, Kind::Comment);
    add(What::Across, Kind::Rapid);
    add(What::Note, Kind::Comment);
    if (internal) {
        if (rapidInBore) {
            add(What::BoreComment, Kind::Comment);
            add(What::BoreRapid, Kind::Rapid);
        }
        add(What::DownComment, Kind::Comment);
        add(What::Down, Kind::Feed);
    } else {
        add(What::Down, Kind::Rapid);
    }
    if (compensated) {
        add(What::CompOnComment, Kind::Comment);
        if (internal) {
            add(What::Aside, Kind::Feed);
        }
        add(What::CompOn, Kind::CompensationOn);
        add(What::EntryLine, Kind::Feed);
    }
    add(What::EntryComment, Kind::Comment);
    add(What::ArcModeEnter, Kind::ArcModeEnter);
    add(What::Entry, Kind::Arc);
    const auto circles = [&] {
        add(What::CirclesComment, Kind::Comment);
        add(What::Circles, Kind::Arc, rise.circles);
    };
    const auto partial = [&] {
        if (rise.partial) {
            add(What::PartialComment, Kind::Comment);
            add(What::Partial, Kind::Arc);
        }
    };
    if (up) {
        circles();
        partial();
    } else {
        partial();
        circles();
    }
    add(What::ExitComment, Kind::Comment);
    if (internal) {
        add(What::Exit, Kind::Arc);
        add(What::ModeRestore, Kind::ModeRestore);
    } else {
        add(What::ModeRestore, Kind::ModeRestore);
        add(What::Exit, Kind::Feed);
    }
    if (compensated) {
        add(What::CompOff, Kind::CompensationOff);
        add(What::ExitLine, Kind::Feed);
    }
    add(What::RiseComment, Kind::Comment);
    add(What::Rise, Kind::Rapid);
    return path;
}

void PlanStarts(const JobParameters& job, const ThreadPlan& plan, bool up, ArcSense sense,
                double pathRadius, MoveSink& sink) {
    if (job.N < 1) {
        return;
    }
    const double clearanceZ = plan.clearanceZ.Get();
    const HelixRise& rise = plan.helixRise.Get();
    if (rise.tooMany) {
        throw GenerationError(LengthLimitMessage());
    }
    const StartPath path = DescribeStart(plan.internal, up, sense, rise, job.CutterComp,
                                         job.RapidInBore, plan.radiusPerRise != 0.0);
    StartEmitter emitter(job, plan, path, pathRadius, sink);
    emitter.Run(rise, clearanceZ);
}

MoveTally TallyStarts(const JobParameters& job, const ThreadPlan& plan, bool up, ArcSense sense) {
    MoveTally tally;
    if (job.N < 1) {
        return tally;
    }
    const HelixRise* rise = plan.helixRise.IfKnown();
    if (rise == nullptr) {
        // The planning stops at this fault too, before the first move of a start.
        return tally;
    }
    if (rise->tooMany) {
        tally.Saturate();
        return tally;
    }
    MoveTally perStart;
    for (const StartStep& step : DescribeStart(plan.internal, up, sense, *rise, job.CutterComp,
                                               job.RapidInBore, plan.radiusPerRise != 0.0)
                                     .steps) {
        perStart.Add(step.kind, step.times);
        if (step.spiral) {
            perStart.AddSpirals(step.times);
        }
    }
    tally.Add(perStart, static_cast<std::uint64_t>(job.N));
    return tally;
}

} // namespace spirocut
