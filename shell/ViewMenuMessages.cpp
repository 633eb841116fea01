// The view's part in the menu performer's work: connecting it, the messages
// it posts (start a lesson, run a prompt screen) and the scrollable prompt
// screen's answer.

#include "media/video/Midplay.h"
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
  for (const auto& lesson : doc->m_lessons) {
    if (!lesson) continue;
    lesson->m_pScrollPrompt = m_pPromptScreen;
    lesson->m_hView = m_hWnd;
  }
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
  if (!doc) return 0;
  // The performer in charge names the next mode and hands its history on,
  // so that the next one's "QMTLEXIT" or "RETURN" goes back along it. A
  // lesson not built yet leaves its pages to the menu performer.
  auto* from = dynamic_cast<COprMenu*>(Performer());
  if (!from) return 0;
  const BYTE next = from->m_nNextMode;
  // Leaving a lesson (modes 5 to 9) ends its background tune first, so that
  // it does not play on into the pages that follow.
  CQm2000App* app = App();
  const bool leavingLesson = doc->m_nMode >= 5 && doc->m_nMode <= 9;
  if (leavingLesson && app && app->m_bMusicOn) CMidplay(m_hWnd, app->m_strProgramDir, TRUE).Close();
  auto* to = dynamic_cast<COprMenu*>(doc->ModeEvents(next));
  if (!to) to = &doc->m_oprMenu;
  if (to != from) to->m_history = from->m_history;
  doc->SetMode(next);
  if (CQMTL5* lesson = doc->Lesson(next); lesson && to == lesson) lesson->StartLesson();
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
