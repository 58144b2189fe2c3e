#include "components/win32/label.h"

#include <string>

namespace components {

// SS_NOPREFIX: the text shows as written, an "&" too, and is measured so.
TLabel::TLabel(TForm& form) : TControl(form, L"STATIC", SS_LEFT | SS_NOPREFIX, 0) {}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void TLabel::SetText(const std::string& text) {
  TControl::SetText(text);
  FitToText();
}

void TLabel::FitToText() {
  if (!autoSize_) return;
  const int length = GetWindowTextLengthW(Handle());
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(Handle(), text.data(), length + 1);
  const HDC dc = GetDC(Handle());
  if (dc == nullptr) return;
  const HGDIOBJ previous = SelectObject(dc, Font());
  SIZE size{0, 0};
  TEXTMETRICW metrics{};
  GetTextExtentPoint32W(dc, text.c_str(), length, &size);
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(Handle(), dc);
  // An empty caption is still one line high.
  SetPhysicalSize(size.cx, metrics.tmHeight);
}

}  // namespace components
