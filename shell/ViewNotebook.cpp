// The view's notebook screen: "生词本" on the main menu posts UM_NOTEBOOK.

#include "shell/Qm2000App.h"
#include "shell/Qm2000View.h"
#include "study/DlgNBook.h"

LRESULT CQm2000View::OnNotebook(WPARAM, LPARAM) {
  CQm2000App* app = App();
  if (!app) return 0;
  // No parent: the screen is a top-level window of its own, centred on the screen.
  CDlgNBook dialog(app->m_strWorkDir, app->m_strUserName, app->m_strItem);
  dialog.DoModal();
  return 0;
}
