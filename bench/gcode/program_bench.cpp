// The whole program into the text the pane and a saved file hold: the first-start program,
// and a program of about 100,000 lines (a 0.02 mm pitch with 150 starts).

#include "gcode/start_path.h"
#include "gcode/program.h"
#include "gcode/thread_geometry.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"
#include "tests/support/pass_lines.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using spirocut::testing_support::CountHelicalPathLines;

namespace {

using namespace spirocut;

using testing_support::FirstStartJob;

const ParameterTexts kTexts{"6.35", "12", "1", "10", "0", "0", "0", "0"};

void RunProgram(benchmark::State& state, const JobParameters& job) {
    std::size_t lines = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        CrLfTextSink sink;
        WriteProgram(job, kTexts, sink);
        lines = sink.lineCount;
        bytes = sink.text.size();
        benchmark::DoNotOptimize(sink.text.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

void BM_FirstStartProgram(benchmark::State& state) {
    RunProgram(state, FirstStartJob());
}
BENCHMARK(BM_FirstStartProgram);

JobParameters LargeJob(ArcCentre centreType) {
    JobParameters job = FirstStartJob();
    job.P = 0.02;
    job.N = 150;
    job.CentreType = centreType;
    return job;
}

void BM_LargeProgramAbsolute(benchmark::State& state) {
    RunProgram(state, LargeJob(ArcCentre::Absolute));
}
BENCHMARK(BM_LargeProgramAbsolute)->Unit(benchmark::kMillisecond);

void BM_LargeProgramCentreFromStart(benchmark::State& state) {
    RunProgram(state, LargeJob(ArcCentre::CP1));
}
BENCHMARK(BM_LargeProgramCentreFromStart)->Unit(benchmark::kMillisecond);

// The count that decides the length bound, on its own.
void BM_CountLargeProgram(benchmark::State& state) {
    const JobParameters job = LargeJob(ArcCentre::Absolute);
    const double radius = PathRadius(job.D, job.toolD, job.P, job.N);
    std::uint64_t lines = 0;
    for (auto _ : state) {
        lines = CountHelicalPathLines(job, radius);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_CountLargeProgram)->Unit(benchmark::kMicrosecond);

// A run refused at once: a pitch so small that the path could never be written.
void BM_RefuseTinyPitch(benchmark::State& state) {
    JobParameters job = FirstStartJob();
    job.P = 1e-300;
    for (auto _ : state) {
        CrLfTextSink sink;
        try {
            WriteProgram(job, kTexts, sink);
        } catch (const GenerationError&) {
        }
        benchmark::DoNotOptimize(sink.text.data());
    }
}
BENCHMARK(BM_RefuseTinyPitch)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
