#pragma once
// What the page engine reads of the application object: the folders that
// courseware paths are resolved against, the default media paths, the flag
// that tells the animation pass whether the page holds moving objects, and
// what scripts reach through it (the current page path, the position strings,
// the document's variables, the main view, the prompt screens). The
// application object derives from this.

#include <functional>

#include "media/menu/MenuHost.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CScriptVariables;
class CDDSound;

// How a prompt screen ended.
struct PromptScreenRun {
  int nResult = 2;     // the dialog's result: 1 ended by its EXIT button, 2 cancelled
  int nInitStage = 0;  // how far the screen got; 7 when it was fully shown
};

class CEngineApp : public CMenuHost {
 public:

  CString m_strProgramDir;
  CString m_strWorkDir;   // base of paths that begin with "$"
  CString m_strMediaDir;  // base of sound paths that begin with "$"

  CString m_strDefaultBmp;      // work folder + "\bmp\default.bmp"
  CString m_strDefaultWav;
  CString m_strDefaultAvi;
  CString m_strDefaultBackBmp;  // the page background, repainted by erase objects

  // 1 while the page holds objects that move by themselves.
  BOOL m_bAnimObjects = 0;

  // The page the next load-page or run-document message reads.
  CString m_strCurrentDocument;
  // The learner's answer on a prompt screen (the "$Ans=" of its buttons).
  CString m_strAnswer;

  // The document's variable table; null until the document exists.
  CScriptVariables* m_pVariables = nullptr;

  // The main view: receiver of the page-list navigation messages.
  HWND m_hMainView = nullptr;

  // Runs a modal prompt screen: the menu file's full path and the screen's
  // offset from the main window's top-left corner. Unset, nothing is shown.
  std::function<void(const CString& promptFile, int offsetX, int offsetY)> m_runPromptScreen;
  // The same screen asking a question: reports how it ended, and the
  // learner's answer is in m_strAnswer. Unset, no question is asked.
  std::function<PromptScreenRun(const CString& promptFile, int offsetX, int offsetY)> m_askPromptScreen;

  // Sets the position strings from the "$key=value;" pairs of a text. The
  // application object overrides it; the engine alone keeps no position.
  virtual void ParseAssignments(const CString& text) { (void)text; }

  // Menu buttons are blended with the page behind them (key colour
  // RGB(176,155,176) shows the background).
  BOOL m_bTransMenu = 1;
  // Click and cue sounds allowed.
  BOOL m_bSoundOn = 1;

  CString MenuProgramDir() const override { return m_strProgramDir; }
  bool TransparentMenus() const override { return m_bTransMenu != 0; }
  bool SoundOn() const override { return m_bSoundOn != 0; }

  // The stage: the size of the main window, its back buffer and every page's
  // drawing surface; 640 x 480 until the first menu page read sets it, and
  // only the first call counts.
  CSize m_sizeStage{640, 480};
  // A first menu whose background did not load has no size: the stage keeps
  // waiting for one rather than becoming an invisible window.
  void SetStageSize(int cx, int cy) override {
    if (m_bStageSizeSet || cx <= 0 || cy <= 0) return;
    m_bStageSizeSet = true;
    m_sizeStage = CSize(cx, cy);
  }
  // Minimises and updates the main window; the application supplies it.
  void MinimizeMainWindow() override {}

  // The sound engine the application owns; null when there is none.
  virtual CDDSound* GetSoundEngine() { return nullptr; }
  // The main view's media player (MP3, WMA and ".qmw" sound): stops what
  // plays, then plays the path; an empty path only stops. Without a main
  // view nothing happens.
  virtual void PlayMediaFile(const CString& path) { (void)path; }
  // The same for a sound the page waits for: UM_STEPDONE goes to `notify`
  // when the play ends, or at once when nothing plays.
  virtual void PlayMediaFileAndNotify(const CString& path, HWND notify);

  // The sound and recording words of page buttons; the application object
  // supplies them, the engine alone does nothing.
  virtual int PlayMS() { return 0; }
  // TRUE when the capture started.
  virtual BOOL StartRecording(const CString& path) {
    (void)path;
    return FALSE;
  }
  virtual void StopRecording() {}
  virtual void PlayRecording() {}
  virtual void PlayRecordingWait() {}

 protected:
  bool m_bStageSizeSet = false;
};
