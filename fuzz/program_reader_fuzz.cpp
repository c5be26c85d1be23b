// libFuzzer target for the program reader and what the preview makes of its reading. Any
// text is read with "." and with "," as the user's separator, under a fallback notation
// that the text picks (the five and a code outside them); every move must be finite, within
// the machine's reach and counted as promised. One of the two readings is also made from
// the list of lines, which must give the same, and the arcs' polylines and the preview's
// scene are built from it and checked. Any broken expectation aborts.

#include "gcode/program_reader.h"
#include "params/number_text.h"
#include "preview/preview_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace spirocut;

constexpr double kFullTurn = 2.0 * std::numbers::pi;

// The line of the broken expectation is named (clang's builtin, as std::source_location is
// missing from older standard libraries).
void Expect(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        const std::string message =
            "expectation failed at program_reader_fuzz.cpp:" + FormatInteger(line) + "\n";
        std::fputs(message.c_str(), stderr);
        std::abort();
    }
}

bool Reachable(double x) {
    return std::isfinite(x) && std::fabs(x) <= kMaxCoordinate;
}

bool Reachable(const Point3& p) {
    return Reachable(p.X) && Reachable(p.Y) && Reachable(p.Z);
}

bool Finite(const Point3& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

bool Same(const Point3& a, const Point3& b) {
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

// The lines as the pane hands them over: split at LF, one CR before it removed, and no
// empty line after a final LF.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        begin = next;
    }
    return lines;
}

void CheckReading(const ProgramReading& reading, std::size_t lineCount) {
    Expect(reading.lineCount == lineCount);
    Expect(reading.moves.size() <= kMaxReadMoves);
    Expect(reading.problems.size() <= kMaxListedProblems);
    Expect(reading.problems.size() <= reading.problemCount);
    Expect(reading.problemCount <= lineCount);
    Expect(reading.problems.size() == std::min(reading.problemCount, kMaxListedProblems));
    Expect(reading.startCount >= 0);

    std::size_t previousLine = 0;
    for (const ProgramProblem& problem : reading.problems) {
        Expect(problem.line > previousLine && problem.line <= lineCount);
        previousLine = problem.line;
        Expect(problem.text.size() <= kMaxQuotedLineLength + 3);
        Expect(!problem.reason.empty());
        for (const char c : problem.text) {
            Expect(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
        }
    }

    previousLine = 0;
    for (const PlannedMove& move : reading.moves) {
        Expect(move.line >= previousLine && move.line >= 1 && move.line <= lineCount);
        previousLine = move.line;
        Expect(move.threadStart >= 0 && move.threadStart <= reading.startCount);
        Expect(Reachable(move.start) && Reachable(move.end));
        switch (move.kind) {
        case PlannedMove::Kind::Rapid:
        case PlannedMove::Kind::Feed:
            Expect(!Same(move.start, move.end));
            break;
        case PlannedMove::Kind::Arc:
            Expect(std::isfinite(move.centreX) && std::isfinite(move.centreY));
            Expect(ArcSweep(move) > 0.0 && ArcSweep(move) <= kFullTurn);
            Expect(std::hypot(move.start.X - move.centreX, move.start.Y - move.centreY) > 0.0);
            break;
        default:
            Expect(false);
        }
    }
}

void CheckSameReading(const ProgramReading& a, const ProgramReading& b) {
    Expect(a.lineCount == b.lineCount && a.problemCount == b.problemCount &&
           a.startCount == b.startCount && a.moves.size() == b.moves.size() &&
           a.problems.size() == b.problems.size());
    for (std::size_t m = 0; m < a.moves.size(); ++m) {
        const PlannedMove& x = a.moves[m];
        const PlannedMove& y = b.moves[m];
        Expect(x.kind == y.kind && Same(x.start, y.start) && Same(x.end, y.end) &&
               x.centreX == y.centreX && x.centreY == y.centreY && ArcSweep(x) == ArcSweep(y) &&
               x.sense == y.sense && x.fullTurn == y.fullTurn && x.threadStart == y.threadStart &&
               x.line == y.line);
    }
    for (std::size_t p = 0; p < a.problems.size(); ++p) {
        Expect(a.problems[p].line == b.problems[p].line &&
               a.problems[p].text == b.problems[p].text &&
               a.problems[p].reason == b.problems[p].reason);
    }
}

// The polyline of every move: its ends exactly, as many points as promised, and for an arc
// every point between the start's and the end's distance from the centre.
void CheckPolylines(const ProgramReading& reading, int segmentsPerTurn) {
    std::vector<Point3> points;
    for (const PlannedMove& move : reading.moves) {
        points.clear();
        AppendArcPolyline(move, segmentsPerTurn, false, points);
        Expect(points.size() >= 2);
        Expect(Same(points.front(), move.start) && Same(points.back(), move.end));
        if (move.kind != PlannedMove::Kind::Arc) {
            Expect(points.size() == 2);
            continue;
        }
        const int perTurn = std::clamp(segmentsPerTurn, 3, 1 << 20);
        const auto most = static_cast<std::size_t>(perTurn) + 1;
        Expect(points.size() <= most);
        const double startRadius =
            std::hypot(move.start.X - move.centreX, move.start.Y - move.centreY);
        const double endRadius = std::hypot(move.end.X - move.centreX, move.end.Y - move.centreY);
        const double lowZ = std::min(move.start.Z, move.end.Z);
        const double highZ = std::max(move.start.Z, move.end.Z);
        const double slack =
            1.0e-9 * (1.0 + std::max(startRadius, endRadius) + std::fabs(move.centreX) +
                      std::fabs(move.centreY) + std::max(std::fabs(lowZ), std::fabs(highZ)));
        for (const Point3& p : points) {
            Expect(Finite(p));
            const double radius = std::hypot(p.X - move.centreX, p.Y - move.centreY);
            Expect(radius >= std::min(startRadius, endRadius) - slack &&
                   radius <= std::max(startRadius, endRadius) + slack);
            Expect(p.Z >= lowZ - slack && p.Z <= highZ + slack);
        }
    }
}

// Jobs the scene is built for: the first start's, a multi-start one, and the kinds of
// nonsense an edited settings file or the input fields can hold.
JobParameters SceneJob(std::uint32_t choice) {
    JobParameters job = StoredDefaults();
    switch (choice % 6) {
    case 0:
        break;
    case 1:
        job.N = 3;
        job.P = 1.5;
        job.CX = 10.0;
        job.CY = -20.0;
        break;
    case 2: // nothing to cut
        job.N = 0;
        job.D = 0.0;
        job.toolD = 0.0;
        job.P = 0.0;
        break;
    case 3: // beyond any machine
        job.CX = 1.0e300;
        job.CY = -1.0e300;
        job.D = 1.0e308;
        job.CZ = -1.0e308;
        job.L = 1.0e308;
        job.G = 1.0e308;
        break;
    case 4: // negative everything
        job.N = -7;
        job.D = -12.0;
        job.toolD = -6.0;
        job.toolD1 = -4.0;
        job.P = -1.0;
        job.F = -100.0;
        job.G = -2.0;
        job.CentreType = static_cast<ArcCentre>(-3);
        break;
    default: // the largest numbers the reader takes, and many starts
        job.N = std::numeric_limits<std::int32_t>::max();
        job.P = 1.0e-300;
        job.D = 2.0e9;
        job.toolL1 = 1.0e9;
        job.ThreadFit = static_cast<Fit>(9);
        break;
    }
    return job;
}

void CheckScene(const ProgramReading& reading, const JobParameters& job,
                const SceneOptions& options) {
    const PreviewScene scene = BuildPreviewScene(reading, job, options);
    CheckSameReading(scene.reading, reading);

    std::size_t drawn = 0;
    for (const ScenePath& path : scene.paths) {
        Expect(path.points.size() >= 2);
        drawn += path.points.size();
        for (const Point3& p : path.points) {
            Expect(Finite(p));
        }
    }
    // Every path's first point opens it; the others are the chords' ends, never more than
    // at full resolution, and exactly as many when nothing was thinned.
    Expect(drawn == scene.drawnPointCount);
    const std::size_t chordEnds = drawn - scene.paths.size();
    Expect(scene.thinned ? chordEnds <= scene.fullPointCount : chordEnds == scene.fullPointCount);
    for (const ScenePath& path : scene.topPaths) {
        Expect(path.points.size() >= 2);
        for (const Point3& p : path.points) {
            Expect(Finite(p));
        }
    }
    Expect(scene.pathBounds.empty == reading.moves.empty());
    if (!scene.pathBounds.empty) {
        Expect(Finite(scene.pathBounds.min) && Finite(scene.pathBounds.max));
    }
    std::int32_t previousStart = -1;
    std::size_t moveCount = 0;
    for (const StartSummary& start : scene.starts) {
        Expect(start.startNumber > previousStart);
        previousStart = start.startNumber;
        moveCount += start.rapids + start.feeds + start.arcs;
    }
    Expect(moveCount == reading.moves.size());
    for (const CheckResult& check : scene.checks) {
        Expect(check.fired && !check.message.empty());
    }
}

std::uint32_t Hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::uint32_t hash = Hash(text);

    // The fallback notation (the five and a code outside them) and the sizes the polylines
    // and the scene are built with come from the text, so that the inputs share them out.
    constexpr std::array<int, 6> notations = {0, 1, 2, 3, 4, -1};
    constexpr std::array<int, 5> segmentChoices = {-7, 0, 3, 17, 64};
    constexpr std::array<std::size_t, 4> budgets = {0, 1000, 5000, 120'000};
    const auto notation = static_cast<ArcCentre>(notations[hash % notations.size()]);
    const char closerLook = (hash >> 3) % 2 == 0 ? '.' : ',';

    for (const char separator : {'.', ','}) {
        const ReaderOptions options{notation, separator};
        const ProgramReading reading = ReadProgram(text, options);
        const std::vector<std::string> lines = SplitLines(text);
        CheckReading(reading, lines.size());
        if (separator != closerLook) {
            continue;
        }
        CheckSameReading(reading, ReadProgram(lines, options));
        CheckPolylines(reading, segmentChoices[(hash >> 4) % segmentChoices.size()]);
        SceneOptions sceneOptions;
        sceneOptions.segmentsPerTurn = segmentChoices[(hash >> 8) % segmentChoices.size()];
        sceneOptions.pointBudget = budgets[(hash >> 12) % budgets.size()];
        CheckScene(reading, SceneJob(hash >> 16), sceneOptions);
    }
    return 0;
}
