// Invalidation, paint and erase, the frames the layer draws (borders, edges,
// caption bar, scroll bars), composition of child windows in z-order, and
// presenting what changed.

#include <algorithm>
#include <atomic>

#include "platform/base/Encoding.h"
#include "platform/ui/BoxText.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/Wnd.h"

namespace {

// Raised by PresentAll under the surface lock, but atomic so that they can be read without it.
std::atomic<long long> g_presents{0};
std::atomic<long long> g_presentedPixels{0};

// One flat look: a light frame with a thin outline, a light title bar with
// dark text, slim scroll bars with a rounded grey thumb.
constexpr std::uint32_t kFace = 0xF6F5F4;
constexpr std::uint32_t kHighlight = 0xFFFFFF;
constexpr std::uint32_t kShadow = 0xB6B6B3;
constexpr std::uint32_t kDarkShadow = 0x9A9996;
constexpr std::uint32_t kCaption = 0xEBEBEB;
constexpr std::uint32_t kCaptionText = 0x2E3436;
constexpr std::uint32_t kTrack = 0xEFEFEF;
constexpr std::uint32_t kThumb = 0xA8A8A8;
constexpr std::uint32_t kArrow = 0x5E5C64;

// Cuts the rectangle to the surface, so callers may pass empty ones or ones that reach outside. It
// leaves no dirty mark; DrawWindowFrame sets one at the end.
void Fill(Surface& s, CRect r, std::uint32_t pixel) {
  CRect clip;
  if (!clip.IntersectRect(r, CRect(0, 0, s.Width(), s.Height()))) return;
  for (int y = clip.top; y < clip.bottom; ++y) std::fill(s.Row(y) + clip.left, s.Row(y) + clip.right, pixel);
}

// One pixel wide, just inside `r`. The bottom and right lines are drawn last, so the top right and
// bottom left corners take their colour.
void Edge(Surface& s, const CRect& r, std::uint32_t topLeft, std::uint32_t bottomRight) {
  Fill(s, CRect(r.left, r.top, r.right, r.top + 1), topLeft);
  Fill(s, CRect(r.left, r.top, r.left + 1, r.bottom), topLeft);
  Fill(s, CRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
  Fill(s, CRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
}

void Arrow(Surface& s, const CRect& box, int direction) {
  // direction: 0 up, 1 down, 2 left, 3 right; a small solid triangle.
  CPoint c = box.CenterPoint();
  // Four lines of 1, 3, 5 and 7 pixels, starting at the tip. Pointing up, the tip lies two rows
  // above the centre and the widest line one row below it.
  for (int i = 0; i < 4; ++i) {
    int half = i;
    switch (direction) {
      case 0: Fill(s, CRect(c.x - half, c.y - 2 + i, c.x + half + 1, c.y - 1 + i), kArrow); break;
      case 1: Fill(s, CRect(c.x - half, c.y + 1 - i, c.x + half + 1, c.y + 2 - i), kArrow); break;
      case 2: Fill(s, CRect(c.x - 2 + i, c.y - half, c.x - 1 + i, c.y + half + 1), kArrow); break;
      default: Fill(s, CRect(c.x + 1 - i, c.y - half, c.x + 2 - i, c.y + half + 1), kArrow); break;
    }
  }
}

// A slim thumb with cut corners inside the bar's 16 pixels.
void Thumb(Surface& s, const CRect& r, bool vertical) {
  CRect t = r;
  // Of a 16 by 16 thumb, 8 by 14 pixels remain in a vertical bar and 14 by 8 in a horizontal one.
  if (vertical) t.DeflateRect(4, 1); else t.DeflateRect(1, 4);
  // The two fills overlap, one narrower and one shorter, and leave just the four corner pixels
  // unpainted.
  Fill(s, CRect(t.left + 1, t.top, t.right - 1, t.bottom), kThumb);
  Fill(s, CRect(t.left, t.top + 1, t.right, t.bottom - 1), kThumb);
}

}  // namespace

// The parts of a window scroll bar, in window coordinates.
struct ScrollBarLayout {
  // In a horizontal bar `lineUp` is the left button and `lineDown` the right one. `thumb` stays
  // empty when there is nothing to scroll or the bar is too short for it.
  CRect bar, lineUp, lineDown, thumb;
};

ScrollBarLayout LayoutScrollBar(const WindowRecord& r, bool vertical) {
  CRect client = ClientRectInWindow(r);
  ScrollBarLayout l;
  const ScrollBarState& st = vertical ? r.vscroll : r.hscroll;
  if (vertical) {
    // The bar lies just outside the client area, in the 16 pixels beside or below it.
    l.bar = CRect(client.right, client.top, client.right + 16, client.bottom);
    l.lineUp = CRect(l.bar.left, l.bar.top, l.bar.right, l.bar.top + 16);
    l.lineDown = CRect(l.bar.left, l.bar.bottom - 16, l.bar.right, l.bar.bottom);
  } else {
    l.bar = CRect(client.left, client.bottom, client.right, client.bottom + 16);
    l.lineUp = CRect(l.bar.left, l.bar.top, l.bar.left + 16, l.bar.bottom);
    l.lineDown = CRect(l.bar.right - 16, l.bar.top, l.bar.right, l.bar.bottom);
  }
  // The 48 pixels are the two buttons and the thumb, 16 each; the rest is how far the thumb can
  // travel.
  int track = (vertical ? l.bar.Height() : l.bar.Width()) - 48;
  if (track >= 0 && st.maxPos > st.minPos) {
    // A bar 200 long has a track of 152. In a range of 0 to 100, position 50 gives 16 + 76 = 92,
    // and position 100 gives 168, where the thumb ends at 184 against the lower button. The
    // product is formed in 64 bits, since large ranges would overflow an int.
    int offset = 16 + static_cast<int>(static_cast<long long>(std::clamp(st.pos, st.minPos, st.maxPos) - st.minPos) *
                                       track / (st.maxPos - st.minPos));
    l.thumb = vertical ? CRect(l.bar.left, l.bar.top + offset, l.bar.right, l.bar.top + offset + 16)
                       : CRect(l.bar.left + offset, l.bar.top, l.bar.left + offset + 16, l.bar.bottom);
  }
  return l;
}

// Works from the outside in: `box` shrinks by each part drawn. The client area is placed by
// NonClientInsets, so the widths taken off here have to add up to the same insets, or the frame
// would cover client pixels or leave a gap.
void DrawWindowFrame(WindowRecord& r) {
  r.frameDirty = false;
  Surface& s = r.surface;
  CRect whole(0, 0, s.Width(), s.Height());
  CRect in = NonClientInsets(r);
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  CRect box = whole;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Both must be set; a plain bit test
  // would give every bordered window a title bar.
  bool caption = (r.style & WS_CAPTION) == WS_CAPTION;
  if (caption || (r.style & WS_DLGFRAME) || (r.exStyle & WS_EX_DLGMODALFRAME) || (r.style & WS_THICKFRAME)) {
    int frame = (r.style & WS_THICKFRAME) && !caption ? 4 : 3;
    // The frame ring only: the client area keeps what was drawn there. Over
    // a title bar the ring takes the bar's colour, so that they read as one.
    Fill(s, CRect(box.left, box.top, box.right, box.top + frame), caption ? kCaption : kFace);
    Fill(s, CRect(box.left, box.bottom - frame, box.right, box.bottom), kFace);
    Fill(s, CRect(box.left, box.top, box.left + frame, box.bottom), kFace);
    Fill(s, CRect(box.right - frame, box.top, box.right, box.bottom), kFace);
    if (caption) {
      // The sides take the bar's colour down to its lower end: 3 + 18 = 21 rows.
      Fill(s, CRect(box.left, box.top, box.left + frame, box.top + frame + 18), kCaption);
      Fill(s, CRect(box.right - frame, box.top, box.right, box.top + frame + 18), kCaption);
    }
    // Drawn after the fills, which would otherwise cover the outline.
    Edge(s, box, kDarkShadow, kDarkShadow);
    box.DeflateRect(frame, frame);
  } else if (r.style & WS_BORDER) {
    // A plain border stays black: pages draw their fill-in boxes with it.
    Edge(s, box, 0, 0);
    box.DeflateRect(1, 1);
  }
  if (caption) {
    CRect bar(box.left, box.top, box.right, box.top + 18);
    Fill(s, bar, kCaption);
    // The last of the 18 rows is a dividing line, so the title is centred in the 17 above it: text
    // 13 high starts 2 rows down.
    Fill(s, CRect(bar.left, bar.bottom - 1, bar.right, bar.bottom), kShadow);
    // The title centred, as the desktop's own title bars show it.
    CSize size = MeasureBoxText(r.text);
    // In a bar 200 wide, a title of 80 starts at 60. One of 196 would start at 2 and is moved to
    // 6, so a long title loses its end and not its beginning.
    int left = std::max(bar.left + 6, bar.left + (bar.Width() - size.cx) / 2);
    CRect textRect(left, bar.top + (bar.Height() - 1 - size.cy) / 2, bar.right - 6, bar.bottom);
    DrawBoxText(s, CPoint(0, 0), bar, textRect, r.text, kCaptionText);
    box.top += 18;
  }
  if (r.exStyle & WS_EX_CLIENTEDGE) {
    // Flat and alike on all four sides: the light sides of a sunken edge
    // vanish on a light page, and the frame looks open there.
    Edge(s, box, kShadow, kShadow);
    Edge(s, CRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1), kHighlight, kHighlight);
    box.DeflateRect(2, 2);
  }
  if (r.exStyle & WS_EX_STATICEDGE) {
    Edge(s, box, kShadow, kShadow);
    box.DeflateRect(1, 1);
  }
  for (bool vertical : {true, false}) {
    if (!(r.style & (vertical ? WS_VSCROLL : WS_HSCROLL))) continue;
    ScrollBarLayout l = LayoutScrollBar(r, vertical);
    Fill(s, l.bar, kTrack);
    Arrow(s, l.lineUp, vertical ? 0 : 2);
    Arrow(s, l.lineDown, vertical ? 1 : 3);
    if (!l.thumb.IsRectEmpty()) Thumb(s, l.thumb, vertical);
  }
  if ((r.style & WS_VSCROLL) && (r.style & WS_HSCROLL)) {
    CRect client = ClientRectInWindow(r);
    // The square where both bars meet belongs to neither and would keep its old pixels.
    Fill(s, CRect(client.right, client.bottom, client.right + 16, client.bottom + 16), kTrack);
  }
  // The fills leave no marks of their own, so without this the new frame would not be presented.
  s.MarkDirty();
}

// `clientRect` is in client coordinates, and null means the whole client area. The caller holds
// the surface lock, as InvalidateRect does.
void InvalidateWindowArea(WindowRecord& r, const CRect* clientRect, bool erase) {
  CRect c = ClientRectInWindow(r);
  CRect area(0, 0, c.Width(), c.Height());
  // A rectangle wholly outside the client area changes nothing, not even the erase request.
  if (clientRect && !area.IntersectRect(area, *clientRect)) return;
  // One bounding rectangle is kept, not a region: (0,0)-(10,10) and (90,90)-(100,100) together
  // make the whole 100 by 100 invalid.
  r.invalid.UnionRect(r.invalid, area);
  // Once asked for, an erase stays due until the next paint, even if later calls do not ask for
  // it.
  r.eraseNeeded = r.eraseNeeded || erase;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    CRect cr;
    if (rect) cr = *rect;
    InvalidateWindowArea(*r, rect ? &cr : nullptr, erase != FALSE);
  }
  // The user-interface thread may be asleep and has to look again to find the new area. On that
  // thread itself, the next fetch finds it.
  if (!IsUiThread()) NotifyDrawnFromWorker();
  return TRUE;
}

// With (10,10)-(50,50) invalid, validating (0,0)-(60,60) clears it, while (0,0)-(60,40) leaves all
// of it invalid.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  // A partial validation keeps the bounding rectangle unless it is covered.
  if (!rect || (CRect(*rect).PtInRect(r->invalid.TopLeft()) &&
                rect->right >= r->invalid.right && rect->bottom >= r->invalid.bottom)) {
    r->invalid.SetRectEmpty();
    r->eraseNeeded = false;
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return FALSE;
  if (!IsUiThread()) {
    // The worker waits here until the window has been painted, so it must not hold the surface
    // lock.
    RunOnUiThread([&] { ::UpdateWindow(hwnd); });
    return TRUE;
  }
  bool due;
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    due = !r->invalid.IsRectEmpty() && IsVisibleOnScreen(*r);
  }
  if (due) {
    // Paints at once, ahead of anything queued, and through DispatchMessage, so that the result is
    // presented and a handler that never begins painting is dealt with. The lock is released
    // before the handler runs.
    MSG msg{hwnd, WM_PAINT, 0, 0, UiTickCount(), {0, 0}};
    DispatchMessage(&msg);
  }
  return TRUE;
}

bool GetWindowDrawTarget(HWND hwnd, bool wholeWindow, WindowDrawTarget* target) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || !target) return false;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  // The surface belongs to the window's record, so the pointer must not outlive the window. The
  // lock taken here covers filling in the target, not the drawing that follows.
  target->surface = &r->surface;
  if (wholeWindow) {
    target->origin = CPoint(0, 0);
    target->clip = CRect(0, 0, r->surface.Width(), r->surface.Height());
  } else {
    CRect c = ClientRectInWindow(*r);
    // Client drawing goes to the same surface as the frame, shifted past it and clipped so that it
    // cannot reach the frame.
    target->origin = c.TopLeft();
    target->clip = c;
  }
  return true;
}

void WindowDrawn(HWND) {
  // Each drawing call marked what it drew; a context that drew nothing marks nothing.
  if (!IsUiThread()) NotifyDrawnFromWorker();
}

bool WindowBeginPaint(HWND hwnd, CRect* paintRect, CDC* eraseDc, BOOL* erased) {
  WindowRef r = FindWindowRecord(hwnd);
  // Set before the window is looked up, so that the caller finds a value there on failure too.
  if (erased) *erased = FALSE;
  if (!r) return false;
  bool erase;
  {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    r->paintRect = r->invalid;
    ++r->paintsBegun;
    erase = r->eraseNeeded;
    // Emptied before any drawing, so that an area invalidated during the paint counts as new and
    // brings another WM_PAINT.
    r->invalid.SetRectEmpty();
    r->eraseNeeded = false;
    if (paintRect) *paintRect = r->paintRect;
  }
  if (erase && !r->paintRect.IsRectEmpty()) {
    // Delivered without the lock, as the handler is the program's own code. An answer of 0 is
    // reported through `erased` as not erased.
    LRESULT done = DeliverMessage(r, WM_ERASEBKGND, reinterpret_cast<WPARAM>(eraseDc), 0);
    if (erased) *erased = done ? TRUE : FALSE;
  }
  return true;
}

// Leaves `invalid` alone: WindowBeginPaint emptied it, and whatever is in it now was added during
// the paint.
void WindowEndPaint(HWND hwnd) {
  if (WindowRef r = FindWindowRecord(hwnd)) {
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    r->paintRect.SetRectEmpty();
  }
}

// ---- composition and presenting --------------------------------------------

namespace {

// `at` is where the top left pixel of `src` falls in `dst`, and it may be negative: with at.x =
// -5, column 0 of `dst` takes column 5 of `src`. The pixels are copied without blending.
void Blit(Surface& dst, const Surface& src, CPoint at, const CRect& clip) {
  CRect area(at, CSize(src.Width(), src.Height()));
  if (!area.IntersectRect(area, clip)) return;
  if (!area.IntersectRect(area, CRect(0, 0, dst.Width(), dst.Height()))) return;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* from = src.Row(y - at.y) + (area.left - at.x);
    std::copy(from, from + area.Width(), dst.Row(y) + area.left);
  }
}

// Draws pending frames and takes every dirty mark of the tree, gathering the
// marked boxes into `dirty` in the coordinates of the top-level window, where
// this window lies at `windowAt`.
void PrepareTree(WindowRecord& r, CPoint windowAt, CRect* dirty) {
  if (r.frameDirty) DrawWindowFrame(r);
  // Taking the area clears the marks, so each caller must present it or set `layoutDirty`;
  // otherwise the change never reaches the screen.
  CRect area = r.surface.TakeDirtyArea();
  if (!area.IsRectEmpty()) {
    area.OffsetRect(windowAt.x, windowAt.y);
    if (dirty->IsRectEmpty()) {
      *dirty = area;
    } else {
      dirty->UnionRect(*dirty, area);
    }
  }
  CPoint client = windowAt + ClientRectInWindow(r).TopLeft();
  // Child rectangles count from the parent's client area: with the client at (3,21), a child at
  // (10,10) lies at (13,31) in the window. Hidden children are included, so their marks are taken
  // as well.
  for (auto& c : r.children) PrepareTree(*c, client + c->rect.TopLeft(), dirty);
}

void PrepareTree(WindowRecord& r) {
  CRect ignored;
  PrepareTree(r, CPoint(0, 0), &ignored);
}

void ComposeChildren(Surface& dst, const WindowRecord& r, CPoint windowAt, const CRect& clip) {
  CRect client = ClientRectInWindow(r);
  client.OffsetRect(windowAt.x, windowAt.y);
  CRect inner;
  // Children are cut to the client area, and `inner` is handed down, so a grandchild is cut by
  // each window above it.
  if (!inner.IntersectRect(client, clip)) return;
  // Later children are copied over earlier ones, so the list runs from the bottom of the z-order
  // to the top.
  for (auto& c : r.children) {
    if (!c->visible || c->destroyed) continue;
    CPoint at(client.left + c->rect.left, client.top + c->rect.top);
    Blit(dst, c->surface, at, inner);
    ComposeChildren(dst, *c, at, inner);
  }
}

}  // namespace

void ComposeTopLevel(WindowRecord& top) { ComposeTopLevel(top, CRect(0, 0, top.surface.Width(), top.surface.Height())); }

void ComposeTopLevel(WindowRecord& top, const CRect& part) {
  // The children are laid over a separate image, so the window's own surface keeps the pixels
  // beneath them for when a child moves or hides.
  Surface& out = top.composed;
  CRect area = part;
  if (out.Width() != top.surface.Width() || out.Height() != top.surface.Height()) {
    out.Resize(top.surface.Width(), top.surface.Height());
    // A resized image holds nothing usable yet, so all of it is composed, whatever part was asked
    // for.
    area = CRect(0, 0, out.Width(), out.Height());
  }
  if (!area.IntersectRect(area, CRect(0, 0, out.Width(), out.Height()))) return;
  for (int y = area.top; y < area.bottom; ++y)
    std::copy(top.surface.Row(y) + area.left, top.surface.Row(y) + area.right, out.Row(y) + area.left);
  ComposeChildren(out, top, CPoint(0, 0), area);
  top.layoutDirty = false;
}

bool PresentAll() {
  UiBackend* backend = Backend();
  if (!backend || !IsUiThread()) return false;
  bool presented = false;
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  for (auto& top : Ui().topLevels) {
    CRect changed;
    PrepareTree(*top, CPoint(0, 0), &changed);
    // A window moved, shown or restacked inside its top-level window changes more than its own pixels.
    if (top->layoutDirty || top->composed.Width() != top->surface.Width() ||
        top->composed.Height() != top->surface.Height())
      changed = CRect(0, 0, top->surface.Width(), top->surface.Height());
    if (changed.IsRectEmpty()) continue;
    // Done even for a hidden or minimized window: its marks are already taken, so the changes must
    // go into `composed` now or be lost.
    ComposeTopLevel(*top, changed);
    if (!top->visible || top->minimized || !top->native) continue;
    CRect part(0, 0, top->composed.Width(), top->composed.Height());
    // A child may reach beyond its top-level window, and so may its marks; only what lies inside
    // the image is presented.
    if (!changed.IntersectRect(changed, part)) continue;
    backend->Present(top->native, top->composed, part, changed);
    ++g_presents;
    g_presentedPixels += static_cast<long long>(changed.Width()) * changed.Height();
    presented = true;
  }
  return presented;
}

long long PresentCount() { return g_presents.load(); }
long long PresentedPixels() { return g_presentedPixels.load(); }

Surface ComposeWindowImage(HWND hwnd) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return Surface();
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  // Composed from the top-level window down even for a child, so that windows lying over the child
  // appear in its image as they do on the screen.
  WindowRecord* top = TopLevelOf(r.get());
  PrepareTree(*top);
  top->layoutDirty = true;  // the marks are taken: present the next time
  ComposeTopLevel(*top);
  // Set again because ComposeTopLevel has just cleared it.
  top->layoutDirty = true;
  if (top == r.get()) return top->composed;
  // A child: cut its part out of the composed top-level image.
  CPoint at = WindowOriginOnScreen(*r) - WindowOriginOnScreen(*top);
  Surface part(r->rect.Width(), r->rect.Height());
  // The negative offset brings the child's corner to (0,0): for a child at (13,31) the image is
  // copied at (-13,-31).
  Blit(part, top->composed, CPoint(-at.x, -at.y), CRect(0, 0, part.Width(), part.Height()));
  return part;
}

Surface ComposeScreen() {
  CSize size = Backend() ? Backend()->ScreenSize() : CSize(1024, 768);
  Surface screen(size.cx, size.cy);
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  // In list order, so that later windows cover earlier ones.
  for (auto& top : Ui().topLevels) {
    if (!top->visible || top->minimized) continue;
    PrepareTree(*top);
    ComposeTopLevel(*top);
    // The dirty marks were used up for this picture, so the next PresentAll is made to show the
    // whole window.
    top->layoutDirty = true;
    Blit(screen, top->composed, top->rect.TopLeft(), CRect(0, 0, size.cx, size.cy));
  }
  return screen;
}

Surface ComposeScreenImage() { return ComposeScreen(); }

void LogWindowShown(const WindowRecord& r) {
  EventLog::Write("window", {r.text.view(), EventLog::Number(r.rect.left), EventLog::Number(r.rect.top),
                             EventLog::Number(r.rect.Width()), EventLog::Number(r.rect.Height())});
}
