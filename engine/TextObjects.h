#pragma once
// Text objects: plain text in a rectangle, artistic text revealed by a
// transition effect, and the expression text that draws nothing by itself.

#include "engine/PictureObjects.h"
#include "engine/QMObj.h"

class CQMText : public CQMObj {
 public:
  explicit CQMText(CEngineApp* app) : CQMObj(app) { m_strName = "NoName"; }

  COLORREF m_crText = 0;
  COLORREF m_crBack = 0xFFFFFF;
  int m_nBkMode = 1;  // 1 transparent, 2 opaque
  CFontRecord m_lfFont;
  UINT m_nFormat = 0;
  BOOL m_bWordWrap = 1;
  CString m_strText;
};

class CQMExpression : public CQMText {
 public:
  explicit CQMExpression(CEngineApp* app) : CQMText(app) {
    m_bWordWrap = 0;
    m_lfFont.lfHeight = 22;
    m_lfFont.lfWidth = 0;
    m_lfFont.lfWeight = 300;
    m_lfFont.lfCharSet = 0;
    m_lfFont.lfFaceName = "Tahoma";
  }
};

class CQMText2 : public CQMText {
 public:
  explicit CQMText2(CEngineApp* app) : CQMText(app), m_picEffect(app) {}

  int m_nEffect = 0;
  int m_nEffectDuration = 0;
  BOOL m_bEffectWait = 0;
  int m_nAngle = 0;
  int m_nRop2 = 0;
  BOOL m_bGradRed = 0;
  BOOL m_bGradGreen = 0;
  BOOL m_bGradBlue = 0;
  int m_nFillStyle = 0;  // 0 to 9
  CString m_strExtra;
  SHORT m_bEffectRunning = 0;
  CQMBmp2 m_picEffect;  // holds the rendered text and plays its effect
};
