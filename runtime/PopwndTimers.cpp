// The popup page window's timers: each runs only while the popup is shown and
// has work for it, so a still or hidden popup costs no wake-up.

#include <algorithm>

#include "engine/QMButton.h"
#include "platform/ui/WindowApi.h"
#include "runtime/PopupScroll.h"
#include "runtime/Popwnd.h"

LRESULT CPopwnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The handle is copied first because a handler may destroy the window, and this object with it.
  // Members are touched again only when that handle still names a window.
  const HWND self = m_hWnd;
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  if (!self || !::IsWindow(self)) return result;
  // The window turns visible or hidden only after this message.
  if (message == WM_SHOWWINDOW) {
    const HWND parent = ::GetParent(self);
    // wParam carries the coming state, which IsWindowVisible on the popup would not yet report.
    // The parent is asked separately, because a popup shown inside a hidden parent is still out of
    // sight.
    SetTimersFor(wParam != 0 && (!parent || ::IsWindowVisible(parent)));
  } else {
    UpdateTimers();
  }
  return result;
}

void CPopwnd::UpdateTimers() {
  if (m_hWnd) SetTimersFor(::IsWindowVisible(m_hWnd) != FALSE);
}

void CPopwnd::SetTimersFor(bool shown) {
  // Nothing before the window is made or once it is being destroyed.
  if (!m_hWnd || !m_page.m_hView) return;
  const bool animating = m_pApp && m_pApp->m_bAnimObjects;
  // This timer stays on until RedrawChangedButtons stores the new states; the check after a later
  // message then finds no difference and stops it.
  SetTimerWhile(kButtonTimer, kButtonTimerMs, shown && animating && ButtonStateChanged(), m_bButtonTimer);
  SetTimerWhile(kScrollTimer, PopupScrollPeriod(m_settings.speed), shown && animating && ScrollMoves(),
                m_bScrollTimer);
  SetTimerWhile(kAnimationTimer, kAnimationTimerMs, shown && m_page.HasAnimationToStep(), m_bAnimationTimer);
}

void CPopwnd::SetTimerWhile(UINT_PTR id, UINT periodMs, bool needed, bool& running) {
  // This runs after each message, and setting a live timer again would restart its period: steady
  // mouse movement could then keep it from ever firing.
  if (needed == running) return;
  if (needed) {
    // When no timer can be had, running stays false and the next message tries again.
    running = SetTimer(id, periodMs, nullptr) != 0;
  } else {
    KillTimer(id);
    running = false;
  }
}

std::vector<const CQMButton*> CPopwnd::WatchedButtons() {
  std::vector<const CQMButton*> buttons;
  CSite& site = m_page.m_site;
  for (int layer = 0; layer < std::clamp<int>(site.m_nLayers, 0, CSite::kLayers); ++layer) {
    for (int i = 0; i < site.m_nCount[layer]; ++i) {
      auto [object, kind] = site.GetObjectAt(static_cast<SHORT>(layer), static_cast<SHORT>(i));
      if (!object || (kind != QMK_WAV && kind != QMK_AVI && kind != QMK_BUTTON) || !CanPress(*object, kind)) continue;
      buttons.push_back(CarriedButton(*object, kind));
    }
  }
  return buttons;
}

bool CPopwnd::ButtonStateChanged() {
  bool changed = false;
  for (const CQMButton* button : WatchedButtons()) {
    // A known entry is compared but not updated here. If the stored state is 0 and the button now
    // has 4, each call answers true until RedrawChangedButtons stores the 4; storing it here would
    // lose the repaint.
    auto [known, added] = m_buttonStates.try_emplace(button, button->m_nState);
    changed = changed || (!added && known->second != button->m_nState);
  }
  return changed;
}

void CPopwnd::RedrawChangedButtons() {
  bool changed = false;
  for (const CQMButton* button : WatchedButtons()) {
    auto [known, added] = m_buttonStates.try_emplace(button, button->m_nState);
    if (!added && known->second != button->m_nState) {
      known->second = button->m_nState;
      changed = true;
    }
  }
  if (changed) Invalidate(FALSE);
}

bool CPopwnd::ScrollMoves() const {
  const int style = m_settings.scrollStyle;
  if (style < kFirstAutoScrollStyle) return false;
  if (style >= kFirstFollowStyle) return m_nClip != 0 && m_bClipPlaying;
  // A step that leaves the position unchanged has nothing to move, so the timer is not kept for
  // it.
  return PopupAutoStep(style, m_ptScroll, m_settings.scrollMax, m_settings.lineStep) != m_ptScroll;
}
