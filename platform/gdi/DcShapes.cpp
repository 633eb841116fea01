// Lines, shapes, fills and paths of the device context.
//
// Shapes follow the framework's pixel rules: the brush fills the inside and
// the pen's outline is centred on the shape's edge, so Rectangle(l, t, r, b)
// with a one-pixel pen covers columns l to r - 1, and with no pen the brush
// alone covers one pixel less to the right and bottom. Lines leave out their
// last pixel, so that a polyline paints each pixel once.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Stroke.h"

namespace {

enum ShapeKind { kRect, kRoundRect, kEllipse };

// Lines longer than this are cut to the visible box before their pixels are
// walked, so that absurd coordinates cannot stall drawing.
constexpr int kLongLine = 1 << 16;

// Cuts the segment a-b to box by its parameter t, which runs from 0 at a to 1 at b. Returns false,
// leaving both points as they were, when no part lies inside. For a = (0, 0), b = (100000, 0) and
// a box 200 wide starting at 0, the right edge gives t1 = 202 / 100000, so b becomes (202, 0).
bool ClipSegment(POINT& a, POINT& b, const CRect& box) {
  double t0 = 0, t1 = 1;
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  // For each edge, in the order left, right, top, bottom, a point is inside while p * t <= q.
  const double p[4] = {-dx, dx, -dy, dy};
  // The box is widened by two pixels on each side, so that rounding the cut ends does not lose
  // pixels at its border.
  const double q[4] = {static_cast<double>(a.x) - (box.left - 2), static_cast<double>(box.right + 2) - a.x,
                       static_cast<double>(a.y) - (box.top - 2), static_cast<double>(box.bottom + 2) - a.y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge: it is either wholly outside it or not limited by it.
    // This also avoids a division by zero.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    // A negative p means the line enters across this edge and raises the start; a positive p means
    // it leaves and lowers the end.
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  // Both new ends are computed from the old a and b before either is overwritten.
  POINT c{static_cast<LONG>(std::lround(a.x + t0 * dx)), static_cast<LONG>(std::lround(a.y + t0 * dy))};
  POINT d{static_cast<LONG>(std::lround(a.x + t1 * dx)), static_cast<LONG>(std::lround(a.y + t1 * dy))};
  a = c;
  b = d;
  return true;
}

// Pixels covered by a shape, cut to limit. Right and bottom are exclusive.
SpanRegion ShapeSpans(int kind, int l, int t, int r, int b, int ew, int eh, const RECT& limit) {
  // DrawShape relies on this: with a pen wider than the shape, the inner rectangle turns inside
  // out and must count as empty.
  if (r <= l || b <= t) return SpanRegion();
  switch (kind) {
    case kRoundRect: return RoundRectSpans(l, t, r, b, std::max(ew, 0), std::max(eh, 0), limit);
    case kEllipse: return EllipseSpans(l, t, r, b, limit);
    default: {
      CRect c;
      if (!c.IntersectRect(CRect(l, t, r, b), limit)) return SpanRegion();
      return SpanRegion::FromRect(c);
    }
  }
}

// The centre line of a shape's outline, pixel-centre coordinates.
PolygonD ShapeOutline(int kind, double l, double t, double r, double b, double ew, double eh) {
  const double kPi = 3.141592653589793;
  // Right and bottom are exclusive, so the outline runs through the last covered pixel: a shape
  // from 10 to 20 has its edge lines at 10 and 19.
  double R = r - 1, B = b - 1;
  if (kind == kEllipse) return EllipseOutline((l + R) / 2, (t + B) / 2, (R - l) / 2, (B - t) / 2);
  // Corner ellipses of one pixel or less round nothing, and fall through to the plain rectangle.
  if (kind == kRoundRect && ew > 1 && eh > 1) {
    // ew and eh are full diameters. They are limited to the size of the shape so that opposite
    // corners cannot overlap.
    double rx = std::min(ew, r - l) / 2, ry = std::min(eh, b - t) / 2;
    PolygonD p;
    // Quarter arcs go round from the top right to the bottom right, bottom left and top left. The
    // straight sides arise from joining the end of one arc to the start of the next.
    AppendArc(p, R - rx, t + ry, rx, ry, -kPi / 2, 0);
    AppendArc(p, R - rx, B - ry, rx, ry, 0, kPi / 2);
    AppendArc(p, l + rx, B - ry, rx, ry, kPi / 2, kPi);
    AppendArc(p, l + rx, t + ry, rx, ry, kPi, 1.5 * kPi);
    return p;
  }
  return {{l, t}, {R, t}, {R, B}, {l, B}};
}

}  // namespace

void CDC::AddFigure(Figure f) { m_path.figures.push_back(std::move(f)); }

// Adds each outline as a closed figure, and does nothing unless a path is being recorded.
void CDC::AddPathPolygons(const std::vector<PolygonD>& outlines) {
  if (!m_path.recording) return;
  for (const PolygonD& p : outlines) AddFigure({p, true});
}

// Strokes figures given in device coordinates without m_origin, which is added here. Thin cosmetic
// pens are walked pixel by pixel; wide or geometric ones are turned into polygons and filled. A
// missing or null pen draws nothing.
void CDC::StrokeFigures(const std::vector<Figure>& figures) {
  const GdiPen* pen = Pen();
  Surface* s = GetSurface();
  if (!pen || pen->Null() || !s || figures.empty()) return;
  Painter painter = PenPainter();
  if (!painter.Paints()) return;
  std::vector<double> dashes;
  if ((pen->style & PS_STYLE_MASK) == PS_USERSTYLE) {
    for (DWORD v : pen->userStyle) dashes.push_back(static_cast<double>(v));
  } else {
    dashes = DashPattern(pen->style, pen->Geometric());
  }
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  const SpanRegion& visible = Visible();
  if (visible.IsEmpty()) return;
  const CRect box = visible.Bounds();
  if (!pen->Geometric() && pen->width <= 1) {
    // Paints the gaps between dashes: it starts from the settings of BrushPainter, then is forced
    // to the solid background colour.
    Painter gap = BrushPainter(nullptr);
    gap.kind = Painter::Kind::Solid;
    gap.color = Resolve(m_state.bkColor);
    // An unbroken line has no gaps, and in transparent mode they are left as they were.
    bool paintGaps = m_state.bkMode == OPAQUE && !dashes.empty();
    // Clipping is done per pixel here, because WalkLine knows nothing of the visible region.
    auto plot = [&](int x, int y, bool on) {
      if (!visible.Contains(x, y)) return;
      if (on) painter.FillSpan(*s, y, x, x + 1);
      else if (paintGaps) gap.FillSpan(*s, y, x, x + 1);
    };
    // The clamp comes before the conversion to int, so that huge coordinates cannot overflow it or
    // the differences taken below.
    auto clampCoord = [](double v) { return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6))); };
    for (const Figure& f : figures) {
      // One dash state serves all segments of a figure, so the pattern can run on round its
      // corners; the next figure starts afresh.
      DashState state;
      size_t n = f.points.size();
      if (n == 0) continue;
      std::vector<POINT> pts;
      for (const PointD& p : f.points)
        pts.push_back({clampCoord(p.x + m_origin.x), clampCoord(p.y + m_origin.y)});
      // Repeating the first point draws the closing side. A figure of a single point has no
      // segment and leaves no pixel on this path.
      if (f.closed && n > 1) pts.push_back(pts.front());
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        POINT p0 = pts[i], p1 = pts[i + 1];
        // Only segments of more than 65536 pixels along an axis are cut. One that misses the box
        // is skipped, and the walk goes on with the next.
        if (std::max(std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)) > kLongLine && !ClipSegment(p0, p1, box)) continue;
        WalkLine(p0.x, p0.y, p1.x, p1.y, dashes, state, plot);
      }
    }
  } else {
    StrokeStyle style;
    style.width = std::max(1, pen->width);
    // Wide cosmetic pens get round ends and joins; only geometric pens carry their own choice in
    // the style bits.
    style.cap = pen->Geometric() ? (pen->style & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
    style.join = pen->Geometric() ? (pen->style & PS_JOIN_MASK) : PS_JOIN_ROUND;
    // Built-in patterns of geometric pens grow with the width, so a dash of 3 on a pen 4 wide
    // becomes 12. User-defined dashes are taken as lengths already.
    for (double d : dashes) style.dashes.push_back(pen->Geometric() && (pen->style & PS_STYLE_MASK) != PS_USERSTYLE ? d * style.width : d);
    std::vector<PolygonD> pieces;
    for (const Figure& f : figures) {
      PolygonD pts;
      for (const PointD& p : f.points) pts.push_back({p.x + m_origin.x, p.y + m_origin.y});
      StrokePolyline(pts, f.closed, style, pieces);
    }
    // The pieces are filled together in WINDING mode, so overlaps at joins merge into one region.
    // Each pixel is then painted once, which matters for drawing modes that combine with the
    // destination.
    PaintRegion(*s, FillPolygons(pieces, WINDING, box), visible, painter);
  }
  Touched();
}

// Returns the old position in logical coordinates. While recording, it also begins a new open
// figure with this one point.
CPoint CDC::MoveTo(int x, int y) {
  CPoint old = m_state.current;
  m_state.current = CPoint(x, y);
  if (m_path.recording) {
    CPoint d = ToDevice(x, y);
    AddFigure({{{static_cast<double>(d.x), static_cast<double>(d.y)}}, false});
  }
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  CPoint a = ToDevice(m_state.current.x, m_state.current.y), b = ToDevice(x, y);
  // The start point was taken above, so the position can move now; it moves whether the line is
  // recorded, drawn or clipped away.
  m_state.current = CPoint(x, y);
  if (m_path.recording) {
    // With no figure yet, or after CloseFigure, a new one has to begin at the old current
    // position.
    if (m_path.figures.empty() || m_path.figures.back().closed)
      AddFigure({{{static_cast<double>(a.x), static_cast<double>(a.y)}}, false});
    m_path.figures.back().points.push_back({static_cast<double>(b.x), static_cast<double>(b.y)});
    return TRUE;
  }
  StrokeFigures({{{{static_cast<double>(a.x), static_cast<double>(a.y)}, {static_cast<double>(b.x), static_cast<double>(b.y)}}, false}});
  return TRUE;
}

// Neither uses nor moves the current position. Fewer than two points are refused.
BOOL CDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  Figure f;
  for (int i = 0; i < count; ++i) {
    CPoint d = ToDevice(points[i].x, points[i].y);
    f.points.push_back({static_cast<double>(d.x), static_cast<double>(d.y)});
  }
  if (m_path.recording) AddFigure(std::move(f));
  else StrokeFigures({f});
  return TRUE;
}

BOOL CDC::PolylineTo(const POINT* points, int count) {
  if (!points || count < 1) return FALSE;
  // The old position becomes the first point and must be copied before it is replaced below. It
  // also makes a single given point enough for a line.
  std::vector<POINT> all{m_state.current};
  all.insert(all.end(), points, points + count);
  m_state.current = points[count - 1];
  return Polyline(all.data(), static_cast<int>(all.size()));
}

BOOL CDC::PolyBezier(const POINT* points, int count) {
  // One start point plus three per curve: 4, 7, 10 and so on are valid counts.
  if (!points || count < 4 || (count - 1) % 3 != 0) return FALSE;
  Figure f;
  auto dev = [&](int i) {
    CPoint d = ToDevice(points[i].x, points[i].y);
    return PointD{static_cast<double>(d.x), static_cast<double>(d.y)};
  };
  f.points.push_back(dev(0));
  // Neighbouring curves share an end point: with 7 points the passes use points 0 to 3 and 3 to 6.
  for (int i = 1; i + 2 < count; i += 3) FlattenBezier(f.points, dev(i - 1), dev(i), dev(i + 1), dev(i + 2));
  if (m_path.recording) AddFigure(std::move(f));
  else StrokeFigures({f});
  return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* points, int count) {
  // The current position supplies the start point, so the given count must be a multiple of three:
  // 3 given points make the 4 that PolyBezier requires.
  if (!points || count < 3 || count % 3 != 0) return FALSE;
  std::vector<POINT> all{m_state.current};
  all.insert(all.end(), points, points + count);
  m_state.current = points[count - 1];
  return PolyBezier(all.data(), static_cast<int>(all.size()));
}

// Draws the shapes told apart by kind: the brush fills the inside first, then the pen paints the
// edge. Corners may come in either order. While recording, only the outline is kept, without
// m_origin and regardless of pen or brush.
void CDC::DrawShape(int kind, int l, int t, int r, int b, int ew, int eh) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  CPoint a = ToDevice(l, t), c = ToDevice(r, b);
  if (m_path.recording) {
    AddFigure({ShapeOutline(kind, a.x, a.y, c.x, c.y, ew, eh), true});
    return;
  }
  Surface* s = GetSurface();
  if (!s) return;
  int L = a.x + m_origin.x, T = a.y + m_origin.y, R = c.x + m_origin.x, B = c.y + m_origin.y;
  const GdiPen* pen = Pen();
  bool hasPen = pen && !pen->Null();
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  const CRect limit = Visible().Bounds();
  if (!hasPen) {
    Paint(ShapeSpans(kind, L, T, R - 1, B - 1, ew, eh, limit), BrushPainter(Brush()));
    return;
  }
  UINT style = pen->style & PS_STYLE_MASK;
  int w = std::max(1, pen->width);
  // Half the pen width lies outside the edge, rounded down; an inside frame pen keeps all of it
  // within the rectangle.
  int grow = style == PS_INSIDEFRAME ? 0 : w / 2;
  // With L = 10, R = 20 and a pen of 3, grow is 1: outer covers columns 9 to 20 and inner 12 to
  // 17, which leaves three columns on either side. The corner diameters change by twice the same
  // amounts, so that they follow the moved edges.
  SpanRegion outer = ShapeSpans(kind, L - grow, T - grow, R + grow, B + grow, ew + 2 * grow, eh + 2 * grow, limit);
  SpanRegion inner = ShapeSpans(kind, L - grow + w, T - grow + w, R + grow - w, B + grow - w,
                                ew + 2 * grow - 2 * w, eh + 2 * grow - 2 * w, limit);
  Paint(inner, BrushPainter(Brush()));
  if (style == PS_SOLID || style == PS_INSIDEFRAME) {
    // Outer minus inner shares no pixel with the brush area, so brush and pen do not combine with
    // each other under any drawing mode.
    Paint(SpanRegion::Combine(outer, inner, SpanRegion::Op::Diff), PenPainter());
  } else {
    // Broken styles cannot be painted as a ring, so the centre line is stroked. It is given
    // without m_origin, which StrokeFigures adds.
    StrokeFigures({{ShapeOutline(kind, a.x, a.y, c.x, c.y, ew, eh), true}});
  }
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
  DrawShape(kRect, l, t, r, b, 0, 0);
  return TRUE;
}
BOOL CDC::RoundRect(int l, int t, int r, int b, int ew, int eh) {
  DrawShape(kRoundRect, l, t, r, b, ew, eh);
  return TRUE;
}
BOOL CDC::Ellipse(int l, int t, int r, int b) {
  DrawShape(kEllipse, l, t, r, b, 0, 0);
  return TRUE;
}

// The address of count serves as an array with one entry.
BOOL CDC::Polygon(const POINT* points, int count) { return points && count >= 2 ? PolyPolygon(points, &count, 1) : FALSE; }

// The polygons lie one after another in points, with counts giving the length of each. All are
// converted before anything is recorded or drawn, so a bad count returns FALSE with nothing
// changed.
BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons) {
  if (!points || !counts || polygons < 1) return FALSE;
  std::vector<Figure> figures;
  const POINT* p = points;
  for (int k = 0; k < polygons; ++k) {
    if (counts[k] < 2) return FALSE;
    Figure f;
    f.closed = true;
    for (int i = 0; i < counts[k]; ++i, ++p) {
      CPoint d = ToDevice(p->x, p->y);
      f.points.push_back({static_cast<double>(d.x), static_cast<double>(d.y)});
    }
    figures.push_back(std::move(f));
  }
  if (m_path.recording) {
    for (Figure& f : figures) AddFigure(std::move(f));
    return TRUE;
  }
  Surface* s = GetSurface();
  if (!s) return FALSE;
  // Held across fill and outline so that no other holder of the lock comes between them.
  // StrokeFigures takes it again, which only a recursive mutex allows.
  std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
  std::vector<PolygonD> polys;
  for (const Figure& f : figures) {
    PolygonD q;
    // The fill needs surface coordinates, so a shifted copy is made; figures itself stays
    // unshifted for StrokeFigures.
    for (const PointD& pt : f.points) q.push_back({pt.x + m_origin.x, pt.y + m_origin.y});
    polys.push_back(std::move(q));
  }
  // All polygons go into one fill, so that the fill mode decides about overlaps and holes between
  // them. The outlines follow and lie on top.
  Paint(FillPolygons(polys, m_state.polyFillMode, Visible().Bounds()), BrushPainter(Brush()));
  StrokeFigures(figures);
  return TRUE;
}

// Fills: FillRect and its kin paint like a pattern copy, whatever the ROP2 mode.

static SpanRegion SurfaceRect(CPoint a, CPoint c) {
  return SpanRegion::FromRect(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) { FillRect(rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }

void CDC::FillRect(LPCRECT rect, HBRUSH brush) {
  auto b = GdiLookupAs<GdiBrush>(brush, OBJ_BRUSH);
  if (!rect || !b) return;
  CPoint a = ToDevice(rect->left, rect->top) + m_origin, c = ToDevice(rect->right, rect->bottom) + m_origin;
  // Empty and reversed rectangles draw nothing, although SurfaceRect could put the corners in
  // order.
  if (c.x <= a.x || c.y <= a.y) return;
  Paint(SurfaceRect(a, c), BrushPainter(b.get(), true));
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) { FrameRect(rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }

void CDC::FrameRect(LPCRECT rect, HBRUSH brush) {
  auto b = GdiLookupAs<GdiBrush>(brush, OBJ_BRUSH);
  if (!rect || !b) return;
  CPoint a = ToDevice(rect->left, rect->top) + m_origin, c = ToDevice(rect->right, rect->bottom) + m_origin;
  if (c.x <= a.x || c.y <= a.y) return;
  // Taking away the rectangle shrunk by one pixel on every side leaves a border one pixel wide: 36
  // of the 100 pixels of a 10 by 10 rectangle.
  SpanRegion frame = SpanRegion::Combine(SurfaceRect(a, c), SpanRegion::FromRect(a.x + 1, a.y + 1, c.x - 1, c.y - 1),
                                         SpanRegion::Op::Diff);
  Paint(frame, BrushPainter(b.get(), true));
}

void CDC::InvertRect(LPCRECT rect) {
  // A reversed rectangle gives negative extents, which the block transfer accepts, so it is
  // inverted as well.
  if (rect) PatBlt(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

// Builds a dotted one-pixel frame and paints it by exclusive or. A second call with the same
// rectangle at the same place therefore removes it again.
void CDC::DrawFocusRect(LPCRECT rect) {
  if (!rect) return;
  CPoint a = ToDevice(rect->left, rect->top) + m_origin, c = ToDevice(rect->right, rect->bottom) + m_origin;
  if (c.x <= a.x || c.y <= a.y) return;
  SpanRegion dots;
  for (int y = a.y; y < c.y; ++y) {
    std::vector<Span> spans;
    bool edgeRow = y == a.y || y == c.y - 1;
    for (int x = a.x; x < c.x; ++x) {
      bool edge = edgeRow || x == a.x || x == c.x - 1;
      // Dots fall where x + y is even in surface coordinates, so the pattern runs on round the
      // corners. Inner rows get at most the two edge columns.
      if (edge && ((x + y) & 1) == 0) spans.push_back({x, x + 1});
    }
    dots.AddRow(y, spans);
  }
  Painter p;
  p.kind = Painter::Kind::Solid;
  p.color = 0xFFFFFF;
  // Exclusive or with white flips all 24 colour bits, so the dots differ from whatever lies below.
  p.rop2 = R2_XORPEN;
  Paint(dots, p);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (!rect) return;
  // As in the framework, the colour stays the context's background colour.
  SetBkColor(color);
  CPoint a = ToDevice(rect->left, rect->top) + m_origin, c = ToDevice(rect->right, rect->bottom) + m_origin;
  Painter p;
  p.kind = Painter::Kind::Solid;
  p.color = Resolve(color);
  // No test for reversed corners here: Draw3dRect passes extents of -1 and relies on their being
  // painted.
  Paint(SurfaceRect(a, c), p);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  CRect r(x, y, x + cx, y + cy);
  FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
  if (r) Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

// The top and left lines stop one pixel short, while the right and bottom ones run the full
// length, so the top right and bottom left corners take bottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  // A width of -1 covers the column before x + cx: with x = 0 and cx = 10 that is column 9. Since
  // FillSolidRect sets the background colour, bottomRight remains as such afterwards.
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  return region && brush ? FillRgn(static_cast<HRGN>(*region), static_cast<HBRUSH>(*brush)) : FALSE;
}

BOOL CDC::FillRgn(HRGN region, HBRUSH brush) {
  auto r = GdiLookupAs<GdiRegion>(region, OBJ_REGION);
  auto b = GdiLookupAs<GdiBrush>(brush, OBJ_BRUSH);
  if (!r || !b) return FALSE;
  // Works on a copy, because the shift below must not move the caller's region object.
  SpanRegion shape = r->region;
  // The region is only moved to where the logical origin lands on the surface; its size is not
  // converted.
  CPoint d = ToDevice(0, 0) + m_origin;
  shape.Offset(d.x, d.y);
  Paint(shape, BrushPainter(b.get()));
  return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region) {
  return region ? FillRgn(static_cast<HRGN>(*region), static_cast<HBRUSH>(m_state.brush.get())) : FALSE;
}

// Paints the border of a region of any shape, w pixels wide at the sides and h at the top and
// bottom. The region object itself is not changed.
BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int w, int h) {
  if (!region || !brush) return FALSE;
  auto r = GdiLookupAs<GdiRegion>(static_cast<HRGN>(*region), OBJ_REGION);
  auto b = GdiLookupAs<GdiBrush>(static_cast<HBRUSH>(*brush), OBJ_BRUSH);
  if (!r || !b) return FALSE;
  SpanRegion inner = r->region;
  // A pixel stays in inner only if the region also holds its neighbours w to the left and right
  // and h above and below. For columns 0 to 9 and w = 2, the shifted copies leave 2 to 7, so the
  // frame gets two columns on each side.
  for (auto [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, h}, std::pair{0, -h}}) {
    SpanRegion moved = r->region;
    moved.Offset(dx, dy);
    inner = SpanRegion::Combine(inner, moved, SpanRegion::Op::And);
  }
  SpanRegion frame = SpanRegion::Combine(r->region, inner, SpanRegion::Op::Diff);
  CPoint d = ToDevice(0, 0) + m_origin;
  frame.Offset(d.x, d.y);
  Paint(frame, BrushPainter(b.get()));
  return TRUE;
}

BOOL CDC::InvertRgn(CRgn* region) {
  auto r = region ? GdiLookupAs<GdiRegion>(static_cast<HRGN>(*region), OBJ_REGION) : nullptr;
  if (!r) return FALSE;
  SpanRegion shape = r->region;
  CPoint d = ToDevice(0, 0) + m_origin;
  shape.Offset(d.x, d.y);
  Painter p;
  p.kind = Painter::Kind::Solid;
  // R2_NOT inverts the destination and takes no account of the painter's colour, so none is set.
  p.rop2 = R2_NOT;
  Paint(shape, p);
  return TRUE;
}

