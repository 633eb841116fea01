/*
 * Brings a dialog up from a prompt file: it parses the menu, loads the picture, fits the window to
 * it, places or hides the edit box and plays the opening sound. A prompt file or picture that
 * cannot be used goes through Refuse, and the caller must then stop its own setup.
 */
#include "runtime/panels/PanelScreen.h"

#include "media/PictureFile.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "runtime/CueSound.h"

void CPanelScreen::Refuse(const CString& name) {
  CString text;
  text.Format("BMP文件%s不能打开.", name.GetString());
  AfxMessageBox(text);
  EndDialog(2);
}

BOOL CPanelScreen::StartScreen(const CRect& edit) {
  CDialog::OnInitDialog();
  m_dwOpenTick = GetTickCount();
  const CRect main = MainWindowRect();
  m_brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (!ProgramFileExists(m_strPromptFile)) {
    Refuse(m_strPromptFile);
    return FALSE;
  }
  m_menu.m_strProgramDir = m_strFolder;
  m_menu.SetMenuFile(m_strPromptFile);
  m_menu.ParseMenu("mainmenu");
  m_menu.m_bLoaded = 1;
  m_nInitStage = 3;
  EventLog::Write("menu", {m_strPromptFile.view(), "mainmenu"});
  // The picture is read again by its own name, without the ".jpg" twin.
  const CString back = m_menu.m_strBackBmp;
  // The order matters: the dimensions are read only after the picture has loaded, and a width of 0
  // or less counts as a failed load because the window takes its size from them.
  if (!ProgramFileExists(back) || !LoadPicture(m_menu, back) || m_menu.GetDimensions().cx <= 0) {
    Refuse(back);
    return FALSE;
  }
  const CSize size = m_menu.GetDimensions();
  // The offsets count from the main window's corner: a corner at (100, 80) with offsets 20 and 10
  // puts the screen at (120, 90).
  SetWindowPos(nullptr, main.left + m_nOffsetX, main.top + m_nOffsetY, size.cx, size.cy, SWP_NOZORDER);
  if (CWnd* box = GetDlgItem(IDC_PROMPT_EDIT)) {
    if (m_bHideEdit) {
      box->ShowWindow(SW_HIDE);
    } else {
      box->MoveWindow(edit.left, edit.top, edit.Width(), edit.Height());
      m_bEditShown = 1;
    }
  }
  PlayScreenSound(m_menu.m_strExtra1);
  SetCursor(m_hCursor);
  // Started: keys reach the screen (Esc leaves it) and its end frees the buttons.
  m_nInitStage = 7;
  return TRUE;
}

CMenuItem* CPanelScreen::FirstGroupButton(int index) const {
  return m_menu.m_nGroups > 0 ? m_menu.GetButton(index, 0) : nullptr;
}
