#pragma once
// Objects that play media on a page (sound, video, animated GIF, timed
// sequence and its end marker) and the group that shows and hides others.

#include <array>
#include <vector>

#include "engine/QMButton.h"
#include "engine/QMObj.h"

class CQMWav : public CQMObj {
 public:
  explicit CQMWav(CEngineApp* app) : CQMObj(app), m_button(app) {
    if (app) m_strFile = app->m_strDefaultWav;
  }

  CString m_strFile;
  SHORT m_bButton = 0;    // shown as a picture button; plays when clicked
  SHORT m_nPlayMode = 0;  // 0 asynchronous, 1 synchronous
  SHORT m_bLoop = 0;
  SHORT m_bSuppress = 0;
  CQMButton m_button;
  BOOL m_bButtonDrawn = 0;
  BYTE m_bDirect = 0;
};

class CQMAVI : public CQMObj {
 public:
  explicit CQMAVI(CEngineApp* app) : CQMObj(app), m_button(app) {
    if (app) m_strFile = app->m_strDefaultAvi;
  }

  HWND m_hWndVideo = nullptr;
  CString m_strFile;
  BOOL m_bControls = 0;
  BOOL m_bLoop = 0;
  SHORT m_nDisplayMode = 0;  // 0 hidden player window, 1 shown at once, 2 window at the rectangle
  BOOL m_bNaturalSize = 0;
  CQMButton m_button;
  BOOL m_bButtonDrawn = 0;
  SHORT m_bPause = 0;
  BOOL m_bWindowShown = 0;
};

class CQMGif : public CQMObj {
 public:
  explicit CQMGif(CEngineApp* app) : CQMObj(app) { m_strName = "G"; }

  CString m_strFile;
  BOOL m_bFlag = 0;
  int m_nSpeed = 50;
};

class CTSKeyFrame {
 public:
  int m_nTime = 0;
  CString m_strAction;
};

class CQMTS : public CQMObj {
 public:
  explicit CQMTS(CEngineApp* app) : CQMObj(app) {}

  // Reads "sf=" (to the next ";") and "endshow=true" from the settings text;
  // returns the end-show flag and stores the sf value.
  BOOL ParseSettings();

  std::vector<CTSKeyFrame> m_keyFrames;
  int m_nKeyFrames = 0;
  BOOL m_bHasVideo = 0;
  CString m_strFile;
  int m_nKept = 0;  // kept for the timed-sequence performer
  CString m_strSettings;
  int m_nSf = 0;
  HWND m_hWndVideo = nullptr;
  BOOL m_bEndShow = 0;
  int m_nIndexInLayer = 0;
};

class CQMTSEnd : public CQMObj {
 public:
  explicit CQMTSEnd(CEngineApp* app) : CQMObj(app) {}

  CString m_strText;
};

class CQMX : public CQMObj {
 public:
  explicit CQMX(CEngineApp* app) : CQMObj(app) {}

  static constexpr int kMaxMembers = 256;

  std::vector<CPageObject*> m_members;  // not owned: the store owns them; null for an empty slot
  int m_nMembers = 0;
  std::array<BYTE, kMaxMembers> m_memberKinds{};
};
