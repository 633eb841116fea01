#pragma once
// What the page engine reads of the application object: the folders that
// courseware paths are resolved against, the default media paths, the flag
// that tells the animation pass whether the page holds moving objects, and
// what scripts reach through it (the current page path, the position strings,
// the document's variables, the main view, the prompt screens). The
// application object derives from this.

#include <functional>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CScriptVariables;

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

  // The page the next load-page or run-document message reads.
  CString m_strCurrentDocument;

  // The document's variable table; null until the document exists.
  CScriptVariables* m_pVariables = nullptr;

  // The main view: receiver of the page-list navigation messages.
  HWND m_hMainView = nullptr;

  // Runs a modal prompt screen: the menu file's full path and the screen's
  // offset from the main window's top-left corner. Unset, nothing is shown.
  std::function<void(const CString& promptFile, int offsetX, int offsetY)> m_runPromptScreen;

  // Sets the position strings from the "$key=value;" pairs of a text. The
  // application object overrides it; the engine alone keeps no position.
  virtual void ParseAssignments(const CString& text) { (void)text; }

 protected:
  bool m_bStageSizeSet = false;
};
