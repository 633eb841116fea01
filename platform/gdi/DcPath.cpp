// Paths of the device context: between BeginPath and EndPath the drawing
// calls record outlines (device coordinates, pixel centres); the path is then
// filled, stroked or made the clip, and used up.

#include "platform/gdi/DeviceContext.h"

// Starting again discards an earlier path, whether it was still being recorded or already
// complete.
BOOL CDC::BeginPath() {
  m_path = PathState();
  m_path.recording = true;
  return TRUE;
}

BOOL CDC::EndPath() {
  if (!m_path.recording) return FALSE;
  m_path.recording = false;
  m_path.complete = true;
  return TRUE;
}

BOOL CDC::AbortPath() {
  m_path = PathState();
  return TRUE;
}

BOOL CDC::CloseFigure() {
  if (!m_path.recording || m_path.figures.empty()) return FALSE;
  // LineTo checks this flag: after closing, the next line starts a new figure instead of extending
  // this one.
  m_path.figures.back().closed = true;
  return TRUE;
}

BOOL CDC::FillPath() {
  if (!m_path.complete) return FALSE;
  std::vector<PolygonD> polys;
  for (const Figure& f : m_path.figures) {
    PolygonD q;
    // Figures are recorded without m_origin, so it is added here to get surface coordinates.
    for (const PointD& p : f.points) q.push_back({p.x + m_origin.x, p.y + m_origin.y});
    polys.push_back(std::move(q));
  }
  Paint(FillPolygons(polys, m_state.polyFillMode, Visible().Bounds()), BrushPainter(Brush()));
  m_path = PathState();
  return TRUE;
}

BOOL CDC::StrokePath() {
  if (!m_path.complete) return FALSE;
  // The figures are moved out and the path reset before drawing. StrokeFigures adds m_origin
  // itself.
  std::vector<Figure> figures = std::move(m_path.figures);
  m_path = PathState();
  StrokeFigures(figures);
  return TRUE;
}

BOOL CDC::StrokeAndFillPath() {
  if (!m_path.complete) return FALSE;
  // FillPath uses up the path, so the outline needs its own copy taken beforehand.
  std::vector<Figure> figures = m_path.figures;
  FillPath();
  StrokeFigures(figures);
  return TRUE;
}

BOOL CDC::SelectClipPath(int mode) {
  if (!m_path.complete) return FALSE;
  std::vector<PolygonD> polys;
  // Unlike in FillPath, no m_origin is added: CombineClip receives the region in device
  // coordinates.
  for (const Figure& f : m_path.figures) polys.push_back(f.points);
  SpanRegion region = FillPolygons(polys, m_state.polyFillMode);
  m_path = PathState();
  return CombineClip(&region, mode) != ERROR;
}
