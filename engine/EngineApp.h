#pragma once
// What the page engine reads of the application object: the folders that
// courseware paths are resolved against, the default media paths and the flag
// that tells the animation pass whether the page holds moving objects. The
// application object derives from this.

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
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
  CString m_strDefaultBackBmp;

  // The stage: the size of the main window and of every page's drawing
  // surface; 640 x 480 until the first menu page sets it.
  CSize m_sizeStage = CSize(640, 480);

  // 1 while the page holds objects that move by themselves.
  BOOL m_bAnimObjects = 0;
};
