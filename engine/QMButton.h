#pragma once
// The picture button of a courseware page: a menu-page button that also
// carries a step number and a label, so that GOTO: can find it.

#include "engine/EngineApp.h"
#include "engine/QMObj.h"
#include "media/menu/MenuItem.h"

class CQMButton : public CPageObject, public CMenuItem {
 public:
  explicit CQMButton(CEngineApp* app) : m_pApp(app) {}

  // The point lies in the button rectangle (left and top edges inside).
  bool HitTest(int x, int y) const { return m_rcButton.PtInRect(CPoint(x, y)); }

  int m_nStep = 0;
  CString m_strLabel;
  CRect m_rcButton;
  SHORT m_nLayout = 0;  // 0 nothing drawn, 2 three states, 3 four, 4 animation, other two
  SHORT m_nState = 0;
  BYTE m_nResetState = 0;
  BYTE m_nCurrentFrame = 0;  // 1-based, layout 4
  BYTE m_nFrames = 0;
  CString m_strName;
  CString m_strPicture;
  int m_nPicX = 0;
  int m_nPicY = 0;
  CString m_strAction;
  CString m_strScript;
  CString m_strClickSound;
  CString m_strHoverSound;
  BOOL m_bDrawn = 0;
  BOOL m_bShown = 0;

  CEngineApp* m_pApp = nullptr;  // not owned

  // Draws the strip of the picture that the state (or, for layout 4, the
  // animation frame) chooses, 1:1 at the picture position.
  void Draw(CDC* dc);
  // Performs the action: 1 after a page load, 2 after the page-list and
  // QMD/QMDT words, else 0. Messages go to the window of the device context
  // (the view, or the popup window on a popup page); prompt screens open at
  // the button rectangle's top-left corner.
  int OnClick(CDC* dc);

 private:
  CString m_strPictureRead;  // the picture file now held
};

// The recording and playback words ("PLAYMS", "RECRES", "STOPRES",
// "CTRESMS", "PLAYRES") of buttons and menu commands, run through the
// application; false for any other word.
bool RunRecordingWord(CEngineApp* app, const CString& word);
