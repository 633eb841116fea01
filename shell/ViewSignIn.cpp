#include "accounts/DlgSignup.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000View.h"
#include "shell/SignIn.h"

INT_PTR RunSignInDialog(CQm2000App& app) {
  CDlgSignup dlg(&app, &app.m_strUserName);
  dlg.m_askPrompt = [&app](const CString& promptFile, int offsetX, int offsetY) {
    app.m_strPromptYesNo.Empty();
    if (app.m_askPromptScreen) app.m_askPromptScreen(promptFile, offsetX, offsetY);
    return app.m_strPromptYesNo;
  };
  return dlg.DoModal();
}

void CQm2000View::SignIn() {
  CQm2000App* app = App();
  if (!app || !app->m_startup.signIn || app->m_startup.signIn(*app) == IDOK) return;
  // Leaving (or a quit that ended the dialog) stores nothing: the main window
  // goes and its end posts the quit.
  if (CWnd* frame = app->m_pMainWnd) frame->DestroyWindow();
}
