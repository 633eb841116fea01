#pragma once
// What the learner's side reads of the application object: the work folder,
// the learner signed in, the program's INI file, the study kind ("初记",
// "复习", "复习0" while a review is being set up) and the folders whose
// "zaz" holds the word sounds and the sentence sounds (the work folder unless
// the configuration puts them on the media folder). The application object
// implements it; the dialogs and the review records ask it through
// LearnerApp().

#include "platform/base/CString.h"

class CLearnerApp {
 public:
  virtual ~CLearnerApp() = default;
  virtual CString GetWorkDir() const = 0;
  virtual CString GetUserName() const = 0;
  virtual CString GetIniPath() const = 0;
  virtual CString GetStudyKind() const = 0;
  virtual CString GetWordSoundDir() const { return GetWorkDir(); }
  virtual CString GetSentenceSoundDir() const { return GetWorkDir(); }
};

// The application object's learner side; null when there is no application
// object or it has none.
CLearnerApp* LearnerApp();
