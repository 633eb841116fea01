#pragma once
// What the page engine reads of the application object: the folders that
// courseware paths are resolved against, the default media paths and the flag
// that tells the animation pass whether the page holds moving objects. The
// application object derives from this.

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CDDSound;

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

  // 1 while the page holds objects that move by themselves.
  BOOL m_bAnimObjects = 0;

  // Menu buttons are blended with the page behind them (key colour
  // RGB(176,155,176) shows the background).
  BOOL m_bTransMenu = 1;
  // Click and cue sounds allowed.
  BOOL m_bSoundOn = 1;

  // The main window and its back buffer take this size; the first menu page
  // read sets it, and only the first call counts.
  CSize m_sizeStage{640, 480};
  virtual void SetStageSize(int cx, int cy) {
    if (m_bStageSizeSet) return;
    m_bStageSizeSet = true;
    m_sizeStage = CSize(cx, cy);
  }
  // Minimises and updates the main window; the application supplies it.
  virtual void MinimizeMainWindow() {}

  // The sound engine the application owns; null when there is none.
  virtual CDDSound* GetSoundEngine() { return nullptr; }
  // The main view's media player (MP3, WMA and ".qmw" sound): stops what
  // plays, then plays the path; an empty path only stops. Without a main
  // view nothing happens.
  virtual void PlayMediaFile(const CString& path) { (void)path; }

 protected:
  bool m_bStageSizeSet = false;
};
