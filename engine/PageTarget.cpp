#include "engine/PageTarget.h"

CString PageTargetPath(const CString& workDir, const CString& file) {
  if (!file.IsEmpty() && file[0] == '\\') return workDir + file;
  return workDir + "\\" + file;
}

void StorePageTarget(CEngineApp* app, const CString& target) {
  if (!app) return;
  app->m_strCurrentDocument = PageTargetPath(app->m_strWorkDir, target.Mid(5));
}
