#pragma once

namespace components {

// A rectangle on the screen, in the back end's pixels: its top-left corner
// and its size.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where a window (the main window or one of its dialogs) that wants the
// outer rect wanted goes on a screen whose work area (the screen without its
// panels and taskbars) is workArea: where it wants to be if it fits there;
// else moved, no farther than needed, until it does. Its size never
// changes: a window larger than the work area keeps its top-left corner,
// with its title bar and close box, at the work area's.
ScreenRect PlaceInWorkArea(const ScreenRect& workArea, const ScreenRect& wanted) noexcept;

}  // namespace components
