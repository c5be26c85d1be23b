// The section as cut of one thread, as every keystroke of a one-hole job computes it: the
// M12 x 1.75 internal thread with a sharp 8 mm cutter, and an M20 x 2.5 stud with a 20 mm one.

#include "gcode/section_as_cut.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace spirocut;

void RunSection(benchmark::State& state, const SectionCutter& cutter, double low, double high) {
    double pitchDiameter = 0.0;
    for (auto _ : state) {
        const auto section = ComputeSectionAsCut(cutter, low, high);
        pitchDiameter = section ? section->pitchDiameterAsCut : 0.0;
        benchmark::DoNotOptimize(pitchDiameter);
    }
    state.counters["pitchDiameter"] = pitchDiameter;
}

void BM_SectionM12InternalEightMillimetreCutter(benchmark::State& state) {
    const double H = 1.75 * std::sqrt(3.0) / 2.0;
    SectionCutter cutter;
    cutter.lead = 1.75;
    cutter.pitch = 1.75;
    cutter.toolRadius = 4.0;
    cutter.pathRadius = 6.0 + H / 8.0 - 4.0;
    cutter.internal = true;
    RunSection(state, cutter, 6.0 - 5.0 * H / 8.0, 6.0);
}
BENCHMARK(BM_SectionM12InternalEightMillimetreCutter)->Unit(benchmark::kMicrosecond);

void BM_SectionM20ExternalTwentyMillimetreCutter(benchmark::State& state) {
    const double H = 2.5 * std::sqrt(3.0) / 2.0;
    SectionCutter cutter;
    cutter.lead = 2.5;
    cutter.pitch = 2.5;
    cutter.toolRadius = 10.0;
    cutter.pathRadius = 10.0 - 7.0 * H / 8.0 + 10.0;
    cutter.internal = false;
    RunSection(state, cutter, 10.0 - 17.0 * H / 24.0, 10.0);
}
BENCHMARK(BM_SectionM20ExternalTwentyMillimetreCutter)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
