// The handle table, the window tree and the functions that change it:
// creation, destruction, showing, moving and z-order.

#include "platform/ui/WindowSystem.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/base/Encoding.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"

namespace {

// What a window shows before anything is drawn into it: white, like the back
// buffers the program composes its frames in.
void ResizeWhite(Surface& surface, int width, int height) { surface.ResizeFilled(width, height, 0x00FFFFFFu); }

// Guards both the table and the handle counter. It is not recursive, so nothing that looks up a
// handle may be called while it is held; the functions below therefore hold it only for the table
// access itself.
std::mutex g_tableLock;
std::unordered_map<std::uintptr_t, WindowRef> g_table;
// Handles grow by 0x10 and are not given out again after a window is gone, so an old handle finds
// nothing instead of a newer window.
std::uintptr_t g_nextHandle = 0x10010;

struct WindowClass {
  UINT style = 0;
  HCURSOR cursor = nullptr;
  HBRUSH background = reinterpret_cast<HBRUSH>(6);  // COLOR_WINDOW + 1
};
std::mutex g_classLock;
// Built on first use, so it exists even when a class is registered during static initialisation.
// Callers hold g_classLock.
std::map<std::string, WindowClass>& Classes() {
  static std::map<std::string, WindowClass> classes;
  return classes;
}

}  // namespace

// The returned reference keeps the record alive after the window leaves the table. Code that holds
// one across a message must therefore test `destroyed` or look the handle up again; a non-null
// reference alone does not prove that the window still exists.
WindowRef FindWindowRecord(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> lock(g_tableLock);
  auto it = g_table.find(reinterpret_cast<std::uintptr_t>(hwnd));
  return it == g_table.end() ? nullptr : it->second;
}

HWND AllocateHandle() {
  std::lock_guard<std::mutex> lock(g_tableLock);
  HWND h = reinterpret_cast<HWND>(g_nextHandle);
  g_nextHandle += 0x10;
  return h;
}

void RegisterWindowRecord(const WindowRef& record) {
  std::lock_guard<std::mutex> lock(g_tableLock);
  g_table[reinterpret_cast<std::uintptr_t>(record->handle)] = record;
}

void UnregisterWindowRecord(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_tableLock);
  g_table.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

// A snapshot taken under the lock, so the caller can walk it while windows come and go. The order
// is that of the hash table and says nothing about z-order.
std::vector<WindowRef> AllWindowRecords() {
  std::lock_guard<std::mutex> lock(g_tableLock);
  std::vector<WindowRef> all;
  for (auto& [h, r] : g_table) all.push_back(r);
  return all;
}

UiState& Ui() {
  static UiState state;
  return state;
}

bool IsUiThread() { return std::this_thread::get_id() == Ui().uiThread; }
UiBackend* Backend() { return Ui().backend.get(); }

DWORD UiTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Ui().start);
  // The cut to 32 bits wraps after about 49.7 days. Compare times by unsigned subtraction: from
  // 0xFFFFFFF0 to 0x10 is still 0x20 milliseconds.
  return static_cast<DWORD>(ms.count());
}

// The name is made from the three values, so equal arguments give the same name and emplace keeps
// the entry already there. The returned pointer belongs to the map key; map nodes do not move and
// nothing here erases them, so it stays valid when more classes are added. The icon plays no part.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON) {
  std::lock_guard<std::mutex> guard(g_classLock);
  char name[64];
  std::snprintf(name, sizeof name, "Afx:%x:%p:%p", classStyle, static_cast<void*>(cursor),
                static_cast<void*>(background));
  auto [it, inserted] = Classes().emplace(name, WindowClass{classStyle, cursor, background});
  return it->first.c_str();
}

// ---- geometry --------------------------------------------------------------

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return Backend() ? Backend()->ScreenSize().cx : 1024;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
      return Backend() ? Backend()->ScreenSize().cy : 768;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 16;
    case SM_CYCAPTION:
      return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    default:
      return 0;
  }
}

// The first matching frame style sets the width and the edge styles add to it. WS_OVERLAPPEDWINDOW
// has a caption, so its frame is 3 and not the 4 of WS_THICKFRAME, and its top inset is 3 + 18 =
// 21. With WS_EX_CLIENTEDGE as well, the sides become 5 and the top 23.
CRect NonClientInsets(const WindowRecord& r) {
  int frame = 0;
  if ((r.style & WS_CAPTION) == WS_CAPTION || (r.style & WS_DLGFRAME) || (r.exStyle & WS_EX_DLGMODALFRAME))
    frame = 3;
  else if (r.style & WS_THICKFRAME)
    frame = 4;
  else if (r.style & WS_BORDER)
    frame = 1;
  if (r.exStyle & WS_EX_CLIENTEDGE) frame += 2;
  if (r.exStyle & WS_EX_STATICEDGE) frame += 1;
  CRect in(frame, frame, frame, frame);
  if ((r.style & WS_CAPTION) == WS_CAPTION) in.top += 18;
  if (r.style & WS_VSCROLL) in.right += 16;
  if (r.style & WS_HSCROLL) in.bottom += 16;
  return in;
}

CRect ClientRectInWindow(const WindowRecord& r) {
  CRect in = NonClientInsets(r);
  CRect c(in.left, in.top, r.rect.Width() - in.right, r.rect.Height() - in.bottom);
  // A window smaller than its frame gets an empty client area instead of a negative one. Normally
  // a captioned window of 200 by 100 gives (3, 21, 197, 97), that is 194 by 76.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// A child's rect is relative to its parent's client area, so this and ClientOriginOnScreen call
// each other up to the top-level window. With a captioned top-level window at (100, 50), the
// client origin is (103, 71), and a child at (10, 20) starts at (113, 91).
CPoint WindowOriginOnScreen(const WindowRecord& r) {
  if (!r.IsChild()) return r.rect.TopLeft();
  CPoint p = ClientOriginOnScreen(*r.parent);
  return CPoint(p.x + r.rect.left, p.y + r.rect.top);
}

CPoint ClientOriginOnScreen(const WindowRecord& r) {
  CPoint w = WindowOriginOnScreen(r);
  CRect c = ClientRectInWindow(r);
  return CPoint(w.x + c.left, w.y + c.top);
}

WindowRecord* TopLevelOf(WindowRecord* r) {
  while (r && r->IsChild()) r = r->parent;
  return r;
}

// Stricter than IsWindowVisible: a minimized or destroyed window anywhere up the chain also hides
// the window.
bool IsVisibleOnScreen(const WindowRecord& r) {
  for (const WindowRecord* p = &r; p; p = p->IsChild() ? p->parent : nullptr) {
    if (!p->visible || p->minimized || p->destroyed) return false;
  }
  return true;
}

void MarkLayoutDirty(WindowRecord& r) {
  if (WindowRecord* top = TopLevelOf(&r)) top->layoutDirty = true;
}

// ---- creation and destruction ----------------------------------------------

namespace {

void ActivateTopLevel(const WindowRef& r, bool takeFocus);

// Chooses who becomes active when a window is hidden, minimized or destroyed: its visible owner
// first, otherwise the highest visible top-level window. The list runs from bottom to top, hence
// the reverse walk. The leaving window is skipped by address because it may still be in the list.
void ActivateNextTopLevel(const WindowRecord& leaving) {
  UiState& ui = Ui();
  WindowRef next;
  if (auto owner = FindWindowRecord(leaving.owner); owner && owner->visible && !owner->destroyed)
    next = owner;
  for (auto it = ui.topLevels.rbegin(); !next && it != ui.topLevels.rend(); ++it) {
    if (it->get() != &leaving && (*it)->visible && !(*it)->destroyed) next = *it;
  }
  // Cleared first, so that no window stays recorded as active when there is no successor.
  ui.active = nullptr;
  if (next) ActivateTopLevel(next, true);
}

// The root counts as inside itself. The walk ends at the first window that is not a child, so a
// pop-up owned by the root is not inside it. A handle that is no longer in the table gives false.
bool IsInside(HWND h, const WindowRecord& root) {
  for (auto r = FindWindowRecord(h); r; r = (r->IsChild() ? FindWindowRecord(r->parent->handle) : nullptr)) {
    if (r.get() == &root) return true;
  }
  return false;
}

void RaiseTopLevel(const WindowRef& r) {
  auto& list = Ui().topLevels;
  auto it = std::find(list.begin(), list.end(), r);
  if (it == list.end()) return;
  list.erase(it);
  // Topmost windows stay above the others.
  auto pos = list.end();
  if (!(r->exStyle & WS_EX_TOPMOST)) {
    // An ordinary window goes just below the first topmost one. With A, B and topmost T from
    // bottom to top, raising A gives B, A, T; a topmost window goes to the very end.
    pos = std::find_if(list.begin(), list.end(), [](const WindowRef& w) { return (w->exStyle & WS_EX_TOPMOST) != 0; });
  }
  list.insert(pos, r);
  r->layoutDirty = true;
  if (r->native && r->visible) Backend()->RaiseNativeWindow(r->native);
  // Windows owned by this one stay above it.
  for (auto& owned : std::vector<WindowRef>(list)) {
    // Walks a copy because the recursive call reorders the real list. Raising the owned windows
    // after their owner is what keeps a dialog in front of its frame.
    if (owned->owner == r->handle && owned != r && !owned->destroyed) RaiseTopLevel(owned);
  }
}

// The active handle is set before the focus moves, so focus handlers already see the new active
// window. Focus that is already somewhere inside the window is left where it is.
void ActivateTopLevel(const WindowRef& r, bool takeFocus) {
  UiState& ui = Ui();
  RaiseTopLevel(r);
  ui.active = r->handle;
  if (takeFocus && !IsInside(ui.focus, *r)) {
    // The window gets back the focus it had when it was left.
    HWND back = r->lastFocus;
    WindowRef backRecord = FindWindowRecord(back);
    // The remembered control may have been destroyed, moved elsewhere, disabled or hidden since;
    // then the top-level window itself takes the focus.
    if (!backRecord || !IsInside(back, *r) || !backRecord->enabled || !IsWindowVisible(back)) back = r->handle;
    ::SetFocus(back);
  }
}

}  // namespace

bool ActivateWindowFromInput(HWND hwnd) {
  auto r = FindWindowRecord(hwnd);
  if (!r) return false;
  WindowRecord* top = TopLevelOf(r.get());
  auto topRef = FindWindowRecord(top->handle);
  // A disabled top-level window, such as one behind a modal dialog, is refused, and the caller
  // learns that from the false result.
  if (!topRef || !topRef->enabled) return false;
  if (Ui().active != top->handle) ActivateTopLevel(topRef, true);
  return true;
}

// Builds the record, links it into the tree, registers it and only then sends WM_CREATE, WM_SIZE
// and WM_MOVE, so handlers can already use the handle. Returns null without a backend, for a child
// without a parent, when WM_CREATE answers -1, or when a handler destroys the window on the way.
HWND CreateWindowRecord(CWnd* wnd, DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x,
                        int y, int width, int height, HWND parentHwnd, UINT id, LPVOID param) {
  UiState& ui = Ui();
  if (!ui.backend) return nullptr;
  WindowRef parent = FindWindowRecord(parentHwnd);
  if ((style & WS_CHILD) && !parent) return nullptr;

  auto r = std::make_shared<WindowRecord>();
  r->handle = AllocateHandle();
  r->wnd = wnd;
  // Visibility lives in the record's own flag. The window starts hidden, so the ShowWindow call at
  // the end counts as a first show and sends its messages.
  r->style = style & ~WS_VISIBLE;
  r->exStyle = exStyle;
  r->id = id;
  r->text = windowName ? windowName : "";
  r->enabled = !(style & WS_DISABLED);
  // Negative sizes become 0 here, while the CREATESTRUCT below still carries the numbers the
  // caller passed.
  r->rect = CRect(x, y, x + std::max(width, 0), y + std::max(height, 0));
  if (className) {
    std::lock_guard<std::mutex> guard(g_classLock);
    auto it = Classes().find(className);
    // An unregistered class name is no error; the record then keeps its own default style, cursor
    // and background.
    if (it != Classes().end()) {
      r->classStyle = it->second.style;
      r->classCursor = it->second.cursor;
      r->background = it->second.background;
    }
  }
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    ResizeWhite(r->surface, r->rect.Width(), r->rect.Height());
    if (style & WS_CHILD) {
      r->parent = parent.get();
      parent->children.push_back(r);
      MarkLayoutDirty(*parent);
    } else {
      // A pop-up's owner is the top-level window of the window it is given.
      if (parent) r->owner = TopLevelOf(parent.get())->handle;
      // The layer draws every frame and title bar itself, in one look on every
      // desktop (and under a bare X server, which draws none).
      r->native = ui.backend->CreateNativeWindow(GbkToUtf8(r->text.view()).c_str(), NativeContentRect(*r), false);
      ui.topLevels.push_back(r);
      RaiseTopLevel(r);
    }
  }
  RegisterWindowRecord(r);
  // Set before WM_CREATE, because the object's handler will use m_hWnd, for instance to create
  // child windows.
  if (wnd) wnd->m_hWnd = r->handle;

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hwndParent = parentHwnd;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  if (DeliverMessage(r, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    ::DestroyWindow(r->handle);
    return nullptr;
  }
  // A handler may destroy its own window without answering -1; the local reference is what still
  // makes this test possible.
  if (r->destroyed) return nullptr;
  CRect client = ClientRectInWindow(*r);
  DeliverMessage(r, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  DeliverMessage(r, WM_MOVE, 0, MAKELPARAM(r->rect.left, r->rect.top));
  if ((style & WS_VISIBLE) && !r->destroyed) ::ShowWindow(r->handle, SW_SHOW);
  return r->destroyed ? nullptr : r->handle;
}

// Tears a window down in a fixed order: owned windows, hiding, WM_DESTROY, children, WM_NCDESTROY,
// then timers, queue and input, the tree, the native window, the handle, and last the attached
// object. A call from another thread is carried over to the user-interface thread. Returns FALSE
// when destruction has already begun.
BOOL DestroyWindow(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || r->dying || r->destroyed) return FALSE;
  if (!IsUiThread()) {
    BOOL result = FALSE;
    // The lambda writes to a local variable by reference, so this relies on RunOnUiThread
    // returning only after the lambda has run.
    RunOnUiThread([&] { result = ::DestroyWindow(hwnd); });
    return result;
  }
  // Dying: a second DestroyWindow fails, but the destruction messages still
  // reach the window and every call on it works until they are through.
  r->dying = true;
  UiState& ui = Ui();

  // Windows owned by this one go first, then this one, then its children.
  for (auto& other : std::vector<WindowRef>(ui.topLevels)) {
    // The loop walks a copy, since each nested call removes its window from the real list. One
    // already destroyed in the meantime just returns FALSE.
    if (other->owner == hwnd) ::DestroyWindow(other->handle);
  }
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    if (r->visible) {
      MarkLayoutDirty(*r);
      if (!r->IsChild()) PointerWindowsChanged();
    }
    r->visible = false;
  }
  if (r->native) ui.backend->ShowNativeWindow(r->native, false);

  DeliverMessage(r, WM_DESTROY, 0, 0);
  // Copied for the same reason: each child erases itself from the children of its parent.
  for (auto& child : std::vector<WindowRef>(r->children)) ::DestroyWindow(child->handle);
  DeliverMessage(r, WM_NCDESTROY, 0, 0);

  // Done after the last message, so timers started and messages posted by the destruction handlers
  // are cleared too.
  KillTimersOf(hwnd);
  DropQueuedFor(hwnd);
  ForgetInputWindow(hwnd);
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    if (r->IsChild()) {
      auto& siblings = r->parent->children;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), r), siblings.end());
    } else {
      auto& list = ui.topLevels;
      list.erase(std::remove(list.begin(), list.end(), r), list.end());
    }
    // Others may still hold a reference to this record. The flag tells them it is finished, and
    // the raw parent pointer is cleared because the parent may go away next.
    r->destroyed = true;
    r->parent = nullptr;
  }
  if (r->native) {
    ui.backend->DestroyNativeWindow(r->native);
    r->native = 0;
  }
  UnregisterWindowRecord(hwnd);
  // Runs once the window has left the list and the table, so it cannot be chosen as its own
  // successor. The local reference keeps the record readable.
  if (ui.active == hwnd) ActivateNextTopLevel(*r);
  // Detach the object last: PostNcDestroy may delete it.
  if (CWnd* wnd = r->wnd) {
    r->wnd = nullptr;
    // The object may have been attached to another window by now; then its handle is not this one
    // and must stay.
    if (wnd->m_hWnd == hwnd) wnd->m_hWnd = nullptr;
    WndAccess::PostNcDestroy(wnd);
  }
  return TRUE;
}

// ---- the tree, showing, moving ---------------------------------------------

BOOL IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) ? TRUE : FALSE; }

// For a top-level window this is the owner, which may be null; only a child has a real parent.
HWND GetParent(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return nullptr;
  if (r->IsChild()) return r->parent->handle;
  return r->owner;
}

// Searches direct children only, from the bottom of the z-order. If two share an id, the lower one
// is found, so SetWindowPos can change the answer.
HWND GetDlgItem(HWND parent, int id) {
  WindowRef r = FindWindowRecord(parent);
  if (!r) return nullptr;
  for (auto& c : r->children) {
    if (c->id == static_cast<UINT>(id) && !c->destroyed) return c->handle;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  // 0 is also a legal id, so it does not prove that the handle was bad.
  return r ? static_cast<int>(r->id) : 0;
}

DWORD GetWindowStyle(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return 0;
  // Visible and minimized are kept outside the style word and are added on the way out, so
  // r->style read directly lacks the current state.
  return r->style | (r->visible ? WS_VISIBLE : 0) | (r->enabled ? 0 : WS_DISABLED) | (r->minimized ? WS_MINIMIZE : 0);
}

// On the user-interface thread a window with an object gets WM_SETTEXT, and its answer is the
// result. Without an object the text is stored directly.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  // The window hears of its new text (controls redraw and notify).
  if (r->wnd && IsUiThread()) return DeliverMessage(r, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
  return StoreWindowText(hwnd, text);
}

BOOL StoreWindowText(HWND hwnd, LPCSTR text) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  if (!IsUiThread()) {
    BOOL result = FALSE;
    // Goes back through SetWindowTextA and not through this function, so that a text set by a
    // worker thread also arrives as WM_SETTEXT.
    RunOnUiThread([&] { result = ::SetWindowTextA(hwnd, text); });
    return result;
  }
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  r->text = text ? text : "";
  r->frameDirty = true;
  if (r->native) Backend()->SetNativeTitle(r->native, GbkToUtf8(r->text.view()).c_str());
  return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || !buffer || size <= 0) return 0;
  // The size includes the terminator: "Hello" with a size of 5 gives "Hell" and returns 4.
  int n = std::min(r->text.GetLength(), size - 1);
  std::copy_n(r->text.GetString(), n, buffer);
  buffer[n] = '\0';
  return n;
}

BOOL IsWindowVisible(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  for (WindowRecord* p = r.get(); p; p = p->IsChild() ? p->parent : nullptr) {
    // A minimized window still counts as visible here; only the show flags up the parent chain are
    // looked at.
    if (!p->visible) return FALSE;
  }
  return TRUE;
}

BOOL IsIconic(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  return r && r->minimized ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  return r && r->enabled ? TRUE : FALSE;
}

// Returns whether the window was disabled before, not whether the call worked. WM_ENABLE is sent
// only on a real change, and disabling also takes the mouse capture away if this very window holds
// it.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  if (!IsUiThread()) {
    BOOL result = FALSE;
    RunOnUiThread([&] { result = ::EnableWindow(hwnd, enable); });
    return result;
  }
  BOOL wasDisabled = r->enabled ? FALSE : TRUE;
  if (r->enabled != (enable != FALSE)) {
    r->enabled = enable != FALSE;
    if (!r->enabled) {
      if (Ui().capture == hwnd) Ui().capture = nullptr;
    }
    DeliverMessage(r, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

// Returns the earlier visibility, so FALSE may just mean the window was hidden. Hiding and showing
// take separate paths, and both send WM_SHOWWINDOW before the flag changes, so the handler still
// sees the old state.
BOOL ShowWindow(HWND hwnd, int command) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  if (!IsUiThread()) {
    BOOL result = FALSE;
    RunOnUiThread([&] { result = ::ShowWindow(hwnd, command); });
    return result;
  }
  UiState& ui = Ui();
  BOOL wasVisible = r->visible ? TRUE : FALSE;
  bool wasMinimized = r->minimized;
  if (command == SW_HIDE) {
    if (!r->visible) return wasVisible;
    DeliverMessage(r, WM_SHOWWINDOW, FALSE, 0);
    {
      std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
      r->visible = false;
      MarkLayoutDirty(*r);
    }
    if (!r->IsChild()) PointerWindowsChanged();
    if (r->native) ui.backend->ShowNativeWindow(r->native, false);
    if (ui.capture && IsInside(ui.capture, *r)) ui.capture = nullptr;
    if (ui.focus && IsInside(ui.focus, *r)) {
      // Keyboard input must not stay in a hidden child, so its parent takes the focus. For a
      // top-level window the activation below moves it.
      if (r->IsChild()) ::SetFocus(r->parent->handle);
    }
    if (!r->IsChild() && ui.active == hwnd) ActivateNextTopLevel(*r);
    return wasVisible;
  }

  bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
  // Only top-level windows become active, and not when the command minimizes or explicitly shows
  // without activating.
  bool activate = !r->IsChild() && !minimize && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
  if (!r->visible) DeliverMessage(r, WM_SHOWWINDOW, TRUE, 0);
  if (r->destroyed || r->dying) return wasVisible;
  // Read after the WM_SHOWWINDOW handler, which may itself have shown the window. It is true at
  // each change from hidden to shown, not just once in a window's life.
  bool firstShow = !r->visible;
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    r->visible = true;
    r->minimized = minimize && !r->IsChild();
    if (firstShow) InvalidateWindowArea(*r, nullptr, true);
    r->frameDirty = true;
    MarkLayoutDirty(*r);
  }
  if (r->native) {
    if (r->minimized) {
      ui.backend->MinimizeNativeWindow(r->native);
    } else {
      ui.backend->ShowNativeWindow(r->native, true);
    }
  }
  // Restoring brings the client size back in WM_SIZE, while minimizing reports 0 by 0. Showing
  // without such a change sends no size message.
  if (r->minimized != wasMinimized) {
    CRect c = ClientRectInWindow(*r);
    DeliverMessage(r, WM_SIZE, r->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                   r->minimized ? 0 : MAKELPARAM(c.Width(), c.Height()));
  }
  // A tool window is a control's own pop-up part (a combo box's dropped
  // list), not a window of the program's: the log leaves it out.
  if (!r->IsChild() && firstShow && !(r->exStyle & WS_EX_TOOLWINDOW)) LogWindowShown(*r);
  // Looked up again because the WM_SIZE handler may have destroyed the window.
  if (activate && r->enabled && FindWindowRecord(hwnd)) ActivateTopLevel(r, true);
  if (r->minimized && ui.active == hwnd) ActivateNextTopLevel(*r);
  return wasVisible;
}

namespace {

// The common path of MoveWindow and SetWindowPos. An unchanged rectangle returns at once, so a
// handler that sets the same position again does not start an endless round of messages. A new
// size invalidates the whole window; a pure move keeps what is drawn.
void ApplyRect(const WindowRef& r, const CRect& rect, bool repaint) {
  bool moved = rect.TopLeft() != r->rect.TopLeft();
  bool sized = rect.Size() != r->rect.Size();
  if (!moved && !sized) return;
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    r->rect = rect;
    if (sized) {
      ResizeWhite(r->surface, rect.Width(), rect.Height());
      r->frameDirty = true;
      InvalidateWindowArea(*r, nullptr, true);
    } else if (repaint) {
      r->surface.MarkDirty();
    }
    MarkLayoutDirty(*r);
    if (r->IsChild() && r->parent) MarkLayoutDirty(*r->parent);
  }
  if (r->native) Backend()->MoveNativeWindow(r->native, NativeContentRect(*r));
  // Sent outside the lock. The position is the window's own corner as stored in its rect, relative
  // to the parent's client area for a child.
  if (moved) DeliverMessage(r, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  // The WM_MOVE handler may have destroyed the window, and then no WM_SIZE may follow.
  if (sized && FindWindowRecord(r->handle)) {
    CRect c = ClientRectInWindow(*r);
    DeliverMessage(r, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.Width(), c.Height()));
  }
}

}  // namespace

// For moves that began on the desktop. It takes only the position and does not call
// MoveNativeWindow, because the native window is already there; pushing the position back could
// start a loop.
void ApplyWindowRectFromDisplay(HWND hwnd, const CRect& rect) {
  if (WindowRef r = FindWindowRecord(hwnd)) {
    bool moved = rect.TopLeft() != r->rect.TopLeft();
    if (!moved) return;
    {
      std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
      r->rect = CRect(rect.TopLeft(), r->rect.Size());
    }
    DeliverMessage(r, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  }
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  if (!IsUiThread()) {
    RunOnUiThread([&] { ::MoveWindow(hwnd, x, y, width, height, repaint); });
    return TRUE;
  }
  ApplyRect(r, CRect(x, y, x + std::max(width, 0), y + std::max(height, 0)), repaint != FALSE);
  return TRUE;
}

// Applies position and size first, then z-order, then showing or hiding. Each part has a flag that
// leaves it out or asks for it, and the arguments of a part left out are ignored.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  if (!IsUiThread()) {
    BOOL result = FALSE;
    RunOnUiThread([&] { result = ::SetWindowPos(hwnd, insertAfter, x, y, cx, cy, flags); });
    return result;
  }
  CRect rect = r->rect;
  if (!(flags & SWP_NOMOVE)) rect = CRect(CPoint(x, y), rect.Size());
  if (!(flags & SWP_NOSIZE)) rect = CRect(rect.TopLeft(), CSize(std::max(cx, 0), std::max(cy, 0)));
  ApplyRect(r, rect, !(flags & SWP_NOREDRAW));
  // Handlers called by ApplyRect may have destroyed the window. The call still counts as done, but
  // the record has no place in the tree any more.
  if (!FindWindowRecord(hwnd)) return TRUE;
  if (!(flags & SWP_NOZORDER)) {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    if (insertAfter == HWND_TOPMOST) r->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) r->exStyle &= ~WS_EX_TOPMOST;
    auto& list = r->IsChild() ? r->parent->children : Ui().topLevels;
    auto it = std::find(list.begin(), list.end(), r);
    if (it != list.end()) {
      list.erase(it);
      if (insertAfter == HWND_BOTTOM) {
        // The front of the list is the bottom of the z-order and the back is the top, for children
        // as for top-level windows.
        list.insert(list.begin(), r);
      } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        list.push_back(r);
      } else {
        // Below the given sibling.
        auto after = std::find_if(list.begin(), list.end(), [&](const WindowRef& w) { return w->handle == insertAfter; });
        // Inserting in front of the sibling puts the window directly below it: with A, B, C from
        // bottom to top, placing C after B gives A, C, B. An unknown sibling leaves the search at
        // the end, which means the top.
        list.insert(after, r);
      }
    }
    MarkLayoutDirty(*r);
    // The backend is asked only to raise, so the native window follows only when this one ended up
    // on top.
    if (r->native && r->visible && list.back() == r) Backend()->RaiseNativeWindow(r->native);
  }
  if (flags & SWP_FRAMECHANGED) r->frameDirty = true;
  if (flags & SWP_SHOWWINDOW) ::ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ::ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || !rect) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  // The lock keeps the parent chain from changing while the origin is summed up.
  CPoint o = WindowOriginOnScreen(*r);
  *rect = CRect(o, r->rect.Size());
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || !rect) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  CRect c = ClientRectInWindow(*r);
  *rect = CRect(0, 0, c.Width(), c.Height());
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || !point) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  CPoint o = ClientOriginOnScreen(*r);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || !point) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  CPoint o = ClientOriginOnScreen(*r);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// The stored handle can outlive its window, so it is checked against the table before it is given
// out.
HWND GetActiveWindow() { return FindWindowRecord(Ui().active) ? Ui().active : nullptr; }

BOOL ModifyWindowStyle(HWND hwnd, DWORD remove, DWORD add, bool extended) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  DWORD& s = extended ? r->exStyle : r->style;
  DWORD before = s;
  // Removal comes first, so a bit named in both masks ends up set.
  s = (s & ~remove) | add;
  if (!extended) {
    if (s & WS_VISIBLE) r->visible = true;
    s &= ~WS_VISIBLE;
  }
  // FALSE also means that nothing changed, not only that the handle was bad.
  if (s == before) return FALSE;
  r->frameDirty = true;
  MarkLayoutDirty(*r);
  return TRUE;
}

void BringWindowToTopImpl(HWND hwnd) { ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

CRect NativeContentRect(const WindowRecord& r) {
  // The layer draws the frame and title bar itself, so the native window covers the whole window
  // and not just its client area.
  return r.rect;
}

namespace {
// Only top-level windows are searched, since children have no native window. Null means the
// backend reported a window that is already gone.
WindowRef RecordOfNative(int native) {
  for (auto& top : Ui().topLevels) {
    if (top->native == native) return top;
  }
  return nullptr;
}
}  // namespace

void NativeWindowClosed(int native) {
  // Posted and not sent, so the window handles it from the message loop and not inside the
  // backend's report. A disabled window ignores the close button.
  if (WindowRef r = RecordOfNative(native); r && r->enabled) ::PostMessage(r->handle, WM_CLOSE, 0, 0);
}

void NativeWindowMoved(int native, CPoint shownTopLeft) {
  WindowRef r = RecordOfNative(native);
  if (!r) return;
  CRect shown = NativeContentRect(*r);
  // Applies the shift of the native window to the window's rect. Both rects are equal at present,
  // so a window at (100, 50) shown at (120, 80) simply gets (120, 80); the form still holds if
  // NativeContentRect gains an offset.
  CPoint topLeft(r->rect.left + shownTopLeft.x - shown.left, r->rect.top + shownTopLeft.y - shown.top);
  ApplyWindowRectFromDisplay(r->handle, CRect(topLeft, r->rect.Size()));
}

void NativeWindowActivated(int native) {
  // A report about the window that is already active is dropped, so it is not raised again.
  if (WindowRef r = RecordOfNative(native); r && r->enabled && Ui().active != r->handle) ActivateWindowFromInput(r->handle);
}
