#include "preview/preview_scene.h"

#include "gcode/plan_writer.h"
#include "gcode/planned_path.h"
#include "gcode/program_plan.h"
#include "gcode/program_units.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_plan.h"
#include "params/number_text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

namespace spirocut {

void Bounds3::Add(const Point3& p) {
    if (empty) {
        min = p;
        max = p;
        empty = false;
        return;
    }
    min = {std::min(min.X, p.X), std::min(min.Y, p.Y), std::min(min.Z, p.Z)};
    max = {std::max(max.X, p.X), std::max(max.Y, p.Y), std::max(max.Z, p.Z)};
}

void Bounds3::Add(const Bounds3& other) {
    if (!other.empty) {
        Add(other.min);
        Add(other.max);
    }
}

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;
// Full turns whose heights step by amounts this close (mm) are drawn as one helix.
constexpr double kStepTolerance = 1.0e-6;
// Fewer chords than this per turn no longer look like a circle.
constexpr int kMinSegmentsPerTurn = 8;

bool Sane(double x) {
    return std::isfinite(x) && std::fabs(x) <= kMaxCoordinate;
}

std::optional<double> SaneOrNothing(double x) {
    return Sane(x) ? std::optional<double>(x) : std::nullopt;
}

bool IsArc(const PlannedMove& move) {
    return move.kind == PlannedMove::Kind::Arc;
}

// A whole turn in either sense.
bool IsFullTurn(const PlannedMove& move) {
    return IsArc(move) && (move.fullTurn || ArcSweep(move) >= kFullTurn);
}

bool SamePoint(const Point3& a, const Point3& b) {
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

// A group is a stretch of moves drawn together: a run of full turns that continue each other
// about one centre, or a single other move.
//
// Forms the groups as the moves come: each finished group goes to done(first, lastEnd, count,
// run), its first move and where its last ends, in the order of the moves.
class Grouper {
public:
    using Done = std::function<void(const PlannedMove& first, const Point3& lastEnd,
                                    std::size_t count, bool run)>;
    explicit Grouper(Done done) : done_(std::move(done)) {}

    void Take(const PlannedMove& move) {
        if (IsFullTurn(move) && open_ && run_) {
            const double step = first_.end.Z - first_.start.Z;
            if (move.sense == first_.sense && move.threadStart == first_.threadStart &&
                move.pass == first_.pass && move.centreX == first_.centreX &&
                move.centreY == first_.centreY && SamePoint(move.start, lastEnd_) &&
                std::fabs((move.end.Z - move.start.Z) - step) <= kStepTolerance) {
                ++count_;
                lastEnd_ = move.end;
                return;
            }
        }
        Finish();
        open_ = true;
        first_ = move;
        lastEnd_ = move.end;
        count_ = 1;
        run_ = IsFullTurn(move);
    }

    // The last group goes too.
    void Finish() {
        if (open_) {
            done_(first_, lastEnd_, count_, run_);
            open_ = false;
        }
    }

private:
    Done done_;
    bool open_ = false;
    PlannedMove first_;
    Point3 lastEnd_;
    std::size_t count_ = 0;
    bool run_ = false;
};

std::size_t ArcSegments(const PlannedMove& move, int segmentsPerTurn) {
    if (!IsArc(move)) {
        return 1;
    }
    const double fraction = std::clamp(ArcSweep(move) / kFullTurn, 0.0, 1.0);
    return std::max<std::size_t>(1,
                                 static_cast<std::size_t>(std::ceil(fraction * segmentsPerTurn)));
}

// How the groups are drawn: turns of each run and chords per turn.
struct Thinning {
    double turnDivisor =
        1.0; // a run of n turns is drawn with floor(n / turnDivisor) turns, at least one
    int runSegments = 64;
    int otherSegments = 64;
};

// The points each path of the two kinds will hold.
struct PathSizes {
    std::vector<std::size_t> paths;
    std::vector<std::size_t> topPaths;
};

// Builds the paths of a view from the groups, one polyline for each stretch of moves of one
// start, pass and kind that continue each other. Without paths to build it only sizes them:
// the points each would hold, so that a second build makes room for each path at once
// instead of as it grows.
class PathBuilder {
public:
    // Builds into paths (sized as room says, where given); or, without paths, sizes them into
    // sizes.
    PathBuilder(std::vector<ScenePath>* paths, const std::vector<std::size_t>* room,
                std::vector<std::size_t>* sizes = nullptr)
        : paths_(paths), room_(room), sizes_(sizes) {}

    void Add(const PlannedMove& move, int segmentsPerTurn) {
        const std::size_t segments = ArcSegments(move, segmentsPerTurn);
        if (std::vector<Point3>* points = Open(move); points != nullptr) {
            AppendArcPolyline(move, segmentsPerTurn, true, *points);
        }
        Close(move.end, segments);
    }

    // Turns full turns from first.start to lastEnd about the run's centre.
    void AddRun(const PlannedMove& first, const Point3& lastEnd, std::size_t turns,
                int segmentsPerTurn) {
        const auto perTurn = static_cast<std::size_t>(segmentsPerTurn);
        const std::size_t segments = turns * perTurn;
        std::vector<Point3>* opened = Open(first);
        if (opened == nullptr) {
            Close(lastEnd, segments);
            return;
        }
        std::vector<Point3>& points = *opened;
        const double startAngle =
            std::atan2(first.start.Y - first.centreY, first.start.X - first.centreX);
        const double radius = StartRadiusOf(first);
        const double topZ = first.start.Z;
        const double bottomZ = lastEnd.Z;
        // Every turn passes the same points in X and Y, in the run's own sense.
        const double turn = first.sense == ArcSense::CounterClockwise ? kFullTurn : -kFullTurn;
        turn_.resize(perTurn);
        for (std::size_t s = 0; s < perTurn; ++s) {
            const double angle =
                startAngle + turn * static_cast<double>(s) / static_cast<double>(perTurn);
            turn_[s] = {first.centreX + radius * std::cos(angle),
                        first.centreY + radius * std::sin(angle)};
        }
        // Unsized, room grows by doubling: a path of many short runs (turns whose printed
        // heights step unevenly) would otherwise be copied whole for every run.
        const std::size_t needed = points.size() + segments;
        if (needed > points.capacity()) {
            points.reserve(std::max(needed, 2 * points.capacity()));
        }
        for (std::size_t s = 1; s < segments; ++s) {
            const double t = static_cast<double>(s) / static_cast<double>(segments);
            const auto& [x, y] = turn_[s % perTurn];
            points.push_back({x, y, topZ + (bottomZ - topZ) * t});
        }
        points.push_back(lastEnd);
        Close(lastEnd, segments);
    }

    std::size_t PointCount() const { return count_; }

private:
    // The path the move continues, or a new one starting at the move's start; null while
    // only sizing.
    std::vector<Point3>* Open(const PlannedMove& move) {
        const bool rapid = move.kind == PlannedMove::Kind::Rapid;
        if (!open_ || open_->startNumber != move.threadStart || open_->pass != move.pass ||
            open_->rapid != rapid || open_->compensated != move.compensated ||
            !SamePoint(last_, move.start)) {
            open_ = OpenPath{move.threadStart, move.pass, rapid, move.compensated};
            ++count_;
            if (sizes_ != nullptr) {
                sizes_->push_back(1);
            }
            if (paths_ != nullptr) {
                paths_->push_back(
                    {move.threadStart, rapid, move.pass, move.earlierPass, move.compensated, {}});
                std::vector<Point3>& points = paths_->back().points;
                const std::size_t index = paths_->size() - 1;
                if (room_ != nullptr && index < room_->size()) {
                    points.reserve((*room_)[index]);
                }
                points.push_back(move.start);
            }
        }
        return paths_ != nullptr ? &paths_->back().points : nullptr;
    }

    // The move or run added ends at end and added so many points.
    void Close(const Point3& end, std::size_t points) {
        last_ = end;
        count_ += points;
        if (sizes_ != nullptr) {
            sizes_->back() += points;
        }
    }

    struct OpenPath {
        std::int32_t startNumber = 0;
        std::int32_t pass = 0;
        bool rapid = false;
        bool compensated = false;
    };

    std::vector<ScenePath>* paths_;
    const std::vector<std::size_t>* room_;
    std::vector<std::size_t>* sizes_;
    std::optional<OpenPath> open_;
    Point3 last_;
    std::size_t count_ = 0;
    std::vector<std::pair<double, double>> turn_;
};

// Draws each group as it comes, into the side and isometric paths and into the paths seen from
// above (each run of full turns as one circle); or, without paths, only sizes them.
class GroupDrawer {
public:
    GroupDrawer(const Thinning& thinning, std::vector<ScenePath>& paths,
                std::vector<ScenePath>& topPaths, const PathSizes* room = nullptr)
        : thinning_(thinning), paths_(&paths, room != nullptr ? &room->paths : nullptr),
          top_(&topPaths, room != nullptr ? &room->topPaths : nullptr) {}
    GroupDrawer(const Thinning& thinning, PathSizes& sizes)
        : thinning_(thinning), paths_(nullptr, nullptr, &sizes.paths),
          top_(nullptr, nullptr, &sizes.topPaths) {}

    void Draw(const PlannedMove& first, const Point3& lastEnd, std::size_t count, bool run) {
        if (!run) {
            paths_.Add(first, thinning_.otherSegments);
            top_.Add(first, thinning_.otherSegments);
            return;
        }
        const auto turns = static_cast<std::size_t>(
            std::floor(static_cast<double>(count) / thinning_.turnDivisor));
        paths_.AddRun(first, lastEnd, std::clamp<std::size_t>(turns, 1, count),
                      thinning_.runSegments);
        PlannedMove circle = first;
        circle.end = first.start;
        top_.Add(circle, thinning_.runSegments);
    }

    std::size_t PointCount() const { return paths_.PointCount(); }

private:
    Thinning thinning_;
    PathBuilder paths_;
    PathBuilder top_;
};

// What the first look at the moves finds: the points at full resolution, of the runs and of
// the other moves.
struct PointTally {
    std::size_t runPoints = 0;
    std::size_t runCount = 0;
    std::size_t otherPoints = 0;

    void Count(const PlannedMove& first, std::size_t count, bool run, int perTurn) {
        if (run) {
            runPoints += count * static_cast<std::size_t>(perTurn);
            ++runCount;
        } else {
            otherPoints += ArcSegments(first, perTurn);
        }
    }
};

Thinning ChooseThinning(const PointTally& tally, const SceneOptions& options,
                        std::size_t& fullPoints, bool& thinned) {
    const int perTurn = std::max(options.segmentsPerTurn, kMinSegmentsPerTurn);
    Thinning thinning{1.0, perTurn, perTurn};
    const std::size_t runPoints = tally.runPoints;
    const std::size_t runCount = tally.runCount;
    const std::size_t otherPoints = tally.otherPoints;
    fullPoints = runPoints + otherPoints;
    const std::size_t budget = std::max<std::size_t>(options.pointBudget, 1000);
    thinned = fullPoints > budget;
    if (!thinned) {
        return thinning;
    }
    std::size_t runBudget = budget - std::min(otherPoints, budget / 2);
    if (otherPoints > budget / 2) {
        const double scale = static_cast<double>(budget / 2) / static_cast<double>(otherPoints);
        thinning.otherSegments = std::max(kMinSegmentsPerTurn, static_cast<int>(perTurn * scale));
        runBudget = budget / 2;
    }
    if (runPoints > runBudget) {
        thinning.turnDivisor = static_cast<double>(runPoints) / static_cast<double>(runBudget);
        // Every run keeps at least one turn; when the runs alone are too many, they get fewer
        // chords per turn instead.
        const std::size_t runTurnPoints = runCount * static_cast<std::size_t>(perTurn);
        if (runTurnPoints > runBudget) {
            const double scale =
                static_cast<double>(runBudget) / static_cast<double>(runTurnPoints);
            thinning.runSegments = std::max(kMinSegmentsPerTurn, static_cast<int>(perTurn * scale));
        }
    }
    return thinning;
}

// Bounds of one move: its ends and, for an arc, the points where it crosses the axes'
// directions from its centre.
void AddMoveBounds(const PlannedMove& move, Bounds3& bounds) {
    bounds.Add(move.start);
    bounds.Add(move.end);
    const double sweep = ArcSweep(move);
    if (!IsArc(move) || !(sweep > 0.0)) {
        return;
    }
    if (IsFullTurn(move)) {
        // Start and end lie on the one circle; it reaches its radius in every direction.
        const double radius = StartRadiusOf(move);
        bounds.Add(Point3{move.centreX - radius, move.centreY - radius, move.start.Z});
        bounds.Add(Point3{move.centreX + radius, move.centreY + radius, move.end.Z});
        return;
    }
    const double startAngle = std::atan2(move.start.Y - move.centreY, move.start.X - move.centreX);
    const double startRadius = StartRadiusOf(move);
    const double endRadius = EndRadiusOf(move);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double direction = quarter * (kFullTurn / 4.0);
        // The angle swept from the start to the direction, in the arc's own sense.
        const double towards = move.sense == ArcSense::CounterClockwise ? direction - startAngle
                                                                        : startAngle - direction;
        double swept = std::fmod(towards, kFullTurn);
        if (swept < 0.0) {
            swept += kFullTurn;
        }
        if (swept > sweep) {
            continue;
        }
        const double t = swept / sweep;
        const double radius = startRadius + (endRadius - startRadius) * t;
        bounds.Add(Point3{move.centreX + radius * std::cos(direction),
                          move.centreY + radius * std::sin(direction),
                          move.start.Z + (move.end.Z - move.start.Z) * t});
    }
}

// A height of the job as the generator computes it; none where it overflows or is not a
// number.
std::optional<double> SaneHeight(const JobParameters& job, double (*height)(const JobParameters&)) {
    try {
        return SaneOrNothing(height(job));
    } catch (const GenerationError&) {
        return std::nullopt;
    }
}

SceneReference ComputeReference(const ProgramPlan& program) {
    const JobParameters& job = program.job;
    SceneReference reference;
    if (!Sane(job.CX) || !Sane(job.CY)) {
        return reference;
    }
    reference.centreX = job.CX;
    reference.centreY = job.CY;
    if (Sane(job.D) && job.D > 0.0) {
        reference.majorRadius = job.D / 2.0;
    }
    // The minor circle from the job's plan: the bore's smallest diameter in a hole, the minor
    // diameter the tool cuts (aimed into the tolerance) on a stud; none where the plan holds
    // a fault instead.
    const ThreadPlan& plan = program.thread;
    reference.internal = plan.internal;
    double minor = 0.0;
    if (reference.internal) {
        if (const BoreValues* bore = plan.boreRange.IfKnown()) {
            minor = bore->boreLower / 2.0;
        }
    } else if (const double* cut = plan.cutDiameter.IfKnown()) {
        minor = *cut / 2.0;
    }
    if (Sane(minor) && minor > 0.0) {
        reference.minorRadius = minor;
    }
    reference.clearanceZ = SaneHeight(job, ClearanceHeight);
    reference.topZ = SaneOrNothing(job.CZ);
    reference.bottomZ = SaneHeight(job, ThreadBottomZ);
    reference.toolBottomZ = SaneHeight(job, ToolBottomZ);
    if (!job.Holes.empty()) {
        std::int32_t number = 0;
        for (const Hole& hole : job.Holes) {
            ++number;
            if (Sane(hole.X) && Sane(hole.Y)) {
                reference.holes.push_back({number, hole.X, hole.Y});
            }
        }
        reference.safeZ = SaneHeight(job, SafeHeight);
    }
    return reference;
}

class StartTally {
public:
    void Take(const PlannedMove& move) {
        // Moves come start after start: the start of the move before is the likely one.
        if (last_ == nullptr || last_->startNumber != move.threadStart) {
            last_ = &starts_[move.threadStart];
            last_->startNumber = move.threadStart;
        }
        StartSummary& start = *last_;
        if (move.kind == PlannedMove::Kind::Rapid) {
            ++start.rapids;
            if (start.feeds == 0 && start.arcs == 0) {
                start.startPoint = move.end;
            }
        } else if (move.kind == PlannedMove::Kind::Feed || move.kind == PlannedMove::Kind::Arc) {
            if (start.feeds == 0 && start.arcs == 0) {
                start.startPoint = move.start;
            }
            ++(move.kind == PlannedMove::Kind::Feed ? start.feeds : start.arcs);
        }
    }

    std::vector<StartSummary> Summaries() {
        last_ = nullptr;
        std::vector<StartSummary> summaries;
        summaries.reserve(starts_.size());
        for (auto& [number, summary] : starts_) {
            summaries.push_back(std::move(summary));
        }
        return summaries;
    }

private:
    std::map<std::int32_t, StartSummary> starts_;
    StartSummary* last_ = nullptr; // a map's elements stay where they are
};

// Replays every move of a program, in order, into the function given; called once, or twice
// when the moves make too many groups to hold.
using MoveReplay = std::function<void(const std::function<void(const PlannedMove&)>&)>;

// A group as the first look found it, for the drawing: its first move, where its last ends,
// its moves and whether it is a run of full turns.
struct HeldGroup {
    PlannedMove first;
    Point3 lastEnd;
    std::size_t count = 1;
    bool run = false;
};

// The scene's path from the moves, in two looks: the first counts the points and finds the
// bounds and the starts, the second draws with the thinning the count asks for. The first
// holds the groups it forms, runs of full turns taking one each, and the second draws them;
// where there are too many to hold, the second replays the moves. Nothing but the groups is
// kept between moves.
void BuildPaths(PreviewScene& scene, const MoveReplay& replay, const SceneOptions& options) {
    const int perTurn = std::max(options.segmentsPerTurn, kMinSegmentsPerTurn);
    PointTally tally;
    StartTally starts;
    std::size_t moves = 0;
    std::vector<HeldGroup> held;
    bool heldAll = true;
    Grouper counting(
        [&](const PlannedMove& first, const Point3& lastEnd, std::size_t count, bool run) {
            tally.Count(first, count, run, perTurn);
            if (heldAll && held.size() < options.heldGroups) {
                held.push_back({first, lastEnd, count, run});
            } else if (heldAll) {
                heldAll = false;
                held = {};
            }
        });
    constexpr std::size_t kMovesBetweenCheckpoints = 4096;
    replay([&](const PlannedMove& move) {
        if (options.checkpoint && moves % kMovesBetweenCheckpoints == 0) {
            options.checkpoint();
        }
        ++moves;
        scene.clockwiseArcs += IsArcIn(move, ArcSense::Clockwise) ? 1 : 0;
        scene.counterClockwiseArcs += IsArcIn(move, ArcSense::CounterClockwise) ? 1 : 0;
        starts.Take(move);
        AddMoveBounds(move, scene.pathBounds);
        counting.Take(move);
    });
    counting.Finish();
    scene.moveCount = moves;
    scene.starts = starts.Summaries();
    const Thinning thinning = ChooseThinning(tally, options, scene.fullPointCount, scene.thinned);
    PathSizes sizes;
    if (heldAll) {
        GroupDrawer sizing(thinning, sizes);
        for (const HeldGroup& group : held) {
            sizing.Draw(group.first, group.lastEnd, group.count, group.run);
        }
    }
    GroupDrawer drawer(thinning, scene.paths, scene.topPaths, heldAll ? &sizes : nullptr);
    if (heldAll) {
        scene.paths.reserve(sizes.paths.size());
        scene.topPaths.reserve(sizes.topPaths.size());
        for (const HeldGroup& group : held) {
            drawer.Draw(group.first, group.lastEnd, group.count, group.run);
        }
    } else {
        Grouper drawing([&drawer](const PlannedMove& first, const Point3& lastEnd,
                                  std::size_t count,
                                  bool run) { drawer.Draw(first, lastEnd, count, run); });
        std::size_t drawn = 0;
        replay([&](const PlannedMove& move) {
            if (options.checkpoint && ++drawn % kMovesBetweenCheckpoints == 0) {
                options.checkpoint();
            }
            drawing.Take(move);
        });
        drawing.Finish();
    }
    scene.drawnPointCount = drawer.PointCount();
}

} // namespace

ReaderOptions PreviewReaderOptions(const JobParameters& job, char decimalSeparator) {
    ReaderOptions options;
    options.fallbackNotation = job.CentreType;
    options.decimalSeparator = decimalSeparator;
    options.inchUnits = ProgramUnitsOf(job).inch;
    return options;
}

namespace {

// The scene of a reading, with the reference and the checks from the plan of the job.
PreviewScene SceneOfReading(ProgramReading reading, const ProgramPlan& plan,
                            const SceneOptions& options) {
    PreviewScene scene;
    scene.reading = std::move(reading);
    scene.checks =
        options.checks != nullptr ? *options.checks : AllFiredChecks(plan, RecordPlan(plan));
    scene.reference = ComputeReference(plan);
    const std::vector<PlannedMove>& moves = scene.reading.moves;
    BuildPaths(
        scene,
        [&moves](const std::function<void(const PlannedMove&)>& take) {
            for (const PlannedMove& move : moves) {
                take(move);
            }
        },
        options);
    return scene;
}

} // namespace

PreviewScene BuildPreviewScene(ProgramReading reading, const JobParameters& job,
                               const SceneOptions& options) {
    return SceneOfReading(std::move(reading), PlanProgram(job, TextsOfValues(job)), options);
}

namespace {

// The planned moves as the reader would find them in the program: a straight move to where
// the tool stands moves nothing, and is left out; the highest start and pass are noted.
class PlannedMoveFilter final : public MoveSink {
public:
    PlannedMoveFilter(ProgramReading& reading, std::function<void(const PlannedMove&)> take)
        : reading_(reading), take_(std::move(take)) {}
    void Take(const PlannedMove& move) override {
        reading_.startCount = std::max(reading_.startCount, move.threadStart);
        reading_.passCount = std::max(reading_.passCount, move.pass);
        if (move.kind != PlannedMove::Kind::Arc && SamePoint(move.start, move.end)) {
            return;
        }
        take_(move);
    }

private:
    ProgramReading& reading_;
    std::function<void(const PlannedMove&)> take_;
};

} // namespace

PreviewScene BuildPlannedPreviewScene(const ProgramPlan& plan, const SceneOptions& options) {
    if (options.keepMoves) {
        ProgramReading reading;
        const auto keep = [&reading](const PlannedMove& move) { reading.moves.push_back(move); };
        PlannedMoveFilter filter(reading, keep);
        PlanPathInto(plan, filter);
        return SceneOfReading(std::move(reading), plan, options);
    }
    // The moves are walked twice from the plan and never held: once to count, once to draw.
    PreviewScene scene;
    scene.checks =
        options.checks != nullptr ? *options.checks : AllFiredChecks(plan, RecordPlan(plan));
    scene.reference = ComputeReference(plan);
    BuildPaths(
        scene,
        [&](const std::function<void(const PlannedMove&)>& take) {
            ProgramReading counts;
            PlannedMoveFilter filter(counts, take);
            PlanPathInto(plan, filter);
            scene.reading.startCount = counts.startCount;
            scene.reading.passCount = counts.passCount;
        },
        options);
    return scene;
}

PreviewScene BuildPlannedPreviewScene(const JobParameters& job, const SceneOptions& options) {
    // The field texts only reach the program's comments; the record's values stand in.
    return BuildPlannedPreviewScene(PlanProgram(job, TextsOfValues(job)), options);
}

PreviewScene BuildPreviewScene(std::string_view programText, const JobParameters& job,
                               char decimalSeparator, const SceneOptions& options) {
    return BuildPreviewScene(ReadProgram(programText, PreviewReaderOptions(job, decimalSeparator)),
                             job, options);
}

PreviewScene BuildPreviewScene(const std::vector<std::string>& programLines,
                               const JobParameters& job, char decimalSeparator,
                               const SceneOptions& options) {
    return BuildPreviewScene(ReadProgram(programLines, PreviewReaderOptions(job, decimalSeparator)),
                             job, options);
}

} // namespace spirocut
