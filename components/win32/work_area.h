#pragma once

#include <windows.h>

namespace components {

// The outer rect a top-level window that wants to stand at wanted is given:
// inside the work area of the monitor nearest to wanted (PlaceInWorkArea),
// its size unchanged.
RECT PlaceInMonitorWorkArea(const RECT& wanted) noexcept;

}  // namespace components
