#pragma once
// Lines, shapes and the two coordinate objects.

#include <array>

#include "engine/PictureObjects.h"
#include "engine/QMObj.h"

class CQMLine : public CQMObj {
 public:
  explicit CQMLine(CEngineApp* app) : CQMObj(app), m_picEffect(app) {}

  static constexpr int kMaxPoints = 64;

  int m_nLineType = 0;  // 0 line, 1 polyline, 2 Bezier; for shapes: rectangle, rounded, ellipse
  int m_nPenStyle = 0;
  int m_nPenBrush = 0;
  COLORREF m_crColor = 0;
  int m_nWidth = 0;
  int m_nEndCap = 0;
  CString m_strStartDecoration;  // "无修饰", "箭头", "手" or "圆点"
  CString m_strEndDecoration;
  int m_nPoints = 0;
  std::array<POINT, kMaxPoints> m_points{};
  std::array<int, 3> m_effect{};  // effect code and two effect values of the embedded picture
  BOOL m_bEffectRunning = 0;
  BOOL m_bPrepared = 0;
  CQMBmp2 m_picEffect;
  CString m_strCurrentDecoration;
};

class CQMShape : public CQMLine {
 public:
  explicit CQMShape(CEngineApp* app) : CQMLine(app) {}

  int m_nFillStyle = 0;  // 0 solid, 1-6 hatched, 7-8 patterned, 9 hollow
  COLORREF m_crFill = 0;
};

class CQMCoor : public CQMObj {
 public:
  explicit CQMCoor(CEngineApp* app) : CQMObj(app) {}

  std::array<float, 7> m_values{};
  float m_fScale = 10.0f;
  std::array<int, 3> m_settings{1, 0, 1};
};

class CQMCoorFunc : public CQMObj {
 public:
  explicit CQMCoorFunc(CEngineApp* app) : CQMObj(app) {}

  std::array<float, 9> m_values{};  // fields 2 to 8, then 10, then 9
  CString m_strFunction = "y=x";
  CString m_strLineStyle = "实线";
  CString m_strThird;
  std::array<int, 2> m_settings{0, 1};
};
