#pragma once

#include <QString>

class QWidget;

namespace components {

// The program's icon as the window system gets it, from the images in a
// folder (one size each, smallest first by name): at first the sizes that
// title bars and task bars show, up to kFirstIconSize px, and the larger
// ones, for window switchers and dense screens, once the main window has
// painted for the first time, so that decoding them (nine tenths of the
// pixels are in the 128 and 256 px images) and handing them to the window
// system do not hold that paint back. (A window that starts minimised gets
// them when first shown.)
inline constexpr int kFirstIconSize = 32;

// Sets the application's icon to the sizes up to kFirstIconSize.
void SetFirstWindowIcon(const QString& folder);

// Sets the application's icon to every size once window, shown, has first
// painted.
void CompleteWindowIconAfterFirstPaint(QWidget& window, const QString& folder);

}  // namespace components
