/*
 * Answers COM accessibility calls for one output area by reading the area's live state through a
 * borrowed owner pointer, and keeps no copy of the text. The name and the refusal come from the
 * owner, the value and the caret's place from the area's controller, and focus, visibility and
 * geometry from the system. The accessible getters check in a fixed order: the out pointer, which
 * they then clear, next the attachment through Window(), and last the child id where one is
 * passed. Detach clears the owner, so calls that need the area then return RPC_E_DISCONNECTED,
 * while reference counting goes on until the last Release deletes the object.
 */
#include "components/win32/output_area_msaa_object.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "components/win32/output_area_readers.h"
#include "components/win32/output_area_window.h"
#include "components/win32/wide_text.h"

namespace components {
namespace {

// The type is tested before lVal because the VARIANT's value is a union: a VT_EMPTY or VT_DISPATCH
// argument has no meaningful lVal and counts as neither self nor refusal.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
bool IsRefusal(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == OutputAreaMsaaObject::kRefusal;
}

// What COM hands over as a BSTR; nothing for an empty text.
HRESULT Give(const wchar_t* text, std::size_t length, BSTR* out) {
  // Leaves *out untouched, so callers must have set it to nullptr first. S_FALSE is a success
  // code, so SUCCEEDED() is true here with no string to free.
  if (length == 0) return S_FALSE;
  *out = SysAllocStringLen(text, static_cast<UINT>(length));
  // The caller of the COM method owns the string from here and frees it with SysFreeString.
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Runs a call that may throw (reading the text allocates), for COM's
// callers, who take errors as HRESULTs.
template <typename Call>
HRESULT Guarded(Call call) noexcept {
  // Nothing may leave this function as an exception: it is noexcept, so an escaping one would end
  // the process. A failed allocation keeps its own code, and anything else becomes E_FAIL.
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace

// The owner is borrowed and not counted. It must call Detach before it is destroyed, since clients
// may hold references for longer.
OutputAreaMsaaObject::OutputAreaMsaaObject(OutputAreaReaders& owner) : owner_(&owner) {}

OutputAreaMsaaObject::~OutputAreaMsaaObject() {
  // Still set only when the object dies without Detach, or when Standard() was never cut off by
  // it.
  if (standard_ != nullptr) standard_->Release();
}

void OutputAreaMsaaObject::Detach() noexcept {
  owner_ = nullptr;
  // The member is emptied before Release runs, so the destructor finds nullptr later and does not
  // release the same reference twice.
  if (standard_ != nullptr) std::exchange(standard_, nullptr)->Release();
}

HWND OutputAreaMsaaObject::Window() const noexcept {
  // A non-null result also proves that owner_ is set, which is why the methods below use owner_
  // without a check of their own once this has passed.
  return owner_ != nullptr ? owner_->AreaWindow().Handle() : nullptr;
}

IAccessible* OutputAreaMsaaObject::Standard() {
  // Created on first need and kept. A failed creation leaves standard_ null, so the next call
  // tries again, and callers must be ready for nullptr.
  if (standard_ == nullptr && Window() != nullptr) {
    void* object = nullptr;
    if (SUCCEEDED(CreateStdAccessibleObject(Window(), OBJID_CLIENT, IID_IAccessible, &object))) {
      standard_ = static_cast<IAccessible*>(object);
    }
  }
  return standard_;
}

// --- IUnknown -----------------------------------------------------------------------

HRESULT OutputAreaMsaaObject::QueryInterface(REFIID id, void** object) {
  if (object == nullptr) return E_POINTER;
  // The class has two bases that each contain IUnknown, at different addresses. COM compares
  // objects by their IUnknown pointer, so it must come from the same base each time, here
  // IAccessible. IDispatch shares that pointer because IAccessible derives from it.
  if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
    *object = static_cast<IAccessible*>(this);
  } else if (id == IID_IOleWindow) {
    *object = static_cast<IOleWindow*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The pointer handed out carries its own reference, which the client gives back by Release.
  AddRef();
  return S_OK;
}

ULONG OutputAreaMsaaObject::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG OutputAreaMsaaObject::Release() {
  // The decremented count is kept in a local because references_ is gone after the delete. With
  // two references, the first Release returns 1 and the second returns 0 and destroys the object.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// --- IDispatch ----------------------------------------------------------------------

HRESULT OutputAreaMsaaObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT OutputAreaMsaaObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  // Cleared even though the call fails, so that a client does not take a leftover value for an
  // interface to release.
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT OutputAreaMsaaObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT OutputAreaMsaaObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) {
  return E_NOTIMPL;
}

// --- IAccessible ----------------------------------------------------------------------

HRESULT OutputAreaMsaaObject::get_accParent(IDispatch** parent) {
  if (parent == nullptr) return E_POINTER;
  *parent = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  // The window's own object, as for the client object of any window.
  return AccessibleObjectFromWindow(Window(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                    reinterpret_cast<void**>(parent));
}

HRESULT OutputAreaMsaaObject::get_accChildCount(LONG* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  // Zero although the refusal can be asked about: a client that walks children does not meet it,
  // and learns its id from the alert event instead.
  return Window() != nullptr ? S_OK : RPC_E_DISCONNECTED;
}

HRESULT OutputAreaMsaaObject::get_accChild(VARIANT child, IDispatch** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  // The refusal is an element of this object, read through it.
  return IsRefusal(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT OutputAreaMsaaObject::get_accName(VARIANT child, BSTR* name) {
  if (name == nullptr) return E_POINTER;
  *name = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  // Before the first refusal the stored message is empty, so Give returns S_FALSE and the name
  // stays null.
  if (IsRefusal(child)) {
    return Guarded([&] { return Give(owner_->Refusal().data(), owner_->Refusal().size(), name); });
  }
  if (!IsSelf(child)) return E_INVALIDARG;
  return Guarded([&] { return Give(owner_->Name().data(), owner_->Name().size(), name); });
}

HRESULT OutputAreaMsaaObject::get_accValue(VARIANT child, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  return Guarded([&] {
    const std::u16string& text = owner_->AreaWindow().Controller().Offered().Text();
    // An empty text is an empty value, not none.
    *value = SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()),
                               static_cast<UINT>(text.size()));
    // An empty text still allocates a zero-length BSTR, so nullptr here means only that memory ran
    // out. Give is not used because it would turn the empty value into S_FALSE.
    return *value != nullptr ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT OutputAreaMsaaObject::get_accDescription(VARIANT child, BSTR* description) {
  if (description == nullptr) return E_POINTER;
  *description = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (IsRefusal(child)) return S_FALSE;
  if (!IsSelf(child)) return E_INVALIDARG;
  // Where the caret is in the whole text, read when asked: readers say the
  // description with the name and the role, on focus and when asked where
  // they are, and no event tells its changes, which they would speak.
  return Guarded([&] {
    const std::wstring position = Widen(owner_->AreaWindow().Controller().CaretPosition());
    return Give(position.data(), position.size(), description);
  });
}

HRESULT OutputAreaMsaaObject::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) return E_POINTER;
  // VariantInit rather than VariantClear: the caller's VARIANT may be uninitialised, and clearing
  // it would try to free whatever it seems to hold. On the error returns below it stays VT_EMPTY.
  VariantInit(role);
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (!IsSelf(child) && !IsRefusal(child)) return E_INVALIDARG;
  role->vt = VT_I4;
  role->lVal = IsRefusal(child) ? ROLE_SYSTEM_ALERT : ROLE_SYSTEM_TEXT;
  return S_OK;
}

HRESULT OutputAreaMsaaObject::get_accState(VARIANT child, VARIANT* state) {
  if (state == nullptr) return E_POINTER;
  VariantInit(state);
  const HWND window = Window();
  if (window == nullptr) return RPC_E_DISCONNECTED;
  if (IsRefusal(child)) {
    state->vt = VT_I4;
    state->lVal = 0;
    return S_OK;
  }
  if (!IsSelf(child)) return E_INVALIDARG;
  // Editable: never read-only.
  LONG flags = IsWindowEnabled(window) ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE;
  // GetFocus reports the focus of the calling thread's message queue, so this comparison needs to
  // run on the window's thread. An enabled, visible area with the focus gives 0x100000 | 0x4 =
  // 0x100004.
  if (GetFocus() == window) flags |= STATE_SYSTEM_FOCUSED;
  if (!IsWindowVisible(window)) flags |= STATE_SYSTEM_INVISIBLE;
  state->vt = VT_I4;
  state->lVal = flags;
  return S_OK;
}

HRESULT OutputAreaMsaaObject::get_accHelp(VARIANT child, BSTR* help) {
  if (help == nullptr) return E_POINTER;
  *help = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  return IsSelf(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT OutputAreaMsaaObject::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
  if (file == nullptr || topic == nullptr) return E_POINTER;
  *file = nullptr;
  *topic = -1;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  return IsSelf(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT OutputAreaMsaaObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (shortcut == nullptr) return E_POINTER;
  *shortcut = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  // No caption holds an access key.
  return IsSelf(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT OutputAreaMsaaObject::get_accFocus(VARIANT* child) {
  if (child == nullptr) return E_POINTER;
  VariantInit(child);
  const HWND window = Window();
  if (window == nullptr) return RPC_E_DISCONNECTED;
  // Focus elsewhere is a success with VT_EMPTY, not an error.
  if (GetFocus() != window) return S_FALSE;
  child->vt = VT_I4;
  child->lVal = CHILDID_SELF;
  return S_OK;
}

HRESULT OutputAreaMsaaObject::get_accSelection(VARIANT* children) {
  if (children == nullptr) return E_POINTER;
  VariantInit(children);
  // The text's selection is the edit messages'; there are no children to
  // select.
  return Window() != nullptr ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT OutputAreaMsaaObject::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (action == nullptr) return E_POINTER;
  *action = nullptr;
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  return IsSelf(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT OutputAreaMsaaObject::accSelect(LONG flags, VARIANT child) {
  const HWND window = Window();
  if (window == nullptr) return RPC_E_DISCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  // Compared as a whole, not as a bit: TAKEFOCUS combined with any selection flag is refused,
  // since there are no children to select.
  if (flags != SELFLAG_TAKEFOCUS) return E_INVALIDARG;
  SetFocus(window);
  return S_OK;
}

HRESULT OutputAreaMsaaObject::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) {
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
  *left = *top = *width = *height = 0;
  const HWND window = Window();
  if (window == nullptr) return RPC_E_DISCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  // The client area, on screen.
  RECT client{};
  GetClientRect(window, &client);
  // The RECT is passed as two points, its corners, and mapped from client to screen coordinates. A
  // client area of 300 by 200 whose corner is at (100, 50) becomes (100, 50, 400, 250), and the
  // subtractions below give back 300 and 200.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  *left = client.left;
  *top = client.top;
  *width = client.right - client.left;
  *height = client.bottom - client.top;
  return S_OK;
}

HRESULT OutputAreaMsaaObject::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (end == nullptr) return E_POINTER;
  VariantInit(end);
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (!IsSelf(start)) return E_INVALIDARG;
  // Child directions are settled here, to agree with the child count of zero. Other directions go
  // to the system's object, and without one the answer is that there is no neighbour.
  if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) return S_FALSE;
  IAccessible* standard = Standard();
  return standard != nullptr ? standard->accNavigate(direction, start, end) : S_FALSE;
}

HRESULT OutputAreaMsaaObject::accHitTest(LONG left, LONG top, VARIANT* child) {
  if (child == nullptr) return E_POINTER;
  VariantInit(child);
  const HWND window = Window();
  if (window == nullptr) return RPC_E_DISCONNECTED;
  POINT point{left, top};
  ScreenToClient(window, &point);
  RECT client{};
  GetClientRect(window, &client);
  // PtInRect leaves out the right and bottom edges: in a client area 300 wide, x = 299 hits and x
  // = 300 does not.
  if (!PtInRect(&client, point)) return S_FALSE;
  child->vt = VT_I4;
  child->lVal = CHILDID_SELF;
  return S_OK;
}

HRESULT OutputAreaMsaaObject::accDoDefaultAction(VARIANT child) {
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  // Agrees with get_accDefaultAction, which reports no default action for the area itself.
  return IsSelf(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
}

HRESULT OutputAreaMsaaObject::put_accName(VARIANT, BSTR) {
  return Window() != nullptr ? E_NOTIMPL : RPC_E_DISCONNECTED;
}

HRESULT OutputAreaMsaaObject::put_accValue(VARIANT child, BSTR value) {
  if (Window() == nullptr) return RPC_E_DISCONNECTED;
  if (!IsSelf(child)) return E_INVALIDARG;
  // Only the view's stretch of the text is replaced. Its two ends are turned into area offsets
  // before the edit, and Replace takes a start and a length: a view from 1000 to 5000 gives
  // Replace(1000, 4000, ...), and the text on either side stays. A null BSTR has length 0 and so
  // empties the view.
  return Guarded([&] {
    const text_model::AccessibleText& offered = owner_->AreaWindow().Controller().Offered();
    const std::uint64_t from = offered.ToArea(0);
    const std::uint64_t to = offered.ToArea(offered.Length());
    // The user's edit, undoable and within the typing limit.
    const std::wstring_view text(value != nullptr ? value : L"", SysStringLen(value));
    // A refused edit comes back from Replace as false and reaches the client as E_FAIL.
    return owner_->AreaWindow().Controller().Replace(from, to - from, Narrow(text)) ? S_OK : E_FAIL;
  });
}

// --- IOleWindow ----------------------------------------------------------------------

HRESULT OutputAreaMsaaObject::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = Window();
  return *window != nullptr ? S_OK : RPC_E_DISCONNECTED;
}

HRESULT OutputAreaMsaaObject::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

}  // namespace components
