// The due-word reminder after the sign-in: the view starts the loader once
// the learner is in, shows the reminder when the loader finds due words, and
// stops the loader when it goes.

#include "accounts/DlgNotify.h"
#include "accounts/DueWords.h"
#include "platform/base/MessageBox.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000View.h"

void CQm2000View::StartDueWordLoader() {
  CQm2000App* app = App();
  if (!app || m_pLoader) return;
  DueWordLoaderParams params;
  params.workDir = app->m_strWorkDir;
  params.userName = app->m_strUserName;
  params.hView = GetSafeHwnd();
  m_pLoader = std::make_unique<CDueWordLoader>(std::move(params));
}

void CQm2000View::StopDueWordLoader() { m_pLoader.reset(); }

LRESULT CQm2000View::OnShowReminder(WPARAM wParam, LPARAM) {
  if (wParam == kReminderQueryFailed) {
    ::MessageBox(nullptr, "无法打开用户单词学习记录表。", "提示", MB_OK | MB_ICONWARNING);
    return 0;
  }
  CQm2000App* app = App();
  if (!app || !m_pLoader) return 0;
  CDlgNotify reminder(app->m_strWorkDir, m_pLoader->HandOver(), this);
  reminder.DoModal();
  return 0;
}
