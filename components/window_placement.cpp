#include "components/window_placement.h"

#include <algorithm>

namespace components {
namespace {

// The start of a span of length that wants to start at wanted, within the
// span of room from start: moved back from the far end first, then forward
// to the near one, so that the near end stays in view when it cannot all.
int PlaceSpan(int start, int room, int wanted, int length) noexcept {
  const int farthest = start + room - length;
  return std::max(start, std::min(wanted, farthest));
}

}  // namespace

ScreenRect PlaceInWorkArea(const ScreenRect& workArea, const ScreenRect& wanted) noexcept {
  // No work area known: the window stays where it wants to be.
  if (workArea.width <= 0 || workArea.height <= 0) return wanted;
  return ScreenRect{PlaceSpan(workArea.left, workArea.width, wanted.left, wanted.width),
                    PlaceSpan(workArea.top, workArea.height, wanted.top, wanted.height),
                    wanted.width, wanted.height};
}

}  // namespace components
