#pragma once
// What the page engine reads of the application object: the folders that
// courseware paths are resolved against, the default media paths and the flag
// that tells the animation pass whether the page holds moving objects. The
// application object derives from this.

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CEngineApp {
 public:
  virtual ~CEngineApp() = default;

  CString m_strProgramDir;
  CString m_strWorkDir;   // base of paths that begin with "$"
  CString m_strMediaDir;  // base of sound paths that begin with "$"

  CString m_strDefaultBmp;      // work folder + "\bmp\default.bmp"
  CString m_strDefaultWav;
  CString m_strDefaultAvi;
  CString m_strDefaultBackBmp;  // the page background, repainted by erase objects

  // The courseware document that the next load-page or run-document message
  // reads; written by LOAD: and CALL: targets before they post the message.
  CString m_strCurrentDocument;
  // The learner's answer on a prompt screen (the "$Ans=" of its buttons).
  CString m_strAnswer;

  // 1 while the page holds objects that move by themselves.
  BOOL m_bAnimObjects = 0;
};
