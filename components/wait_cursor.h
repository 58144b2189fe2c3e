#pragma once

namespace components {

// Shows the wait cursor over the program's windows while one lives: a
// command whose work keeps the window from answering holds one around that
// work, so that the user sees it is busy. The cursor is taken back when the
// last one ends, also when the work fails.
class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

  // Whether the wait cursor shows now.
  static bool Shown() noexcept;
};

// What each back end does for it: show the wait cursor over every window of
// the program, or each window's own cursor again.
void ShowWaitCursor(bool shown);

}  // namespace components
