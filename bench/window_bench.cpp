// Pressing "Почни" in the real window, measured until the output area's
// widget holds the final text and has painted it. Reports the share of the
// time spent listing (the click handler) beside the share spent in Qt
// (setting the text, layout, painting).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>

#include "app/Unit1.h"
#include "components/application.h"
#include "listing/list_range.h"
#include "listing/memory_area.h"

namespace {

using Clock = std::chrono::steady_clock;

app::TForm1* Window() {
  static std::unique_ptr<app::TForm1> form = [] {
    auto made = std::make_unique<app::TForm1>();
    made->Show();
    (void)QTest::qWaitForWindowExposed(made.get());
    return made;
  }();
  return form.get();
}

void BM_StartCommand(benchmark::State& state) {
  app::TForm1* form = Window();
  const std::string upper = std::to_string(state.range(0));
  listing::MemoryArea expected;
  listing::ListRange("1", upper, expected);
  const qsizetype length = static_cast<qsizetype>(expected.Text().ByteSize());

  form->Edit1->setText(QStringLiteral("1"));
  form->Edit2->setText(QString::fromStdString(upper));
  double listing = 0;
  double total = 0;
  for (auto _ : state) {
    form->re1->setPlainText(QString());
    QApplication::processEvents();
    const auto start = Clock::now();
    form->Button1->click();
    const auto listed = Clock::now();
    while (form->re1->document()->characterCount() - 1 != length) QApplication::processEvents();
    form->re1->viewport()->repaint();
    const auto shown = Clock::now();
    const double seconds = std::chrono::duration<double>(shown - start).count();
    listing += std::chrono::duration<double>(listed - start).count();
    total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["listing_ms"] = benchmark::Counter(listing * 1e3 / static_cast<double>(state.iterations()));
  state.counters["qt_ms"] = benchmark::Counter((total - listing) * 1e3 / static_cast<double>(state.iterations()));
  state.counters["listing_share_%"] = benchmark::Counter(100 * listing / total);
}

// 1..140000 is about 1 MiB of text, near the area's capacity of 1048576
// characters (1..144960 is the widest range from 1 that fits).
BENCHMARK(BM_StartCommand)->Arg(100)->Arg(10000)->Arg(140000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  components::TApplication application(argv[0]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
