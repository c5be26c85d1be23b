// Reading and writing the settings file's text.

#include "params/settings_file.h"
#include "tests/support/example_settings_file.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using spirocut::JobParameters;

using spirocut::testing_support::kExampleFile;

// A file of many foreign lines and duplicated keys, with our keys at its end.
std::string LargeFile(std::int64_t lines) {
    std::string text = "[ExternalThread]\n";
    for (std::int64_t i = 0; i < lines; ++i) {
        text += (i % 3 == 0) ? "D=16\n" : (i % 3 == 1) ? "; a comment\n" : "Other=value\n";
    }
    return text + kExampleFile;
}

void BM_LoadExampleFile(benchmark::State& state) {
    for (auto _ : state) {
        JobParameters job;
        spirocut::LoadSettingsText(kExampleFile, job, '.');
        benchmark::DoNotOptimize(job);
    }
}
BENCHMARK(BM_LoadExampleFile);

void BM_StoreIntoExampleFile(benchmark::State& state) {
    JobParameters job;
    spirocut::LoadSettingsText(kExampleFile, job, '.');
    for (auto _ : state) {
        std::string text = spirocut::StoreSettingsText(kExampleFile, job, '.');
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_StoreIntoExampleFile);

void BM_StoreNewFile(benchmark::State& state) {
    JobParameters job;
    spirocut::LoadSettingsText("", job, '.');
    for (auto _ : state) {
        std::string text = spirocut::StoreSettingsText("", job, '.');
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_StoreNewFile);

void BM_LoadLargeFile(benchmark::State& state) {
    const std::string text = LargeFile(state.range(0));
    for (auto _ : state) {
        JobParameters job;
        spirocut::LoadSettingsText(text, job, '.');
        benchmark::DoNotOptimize(job);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadLargeFile)->RangeMultiplier(10)->Range(1000, 1'000'000)->Complexity();

void BM_StoreLargeFile(benchmark::State& state) {
    const std::string text = LargeFile(state.range(0));
    JobParameters job;
    spirocut::LoadSettingsText(text, job, '.');
    for (auto _ : state) {
        std::string stored = spirocut::StoreSettingsText(text, job, '.');
        benchmark::DoNotOptimize(stored);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_StoreLargeFile)->RangeMultiplier(10)->Range(1000, 1'000'000)->Complexity();

void BM_LoadTenMegabyteLine(benchmark::State& state) {
    const std::string text = "[GCode]\nHeader=" + std::string(10'000'000, 'x');
    for (auto _ : state) {
        JobParameters job;
        spirocut::LoadSettingsText(text, job, '.');
        benchmark::DoNotOptimize(job);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadTenMegabyteLine);

} // namespace

BENCHMARK_MAIN();
