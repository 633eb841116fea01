/*
 * Joins file names to the work folder and recognises popup pages by their window title.
 */
#include "engine/PageTarget.h"

#include <cstring>

#include "platform/ui/WindowApi.h"

CString PageTargetPath(const CString& workDir, const CString& file) {
  if (!file.IsEmpty() && file[0] == '\\') return workDir + file;
  return workDir + "\\" + file;
}

void StorePageTarget(CEngineApp* app, const CString& target) {
  if (!app) return;
  app->m_strCurrentDocument = PageTargetPath(app->m_strWorkDir, target.Mid(5));
}

bool IsPopupPage(HWND wnd) {
  char title[16] = {};
  // GetWindowTextA cuts a longer title to 15 characters, which cannot equal the ten compared.
  return wnd && GetWindowTextA(wnd, title, sizeof title) > 0 && std::strcmp(title, "Overlapped") == 0;
}
