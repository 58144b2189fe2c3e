#pragma once

#include "components/win32/control.h"
#include "components/win32/object.h"

namespace components {

// A push button (a BUTTON window). Clicking it, or Space or Enter while it
// has the focus, fires OnClick. It is never a default or cancel button.
class TButton : public TControl {
 public:
  explicit TButton(TForm& form);

  TNotifyEvent OnClick;

  // Fires OnClick as a click does; what the handler throws goes to the
  // error display.
  void Click();

  void Notify(WORD code) override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace components
