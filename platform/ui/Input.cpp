// Input routing: mouse to the window under the pointer (or the capture),
// keys and typed text to the focus, hover and leave tracking, focus and
// cursors.

#include "platform/ui/Input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/base/Encoding.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"

using Clock = std::chrono::steady_clock;

// Reported mouse, key and text input becomes posted window messages here, while WM_SETCURSOR and
// the focus messages are sent at once. A mouse event goes first to a thumb being dragged, then to
// a title bar drag, then to the capture window, and only after those to the window that HitTest
// finds. The shared InputState, reached through In(), carries the pointer, buttons, keys and drags
// from one event to the next and has no lock of its own. CheckHoverDue has to be called
// repeatedly, since it fires hovers and delivers the moves that PointerWindowsChanged makes due.
// ForgetInputWindow must hear of each window that goes away, because the state keeps plain
// handles.
struct ScrollBarLayout {
  CRect bar, lineUp, lineDown, thumb;
};
// The rectangles are relative to the window's top left corner, not to its client area or the
// screen, so callers subtract WindowOriginOnScreen from a pointer position before comparing.
ScrollBarLayout LayoutScrollBar(const WindowRecord& r, bool vertical);

namespace {

struct InputState {
  // Starts at -1 so that DeliverDueMouseMove, which does nothing while x is negative, invents no
  // move before a real position is known.
  CPoint mouse{-1, -1};
  bool left = false;
  bool right = false;
  // The top-level window whose windows last heard the pointer move; none
  // after a move that no window took (off every window, on a frame, on a
  // window held by a modal one).
  HWND pointerTop = nullptr;
  // Per top-level window, its window that last heard the pointer move.
  std::map<HWND, HWND> lastPointerWindow;
  // TrackMouseEvent
  HWND leaveWindow = nullptr;
  // One pending hover, described by this field and the three after it; they mean something only
  // while this handle is set. A new request replaces the old one, and firing clears it.
  HWND hoverWindow = nullptr;
  DWORD hoverTime = 400;
  Clock::time_point hoverDue;
  CPoint hoverPoint;
  HCURSOR cursor = nullptr;
  std::map<int, SystemCursor> cursorResources;
  // A set, so auto-repeated presses of a key are held once and a single release clears it.
  std::set<UINT> keysDown;
  // A scroll-bar thumb being dragged.
  HWND thumbWindow = nullptr;
  bool thumbVertical = true;
  // Distance in pixels from the start of the thumb to the pointer at the moment of the press;
  // thumbPos is the scroll position last worked out, which the release reports.
  int thumbGrab = 0;
  int thumbPos = 0;
  // A top-level window moved by its title bar, and where in it the pointer holds it.
  HWND dragWindow = nullptr;
  CPoint dragGrab;
  // A top-level window went away from under the pointer: the window now under
  // it hears of the pointer with a move, as if it had moved there.
  bool moveDue = false;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
InputState& In() {
  static InputState s;
  return s;
}

// Reads the button state as it is now, so InjectMouseButton records a press or release before it
// posts: a left press carries MK_LBUTTON, its release does not.
WPARAM MouseFlags() {
  return (In().left ? MK_LBUTTON : 0) | (In().right ? MK_RBUTTON : 0);
}

// An empty window means that nothing was hit, and callers test it before using the rest. On a
// frame part the client point is still filled in, and may be negative or lie past the client area.
struct Hit {
  WindowRef window;
  UINT area = HTNOWHERE;  // HTCLIENT, or the frame part under the point
  CPoint client;          // the point in the window's client coordinates
};

// Works down from a window known to contain the point, passing the screen point unchanged and
// converting it anew at each level. With the origin at (100,50) and the client area starting at
// (3,21), screen (110,80) is (10,30) in the window and (7,9) in its client area.
Hit HitTestIn(const WindowRef& r, CPoint screen) {
  Hit hit{r, HTNOWHERE, {}};
  CPoint origin = WindowOriginOnScreen(*r);
  CPoint local(screen.x - origin.x, screen.y - origin.y);
  CRect client = ClientRectInWindow(*r);
  if (client.PtInRect(local)) {
    CPoint inClient(local.x - client.left, local.y - client.top);
    // Walked from the back because the last child is the topmost one. The first child that takes
    // the point settles the search, even if the point then falls on that child's frame.
    for (auto it = r->children.rbegin(); it != r->children.rend(); ++it) {
      const WindowRef& c = *it;
      // Hidden and disabled children let the point through to their parent.
      if (!c->visible || !c->enabled || c->destroyed || !c->rect.PtInRect(inClient)) continue;
      if (c->exStyle & WS_EX_TRANSPARENT) continue;
      return HitTestIn(c, screen);
    }
    hit.area = HTCLIENT;
    hit.client = inClient;
    return hit;
  }
  hit.client = CPoint(local.x - client.left, local.y - client.top);
  if ((r->style & WS_VSCROLL) && LayoutScrollBar(*r, true).bar.PtInRect(local)) {
    hit.area = HTVSCROLL;
  } else if ((r->style & WS_HSCROLL) && LayoutScrollBar(*r, false).bar.PtInRect(local)) {
    // A frame point is tried against the scroll bars before the caption, and what is left counts
    // as border. WS_CAPTION is made of two style bits, so the whole mask is compared; one bit
    // alone is just a border style.
    hit.area = HTHSCROLL;
  } else if ((r->style & WS_CAPTION) == WS_CAPTION && local.y < client.top) {
    hit.area = HTCAPTION;
  } else {
    hit.area = HTBORDER;
  }
  return hit;
}

// Top-level windows are tried from the front, the last in the list, and the first one containing
// the point decides. A disabled one is still returned, so that a click on it is stopped by the
// caller's EnabledChain test instead of reaching a window behind.
Hit HitTest(CPoint screen) {
  auto& tops = Ui().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const WindowRef& t = *it;
    if (!t->visible || t->minimized || t->destroyed) continue;
    if (!t->rect.PtInRect(screen)) continue;
    return HitTestIn(t, screen);
  }
  return Hit{};
}

// A window takes input only if it and its ancestors up to the top-level window are enabled. The
// walk stops at the first window that is not a child, so a disabled owner does not disable a
// popup.
bool EnabledChain(const WindowRecord& r) {
  for (const WindowRecord* p = &r; p; p = p->IsChild() ? p->parent : nullptr) {
    if (!p->enabled) return false;
  }
  return true;
}

CPoint ToClient(HWND hwnd, CPoint screen) {
  POINT p{screen.x, screen.y};
  ::ScreenToClient(hwnd, &p);
  return CPoint(p.x, p.y);
}

// Called with the window about to hear a move, or null for none. The leave request is used up when
// it fires, so a window must ask again with TrackMouseEvent to hear of the next leave.
void UpdateTracking(HWND target) {
  InputState& in = In();
  if (in.leaveWindow && in.leaveWindow != target) {
    ::PostMessage(in.leaveWindow, WM_MOUSELEAVE, 0, 0);
    in.leaveWindow = nullptr;
  }
  if (in.hoverWindow) {
    if (in.hoverWindow != target) {
      in.hoverWindow = nullptr;
    } else if (std::abs(in.mouse.x - in.hoverPoint.x) > 2 || std::abs(in.mouse.y - in.hoverPoint.y) > 2) {
      in.hoverPoint = in.mouse;
      in.hoverDue = Clock::now() + std::chrono::milliseconds(in.hoverTime);
    }
  }
}

// Sent, not posted, because the answer is needed at once: zero means that the window chose no
// cursor, and the arrow is set. Window code can run here, so callers finish changing shared state
// first where that matters.
void SendSetCursor(const Hit& hit, UINT message) {
  if (!hit.window) {
    return;
  }
  LRESULT handled = ::SendMessage(hit.window->handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(hit.window->handle),
                                  MAKELPARAM(hit.area, message));
  if (!handled) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

// A client point far outside every window, for a move that says the pointer
// was elsewhere.
constexpr int kElsewhere = -32768;

// A move to `hit`'s window. When the pointer comes from elsewhere (another
// top-level window, a window held by a modal one, off every window), the
// window of that top-level window that heard the pointer last, and the
// window under it now, first hear a move far outside their client areas, as
// a pointer that had crossed their empty borders would have told them:
// whatever they lit under the pointer's old place goes dark, even where the
// pointer now lands on a child window or on something that does not undo the
// old hover by itself (a button of another group on a menu page).
void PostPointerMove(const Hit& hit) {
  // Suppose A in window W heard the pointer last, the pointer went to a dialog, and it now comes
  // back onto B in W. A gets a far move, B gets a far move, then B gets the real one. If A and B
  // are the same window, it gets one far move and the real one.
  InputState& in = In();
  const HWND target = hit.window->handle;
  const HWND top = TopLevelOf(hit.window.get())->handle;
  if (top != in.pointerTop) {
    auto last = in.lastPointerWindow.find(top);
    if (last != in.lastPointerWindow.end() && last->second != target)
      ::PostMessage(last->second, WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(kElsewhere, kElsewhere));
    ::PostMessage(target, WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(kElsewhere, kElsewhere));
  }
  // Recorded after the comparison above, so further moves within the same top-level window post
  // just the real position.
  in.pointerTop = top;
  in.lastPointerWindow[top] = target;
  ::PostMessage(target, WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(hit.client.x, hit.client.y));
}

// The pointer is on no window's client area: the window of each top-level
// window that heard it last hears a move far outside it, unless a modal window
// still holds it (it hears once it is free and a window goes away again).
void TellPointerElsewhere() {
  InputState& in = In();
  in.pointerTop = nullptr;
  // The iterator advances by hand because entries are erased on the way. An entry whose window is
  // disabled stays for a later call; one that was told, or whose window no longer exists, is
  // dropped, so the far move is not repeated.
  for (auto it = in.lastPointerWindow.begin(); it != in.lastPointerWindow.end();) {
    WindowRef last = FindWindowRecord(it->second);
    if (last && !EnabledChain(*last)) {
      ++it;
      continue;
    }
    if (last) ::PostMessage(last->handle, WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(kElsewhere, kElsewhere));
    it = in.lastPointerWindow.erase(it);
  }
}

// Arrow buttons are tested first, then the parts of the track before and after the thumb. What
// remains is the thumb itself, where a drag starts and nothing is posted yet.
void ScrollBarClick(const Hit& hit) {
  bool vertical = hit.area == HTVSCROLL;
  const WindowRecord& r = *hit.window;
  CPoint origin = WindowOriginOnScreen(r);
  CPoint local(In().mouse.x - origin.x, In().mouse.y - origin.y);
  ScrollBarLayout l = LayoutScrollBar(r, vertical);
  UINT code;
  if (l.lineUp.PtInRect(local)) {
    code = SB_LINEUP;
  } else if (l.lineDown.PtInRect(local)) {
    code = SB_LINEDOWN;
  } else if (l.thumb.IsRectEmpty()) {
    return;
  } else if (vertical ? local.y < l.thumb.top : local.x < l.thumb.left) {
    code = SB_PAGEUP;
  } else if (vertical ? local.y >= l.thumb.bottom : local.x >= l.thumb.right) {
    code = SB_PAGEDOWN;
  } else {
    InputState& in = In();
    in.thumbWindow = r.handle;
    in.thumbVertical = vertical;
    in.thumbGrab = vertical ? local.y - l.thumb.top : local.x - l.thumb.left;
    // Starting from the current position means that a press and release without a move reports an
    // unchanged position.
    in.thumbPos = (vertical ? r.vscroll : r.hscroll).pos;
    return;
  }
  UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  ::PostMessage(r.handle, msg, MAKELONG(static_cast<WORD>(code), 0), 0);
  ::PostMessage(r.handle, msg, MAKELONG(static_cast<WORD>(SB_ENDSCROLL), 0), 0);
}

// The window follows the pointer, held where it was grabbed. The pointer counts
// as on the screen, so some of the title bar always stays there to take hold of.
void TrackTitleBarDrag() {
  // On a screen 1024 wide, a pointer at x = -20 counts as 0; if the window was grabbed 30 pixels
  // from its left edge, that edge goes to -30. The screen must be at least one pixel each way,
  // since std::clamp needs its lower bound not to exceed the upper.
  InputState& in = In();
  CSize screen = Backend()->ScreenSize();
  CPoint at(std::clamp(in.mouse.x, 0, screen.cx - 1), std::clamp(in.mouse.y, 0, screen.cy - 1));
  ::SetWindowPos(in.dragWindow, nullptr, at.x - in.dragGrab.x, at.y - in.dragGrab.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Dragging a thumb reports the position under the pointer.
bool TrackThumb(bool released) {
  // Returns true when the drag has used up the event. If the window has gone, the drag is dropped
  // and false lets the caller treat the event as an ordinary one.
  InputState& in = In();
  WindowRef r = FindWindowRecord(in.thumbWindow);
  if (!r) {
    in.thumbWindow = nullptr;
    return false;
  }
  UINT msg = in.thumbVertical ? WM_VSCROLL : WM_HSCROLL;
  // The release reports the position from the last move and does not work it out again, so it
  // agrees with the last SB_THUMBTRACK.
  if (released) {
    ::PostMessage(r->handle, msg, MAKELONG(static_cast<WORD>(SB_THUMBPOSITION), static_cast<WORD>(in.thumbPos)), 0);
    ::PostMessage(r->handle, msg, MAKELONG(static_cast<WORD>(SB_ENDSCROLL), 0), 0);
    in.thumbWindow = nullptr;
    return true;
  }
  ScrollBarLayout l = LayoutScrollBar(*r, in.thumbVertical);
  const ScrollBarState& st = in.thumbVertical ? r->vscroll : r->hscroll;
  CPoint origin = WindowOriginOnScreen(*r);
  int along = in.thumbVertical ? in.mouse.y - origin.y - l.bar.top : in.mouse.x - origin.x - l.bar.left;
  int track = (in.thumbVertical ? l.bar.Height() : l.bar.Width()) - 48;
  // With no room to move or an empty range there is no position to compute, and the division below
  // would fail for a zero track. The drag still holds the event.
  if (track <= 0 || st.maxPos <= st.minPos) return true;
  // For a bar 148 pixels long the track is 100. With the pointer 70 pixels along, a grab of 4 and
  // a range of 0 to 50, the offset is 50 and the position 25. The product is taken in 64 bits so
  // that a large range cannot overflow it.
  int offset = std::clamp(along - in.thumbGrab - 16, 0, track);
  in.thumbPos = st.minPos + static_cast<int>(static_cast<long long>(offset) * (st.maxPos - st.minPos) / track);
  ::PostMessage(r->handle, msg, MAKELONG(static_cast<WORD>(SB_THUMBTRACK), static_cast<WORD>(in.thumbPos)), 0);
  return true;
}

void InjectMouseMove(int x, int y) {
  if (!UiIsStarted()) return;
  InputState& in = In();
  // Stored before any routing, as the drags, the tracking and GetCursorPos read the position from
  // here.
  in.mouse = CPoint(x, y);
  if (in.thumbWindow && TrackThumb(false)) return;
  if (in.dragWindow) {
    if (IsWindow(in.dragWindow)) {
      TrackTitleBarDrag();
      return;
    }
    // The dragged window no longer exists, so the drag ends and this move is routed normally.
    in.dragWindow = nullptr;
  }
  // The capture window hears each move, wherever the pointer is. Its client coordinates may then
  // be negative; they travel as signed 16-bit halves of the LPARAM.
  if (HWND cap = ::GetCapture()) {
    CPoint c = ToClient(cap, in.mouse);
    UpdateTracking(cap);
    ::PostMessage(cap, WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(c.x, c.y));
    return;
  }
  Hit hit = HitTest(in.mouse);
  // Only an enabled client area hears WM_MOUSEMOVE. A frame or a disabled window gives a null
  // target, which also triggers a pending WM_MOUSELEAVE, though the window is still asked for a
  // cursor.
  HWND target = hit.window && hit.area == HTCLIENT && EnabledChain(*hit.window) ? hit.window->handle : nullptr;
  UpdateTracking(target);
  if (hit.window) SendSetCursor(hit, WM_MOUSEMOVE);
  if (target) {
    PostPointerMove(hit);
  } else {
    in.pointerTop = nullptr;
  }
}

// A press or release is routed like a move, but a press on an enabled window also activates it and
// may start a scroll or a title bar drag.
void InjectMouseButton(MouseButton button, bool down, int x, int y, int clicks) {
  if (!UiIsStarted()) return;
  InputState& in = In();
  // A press at a new place is preceded by the move that leads there, so leave, hover and drag
  // state are up to date before the button message.
  if (in.mouse != CPoint(x, y)) InjectMouseMove(x, y);
  bool left = button == MouseButton::Left;
  (left ? in.left : in.right) = down;
  if (left && !down && in.thumbWindow && TrackThumb(true)) return;
  if (in.dragWindow) {
    // The move ends with the left button; the other button changes nothing.
    if (left && !down) in.dragWindow = nullptr;
    return;
  }
  UINT message = left ? (down ? (clicks >= 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP)
                      : (down ? (clicks >= 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP);
  if (HWND cap = ::GetCapture()) {
    CPoint c = ToClient(cap, in.mouse);
    ::PostMessage(cap, message, MouseFlags(), MAKELPARAM(c.x, c.y));
    return;
  }
  Hit hit = HitTest(in.mouse);
  if (!hit.window) return;
  if (!EnabledChain(*hit.window)) return;  // a modal window owns the input
  if (down) {
    // Activation comes before the press is posted. The window may be gone afterwards, hence the
    // lookup before anything more is done with it.
    ActivateWindowFromInput(hit.window->handle);
    if (!FindWindowRecord(hit.window->handle)) return;
    SendSetCursor(hit, message);
  }
  if (hit.area == HTCLIENT) {
    // A class without double-clicks gets a second press instead.
    if (clicks >= 2 && !(hit.window->classStyle & CS_DBLCLKS)) message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    ::PostMessage(hit.window->handle, message, MouseFlags(), MAKELPARAM(hit.client.x, hit.client.y));
  } else if (down && left && (hit.area == HTVSCROLL || hit.area == HTHSCROLL)) {
    ScrollBarClick(hit);
  } else if (down && left && hit.area == HTCAPTION && !hit.window->IsChild()) {
    in.dragWindow = hit.window->handle;
    // The offset from the window's corner is kept, and TrackTitleBarDrag subtracts it from the
    // pointer, so the window does not jump when the drag begins.
    in.dragGrab = CPoint(in.mouse.x - hit.window->rect.left, in.mouse.y - hit.window->rect.top);
  }
}

// Just sets a flag; the move goes out at the next CheckHoverDue, when the set of windows can be
// searched afresh.
void PointerWindowsChanged() { In().moveDue = true; }

void DeliverDueMouseMove() {
  InputState& in = In();
  if (!in.moveDue) return;
  // While a button is down, a drag runs or a window has the capture, an invented move could be
  // taken for part of that action, so it is dropped instead of postponed.
  if (in.mouse.x < 0 || in.left || in.right || in.thumbWindow || in.dragWindow || ::GetCapture()) {
    in.moveDue = false;
    return;
  }
  Hit hit = HitTest(in.mouse);
  if (!hit.window || hit.area != HTCLIENT) {
    in.moveDue = false;
    TellPointerElsewhere();
    return;
  }
  // A window still held by a closing modal one hears of it once it is free again.
  if (!EnabledChain(*hit.window)) return;
  // Cleared before WM_SETCURSOR is sent, so that if the window's code causes another change, the
  // new request is not lost.
  in.moveDue = false;
  UpdateTracking(hit.window->handle);
  SendSetCursor(hit, WM_MOUSEMOVE);
  PostPointerMove(hit);
}

// The position goes out in screen coordinates, unlike the other mouse messages. The delta fills
// the high word as a signed 16-bit value: -120 with the left button held gives 0xFF880001 in the
// low 32 bits.
void InjectMouseWheel(int x, int y, int delta) {
  if (!UiIsStarted() || delta == 0) return;
  InputState& in = In();
  if (in.mouse != CPoint(x, y)) InjectMouseMove(x, y);
  HWND target = ::GetCapture();
  if (!target) {
    Hit hit = HitTest(in.mouse);
    if (!hit.window || !EnabledChain(*hit.window)) return;
    target = hit.window->handle;
  }
  ::PostMessage(target, WM_MOUSEWHEEL, (static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(delta))) << 16) | MouseFlags(),
                MAKELPARAM(x, y));
}

// A negative waitMs means no deadline yet. The value is only ever shortened here, so deadlines
// already put in by the caller survive: 100 becomes 31 when 30.2 ms remain.
void CheckHoverDue(Clock::time_point now, int* waitMs) {
  DeliverDueMouseMove();
  InputState& in = In();
  if (!in.hoverWindow) return;
  if (!IsWindow(in.hoverWindow)) {
    in.hoverWindow = nullptr;
    return;
  }
  if (now >= in.hoverDue) {
    CPoint c = ToClient(in.hoverWindow, in.mouse);
    ::PostMessage(in.hoverWindow, WM_MOUSEHOVER, MouseFlags(), MAKELPARAM(c.x, c.y));
    in.hoverWindow = nullptr;  // hover tracking ends once it fired
    return;
  }
  // Rounded up, so that a wait of this length does not end just short of the deadline and loop
  // again with zero.
  int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(in.hoverDue - now).count());
  if (*waitMs < 0 || ms < *waitMs) *waitMs = ms;
}

// Cancelling affects a request only if it belongs to the named window, so one window cannot cancel
// another's.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track) return FALSE;
  InputState& in = In();
  if (track->dwFlags & TME_CANCEL) {
    if ((track->dwFlags & TME_LEAVE) && in.leaveWindow == track->hwndTrack) in.leaveWindow = nullptr;
    if ((track->dwFlags & TME_HOVER) && in.hoverWindow == track->hwndTrack) in.hoverWindow = nullptr;
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) return FALSE;
  Hit hit = HitTest(in.mouse);
  // The pointer must be on the window's own client area, not on a child of it; holding the capture
  // counts as inside wherever the pointer is.
  bool inside = hit.window && hit.window->handle == track->hwndTrack && hit.area == HTCLIENT;
  if (HWND cap = ::GetCapture(); cap == track->hwndTrack) inside = true;
  if (track->dwFlags & TME_LEAVE) {
    // The pointer has already left, and no later move would reveal that, so the leave is posted at
    // once.
    if (!inside) {
      ::PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    } else {
      in.leaveWindow = track->hwndTrack;
    }
  }
  if ((track->dwFlags & TME_HOVER) && inside) {
    in.hoverWindow = track->hwndTrack;
    in.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
    in.hoverPoint = in.mouse;
    in.hoverDue = Clock::now() + std::chrono::milliseconds(in.hoverTime);
    // The new deadline may be earlier than the one the loop is waiting for; waking it lets
    // CheckHoverDue be asked again.
    if (Backend()) Backend()->Wake();
  }
  return TRUE;
}

// Reports the input as injected, which may be ahead of messages still in the queue. A pressed key
// gives 0x8000, negative as a SHORT.
SHORT GetKeyState(int virtualKey) {
  const InputState& in = In();
  bool down = (virtualKey == static_cast<int>(VK_LBUTTON) && in.left) ||
              (virtualKey == static_cast<int>(VK_RBUTTON) && in.right) ||
              in.keysDown.count(static_cast<UINT>(virtualKey)) != 0;
  return down ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  point->x = In().mouse.x;
  point->y = In().mouse.y;
  return TRUE;
}

// Finds frames and disabled top-level windows too, while a point over a hidden or disabled child
// gives the window beneath it.
HWND WindowFromPoint(POINT screenPoint) {
  Hit hit = HitTest(CPoint(screenPoint));
  return hit.window ? hit.window->handle : nullptr;
}

// ---- capture and focus -----------------------------------------------------

HWND SetCapture(HWND hwnd) {
  // An invalid handle leaves the present capture as it was. The previous holder is returned only
  // if it still exists.
  HWND old = Ui().capture;
  if (IsWindow(hwnd)) Ui().capture = hwnd;
  return IsWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
  Ui().capture = nullptr;
  return TRUE;
}

HWND GetCapture() { return IsWindow(Ui().capture) ? Ui().capture : nullptr; }

HWND SetFocus(HWND hwnd) {
  // The lambda writes to a local by reference, so this relies on RunOnUiThread returning only
  // after it has run.
  if (!IsUiThread() && UiIsStarted()) {
    HWND result = nullptr;
    RunOnUiThread([&] { result = ::SetFocus(hwnd); });
    return result;
  }
  UiState& ui = Ui();
  HWND old = IsWindow(ui.focus) ? ui.focus : nullptr;
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  if (hwnd == old) return old;
  // Stored before WM_KILLFOCUS is sent, so the handler already sees the new focus and may move it
  // elsewhere. The test after it then skips WM_SETFOCUS for a window that has lost the focus
  // again.
  ui.focus = hwnd;
  if (old) ::SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && ui.focus == hwnd) {
    if (WindowRef r = FindWindowRecord(hwnd)) {
      WindowRecord* top = TopLevelOf(r.get());
      if (top->handle != ui.active && top->visible) ui.active = top->handle;
      // Remembered per top-level window, even when that window is hidden and so does not become
      // the active one.
      top->lastFocus = hwnd;
    }
    ::SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return IsWindow(Ui().focus) ? Ui().focus : nullptr; }

void ResetInputState() {
  InputState& in = In();
  auto resources = std::move(in.cursorResources);  // registered once for the program
  in = InputState();
  in.cursorResources = std::move(resources);
}

// Clears both entries keyed by the window and entries that name it as the last to hear the
// pointer, so no later move is posted to a dead or reused handle.
void ForgetInputWindow(HWND hwnd) {
  UiState& ui = Ui();
  InputState& in = In();
  if (ui.capture == hwnd) ui.capture = nullptr;
  if (ui.focus == hwnd) ui.focus = nullptr;
  if (in.leaveWindow == hwnd) in.leaveWindow = nullptr;
  if (in.hoverWindow == hwnd) in.hoverWindow = nullptr;
  if (in.dragWindow == hwnd) in.dragWindow = nullptr;
  if (in.pointerTop == hwnd) in.pointerTop = nullptr;
  std::erase_if(in.lastPointerWindow, [hwnd](const auto& entry) { return entry.first == hwnd || entry.second == hwnd; });
}

// ---- keys and text ---------------------------------------------------------

UINT ScanCodeOfVirtualKey(UINT vk) {
  // Codes follow the keys' places on the keyboard, not the virtual-key order: F10 is 0x44 but F11
  // is 0x57, so they cannot be computed from VK_F1.
  static const std::map<UINT, UINT> codes = {
      {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07},
      {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C}, {VK_OEM_PLUS, 0x0D},
      {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14},
      {'Y', 0x15}, {'U', 0x16}, {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {VK_OEM_4, 0x1A}, {VK_OEM_6, 0x1B},
      {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21}, {'G', 0x22},
      {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28}, {VK_OEM_3, 0x29},
      {VK_SHIFT, 0x2A}, {VK_OEM_5, 0x2B}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30},
      {'N', 0x31}, {'M', 0x32}, {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35},
      {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A}, {VK_F1, 0x3B},
      {VK_F1 + 1, 0x3C}, {VK_F1 + 2, 0x3D}, {VK_F1 + 3, 0x3E}, {VK_F1 + 4, 0x3F}, {VK_F1 + 5, 0x40},
      {VK_F1 + 6, 0x41}, {VK_F1 + 7, 0x42}, {VK_F1 + 8, 0x43}, {VK_F1 + 9, 0x44}, {VK_F1 + 10, 0x57},
      {VK_F1 + 11, 0x58}, {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_SUBTRACT, 0x4A},
      {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_ADD, 0x4E}, {VK_END, 0x4F}, {VK_DOWN, 0x50}, {VK_NEXT, 0x51},
      {VK_INSERT, 0x52}, {VK_DELETE, 0x53}};
  auto it = codes.find(vk);
  return it == codes.end() ? 0 : it->second;
}

namespace {
// Navigation keys share scan codes with the numeric keypad, such as 0x47 for Home, and the
// extended bit tells the two apart.
bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT:
    case VK_UP: case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_DIVIDE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A focus window that is disabled, itself or through an ancestor, gives null and does not fall
// back to the active window; otherwise keys would slip past a modal window. The active window is
// used only when nothing has the focus.
HWND KeyboardTarget() {
  HWND focus = ::GetFocus();
  if (focus) {
    if (WindowRef r = FindWindowRecord(focus); r && EnabledChain(*r)) return focus;
    return nullptr;
  }
  HWND active = ::GetActiveWindow();
  if (WindowRef r = FindWindowRecord(active); r && r->enabled) return active;
  return nullptr;
}

void InjectKey(UINT vk, bool down, bool repeat) {
  if (!UiIsStarted()) return;
  if (down) {
    In().keysDown.insert(vk);
  } else {
    In().keysDown.erase(vk);
  }
  // The layout is that of a Windows key message: repeat count 1, scan code from bit 16, extended
  // bit 24, then bit 30 for a key that was already down and bit 31 for a release. Left arrow
  // pressed gives 0x014B0001, released 0xC14B0001.
  DWORD flags = 1u | (ScanCodeOfVirtualKey(vk) << 16) | (IsExtendedKey(vk) ? (1u << 24) : 0);
  if (!down) flags |= (1u << 30) | (1u << 31);
  else if (repeat) flags |= (1u << 30);
  PostKeyboardMessage(down ? WM_KEYDOWN : WM_KEYUP, vk, static_cast<LPARAM>(flags));
}

void InjectText(const char* utf8) {
  if (!UiIsStarted() || !utf8) return;
  std::string gbk = Utf8ToGbk(utf8);
  // Read as unsigned so that bytes above 0x7F do not turn negative: "中" is posted as 0xD6, then
  // 0xD0.
  for (unsigned char byte : gbk) PostKeyboardMessage(WM_CHAR, byte, 1);
}

// Case does not matter and a VK_ prefix is accepted. Unknown, null or empty names give 0.
UINT VirtualKeyFromName(const char* name) {
  if (!name || !*name) return 0;
  std::string n = name;
  for (auto& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (n.rfind("VK_", 0) == 0) n = n.substr(3);
  // A single digit is the key of that name, while a longer number is a code: "1" gives 0x31, "13"
  // gives 13 and "0x41" gives 65. This test must therefore come before the numeric one.
  if (n.size() == 1 && (std::isupper(static_cast<unsigned char>(n[0])) || std::isdigit(static_cast<unsigned char>(n[0]))))
    return static_cast<UINT>(n[0]);
  if (std::isdigit(static_cast<unsigned char>(n[0]))) return static_cast<UINT>(std::strtoul(n.c_str(), nullptr, 0));
  if (n.size() >= 2 && n[0] == 'F' && std::isdigit(static_cast<unsigned char>(n[1]))) {
    int k = std::atoi(n.c_str() + 1);
    // "F5" gives VK_F1 + 4. A number out of range, as in "F25", falls through to the table and
    // ends as 0.
    if (k >= 1 && k <= 24) return VK_F1 + static_cast<UINT>(k - 1);
  }
  static const std::map<std::string, UINT> names = {
      {"BACK", VK_BACK}, {"TAB", VK_TAB}, {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"SHIFT", VK_SHIFT},
      {"CONTROL", VK_CONTROL}, {"MENU", VK_MENU}, {"PAUSE", VK_PAUSE}, {"CAPITAL", VK_CAPITAL},
      {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE}, {"PRIOR", VK_PRIOR}, {"NEXT", VK_NEXT}, {"END", VK_END},
      {"HOME", VK_HOME}, {"LEFT", VK_LEFT}, {"UP", VK_UP}, {"RIGHT", VK_RIGHT}, {"DOWN", VK_DOWN},
      {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}, {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},
      {"SUBTRACT", VK_SUBTRACT}, {"DECIMAL", VK_DECIMAL}, {"DIVIDE", VK_DIVIDE}, {"OEM_1", VK_OEM_1},
      {"OEM_PLUS", VK_OEM_PLUS}, {"OEM_COMMA", VK_OEM_COMMA}, {"OEM_MINUS", VK_OEM_MINUS},
      {"OEM_PERIOD", VK_OEM_PERIOD}, {"OEM_2", VK_OEM_2}, {"OEM_3", VK_OEM_3}, {"OEM_4", VK_OEM_4},
      {"OEM_5", VK_OEM_5}, {"OEM_6", VK_OEM_6}, {"OEM_7", VK_OEM_7}};
  if (n.rfind("NUMPAD", 0) == 0 && n.size() == 7 && std::isdigit(static_cast<unsigned char>(n[6])))
    return VK_NUMPAD0 + static_cast<UINT>(n[6] - '0');
  auto it = names.find(n);
  return it == names.end() ? 0 : it->second;
}

// ---- cursors ---------------------------------------------------------------

namespace {
// A handle is just the cursor kind plus an offset, so a kind with value 0 still differs from a
// null handle. CursorKind undoes this and is meaningful only for handles made here.
HCURSOR CursorHandle(SystemCursor c) { return reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(c) + 0x7F00); }
SystemCursor CursorKind(HCURSOR h) { return static_cast<SystemCursor>(reinterpret_cast<UINT_PTR>(h) - 0x7F00); }
}  // namespace

// Stores the kind, not the handle, so LoadCursor can later return the same cursor for the
// program's own resource id.
void RegisterCursorResource(int resourceId, LPCSTR systemCursor) {
  HCURSOR h = ::LoadCursor(nullptr, systemCursor);
  if (h) In().cursorResources[resourceId] = CursorKind(h);
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return CursorHandle(SystemCursor::Arrow);
  int id = static_cast<int>(reinterpret_cast<UINT_PTR>(name));
  // Built-in ids are matched first, so a registered resource with the same number cannot replace
  // them. Names that are strings and unknown ids give the arrow.
  switch (id) {
    case 32512: return CursorHandle(SystemCursor::Arrow);
    case 32513: return CursorHandle(SystemCursor::IBeam);
    case 32514: return CursorHandle(SystemCursor::Wait);
    case 32515: return CursorHandle(SystemCursor::Cross);
    case 32646: return CursorHandle(SystemCursor::SizeAll);
    case 32648: return CursorHandle(SystemCursor::No);
    case 32649: return CursorHandle(SystemCursor::Hand);
    default: break;
  }
  auto it = In().cursorResources.find(id);
  return CursorHandle(it == In().cursorResources.end() ? SystemCursor::Arrow : it->second);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = In().cursor;
  In().cursor = cursor;
  // The backend is told only of real changes, as this may run on each mouse move. A null cursor is
  // kept as null but shown as the arrow, since CursorKind has no kind for it.
  if (cursor != old && Backend()) Backend()->SetCursor(cursor ? CursorKind(cursor) : SystemCursor::Arrow);
  return old;
}

HCURSOR GetCursor() { return In().cursor; }
