#include "components/qt/qt_text_measurer.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace components {

QtTextMeasurer::QtTextMeasurer(const QFont& font) : font_(font) {
  space_ = Advance(QStringLiteral(" "));
  minus_ = Advance(QStringLiteral("-"));
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    // A listing's numbers fit by their natural width too: a digit must not
    // reach past its advance.
    const text_model::Fixed width = NaturalWidth(QString(QChar(digit)));
    if (width != Advance(QString(QChar(digit)))) tabular_ = false;
    if (digit != u'0' && width != digit_) tabular_ = false;
    digit_ = std::max(digit_, width);
  }
  // Pairs that a listing puts side by side, measured whole: kerning or
  // shaping between them would show as a difference.
  tabular_ = tabular_ && NaturalWidth(QStringLiteral("10")) == 2 * digit_ &&
             NaturalWidth(QStringLiteral("-1")) == minus_ + digit_ &&
             NaturalWidth(QStringLiteral("1  -1")) == 2 * digit_ + 2 * space_ + minus_;
}

void LayOutOneLine(QTextLayout& layout, const QString& text, const QFont& font) {
  layout.setText(text);
  layout.setFont(font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e9);
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
}

text_model::Fixed QtTextMeasurer::NaturalWidth(const QString& text) const {
  QTextLayout layout;
  LayOutOneLine(layout, text, font_);
  // QTextLayout measures in 1/64 px: the product is whole.
  return static_cast<text_model::Fixed>(std::lround(layout.lineAt(0).naturalTextWidth() * 64));
}

text_model::Fixed QtTextMeasurer::Advance(const QString& text) const {
  return static_cast<text_model::Fixed>(
      std::lround(QFontMetricsF(font_).horizontalAdvance(text) * 64));
}

text_model::Fixed QtTextMeasurer::Width(std::string_view word) const {
  return Advance(QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())));
}

text_model::Fixed QtTextMeasurer::Overhang(std::string_view word) const {
  const QString text = QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
  return std::max<text_model::Fixed>(0, NaturalWidth(text) - Advance(text));
}

}  // namespace components
