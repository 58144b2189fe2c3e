/*
 * Each conversion calls the system twice: once without a buffer to learn the length, then to fill
 * a string of exactly that size.
 */
#include "components/win32/wide_text.h"

#include <climits>
#include <stdexcept>

namespace components {

std::wstring Utf8ToWide(std::string_view text) {
  // The system call rejects a length of zero, so empty text is answered here.
  if (text.empty()) return {};
  // The system takes lengths as int; a larger size would be cut by the cast below.
  if (text.size() > INT_MAX) throw std::length_error("text too long to convert");
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), units);
  return wide;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  if (text.size() > INT_MAX) throw std::length_error("text too long to convert");
  const int size = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

std::string WindowTextUtf8(HWND handle) {
  const int length = GetWindowTextLengthW(handle);
  if (length <= 0) return {};
  // One unit more for the terminating null: a text of 5 units needs 6, and the resize below drops
  // the extra one.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(handle, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return WideToUtf8(text);
}

}  // namespace components
