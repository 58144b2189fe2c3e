#include "components/win32/output_area_accessibility.h"

#include <oleacc.h>

#include "components/win32/output_area_accessible.h"
#include "components/win32/output_area_messages.h"
#include "components/win32/output_area_window.h"

namespace components {

OutputAreaAccessibility::OutputAreaAccessibility(OutputAreaWindow& area) : area_(area) {}

OutputAreaAccessibility::~OutputAreaAccessibility() {
  if (object_ == nullptr) return;
  // Readers that still hold the object get an error from now on.
  object_->Detach();
  // Cuts remote connections too; our own reference is dropped last, so the object exists through
  // both steps.
  CoDisconnectObject(static_cast<IAccessible*>(object_), 0);
  object_->Release();
}

const text_model::AccessibleText& OutputAreaAccessibility::View() {
  view_.Follow(area_.Model(), area_.Layout(), area_.TextVersion());
  return view_;
}

std::optional<LRESULT> OutputAreaAccessibility::Answer(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_GETOBJECT) return AnswerReadingMessage(area_, view_, message, wParam, lParam);
  // The client object is ours; the window's frame, caret and scroll bar are
  // the system's.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return std::nullopt;
  if (object_ == nullptr) object_ = new OutputAreaAccessible(*this);
  const LRESULT reference =
      LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(object_));
  // Without COM on the thread, the system's proxy answers instead.
  if (FAILED(static_cast<HRESULT>(reference))) return std::nullopt;
  return reference;
}

void OutputAreaAccessibility::CaretPlaced() {
  const HWND window = area_.Handle();
  if (window == nullptr) return;
  const text_model::AccessibleText& view = View();
  if (area_.TextVersion() != told_.version || view.Base() != told_.base ||
      view.Length() != told_.length) {
    told_.version = area_.TextVersion();
    told_.base = view.Base();
    told_.length = view.Length();
    if (view_.TakeChange()) {
      NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
    }
  }
  if (GetFocus() != window) {
    told_.caret.reset();
    return;
  }
  const RECT at = area_.CharacterRect(area_.Model().Caret());
  if (!told_.caret || told_.caret->x != at.left || told_.caret->y != at.top) {
    told_.caret = POINT{at.left, at.top};
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, window, OBJID_CARET, CHILDID_SELF);
  }
  // A selection made, changed or ended, after the caret as Qt's bridge
  // tells it; a caret that only moves is the caret's event alone.
  const std::pair selection{area_.Model().SelectionStart(), area_.Model().SelectionEnd()};
  if (selection != told_.selection &&
      (told_.selection.first != told_.selection.second || selection.first != selection.second)) {
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, window, OBJID_CLIENT, CHILDID_SELF);
  }
  told_.selection = selection;
}

}  // namespace components
