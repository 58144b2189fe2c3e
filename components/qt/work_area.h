#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace components {

// Where a top-level window whose frame wants to stand at frame goes, its
// frame's top-left corner: inside the work area of the screen that holds
// frame's centre (PlaceInWorkArea), in Qt's device-independent pixels.
QPoint FramePlaceInWorkArea(const QRect& frame);

// Moves window into the work area of its screen where its frame leaves some
// of it outside. False, moving nothing, while it is not yet on screen with
// its frame: its place is not known then.
bool MoveIntoWorkArea(QWidget& window);

// Moves dialog, once it is on screen with its frame, into the work area of
// its screen where the place Qt or the window manager gave it would leave
// some of it outside. Done once: then the user may move it anywhere.
void KeepInWorkArea(QWidget& dialog);

}  // namespace components
