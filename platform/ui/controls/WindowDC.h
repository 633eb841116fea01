#pragma once
// Device contexts of windows: the client area (CClientDC), the whole window
// with its frame (CWindowDC) and the paint context of WM_PAINT (CPaintDC,
// which erases first when the invalidation asked for it and clips to the
// area to paint). They draw straight into the window's retained surface.

#include <memory>

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Wnd.h"

struct WindowRecord;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

class CWindowSurfaceDC : public CDC {
 public:
  ~CWindowSurfaceDC() override;
  CWnd* m_pWnd = nullptr;
  HWND m_hWnd = nullptr;

 protected:
  bool AttachWindow(CWnd* wnd, bool wholeWindow);
  std::shared_ptr<WindowRecord> m_pin;  // keeps the surface alive while the context lives
};

class CClientDC : public CWindowSurfaceDC {
 public:
  explicit CClientDC(CWnd* wnd) { AttachWindow(wnd, false); }
};

class CWindowDC : public CWindowSurfaceDC {
 public:
  explicit CWindowDC(CWnd* wnd) { AttachWindow(wnd, true); }
};

class CPaintDC : public CWindowSurfaceDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};
};

// A client context on the heap, for code that asks a window for its context
// and gives it back: CDC* dc = GetWindowDC(this); ... ReleaseWindowDC(dc).
CDC* GetWindowClientDC(CWnd* wnd);
void ReleaseWindowDC(CDC* dc);
