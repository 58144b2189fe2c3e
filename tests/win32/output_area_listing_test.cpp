// ListRange into the Windows output area, which takes a listing's steps in
// place: the text an area that only holds it gets, each store counted as a
// change of the text, and the view showing the last text from the top once
// the message loop has run.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "components/win32/output_area_window.h"
#include "listing/list_range.h"
#include "listing/memory_area.h"
#include "listing/number_run.h"
#include "tests/win32/output_area_fixture.h"

namespace {

using components::OutputAreaWindow;
using output_area_fixture::CreateWindowFont;
using output_area_fixture::RegisterHostClass;

static_assert(listing::LendsItsText<OutputAreaWindow>,
              "the Windows output area takes a listing's steps in place");

constexpr wchar_t kHostClass[] = L"TarveloOutputAreaListingHost";

class OutputAreaListingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterHostClass(kHostClass); }

  void SetUp() override {
    font = CreateWindowFont();
    // One top-level window for all the tests, as Wine withdraws a destroyed
    // one slowly without a window manager.
    static const HWND shared =
        CreateWindowExW(0, kHostClass, L"Тарвело", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 700,
                        420, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(shared, nullptr);
    area = std::make_unique<OutputAreaWindow>(shared, RECT{192, 32, 665, 345}, font, 100);
    Pump();
  }

  void TearDown() override {
    area.reset();
    DeleteObject(font);
  }

  // The message loop until it is idle: the area's refresh comes through it.
  static void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  HFONT font = nullptr;
  std::unique_ptr<OutputAreaWindow> area;
};

TEST_F(OutputAreaListingTest, ListsAsAnAreaThatOnlyHoldsItsText) {
  const struct {
    const char* lower;
    const char* upper;
    std::uint64_t count;
  } ranges[] = {{"5", "5", 1},
                {"-1005", "1005", 2011},
                {"999999990", "1000000010", 21},
                {"2147483640", "2147483647", 8},
                {"-2147483648", "-2147483640", 9}};
  for (const auto& range : ranges) {
    area->SetText(listing::AreaText("typed"));
    const std::uint64_t version = area->Controller().TextVersion();
    listing::ListRange(range.lower, range.upper, *area);
    listing::MemoryArea memory;
    listing::OutputArea& plain = memory;
    listing::ListRange(range.lower, range.upper, plain);
    EXPECT_EQ(area->Text().ToString(), memory.Text().ToString()) << range.lower;
    // The clearing and every number: readers of the text see each change.
    EXPECT_EQ(area->Controller().TextVersion(), version + 1 + range.count) << range.lower;
  }
}

TEST_F(OutputAreaListingTest, TheViewShowsTheLastTextFromTheTop) {
  listing::ListRange("1", "1000", *area);
  Pump();
  SendMessageW(area->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_GT(area->Controller().TopLine(), 0u);
  listing::ListRange("1", "140000", *area);
  Pump();
  const listing::AreaText& text = area->Controller().Model().Text();
  EXPECT_EQ(text.Length(), listing::RunLength({1, 140000}));
  EXPECT_EQ(area->Controller().TopLine(), 0u);
  EXPECT_EQ(area->Controller().Model().Caret(), 0u);
  const text_model::LineLayout& layout = area->Controller().Layout();
  EXPECT_EQ(layout.LineEnd(layout.LineCount() - 1), text.Length());
  EXPECT_EQ(area->LineText(0).substr(0, 9), L"1  2  3  ");
  const std::wstring last = area->LineText(layout.LineCount() - 1);
  EXPECT_EQ(last.substr(last.size() - 8), L"140000  ");
}

}  // namespace
