// The real window, offscreen. ListRange into the window's own output area,
// per number, beside the same listing into an area that only holds its text
// and beside the decade generator writing its characters
// (decade_generator.h), at 1..10^6, 1..10^8 and over the full range; on a
// shared machine run them interleaved (--benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true). Then pressing "Почни" until
// the output area has painted its first screen after the listing, and the
// keys and commands a user gives with the full 32-bit range on screen, each
// until painted. Ends, unless --benchmark_filter names what to run, with the
// peak memory the full range's listing into the window takes, and the CPU
// an idle window uses while its caret blinks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "bench/decade_generator.h"
#include "components/qt/application.h"
#include "components/qt/qt_text_measurer.h"
#include "components/text_model/line_layout.h"
#include "listing/list_range.h"
#include "listing/memory_area.h"

namespace {

using Clock = std::chrono::steady_clock;

app::TForm1* form = nullptr;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Lets the area take its new text and paints it, as the event loop would.
void Paint() {
  QApplication::processEvents();
  form->re1->viewport()->repaint();
}

void SetPerNumber(benchmark::State& state) {
  // Seconds per number, printed with an SI prefix ("3.1n" is 3.1 ns).
  state.counters["per_number"] = benchmark::Counter(
      static_cast<double>(state.range(1) - state.range(0) + 1),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The Start command's listing into the window's area, without the click;
// the view takes the text in the event loop, outside the time.
void BM_ListIntoWindow(benchmark::State& state) {
  const std::string lower = std::to_string(state.range(0));
  const std::string upper = std::to_string(state.range(1));
  for (auto _ : state) {
    listing::ListRange(lower, upper, *form->re1);
    state.PauseTiming();
    Paint();
    state.ResumeTiming();
  }
  SetPerNumber(state);
}

void BM_ListIntoMemoryArea(benchmark::State& state) {
  const std::string lower = std::to_string(state.range(0));
  const std::string upper = std::to_string(state.range(1));
  for (auto _ : state) {
    listing::MemoryArea area;
    listing::ListRange(lower, upper, area);
    benchmark::DoNotOptimize(area.Text().Length());
  }
  SetPerNumber(state);
}

void BM_DecadeGenerator(benchmark::State& state) {
  std::vector<char> buffer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::GenerateListing({state.range(0), state.range(1)}, buffer));
  }
  SetPerNumber(state);
}

void Ranges(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({1, 1000000})->Args({1, 100000000})->Unit(benchmark::kMillisecond);
}
void FullRange(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({INT32_MIN, INT32_MAX})->Iterations(1)->Unit(benchmark::kSecond);
}
BENCHMARK(BM_ListIntoWindow)->Apply(Ranges);
BENCHMARK(BM_ListIntoMemoryArea)->Apply(Ranges);
BENCHMARK(BM_DecadeGenerator)->Apply(Ranges);
BENCHMARK(BM_ListIntoWindow)->Apply(FullRange);
BENCHMARK(BM_ListIntoMemoryArea)->Apply(FullRange);
BENCHMARK(BM_DecadeGenerator)->Apply(FullRange);

// Reports the time from the end of the click handler (the listing, into the
// window's own area) to the first paint, and beside it the click itself.
void BM_StartCommand(benchmark::State& state) {
  const std::string lower = std::to_string(state.range(0));
  const std::string upper = std::to_string(state.range(1));
  form->Edit1->setText(QString::fromStdString(lower));
  form->Edit2->setText(QString::fromStdString(upper));
  double inWindow = 0;
  double toPaint = 0;
  for (auto _ : state) {
    form->re1->Clear();
    Paint();
    const auto start = Clock::now();
    form->Button1->click();
    const auto listed = Clock::now();
    Paint();
    const auto shown = Clock::now();
    inWindow += Seconds(listed - start);
    toPaint += Seconds(shown - listed);
    state.SetIterationTime(Seconds(shown - listed));
  }
  const auto perIteration = [&state](double seconds) {
    return benchmark::Counter(seconds * 1e3 / static_cast<double>(state.iterations()));
  };
  state.counters["first_paint_ms"] = perIteration(toPaint);
  state.counters["listing_in_window_ms"] = perIteration(inWindow);
}

bool fullRangeShown = false;

void ShowFullRange() {
  if (fullRangeShown) return;
  listing::AreaText full;
  full.AppendListing({INT32_MIN, INT32_MAX});
  form->re1->SetText(std::move(full));
  form->re1->setFocus();
  Paint();
  fullRangeShown = true;
}

// A key or command on the full range, until painted.
template <typename Action>
void OnFullRange(benchmark::State& state, Action action) {
  ShowFullRange();
  for (auto _ : state) {
    const auto start = Clock::now();
    action();
    Paint();
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
}

void BM_CtrlEnd(benchmark::State& state) {
  OnFullRange(state, [] {
    QTest::keyClick(form->re1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(form->re1, Qt::Key_End, Qt::ControlModifier);
  });
}
void BM_PageDown(benchmark::State& state) {
  OnFullRange(state, [] { QTest::keyClick(form->re1, Qt::Key_PageDown); });
}
void BM_TypedKey(benchmark::State& state) {
  // Refused: the area holds more than the user may type. The refusal costs
  // what a key costs.
  OnFullRange(state, [] { QTest::keyClick(form->re1, Qt::Key_7); });
}
void BM_RightLeft(benchmark::State& state) {
  // Each step finds where the next character starts, beside the refused
  // key above: the same key's cost without the step.
  OnFullRange(state, [] {
    QTest::keyClick(form->re1, Qt::Key_Right);
    QTest::keyClick(form->re1, Qt::Key_Left);
  });
}
void BM_SelectAllDeleteUndo(benchmark::State& state) {
  OnFullRange(state, [] {
    QTest::keyClick(form->re1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->re1, Qt::Key_Delete);
    form->re1->viewport()->repaint();
    QTest::keyClick(form->re1, Qt::Key_Z, Qt::ControlModifier);
  });
}
void BM_ResizeByOnePixel(benchmark::State& state) {
  int grow = 1;
  OnFullRange(state, [&grow] {
    form->re1->resize(form->re1->width() + grow, form->re1->height());
    grow = -grow;
  });
}

// The window's font measured as before lines were shaped: each line that
// holds literal text laid out by the sum of its words' advances. The
// baseline for BM_LayOut.
class SumOfAdvances : public text_model::TextMeasurer {
 public:
  explicit SumOfAdvances(const components::QtTextMeasurer& qt) : qt_(qt) {}
  text_model::Fixed Width(std::string_view word) const override { return qt_.Width(word); }
  text_model::Fixed Overhang(std::string_view word) const override { return qt_.Overhang(word); }
  text_model::Fixed SpaceWidth() const override { return qt_.SpaceWidth(); }
  text_model::Fixed DigitWidth() const override { return qt_.DigitWidth(); }
  text_model::Fixed MinusWidth() const override { return qt_.MinusWidth(); }
  text_model::Fixed DigitOverhang() const override { return qt_.DigitOverhang(); }
  text_model::Fixed DigitAdvance(int digit) const override { return qt_.DigitAdvance(digit); }

 private:
  const components::QtTextMeasurer& qt_;
};

// Laying out the full range with 40 cuts in it and words typed between them,
// in the window's font at the area's width: shaped (range 1) and by the sum
// of advances (range 0). A relayout follows every edit and resize.
void BM_LayOut(benchmark::State& state) {
  listing::AreaText text;
  text.AppendListing({INT32_MIN, INT32_MAX});
  std::mt19937_64 random(3);
  for (int edit = 0; edit < 40; ++edit) {
    const std::uint64_t at = random() % text.Length();
    text.Erase(at, 1 + random() % 20);
    if (edit % 2 == 0) text.Insert(at, "Тарвело To AV fifty ");
  }
  const components::QtTextMeasurer shaped(form->re1->font());
  const SumOfAdvances summed(shaped);
  const text_model::TextMeasurer& measurer =
      state.range(0) != 0 ? static_cast<const text_model::TextMeasurer&>(shaped) : summed;
  const text_model::Fixed width = text_model::Fixed{form->re1->viewport()->width() - 8} * 64;
  text_model::LineLayout layout;
  for (auto _ : state) {
    layout.Reset(text, width, measurer);
    benchmark::DoNotOptimize(layout.LineCount());
  }
  state.counters["lines"] = static_cast<double>(layout.LineCount());
}

// The iteration time is the paint's alone, so wide listings get a count of
// their own: the benchmark would otherwise repeat a minute of listing until
// the paints add up.
BENCHMARK(BM_StartCommand)
    ->Args({1, 1000})
    ->Args({1, 140000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartCommand)
    ->Args({1, 100000000})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartCommand)
    ->Args({INT32_MIN, INT32_MAX})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlEnd)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDown)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedKey)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RightLeft)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllDeleteUndo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeByOnePixel)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOut)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The process's resident memory now and at its peak since the peak was last
// reset, in KiB (Linux: /proc/self/status).
long StatusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  long value = -1;
  while (status >> name) {
    if (name == field) {
      status >> value;
      break;
    }
    std::getline(status, name);
  }
  return value;
}

// Starts the peak anew, at what is resident now (Linux 4.0 and later).
bool ResetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

double CpuSeconds() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void ReportMemoryAndIdleCpu() {
  form->re1->Clear();
  fullRangeShown = false;
  Paint();
  // The peak is started anew, so that what earlier benchmarks took does not
  // hide what the listing takes.
  const bool reset = ResetPeak();
  const long before = StatusKib("VmRSS:");
  form->Edit1->setText(QString::number(INT32_MIN));
  form->Edit2->setText(QString::number(INT32_MAX));
  form->Button1->click();
  Paint();
  if (reset) {
    std::printf("full range listed into the window: peak memory growth %ld KiB\n",
                StatusKib("VmHWM:") - before);
  } else {
    std::printf("full range listed into the window: the peak cannot be reset here\n");
  }
  form->re1->setFocus();
  const double cpu = CpuSeconds();
  QEventLoop idle;
  QTimer::singleShot(3000, &idle, &QEventLoop::quit);
  idle.exec();
  std::printf("idle with the caret blinking: %.2f%% of a core over 3 s\n",
              100 * (CpuSeconds() - cpu) / 3);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  components::TApplication application(argv[0]);
  {
    // The form goes before the application object, as in the program.
    auto window = std::make_unique<app::TForm1>();
    form = window.get();
    window->Show();
    (void)QTest::qWaitForWindowExposed(window.get());
    // A run that names its benchmarks measures those alone.
    bool filtered = false;
    for (int i = 1; i < argc; ++i) {
      filtered = filtered || std::string_view(argv[i]).starts_with("--benchmark_filter=");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!filtered) ReportMemoryAndIdleCpu();
    form = nullptr;
  }
  return 0;
}
