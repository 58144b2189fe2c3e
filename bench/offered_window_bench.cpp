// What a screen reader is offered of the full range costs when the window
// is made anew around a caret: kWindowLines lines on each side, where
// readers are told that the text flows on past the window (Qt 6.8), beside
// a window reaching a million characters ahead, where they are not (Qt 6.4).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "components/text_model/accessible_text.h"
#include "components/text_model/edit_model.h"
#include "components/text_model/line_layout.h"
#include "listing/utf8.h"

namespace {

using text_model::AccessibleText;
using text_model::Fixed;

// Every character as wide, as a fixed-pitch font lays them out.
class EvenMeasurer : public text_model::TextMeasurer {
 public:
  Fixed Width(std::string_view word) const override {
    return 640 * static_cast<Fixed>(listing::CountCharacters(word));
  }
  Fixed SpaceWidth() const override { return 640; }
  Fixed DigitWidth() const override { return 640; }
  Fixed MinusWidth() const override { return 640; }
};

void BM_WindowMadeAnew(benchmark::State& state) {
  text_model::EditModel model;
  listing::AreaText text;
  text.AppendListing(
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()});
  model.SetText(std::move(text));
  text_model::LineLayout layout;
  const EvenMeasurer measurer;
  layout.Reset(model.Text(), Fixed{640} * 100, measurer);
  AccessibleText offered;
  offered.SetReach(state.range(0) != 0 ? AccessibleText::Reach::kReadAhead
                                       : AccessibleText::Reach::kLines);
  std::uint64_t line = 1'000'000;
  for (auto _ : state) {
    // A page of lines further than the window's middle half reaches.
    line += 1000;
    model.MoveCaret(layout.LineStart(line), false);
    offered.Follow(model, layout, 1);
    benchmark::DoNotOptimize(offered.Length());
  }
  state.counters["units"] = static_cast<double>(offered.Length());
}

}  // namespace

BENCHMARK(BM_WindowMadeAnew)->ArgName("read_ahead")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
