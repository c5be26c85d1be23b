// Number text speed over a realistic spread of coordinates (-500 .. 500 mm with five
// decimals, as the program text writes them), each conversion beside std::to_chars in fixed
// form with five decimals on the same values.

#include "params/number_text.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int coordinateDecimals = 5;
constexpr std::size_t valueCount = 4096;

const std::vector<double>& Coordinates() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(12345);
        std::uniform_real_distribution<double> spread(-500.0, 500.0);
        std::vector<double> v;
        v.reserve(valueCount);
        for (std::size_t i = 0; i < valueCount; ++i) {
            // Results of arithmetic, not round decimals: the full binary fraction is there.
            v.push_back(spread(random));
        }
        return v;
    }();
    return values;
}

const std::vector<std::string>& CoordinateTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        t.reserve(valueCount);
        for (const double x : Coordinates()) {
            t.push_back(spirocut::FormatFixed(x, coordinateDecimals, '.'));
        }
        return t;
    }();
    return texts;
}

void ToCharsFixed5(benchmark::State& state) {
    const auto& values = Coordinates();
    std::size_t i = 0;
    std::array<char, 64> buffer;
    for (auto _ : state) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), values[i],
                                          std::chars_format::fixed, coordinateDecimals);
        benchmark::DoNotOptimize(result.ptr);
        benchmark::ClobberMemory();
        i = (i + 1) % values.size();
    }
}
BENCHMARK(ToCharsFixed5);

// The same, made into a std::string, as the program lines need it.
void ToCharsFixed5String(benchmark::State& state) {
    const auto& values = Coordinates();
    std::size_t i = 0;
    std::array<char, 64> buffer;
    for (auto _ : state) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), values[i],
                                          std::chars_format::fixed, coordinateDecimals);
        std::string text(buffer.data(), result.ptr);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % values.size();
    }
}
BENCHMARK(ToCharsFixed5String);

void FormatFixed5(benchmark::State& state) {
    const auto& values = Coordinates();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = spirocut::FormatFixed(values[i], coordinateDecimals, '.');
        benchmark::DoNotOptimize(text);
        i = (i + 1) % values.size();
    }
}
BENCHMARK(FormatFixed5);

// The same text worked out from the full 18-digit expansion, as FormatFixed does only where
// the shortest text sits on a half.
void FormatFixed5FromFullExpansion(benchmark::State& state) {
    const auto& values = Coordinates();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text =
            spirocut::FormatFixedFromFullExpansion(values[i], coordinateDecimals, '.');
        benchmark::DoNotOptimize(text);
        i = (i + 1) % values.size();
    }
}
BENCHMARK(FormatFixed5FromFullExpansion);

void FormatGeneral(benchmark::State& state) {
    const auto& values = Coordinates();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = spirocut::FormatGeneral(values[i], '.');
        benchmark::DoNotOptimize(text);
        i = (i + 1) % values.size();
    }
}
BENCHMARK(FormatGeneral);

void ParseNumber(benchmark::State& state) {
    const auto& texts = CoordinateTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        double value = spirocut::ParseNumber(texts[i], 0.0, '.');
        benchmark::DoNotOptimize(value);
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(ParseNumber);

// The lenient path: a unit after the number makes the strict read fail first.
void ParseNumberFiltered(benchmark::State& state) {
    std::vector<std::string> texts = CoordinateTexts();
    for (std::string& text : texts) {
        text += " mm";
    }
    std::size_t i = 0;
    for (auto _ : state) {
        double value = spirocut::ParseNumber(texts[i], 0.0, '.');
        benchmark::DoNotOptimize(value);
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(ParseNumberFiltered);

} // namespace

BENCHMARK_MAIN();
