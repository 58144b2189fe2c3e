// The range listing and the listing file, against the plainest fast ways to
// write the same text.
//
// BM_ListRange/lower/upper lists into an unlimited MemoryArea, as the Start
// command does into the window; BM_DecadeGenerator writes the same listing
// with the decade counter into a reused 1 MiB buffer (decade_generator.h),
// and BM_BaselineToChars with std::to_chars into a buffer sized and touched
// beforehand, so that neither page faults nor copies hide in it. Each
// reports the time per number ("per_number"); a listing whose cost grew
// with its length would show a higher figure at 10^8 than at 10^6.
// "peak_growth_kib" is how much the process's peak memory grew during the
// run. On a shared machine, run them interleaved:
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
//
// BM_ReadAtRandomOffsets reads 100 characters at 1,000 random offsets of the
// full 32-bit range's text; BM_Save writes the 1..10^8 text to a file on
// tmpfs (TARVELO_BENCH_FOLDER, else /dev/shm) and reports bytes per second.
// bench/save_comparison.sh times seq and cp writing the same place.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/decade_generator.h"
#include "listing/area_text.h"
#include "listing/list_range.h"
#include "listing/listing_file.h"
#include "listing/memory_area.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

void SetPerNumber(benchmark::State& state, double numbers) {
  // Seconds per number, printed with an SI prefix ("3.1n" is 3.1 ns).
  state.counters["per_number"] = benchmark::Counter(
      numbers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

long PeakKib() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

double Numbers(const benchmark::State& state) {
  return static_cast<double>(state.range(1) - state.range(0) + 1);
}

void BM_ListRange(benchmark::State& state) {
  const std::string lower = std::to_string(state.range(0));
  const std::string upper = std::to_string(state.range(1));
  const long peakBefore = PeakKib();
  for (auto _ : state) {
    listing::MemoryArea area;
    listing::ListRange(lower, upper, area);
    benchmark::DoNotOptimize(area.Text().Length());
  }
  SetPerNumber(state, Numbers(state));
  state.counters["peak_growth_kib"] = static_cast<double>(PeakKib() - peakBefore);
}

void BM_DecadeGenerator(benchmark::State& state) {
  std::vector<char> buffer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::GenerateListing({state.range(0), state.range(1)}, buffer));
  }
  SetPerNumber(state, Numbers(state));
}

void BM_BaselineToChars(benchmark::State& state) {
  const auto upper = static_cast<std::int32_t>(state.range(0));
  listing::MemoryArea expected;
  listing::ListRange("1", std::to_string(upper), expected);
  const std::size_t size = static_cast<std::size_t>(expected.Text().ByteSize());
  auto buffer = std::make_unique<char[]>(size + 16);  // zeroed: every page touched
  for (auto _ : state) {
    char* out = buffer.get();
    for (std::int32_t n = 1; n <= upper; ++n) {
      out = std::to_chars(out, out + 11, n).ptr;
      *out++ = ' ';
      *out++ = ' ';
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  SetPerNumber(state, static_cast<double>(state.range(0)));
}

void BM_ReadAtRandomOffsets(benchmark::State& state) {
  listing::AreaText text;
  text.AppendListing({kMin, kMax});
  std::mt19937_64 random(7);
  std::uint64_t offsets[1000];
  for (auto& offset : offsets) offset = random() % (text.Length() - 100);
  for (auto _ : state) {
    for (const std::uint64_t offset : offsets) benchmark::DoNotOptimize(text.Read(offset, 100));
  }
  state.counters["per_read"] = benchmark::Counter(
      1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string BenchFolder() {
  const char* folder = std::getenv("TARVELO_BENCH_FOLDER");
  return folder != nullptr ? folder : "/dev/shm";
}

void BM_Save(benchmark::State& state) {
  listing::AreaText text;
  text.AppendListing({1, state.range(0)});
  const std::string target = BenchFolder() + "/tarvelo-bench-" + std::to_string(::getpid());
  for (auto _ : state) listing::SaveListingFile(target, text);
  ::unlink(target.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.ByteSize()));
}

// 1..10^6, 1..10^8, and the full range once.
void Ranges(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({1, 1000000})->Args({1, 100000000})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ListRange)->Apply(Ranges);
BENCHMARK(BM_DecadeGenerator)->Apply(Ranges);
BENCHMARK(BM_ListRange)->Args({kMin, kMax})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_DecadeGenerator)->Args({kMin, kMax})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BaselineToChars)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAtRandomOffsets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Arg(100000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
