/*
 * Runs one outgoing OLE drag of a piece of text and reports the effect it ended with. DragTextOut
 * makes two reference-counted objects, one holding a copy of the text and one steering the drag,
 * and hands both to DoDragDrop, which calls back into them until the drag ends. A target asks the
 * data object for the format and gets a fresh global memory block for each successful GetData.
 * Afterwards the function drops its own references, and an object goes when its last holder
 * releases it.
 */
#include "components/win32/output_area_drag_source.h"

#include <urlmon.h>

#include <cstring>
#include <string>

namespace components {
namespace {

bool IsText(const FORMATETC* format) {
  // tymed is a set of flags, so a caller that accepts several media still matches as long as
  // global memory is among them.
  return format != nullptr && format->cfFormat == CF_UNICODETEXT &&
         (format->tymed & TYMED_HGLOBAL) != 0 && format->dwAspect == DVASPECT_CONTENT;
}

// A COM object counted as its interfaces are; made with one reference.
template <typename Interface>
class Counted : public Interface {
 public:
  Counted() = default;
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    // __uuidof(Interface) lets the one template answer for both IDataObject and IDropSource.
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, __uuidof(Interface))) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Virtual, so that the delete in Release also destroys what the derived class holds, such as
  // TextData's string.
  virtual ~Counted() = default;

 private:
  ULONG references_ = 1;
};

// The dragged text, the one format it offers.
class TextData final : public Counted<IDataObject> {
 public:
  explicit TextData(std::wstring_view text) : text_(text) {}

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (medium == nullptr) return E_INVALIDARG;
    if (!IsText(format)) return DV_E_FORMATETC;
    // The terminator is counted in: "abc" takes (3 + 1) * 2 = 8 bytes, which c_str() supplies in
    // full.
    const std::size_t bytes = (text_.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return E_OUTOFMEMORY;
    void* units = GlobalLock(memory);
    if (units == nullptr) {
      // The medium has not taken the block yet, so it must be freed here.
      GlobalFree(memory);
      return E_OUTOFMEMORY;
    }
    std::memcpy(units, text_.c_str(), bytes);
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;  // the receiver frees it
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return IsText(format) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out != nullptr) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
    if (formats == nullptr) return E_INVALIDARG;
    *formats = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC text{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return CreateFormatEnumerator(1, &text, formats);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  std::wstring text_;
};

class MouseSource final : public Counted<IDropSource> {
 public:
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keyState) override {
    // Cancelling is tested first, so Esc or the right button wins even if the left button is
    // released at the same moment.
    if (escape || (keyState & MK_RBUTTON) != 0) return DRAGDROP_S_CANCEL;
    return (keyState & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

DWORD DragTextOut(std::wstring_view text) {
  auto* data = new TextData(text);
  auto* source = new MouseSource;
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  source->Release();
  data->Release();
  // Only a completed drop counts. A cancelled or failed drag gives DROPEFFECT_NONE, whatever
  // effect holds.
  return result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

}  // namespace components
