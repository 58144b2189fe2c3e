#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "components/text_model/output_area_controller.h"

namespace components {

class OutputAreaMsaaObject;
class OutputAreaWindow;

// What assistive technology gets of an output area on Windows, as of a
// system multi-line edit control: the messages other programs read it by
// (output_area_messages.h), an MSAA object of its own (role text, its
// name, the view's text as its value), and the events a screen reader
// follows: EVENT_OBJECT_VALUECHANGE of the client object when the text or
// the view changes, EVENT_OBJECT_LOCATIONCHANGE of the caret (OBJID_CARET)
// when the caret moves on screen, EVENT_OBJECT_TEXTSELECTIONCHANGED of the
// client object when a selection is made, changed or ended, and
// EVENT_SYSTEM_ALERT of the refusal's element when input is refused. Windows sends
// the caret's event for the
// system caret itself, Wine does not, and a screen reader takes a second
// one for the same place as nothing new.
//
// The object given out may outlive the area: it is cut off when the area
// goes, and answers nothing after that.
class OutputAreaReaders {
 public:
  explicit OutputAreaReaders(OutputAreaWindow& window);
  ~OutputAreaReaders();
  OutputAreaReaders(const OutputAreaReaders&) = delete;
  OutputAreaReaders& operator=(const OutputAreaReaders&) = delete;

  // What a screen reader names the area by.
  const std::wstring& Name() const noexcept { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }

  OutputAreaWindow& AreaWindow() const noexcept { return window_; }

  // Has readers say why input was refused: the MSAA object's alert
  // element (OutputAreaMsaaObject::kRefusal) takes the message as its name,
  // and EVENT_SYSTEM_ALERT names it, as readers speak an alert at once.
  void Announce(std::wstring message);
  const std::wstring& Refusal() const noexcept { return refusal_; }

  // The area's window procedure asks first: the reading messages and
  // WM_GETOBJECT. Nothing for the others.
  std::optional<LRESULT> Answer(UINT message, WPARAM wParam, LPARAM lParam);
  // Tells readers what the area's controller says changed, once the system
  // caret stands where it goes.
  void Tell(const text_model::AccessibilityNews& news);

 private:
  OutputAreaWindow& window_;
  std::wstring name_;
  std::wstring refusal_;
  OutputAreaMsaaObject* object_ = nullptr;  // given out; one reference ours
};

}  // namespace components
