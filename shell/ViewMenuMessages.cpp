// The view's part in the menu performer's work: connecting it, the messages
// it posts (start a lesson, run a prompt screen, the screens other parts
// open) and the scrollable prompt screen's answer.

#include "platform/base/MessageBox.h"
#include "platform/os/Shell.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowDC.h"
#include "runtime/Dlgtmp.h"
#include "runtime/Dlgtmp1.h"
#include "runtime/OprMenu.h"
#include "shell/PrivateMessages.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"

void CQm2000View::ConnectMenuPerformer(COprMenu& performer) {
  m_pScrollPrompt = std::make_unique<CDlgtmp1>(App(), this);
  App()->LinkPromptSwitches(*m_pScrollPrompt);
  performer.m_pScrollPrompt = m_pScrollPrompt.get();
  performer.m_hView = m_hWnd;
}

void CQm2000View::OpenMenuLink(const CString& action) {
  const CString target = action.Mid(5);
  if (action.Left(9) == "LINK_http" || action.Left(11) == "LINK_Mailto") {
    ShellExecute(m_hWnd, "open", target, nullptr, nullptr, SW_SHOW);
    return;
  }
  // A file of the work folder opens with its own folder as the current one.
  const CString path = App()->m_strWorkDir + "\\" + target;
  const int slash = path.ReverseFind('\\');
  ShellExecute(m_hWnd, "open", path, nullptr, slash > 0 ? path.Left(slash).GetString() : nullptr, SW_SHOW);
}

LRESULT CQm2000View::OnTemplateAction(WPARAM, LPARAM) {
  if (!m_pScrollPrompt) return 0;
  const CString answer = m_pScrollPrompt->m_strExitAnswer;
  CRect covered(0, 0, 0, 0);
  if (m_pScrollPrompt->GetSafeHwnd()) {
    m_pScrollPrompt->GetWindowRect(&covered);
    ScreenToClient(&covered);
    m_pScrollPrompt->DestroyWindow();
  }
  InvalidateRect(&covered, FALSE);
  UpdateWindow();
  CQm2000Doc* doc = GetDocument();
  if (!doc || doc->m_nMode != kModeMenu) return 0;
  CClientDC dc(this);
  return doc->m_oprMenu.PerformTemplateAction(&dc, answer);
}

LRESULT CQm2000View::OnStartMode(WPARAM, LPARAM) {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return 0;
  // The lessons take the history over when they exist; until then the
  // performer keeps it and answers their pages.
  doc->m_nMode = doc->m_oprMenu.m_nNextMode;
  CString mode;
  mode.Format("%d", doc->m_nMode);
  EventLog::Write("mode", {mode.view()});
  return 0;
}

LRESULT CQm2000View::OnRunPendingDialog(WPARAM, LPARAM) {
  m_strMediaFile.Empty();
  PlayMediaFile("");
  COprMenu* performer = MenuPerformer();
  std::unique_ptr<CDlgtmp> prompt = performer ? performer->TakePendingPrompt() : nullptr;
  if (!prompt) return 0;
  App()->LinkPromptSwitches(*prompt);
  prompt->DoModal();
  return 0;
}

LRESULT CQm2000View::OnScreenNotBuilt(WPARAM, LPARAM) {
  // The book selection and the notebooks are screens of their own; until
  // they exist the learner is told, not left wondering.
  AfxMessageBox("这个功能还没有提供。");
  return 0;
}
