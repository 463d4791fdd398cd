// The conversions on the texts and values the window produces, each beside
// the C library function that does the same job, and whole calculations.
// A conversion benchmark runs over its whole input list per iteration;
// "per_call" is the time of one conversion.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calculator.h"
#include "numtext.h"

namespace {

// Running times, audio counts and bitrates as typed into the fields.
const std::vector<std::string> kIntegerTexts = {"90", "448", "1536", "0", "2", "1", "224", "120"};

// Sizes of extra material as typed, including the one that overflows the disc.
const std::vector<std::string> kDecimalTexts = {"0", "700", "9e99", "200", "700.00001", "12.5"};

struct Written {
    long double value;
    int decimals;
};

// Results as the calculation writes them: audio and film space with one
// decimal, the bitrate with none; over-full discs give the negative ones.
const std::vector<Written> kWritten = {
    {295.3125L, 1},
    {4692251770.0L / 1048576 - 295.3125L, 1},
    {(4692251770.0L - 295.3125L * 1048576) * 8 / 1024 / 5400, 0},
    {2025.0L, 1},
    {681574400.0L / 1048576 - 2025.0L, 1},
    {(681574400.0L - 2025.0L * 1048576) * 8 / 1024 / 5400, 0},
    {0.0L, 1},
    {-0.00001L, 1},
};

void perCall(benchmark::State& state, std::size_t calls) {
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(calls),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IntegerFromText(benchmark::State& state) {
    const std::vector<std::string_view> texts(kIntegerTexts.begin(), kIntegerTexts.end());
    for (auto _ : state) {
        for (const std::string_view text : texts) benchmark::DoNotOptimize(IntegerFromText(text));
    }
    perCall(state, texts.size());
}
BENCHMARK(BM_IntegerFromText);

void BM_strtol(benchmark::State& state) {
    // NUL-terminated copies, made before the clock starts.
    std::vector<const char*> texts;
    for (const std::string& text : kIntegerTexts) texts.push_back(text.c_str());
    for (auto _ : state) {
        for (const char* text : texts) benchmark::DoNotOptimize(std::strtol(text, nullptr, 10));
    }
    perCall(state, texts.size());
}
BENCHMARK(BM_strtol);

void BM_DecimalFromText(benchmark::State& state) {
    const std::vector<std::string_view> texts(kDecimalTexts.begin(), kDecimalTexts.end());
    for (auto _ : state) {
        for (const std::string_view text : texts) benchmark::DoNotOptimize(DecimalFromText(text));
    }
    perCall(state, texts.size());
}
BENCHMARK(BM_DecimalFromText);

void BM_strtold(benchmark::State& state) {
    std::vector<const char*> texts;
    for (const std::string& text : kDecimalTexts) texts.push_back(text.c_str());
    for (auto _ : state) {
        for (const char* text : texts) benchmark::DoNotOptimize(std::strtold(text, nullptr));
    }
    perCall(state, texts.size());
}
BENCHMARK(BM_strtold);

void BM_FixedText(benchmark::State& state) {
    for (auto _ : state) {
        for (const Written& w : kWritten) benchmark::DoNotOptimize(FixedText(w.value, w.decimals));
    }
    perCall(state, kWritten.size());
}
BENCHMARK(BM_FixedText);

void BM_snprintf(benchmark::State& state) {
    char buffer[64];
    for (auto _ : state) {
        for (const Written& w : kWritten) {
            benchmark::DoNotOptimize(
                std::snprintf(buffer, sizeof buffer, "%.*Lf", w.decimals, w.value));
            benchmark::ClobberMemory();
        }
    }
    perCall(state, kWritten.size());
}
BENCHMARK(BM_snprintf);

struct Fields {
    const char* length;
    const char* extras;
    const char* count1;
    const char* bitrate1;
    const char* count2;
    const char* bitrate2;
    int medium;
};

// The worked example on a DVD, and two 1536 kbps tracks over-filling a CD.
const Fields kCalculations[] = {
    {"90", "0", "1", "448", "0", "0", 0},
    {"90", "0", "2", "1536", "0", "0", 3},
};

CalculatorState stateFrom(const Fields& f) {
    CalculatorState state;
    updateFilmLength(state, f.length);
    updateExtraSize(state, f.extras);
    updateAudioRate1(state, f.count1, f.bitrate1);
    updateAudioRate2(state, f.count2, f.bitrate2);
    return state;
}

// One press of the button: the three result texts from the current state.
void BM_Calculate(benchmark::State& state) {
    const Fields& fields = kCalculations[state.range(0)];
    CalculatorState calculator = stateFrom(fields);
    for (auto _ : state) benchmark::DoNotOptimize(calculate(calculator, fields.medium));
}
BENCHMARK(BM_Calculate)->Arg(0)->Arg(1);

// The same with every field read from its text first.
void BM_ReadFieldsAndCalculate(benchmark::State& state) {
    const Fields& fields = kCalculations[state.range(0)];
    for (auto _ : state) {
        CalculatorState calculator = stateFrom(fields);
        benchmark::DoNotOptimize(calculate(calculator, fields.medium));
    }
}
BENCHMARK(BM_ReadFieldsAndCalculate)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
