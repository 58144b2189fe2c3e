#pragma once

#include <cstdint>
#include <string_view>

namespace text_model {

// Widths in 1/64 of a pixel, as text layouts measure them.
using Fixed = std::int64_t;

// What the layout needs to know of a font, from whoever draws the text.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  // The advance of a run of characters that holds no space and no line
  // break (a word, or the start of one), in UTF-8.
  virtual Fixed Width(std::string_view word) const = 0;
  // How far the word's last glyph reaches past its advance: a word fits a
  // line only with its overhang, but the next one starts at its advance.
  virtual Fixed Overhang(std::string_view /*word*/) const { return 0; }
  // The advance of one space.
  virtual Fixed SpaceWidth() const = 0;
  // The advances of the characters a listing is made of. When every digit
  // has the same advance and overhang and no pair of the listing's
  // characters is kerned, a listing's lines follow from arithmetic exactly.
  // Otherwise these are bounds no character of a listing exceeds, kerning
  // included (SpaceWidth too), so that lines reckoned with them never
  // overflow.
  virtual Fixed DigitWidth() const = 0;
  virtual Fixed MinusWidth() const = 0;
  // The bound for one digit (0 to 9), DigitWidth() at most: lines of
  // numbers whose digits differ are reckoned with each digit's own.
  virtual Fixed DigitAdvance(int /*digit*/) const { return DigitWidth(); }
  // How far the last digit of a line of numbers reaches past its advance
  // (the most any digit does): a line fits with it once, at its end.
  virtual Fixed DigitOverhang() const { return 0; }

  // How many characters (code points) of text the first line takes at
  // width, as the text is drawn: text starts a line, holds no line break,
  // and ends where a word ends or where the whole text does. A line breaks
  // after the spaces that follow a word, and a word wider than the line is
  // cut where it stops fitting; a line takes one character at least.
  //
  // This one adds the advances of words and spaces, which is exact where
  // glyphs are placed one advance after another (GDI). A shaping back end
  // asks its shaper instead, for kerning and contextual forms.
  virtual std::uint64_t LineLength(std::string_view text, Fixed width) const;
};

}  // namespace text_model
