#pragma once

#include <algorithm>
#include <limits>

namespace components {

// A description gives places and sizes in pixels of a screen of 96 pixels
// per inch. On a screen of another resolution the window's font is as many
// points, so more pixels, and every length of the description is scaled
// with it: the window, its place and its controls keep their proportions
// to the text.
inline constexpr int kDesignedPixelsPerInch = 96;

// A length of the description on a screen of pixelsPerInch, rounded half
// away from zero, as Windows' MulDiv rounds; held to the range of int.
constexpr int ScaleToResolution(int length, int pixelsPerInch) noexcept {
  const long long product = static_cast<long long>(length) * pixelsPerInch;
  const long long half = kDesignedPixelsPerInch / 2;
  const long long scaled = product >= 0 ? (product + half) / kDesignedPixelsPerInch
                                        : -((-product + half) / kDesignedPixelsPerInch);
  return static_cast<int>(std::clamp<long long>(scaled, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace components
