#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace components {

// How another process, a test's probe or an assistive tool, reads the text
// of an output area (window class L"TarveloOutputArea"). WM_GETTEXTLENGTH
// and WM_GETTEXT give its length in UTF-16 units, clamped to INT_MAX, and
// its beginning. Any range of any text, up to kMaxRangeCharacters at a time,
// is read through WM_COPYDATA, whose data the system copies between
// processes:
//
//   The reader sends WM_COPYDATA to the area, wParam its own window, with
//   dwData = OutputAreaRangeMessage() and lpData a RangeRequest. Before that
//   call returns, the area sends WM_COPYDATA back to the reader's window with
//   the same dwData and lpData a RangeReplyHeader followed by the range's
//   characters in UTF-16 (cbData tells how many bytes). The request returns
//   TRUE when it was answered.
//
// The area only ever reads on such a request: it never changes the text, and
// a malformed request is refused (FALSE).

// The message's value, the same in every process on the desktop.
UINT OutputAreaRangeMessage();
inline constexpr wchar_t kOutputAreaRangeMessageName[] = L"Tarvelo.OutputArea.GetRange";
inline constexpr std::uint64_t kMaxRangeCharacters = 1 << 20;

struct RangeRequest {
  std::uint64_t from;   // the first character, in code points
  std::uint64_t count;  // characters wanted, cut to the text's end and the maximum
};

struct RangeReplyHeader {
  std::uint64_t length;  // the whole text, in code points
  std::uint64_t from;
  std::uint64_t count;  // code points that follow
  std::uint64_t anchor;
  std::uint64_t caret;
  std::uint64_t topLine;  // the first line shown
  std::uint64_t lineCount;
  std::uint64_t textVersion;  // counts the changes of the text
};

struct OutputAreaRange {
  RangeReplyHeader header;
  std::wstring text;
};

// The reader's side: asks the area window for a range and waits for the
// answer, at most timeoutMs. Nothing when there is none.
std::optional<OutputAreaRange> ReadOutputAreaRange(HWND area, std::uint64_t from,
                                                   std::uint64_t count, UINT timeoutMs = 10000);

}  // namespace components
