#pragma once

#include <windows.h>

#include <array>
#include <string_view>

#include "components/text_model/text_measurer.h"

namespace components {

// Widths of text in a GDI font as ExtTextOutW lays it out, so that the
// output area breaks its lines where its painted text ends. GDI places
// glyphs at whole pixels, one advance after another, with no kerning.
class GdiTextMeasurer : public text_model::TextMeasurer {
 public:
  // The font stays the caller's; it must outlive the measurer.
  explicit GdiTextMeasurer(HFONT font);
  ~GdiTextMeasurer() override;
  GdiTextMeasurer(const GdiTextMeasurer&) = delete;
  GdiTextMeasurer& operator=(const GdiTextMeasurer&) = delete;

  text_model::Fixed Width(std::string_view word) const override;
  text_model::Fixed Overhang(std::string_view word) const override;
  text_model::Fixed SpaceWidth() const override { return space_; }
  text_model::Fixed DigitWidth() const override { return digit_; }
  text_model::Fixed MinusWidth() const override { return minus_; }
  text_model::Fixed DigitOverhang() const override { return overhang_; }
  text_model::Fixed DigitAdvance(int digit) const override {
    return digits_[static_cast<std::size_t>(digit)];
  }

  // Every digit has the same advance and overhang: the lines of a listing
  // are then exactly as wide as drawn. Otherwise the widest digit stands for
  // all and the largest overhang ends each line, so that lines break a
  // little early but never overflow.
  bool TabularDigits() const noexcept { return tabular_; }

  // In whole pixels, for the view.
  int Advance(std::wstring_view text) const;
  // Where each character boundary of text lies: extents[i] is the advance of
  // text[0..i], one entry per UTF-16 unit.
  void PartialExtents(std::wstring_view text, int* extents) const;
  int LineHeight() const noexcept { return lineHeight_; }
  int AverageCharWidth() const noexcept { return averageCharWidth_; }

 private:
  int OverhangOf(std::wstring_view text) const;

  HDC dc_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  text_model::Fixed space_ = 0;
  text_model::Fixed digit_ = 0;
  text_model::Fixed minus_ = 0;
  text_model::Fixed overhang_ = 0;
  std::array<text_model::Fixed, 10> digits_{};
  bool tabular_ = true;
  int lineHeight_ = 1;
  int averageCharWidth_ = 1;
};

}  // namespace components
