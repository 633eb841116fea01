#pragma once
// Device contexts of windows: they draw at once into the window's retained
// surface (the client area, or the whole window for CWindowDC). What was
// drawn shows after the current message, inside Sleep, or at once when a
// worker thread drew it.

#include <memory>

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/UiTypes.h"

class CWnd;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing (WM_ERASEBKGND did not)
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

class CWindowSurfaceDC : public CDC {
 public:
  ~CWindowSurfaceDC() override;
  HWND m_hWnd = nullptr;

 protected:
  CWindowSurfaceDC(HWND hwnd, bool wholeWindow);

 private:
  std::shared_ptr<void> m_pin;  // keeps the window's surface while drawing
};

class CClientDC : public CWindowSurfaceDC {
 public:
  explicit CClientDC(CWnd* wnd);
  explicit CClientDC(HWND hwnd) : CWindowSurfaceDC(hwnd, false) {}
};

class CWindowDC : public CWindowSurfaceDC {
 public:
  explicit CWindowDC(CWnd* wnd);
};

// Paints the invalid area: erases it first when the invalidation asked for
// it, clips drawing to it, and validates the window.
class CPaintDC : public CWindowSurfaceDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};
};

HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// The window a device context draws on (null for memory contexts).
HWND WindowFromDC(HDC dc);

// System colours (the window class brushes "COLOR_x + 1" name them).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
DWORD GetSysColor(int index);
