/*
 * Implements a trackbar, a progress bar and a scroll bar that paint themselves, plus two free
 * functions that read and write scroll data by window handle. The trackbar and the scroll bar work
 * out their geometry afresh from the client rectangle and the current position, so painting and
 * hit testing agree. Both report input to the parent as WM_HSCROLL or WM_VSCROLL, but the trackbar
 * changes its own position first, while the scroll bar leaves its position for the parent to set.
 * The progress bar is moved only by calls such as SetPos and StepIt.
 */
#include "platform/ui/controls/Bars.h"

#include <algorithm>

#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Look.h"

namespace {
constexpr int kThumbLong = 21;
constexpr int kThumbShort = 11;
constexpr int kArrow = 16;

// Maps a value in from..to onto 0..span pixels: 25 in 0..100 over a span of 200 gives 50. An empty
// range gives 0, which avoids dividing by zero, and the product is widened so that it cannot
// overflow an int.
int Scale(int value, int from, int to, int span) {
  if (to <= from) return 0;
  return static_cast<int>(static_cast<long long>(value - from) * span / (to - from));
}
}  // namespace

// ---- trackbar --------------------------------------------------------------

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl("", style, rect, parent, id);
}

void CSliderCtrl::SetRange(int minPos, int maxPos, BOOL redraw) {
  m_min = minPos;
  m_max = std::max(minPos, maxPos);
  m_pos = std::clamp(m_pos, m_min, m_max);
  // The page becomes a fifth of the range but at least 1: 0..100 gives 20, 0..3 gives 1. This
  // replaces a size set earlier, so SetPageSize has to be called after SetRange.
  m_page = std::max(1, (m_max - m_min) / 5);
  if (redraw) Invalidate();
}

void CSliderCtrl::GetRange(int& minPos, int& maxPos) const {
  minPos = m_min;
  maxPos = m_max;
}

void CSliderCtrl::SetPos(int pos) {
  m_pos = std::clamp(pos, m_min, m_max);
  Invalidate();
}

void CSliderCtrl::SetTicFreq(int frequency) {
  // A frequency below 1 would make GetNumTics divide by zero or keep the tick loop in Paint from
  // advancing.
  m_ticFreq = std::max(frequency, 1);
  Invalidate();
}

BOOL CSliderCtrl::SetTic(int pos) {
  if (pos < m_min || pos > m_max) return FALSE;
  m_tics.push_back(pos);
  Invalidate();
  return TRUE;
}

void CSliderCtrl::ClearTics(BOOL redraw) {
  m_tics.clear();
  if (redraw) Invalidate();
}

int CSliderCtrl::GetNumTics() const {
  if (GetStyle() & TBS_NOTICKS) return 0;
  if (GetStyle() & TBS_AUTOTICKS) return (m_max - m_min) / m_ticFreq + 1;
  // The 2 stands for the ticks at both ends of the range, which Paint adds to the list in m_tics.
  return static_cast<int>(m_tics.size()) + 2;
}

int CSliderCtrl::SetPageSize(int size) {
  int old = m_page;
  m_page = size;
  return old;
}

int CSliderCtrl::SetLineSize(int size) {
  int old = m_line;
  m_line = size;
  return old;
}

// Computes the groove that the thumb centre travels along. Ticks on one side push it 3 pixels
// towards the other side, and ticks on both sides cancel out. The ends are inset by half the thumb
// plus 2, which is 7 pixels, so the thumb stays inside the client area at either extreme.
void CSliderCtrl::GetChannelRect(LPRECT rect) const {
  if (!rect) return;
  CRect c;
  GetClientRect(&c);
  bool ticksBefore = (GetStyle() & (TBS_TOP | TBS_BOTH)) != 0;
  bool ticksAfter = !(GetStyle() & TBS_TOP) || (GetStyle() & TBS_BOTH);
  if (GetStyle() & TBS_NOTICKS) ticksBefore = ticksAfter = false;
  if (Vertical()) {
    int mid = c.Width() / 2 + (ticksBefore ? 3 : 0) - (ticksAfter ? 3 : 0);
    *rect = CRect(mid - 2, kThumbShort / 2 + 2, mid + 2, c.Height() - kThumbShort / 2 - 2);
  } else {
    int mid = c.Height() / 2 + (ticksBefore ? 3 : 0) - (ticksAfter ? 3 : 0);
    *rect = CRect(kThumbShort / 2 + 2, mid - 2, c.Width() - kThumbShort / 2 - 2, mid + 2);
  }
}

void CSliderCtrl::GetThumbRect(LPRECT rect) const {
  if (!rect) return;
  CRect ch;
  GetChannelRect(&ch);
  if (Vertical()) {
    // The thumb is centred on the position: with a channel 200 pixels long starting at 7 and a
    // position of 50 in 0..100, the centre falls at 107. The horizontal branch does the same along
    // x.
    int y = ch.top + Scale(m_pos, m_min, m_max, ch.Height());
    int cx = ch.CenterPoint().x;
    *rect = CRect(cx - kThumbLong / 2, y - kThumbShort / 2, cx - kThumbLong / 2 + kThumbLong, y - kThumbShort / 2 + kThumbShort);
  } else {
    int x = ch.left + Scale(m_pos, m_min, m_max, ch.Width());
    int cy = ch.CenterPoint().y;
    *rect = CRect(x - kThumbShort / 2, cy - kThumbLong / 2, x - kThumbShort / 2 + kThumbShort, cy - kThumbLong / 2 + kThumbLong);
  }
}

int CSliderCtrl::PosFromPoint(CPoint point) const {
  CRect ch;
  GetChannelRect(&ch);
  int span = Vertical() ? ch.Height() : ch.Width();
  int at = Vertical() ? point.y - ch.top : point.x - ch.left;
  if (span <= 0) return m_min;
  // The inverse of the thumb placement. Adding span / 2 rounds to the nearest position: over 200
  // pixels and a range of 0..10, pixel 29 gives 1 and pixel 30 gives 2. Points beyond the channel
  // are clamped to the ends.
  long long v = m_min + (static_cast<long long>(at) * (m_max - m_min) + span / 2) / span;
  return std::clamp(static_cast<int>(v), m_min, m_max);
}

// SendMessage returns only after the parent has handled the notification, so callers must update
// m_pos before reporting. The high word carries the low 16 bits of the position, and the LPARAM
// tells the parent which control sent it.
void CSliderCtrl::Report(UINT code) {
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  ::SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKELONG(static_cast<WORD>(code), static_cast<WORD>(m_pos)),
                reinterpret_cast<LPARAM>(m_hWnd));
}

void CSliderCtrl::MoveTo(int pos, UINT code) {
  pos = std::clamp(pos, m_min, m_max);
  if (pos != m_pos) {
    m_pos = pos;
    Invalidate();
  }
  // Reported even when clamping left the position unchanged, so a page key pressed at the end of
  // the range still notifies the parent.
  Report(code);
}

void CSliderCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  CRect thumb;
  GetThumbRect(&thumb);
  SetCapture();
  if (thumb.PtInRect(point)) {
    m_dragging = true;
    // Remembers where on the thumb the button went down. OnMouseMove subtracts this, so the thumb
    // does not jump to centre itself under the pointer.
    m_dragOffset = Vertical() ? point.y - thumb.CenterPoint().y : point.x - thumb.CenterPoint().x;
    return;
  }
  bool before = Vertical() ? point.y < thumb.top : point.x < thumb.left;
  MoveTo(m_pos + (before ? -m_page : m_page), before ? TB_PAGEUP : TB_PAGEDOWN);
}

void CSliderCtrl::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging) return;
  CPoint p = Vertical() ? CPoint(point.x, point.y - m_dragOffset) : CPoint(point.x - m_dragOffset, point.y);
  MoveTo(PosFromPoint(p), TB_THUMBTRACK);
}

void CSliderCtrl::OnLButtonUp(UINT, CPoint) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_dragging) {
    m_dragging = false;
    // A drag ends with the final position first and the end-of-tracking code second; a click on
    // the channel sends only the latter here.
    Report(TB_THUMBPOSITION);
  }
  Report(TB_ENDTRACK);
}

void CSliderCtrl::OnKeyDown(UINT key, UINT, UINT) {
  switch (key) {
    case VK_LEFT:
    case VK_UP: MoveTo(m_pos - m_line, TB_LINEUP); break;
    case VK_RIGHT:
    case VK_DOWN: MoveTo(m_pos + m_line, TB_LINEDOWN); break;
    case VK_PRIOR: MoveTo(m_pos - m_page, TB_PAGEUP); break;
    case VK_NEXT: MoveTo(m_pos + m_page, TB_PAGEDOWN); break;
    case VK_HOME: MoveTo(m_min, TB_TOP); break;
    case VK_END: MoveTo(m_max, TB_BOTTOM); break;
    // Keys that do not move the thumb return here, so they send no end-of-tracking code.
    default: return;
  }
  Report(TB_ENDTRACK);
}

void CSliderCtrl::Paint(CDC& dc) {
  CRect c;
  GetClientRect(&c);
  HBRUSH brush = PrepareColors(dc, WM_CTLCOLORSTATIC, look::kText);
  PaintBackground(dc, brush, look::kFace);
  CRect ch;
  GetChannelRect(&ch);
  look::Fill(dc, ch, look::kTrack);
  look::Frame(dc, ch, look::kBorder);
  CRect thumb;
  GetThumbRect(&thumb);
  if (!(GetStyle() & TBS_NOTICKS)) {
    std::vector<int> tics;
    if (GetStyle() & TBS_AUTOTICKS) {
      for (int p = m_min; p <= m_max; p += m_ticFreq) tics.push_back(p);
    } else {
      tics = m_tics;
    }
    // Both ends get a tick even if the frequency misses them: 0..10 in steps of 4 yields 0, 4 and
    // 8, and 10 comes from here. A tick listed twice is just drawn over itself.
    tics.push_back(m_min);
    tics.push_back(m_max);
    bool before = (GetStyle() & (TBS_TOP | TBS_BOTH)) != 0;
    bool after = !(GetStyle() & TBS_TOP) || (GetStyle() & TBS_BOTH);
    for (int p : tics) {
      if (Vertical()) {
        int y = ch.top + Scale(p, m_min, m_max, ch.Height());
        if (before) look::Fill(dc, CRect(thumb.left - 5, y, thumb.left - 2, y + 1), look::kMark);
        if (after) look::Fill(dc, CRect(thumb.right + 2, y, thumb.right + 5, y + 1), look::kMark);
      } else {
        int x = ch.left + Scale(p, m_min, m_max, ch.Width());
        if (before) look::Fill(dc, CRect(x, thumb.top - 5, x + 1, thumb.top - 2), look::kMark);
        if (after) look::Fill(dc, CRect(x, thumb.bottom + 2, x + 1, thumb.bottom + 5), look::kMark);
      }
    }
  }
  bool enabled = IsWindowEnabled() != FALSE;
  look::Fill(dc, thumb, !enabled ? look::kFace : m_dragging ? look::kBorderHot : look::kAccent);
  look::Frame(dc, thumb, enabled ? RGB(31, 111, 102) : look::kBorder);
  if (m_hasFocus) look::FocusRect(dc, c);
}

// ---- progress bar ------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl("", style, rect, parent, id);
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  // The bounds are stored as given, so they are ordered for the clamp, which requires its low
  // bound not to exceed its high one.
  m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
  Invalidate();
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  lower = m_lower;
  upper = m_upper;
}

int CProgressCtrl::SetPos(int pos) {
  int old = m_pos;
  m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
  Invalidate();
  return old;
}

int CProgressCtrl::OffsetPos(int delta) { return SetPos(m_pos + delta); }

int CProgressCtrl::SetStep(int step) {
  int old = m_step;
  m_step = step;
  return old;
}

int CProgressCtrl::StepIt() {
  int old = m_pos;
  int next = m_pos + m_step;
  // Stepping past the top carries the excess over to the bottom: in 0..100, a position of 95 with
  // a step of 10 reaches 105 and becomes 5. If the result is still out of range, as with a step of
  // 250 or a negative step below the bottom, the next line restarts at m_lower.
  if (next > m_upper) next = m_lower + (next - m_upper);
  if (next > m_upper || next < m_lower) next = m_lower;
  m_pos = next;
  Invalidate();
  return old;
}

void CProgressCtrl::Paint(CDC& dc) {
  CRect c;
  GetClientRect(&c);
  look::Fill(dc, c, RGB(230, 230, 230));
  look::Frame(dc, c, RGB(188, 188, 188));
  CRect inner(c.left + 1, c.top + 1, c.right - 1, c.bottom - 1);
  int filled = Scale(m_pos, m_lower, m_upper, inner.Width());
  look::Fill(dc, CRect(inner.left, inner.top, inner.left + filled, inner.bottom), RGB(6, 176, 37));
}

// ---- scroll bar control --------------------------------------------------------

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl("", style, rect, parent, id);
}

int CScrollBar::SetScrollPos(int pos, BOOL redraw) {
  int old = m_pos;
  m_pos = std::clamp(pos, m_min, std::max(m_min, GetScrollLimit()));
  if (redraw) Invalidate();
  return old;
}

void CScrollBar::GetScrollRange(LPINT minPos, LPINT maxPos) const {
  if (minPos) *minPos = m_min;
  if (maxPos) *maxPos = m_max;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
  m_min = minPos;
  m_max = std::max(minPos, maxPos);
  m_pos = std::clamp(m_pos, m_min, std::max(m_min, GetScrollLimit()));
  if (redraw) Invalidate();
}

// The highest position at which a full page still fits: a range of 0..99 with a page of 10 stops
// at 90. Without a page the limit is m_max, and a page larger than the range brings it down to
// m_min.
int CScrollBar::GetScrollLimit() const {
  return m_page > 0 ? std::max(m_min, m_max - static_cast<int>(m_page) + 1) : m_max;
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
  if (!info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    m_min = info->nMin;
    m_max = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) m_page = info->nPage;
  if (info->fMask & SIF_POS) m_pos = info->nPos;
  // Clamped only after all the fields are applied, because the limit depends on both range and
  // page.
  m_pos = std::clamp(m_pos, m_min, std::max(m_min, GetScrollLimit()));
  if (redraw) Invalidate();
  return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) const {
  if (!info) return FALSE;
  info->fMask = mask;
  if (mask & SIF_RANGE) {
    info->nMin = m_min;
    info->nMax = m_max;
  }
  if (mask & SIF_PAGE) info->nPage = m_page;
  if (mask & SIF_POS) info->nPos = m_pos;
  // During a drag the tracked position can differ from m_pos, which stays put until the parent
  // sets it.
  if (mask & SIF_TRACKPOS) info->nTrackPos = m_dragging ? m_trackPos : m_pos;
  return TRUE;
}

CScrollBar::Layout CScrollBar::Lay() const {
  CRect c;
  GetClientRect(&c);
  Layout l;
  int length = Vertical() ? c.Height() : c.Width();
  // On a very short bar the two arrows shrink to half the length each, so they never overlap.
  int arrow = std::min(kArrow, length / 2);
  if (Vertical()) {
    l.up = CRect(0, 0, c.Width(), arrow);
    l.down = CRect(0, c.Height() - arrow, c.Width(), c.Height());
    l.track = CRect(0, arrow, c.Width(), c.Height() - arrow);
  } else {
    l.up = CRect(0, 0, arrow, c.Height());
    l.down = CRect(c.Width() - arrow, 0, c.Width(), c.Height());
    l.track = CRect(arrow, 0, c.Width() - arrow, c.Height());
  }
  int track = Vertical() ? l.track.Height() : l.track.Width();
  int span = m_max - m_min + 1;
  // The thumb takes the page's share of the track, at least 8 pixels, or a fixed 16 without a
  // page. For a 200 pixel track, a range of 0..99 and a page of 10 it is 20 long; at position 45
  // of limit 90 it then starts 90 pixels into the 180 left for travel.
  int thumb = m_page > 0 && span > 0 ? std::max(8, static_cast<int>(static_cast<long long>(track) * m_page / span)) : 16;
  thumb = std::min(thumb, track);
  int limit = GetScrollLimit();
  int offset = limit > m_min ? Scale(m_pos, m_min, limit, track - thumb) : 0;
  // The thumb is set only if there is something to scroll and room to show it. Hit testing and
  // painting check for an empty rectangle before relying on it.
  if (track > 8 && m_max > m_min) {
    l.thumb = Vertical() ? CRect(0, l.track.top + offset, c.Width(), l.track.top + offset + thumb)
                         : CRect(l.track.left + offset, 0, l.track.left + offset + thumb, c.Height());
  }
  return l;
}

void CScrollBar::Report(UINT code, int pos) {
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  ::SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKELONG(static_cast<WORD>(code), static_cast<WORD>(pos)),
                reinterpret_cast<LPARAM>(m_hWnd));
}

void CScrollBar::OnLButtonDown(UINT, CPoint point) {
  Layout l = Lay();
  SetCapture();
  if (l.up.PtInRect(point)) {
    Report(SB_LINEUP);
  } else if (l.down.PtInRect(point)) {
    Report(SB_LINEDOWN);
  } else if (l.thumb.PtInRect(point)) {
    m_dragging = true;
    m_trackPos = m_pos;
    m_dragOffset = Vertical() ? point.y - l.thumb.top : point.x - l.thumb.left;
  } else if (!l.thumb.IsRectEmpty()) {
    bool before = Vertical() ? point.y < l.thumb.top : point.x < l.thumb.left;
    Report(before ? SB_PAGEUP : SB_PAGEDOWN);
  }
}

void CScrollBar::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging) return;
  Layout l = Lay();
  int track = Vertical() ? l.track.Height() - l.thumb.Height() : l.track.Width() - l.thumb.Width();
  int at = (Vertical() ? point.y - l.track.top : point.x - l.track.left) - m_dragOffset;
  int limit = GetScrollLimit();
  // Reverses the offset computed in Lay, over the track length minus the thumb: 90 of 180 pixels
  // with a limit of 90 gives 45. The test below keeps mouse moves that stay on the same position
  // from sending repeated messages.
  int pos = track > 0 ? m_min + static_cast<int>(static_cast<long long>(std::clamp(at, 0, track)) * (limit - m_min) / track) : m_min;
  if (pos != m_trackPos) {
    m_trackPos = pos;
    Report(SB_THUMBTRACK, pos);
  }
}

void CScrollBar::OnLButtonUp(UINT, CPoint) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_dragging) {
    m_dragging = false;
    // Sends m_trackPos, not m_pos, because the parent may not have followed the drag.
    Report(SB_THUMBPOSITION, m_trackPos);
  }
  Report(SB_ENDSCROLL);
}

void CScrollBar::OnKeyDown(UINT key, UINT, UINT) {
  UINT code;
  switch (key) {
    case VK_UP:
    case VK_LEFT: code = SB_LINEUP; break;
    case VK_DOWN:
    case VK_RIGHT: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
  }
  // Keys only send requests; the thumb moves once the parent sets a new position.
  Report(code);
  Report(SB_ENDSCROLL);
}

void CScrollBar::Paint(CDC& dc) {
  CRect c;
  GetClientRect(&c);
  Layout l = Lay();
  look::Fill(dc, c, RGB(240, 240, 240));
  bool enabled = IsWindowEnabled() && m_max > m_min;
  COLORREF arrow = enabled ? RGB(96, 96, 96) : look::kGrayText;
  look::Arrow(dc, l.up, Vertical() ? 0 : 2, arrow);
  look::Arrow(dc, l.down, Vertical() ? 1 : 3, arrow);
  if (!l.thumb.IsRectEmpty()) {
    CRect t = l.thumb;
    // Narrows the thumb by 2 pixels on each side across the bar and keeps its full length along
    // it.
    t.DeflateRect(Vertical() ? 2 : 0, Vertical() ? 0 : 2);
    look::Fill(dc, t, m_dragging ? RGB(96, 96, 96) : RGB(192, 192, 192));
  }
}

// ---- scroll information ---------------------------------------------------------

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  // Returns the position in force after the update, which for a scroll bar control may have been
  // clamped. A null info or an unsuitable handle gives 0, which looks the same as position 0.
  if (!info) return 0;
  CWnd* w = CWnd::FromHandle(hwnd);
  if (!w) return 0;
  if (bar == SB_CTL) {
    auto* sb = dynamic_cast<CScrollBar*>(w);
    if (!sb) return 0;
    // The member function takes a non-const pointer, so it is given a copy of the caller's
    // structure.
    SCROLLINFO copy = *info;
    sb->SetScrollInfo(&copy, redraw);
    return sb->GetScrollPos();
  }
  if (info->fMask & SIF_RANGE) w->SetScrollRange(bar, info->nMin, info->nMax, redraw);
  if (info->fMask & SIF_POS) w->SetScrollPos(bar, info->nPos, redraw);
  return w->GetScrollPos(bar);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info) return FALSE;
  CWnd* w = CWnd::FromHandle(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) {
    auto* sb = dynamic_cast<CScrollBar*>(w);
    return sb ? sb->GetScrollInfo(info, info->fMask) : FALSE;
  }
  // For a window's own bars the mask is not consulted: range and position are filled in
  // regardless, the page is reported as 0, and the track position equals the current one.
  int lo = 0, hi = 0;
  w->GetScrollRange(bar, &lo, &hi);
  info->nMin = lo;
  info->nMax = hi;
  info->nPage = 0;
  info->nPos = info->nTrackPos = w->GetScrollPos(bar);
  return TRUE;
}
