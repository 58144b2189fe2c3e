/*
 * Answers the edit-control messages by which other programs read an output area, and a WM_COPYDATA
 * request for any range of its whole text. AnswerReadingMessage picks the helper for each message.
 * The edit messages work on the offered text, a view whose offsets and line numbers are its own:
 * ToArea and FromArea convert offsets between it and the area's 64-bit positions. The range
 * request goes past the view to the area's model and sends its reply as a second WM_COPYDATA to
 * the reader.
 */
#include "components/win32/output_area_messages.h"

#include <richedit.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "components/win32/output_area_probe.h"
#include "components/win32/output_area_window.h"
#include "components/win32/wide_text.h"

namespace components {
namespace {

using Range = text_model::AccessibleText::Range;

// An offset of a message, cut to the view: edit controls take them
// unsigned, so -1 and every other negative one is the end.
int ViewOffset(const text_model::AccessibleText& offered, WPARAM offset) {
  return offset > static_cast<WPARAM>(offered.Length()) ? offered.Length()
                                                        : static_cast<int>(offset);
}

// A line's end without its line break (CR LF counts as one).
int ShownEnd(const text_model::AccessibleText& offered, Range line) {
  // For a line "ab\r\n" at 0 to 4, the LF takes the end to 3 and the CR before it to 2. The tests
  // against line.start keep an empty line from reaching into the one before.
  const std::u16string& text = offered.Text();
  int end = line.end;
  if (end > line.start && text_model::IsLineBreak(text[static_cast<std::size_t>(end - 1)])) {
    --end;
    if (end > line.start && text[static_cast<std::size_t>(end)] == u'\n' &&
        text[static_cast<std::size_t>(end - 1)] == u'\r') {
      --end;
    }
  }
  return end;
}

// Falls back to an empty range at 0 when the view has no such line.
Range LineOfOffset(const text_model::AccessibleText& offered, int offset) {
  return offered.Line(offered.LineAt(offset)).value_or(Range{});
}

// The offset is any character's in the line, not a line number; -1 asks about the selection
// instead.
LRESULT LineLength(const text_model::AccessibleText& offered, WPARAM offset) {
  if (static_cast<int>(offset) != -1) {
    const Range line = LineOfOffset(offered, ViewOffset(offered, offset));
    return ShownEnd(offered, line) - line.start;
  }
  // What the selection leaves of the lines it touches: before its start on
  // the first, after its end on the last.
  const Range selection = offered.Selection();
  // With "abcd\r\n" at 0 to 6, "efgh" at 6 to 10 and a selection from 1 to 8, one character is
  // left before it and two after, so the answer is 3. The max gives 0 when the selection ends
  // inside the line break, past the line's shown end.
  const Range first = LineOfOffset(offered, selection.start);
  const Range last = LineOfOffset(offered, selection.end);
  return (selection.start - first.start) + std::max(0, ShownEnd(offered, last) - selection.end);
}

LRESULT CopyLine(const text_model::AccessibleText& offered, WPARAM lineNumber, LPARAM buffer) {
  auto* units = reinterpret_cast<wchar_t*>(buffer);
  if (units == nullptr || lineNumber > static_cast<WPARAM>(INT_MAX)) return 0;
  const std::optional<Range> line = offered.Line(static_cast<int>(lineNumber));
  if (!line) return 0;
  // The buffer's size, in units, stands in its first unit.
  WORD room = 0;
  // Read before the copy below, which overwrites that first unit.
  std::memcpy(&room, units, sizeof room);
  const int copied = std::min<int>(room, ShownEnd(offered, *line) - line->start);
  if (copied > 0) {
    std::memcpy(units, offered.Text().data() + line->start,
                static_cast<std::size_t>(copied) * sizeof(wchar_t));
  }
  // No terminator is written: the count returned is all that tells the caller where the line ends.
  return copied;
}

LRESULT CopyText(const text_model::AccessibleText& offered, WPARAM room, LPARAM buffer) {
  auto* units = reinterpret_cast<wchar_t*>(buffer);
  if (units == nullptr || room == 0) return 0;
  const std::u16string& text = offered.Text();
  // room counts the terminator: with room 5 a text of ten units is cut to four, then to three if
  // the fourth is a high surrogate, so that no pair is split.
  std::size_t copied = std::min<std::size_t>(text.size(), room - 1);  // and the terminator
  if (copied != 0 && copied < text.size() &&
      text_model::IsHighSurrogate(static_cast<wchar_t>(text[copied - 1])))
    --copied;
  if (copied != 0) std::memcpy(units, text.data(), copied * sizeof(wchar_t));
  units[copied] = L'\0';
  return static_cast<LRESULT>(copied);
}

LRESULT GetSelection(const text_model::AccessibleText& offered, WPARAM start, LPARAM end) {
  const Range selection = offered.Selection();
  if (auto* out = reinterpret_cast<DWORD*>(start)) *out = static_cast<DWORD>(selection.start);
  if (auto* out = reinterpret_cast<DWORD*>(end)) *out = static_cast<DWORD>(selection.end);
  // The message's result has 16 bits for each end. Beyond 65535 it is -1, while the two DWORDs
  // above, where given, still carry the full offsets.
  if (selection.start > 0xFFFF || selection.end > 0xFFFF) return -1;
  return MAKELRESULT(selection.start, selection.end);
}

void SetSelection(OutputAreaWindow& area, const text_model::AccessibleText& offered, WPARAM anchor,
                  LPARAM caret) {
  // A caret of -1 becomes the view's end, so 0 and -1 together select the whole view.
  const std::uint64_t to = offered.ToArea(ViewOffset(offered, static_cast<WPARAM>(caret)));
  // An anchor of -1 removes the selection and leaves the caret where it is.
  if (static_cast<int>(anchor) == -1) {
    const std::uint64_t at = area.Controller().Model().Caret();
    area.Controller().Select(at, at);
    return;
  }
  area.Controller().Select(offered.ToArea(ViewOffset(offered, anchor)), to);
}

LRESULT LineFromOffset(const text_model::AccessibleText& offered, LPARAM offset) {
  if (static_cast<int>(offset) == -1) {
    // An edit control's current line: the selection's start's, or the caret's.
    const Range selection = offered.Selection();
    return offered.LineAt(selection.start != selection.end ? selection.start : offered.Caret());
  }
  // An offset past the view counts as its end and so gives that position's line.
  return offered.LineAt(ViewOffset(offered, static_cast<WPARAM>(offset)));
}

LRESULT PositionOf(const OutputAreaWindow& area, const text_model::AccessibleText& offered,
                   WPARAM offset) {
  // The view's end is no character and has no position here, unlike in the calls that cut an
  // offset to the view.
  if (offset >= static_cast<WPARAM>(offered.Length())) return -1;
  const RECT at = area.CharacterRect(offered.ToArea(static_cast<int>(offset)));
  return MAKELRESULT(static_cast<WORD>(static_cast<SHORT>(at.left)),
                     static_cast<WORD>(static_cast<SHORT>(at.top)));
}

LRESULT OffsetAtPoint(const OutputAreaWindow& area, const text_model::AccessibleText& offered,
                      LPARAM point) {
  // The words are read as signed, so a point left of or above the window stays negative and fails
  // the test against the client area.
  const POINT at{static_cast<SHORT>(LOWORD(point)), static_cast<SHORT>(HIWORD(point))};
  RECT client{};
  GetClientRect(area.Handle(), &client);
  if (!PtInRect(&client, at)) return -1;
  const int offset = offered.FromArea(area.OffsetAt(at));
  // Offset and line are each cut to their low 16 bits: offset 65537 comes back as 1.
  return MAKELRESULT(static_cast<WORD>(offset), static_cast<WORD>(offered.LineAt(offset)));
}

LRESULT FirstVisibleLine(const OutputAreaWindow& area, const text_model::AccessibleText& offered) {
  const std::uint64_t first = area.Controller().Layout().LineOf(offered.Base());
  const std::uint64_t top = area.Controller().TopLine();
  const auto last = static_cast<std::uint64_t>(offered.LineCount() - 1);
  return static_cast<LRESULT>(top <= first ? 0 : std::min(top - first, last));
}

// The whole text's range through WM_COPYDATA (output_area_probe.h).
LRESULT AnswerRangeRequest(const OutputAreaWindow& area, HWND reader,
                           const COPYDATASTRUCT& request) {
  // The size must match exactly, since the bytes are copied straight into a RangeRequest.
  if (request.cbData != sizeof(RangeRequest) || request.lpData == nullptr || !IsWindow(reader)) {
    return FALSE;
  }
  RangeRequest wanted{};
  std::memcpy(&wanted, request.lpData, sizeof wanted);
  const listing::AreaText& text = area.Controller().Model().Text();
  const text_model::LineLayout& layout = area.Controller().Layout();
  RangeReplyHeader header{};
  header.length = text.Length();
  // The start is cut first, so that the subtraction in the next line cannot wrap. In a text of
  // 100, a request for 50 from 90 gets at most 10, and one from 500 gets a header with from 100
  // and count 0.
  header.from = std::min(wanted.from, text.Length());
  header.count = std::min({wanted.count, kMaxRangeCharacters, text.Length() - header.from});
  header.anchor = area.Controller().Model().Anchor();
  header.caret = area.Controller().Model().Caret();
  header.topLine = area.Controller().TopLine();
  header.lineCount = layout.LineCount();
  header.textVersion = area.Controller().TextVersion();
  const std::wstring characters = Widen(text.Read(header.from, header.count));
  // One block holds the header followed directly by the UTF-16 units, without a terminator. It
  // must live until the send below returns.
  std::vector<char> reply(sizeof header + characters.size() * sizeof(wchar_t));
  std::memcpy(reply.data(), &header, sizeof header);
  if (!characters.empty()) {
    std::memcpy(reply.data() + sizeof header, characters.data(),
                characters.size() * sizeof(wchar_t));
  }
  COPYDATASTRUCT data{};
  data.dwData = OutputAreaRangeMessage();
  data.cbData = static_cast<DWORD>(reply.size());
  data.lpData = reply.data();
  DWORD_PTR answered = FALSE;
  // A reader that does not answer in time must not hold the window.
  SendMessageTimeoutW(reader, WM_COPYDATA, reinterpret_cast<WPARAM>(area.Handle()),
                      reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &answered);
  return TRUE;
}

}  // namespace

std::optional<LRESULT> AnswerReadingMessage(OutputAreaWindow& area, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  // The offered text as the area is now, for the messages that read it.
  const auto offered = [&]() -> const text_model::AccessibleText& {
    // Fetched only by the cases that need it, so that messages not answered here do not ask for
    // the view.
    return area.Controller().Offered();
  };
  switch (message) {
    case WM_GETTEXTLENGTH:
      return offered().Length();
    case WM_GETTEXT:
      return CopyText(offered(), wParam, lParam);
    case EM_GETSEL:
      return GetSelection(offered(), wParam, lParam);
    case EM_EXGETSEL:
      // Gives both ends in full, without the 16-bit limit of EM_GETSEL's result.
      if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) {
        const Range selection = offered().Selection();
        range->cpMin = selection.start;
        range->cpMax = selection.end;
      }
      return 0;
    case EM_SETSEL:
      SetSelection(area, offered(), wParam, lParam);
      return 0;
    case EM_LINEFROMCHAR:
      return LineFromOffset(offered(), static_cast<LPARAM>(wParam));
    case EM_EXLINEFROMCHAR:
      return LineFromOffset(offered(), lParam);
    case EM_LINEINDEX: {
      const text_model::AccessibleText& shown = offered();
      // -1 means the caret's line. The cast to int comes first, so that a -1 widened from 32 bits
      // is recognised too; other values above INT_MAX become a line number of -1.
      const int line = static_cast<int>(wParam) == -1          ? shown.LineAt(shown.Caret())
                       : wParam > static_cast<WPARAM>(INT_MAX) ? -1
                                                               : static_cast<int>(wParam);
      const std::optional<Range> range = shown.Line(line);
      return range ? range->start : -1;
    }
    case EM_LINELENGTH:
      return LineLength(offered(), wParam);
    case EM_GETLINE:
      return CopyLine(offered(), wParam, lParam);
    case EM_GETLINECOUNT:
      return offered().LineCount();
    case EM_GETFIRSTVISIBLELINE:
      return FirstVisibleLine(area, offered());
    case EM_POSFROMCHAR:
      return PositionOf(area, offered(), wParam);
    case EM_CHARFROMPOS:
      return OffsetAtPoint(area, offered(), lParam);
    case EM_GETLIMITTEXT:
      return area.MaxLength() > 0 ? area.MaxLength() : 0x7FFFFFFE;
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      // WM_COPYDATA with another tag is left to the caller, as it may be meant for someone else.
      if (data == nullptr || data->dwData != OutputAreaRangeMessage()) return std::nullopt;
      return AnswerRangeRequest(area, reinterpret_cast<HWND>(wParam), *data);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace components
