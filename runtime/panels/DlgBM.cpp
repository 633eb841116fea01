/*
 * Runs a dialog that picks a page number and switches a bookmark flag. Typed text and released
 * buttons go to the page-choice base, which decides the new page, and ShowPage copies m_nPage back
 * into the edit box. StartScreen must succeed first, since it loads the buttons that the later
 * steps use.
 */
#include "runtime/panels/DlgBM.h"

#include "media/menu/MenuItem.h"
#include "platform/ui/WindowDC.h"

BEGIN_MESSAGE_MAP(CDlgBM, CPanelScreen)
  ON_EN_CHANGE(IDC_PROMPT_EDIT, OnEditChange)
END_MESSAGE_MAP()

CDlgBM::CDlgBM(CEngineApp* app, CWnd* parent) : CPanelScreen(app, parent) { m_bHideEdit = 0; }

BOOL CDlgBM::OnInitDialog() {
  if (!StartScreen(CRect(55, 86, 55 + 32, 86 + 20))) return FALSE;
  m_nPage = m_nChosenPage;
  if (!m_bBookmark)
    if (CMenuItem* mark = FirstGroupButton(2)) mark->m_nState = CMenuItem::Checked;
  ShowPage();
  return TRUE;
}

void CDlgBM::ShowPage() {
  // Writing the box raises its change again: that one is ours, not the learner's.
  m_bWritingPage = true;
  SetDlgItemInt(IDC_PROMPT_EDIT, static_cast<UINT>(m_nPage));
  m_bWritingPage = false;
}

void CDlgBM::OnEditChange() {
  // Stage 7 is set at the end of StartScreen; changes raised earlier come before m_nPage has taken
  // the caller's choice.
  if (m_bWritingPage || m_nInitStage != 7) return;
  CString text;
  GetDlgItemText(IDC_PROMPT_EDIT, text);
  // With 20 pages, typing 25 first accepts 2, then refuses 25 and puts 2 back. An emptied box
  // reads as 0 and is refused likewise.
  if (!AcceptPageText(text)) ShowPage();
}

void CDlgBM::OnChoiceUnchecked(CMenuItem& button) { PressSelectedChoice(button.m_strAction); }

bool CDlgBM::PerformButton(CMenuItem& button) {
  const CString keyword = button.m_strAction;
  const int kind = keyword == "EXIT" ? ACTION_EXIT : keyword.Left(4) == "ACT_" ? ACTION_ACT : ACTION_NONE;
  switch (ReleaseKeyword(kind, keyword)) {
    case kClose:
      return true;
    case kHandled:
      ShowPage();
      return false;
    default:
      return CPanelScreen::PerformButton(button);
  }
}

void CDlgBM::OnPaint() {
  CPaintDC dc(this);
  if (!m_menu.m_bLoaded) return;
  m_menu.DrawBackground(&dc, "", m_menu.m_nBackX, m_menu.m_nBackY, 0);
  if (!m_bBookmark)
    if (CMenuItem* mark = FirstGroupButton(2)) mark->Draw(&dc);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(73, 43, PageCountText());
}
