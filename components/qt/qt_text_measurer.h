#pragma once

#include <QFont>
#include <QString>
#include <array>
#include <string_view>

#include "components/text_model/text_measurer.h"

class QTextLayout;

namespace components {

// A QString as the UTF-16 units that the model's offsets are counted in
// (text_model/unicode_text.h).
inline std::u16string_view Utf16Units(const QString& text) {
  return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

// Lays text out as one line that never wraps, as the area shows a line.
void LayOutOneLine(QTextLayout& layout, const QString& text, const QFont& font);

// Widths of text in a font as Qt's own text layout measures them, and lines
// laid out by it, so that the output area breaks its lines where QTextLayout
// would.
class QtTextMeasurer : public text_model::TextMeasurer {
 public:
  explicit QtTextMeasurer(const QFont& font = QFont());

  text_model::Fixed Width(std::string_view word) const override;
  text_model::Fixed Overhang(std::string_view word) const override;
  text_model::Fixed SpaceWidth() const override { return space_; }
  text_model::Fixed DigitWidth() const override { return digit_; }
  text_model::Fixed MinusWidth() const override { return minus_; }
  text_model::Fixed DigitOverhang() const override { return overhang_; }
  text_model::Fixed DigitAdvance(int digit) const override {
    return digits_[static_cast<std::size_t>(digit)];
  }
  std::uint64_t LineLength(std::string_view text, text_model::Fixed width) const override;

  // Every digit has the same advance and overhang, and no pair of the
  // listing's characters is kerned or shaped: the lines of a listing are
  // then exactly Qt's. Otherwise the widest digit, with its kerning, stands
  // for all and the largest overhang ends each line, so that lines break a
  // little early but never overflow.
  bool TabularDigits() const noexcept { return tabular_; }

  // The natural width of text on one line, in 1/64 px: its advance and the
  // overhang of its last glyph.
  text_model::Fixed NaturalWidth(const QString& text) const;
  // The sum of the advances of text's glyphs, in 1/64 px.
  text_model::Fixed Advance(const QString& text) const;

 private:
  QFont font_;
  text_model::Fixed space_ = 0;
  text_model::Fixed digit_ = 0;
  text_model::Fixed minus_ = 0;
  text_model::Fixed overhang_ = 0;
  std::array<text_model::Fixed, 10> digits_{};
  bool tabular_ = true;
};

}  // namespace components
