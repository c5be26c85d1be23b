#include "preview/preview_scene.h"

#include "gcode/planned_path.h"
#include "gcode/program_plan.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_plan.h"
#include "params/number_text.h"

#include <algorithm>
#include <cmath>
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

// A stretch of moves drawn together: a run of full turns that continue each other about
// one centre, or a single other move.
struct Group {
    std::size_t first = 0;
    std::size_t count = 1;
    bool run = false;
};

std::vector<Group> GroupMoves(const std::vector<PlannedMove>& moves) {
    std::vector<Group> groups;
    for (std::size_t m = 0; m < moves.size(); ++m) {
        const PlannedMove& move = moves[m];
        if (IsFullTurn(move) && !groups.empty() && groups.back().run) {
            Group& run = groups.back();
            const PlannedMove& first = moves[run.first];
            const PlannedMove& last = moves[run.first + run.count - 1];
            const double step = first.end.Z - first.start.Z;
            if (move.sense == first.sense && move.threadStart == first.threadStart &&
                move.pass == first.pass && move.centreX == first.centreX &&
                move.centreY == first.centreY && SamePoint(move.start, last.end) &&
                std::fabs((move.end.Z - move.start.Z) - step) <= kStepTolerance) {
                ++run.count;
                continue;
            }
        }
        groups.push_back({m, 1, IsFullTurn(move)});
    }
    return groups;
}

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

class PathBuilder {
public:
    explicit PathBuilder(std::vector<ScenePath>& paths) : paths_(paths) {}

    void Add(const PlannedMove& move, int segmentsPerTurn) {
        std::vector<Point3>& points = Open(move);
        AppendArcPolyline(move, segmentsPerTurn, true, points);
        count_ += ArcSegments(move, segmentsPerTurn);
    }

    // Turns full turns from first.start to last.end about the run's centre.
    void AddRun(const PlannedMove& first, const PlannedMove& last, std::size_t turns,
                int segmentsPerTurn) {
        std::vector<Point3>& points = Open(first);
        const double startAngle =
            std::atan2(first.start.Y - first.centreY, first.start.X - first.centreX);
        const double radius =
            std::hypot(first.start.X - first.centreX, first.start.Y - first.centreY);
        const auto perTurn = static_cast<std::size_t>(segmentsPerTurn);
        const std::size_t segments = turns * perTurn;
        const double topZ = first.start.Z;
        const double bottomZ = last.end.Z;
        // Every turn passes the same points in X and Y, in the run's own sense.
        const double turn = first.sense == ArcSense::CounterClockwise ? kFullTurn : -kFullTurn;
        turn_.resize(perTurn);
        for (std::size_t s = 0; s < perTurn; ++s) {
            const double angle =
                startAngle + turn * static_cast<double>(s) / static_cast<double>(perTurn);
            turn_[s] = {first.centreX + radius * std::cos(angle),
                        first.centreY + radius * std::sin(angle)};
        }
        // Room grows by doubling: a path of many short runs (turns whose printed heights step
        // unevenly) would otherwise be copied whole for every run.
        const std::size_t needed = points.size() + segments;
        if (needed > points.capacity()) {
            points.reserve(std::max(needed, 2 * points.capacity()));
        }
        for (std::size_t s = 1; s < segments; ++s) {
            const double t = static_cast<double>(s) / static_cast<double>(segments);
            const auto& [x, y] = turn_[s % perTurn];
            points.push_back({x, y, topZ + (bottomZ - topZ) * t});
        }
        points.push_back(last.end);
        count_ += segments;
    }

    std::size_t PointCount() const { return count_; }

private:
    std::vector<Point3>& Open(const PlannedMove& move) {
        const bool rapid = move.kind == PlannedMove::Kind::Rapid;
        if (paths_.empty() || paths_.back().startNumber != move.threadStart ||
            paths_.back().pass != move.pass || paths_.back().rapid != rapid ||
            paths_.back().compensated != move.compensated ||
            !SamePoint(paths_.back().points.back(), move.start)) {
            paths_.push_back({move.threadStart,
                              rapid,
                              move.pass,
                              move.earlierPass,
                              move.compensated,
                              {move.start}});
            ++count_;
        }
        return paths_.back().points;
    }

    std::vector<ScenePath>& paths_;
    std::size_t count_ = 0;
    std::vector<std::pair<double, double>> turn_;
};

std::size_t BuildPaths(const std::vector<PlannedMove>& moves, const std::vector<Group>& groups,
                       const Thinning& thinning, bool oneTurnPerRun,
                       std::vector<ScenePath>& paths) {
    PathBuilder builder(paths);
    for (const Group& group : groups) {
        const PlannedMove& first = moves[group.first];
        if (!group.run) {
            builder.Add(first, thinning.otherSegments);
            continue;
        }
        const PlannedMove& last = moves[group.first + group.count - 1];
        if (oneTurnPerRun) {
            PlannedMove circle = first;
            circle.end = first.start;
            builder.Add(circle, thinning.runSegments);
            continue;
        }
        const auto turns = static_cast<std::size_t>(
            std::floor(static_cast<double>(group.count) / thinning.turnDivisor));
        builder.AddRun(first, last, std::clamp<std::size_t>(turns, 1, group.count),
                       thinning.runSegments);
    }
    return builder.PointCount();
}

Thinning ChooseThinning(const std::vector<PlannedMove>& moves, const std::vector<Group>& groups,
                        const SceneOptions& options, std::size_t& fullPoints, bool& thinned) {
    const int perTurn = std::max(options.segmentsPerTurn, kMinSegmentsPerTurn);
    Thinning thinning{1.0, perTurn, perTurn};
    std::size_t runPoints = 0;
    std::size_t runCount = 0;
    std::size_t otherPoints = 0;
    for (const Group& group : groups) {
        if (group.run) {
            runPoints += group.count * static_cast<std::size_t>(perTurn);
            ++runCount;
        } else {
            otherPoints += ArcSegments(moves[group.first], perTurn);
        }
    }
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
        const double radius = std::hypot(move.start.X - move.centreX, move.start.Y - move.centreY);
        bounds.Add(Point3{move.centreX - radius, move.centreY - radius, move.start.Z});
        bounds.Add(Point3{move.centreX + radius, move.centreY + radius, move.end.Z});
        return;
    }
    const double startAngle = std::atan2(move.start.Y - move.centreY, move.start.X - move.centreX);
    const double startRadius = std::hypot(move.start.X - move.centreX, move.start.Y - move.centreY);
    const double endRadius = std::hypot(move.end.X - move.centreX, move.end.Y - move.centreY);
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

SceneReference ComputeReference(const JobParameters& job) {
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
    const ThreadPlan plan = PlanThread(job);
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

std::vector<StartSummary> SummariseStarts(const std::vector<PlannedMove>& moves) {
    std::map<std::int32_t, StartSummary> starts;
    for (const PlannedMove& move : moves) {
        StartSummary& start = starts[move.threadStart];
        start.startNumber = move.threadStart;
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
    std::vector<StartSummary> summaries;
    summaries.reserve(starts.size());
    for (auto& [number, summary] : starts) {
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

} // namespace

ReaderOptions PreviewReaderOptions(const JobParameters& job, char decimalSeparator) {
    ReaderOptions options;
    options.fallbackNotation = job.CentreType;
    options.decimalSeparator = decimalSeparator;
    options.inchUnits = IsInch(job);
    return options;
}

PreviewScene BuildPreviewScene(ProgramReading reading, const JobParameters& job,
                               const SceneOptions& options) {
    PreviewScene scene;
    scene.reading = std::move(reading);
    scene.checks = AllFiredChecks(job);
    scene.reference = ComputeReference(job);
    const std::vector<PlannedMove>& moves = scene.reading.moves;
    scene.starts = SummariseStarts(moves);
    for (const PlannedMove& move : moves) {
        AddMoveBounds(move, scene.pathBounds);
    }
    const std::vector<Group> groups = GroupMoves(moves);
    const Thinning thinning =
        ChooseThinning(moves, groups, options, scene.fullPointCount, scene.thinned);
    scene.drawnPointCount = BuildPaths(moves, groups, thinning, false, scene.paths);
    BuildPaths(moves, groups, thinning, true, scene.topPaths);
    return scene;
}

PreviewScene BuildPlannedPreviewScene(const JobParameters& job, const SceneOptions& options) {
    // The field texts only reach the program's comments; the record's values stand in.
    PlannedPath planned = PlanPath(job, TextsOfValues(job));
    ProgramReading reading;
    reading.moves.reserve(planned.moves.size());
    for (const PlannedMove& move : planned.moves) {
        reading.startCount = std::max(reading.startCount, move.threadStart);
        reading.passCount = std::max(reading.passCount, move.pass);
        // A straight move to where the tool stands moves nothing, as the reader finds too.
        if (move.kind != PlannedMove::Kind::Arc && SamePoint(move.start, move.end)) {
            continue;
        }
        reading.moves.push_back(move);
    }
    return BuildPreviewScene(std::move(reading), job, options);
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
