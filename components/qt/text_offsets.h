#pragma once

#include <QString>
#include <cstdint>

namespace components {

// Between the area's offsets, in code points, and QString's, in UTF-16
// units: a character beyond the Basic Multilingual Plane is two of those.

// The QString index of the character codePoints into text.
inline int Utf16Index(const QString& text, std::uint64_t codePoints) {
  int index = 0;
  for (; codePoints > 0 && index < text.size(); --codePoints) {
    index += text[index].isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
  }
  return index;
}

// The characters in text before the QString index.
inline std::uint64_t CodePointIndex(const QString& text, int index) {
  std::uint64_t codePoints = 0;
  for (int i = 0; i < index && i < text.size(); ++i) {
    if (!text[i].isLowSurrogate() || i == 0 || !text[i - 1].isHighSurrogate()) ++codePoints;
  }
  return codePoints;
}

}  // namespace components
