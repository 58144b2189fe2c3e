#include "components/win32/output_area_readers.h"

#include <oleacc.h>

#include <utility>

#include "components/win32/output_area_messages.h"
#include "components/win32/output_area_msaa_object.h"
#include "components/win32/output_area_window.h"

namespace components {

OutputAreaReaders::OutputAreaReaders(OutputAreaWindow& window) : window_(window) {}

OutputAreaReaders::~OutputAreaReaders() {
  if (object_ == nullptr) return;
  // Readers that still hold the object get an error from now on.
  object_->Detach();
  CoDisconnectObject(static_cast<IAccessible*>(object_), 0);
  object_->Release();
}

std::optional<LRESULT> OutputAreaReaders::Answer(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_GETOBJECT) return AnswerReadingMessage(window_, message, wParam, lParam);
  // The client object is ours; the window's frame, caret and scroll bar are
  // the system's.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return std::nullopt;
  if (object_ == nullptr) object_ = new OutputAreaMsaaObject(*this);
  const LRESULT reference =
      LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(object_));
  // Without COM on the thread, the system's proxy answers instead.
  if (FAILED(static_cast<HRESULT>(reference))) return std::nullopt;
  return reference;
}

void OutputAreaReaders::Announce(std::wstring message) {
  refusal_ = std::move(message);
  NotifyWinEvent(EVENT_SYSTEM_ALERT, window_.Handle(), OBJID_CLIENT,
                 OutputAreaMsaaObject::kRefusal);
}

void OutputAreaReaders::Tell(const text_model::AccessibilityNews& news) {
  const HWND window = window_.Handle();
  // Any change of the view's text, a move of its window with the caret
  // too: its offsets changed, and readers read the value again.
  if (news.text) NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
  if (news.caretPlaceMoved) {
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, window, OBJID_CARET, CHILDID_SELF);
  }
  // After the caret, as Qt's bridge tells it.
  if (news.selectionEndsMoved) {
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, window, OBJID_CLIENT, CHILDID_SELF);
  }
}

}  // namespace components
