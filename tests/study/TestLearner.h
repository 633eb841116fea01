#pragma once
// A learner side whose work folder, name and study kind the test sets; its
// settings file is the work folder's "mavlen.ini".

#include "accounts/LearnerApp.h"

class TestLearner : public CLearnerApp {
 public:
  CString GetWorkDir() const override { return workDir; }
  CString GetUserName() const override { return userName; }
  CString GetIniPath() const override { return workDir + "\\mavlen.ini"; }
  CString GetStudyKind() const override { return kind; }
  CString workDir;
  CString userName = "ann";
  CString kind = "初记";
};
