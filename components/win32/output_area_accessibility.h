#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "components/text_model/accessible_text.h"

namespace components {

class OutputAreaAccessible;
class OutputAreaWindow;

// What assistive technology gets of an output area on Windows, as of a
// system multi-line edit control: the messages other programs read it by
// (output_area_messages.h), an MSAA object of its own (role text, its
// name, the view's text as its value), and the events a screen reader
// follows: EVENT_OBJECT_VALUECHANGE of the client object when the text or
// the view changes, EVENT_OBJECT_LOCATIONCHANGE of the caret (OBJID_CARET)
// when the caret moves on screen, EVENT_OBJECT_TEXTSELECTIONCHANGED of the
// client object when a selection is made, changed or ended. Windows sends the caret's event for the
// system caret itself, Wine does not, and a screen reader takes a second
// one for the same place as nothing new.
//
// The object given out may outlive the area: it is cut off when the area
// goes, and answers nothing after that.
class OutputAreaAccessibility {
 public:
  explicit OutputAreaAccessibility(OutputAreaWindow& area);
  ~OutputAreaAccessibility();
  OutputAreaAccessibility(const OutputAreaAccessibility&) = delete;
  OutputAreaAccessibility& operator=(const OutputAreaAccessibility&) = delete;

  // What a screen reader names the area by.
  const std::wstring& Name() const noexcept { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }

  OutputAreaWindow& Area() const noexcept { return area_; }
  // The view of the text (output_area_messages.h), as the area is now.
  const text_model::AccessibleText& View();

  // The area's window procedure asks first: the reading messages and
  // WM_GETOBJECT. Nothing for the others.
  std::optional<LRESULT> Answer(UINT message, WPARAM wParam, LPARAM lParam);
  // After every placing of the caret, and so after every change of the text
  // or the view, once the system caret stands where it goes: tells readers
  // what changed.
  void CaretPlaced();

 private:
  OutputAreaWindow& area_;
  std::wstring name_;
  text_model::AccessibleText view_;
  OutputAreaAccessible* object_ = nullptr;  // given out; one reference ours
  // The view and the caret as readers were last told of them.
  struct Told {
    std::uint64_t version = 0;
    std::uint64_t base = 0;
    int length = -1;
    std::optional<POINT> caret;  // while the area has the focus
    // The selection's ends in the area's text, as last told while focused.
    std::pair<std::uint64_t, std::uint64_t> selection{0, 0};
  };
  Told told_;
};

}  // namespace components
