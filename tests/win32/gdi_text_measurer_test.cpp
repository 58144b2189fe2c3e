// The lines of the output area in GDI fonts: every line fits the width as
// GDI draws it, no line could have taken the next word (for a font whose
// digits differ, no line of numbers could by the widest digit), and a
// listing's lines found by arithmetic are those its characters give word by
// word. The faces are the test prefix's own (cmake/wine-fonts.reg), checked
// by their full names.
#include "components/win32/gdi_text_measurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/text_model/line_layout.h"
#include "components/win32/wide_text.h"
#include "listing/area_text.h"

namespace {

using components::GdiTextMeasurer;

struct FontCase {
  const char* name;
  const wchar_t* face;
  int height;
  int weight;
  const wchar_t* family;  // of the font file that the prefix gives for face
};

const FontCase kFonts[] = {
    {"TheWindowFont", L"MS Sans Serif", -11, FW_NORMAL, L"DejaVu Sans"},
    {"Sans13Bold", L"Arial", -13, FW_BOLD, L"DejaVu Sans"},
    {"Mono12", L"Courier New", -12, FW_NORMAL, L"DejaVu Sans Mono"},
    {"Serif16", L"Times New Roman", -16, FW_NORMAL, L"DejaVu Serif"},
    // Hinted so that one digit reaches past its advance: the fallback.
    {"Mono9Bold", L"Courier New", -9, FW_BOLD, L"DejaVu Sans Mono"},
};

// The family of the font that GDI chose for the face, as its file names it.
std::wstring ChosenFamily(HDC dc) {
  const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
  if (size == 0) {
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);  // a bitmap font: its face is its family
    return face;
  }
  std::vector<char> buffer(size);
  auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
  GetOutlineTextMetricsW(dc, size, metrics);
  return reinterpret_cast<const wchar_t*>(buffer.data() +
                                          reinterpret_cast<std::size_t>(metrics->otmpFamilyName));
}

// How far text reaches by the bounds a listing's lines are reckoned with,
// where the font's digits differ: each digit as wide as the widest.
text_model::Fixed BoundedReach(const std::wstring& text, const GdiTextMeasurer& measurer) {
  text_model::Fixed reach = measurer.DigitOverhang();
  for (const wchar_t c : text) {
    reach += c == L' '   ? measurer.SpaceWidth()
             : c == L'-' ? measurer.MinusWidth()
                         : measurer.DigitWidth();
  }
  return reach;
}

bool HoldsLiteralText(const listing::AreaText& text, std::uint64_t start, std::uint64_t end) {
  for (std::size_t i = text.PieceIndexAt(start); i < text.PieceCount(); ++i) {
    const listing::AreaText::Piece piece = text.PieceAt(i);
    if (piece.start >= end) break;
    if (!piece.isRun) return true;
  }
  return false;
}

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

TEST_P(GdiLines, AreOfTheFontTheTestPrefixGives) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  EXPECT_EQ(components::Narrow(ChosenFamily(dc)), components::Narrow(GetParam().family));
  SelectObject(dc, old);
  DeleteDC(dc);
}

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
        if (text_model::CodePointIndex(drawn, drawn.size()) > 1) {
          EXPECT_LE(reach(drawn), text_model::Fixed{pixels} * 64);
        }
        if (index + 1 == layout.LineCount()) continue;
        // With what starts the next line, it would not fit: the next word
        // after the spaces, or the next character of a word cut here.
        const std::wstring next = line(index + 1);
        const bool cutWord = shown.back() != L' ';
        const std::wstring more = cutWord ? next.substr(0, text_model::Utf16Index(next, 1))
                                          : next.substr(0, next.find(L' '));
        const std::wstring longer = TrimmedRight(shown + more);
        // Laid out exactly where the line or that word holds literal text.
        const std::uint64_t start = layout.LineStart(index);
        const std::uint64_t end = start + text_model::CodePointIndex(longer, longer.size());
        if (measurer.TabularDigits() || HoldsLiteralText(text, start, end)) {
          EXPECT_GT(reach(longer), text_model::Fixed{pixels} * 64);
        } else {
          EXPECT_GT(BoundedReach(longer, measurer), text_model::Fixed{pixels} * 64);
        }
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
