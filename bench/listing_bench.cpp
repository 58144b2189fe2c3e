// The range listing against the fastest plain way to write the same text.
// Both report the time per number ("per_number", in seconds); a listing that grew
// quadratically would show it as a higher figure at 10^6 than at 10^5.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "listing/list_range.h"
#include "listing/memory_area.h"

namespace {

void SetPerNumber(benchmark::State& state) {
  // Seconds per number, printed with an SI prefix ("3.1n" is 3.1 ns).
  state.counters["per_number"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ListRange(benchmark::State& state) {
  const std::string upper = std::to_string(state.range(0));
  for (auto _ : state) {
    listing::MemoryArea area;
    listing::ListRange("1", upper, area);
    benchmark::DoNotOptimize(area.Text().View().data());
  }
  SetPerNumber(state);
}

void BM_BaselineToChars(benchmark::State& state) {
  const auto upper = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    std::string out;
    char digits[11];
    for (std::int32_t n = 1; n <= upper; ++n) {
      out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
      out.append("  ", 2);
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetPerNumber(state);
}

BENCHMARK(BM_ListRange)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineToChars)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
