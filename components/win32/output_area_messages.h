#pragma once

#include <windows.h>

#include <optional>

#include "components/text_model/accessible_text.h"

namespace components {

class OutputAreaWindow;

// The messages other programs read an output area by, screen readers
// among them, answered as a system multi-line edit control answers them.
//
// They count in 32 bits and a text may be 51 GB, so every one of them but
// the range message speaks of the same view of the text: the window that
// text_model::AccessibleText offers, which is the whole text up to
// 1,048,576 characters, and past that the area's wrapped lines from 100
// before the caret's to 100 after it, moved when the caret leaves their
// middle half. Offsets are UTF-16 units from the view's start, lines are
// the area's wrapped lines counted from the view's first. So the line at
// the caret is right at any offset of any text, and a text that fits the
// view reads exactly as an edit control's (but for line breaks, one unit
// each here, where an edit control has CR LF). When the view moves, its
// offsets change with it, and the area tells readers so by
// EVENT_OBJECT_VALUECHANGE, as it does for every change of the text.
//
//   WM_GETTEXTLENGTH, WM_GETTEXT  the view's length and text; WM_GETTEXT
//       never cuts a surrogate pair
//   EM_GETSEL, EM_EXGETSEL        the selection's ends; EM_GETSEL returns -1
//       when one is past 65535, as an edit control does
//   EM_SETSEL                     selects from wParam (the anchor) to lParam
//       (the caret), each cut to the view; a wParam of -1 keeps the caret
//       and drops the selection; as the user's selection, it scrolls
//   EM_LINEFROMCHAR, EM_EXLINEFROMCHAR  the line of an offset; of -1, the
//       line of the selection's start, or of the caret
//   EM_LINEINDEX                  a line's first offset, -1 past the last
//       line; of -1, the caret's line's
//   EM_LINELENGTH                 the length of the line of an offset,
//       without its line break; of -1, the characters the selection leaves
//       on the lines it touches
//   EM_GETLINE                    a line's text, without its line break and
//       without a terminator, as much as the WORD at lParam says
//   EM_GETLINECOUNT               the view's lines, one at least
//   EM_GETFIRSTVISIBLELINE        the first line shown, brought into the view
//   EM_POSFROMCHAR                the client coordinates of an offset's
//       character, -1 from the view's end on
//   EM_CHARFROMPOS                the offset and line nearest a client point,
//       16 bits each, -1 outside the client area
//   EM_GETLIMITTEXT               how many characters typing may bring the
//       text to: MaxLength, else 0x7FFFFFFE
//   WM_COPYDATA                   any range of the whole text at 64-bit
//       offsets, as output_area_probe.h says
//
// Messages are answered between commands only, like every message of the
// area's window. Nothing for any other message.
std::optional<LRESULT> AnswerReadingMessage(OutputAreaWindow& area, UINT message, WPARAM wParam,
                                            LPARAM lParam);

}  // namespace components
