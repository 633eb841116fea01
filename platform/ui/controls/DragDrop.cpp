/*
 * Runs drag and drop in a message loop of its own, and moves blocks of data between sources, the
 * clipboard and readers. A source owns one block per format; a data object reads from the source
 * or the clipboard and hands out copies. During a drag a hidden window holds the mouse capture,
 * and the window under the cursor is looked up in a map of registered targets. The stock target
 * passes each event on to its window if that implements CDropTargetClient.
 */
#include "platform/ui/controls/DragDrop.h"

#include <cstring>

#include "platform/ui/Input.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"

namespace {

std::map<HWND, COleDropTarget*>& Targets() {
  static std::map<HWND, COleDropTarget*> targets;
  return targets;
}

// The caller owns the copy and frees it; the original stays with its owner.
HGLOBAL CopyBlock(HGLOBAL block) {
  if (!block) return nullptr;
  size_t size = GlobalSize(block);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (size) std::memcpy(GlobalLock(copy), GlobalLock(block), size);
  GlobalUnlock(block);
  GlobalUnlock(copy);
  return copy;
}

// Receives the mouse while a drag runs.
class CDragTracker : public CWnd {};

}  // namespace

COleDropTarget* FindDropTarget(HWND hwnd, HWND* targetWindow) {
  // Climbs from a child to its parents, so a control without a target uses its container's. It
  // stops at a window that is not a child, because GetParent would give a popup's owner and a drag
  // over a dialog would reach the window behind it.
  for (HWND h = hwnd; h; h = (GetWindowStyle(h) & WS_CHILD) ? ::GetParent(h) : nullptr) {
    auto it = Targets().find(h);
    if (it != Targets().end()) {
      if (targetWindow) *targetWindow = h;
      return it->second;
    }
  }
  return nullptr;
}

// ---- data object -------------------------------------------------------------

BOOL COleDataObject::AttachClipboard() {
  // The readers check the source first, so it must be cleared for the clipboard to be used.
  m_source = nullptr;
  m_clipboard = true;
  return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const {
  if (m_source) return m_source->Find(format) ? TRUE : FALSE;
  if (m_clipboard) return IsClipboardFormatAvailable(format);
  return FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const {
  if (m_source) return CopyBlock(m_source->Find(format));
  if (!m_clipboard || !OpenClipboard(nullptr)) return nullptr;
  // Copied before the clipboard closes, since the handle belongs to the clipboard.
  HGLOBAL copy = CopyBlock(static_cast<HGLOBAL>(GetClipboardData(format)));
  CloseClipboard();
  return copy;
}

// ---- data source --------------------------------------------------------------

COleDataSource::~COleDataSource() { Empty(); }

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL data) {
  auto& slot = m_data[format];
  // The source takes ownership of the block. Caching the same handle again must not free it, or
  // the slot would keep a dead block.
  if (slot && slot != data) GlobalFree(slot);
  slot = data;
}

void COleDataSource::Empty() {
  for (auto& [format, block] : m_data) GlobalFree(block);
  m_data.clear();
}

HGLOBAL COleDataSource::Find(CLIPFORMAT format) const {
  auto it = m_data.find(format);
  return it == m_data.end() ? nullptr : it->second;
}

void COleDataSource::SetClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  // The clipboard takes over what it is given, so it gets copies and the source can still free its
  // own blocks.
  for (auto& [format, block] : m_data) SetClipboardData(format, CopyBlock(block));
  CloseClipboard();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowed, LPCRECT) {
  CDragTracker tracker;
  if (!tracker.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr)) return DROPEFFECT_NONE;
  HWND oldCapture = ::GetCapture();
  ::SetCapture(tracker.m_hWnd);
  COleDataObject data;
  data.Attach(this);
  HWND over = nullptr;  // the window whose target hears the drag now
  DROPEFFECT effect = DROPEFFECT_NONE;
  DROPEFFECT result = DROPEFFECT_NONE;
  auto keyState = [](UINT flags) { return static_cast<DWORD>(flags & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL)); };
  auto clientPoint = [](HWND h, POINT screen) {
    ::ScreenToClient(h, &screen);
    return CPoint(screen.x, screen.y);
  };
  // The capture sends mouse messages to the tracker, so the window under the cursor is found from
  // the screen position.
  auto track = [&](UINT flags) {
    POINT screen;
    ::GetCursorPos(&screen);
    HWND hit = ::WindowFromPoint(screen);
    HWND targetWindow = nullptr;
    COleDropTarget* target = FindDropTarget(hit, &targetWindow);
    if (targetWindow != over) {
      // The old target is looked up again by handle, as it may have been revoked or its window
      // destroyed since the last move.
      if (COleDropTarget* old = FindDropTarget(over, nullptr); old && ::IsWindow(over)) old->OnDragLeave(CWnd::FromHandle(over));
      over = targetWindow;
      effect = target ? target->OnDragEnter(CWnd::FromHandle(over), &data, keyState(flags), clientPoint(over, screen))
                      : DROPEFFECT_NONE;
    } else if (target) {
      effect = target->OnDragOver(CWnd::FromHandle(over), &data, keyState(flags), clientPoint(over, screen));
    }
    // The scroll bit alone does not permit a drop. If only copy is allowed, a target answering
    // move ends up with none, while copy plus scroll is kept whole.
    if (!(effect & allowed & ~DROPEFFECT_SCROLL)) effect = DROPEFFECT_NONE;
    ::SetCursor(::LoadCursor(nullptr, effect == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
  };
  auto leave = [&] {
    if (COleDropTarget* t = FindDropTarget(over, nullptr); t && ::IsWindow(over)) t->OnDragLeave(CWnd::FromHandle(over));
    over = nullptr;
  };
  // Lets a target already under the cursor hear the drag before the first mouse move.
  track(MK_LBUTTON);
  for (bool dragging = true; dragging;) {
    MSG msg;
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      leave();
      break;
    }
    bool toTracker = msg.hwnd == tracker.m_hWnd;
    // Checked for messages to any window: capture redirects the mouse, but key presses still go to
    // the focused window.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      leave();
      break;
    }
    if (toTracker && msg.message == WM_MOUSEMOVE) {
      track(static_cast<UINT>(msg.wParam));
    } else if (toTracker && (msg.message == WM_RBUTTONDOWN || msg.message == WM_RBUTTONUP)) {
      leave();
      dragging = false;
    } else if (toTracker && msg.message == WM_LBUTTONUP) {
      // Tracks once more, so the target and effect match the place and keys at release.
      track(static_cast<UINT>(msg.wParam));
      dragging = false;
      COleDropTarget* target = FindDropTarget(over, nullptr);
      if (target && effect != DROPEFFECT_NONE) {
        POINT screen;
        ::GetCursorPos(&screen);
        // A target that refuses the drop leaves the result at none. OnDrop ends the drag for the
        // target, so no OnDragLeave follows.
        if (target->OnDrop(CWnd::FromHandle(over), &data, effect, clientPoint(over, screen))) result = effect;
      } else {
        leave();
      }
    } else if (!toTracker) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    if (!::IsWindow(tracker.m_hWnd)) break;
  }
  // A handler may have moved the capture elsewhere; only the tracker's own is released.
  if (::GetCapture() == tracker.m_hWnd) ::ReleaseCapture();
  if (oldCapture && ::IsWindow(oldCapture) && oldCapture != tracker.m_hWnd) ::SetCapture(oldCapture);
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  tracker.DestroyWindow();
  return result;
}

// ---- drop target ----------------------------------------------------------------

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* wnd) {
  if (!wnd || !wnd->m_hWnd) return FALSE;
  Revoke();
  m_hWnd = wnd->m_hWnd;
  Targets()[m_hWnd] = this;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  auto it = Targets().find(m_hWnd);
  // Another target may have registered for this window since; its entry must stay.
  if (it != Targets().end() && it->second == this) Targets().erase(it);
  m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) {
  // A null window or one that is not a CDropTargetClient gives a null cast, and so refuses the
  // drag.
  auto* client = dynamic_cast<CDropTargetClient*>(wnd);
  return client ? client->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) {
  auto* client = dynamic_cast<CDropTargetClient*>(wnd);
  return client ? client->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* wnd) {
  if (auto* client = dynamic_cast<CDropTargetClient*>(wnd)) client->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) {
  auto* client = dynamic_cast<CDropTargetClient*>(wnd);
  return client ? client->OnDrop(data, effect, point) : FALSE;
}
