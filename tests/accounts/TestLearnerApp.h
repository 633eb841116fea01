#pragma once
// An application object with a learner side whose texts the test sets; it is
// AfxGetApp's while it lives.

#include "accounts/LearnerApp.h"
#include "platform/ui/WinApp.h"

class TestLearnerApp : public CWinApp, public CLearnerApp {
 public:
  CString GetWorkDir() const override { return workDir; }
  CString GetUserName() const override { return userName; }
  CString GetIniPath() const override { return iniPath; }
  CString GetStudyKind() const override { return studyKind; }

  CString workDir, userName, iniPath, studyKind;
};
