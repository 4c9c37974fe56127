// Speed of the number type: the four operations on varied operands, the
// conversion of typical figure texts and the fixed-point text of report-sized
// values. The report computes 26 figures from 16 texts; a fuzzing run does
// that millions of times.
//
//   real_bench [Google Benchmark flags]
#include <array>
#include <random>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "base/real.h"

namespace {

using quillmark::base::FormatFixed;
using quillmark::base::ParseReal;
using quillmark::base::Real;

constexpr std::size_t kValueCount = 1024;  // a power of two, for the index mask

// Operands over the figures' usual magnitudes, both signs.
std::array<Real, kValueCount> MakeOperands() {
  std::mt19937_64 random(20240601);
  std::array<Real, kValueCount> operands;
  for (Real& operand : operands) {
    const auto numerator = static_cast<std::int64_t>(random() % 2'000'000'000) - 1'000'000'000;
    const auto denominator = static_cast<std::int64_t>(1 + random() % 100'000);
    operand = Real::FromInteger(numerator) / Real::FromInteger(denominator);
  }
  return operands;
}

const std::array<Real, kValueCount> kValues = MakeOperands();

template <typename Op>
void Binary(benchmark::State& state, Op op) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        op(kValues[i & (kValueCount - 1)], kValues[(i + 1) & (kValueCount - 1)]));
    ++i;
  }
}

void BM_Add(benchmark::State& state) {
  Binary(state, [](Real a, Real b) { return a + b; });
}
void BM_Subtract(benchmark::State& state) {
  Binary(state, [](Real a, Real b) { return a - b; });
}
void BM_Multiply(benchmark::State& state) {
  Binary(state, [](Real a, Real b) { return a * b; });
}
void BM_Divide(benchmark::State& state) {
  Binary(state, [](Real a, Real b) { return a / b; });
}

constexpr std::array<std::string_view, 8> kTexts = {"50",     "2.25",  "1250000",        "-3417.5",
                                                    "0.0825", "1.5E9", "  987654321.12", "12,5"};

void BM_Parse(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ParseReal(kTexts[i++ % kTexts.size()]));
}

void BM_Format(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(FormatFixed(kValues[i++ & (kValueCount - 1)], 12, 2));
}

BENCHMARK(BM_Add);
BENCHMARK(BM_Subtract);
BENCHMARK(BM_Multiply);
BENCHMARK(BM_Divide);
BENCHMARK(BM_Parse);
BENCHMARK(BM_Format);

}  // namespace

BENCHMARK_MAIN();
