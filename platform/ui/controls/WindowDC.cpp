/*
 * Binds a device context to a window's drawing surface and reports back when drawing ends. A
 * window without a record leaves the context unattached, and the destructors then report nothing.
 */
#include "platform/ui/controls/WindowDC.h"

#include "platform/ui/WindowSurface.h"
#include "platform/ui/WindowSystem.h"

bool CWindowSurfaceDC::AttachWindow(CWnd* wnd, bool wholeWindow) {
  m_pWnd = wnd;
  m_hWnd = wnd ? wnd->m_hWnd : nullptr;
  // Set even when no draw target is found, so the destructors' calls still run for that window.
  m_pin = FindWindowRecord(m_hWnd);
  WindowDrawTarget t;
  if (!m_pin || !GetWindowDrawTarget(m_hWnd, wholeWindow, &t)) return false;
  AttachSurface(t.surface, t.origin, t.clip, m_hWnd);
  return true;
}

CWindowSurfaceDC::~CWindowSurfaceDC() {
  if (m_pin) WindowDrawn(m_hWnd);
}

CPaintDC::CPaintDC(CWnd* wnd) {
  bool attached = AttachWindow(wnd, false);
  CRect paint;
  BOOL erased = FALSE;
  if (WindowBeginPaint(m_hWnd, &paint, attached ? this : nullptr, &erased)) {
    m_ps.hdc = m_hDC;
    m_ps.fErase = !erased;
    m_ps.rcPaint = paint;
    if (attached) IntersectClipRect(&paint);
  }
}

// Runs before the base destructor, so painting ends before WindowDrawn is called.
CPaintDC::~CPaintDC() {
  if (m_pin) WindowEndPaint(m_hWnd);
}

CDC* GetWindowClientDC(CWnd* wnd) { return new CClientDC(wnd); }
void ReleaseWindowDC(CDC* dc) { delete dc; }
