#pragma once
// Picture objects: a picture in a rectangle, and a picture shown through a
// timed transition effect. The picture itself is loaded when first drawn.

#include "engine/QMObj.h"

class CQMBmp : public CQMObj {
 public:
  explicit CQMBmp(CEngineApp* app) : CQMObj(app) {
    m_strName = "B";
    if (app) m_strFile = app->m_strDefaultBmp;
  }

  CString m_strFile;    // full path
  CString m_strLoaded;  // path of the picture now held
  BOOL m_bNaturalSize = 0;
  int m_cx = 1;
  int m_cy = 0;
  SHORT m_nShowEffect = 0;  // one-shot display effect; the transition code for CQMBmp2
};

class CQMBmp2 : public CQMBmp {
 public:
  explicit CQMBmp2(CEngineApp* app) : CQMBmp(app) {}

  COLORREF m_crKey = 0;
  int m_nDuration = 1000;  // seconds
  BOOL m_bWait = 0;
  BOOL m_bTransparent = 0;
  BOOL m_bRunning = 0;
  SHORT m_bReady = 0;
  BOOL m_bFlag = 1;
  int m_nPeriod = 0;
  int m_nElapsed = 0;
  int m_nProgress = 0;
  int m_nStepSize = 0;
  int m_nRemainder = 0;
  int m_nBlockW = 0;
  int m_nBlockH = 0;
  int m_nBlocksX = 0;
  int m_nBlocksY = 0;
};
