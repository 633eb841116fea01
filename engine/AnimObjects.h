#pragma once
// The animation object: a strip of frames moved along a path of points.

#include <array>

#include "engine/QMObj.h"

class CQMAni : public CQMObj {
 public:
  explicit CQMAni(CEngineApp* app) : CQMObj(app) {}

  static constexpr int kMaxPoints = 64;
  static constexpr int kMaxPositions = 1024;

  CString m_strFile;
  SHORT m_nFramesPerPass = 0;
  SHORT m_nFrameCount = 0;
  SHORT m_nPoints = 0;
  SHORT m_nFps = 1;
  BOOL m_bBackground = 0;
  BOOL m_bPath = 0;
  BOOL m_bNotify = 0;
  int m_nPasses = 0;  // -1 repeats without end
  int m_nEndMode = 0;  // 1 first frame, 2 last frame, 3 play to the end
  int m_nKept1 = 0;    // fields 17 and 18, kept
  int m_nKept2 = 0;
  CString m_strKept1;  // fields 14 and 15, kept
  CString m_strKept2;
  COLORREF m_crKey = 0xFFFFFF;
  std::array<POINT, kMaxPoints> m_points{};
  std::array<POINT, kMaxPositions> m_positions{};
  SHORT m_nPositions = 0;
  std::array<SHORT, kMaxPositions> m_holds{};
  SHORT m_nCurrentFrame = 0;
  SHORT m_nFramesShown = 0;
  SHORT m_nPosition = 0;
  SHORT m_nRepeat = 0;
  int m_nPassCounter = 0;
  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
  int m_nFrameRowBytes = 0;
  int m_nStripRowBytes = 0;
  SHORT m_nFramePeriod = 0;
  SHORT m_nAccumulated = 0;
  SHORT m_bRunning = 0;
  BOOL m_bActive = 0;
  BOOL m_bObjectsMade = 0;
  BOOL m_bSynchronous = 0;
  BYTE m_bNoNotify = 0;
};
