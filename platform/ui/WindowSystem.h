#pragma once
// The layer's own records of windows and its state. Not for the system's
// code: it reaches windows through CWnd and the handle functions.
//
// Window records live in a handle table. A destroyed window leaves the table
// at once (every call on its handle fails from then on), while the record
// itself is shared: the dispatcher holds it for the time a handler runs, so
// a window destroyed from inside one of its own handlers stays readable until
// that handler returns.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/CString.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/Backend.h"
#include "platform/ui/UiTypes.h"

class CWnd;

struct ScrollBarState {
  int minPos = 0;
  int maxPos = 100;
  int pos = 0;
  bool shown = false;
};

struct WindowRecord {
  HWND handle = nullptr;
  CWnd* wnd = nullptr;  // null once the object is detached or deleted
  WindowRecord* parent = nullptr;  // child windows only; children die with their parent
  HWND owner = nullptr;            // pop-ups: the window they belong to
  std::vector<std::shared_ptr<WindowRecord>> children;  // z-order, the topmost last

  CRect rect;  // children: in the parent's client coordinates; top-level: on the screen
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT id = 0;
  CString text;
  UINT classStyle = CS_DBLCLKS;  // the default class takes double-clicks
  HCURSOR classCursor = nullptr;
  HBRUSH background = reinterpret_cast<HBRUSH>(6);  // COLOR_WINDOW + 1; null: none

  bool visible = false;
  bool enabled = true;
  bool minimized = false;
  bool dying = false;      // DestroyWindow has begun
  bool destroyed = false;  // gone from the table
  bool everShown = false;

  CRect invalid;  // in client coordinates; empty when nothing waits for paint
  bool eraseNeeded = false;
  bool frameDirty = true;   // the non-client parts need drawing
  bool layoutDirty = true;  // the composed image must be rebuilt
  CRect paintRect;          // the rectangle of the running BeginPaint
  unsigned paintsBegun = 0;

  ScrollBarState hscroll;
  ScrollBarState vscroll;

  Surface surface;   // the whole window, frame included
  Surface composed;  // top-level only: the window with its children
  int native = 0;    // top-level only: the backend's window
  HWND lastFocus = nullptr;  // top-level only: the focus to give back on activation

  bool IsChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
};

using WindowRef = std::shared_ptr<WindowRecord>;

// Handle table (any thread).
WindowRef FindWindowRecord(HWND hwnd);
HWND AllocateHandle();
void RegisterWindowRecord(const WindowRef& record);
void UnregisterWindowRecord(HWND hwnd);
std::vector<WindowRef> AllWindowRecords();

// The state of the user-interface thread.
struct UiState {
  std::unique_ptr<UiBackend> backend;
  std::thread::id uiThread;
  std::vector<WindowRef> topLevels;  // z-order, the topmost last
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
UiState& Ui();
bool IsUiThread();
UiBackend* Backend();
DWORD UiTickCount();

// Geometry (callers hold SurfaceLock).
CRect NonClientInsets(const WindowRecord& r);
CRect ClientRectInWindow(const WindowRecord& r);  // client area in window coordinates
CPoint WindowOriginOnScreen(const WindowRecord& r);
CPoint ClientOriginOnScreen(const WindowRecord& r);
WindowRecord* TopLevelOf(WindowRecord* r);
bool IsVisibleOnScreen(const WindowRecord& r);  // it and all its ancestors shown

// Painting and presenting.
void InvalidateWindowArea(WindowRecord& r, const CRect* clientRect, bool erase);
void MarkLayoutDirty(WindowRecord& r);
void DrawWindowFrame(WindowRecord& r);
bool PresentAll();                   // composes and presents what changed; true when something was shown
void ComposeTopLevel(WindowRecord& top);
// Composes only `part` (window coordinates) over the last composed image.
void ComposeTopLevel(WindowRecord& top, const CRect& part);
Surface ComposeScreen();            // every visible top-level window in z-order
void NotifyDrawnFromWorker();

// Message delivery.
LRESULT DeliverMessage(const WindowRef& record, UINT message, WPARAM wParam, LPARAM lParam);
void PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Keys and typed characters go to the window that has the focus when they are
// taken from the queue, not when they were typed: what is typed just after a
// click reaches the control the click focused, however busy the program was.
void PostKeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam);
HWND KeyboardTarget();  // the focus, or the active window; null when neither takes keys
void DropQueuedFor(HWND hwnd);
void KillTimersOf(HWND hwnd);

// Input bookkeeping when a window goes away.
void ForgetInputWindow(HWND hwnd);
// A visible top-level window was hidden or destroyed: what lies under the
// pointer may have changed.
void PointerWindowsChanged();
void ResetInputState();
void CheckHoverDue(std::chrono::steady_clock::time_point now, int* waitMs);

struct WndAccess {
  static void PostNcDestroy(CWnd* wnd);
};
HWND CreateWindowRecord(CWnd* wnd, DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x,
                        int y, int width, int height, HWND parentHwnd, UINT id, LPVOID param);
bool ActivateWindowFromInput(HWND hwnd);
void ApplyWindowRectFromDisplay(HWND hwnd, const CRect& screenRect);
BOOL ModifyWindowStyle(HWND hwnd, DWORD remove, DWORD add, bool extended);
void BringWindowToTopImpl(HWND hwnd);
// Sets the text a window keeps (the default handling of WM_SETTEXT).
BOOL StoreWindowText(HWND hwnd, LPCSTR text);
void RunOnUiThread(const std::function<void()>& work);

// Events of native windows, reported by the backend.
void NativeWindowClosed(int native);
void NativeWindowMoved(int native, CPoint shownTopLeft);
// The part of a top-level window that its native window shows, on the screen.
CRect NativeContentRect(const WindowRecord& r);

bool EraseWithClassBrush(HWND hwnd, CDC* dc, const CRect& clientRect);

// Box and script hooks.
void LogWindowShown(const WindowRecord& r);
void NativeWindowActivated(int native);
