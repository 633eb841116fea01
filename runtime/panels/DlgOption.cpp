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
  // The cue-sound switch sounds its press even while cue sounds are off: it
  // is turned the other way for the press sound and back. While they are on
  // that turn silences it, and the usual press turns the selected switch off
  // before its own press sound: switching cue sounds off makes no sound.
  for (int g = 0; g < m_menu.m_nGroups && g < CMMenu::kMaxGroups; ++g)
    for (CMenuItem* button : m_menu.m_groups[g]) {
      if (!button || button->m_strAction != "ACT_SWAVCTRL" || !button->HitTest(point.x, point.y)) continue;
      DoSoundControl("ACT_SWAVCTRL");
      PlayScreenSound(button->m_strPressSound);
      DoSoundControl("ACT_SWAVCTRL");
    }
  CPanelScreen::OnLButtonDown(flags, point);
}
