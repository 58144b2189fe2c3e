#pragma once

#include <ole2.h>
#include <windows.h>

#include <string_view>

namespace components {

// The output area's selection dragged out through OLE drag and drop, as
// text (CF_UNICODETEXT): runs the drag until it ends and returns what the
// target did with it (DROPEFFECT_MOVE, _COPY or _NONE). A plain drag moves
// it, Ctrl copies it, Esc or the right button cancels, as in the system's
// edit controls. Without OLE on the thread there is no drag: _NONE.
DWORD DragTextOut(std::wstring_view text);

}  // namespace components
