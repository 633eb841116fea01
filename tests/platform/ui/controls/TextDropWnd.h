#pragma once
// A window that takes text dropped on it: what a drag delivered, with the
// effect and the point of the drop and how often the drag came and left.

#include <cstring>

#include "platform/ui/Wnd.h"
#include "platform/ui/controls/DragDrop.h"

class CTextDropWnd : public CWnd, public CDropTargetClient {
 public:
  CString dropped;
  DROPEFFECT dropEffect = 0;
  int enters = 0;
  int leaves = 0;
  CPoint dropPoint;

  DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keys, CPoint point) override {
    ++enters;
    return OnDragOver(data, keys, point);
  }
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD, CPoint) override {
    return data->IsDataAvailable(CF_TEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  void OnDragLeave() override { ++leaves; }
  BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override {
    HGLOBAL block = data->GetGlobalData(CF_TEXT);
    if (!block) return FALSE;
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    dropped = CString(bytes, static_cast<int>(strnlen(bytes, GlobalSize(block))));
    GlobalUnlock(block);
    GlobalFree(block);
    dropEffect = effect;
    dropPoint = point;
    return TRUE;
  }
};
