#include "runtime/panels/DlgOption.h"

#include "engine/EngineApp.h"
#include "media/menu/MenuItem.h"
#include "runtime/panels/PageChoice.h"

BOOL CDlgOption::OnInitDialog() {
  if (!StartScreen(CRect(131, 18, 131 + 170, 18 + 20))) return FALSE;
  const BOOL music = m_switches.pMusicOn && *m_switches.pMusicOn;
  const BOOL sound = m_pApp && m_pApp->m_bSoundOn;
  const BOOL wave = m_switches.pWaveOn && *m_switches.pWaveOn;
  for (int i = 0; i < 3; ++i)
    if (CMenuItem* button = FirstGroupButton(i))
      button->m_nState = static_cast<BYTE>(SoundOptionButtonState(i, music, sound, wave));
  return TRUE;
}

void CDlgOption::OnLButtonDown(UINT flags, CPoint point) {
  // The cue-sound switch sounds one press whichever way it flips. The usual
  // press sounds only while cue sounds are on once it is done, and pressing
  // the selected switch turns them off first; the silent case plays the cue
  // here: with cue sounds off by turning them on for it and back.
  for (int g = 0; g < m_menu.m_nGroups && g < CMMenu::kMaxGroups; ++g)
    for (CMenuItem* button : m_menu.m_groups[g]) {
      if (!button || button->m_strAction != "ACT_SWAVCTRL" || !button->HitTest(point.x, point.y)) continue;
      const bool pressTurnsOff = button->IsChoice() && button->m_nState == CMenuItem::Checked;
      const bool onAfterPress = m_pApp && (pressTurnsOff ? !m_pApp->m_bSoundOn : m_pApp->m_bSoundOn);
      if (onAfterPress || !m_pApp) continue;
      if (m_pApp->m_bSoundOn) {
        PlayScreenSound(button->m_strPressSound);
      } else {
        DoSoundControl("ACT_SWAVCTRL");
        PlayScreenSound(button->m_strPressSound);
        DoSoundControl("ACT_SWAVCTRL");
      }
    }
  CPanelScreen::OnLButtonDown(flags, point);
}
