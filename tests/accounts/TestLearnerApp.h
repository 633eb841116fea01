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
  // The sound folders are the work folder unless the test names its own.
  CString GetWordSoundDir() const override { return wordSoundDir.IsEmpty() ? workDir : wordSoundDir; }
  CString GetSentenceSoundDir() const override { return sentenceSoundDir.IsEmpty() ? workDir : sentenceSoundDir; }

  CString workDir, userName, iniPath, studyKind, wordSoundDir, sentenceSoundDir;
};
