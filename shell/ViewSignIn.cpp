// The program's first screen: the learner signs in before anything of the
// learner's is loaded.

#include "accounts/DlgSignup.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000View.h"

void CQm2000View::SignIn() {
  CQm2000App* app = App();
  if (!app) return;
  CDlgSignup dlg(app, &app->m_strUserName);
  dlg.m_askPrompt = [app](const CString& promptFile, int offsetX, int offsetY) {
    app->m_strPromptYesNo.Empty();
    if (app->m_askPromptScreen) app->m_askPromptScreen(promptFile, offsetX, offsetY);
    return app->m_strPromptYesNo;
  };
  if (dlg.DoModal() == IDOK) return;
  // Leaving stores nothing: the main window goes and its end posts the quit.
  if (CWnd* frame = app->m_pMainWnd) frame->DestroyWindow();
}
