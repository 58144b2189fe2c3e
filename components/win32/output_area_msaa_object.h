#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

namespace components {

class OutputAreaReaders;

// The output area's MSAA object, as a screen reader finds it through
// WM_GETOBJECT: an editable text (ROLE_SYSTEM_TEXT, never read-only) with
// the area's name and, as its value, the text of the view that the edit
// messages read (output_area_messages.h); setting the value replaces that
// text, as the user's edit. Its description is where the caret is in the
// whole text, "ред 5 од 100". It has no children, but one element, kRefusal:
// an alert whose name is what the area last said of a refusal, which
// readers read when EVENT_SYSTEM_ALERT names it. Its parent, its siblings
// and what lies at a point outside it are the system's, as for any window.
//
// A COM object: it lives as long as its references, and once Detach has
// cut it from the area it answers only with errors.
class OutputAreaMsaaObject final : public IAccessible, public IOleWindow {
 public:
  // The element that says why input was refused.
  static constexpr LONG kRefusal = 1;

  // One reference, the caller's.
  explicit OutputAreaMsaaObject(OutputAreaReaders& owner);
  OutputAreaMsaaObject(const OutputAreaMsaaObject&) = delete;
  OutputAreaMsaaObject& operator=(const OutputAreaMsaaObject&) = delete;

  void Detach() noexcept;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: no type information; MSAA clients call IAccessible itself.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

  // IOleWindow: the area's window, for WindowFromAccessibleObject.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;

 private:
  ~OutputAreaMsaaObject();
  // The window while attached, else nullptr.
  HWND Window() const noexcept;
  // The system's object for the window, for what a window's object does
  // the same for every window: its parent and siblings.
  IAccessible* Standard();

  LONG references_ = 1;
  OutputAreaReaders* owner_;
  IAccessible* standard_ = nullptr;
};

}  // namespace components
