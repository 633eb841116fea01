/*
 * Builds the drawing contexts of windows on top of their retained surfaces. The base constructor
 * looks up the window, fetches its draw target and attaches it; the base destructor reports the
 * window as drawn, which leads to presenting it. CPaintDC narrows that target to the invalid area
 * and brackets the drawing with WindowBeginPaint and WindowEndPaint. The handle functions keep
 * such contexts on the heap, so each successful GetDC, GetWindowDC or BeginPaint needs its
 * matching release.
 */
#include "platform/ui/WindowDC.h"

#include "platform/gdi/GdiApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/Wnd.h"

CWindowSurfaceDC::CWindowSurfaceDC(HWND hwnd, bool wholeWindow) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return;
  WindowDrawTarget target;
  if (!GetWindowDrawTarget(hwnd, wholeWindow, &target)) return;
  // Shared ownership keeps the record, and the surface inside it, alive if the window is destroyed
  // while this context still draws.
  m_pin = r;
  m_hWnd = hwnd;
  AttachSurface(target.surface, target.origin, target.clip, hwnd);
}

CWindowSurfaceDC::~CWindowSurfaceDC() {
  // m_hWnd is set only after a target was found, so a failed construction reports nothing.
  if (m_hWnd) WindowDrawn(m_hWnd);
}

CClientDC::CClientDC(CWnd* wnd) : CWindowSurfaceDC(wnd ? wnd->m_hWnd : nullptr, false) {}
CWindowDC::CWindowDC(CWnd* wnd) : CWindowSurfaceDC(wnd ? wnd->m_hWnd : nullptr, true) {}

namespace {
class CHandleDC : public CWindowSurfaceDC {
 public:
  CHandleDC(HWND hwnd, bool whole) : CWindowSurfaceDC(hwnd, whole) {}
};
}  // namespace

CPaintDC::CPaintDC(CWnd* wnd) : CWindowSurfaceDC(wnd ? wnd->m_hWnd : nullptr, false) {
  m_ps.hdc = m_hDC;
  if (!m_hWnd) return;
  // Only the invalid area is painted; the erase draws through this context.
  CRect paint;
  WindowDrawTarget target;
  GetWindowDrawTarget(m_hWnd, false, &target);
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    if (WindowRef r = FindWindowRecord(m_hWnd)) paint = r->invalid;
  }
  CRect clip = paint;
  // The invalid area is in client coordinates and the clip in surface coordinates. With the client
  // origin at (3, 21), an invalid corner at (10, 10) becomes (13, 31).
  clip.OffsetRect(target.origin.x, target.origin.y);
  if (!clip.IntersectRect(clip, target.clip)) clip.SetRectEmpty();
  // Attached a second time, now with the narrow clip, before the erase so that the background
  // brush cannot paint outside the invalid area.
  AttachSurface(target.surface, target.origin, clip, m_hWnd);
  m_ps.hdc = m_hDC;
  BOOL erased = FALSE;
  WindowBeginPaint(m_hWnd, &paint, this, &erased);
  m_ps.rcPaint = paint;
  m_ps.fErase = erased ? FALSE : TRUE;
}

CPaintDC::~CPaintDC() {
  if (m_hWnd) WindowEndPaint(m_hWnd);
}

HDC GetDC(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  auto* dc = new CHandleDC(hwnd, false);
  return dc->m_hDC ? dc->m_hDC : (delete dc, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  auto* dc = new CHandleDC(hwnd, true);
  return dc->m_hDC ? dc->m_hDC : (delete dc, nullptr);
}

int ReleaseDC(HWND, HDC dc) {
  // Only contexts made by GetDC or GetWindowDC pass this cast. A CClientDC or CPaintDC yields 0
  // and is not deleted, since its owner destroys it.
  auto* own = dynamic_cast<CHandleDC*>(CDC::FromHandle(dc));
  if (!own) return 0;
  delete own;
  return 1;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (!wnd || !paint) return nullptr;
  // Must outlive this call; EndPaint finds it again through the hdc in the caller's structure and
  // deletes it.
  auto* dc = new CPaintDC(wnd);
  *paint = dc->m_ps;
  return dc->m_hDC;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  auto* dc = dynamic_cast<CPaintDC*>(CDC::FromHandle(paint->hdc));
  if (!dc) return FALSE;
  delete dc;
  return TRUE;
}

HWND WindowFromDC(HDC dc) {
  CDC* d = CDC::FromHandle(dc);
  return d ? d->GetOwner() : nullptr;
}

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: case COLOR_SCROLLBAR: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    default: return RGB(212, 208, 200);
  }
}

// The default erase: the class brush over the area to paint.
bool EraseWithClassBrush(HWND hwnd, CDC* dc, const CRect& clientRect) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || !r->background) return false;
  std::unique_ptr<CClientDC> own;
  if (!dc) {
    own = std::make_unique<CClientDC>(hwnd);
    dc = own.get();
  }
  auto value = reinterpret_cast<std::uintptr_t>(r->background);
  if (value <= 64) {
    // Small brush values are colour indexes plus one, not pointers: the default brush 6 gives
    // index 5, COLOR_WINDOW, which is white.
    dc->FillSolidRect(&clientRect, GetSysColor(static_cast<int>(value) - 1));  // COLOR_x + 1
  } else {
    ::FillRect(dc->m_hDC, &clientRect, r->background);
  }
  return true;
}
