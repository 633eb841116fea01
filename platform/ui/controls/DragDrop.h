#pragma once
// Drag and drop inside the program, for the data the system drags (CF_TEXT
// in a global memory block): a data source offers blocks by format and runs
// the drag; a window registered through COleDropTarget hears the drag enter,
// move over it, leave, and drop, and answers with the effect it accepts.
// The drag is a modal loop of its own: it follows the mouse until the button
// is released (a drop where the target accepts) or Esc or the right button
// cancels it.
//
// A window receives the drag through its drop target's virtual handlers; by
// default they call the window's own when the window is a CDropTargetClient
// (the view does so).

#include <map>

#include "platform/ui/Wnd.h"
#include "platform/ui/controls/Clipboard.h"
#include "platform/ui/controls/GlobalMemory.h"

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

class COleDataSource;

// What a drop target reads: the data of the source being dragged, or of the
// clipboard.
class COleDataObject {
 public:
  void Attach(COleDataSource* source) { m_source = source; }
  BOOL AttachClipboard();
  void Release() { m_source = nullptr; m_clipboard = false; }
  BOOL IsDataAvailable(CLIPFORMAT format) const;
  // A copy of the data, which the caller frees with GlobalFree.
  HGLOBAL GetGlobalData(CLIPFORMAT format) const;

 private:
  COleDataSource* m_source = nullptr;
  bool m_clipboard = false;
};

class COleDataSource {
 public:
  COleDataSource() = default;
  virtual ~COleDataSource();
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // The source owns the block from now on.
  void CacheGlobalData(CLIPFORMAT format, HGLOBAL data);
  void Empty();
  // Runs the drag; the effect the target took, DROPEFFECT_NONE when it was
  // cancelled or refused.
  DROPEFFECT DoDragDrop(DWORD allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE, LPCRECT startRect = nullptr);
  // Puts the data on the clipboard (the clipboard takes copies).
  void SetClipboard();
  // Frees a source made with new.
  void InternalRelease() { delete this; }
  void ExternalRelease() { delete this; }

  HGLOBAL Find(CLIPFORMAT format) const;

 private:
  std::map<CLIPFORMAT, HGLOBAL> m_data;
};

// The handlers of a window that takes drops.
class CDropTargetClient {
 public:
  virtual ~CDropTargetClient() = default;
  virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
    return OnDragOver(data, keyState, point);
  }
  virtual DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
  virtual void OnDragLeave() {}
  virtual BOOL OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
};

class COleDropTarget {
 public:
  COleDropTarget() = default;
  virtual ~COleDropTarget();
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  BOOL Register(CWnd* wnd);
  void Revoke();

  virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave(CWnd* wnd);
  virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);

  HWND m_hWnd = nullptr;
};

// The registered target of a window or of its nearest ancestor that has one.
COleDropTarget* FindDropTarget(HWND hwnd, HWND* targetWindow);
