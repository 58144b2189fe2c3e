/*
 * Converts Win32 edge rectangles to position and size for PlaceInWorkArea and back, using the
 * nearest monitor's work area.
 */
#include "components/win32/work_area.h"

#include "components/window_placement.h"

namespace components {

RECT PlaceInMonitorWorkArea(const RECT& wanted) noexcept {
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless cbSize is set beforehand.
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return wanted;
  }
  const RECT& work = monitor.rcWork;
  const ScreenRect placed = PlaceInWorkArea(
      {work.left, work.top, work.right - work.left, work.bottom - work.top},
      {wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top});
  // With a work area spanning 0..1920, wanted edges 1800..2200 become 1520..1920.
  return RECT{placed.left, placed.top, placed.left + placed.width, placed.top + placed.height};
}

}  // namespace components
