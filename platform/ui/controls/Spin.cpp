/*
 * Moves a number within a range by arrow clicks or Step and keeps it in step with a buddy window.
 * With UDS_SETBUDDYINT the buddy's text is the source: GetPos parses it first, and m_pos serves
 * when that fails. Attach ties the two windows together, while a table shared by all spins maps a
 * buddy to the spin its arrow keys drive. Step asks the parent first, then stores and shows the
 * new position, and last reports it as a scroll message.
 */
#include "platform/ui/controls/Spin.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/Look.h"

namespace {
std::map<HWND, HWND>& ArrowTargets() {
  static std::map<HWND, HWND> targets;
  return targets;
}
}  // namespace

void SetArrowKeyTarget(HWND buddy, HWND spin) {
  if (spin) {
    ArrowTargets()[buddy] = spin;
  } else {
    ArrowTargets().erase(buddy);
  }
}

HWND ArrowKeyTarget(HWND buddy) {
  auto it = ArrowTargets().find(buddy);
  if (it == ArrowTargets().end()) return nullptr;
  // The spin may be gone while its entry remains, so a dead entry is dropped on lookup.
  if (!::IsWindow(it->second)) {
    ArrowTargets().erase(it);
    return nullptr;
  }
  return it->second;
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl("", style, rect, parent, id);
}

int CSpinButtonCtrl::OnCreate(LPCREATESTRUCT cs) {
  if (cs && (cs->style & UDS_AUTOBUDDY)) {
    // The sibling created just before this control.
    WindowRef self = FindWindowRecord(m_hWnd);
    if (self && self->IsChild()) {
      auto& siblings = self->parent->children;
      // Starts at 1 because the first child has no sibling before it.
      for (size_t i = 1; i < siblings.size(); ++i) {
        if (siblings[i] == self) {
          Attach(siblings[i - 1]->handle);
          break;
        }
      }
    }
  }
  return 0;
}

void CSpinButtonCtrl::Attach(HWND buddy) {
  // Without this the former buddy's arrow keys would still drive this spin.
  if (m_buddy) SetArrowKeyTarget(m_buddy, nullptr);
  m_buddy = buddy;
  if (!buddy) return;
  DWORD style = GetStyle();
  if (style & UDS_ARROWKEYS) SetArrowKeyTarget(buddy, m_hWnd);
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // Sits on the buddy's edge, which gives up the room it takes.
    CRect b;
    ::GetWindowRect(buddy, &b);
    // GetWindowRect answers in screen coordinates, but MoveWindow takes the parent's client
    // coordinates.
    POINT origin{b.left, b.top};
    ::ScreenToClient(::GetParent(buddy), &origin);
    CRect mine;
    GetWindowRect(&mine);
    int width = std::max(mine.Width(), 14);
    // The two windows overlap by 2 pixels and together keep the buddy's old extent. A buddy at x
    // 10, 100 wide, with a spin 18 wide shrinks to 84 (10 to 94); right-aligned, the spin runs
    // from 92 to 110.
    int newWidth = std::max(b.Width() - width + 2, 0);
    if (style & UDS_ALIGNRIGHT) {
      ::MoveWindow(buddy, origin.x, origin.y, newWidth, b.Height(), TRUE);
      MoveWindow(origin.x + newWidth - 2, origin.y, width, b.Height());
    } else {
      ::MoveWindow(buddy, origin.x + width - 2, origin.y, newWidth, b.Height(), TRUE);
      MoveWindow(origin.x, origin.y, width, b.Height());
    }
  }
  ShowInBuddy();
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  CWnd* old = GetBuddy();
  Attach(buddy ? buddy->m_hWnd : nullptr);
  return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(m_buddy); }

int CSpinButtonCtrl::SetBase(int base) { return base == 10 || base == 16 ? 10 : 0; }

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  // The ends are ordered first because std::clamp needs low <= high and the range may run
  // downwards.
  m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
  Invalidate();
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  lower = m_lower;
  upper = m_upper;
}

// The upper end is in the low word and the lower end in the high word, each cut to 16 bits.
DWORD CSpinButtonCtrl::GetRange() const { return MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower)); }

int CSpinButtonCtrl::GetPos() const {
  if ((GetStyle() & UDS_SETBUDDYINT) && ::IsWindow(m_buddy)) {
    CString text;
    CWnd::FromHandle(m_buddy)->GetWindowText(text);
    int v = 0;
    if (ParseDialogInt(text, &v)) return std::clamp(v, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
  }
  return m_pos;
}

int CSpinButtonCtrl::SetPos(int pos) {
  // Read before m_pos changes, so the result reflects a number typed into the buddy.
  int old = GetPos();
  m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
  ShowInBuddy();
  return old;
}

void CSpinButtonCtrl::ShowInBuddy() {
  if (!(GetStyle() & UDS_SETBUDDYINT) || !::IsWindow(m_buddy)) return;
  CString text;
  text.Format("%d", m_pos);
  CString now;
  CWnd::FromHandle(m_buddy)->GetWindowText(now);
  // Equal text is left alone, which spares the buddy a needless text change.
  if (now != text) ::SetWindowTextA(m_buddy, text);
}

void CSpinButtonCtrl::Step(int steps) {
  // Picks up what was typed since the last step.
  m_pos = GetPos();
  // With the default range, 100 down to 0, the direction is -1: Step(1) from 50 gives 49, which is
  // towards the upper end.
  int direction = m_upper >= m_lower ? 1 : -1;
  NMUPDOWN nm{};
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = m_pos;
  nm.iDelta = steps * direction;
  if (NotifyParent(nm.hdr)) return;  // the parent refused the change
  int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
  // The delta is taken from nm after the notification, so a change made to it there counts.
  int next = m_pos + nm.iDelta;
  if (next < lo || next > hi) {
    // Wrapping lands on the opposite end and does not carry the excess: in 0 to 10, 9 plus 3 gives
    // 0, not 2.
    if (!(GetStyle() & UDS_WRAP)) next = std::clamp(next, lo, hi);
    else next = next < lo ? hi : lo;
  }
  m_pos = next;
  ShowInBuddy();
  Invalidate();
  // Sent last, so a handler that calls GetPos sees the new position. The message itself carries
  // only its low 16 bits.
  if (HWND parent = ::GetParent(m_hWnd)) {
    ::SendMessage(parent, (GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                  MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(m_pos)), reinterpret_cast<LPARAM>(m_hWnd));
  }
}

void CSpinButtonCtrl::OnLButtonDown(UINT, CPoint point) {
  CRect c;
  GetClientRect(&c);
  // The value serves both as the pressed half for Paint and as the step. Paint splits at the same
  // height: of 21 pixels, rows 0 to 9 are the upper arrow.
  m_pressed = point.y < c.Height() / 2 ? 1 : -1;
  if (::IsWindow(m_buddy)) ::SetFocus(m_buddy);
  Invalidate();
  Step(m_pressed);
}

void CSpinButtonCtrl::OnLButtonUp(UINT, CPoint) {
  m_pressed = 0;
  Invalidate();
}

void CSpinButtonCtrl::Paint(CDC& dc) {
  CRect c;
  GetClientRect(&c);
  CRect up(c.left, c.top, c.right, c.top + c.Height() / 2);
  CRect down(c.left, up.bottom, c.right, c.bottom);
  bool enabled = IsWindowEnabled() != FALSE;
  look::ButtonFace(dc, up, m_pressed == 1, false, false, enabled);
  look::ButtonFace(dc, down, m_pressed == -1, false, false, enabled);
  COLORREF arrow = enabled ? look::kMark : look::kGrayText;
  look::Arrow(dc, up, 0, arrow);
  look::Arrow(dc, down, 1, arrow);
}
