// What the toolpath preview adds to a regeneration: reading the program text back and
// preparing the views (the reader alone beside it), the same through the shown window with
// its message list, and painting the three views into an 800 x 600 image. The generator's
// own time for the same program is measured beside them for scale.

#include "gcode/program.h"
#include "gcode/program_plan.h"
#include "preview/preview_painter.h"
#include "preview/preview_scene.h"
#include "preview/toolpath_preview.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using namespace spirocut;

using testing_support::FirstStartJob;
using testing_support::ProgramText;
using testing_support::TextsOf;

// A fine pitch with many starts: about 100,000 lines.
JobParameters LargeJob() {
    JobParameters job = FirstStartJob();
    job.P = 0.02;
    job.N = 150;
    return job;
}

JobParameters JobOf(const benchmark::State& state) {
    return state.range(0) == 0 ? FirstStartJob() : LargeJob();
}

void Name(benchmark::internal::Benchmark* bench) {
    bench->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

void BM_Generate(benchmark::State& state) {
    const JobParameters job = JobOf(state);
    const ParameterTexts texts = TextsOf(job);
    std::size_t lines = 0;
    for (auto _ : state) {
        CrLfTextSink sink;
        WriteProgram(job, texts, sink);
        lines = sink.lineCount;
        benchmark::DoNotOptimize(sink.text.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Generate)->Apply(Name);

void BM_Read(benchmark::State& state) {
    const JobParameters job = JobOf(state);
    const std::string text = ProgramText(job);
    std::size_t moves = 0;
    for (auto _ : state) {
        const ProgramReading reading = ReadProgram(text, PreviewReaderOptions(job, '.'));
        moves = reading.moves.size();
        benchmark::DoNotOptimize(reading.moves.data());
    }
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_Read)->Apply(Name);

void BM_ReadAndPrepare(benchmark::State& state) {
    const JobParameters job = JobOf(state);
    const std::string text = ProgramText(job);
    std::size_t points = 0;
    for (auto _ : state) {
        const PreviewScene scene = BuildPreviewScene(text, job, '.');
        points = scene.drawnPointCount;
        benchmark::DoNotOptimize(scene.paths.data());
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ReadAndPrepare)->Apply(Name);

// A pitch so fine that the printed heights of the turns step unevenly (P 0.000125: about
// 108,000 lines), so each turn is a run of its own: the text read back and prepared, in time
// linear in the moves; and half the length, whose time is about half of it.
void BM_ReadAndPrepareUnevenTurns(benchmark::State& state) {
    JobParameters job = FirstStartJob();
    job.P = 0.000125;
    job.L = static_cast<double>(state.range(0)) / 2.0;
    job.toolL = 12.0;
    const std::string text = ProgramText(job);
    std::size_t paths = 0;
    for (auto _ : state) {
        const PreviewScene scene = BuildPreviewScene(text, job, '.');
        paths = scene.paths.size();
        benchmark::DoNotOptimize(scene.paths.data());
    }
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}
BENCHMARK(BM_ReadAndPrepareUnevenTurns)
    ->ArgName("doubleL")
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

// The generator's own program, before any hand edit: planned, not read back.
void BM_PlanAndPrepare(benchmark::State& state) {
    const JobParameters job = JobOf(state);
    std::size_t points = 0;
    for (auto _ : state) {
        const PreviewScene scene = BuildPlannedPreviewScene(job);
        points = scene.drawnPointCount;
        benchmark::DoNotOptimize(scene.paths.data());
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PlanAndPrepare)->Apply(Name);

// The scene as the window's worker builds it beside the writer: from the plan it already has,
// the checks given later, no move kept.
void BM_SceneOfPlan(benchmark::State& state) {
    const JobParameters job = JobOf(state);
    const ProgramPlan plan = PlanProgram(job, TextsOf(job));
    static const std::vector<CheckResult> kChecksGivenLater;
    SceneOptions options;
    options.keepMoves = false;
    options.checks = &kChecksGivenLater;
    std::size_t points = 0;
    std::size_t paths = 0;
    for (auto _ : state) {
        const PreviewScene scene = BuildPlannedPreviewScene(plan, options);
        points = scene.drawnPointCount;
        paths = scene.paths.size() + scene.topPaths.size();
        benchmark::DoNotOptimize(scene.paths.data());
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["paths"] = static_cast<double>(paths);
}
BENCHMARK(BM_SceneOfPlan)->Apply(Name);

// The shown window: the pane's text as a QString, read, prepared and listed.
void BM_ShownWindowSetProgram(benchmark::State& state) {
    const JobParameters job = JobOf(state);
    const QString text = QString::fromStdString(ProgramText(job));
    ToolpathPreview preview;
    preview.resize(1000, 640);
    preview.show();
    QApplication::processEvents();
    for (auto _ : state) {
        preview.setProgram(text, job);
    }
    state.counters["moves"] = static_cast<double>(preview.scene().reading.moves.size());
}
BENCHMARK(BM_ShownWindowSetProgram)->Apply(Name);

void BM_Paint800x600(benchmark::State& state) {
    const JobParameters job = JobOf(state);
    const PreviewScene scene = BuildPreviewScene(ProgramText(job), job, '.');
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    PaintStats stats;
    for (auto _ : state) {
        QPainter painter(&image);
        stats = PaintPreview(painter, image.rect(), scene, IsoAngles{});
    }
    state.counters["points"] = static_cast<double>(stats.points);
}
BENCHMARK(BM_Paint800x600)->Apply(Name);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
