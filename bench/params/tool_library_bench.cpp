// Loading a tool library of many cutters (200,000 sections: short ones of about 6 MB, and full
// ones of every cutter key, about 22 MB) and looking up a name it does not hold, which reads
// every cutter's name.

#include "params/tool_library.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

std::string LibraryText(std::size_t cutters) {
    std::string text = "; exported cutters\n";
    for (std::size_t i = 0; i < cutters; ++i) {
        const std::string n = std::to_string(i);
        text += "[Tool TM " + n + "]\ntoolD=6." + std::to_string(i % 100) +
                "\ntoolD1=4.5\ntoolL=14\ntoolL1=1\ntoolN=" + std::to_string(i % 99 + 1) +
                "\nTeeth=3\nVc=120\nFz=0.05\nMinPitch=1\nMaxPitch=2\n";
    }
    return text;
}

// A cutter of a diameter and a tool number, about 30 bytes: 200,000 of them make about 6 MB.
std::string ShortLibraryText(std::size_t cutters) {
    std::string text;
    for (std::size_t i = 0; i < cutters; ++i) {
        text += "[Tool T" + std::to_string(i) + "]\ntoolD=6\ntoolN=" + std::to_string(i % 99 + 1) +
                "\n";
    }
    return text;
}

void LoadShortCutters(benchmark::State& state) {
    const std::string text = ShortLibraryText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<spirocut::ToolEntry> tools = spirocut::LoadToolLibraryText(text, '.');
        benchmark::DoNotOptimize(tools.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(LoadShortCutters)->Arg(200'000)->Unit(benchmark::kMillisecond);

void LoadLibrary(benchmark::State& state) {
    const std::string text = LibraryText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<spirocut::ToolEntry> tools = spirocut::LoadToolLibraryText(text, '.');
        benchmark::DoNotOptimize(tools.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(LoadLibrary)->Arg(10'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void LookUpUnknownName(benchmark::State& state) {
    const std::vector<spirocut::ToolEntry> tools =
        spirocut::LoadToolLibraryText(LibraryText(static_cast<std::size_t>(state.range(0))), '.');
    for (auto _ : state) {
        benchmark::DoNotOptimize(spirocut::FindTool(tools, "no such cutter"));
        benchmark::DoNotOptimize(spirocut::NearestToolNames(tools, "no such cutter", 3));
    }
}
BENCHMARK(LookUpUnknownName)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
