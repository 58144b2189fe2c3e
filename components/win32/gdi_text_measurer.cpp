#include "components/win32/gdi_text_measurer.h"

#include <algorithm>
#include <climits>
#include <string>

#include "components/win32/wide_text.h"

namespace components {
namespace {

constexpr text_model::Fixed kSubpixels = 64;  // the layout's unit is 1/64 px

}  // namespace

GdiTextMeasurer::GdiTextMeasurer(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
  if (dc_ != nullptr && font != nullptr) oldFont_ = SelectObject(dc_, font);
  TEXTMETRICW metrics{};
  if (dc_ != nullptr && GetTextMetricsW(dc_, &metrics)) {
    lineHeight_ = std::max<int>(1, metrics.tmHeight);
    averageCharWidth_ = std::max<int>(1, metrics.tmAveCharWidth);
  }
  space_ = kSubpixels * Advance(L" ");
  minus_ = kSubpixels * Advance(L"-");
  const int firstOverhang = OverhangOf(L"0");
  for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
    const std::wstring_view text(&digit, 1);
    // A line of numbers fits by its drawn width: with the overhang of its
    // last digit.
    const text_model::Fixed advance = kSubpixels * Advance(text);
    const int overhang = OverhangOf(text);
    if (digit != L'0' && (advance != digit_ || overhang != firstOverhang)) tabular_ = false;
    digit_ = std::max(digit_, advance);
    digits_[static_cast<std::size_t>(digit - L'0')] = advance;
    overhang_ = std::max(overhang_, kSubpixels * overhang);
  }
  // Pairs that a listing puts side by side, measured whole.
  tabular_ = tabular_ && kSubpixels * Advance(L"10") == 2 * digit_ &&
             kSubpixels * Advance(L"-1") == minus_ + digit_ &&
             kSubpixels * Advance(L"1  -1") == 2 * digit_ + 2 * space_ + minus_;
}

GdiTextMeasurer::~GdiTextMeasurer() {
  if (dc_ == nullptr) return;
  if (oldFont_ != nullptr) SelectObject(dc_, oldFont_);
  DeleteDC(dc_);
}

int GdiTextMeasurer::Advance(std::wstring_view text) const {
  if (text.empty() || dc_ == nullptr) return 0;
  SIZE size{};
  const int units = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  if (!GetTextExtentPoint32W(dc_, text.data(), units, &size)) return 0;
  return size.cx;
}

void GdiTextMeasurer::PartialExtents(std::wstring_view text, int* extents) const {
  if (text.empty()) return;
  const int units = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  SIZE size{};
  if (dc_ == nullptr ||
      !GetTextExtentExPointW(dc_, text.data(), units, 0, nullptr, extents, &size)) {
    // Measured one character at a time instead: the same sum of advances.
    int x = 0;
    for (int i = 0; i < units; ++i) {
      x += Advance(text.substr(static_cast<std::size_t>(i), 1));
      extents[i] = x;
    }
  }
}

int GdiTextMeasurer::OverhangOf(std::wstring_view text) const {
  if (text.empty() || dc_ == nullptr || text_model::IsLowSurrogate(text.back())) return 0;
  // A glyph whose right side bearing is negative reaches past its advance.
  ABC abc{};
  const auto last = static_cast<UINT>(text.back());
  if (!GetCharABCWidthsW(dc_, last, last, &abc)) return 0;
  return abc.abcC < 0 ? -abc.abcC : 0;
}

text_model::Fixed GdiTextMeasurer::Width(std::string_view word) const {
  return kSubpixels * Advance(Widen(word));
}

text_model::Fixed GdiTextMeasurer::Overhang(std::string_view word) const {
  return kSubpixels * OverhangOf(Widen(word));
}

}  // namespace components
