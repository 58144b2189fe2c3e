#pragma once

#include "components/win32/control.h"

namespace components {

// A caption (a STATIC window) that never takes the focus and sizes itself
// to its text in the window's font.
class TLabel : public TControl {
 public:
  explicit TLabel(TForm& form);

  bool AutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool autoSize);
  void SetText(const std::string& text) override;

  void Loaded() override { FitToText(); }
  void FontChanged() override { FitToText(); }

 private:
  void FitToText();

  bool autoSize_ = true;
};

}  // namespace components
