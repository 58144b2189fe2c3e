// The lines of the output area in GDI fonts: every line fits the width as
// GDI draws it, no line could have taken the next word, and a listing's
// lines found by arithmetic are those its characters give word by word.
#include "components/win32/gdi_text_measurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/win32/utf16_offsets.h"
#include "listing/area_text.h"

namespace {

using components::GdiTextMeasurer;

struct FontCase {
  const char* name;
  const wchar_t* face;
  int height;
  int weight;
};

const FontCase kFonts[] = {
    {"TheWindowFont", L"MS Sans Serif", -11, FW_NORMAL},
    {"Sans13Bold", L"Arial", -13, FW_BOLD},
    {"Mono12", L"Courier New", -12, FW_NORMAL},
    {"Serif16", L"Times New Roman", -16, FW_NORMAL},
};

listing::AreaText Listing(std::int64_t lower, std::int64_t upper) {
  listing::AreaText text;
  text.AppendListing({lower, upper});
  return text;
}

std::vector<listing::AreaText> Texts() {
  std::vector<listing::AreaText> texts = {Listing(1, 300), Listing(-120, 130), Listing(95, 1010),
                                          Listing(2147483647 - 30, 2147483647),
                                          Listing(-2147483647 - 1, -2147483647 + 30)};
  texts.emplace_back(
      "lorem ipsum  dolor sit amet consectetur adipiscingelitseddoeiusmodtemporincididunt ut "
      "labore   et dolore");
  texts.emplace_back("Од До Почни Сними Излез Тарвело Од До Почни Сними Излез");
  listing::AreaText cut = Listing(1, 200);
  cut.Erase(40, 7);
  cut.Insert(100, "word");
  texts.push_back(cut);
  return texts;
}

std::wstring TrimmedRight(std::wstring text) {
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return text;
}

class GdiLines : public ::testing::TestWithParam<FontCase> {
 protected:
  void SetUp() override {
    font = CreateFontW(GetParam().height, 0, 0, 0, GetParam().weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH, GetParam().face);
    ASSERT_NE(font, nullptr);
  }
  void TearDown() override { DeleteObject(font); }

  HFONT font = nullptr;
};

TEST_P(GdiLines, FitTheWidthAndTakeAllThatFits) {
  const GdiTextMeasurer measurer(font);
  // How far text reaches as GDI itself measures it, in 1/64 px.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const auto reach = [dc, &measurer](const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return text_model::Fixed{size.cx} * 64 + measurer.Overhang(components::Narrow(text));
  };
  for (const listing::AreaText& text : Texts()) {
    for (int pixels = 40; pixels <= 480; pixels += 37) {
      text_model::LineLayout layout;
      layout.Reset(text, text_model::Fixed{pixels} * 64, measurer);
      const auto line = [&](std::uint64_t index) {
        const std::uint64_t start = layout.LineStart(index);
        return components::Widen(text.Read(start, layout.LineEnd(index) - start));
      };
      for (std::uint64_t index = 0; index < layout.LineCount(); ++index) {
        const std::wstring shown = line(index);
        const std::wstring drawn = TrimmedRight(shown);
        SCOPED_TRACE(components::Narrow(shown) + " at " + std::to_string(pixels) + " px");
        // A single character is shown even where it is wider than the line.
        if (components::CodePointIndex(drawn, drawn.size()) > 1) {
          EXPECT_LE(reach(drawn), text_model::Fixed{pixels} * 64);
        }
        if (index + 1 == layout.LineCount()) continue;
        // With what starts the next line, it would not fit: the next word
        // after the spaces, or the next character of a word cut here.
        const std::wstring next = line(index + 1);
        const bool cutWord = shown.back() != L' ';
        const std::wstring more = cutWord ? next.substr(0, components::Utf16Index(next, 1))
                                          : next.substr(0, next.find(L' '));
        EXPECT_GT(reach(TrimmedRight(shown + more)), text_model::Fixed{pixels} * 64);
      }
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST_P(GdiLines, OfAListingAreThoseOfItsCharacters) {
  const GdiTextMeasurer measurer(font);
  if (!measurer.TabularDigits()) GTEST_SKIP() << "such a font's listings break early on purpose";
  for (const listing::AreaText& text : Texts()) {
    const listing::AreaText characters(text.ToString());  // literal pieces only
    for (int pixels = 40; pixels <= 480; pixels += 37) {
      text_model::LineLayout arithmetic;
      text_model::LineLayout literal;
      arithmetic.Reset(text, text_model::Fixed{pixels} * 64, measurer);
      literal.Reset(characters, text_model::Fixed{pixels} * 64, measurer);
      ASSERT_EQ(arithmetic.LineCount(), literal.LineCount()) << pixels << " px";
      for (std::uint64_t line = 0; line < literal.LineCount(); ++line) {
        EXPECT_EQ(arithmetic.LineStart(line), literal.LineStart(line)) << "line " << line;
      }
    }
  }
}

TEST_P(GdiLines, MeasureAsGdiDraws) {
  const GdiTextMeasurer measurer(font);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  for (const std::wstring& text :
       {std::wstring(L"12  345  -6"), std::wstring(L"Почни"), std::wstring(L"lorem ipsum")}) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    EXPECT_EQ(measurer.Width(components::Narrow(text)), text_model::Fixed{size.cx} * 64);
    std::vector<int> extents(text.size());
    measurer.PartialExtents(text, extents.data());
    EXPECT_EQ(extents.back(), size.cx);
    EXPECT_EQ(measurer.Advance(text.substr(0, 3)), extents[2]);
  }
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  EXPECT_EQ(measurer.LineHeight(), metrics.tmHeight);
  SelectObject(dc, old);
  DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GdiLines, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
