/*
 * Receives text dragged over or dropped on a window through OLE and leaves the decisions to three
 * callbacks. DragEnter reads the text once and keeps it, DragOver asks over_ what a drop would do
 * with it, and Drop asks again and then lets take_ do it. DragLeave and Drop empty the kept text,
 * so that nothing carries over to the next drag.
 */
#include "components/win32/output_area_drop_target.h"

#include <utility>

#include "components/handler_dispatch.h"

namespace components {
namespace {

FORMATETC TextFormat() {
  FORMATETC format{};
  format.cfFormat = CF_UNICODETEXT;
  format.dwAspect = DVASPECT_CONTENT;
  format.lindex = -1;
  format.tymed = TYMED_HGLOBAL;
  return format;
}

// COM calls come from the system's frames: nothing may unwind into them.
template <typename Call>
HRESULT Guarded(Call&& call) noexcept {
  try {
    return std::forward<Call>(call)();
  } catch (...) {
    // Called inside the handler, while the exception is still the current one.
    HandleEscapedError();
    return E_UNEXPECTED;
  }
}

}  // namespace

// The reference count starts at one, which belongs to the creator and is given up through Release.
OutputAreaDropTarget::OutputAreaDropTarget(Over over, Take take, Room room)
    : over_(std::move(over)), take_(std::move(take)), room_(std::move(room)) {}

HRESULT OutputAreaDropTarget::QueryInterface(REFIID id, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG OutputAreaDropTarget::AddRef() { return ++references_; }

ULONG OutputAreaDropTarget::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT OutputAreaDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                        DWORD* effect) {
  return Guarded([&] {
    FORMATETC format = TextFormat();
    // Cleared first, so that a drag without text, or a read that throws, does not leave the
    // previous drag's text behind.
    dragged_.reset();
    if (data != nullptr && data->QueryGetData(&format) == S_OK) dragged_ = TextOf(data, room_());
    return DragOver(keyState, point, effect);
  });
}

// On entry *effect holds the effects the source allows, on return the one chosen.
HRESULT OutputAreaDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  return Guarded([&] {
    if (effect == nullptr) return E_INVALIDARG;
    *effect =
        dragged_ ? over_(POINT{point.x, point.y}, keyState, *effect, *dragged_) : DROPEFFECT_NONE;
    return S_OK;
  });
}

HRESULT OutputAreaDropTarget::DragLeave() {
  dragged_.reset();
  return S_OK;
}

HRESULT OutputAreaDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  return Guarded([&] {
    if (effect == nullptr) return E_INVALIDARG;
    const POINT at{point.x, point.y};
    // Taken out before the callbacks run, so dragged_ is empty even if one of them throws.
    std::optional<std::wstring> dragged = std::exchange(dragged_, std::nullopt);
    if (!dragged) dragged = TextOf(data, room_());  // dropped without entering first
    // Asked anew, since the keys may have changed since the last DragOver. Without text the result
    // is DROPEFFECT_NONE, so *dragged is read only when it holds a value.
    const DWORD wanted = dragged ? over_(at, keyState, *effect, *dragged) : DROPEFFECT_NONE;
    *effect = wanted != DROPEFFECT_NONE ? take_(std::move(*dragged), at, wanted) : DROPEFFECT_NONE;
    return S_OK;
  });
}

std::optional<std::wstring> OutputAreaDropTarget::TextOf(IDataObject* data, std::size_t maxUnits) {
  if (data == nullptr) return std::nullopt;
  FORMATETC format = TextFormat();
  STGMEDIUM medium{};
  if (data->GetData(&format, &medium) != S_OK) return std::nullopt;
  std::optional<std::wstring> text;
  if (const auto* units = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal))) {
    // The block may be larger than its text and need not hold a terminator, so the scan is bounded
    // by its size too. With "abc" in 8 bytes the capacity is 4; a maxUnits of 2 gives "ab".
    const std::size_t capacity = GlobalSize(medium.hGlobal) / sizeof(wchar_t);
    const std::size_t limit = maxUnits < capacity ? maxUnits : capacity;
    std::size_t length = 0;
    while (length < limit && units[length] != L'\0') ++length;
    text.emplace(units, length);
    GlobalUnlock(medium.hGlobal);
  }
  // Needed also when the lock failed: the medium is the receiver's to release once GetData has
  // succeeded.
  ReleaseStgMedium(&medium);
  return text;
}

}  // namespace components
