#include "components/qt/qt_text_measurer.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "components/text_model/unicode_text.h"

namespace components {
namespace {

// The characters a listing is made of, and those that may follow each.
const QString kListingCharacters = QStringLiteral("0123456789 -");

bool FollowsInAListing(QChar before, QChar after) {
  if (before == u'-') return after.isDigit();
  if (before == u' ') return true;
  return after != u'-';  // a digit: a digit or a space
}

}  // namespace

QtTextMeasurer::QtTextMeasurer(const QFont& font) : font_(font) {
  // How much further each character of a listing can take a line than its
  // advance: the kerning against the characters that may follow it.
  text_model::Fixed advances[12] = {};
  text_model::Fixed widest[12] = {};
  for (int i = 0; i < kListingCharacters.size(); ++i) {
    advances[i] = Advance(kListingCharacters.mid(i, 1));
  }
  text_model::Fixed firstOverhang = 0;
  for (int i = 0; i < kListingCharacters.size(); ++i) {
    const QChar c = kListingCharacters[i];
    widest[i] = advances[i];
    for (int j = 0; j < kListingCharacters.size(); ++j) {
      const QChar next = kListingCharacters[j];
      if (!FollowsInAListing(c, next)) continue;
      const text_model::Fixed pair = Advance(QString(c) + next);
      // Kerning or shaping between them shows as a difference.
      if (pair != advances[i] + advances[j]) tabular_ = false;
      widest[i] = std::max(widest[i], pair - advances[j]);
    }
    if (c.isDigit()) {
      // A line of numbers fits by its natural width: with the overhang of
      // its last digit.
      const text_model::Fixed overhang =
          std::max<text_model::Fixed>(0, NaturalWidth(QString(c)) - advances[i]);
      if (i == 0) firstOverhang = overhang;
      if (advances[i] != advances[0] || overhang != firstOverhang) tabular_ = false;
      digit_ = std::max(digit_, widest[i]);
      digits_[static_cast<std::size_t>(i)] = widest[i];
      overhang_ = std::max(overhang_, overhang);
    }
  }
  space_ = tabular_ ? advances[10] : widest[10];
  minus_ = tabular_ ? advances[11] : widest[11];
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

std::uint64_t QtTextMeasurer::LineLength(std::string_view text, text_model::Fixed width) const {
  // The line as Qt's own layout of a paragraph makes it, shaped whole.
  const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QTextLayout layout(string, font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(static_cast<qreal>(width) / 64);
  const int units = line.textLength();
  layout.endLayout();
  return text_model::CodePointIndex(Utf16Units(string), static_cast<std::size_t>(units));
}

}  // namespace components
