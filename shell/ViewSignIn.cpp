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

// The start-up table's sign-in; a dialog ended by a quit counts as leaving.
INT_PTR CQm2000View::RunSignIn() {
  CQm2000App* app = App();
  if (!app || !app->m_startup.signIn) return IDOK;
  return app->m_startup.signIn(*app) == IDOK ? IDOK : IDCANCEL;
}
