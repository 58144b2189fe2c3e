/*
 * Reads a range of characters from an output area's window, which may belong to another process,
 * with WM_COPYDATA in both directions. ReadOutputAreaRange makes a reader window and sends the
 * request; the reply reaches ReaderProc while that send is still waiting, and is stored in the
 * local optional whose address the window carries in its user data. The window is destroyed before
 * the function returns, so that address does not outlive the optional.
 */
#include "components/win32/output_area_probe.h"

#include <cstring>

namespace components {
namespace {

constexpr wchar_t kReaderClass[] = L"TarveloOutputAreaReader";

LRESULT CALLBACK ReaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  auto* range =
      reinterpret_cast<std::optional<OutputAreaRange>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The size is checked before the subtraction below, which would wrap for a reply shorter than
  // its header.
  if (range == nullptr || data == nullptr || data->dwData != OutputAreaRangeMessage() ||
      data->cbData < sizeof(RangeReplyHeader)) {
    return FALSE;
  }
  OutputAreaRange reply;
  std::memcpy(&reply.header, data->lpData, sizeof(RangeReplyHeader));
  // Counted from the bytes received, as header.count is in code points: 74 bytes less a header of
  // 64 make 5 units.
  const std::size_t units = (data->cbData - sizeof(RangeReplyHeader)) / sizeof(wchar_t);
  reply.text.resize(units);
  if (units != 0) {
    std::memcpy(reply.text.data(),
                static_cast<const char*>(data->lpData) + sizeof(RangeReplyHeader),
                units * sizeof(wchar_t));
  }
  *range = std::move(reply);
  return TRUE;
}

}  // namespace

UINT OutputAreaRangeMessage() {
  static const UINT message = RegisterWindowMessageW(kOutputAreaRangeMessageName);
  return message;
}

std::optional<OutputAreaRange> ReadOutputAreaRange(HWND area, std::uint64_t from,
                                                   std::uint64_t count, UINT timeoutMs) {
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ReaderProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kReaderClass;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) return std::nullopt;
  // A message-only window: it receives the reply and nothing else.
  HWND reader = CreateWindowExW(0, kReaderClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (reader == nullptr) return std::nullopt;
  std::optional<OutputAreaRange> range;
  // Must come before the send, as ReaderProc refuses a reply while there is no pointer.
  SetWindowLongPtrW(reader, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&range));
  RangeRequest request{from, count};
  COPYDATASTRUCT data{};
  data.dwData = OutputAreaRangeMessage();
  data.cbData = sizeof request;
  data.lpData = &request;
  DWORD_PTR answered = FALSE;
  const bool sent = SendMessageTimeoutW(area, WM_COPYDATA, reinterpret_cast<WPARAM>(reader),
                                        reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                        timeoutMs, &answered) != 0;
  DestroyWindow(reader);
  // Even after a TRUE, range is empty if ReaderProc took no reply.
  if (!sent || answered != TRUE) return std::nullopt;
  return range;
}

}  // namespace components
