#pragma once
// What the toolpath preview draws, prepared once per program: the moves read back from the
// program text, thinned to a point budget, the job's reference circles and heights, and the
// plausibility checks that fired. No widget here; the painter and the window use it.

#include "gcode/plausibility.h"
#include "gcode/program_plan.h"
#include "gcode/program_reader.h"
#include "params/job_parameters.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

struct Bounds3 {
    Point3 min;
    Point3 max;
    bool empty = true;
    void Add(const Point3& p);
    void Add(const Bounds3& other);
};

// One polyline of one start in one pass, drawn dashed (rapid) or solid (feed and arcs).
struct ScenePath {
    std::int32_t startNumber = 0;
    bool rapid = false;
    // The cutting pass, counted from 1 (0 where the program names none); an earlier pass is a
    // radial pass that a later radial pass follows, drawn lighter than the final one.
    std::int32_t pass = 0;
    bool earlierPass = false;
    // Cutter compensation is on for the moves: the programmed path, which the controller
    // moves by the wear in its D register.
    bool compensated = false;
    std::vector<Point3> points;
};

struct StartSummary {
    std::int32_t startNumber = 0;
    std::size_t rapids = 0;
    std::size_t feeds = 0;
    std::size_t arcs = 0;
    // Where the start begins cutting: the start of its first feed or arc, else the end of
    // its last rapid.
    std::optional<Point3> startPoint;
};

// The job's own geometry, drawn behind the path. Values that cannot be computed (or are
// beyond any machine) are missing.
struct SceneReference {
    double centreX = 0.0;
    double centreY = 0.0;
    std::optional<double> majorRadius; // D / 2
    std::optional<double> minorRadius; // minor diameter / 2; an internal thread's bore D1 / 2
    // An internal thread: the work lies around the hole, whose walls stand at the bore.
    bool internal = false;
    std::optional<double> clearanceZ;  // CZ + G + TL1
    std::optional<double> topZ;        // CZ
    std::optional<double> bottomZ;     // CZ - L
    std::optional<double> toolBottomZ; // CZ - L - TL1
    // A job of several holes: each hole's centre with its number in the list (from 1), and
    // the height of the moves between them (SafeZ, or the highest hole's clearance).
    struct Hole {
        std::int32_t number = 0;
        double X = 0.0;
        double Y = 0.0;
    };
    std::vector<Hole> holes;
    std::optional<double> safeZ;
};

struct SceneOptions {
    // Chords per full turn of an arc at full resolution.
    int segmentsPerTurn = 64;
    // The most points the side and isometric paths hold; beyond it, runs of full turns are
    // drawn with fewer, steeper turns over the same height, and other arcs with fewer chords.
    std::size_t pointBudget = 120'000;
    // A scene of planned moves keeps them in its reading; without, they are planned twice
    // (to count, then to draw) and none is held, whatever the program's length.
    bool keepMoves = true;
    // The most groups of moves (a run of full turns, or one other move) held between the look
    // that counts and the one that draws, a few megabytes; a program of more is replayed to be
    // drawn, so that memory stays bounded whatever its length.
    std::size_t heldGroups = 16'384;
    // The checks that fired, when the caller has them already (else they are run here).
    const std::vector<CheckResult>* checks = nullptr;
    // Called every few thousand moves; a caller that no longer needs the scene throws out of
    // it to stop the build.
    std::function<void()> checkpoint;
};

struct DrawnViews; // preview_painter.h

struct PreviewScene {
    ProgramReading reading;           // moves, problems
    std::vector<CheckResult> checks;  // the checks that fired
    std::vector<StartSummary> starts; // one per start number met, in increasing order
    Bounds3 pathBounds;               // of every move, arcs included
    SceneReference reference;
    std::vector<ScenePath> topPaths; // from above: each run of full turns as one circle
    std::vector<ScenePath> paths;    // in space, thinned: the side and isometric views
    std::size_t moveCount = 0;       // the moves drawn (also when the reading holds none)
    std::size_t clockwiseArcs = 0;   // of them, the arcs in each sense
    std::size_t counterClockwiseArcs = 0;
    std::size_t fullPointCount = 0;  // points of the path at full resolution
    std::size_t drawnPointCount = 0; // points held in paths
    bool thinned = false;
    // The paths of the views drawn ahead for the frame the window paints in, beside the
    // building of the scene; none where the window asked for none.
    std::shared_ptr<const DrawnViews> drawnAhead;
};

PreviewScene BuildPreviewScene(std::string_view programText, const JobParameters& job,
                               char decimalSeparator, const SceneOptions& options = {});
PreviewScene BuildPreviewScene(const std::vector<std::string>& programLines,
                               const JobParameters& job, char decimalSeparator,
                               const SceneOptions& options = {});
// From a reading already made (the reader's fallback notation is the caller's affair).
PreviewScene BuildPreviewScene(ProgramReading reading, const JobParameters& job,
                               const SceneOptions& options = {});

// From the moves the job plans, without program text (nothing is read back, so no line is
// left out): what the preview draws of the program the generator wrote, before any hand edit.
// A plan stopped by a fault keeps the moves before it, as the program keeps its lines.
PreviewScene BuildPlannedPreviewScene(const JobParameters& job, const SceneOptions& options = {});
// The same from the program's plan, made once for the writer, the checks and the preview.
PreviewScene BuildPlannedPreviewScene(const ProgramPlan& plan, const SceneOptions& options = {});

// The options the preview reads a job's program with: the job's notation as the fallback.
ReaderOptions PreviewReaderOptions(const JobParameters& job, char decimalSeparator);

} // namespace spirocut
