// Programs of several holes: the M8 x 1.25 internal thread in three radial passes cut in 200
// holes, written into the text the pane and a saved file hold; and the shortest-travel order
// of 1,000 holes on its own.

#include "gcode/hole_order.h"
#include "gcode/program.h"
#include "params/controller_preset.h"
#include "params/hole_list.h"
#include "tests/support/generated_program.h"
#include "tests/support/line_sinks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace spirocut;

// Holes scattered over a 500 mm square, the same every run.
std::vector<Hole> ScatteredHoles(std::size_t count) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coordinate(0.0, 500.0);
    std::vector<Hole> holes;
    for (std::size_t k = 0; k < count; ++k) {
        holes.push_back({coordinate(random), coordinate(random), 0.0});
    }
    return holes;
}

JobParameters M8InternalThreePasses(std::vector<Hole> holes, std::int32_t order) {
    JobParameters job = testing_support::M8InternalThreePassesJob();
    job.Holes = std::move(holes);
    job.HoleOrder = order;
    return job;
}

void RunHoles(benchmark::State& state, const JobParameters& job) {
    const ParameterTexts texts = testing_support::TextsOf(job);
    std::size_t lines = 0;
    for (auto _ : state) {
        CrLfTextSink sink;
        WriteProgram(job, texts, sink);
        lines = sink.lineCount;
        benchmark::DoNotOptimize(sink.text.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_TwoHundredHolesGridAsListed(benchmark::State& state) {
    RunHoles(state, M8InternalThreePasses(GridHoles({0, 0, 10, 20, 15, 15, 0}).holes, 0));
}
BENCHMARK(BM_TwoHundredHolesGridAsListed)->Unit(benchmark::kMillisecond);

void BM_TwoHundredHolesScatteredShortest(benchmark::State& state) {
    RunHoles(state, M8InternalThreePasses(ScatteredHoles(200), 1));
}
BENCHMARK(BM_TwoHundredHolesScatteredShortest)->Unit(benchmark::kMillisecond);

// The 200-hole bolt circle written out (0), with the thread as a subprogram (1), and a single
// hole (2), for LinuxCNC's O-word subroutine and Fanuc's M98 with G52: writing the subprogram
// form costs about one hole and the calls.
void BM_BoltCircleSubprograms(benchmark::State& state) {
    std::vector<Hole> holes = BoltCircleHoles({0.0, 0.0, 400.0, 200, 0.0, 0.0}).holes;
    if (state.range(1) == 2) {
        holes.resize(1);
    }
    JobParameters job = M8InternalThreePasses(std::move(holes), 0);
    ApplyControllerPreset(job, state.range(0) == 0 ? ControllerPreset::LinuxCnc
                                                   : ControllerPreset::FanucHaas);
    job.Subprograms = state.range(1) == 1;
    RunHoles(state, job);
}
BENCHMARK(BM_BoltCircleSubprograms)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"fanuc", "form"})
    ->Unit(benchmark::kMicrosecond);

void BM_ShortestTravelOrder(benchmark::State& state) {
    const std::vector<Hole> holes = ScatteredHoles(static_cast<std::size_t>(state.range(0)));
    double length = 0.0;
    for (auto _ : state) {
        const std::vector<std::size_t> order = OrderHoles(holes, HoleOrdering::ShortestTravel);
        length = TravelLength(holes, order);
        benchmark::DoNotOptimize(order.data());
    }
    std::vector<std::size_t> listed(holes.size());
    for (std::size_t k = 0; k < listed.size(); ++k) {
        listed[k] = k;
    }
    state.counters["travel_mm"] = length;
    state.counters["listed_travel_mm"] = TravelLength(holes, listed);
}
BENCHMARK(BM_ShortestTravelOrder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
