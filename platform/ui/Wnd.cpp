// CWnd: the object side of a window. Messages reach the virtual handlers
// through WindowProc and OnWndMsg; private messages and commands go through
// the class's message map first.

#include "platform/ui/Wnd.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/WindowSystem.h"

// Default() relies on this to learn which message is being handled; null means there is none to
// repeat.
const MSG* CurrentHandledMessage();

namespace {
// The bit of m_nFlags that keeps a modal loop turning: RunModalLoop sets it, EndModalLoop clears
// it, and the loop tests it before each message it pumps.
constexpr int WF_CONTINUEMODAL = 0x0080;
}

void WndAccess::PostNcDestroy(CWnd* wnd) { wnd->PostNcDestroy(); }

namespace {
// Guards the set below. It is not recursive, so no code that may construct or delete a CWnd can
// run while it is held.
std::mutex g_liveLock;
// Built on first use, so a CWnd with static storage in another unit can register itself whatever
// the order of initialisation, and the set then outlives that object.
std::unordered_set<const CWnd*>& LiveObjects() {
  static std::unordered_set<const CWnd*> live;
  return live;
}
// Looks the address up without reading through it, so the pointer may belong to an object that is
// already deleted. RunModalLoop needs this after each message.
bool IsLiveObject(const CWnd* wnd) {
  std::lock_guard<std::mutex> guard(g_liveLock);
  return LiveObjects().count(wnd) != 0;
}
}  // namespace

CWnd::CWnd() {
  std::lock_guard<std::mutex> guard(g_liveLock);
  LiveObjects().insert(this);
}

// Leaves the live set first, then takes the window down. The inner block releases the lock before
// DestroyWindow, because handlers run by the destruction may construct or delete other CWnd
// objects, which take the same lock. The test of r->wnd leaves the window alone when its record no
// longer points at this object.
CWnd::~CWnd() {
  {
    std::lock_guard<std::mutex> guard(g_liveLock);
    LiveObjects().erase(this);
  }
  if (WindowRef r = FindWindowRecord(m_hWnd); r && r->wnd == this) {
    // The object is going away: no handler of it may run any more.
    r->wnd = nullptr;
    ::DestroyWindow(m_hWnd);
  }
}

// Returns the object stored in the record and makes no temporary one. The result is null for a
// handle that is not in the table and also for a window whose object is detached, so callers must
// test it.
CWnd* CWnd::FromHandle(HWND hWnd) {
  WindowRef r = FindWindowRecord(hWnd);
  return r ? r->wnd : nullptr;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* createParam) {
  return CreateEx(0, className, windowName, style, rect, parent, id, createParam);
}

// Turns the rectangle into a position and a size: {10, 20, 110, 70} becomes x 10, y 20, width 100,
// height 50. The id travels in the menu argument, as it does in CREATESTRUCT.
BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

// The form the other Create calls end in. It fills a CREATESTRUCT, lets PreCreateWindow change or
// refuse it, and makes the record from what the structure then holds.
BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  // One object stands for one window at a time: while the present one exists, a second creation
  // fails and leaves it untouched.
  if (IsWindow(m_hWnd)) return FALSE;
  if (!IsUiThread() && UiIsStarted()) {
    // Windows live on the user-interface thread, wherever they are asked for.
    BOOL result = FALSE;
    // The lambda captures the locals and the result by reference, so this depends on RunOnUiThread
    // returning only after the work is done.
    RunOnUiThread([&] { result = CreateEx(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu, param); });
    return result;
  }
  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hMenu = idOrMenu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // Called before any record exists, so a refusal leaves nothing to undo.
  if (!PreCreateWindow(cs)) return FALSE;
  // Only a child has an id; for other windows the value is dropped and the id is 0. The style is
  // read from cs because PreCreateWindow may have changed it.
  UINT id = (cs.style & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu)) : 0;
  HWND h = CreateWindowRecord(this, cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                              cs.y, cs.cx, cs.cy, cs.hwndParent, id, param);
  return h ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

// For a child window the parent counts as the owner; a top-level window gives the one recorded
// when it was made a pop-up of another.
CWnd* CWnd::GetOwner() const {
  WindowRef r = FindWindowRecord(m_hWnd);
  if (!r) return nullptr;
  return FromHandle(r->IsChild() ? r->parent->handle : r->owner);
}

CWnd* CWnd::GetTopLevelParent() const {
  WindowRef r = FindWindowRecord(m_hWnd);
  if (!r) return nullptr;
  return FromHandle(TopLevelOf(r.get())->handle);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

void CWnd::SetDlgCtrlID(int id) {
  if (WindowRef r = FindWindowRecord(m_hWnd)) r->id = static_cast<UINT>(id);
}

// True for descendants at any depth, not only direct children, and false for the window itself.
// The walk goes up from wnd and stops at the first record that is not a child, so an owner never
// counts as a parent.
BOOL CWnd::IsChild(const CWnd* wnd) const {
  if (!wnd) return FALSE;
  for (WindowRef r = FindWindowRecord(wnd->m_hWnd); r && r->IsChild(); r = FindWindowRecord(r->parent->handle)) {
    if (r->parent->handle == m_hWnd) return TRUE;
  }
  return FALSE;
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  if (rect) ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
// The special HWND values are small constants cast to pointers, not objects, so they must be
// recognised before the last branch reads m_hWnd through insertAfter. Null means the top of the
// z-order.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  HWND after = insertAfter == reinterpret_cast<const CWnd*>(HWND_TOPMOST)     ? HWND_TOPMOST
               : insertAfter == reinterpret_cast<const CWnd*>(HWND_NOTOPMOST) ? HWND_NOTOPMOST
               : insertAfter == reinterpret_cast<const CWnd*>(HWND_BOTTOM)    ? HWND_BOTTOM
               : insertAfter == nullptr                                       ? HWND_TOP
                                                                              : insertAfter->m_hWnd;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
// Shifts all four edges by the screen position of the client origin, so the size stays the same:
// with the origin at (100, 50), {10, 10, 30, 30} becomes {110, 60, 130, 80}. If the window is gone
// the rectangle is left as it was.
void CWnd::ClientToScreen(LPRECT rect) const {
  if (!rect) return;
  POINT o{0, 0};
  if (!::ClientToScreen(m_hWnd, &o)) return;
  CRect(*rect).OffsetRect(0, 0);
  rect->left += o.x;
  rect->right += o.x;
  rect->top += o.y;
  rect->bottom += o.y;
}
// Subtracts the same origin that the opposite conversion adds, which is why it also asks for
// ClientToScreen.
void CWnd::ScreenToClient(LPRECT rect) const {
  if (!rect) return;
  POINT o{0, 0};
  if (!::ClientToScreen(m_hWnd, &o)) return;
  rect->left -= o.x;
  rect->right -= o.x;
  rect->top -= o.y;
  rect->bottom -= o.y;
}
void CWnd::BringWindowToTop() { BringWindowToTopImpl(m_hWnd); }

// Centres over the given window, else over the owner, else on the screen. The sum is done in
// screen coordinates: a 200 by 100 window over an area of 800 by 600 at (0, 0) goes to (300, 250).
// A window larger than the area gets a negative offset and sticks out on both sides.
void CWnd::CenterWindow(CWnd* alternateOwner) {
  CRect mine;
  if (!::GetWindowRect(m_hWnd, &mine)) return;
  CRect area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  CWnd* around = alternateOwner ? alternateOwner : GetOwner();
  // A hidden or minimized window has no useful place to centre on, so the screen area set above
  // stays in force.
  if (around && around->IsWindowVisible() && !around->IsIconic()) around->GetWindowRect(&area);
  int x = area.left + (area.Width() - mine.Width()) / 2;
  int y = area.top + (area.Height() - mine.Height()) / 2;
  // A child's position is kept in its parent's client coordinates, so the screen point must be
  // converted before it is set.
  if (WindowRef r = FindWindowRecord(m_hWnd); r && r->IsChild()) {
    POINT p{x, y};
    ::ScreenToClient(r->parent->handle, &p);
    x = p.x;
    y = p.y;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

DWORD CWnd::GetStyle() const { return GetWindowStyle(m_hWnd); }
DWORD CWnd::GetExStyle() const {
  WindowRef r = FindWindowRecord(m_hWnd);
  return r ? r->exStyle : 0;
}
// The flags reach SetWindowPos only if the style really changed, and together with the no-move,
// no-size and no-z-order bits, so that the zeros passed for position and size have no effect.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  BOOL changed = ModifyWindowStyle(m_hWnd, remove, add, false);
  if (changed && flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  return changed;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  BOOL changed = ModifyWindowStyle(m_hWnd, remove, add, true);
  if (changed && flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  return changed;
}
void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextA(m_hWnd, text); }
// Copies the text kept in the record and sends no message, so a handler for reading text is not
// consulted. A missing window gives an empty string.
void CWnd::GetWindowText(CString& text) const {
  WindowRef r = FindWindowRecord(m_hWnd);
  text = r ? r->text : CString();
}
int CWnd::GetWindowTextLength() const {
  WindowRef r = FindWindowRecord(m_hWnd);
  return r ? r->text.GetLength() : 0;
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
// Reports the area waiting for paint, in client coordinates, without validating it. The rectangle
// is written even when it is empty; the return value tells the two cases apart.
BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL) {
  WindowRef r = FindWindowRecord(m_hWnd);
  if (!r) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  if (rect) *rect = r->invalid;
  return r->invalid.IsRectEmpty() ? FALSE : TRUE;
}

// ---- scroll bars -----------------------------------------------------------

namespace {
// Picks the state inside the record, or null for a missing window and for any bar other than
// SB_HORZ or SB_VERT. SB_BOTH has no single state and also gives null.
ScrollBarState* Bar(const WindowRef& r, int bar) {
  if (!r) return nullptr;
  if (bar == SB_HORZ) return &r->hscroll;
  if (bar == SB_VERT) return &r->vscroll;
  return nullptr;
}
}  // namespace

// Returns the old position, or 0 if there is no such window or bar. No scroll message is sent, so
// a handler may call this while it handles one.
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
  WindowRef r = FindWindowRecord(m_hWnd);
  ScrollBarState* s = Bar(r, bar);
  if (!s) return 0;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  int old = s->pos;
  // The position is held inside the range: with 0 to 100, a request for 150 stores 100. std::clamp
  // requires that its upper bound is not below the lower one, hence the max for a reversed range,
  // which pins the position to minPos.
  s->pos = std::clamp(pos, s->minPos, std::max(s->minPos, s->maxPos));
  if (redraw) r->frameDirty = true;
  return old;
}

int CWnd::GetScrollPos(int bar) const {
  ScrollBarState* s = Bar(FindWindowRecord(m_hWnd), bar);
  return s ? s->pos : 0;
}

// The position is clamped again at once, so a shrinking range never leaves it outside: position 80
// with a new range of 0 to 50 becomes 50.
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
  WindowRef r = FindWindowRecord(m_hWnd);
  ScrollBarState* s = Bar(r, bar);
  if (!s) return;
  {
    // This lock ends with the block, before ShowScrollBar, because that call can send WM_SIZE and
    // so run handlers.
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    s->minPos = minPos;
    s->maxPos = maxPos;
    s->pos = std::clamp(s->pos, minPos, std::max(minPos, maxPos));
    if (redraw) r->frameDirty = true;
  }
  // An empty range hides a window's scroll bar.
  ShowScrollBar(static_cast<UINT>(bar), maxPos > minPos);
}

void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const {
  ScrollBarState* s = Bar(FindWindowRecord(m_hWnd), bar);
  if (minPos) *minPos = s ? s->minPos : 0;
  if (maxPos) *maxPos = s ? s->maxPos : 0;
}

// Showing or hiding a bar is a change of style bits, and it alters the client area, so the window
// is repainted and told its new size. A bar value that maps to no bits does nothing.
void CWnd::ShowScrollBar(UINT bar, BOOL show) {
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
  if (!bits) return;
  WindowRef r = FindWindowRecord(m_hWnd);
  if (!r) return;
  DWORD before = r->style;
  ModifyWindowStyle(m_hWnd, show ? 0 : bits, show ? bits : 0, false);
  // The work is done only if the bits changed. This also ends the recursion when an OnSize handler
  // sets a scroll range: the second call finds the bar already as wanted and sends no further
  // WM_SIZE.
  if (r->style != before) {
    {
      std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
      InvalidateWindowArea(*r, nullptr, true);
    }
    CRect c;
    ::GetClientRect(m_hWnd, &c);
    ::SendMessage(m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.Width(), c.Height()));
  }
}

void CWnd::ScrollWindow(int dx, int dy, LPCRECT rect, LPCRECT clip) {
  WindowRef r = FindWindowRecord(m_hWnd);
  if (!r || (dx == 0 && dy == 0)) return;
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    CRect client = ClientRectInWindow(*r);
    CRect area(0, 0, client.Width(), client.Height());
    if (rect) area.IntersectRect(area, *rect);
    CRect bounds = area;
    if (clip) bounds.IntersectRect(bounds, *clip);
    // Destination pixels come from the source shifted back, inside both.
    CRect dest = area;
    // With a client area of 200 by 100 and dy = -20, the shifted area is rows -20 to 80, cut to 0
    // to 80. Those rows are filled from rows 20 to 100, and rows 80 to 100 are left to be painted.
    dest.OffsetRect(dx, dy);
    dest.IntersectRect(dest, bounds);
    Surface& s = r->surface;
    const int w = dest.Width();
    // Scrolling by the full width or more leaves nothing to copy; the pixels stay untouched here
    // and the uncovered strip takes in all the bounds.
    if (w > 0) {
      // Each row passes through this buffer because source and destination overlap in the same row
      // when the scroll is purely horizontal.
      std::vector<std::uint32_t> row(static_cast<size_t>(w));
      auto copyRow = [&](int y) {
        const std::uint32_t* from = s.Row(client.top + y - dy) + client.left + dest.left - dx;
        std::copy(from, from + w, row.begin());
        std::copy(row.begin(), row.end(), s.Row(client.top + y) + client.left + dest.left);
      };
      // Moving down must start at the bottom row and moving up at the top one; in the other order
      // a row would be overwritten before it had been read as a source.
      if (dy > 0) {
        for (int y = dest.bottom - 1; y >= dest.top; --y) copyRow(y);
      } else {
        for (int y = dest.top; y < dest.bottom; ++y) copyRow(y);
      }
      s.MarkDirty();
    }
    // What the move uncovered is painted again.
    CRect uncovered[2] = {
        dx > 0 ? CRect(bounds.left, bounds.top, std::min(bounds.right, bounds.left + dx), bounds.bottom)
               : CRect(std::max(bounds.left, bounds.right + dx), bounds.top, bounds.right, bounds.bottom),
        dy > 0 ? CRect(bounds.left, bounds.top, bounds.right, std::min(bounds.bottom, bounds.top + dy))
               : CRect(bounds.left, std::max(bounds.top, bounds.bottom + dy), bounds.right, bounds.bottom)};
    // An axis with no movement yields an empty strip, which is skipped. On a diagonal scroll the
    // two strips share a corner, and it is simply invalidated twice.
    for (const CRect& u : uncovered) {
      if (!u.IsRectEmpty()) InvalidateWindowArea(*r, &u, true);
    }
    // When the whole client area scrolls, the child windows travel with its contents and the
    // composed image must be rebuilt. With a rectangle given, only pixels move and the children
    // stay where they are.
    if (!rect) {
      for (auto& c : r->children) c->rect.OffsetRect(dx, dy);
      MarkLayoutDirty(*r);
    }
  }
}

// Minimized is tested before visible, so it wins when both are set. The rectangle is the record's
// own: parent client coordinates for a child, screen coordinates for a top-level window, which is
// also what SetWindowPlacement hands to MoveWindow.
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
  WindowRef r = FindWindowRecord(m_hWnd);
  if (!r || !placement) return FALSE;
  placement->flags = 0;
  placement->showCmd = r->minimized ? SW_SHOWMINIMIZED : r->visible ? SW_SHOWNORMAL : SW_HIDE;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = r->rect;
  return TRUE;
}

// Moves first and shows afterwards, so a hidden window appears at its new place. Of the structure
// only rcNormalPosition and showCmd are used.
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) {
  if (!placement || !IsWindow(m_hWnd)) return FALSE;
  const RECT& n = placement->rcNormalPosition;
  ::MoveWindow(m_hWnd, n.left, n.top, n.right - n.left, n.bottom - n.top, TRUE);
  ::ShowWindow(m_hWnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

// ---- messages --------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A null handle given to the global PostMessage addresses the thread and not a window, as
  // EndModalLoop does on purpose, so an object without a window must stop here.
  if (!m_hWnd) return FALSE;
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
  // The same guard as for posting: a timer set with a null window would belong to no window.
  if (!m_hWnd) return 0;
  return ::SetTimer(m_hWnd, id, elapse, proc);
}
BOOL CWnd::KillTimer(UINT_PTR id) {
  if (!m_hWnd) return FALSE;
  return ::KillTimer(m_hWnd, id);
}

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() {
  // Read before the activation, which replaces it.
  CWnd* old = GetActiveWindow();
  ActivateWindowFromInput(m_hWnd);
  return old;
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return ::ReleaseDC(m_hWnd, dc ? dc->m_hDC : nullptr); }

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  return ShowMessageBox(m_hWnd, text, caption, type);
}

// Delivers to the direct children, and with deep set to the whole tree, each child before its own
// children. The results of the handlers are dropped.
LRESULT CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  WindowRef r = FindWindowRecord(m_hWnd);
  if (!r) return 0;
  // Walks a copy of the list, since a handler may create, destroy or reorder children. The copied
  // references keep the records readable, but a child destroyed by an earlier handler is no longer
  // in the table and is skipped.
  for (auto& c : std::vector<WindowRef>(r->children)) {
    if (!FindWindowRecord(c->handle)) continue;
    DeliverMessage(c, message, wParam, lParam);
    // Tested after the delivery, because the handler may have deleted the child's object and so
    // cleared wnd.
    if (deep && c->wnd) c->wnd->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
  return 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// The end of each chain of message maps: no base, and only the closing entry, which is recognised
// by having neither kind of handler.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Searches from the most derived class's map towards the base, and the first match wins, so a
// derived class overrides a base entry. For commands, wParam 0x000203E9 splits into code 2 and id
// 1001, and both must match. Returns FALSE with the result untouched when no entry fits.
BOOL CWnd::DispatchMapEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  UINT code = HIWORD(wParam);
  UINT id = LOWORD(wParam);
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->entries; e->onMessage || e->onCommand; ++e) {
      if (e->message != message) continue;
      // An entry with a message handler takes the message whatever its id or code; only command
      // entries go on to the comparison below.
      if (e->onMessage) {
        *result = (this->*(e->onMessage))(wParam, lParam);
        return TRUE;
      }
      if (message == WM_COMMAND && e->id == id && e->code == code) {
        (this->*(e->onCommand))();
        *result = 0;
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  return DispatchMapEntry(WM_COMMAND, wParam, lParam, &result);
}

// The entry point for a message. What neither the message map nor a standard handler takes falls
// through to DefWindowProc, whose answer becomes the result.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Returns TRUE when the message was taken, with its answer in *result. Commands go through
// OnCommand alone, so a class can intercept them all by overriding it; otherwise the map comes
// before the standard handlers, and an entry for a standard message keeps its On... handler from
// running.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  // A map entry takes any message first; the standard ones then reach their handlers.
  if (DispatchMapEntry(message, wParam, lParam, result)) return TRUE;
  // Private messages have no standard handler, so the map was their only chance.
  if (message >= WM_USER) return FALSE;
  // Unpacked once for all the mouse cases. For other messages these two values mean nothing and
  // are not used.
  CPoint point(lParam);
  UINT flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_CREATE:
      *result = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
      return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    // Here wParam carries a CDC pointer and not a device context handle, so whoever sends this
    // message must pass one.
    case WM_ERASEBKGND:
      *result = OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
      return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(flags, point); return TRUE;
    case WM_MOUSEHOVER: OnMouseHover(flags, point); return TRUE;
    case WM_MOUSELEAVE: OnMouseLeave(); return TRUE;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_KEYUP:
      OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_CHAR:
      OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return TRUE;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    case WM_MOVE:
      // The halves are signed: a window 10 pixels left of the origin arrives as 0xFFF6, which
      // LOWORD reads as 65526 and the cast turns back into -10.
      OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    case WM_SETCURSOR:
      *result = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;
    case WM_HSCROLL:
      // The position is squeezed into 16 signed bits, -32768 to 32767. With a larger range a
      // handler should ask GetScrollPos, which returns the full int.
      OnHScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      return TRUE;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      ::DestroyWindow(m_hWnd);
      return 0;
    case WM_SETTEXT:
      return StoreWindowText(m_hWnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_PAINT: {
      // Constructing and destroying the paint context is the whole default paint: it begins and
      // ends the paint cycle with nothing drawn in between.
      CPaintDC dc(this);
      return 0;
    }
    case WM_ERASEBKGND: {
      WindowRef r = FindWindowRecord(m_hWnd);
      if (!r) return 0;
      // During a paint only the rectangle of the running BeginPaint is erased; outside one it is
      // empty and the whole client area is taken instead.
      CRect area = r->paintRect;
      if (area.IsRectEmpty()) ::GetClientRect(m_hWnd, &area);
      return EraseWithClassBrush(m_hWnd, reinterpret_cast<CDC*>(wParam), area) ? 1 : 0;
    }
    case WM_SETCURSOR: {
      WindowRef r = FindWindowRecord(m_hWnd);
      if (!r) return 0;
      // The parent is asked first, and it asks its own parent in turn, so the outermost window
      // that returns nonzero decides and the children below it set no cursor.
      if (r->IsChild() && ::SendMessage(r->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (LOWORD(lParam) == HTCLIENT) {
        // Without a class cursor the current one is left alone and FALSE tells the caller that
        // nothing was set.
        if (!r->classCursor) return FALSE;
        ::SetCursor(r->classCursor);
        return TRUE;
      }
      ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
      return FALSE;
    }
    case WM_MOUSEWHEEL: {
      // A window with a vertical scroll bar scrolls three lines a notch; any
      // other passes the wheel to its parent.
      WindowRef r = FindWindowRecord(m_hWnd);
      if (!r) return 0;
      // The high word is signed: positive turns scroll up, negative ones down.
      const int delta = static_cast<short>(HIWORD(wParam));
      if (r->style & WS_VSCROLL) {
        // WHEEL_DELTA is 120, so a delta of -240 gives 6 lines down. A movement smaller than a
        // notch, such as 60, divides to 0 and is raised to one notch, 3 lines.
        const int lines = 3 * std::max(1, std::abs(delta) / WHEEL_DELTA);
        // Each line is a separate message whose handler may destroy the window, so the handle is
        // tested before every one and again before the closing SB_ENDSCROLL.
        for (int i = 0; i < lines && ::IsWindow(m_hWnd); ++i)
          ::SendMessage(m_hWnd, WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        if (::IsWindow(m_hWnd)) ::SendMessage(m_hWnd, WM_VSCROLL, SB_ENDSCROLL, 0);
        return 0;
      }
      if (r->IsChild()) return ::SendMessage(r->parent->handle, WM_MOUSEWHEEL, wParam, lParam);
      return 0;
    }
    default:
      return 0;
  }
}

// Lets a handler pass on the message it is handling with its original parameters, though it
// received them only in unpacked form. Outside any message it does nothing and returns 0.
LRESULT CWnd::Default() {
  const MSG* m = CurrentHandledMessage();
  if (!m) return 0;
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(DefWindowProc(WM_ERASEBKGND, 0, 0)); }
// Goes through Default() because the default handling needs the hit-test code in the original
// lParam.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
// Closing destroys the window unless a class overrides this and does not call it.
void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }

// ---- modal loops -----------------------------------------------------------

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) ? TRUE : FALSE; }

// Ends the loop by clearing its flag; the loop itself returns the result later, once the running
// handler is done. A further call before then only replaces the result.
void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  if (m_nFlags & WF_CONTINUEMODAL) {
    // The loop may be about to wait for input and would not look at the flag until something
    // arrived, so an empty message is posted to wake it.
    m_nFlags &= ~WF_CONTINUEMODAL;
    ::PostMessage(nullptr, WM_NULL, 0, 0);
  }
}

// Pumps messages until EndModalLoop gives a result, the window or its object goes away, or the
// program quits. All endings but the first return -1, so a caller cannot tell that value from an
// EndModalLoop(-1).
int CWnd::RunModalLoop(DWORD) {
  // Kept in a local because the object may be deleted by a handler while the loop runs.
  const HWND self = m_hWnd;
  if (!IsWindow(self)) return -1;
  m_nFlags |= WF_CONTINUEMODAL;
  m_nModalResult = -1;
  // The window this one belongs to takes no input while the loop runs.
  HWND owner = nullptr;
  // Only a top-level window has an owner to block; a child window runs the loop with nothing
  // disabled.
  if (WindowRef r = FindWindowRecord(self)) owner = TopLevelOf(r.get()) == r.get() ? r->owner : nullptr;
  // Remembers whether this loop did the disabling. If an outer modal loop had already disabled the
  // owner, it must stay disabled when this one ends.
  bool disabledOwner = owner && ::IsWindowEnabled(owner);
  if (disabledOwner) ::EnableWindow(owner, FALSE);
  int result = -1;
  for (;;) {
    // Tested at the top, so a handler that both ends the loop and destroys the window still has
    // its result returned.
    if (!ContinueModal()) {
      result = m_nModalResult;
      break;
    }
    if (!PumpMessage()) break;  // quit: passed on to the loop outside
    // This check must come straight after the pump and before any member is used, ContinueModal
    // included. The owner is still enabled again, which needs only locals.
    if (!IsLiveObject(this)) {
      // The object was deleted by a handler: nothing of it may be read.
      if (disabledOwner) ::EnableWindow(owner, TRUE);
      return -1;
    }
    if (!IsWindow(self) && ContinueModal()) break;  // destroyed without an end
  }
  // Quitting or losing the window leaves the loop with the flag still set; clearing it here keeps
  // ContinueModal from reporting a loop that has ended.
  m_nFlags &= ~WF_CONTINUEMODAL;
  if (disabledOwner) ::EnableWindow(owner, TRUE);
  return result;
}
