#pragma once
// The root of every page object the store owns, and CQMObj, the base of every
// page object but the picture button. Objects have no virtual behaviour but
// their destructor: callers dispatch on the kind byte the store keeps.

#include "engine/EngineApp.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CPageObject {
 public:
  virtual ~CPageObject() = default;

 protected:
  CPageObject() = default;
  CPageObject(const CPageObject&) = delete;
  CPageObject& operator=(const CPageObject&) = delete;
};

// Results of the drawing and running operations of every object kind.
enum QMResult : int {
  QMR_DONE = 0,
  QMR_BUSY = 1,     // an effect or a play still runs: come back later
  QMR_HIDDEN = 3,   // the shown flag is 0: nothing was drawn
  QMR_MISSING = -1, // the object's file cannot be read: a message was drawn instead
};

class CQMObj : public CPageObject {
 public:
  explicit CQMObj(CEngineApp* app) : m_pApp(app) {}

  // The point lies in the rectangle: left and top edges inside, right and bottom outside.
  bool HitTest(int x, int y) const;
  // The point lies in the 8 x 8 editing handle at the top-left or bottom-right corner.
  bool HitHandle(int x, int y) const;

  int m_nStep = 0;
  CString m_strLabel;
  CString m_strName;
  CRect m_rcObj;
  CEngineApp* m_pApp = nullptr;  // not owned
  BOOL m_bShown = 0;
};

// A font as the document describes it; the drawing layer makes the font from it.
struct CFontRecord {
  LONG lfHeight = 14;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 400;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 134;
  BYTE lfOutPrecision = 3;
  BYTE lfClipPrecision = 2;
  BYTE lfQuality = 1;
  BYTE lfPitchAndFamily = 50;
  CString lfFaceName = "宋体";  // at most 31 bytes

  static constexpr int kMaxFaceName = 31;
};
