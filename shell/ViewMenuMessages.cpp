// The view's part in the menu performer's work: connecting it, the messages
// it posts (start a lesson, run a prompt screen) and the scrollable prompt
// screen's answer.

#include "platform/ui/WindowDC.h"
#include "runtime/Dlgtmp.h"
#include "runtime/Dlgtmp1.h"
#include "runtime/OprMenu.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"

void CQm2000View::ConnectMenuPerformer() {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return;
  if (m_pPromptScreen && App()) App()->LinkPromptSwitches(*m_pPromptScreen);
  doc->m_oprMenu.m_pScrollPrompt = m_pPromptScreen;
  doc->m_oprMenu.m_hView = m_hWnd;
}

LRESULT CQm2000View::OnTemplateAction(WPARAM, LPARAM) {
  if (!m_pPromptScreen) return 0;
  const CString answer = m_pPromptScreen->m_strExitAnswer;
  CRect covered(0, 0, 0, 0);
  if (m_pPromptScreen->GetSafeHwnd()) {
    m_pPromptScreen->GetWindowRect(&covered);
    ScreenToClient(&covered);
    m_pPromptScreen->DestroyWindow();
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
  // The lessons take the history over when they exist; until then the menu
  // performer keeps it and answers their pages.
  if (doc) doc->SetMode(doc->m_oprMenu.m_nNextMode);
  return 0;
}

LRESULT CQm2000View::OnRunPendingDialog(WPARAM, LPARAM) {
  m_strMediaFile.Empty();
  PlayMediaFile("");
  CQm2000Doc* doc = GetDocument();
  auto* performer = doc ? dynamic_cast<COprMenu*>(Performer()) : nullptr;
  std::unique_ptr<CDlgtmp> prompt = performer ? performer->TakePendingPrompt() : nullptr;
  if (!prompt) return 0;
  App()->LinkPromptSwitches(*prompt);
  prompt->DoModal();
  return 0;
}
