#pragma once
// Lines, shapes and the two coordinate objects. A line or shape is drawn into
// an off-screen bitmap whose background is the transparent colour, and shown
// through the embedded effect picture with its transition effect.

#include <array>
#include <functional>

#include "engine/PictureObjects.h"
#include "engine/QMObj.h"

class CQMLine : public CQMObj {
 public:
  explicit CQMLine(CEngineApp* app) : CQMObj(app), m_picEffect(app) {}

  static constexpr int kMaxPoints = 64;
  // A bitmap side beyond this is no page's: such a line draws nothing.
  static constexpr int kMaxBitmapSide = 4096;

  // Prepares the off-screen picture and starts its effect: 1 when the page
  // waits for the effect's end, else 0; 0 and nothing drawn when the points
  // do not make the line.
  int Draw(CDC* dc);
  // The finished line again: 0, or 1 while the effect runs, before the line
  // was prepared or when it is hidden.
  int Redraw(CDC* dc);
  // One animation tick of the effect: its result, 0 when no effect runs.
  int DrawWithEffect(CDC* dc);
  // The page rectangle the bitmap covers.
  CRect BoundingRect() const;
  void PrepareEffect();
  // Background, line and decorations into the bitmap selected into `memory`.
  void DrawLine(CDC* memory);
  void DrawDecorations(CDC* memory);
  // The quadrant (0 to 3) of the direction from `first` to `second`, and the
  // angle within it in tenths of a degree.
  static int DecorationAngle(POINT first, POINT second, int* angle);
  // Glyph, face, point size and origin of the current decoration at `centre`.
  void SetupDecoration(int quadrant, POINT centre, POINT* origin, CString* face, char* glyph, int* size) const;
  void DrawGlyph(CDC* dc, char glyph, POINT origin, POINT centre, int angle, int quadrant, int size,
                 const CString& face) const;

  int m_nLineType = 0;  // 0 line, 1 polyline, 2 Bezier; for shapes: rectangle, rounded, ellipse
  int m_nPenStyle = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
  int m_nPenBrush = 0;  // 0 solid, 1-6 hatched, 7-8 patterned
  COLORREF m_crColor = 0;
  int m_nWidth = 0;
  int m_nEndCap = 0;  // 0 square, 1 round, 2 flat
  CString m_strStartDecoration;  // "无修饰", "箭头", "手" or "圆点"
  CString m_strEndDecoration;
  int m_nPoints = 0;
  std::array<POINT, kMaxPoints> m_points{};
  std::array<int, 3> m_effect{};  // effect code, duration and wait flag of the embedded picture
  BOOL m_bEffectRunning = 0;
  BOOL m_bPrepared = 0;
  CQMBmp2 m_picEffect;
  CString m_strCurrentDecoration;

 protected:
  // The points make the figure: at least two, and a kind the object knows.
  bool Drawable() const;
  // Builds the bitmap with `render`, captures it and starts the effect;
  // the result of Draw.
  int Render(CDC* dc, const std::function<void(CDC*)>& render);
  // The geometric pen of the line's style, cap, width and pen brush, with
  // the given join. `pattern` receives the pattern bitmap of a patterned pen.
  HPEN MakePen(int join, CBitmap& pattern) const;
  // The points moved into the bitmap's coordinates.
  std::array<POINT, kMaxPoints> BitmapPoints() const;
  void FillBackground(CDC* memory) const;
};

class CQMShape : public CQMLine {
 public:
  explicit CQMShape(CEngineApp* app) : CQMLine(app) {}

  // As CQMLine::Draw, over the object's rectangle grown by half the pen.
  int Draw(CDC* dc);
  void DrawShape(CDC* memory);

  int m_nFillStyle = 0;  // 0 solid, 1-6 hatched, 7-8 patterned, 9 hollow
  COLORREF m_crFill = 0;
};

class CQMCoor : public CQMObj {
 public:
  explicit CQMCoor(CEngineApp* app) : CQMObj(app) {}

  // Draws nothing: 3 when hidden, else 0.
  int Draw(CDC*) const { return m_bShown ? QMR_DONE : QMR_HIDDEN; }

  std::array<float, 7> m_values{};
  float m_fScale = 10.0f;
  std::array<int, 3> m_settings{1, 0, 1};
};

class CQMCoorFunc : public CQMObj {
 public:
  explicit CQMCoorFunc(CEngineApp* app) : CQMObj(app) {}

  // Draws nothing, also when hidden: 0.
  int Draw(CDC*) const { return QMR_DONE; }

  std::array<float, 9> m_values{};  // fields 2 to 8, then 10, then 9
  CString m_strFunction = "y=x";
  CString m_strLineStyle = "实线";
  CString m_strThird;
  std::array<int, 2> m_settings{0, 1};
};
