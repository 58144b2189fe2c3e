#pragma once

// What the tests of the Windows output area share: the errors its handlers
// let escape, the texts they list, the program's window font, and the class
// of the top-level window the area lives in.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "listing/area_text.h"

namespace components {

// What reached the error display, in order.
extern std::vector<std::string> escapedErrors;

}  // namespace components

namespace output_area_fixture {

inline listing::AreaText Listing(std::int64_t lower, std::int64_t upper) {
  listing::AreaText text;
  text.AppendListing({lower, upper});
  return text;
}

inline listing::AreaText FullRangeText() { return Listing(-2147483647 - 1, 2147483647); }

// The program's window font: 8 points of a sans-serif face.
inline HFONT CreateWindowFont(int height = -11) {
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

inline void RegisterHostClass(const wchar_t* name, WNDPROC procedure = DefWindowProcW) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  RegisterClassW(&windowClass);
}

}  // namespace output_area_fixture
