/*
 * Turns wide lines into polygons and thin lines into pixel steps. StrokePolyline cuts a path into
 * dashes when the style has them and passes each run to StrokeRun, which emits a body for each
 * segment plus joins and caps as overlapping pieces. These are meant to be filled together under
 * WINDING, which gives their union. WalkLine stands apart: it visits single pixels and carries the
 * dash position in DashState between calls.
 */
#include "platform/gdi/Stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The miter tip must stay within ten half-widths of the vertex; sharper corners get a bevel.
constexpr double kMiterLimit = 10.0;

// The sign gives the orientation, which AddPiece uses.
double SignedArea(const PolygonD& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const PointD& u = p[i];
    const PointD& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// Drops pieces without area and turns the rest to one orientation. With mixed orientations,
// overlapping pieces could cancel to a winding of 0 and leave holes.
void AddPiece(std::vector<PolygonD>& pieces, PolygonD p) {
  double area = SignedArea(p);
  if (std::abs(area) < 1e-9) return;
  if (area < 0) std::reverse(p.begin(), p.end());
  pieces.push_back(std::move(p));
}

PointD Add(PointD a, PointD b, double k = 1) { return {a.x + b.x * k, a.y + b.y * k}; }

// The points must differ, or the division is by zero; StrokeRun removes repeated points before
// calling it.
PointD Direction(PointD a, PointD b) {
  double len = std::hypot(b.x - a.x, b.y - a.y);
  return {(b.x - a.x) / len, (b.y - a.y) / len};
}

PointD Normal(PointD d) { return {-d.y, d.x}; }

// Flat caps add nothing, since the body already ends at the point. The round cap is a full disc
// whose inner half disappears in the body.
void AddCap(std::vector<PolygonD>& pieces, PointD at, PointD outward, double hw, UINT cap) {
  if (cap == PS_ENDCAP_ROUND) {
    AddPiece(pieces, EllipseOutline(at.x, at.y, hw, hw));
  } else if (cap == PS_ENDCAP_SQUARE) {
    PointD n = Normal(outward);
    PointD far = Add(at, outward, hw);
    AddPiece(pieces, {Add(at, n, hw), Add(far, n, hw), Add(far, n, -hw), Add(at, n, -hw)});
  }
}

void AddJoin(std::vector<PolygonD>& pieces, PointD v, PointD d1, PointD d2, double hw, UINT join) {
  double cross = d1.x * d2.y - d1.y * d2.x;
  double dot = d1.x * d2.x + d1.y * d2.y;
  // A straight continuation leaves no gap. A full reversal also has a cross product near 0 but a
  // negative dot product, and goes on to get its join.
  if (std::abs(cross) < 1e-9 && dot > 0) return;
  if (join == PS_JOIN_ROUND) {
    AddPiece(pieces, EllipseOutline(v.x, v.y, hw, hw));
    return;
  }
  // The gap opens on the outer side of the turn. For d1 (1, 0) and d2 (0, 1) cross is 1 and side
  // -1, so the outer offsets point to (0, -1) and (1, 0).
  double side = cross > 0 ? -1 : 1;
  PointD n1 = Normal(d1), n2 = Normal(d2);
  PointD on1{n1.x * side, n1.y * side}, on2{n2.x * side, n2.y * side};
  PointD o1 = Add(v, on1, hw), o2 = Add(v, on2, hw);
  if (join == PS_JOIN_MITER) {
    double bx = on1.x + on2.x, by = on1.y + on2.y;
    double bl = std::hypot(bx, by);
    // On an exact reversal the offsets cancel and no bisector exists, so the bevel below is used.
    if (bl > 1e-9) {
      PointD b{bx / bl, by / bl};
      // The tip lies hw / cosHalf from the vertex: about 1.41 half-widths for a right angle, where
      // cosHalf is 0.707.
      double cosHalf = b.x * on1.x + b.y * on1.y;
      if (cosHalf > 1.0 / kMiterLimit) {
        AddPiece(pieces, {v, o1, Add(v, b, hw / cosHalf), o2});
        return;
      }
    }
  }
  AddPiece(pieces, {v, o1, o2});
}

// Strokes one dash (or the whole line): bodies, inner joins and end caps.
void StrokeRun(const PolygonD& run, bool closed, const StrokeStyle& style, std::vector<PolygonD>& pieces) {
  double hw = style.width / 2;
  PolygonD pts;
  for (const PointD& p : run)
    if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) > 1e-9) pts.push_back(p);
  if (closed && pts.size() > 1 &&
      std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) < 1e-9)
    pts.pop_back();
  if (pts.empty()) return;
  // A single point has no direction: round caps make it a dot, square caps an upright square, and
  // flat caps leave nothing.
  if (pts.size() == 1) {
    if (style.cap == PS_ENDCAP_ROUND) AddCap(pieces, pts[0], {1, 0}, hw, style.cap);
    if (style.cap == PS_ENDCAP_SQUARE)
      AddPiece(pieces, {{pts[0].x - hw, pts[0].y - hw}, {pts[0].x + hw, pts[0].y - hw},
                        {pts[0].x + hw, pts[0].y + hw}, {pts[0].x - hw, pts[0].y + hw}});
    return;
  }
  if (closed) pts.push_back(pts.front());
  size_t n = pts.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    PointD d = Direction(pts[i], pts[i + 1]);
    PointD nn = Normal(d);
    AddPiece(pieces, {Add(pts[i], nn, hw), Add(pts[i + 1], nn, hw), Add(pts[i + 1], nn, -hw), Add(pts[i], nn, -hw)});
    if (i > 0) AddJoin(pieces, pts[i], Direction(pts[i - 1], pts[i]), d, hw, style.join);
  }
  // The first point was repeated at the end, so pts[n - 2] is the last distinct one; a closed run
  // gets a join here in place of caps.
  if (closed) {
    AddJoin(pieces, pts[0], Direction(pts[n - 2], pts[0]), Direction(pts[0], pts[1]), hw, style.join);
  } else {
    PointD d0 = Direction(pts[0], pts[1]);
    AddCap(pieces, pts[0], {-d0.x, -d0.y}, hw, style.cap);
    AddCap(pieces, pts[n - 1], Direction(pts[n - 2], pts[n - 1]), hw, style.cap);
  }
}

}  // namespace

// Lengths alternate between dash and gap, starting with a dash. The lists have even sizes, so the
// alternation survives wrapping round, and an empty list means a solid line.
std::vector<double> DashPattern(UINT style, bool geometric) {
  std::vector<double> units;
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: units = geometric ? std::vector<double>{3, 1} : std::vector<double>{18, 6}; break;
    case PS_DOT: units = geometric ? std::vector<double>{1, 1} : std::vector<double>{3, 3}; break;
    case PS_DASHDOT: units = geometric ? std::vector<double>{3, 1, 1, 1} : std::vector<double>{9, 6, 3, 6}; break;
    case PS_DASHDOTDOT:
      units = geometric ? std::vector<double>{3, 1, 1, 1, 1, 1} : std::vector<double>{9, 3, 3, 3, 3, 3};
      break;
    case PS_ALTERNATE: units = {1, 1}; break;
    default: break;
  }
  return units;
}

void StrokePolyline(const PolygonD& points, bool closed, const StrokeStyle& style, std::vector<PolygonD>& pieces) {
  if (points.empty() || !(style.width > 0)) return;
  if (style.dashes.empty()) {
    StrokeRun(points, closed, style, pieces);
    return;
  }
  // Caps lengthen every dash, so they are taken from the dash and given to
  // the gap: the pattern keeps its visible lengths.
  std::vector<double> pattern = style.dashes;
  // With width 2 and square caps, dash 6 and gap 2 become 4 and 4; the caps then add 1 at each end
  // of the dash.
  if (style.cap != PS_ENDCAP_FLAT)
    for (size_t i = 0; i < pattern.size(); ++i)
      pattern[i] = (i % 2 == 0) ? std::max(0.0, pattern[i] - style.width) : pattern[i] + style.width;
  double total = 0;
  for (double v : pattern) total += v;
  // A pattern without length would keep the loop below from ever advancing.
  if (!(total > 0)) return;
  PolygonD path = points;
  if (closed) path.push_back(points.front());
  size_t idx = 0;
  double remain = pattern[0];
  bool on = true;
  PolygonD dash{path[0]};
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    PointD a = path[i], b = path[i + 1];
    double len = std::hypot(b.x - a.x, b.y - a.y);
    double pos = 0;
    while (true) {
      double step = std::min(remain, len - pos);
      pos += step;
      remain -= step;
      PointD at{a.x + (b.x - a.x) * (len > 0 ? pos / len : 0), a.y + (b.y - a.y) * (len > 0 ? pos / len : 0)};
      // The segment ended first: a dash in progress takes the corner point and bends into the next
      // segment. On a segment of 10 with pattern 6, 2, the second dash starts at 8 and carries 4
      // over.
      if (remain > 1e-9) {
        if (on) dash.push_back(at);
        break;
      }
      if (on) {
        dash.push_back(at);
        StrokeRun(dash, false, style, pieces);
        dash.clear();
      } else {
        dash = {at};
      }
      on = !on;
      idx = (idx + 1) % pattern.size();
      remain = pattern[idx];
      // When pattern entry and segment end together, the next segment takes over, except that a
      // zero-length entry is used up here first.
      if (pos >= len - 1e-12 && remain > 0) break;
    }
  }
  // A dash that would only begin where the line ends is not drawn, unless
  // the pattern's dashes are dots anyway.
  if (on && (dash.size() > 1 || pattern[idx] <= 0)) StrokeRun(dash, false, style, pieces);
}

// Integer line stepping that leaves out the end point, so joined lines do not visit the shared
// pixel twice and a line of no length visits none.
void WalkLine(int x0, int y0, int x1, int y1, const std::vector<double>& dashes, DashState& state,
              const std::function<void(int, int, bool)>& pixel) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0, y = y0;
  while (x != x1 || y != y1) {
    bool on = true;
    if (!dashes.empty()) {
      on = (state.index % 2) == 0;
      // Each pixel counts as one unit, diagonal or not: dashes 3, 3 give three pixels on, then
      // three off.
      state.done += 1;
      if (state.done >= dashes[state.index % dashes.size()]) {
        state.done = 0;
        state.index = (state.index + 1) % dashes.size();
      }
    }
    pixel(x, y, on);
    // Both tests use the same saved error, so one step can move in x and y together.
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}
