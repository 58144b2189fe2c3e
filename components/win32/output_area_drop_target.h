#pragma once

#include <ole2.h>
#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace components {

// Text dropped on the output area from another window or program, through
// OLE drag and drop (the thread must have called OleInitialize; without it
// the area takes no drops). The area decides what the drop does.
class OutputAreaDropTarget final : public IDropTarget {
 public:
  // What a drop over screenPoint, with the effects the source allows, would
  // do with the text dragged (read as the drag enters); and doing it with
  // the dropped text, returning the effect done.
  using Over = std::function<DWORD(POINT screenPoint, DWORD keyState, DWORD allowed,
                                   const std::wstring& text)>;
  using Take = std::function<DWORD(std::wstring text, POINT screenPoint, DWORD effect)>;
  // The most UTF-16 units the area could take, so that a huge drop costs
  // only what is taken.
  using Room = std::function<std::size_t()>;

  OutputAreaDropTarget(Over over, Take take, Room room);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDropTarget
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point,
                                 DWORD* effect) override;

  // The text a data object holds, at most maxUnits of it.
  static std::optional<std::wstring> TextOf(IDataObject* data, std::size_t maxUnits);

 private:
  ~OutputAreaDropTarget() = default;  // through Release

  ULONG references_ = 1;
  // The text of what is being dragged over, when it holds text.
  std::optional<std::wstring> dragged_;
  Over over_;
  Take take_;
  Room room_;
};

}  // namespace components
