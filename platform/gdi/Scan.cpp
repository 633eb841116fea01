/*
 * Converts outlines into pixel sets and curves into points. FillPolygons sweeps polygon edges row
 * by row, while ellipses and rounded rectangles get each row's ends from the ellipse equation in
 * EllipseRow. AppendArc, EllipseOutline and FlattenBezier only produce points for a polygon or
 * path. The region builders emit rows from top to bottom, as SpanRegion::AddRow requires.
 */
#include "platform/gdi/Scan.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/GdiTypes.h"

namespace {

// Absorbs rounding noise: a crossing computed as 5.00000001 still counts as 5, where a bare ceil
// would give 6.
constexpr double kEps = 1e-7;

// A polygon edge turned to run downwards; dir remembers the original direction, 1 for down and -1
// for up, for the winding count.
struct Edge {
  double yTop;   // smaller y
  double yBottom;
  double xAtTop;
  double slope;  // dx per dy
  int dir;
};

struct Crossing {
  double x;
  int dir;
};

// Coordinates are clamped far outside any surface so that conversions stay defined.
int FirstRowAtOrBelow(double y) { return static_cast<int>(std::ceil(std::clamp(y, -1e8, 1e8) - kEps)); }

}  // namespace

// Keeps a list of the edges that cross the current row, sorts their crossings and turns the inside
// stretches between them into spans. All polygons share one sweep, so the fill rule applies across
// them: where two overlap with the same orientation, WINDING fills the overlap and ALTERNATE
// leaves it out.
SpanRegion FillPolygons(const std::vector<PolygonD>& polygons, int fillMode, const RECT& limit) {
  std::vector<Edge> edges;
  for (const PolygonD& poly : polygons) {
    size_t n = poly.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      PointD a = poly[i], b = poly[(i + 1) % n];
      if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
      // A horizontal edge would divide by zero in the slope, and the edges next to it already
      // bound the rows.
      if (a.y == b.y) continue;
      int dir = b.y > a.y ? 1 : -1;
      if (dir < 0) std::swap(a, b);
      edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), dir});
    }
  }
  SpanRegion out;
  if (edges.empty()) return out;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
  double yMax = edges.front().yBottom;
  for (const Edge& e : edges) yMax = std::max(yMax, e.yBottom);
  int yFirst = std::max<int>(FirstRowAtOrBelow(edges.front().yTop), limit.top);
  int yEnd = std::min<int>(FirstRowAtOrBelow(yMax), limit.bottom);
  // Points into edges, which must not grow or be reordered from here on.
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  std::vector<Span> spans;
  size_t next = 0;
  for (int y = yFirst; y < yEnd; ++y) {
    while (next < edges.size() && FirstRowAtOrBelow(edges[next].yTop) <= y) active.push_back(&edges[next++]);
    // An edge covers its top row but not its bottom one. Where one edge ends at y 5 and the next
    // begins there, row 5 counts only the second, so a shared vertex is not crossed twice.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [y](const Edge* e) { return FirstRowAtOrBelow(e->yBottom) <= y; }),
                 active.end());
    if (active.empty()) {
      // Jumps over the empty rows between polygons; the loop's own increment makes up for the -1.
      if (next < edges.size()) y = std::max(y, FirstRowAtOrBelow(edges[next].yTop) - 1);
      continue;
    }
    crossings.clear();
    for (const Edge* e : active) {
      if (FirstRowAtOrBelow(e->yTop) > y) continue;
      crossings.push_back({e->xAtTop + (y - e->yTop) * e->slope, e->dir});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    spans.clear();
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].dir;
      bool inside = fillMode == WINDING ? winding != 0 : ((i & 1) == 0);
      if (!inside) continue;
      // The row rounding serves columns too: crossings at 2.3 and 6.0 give the span [3, 6), with a
      // centre exactly on the right edge left out.
      int x0 = std::max<int>(FirstRowAtOrBelow(crossings[i].x), limit.left);
      int x1 = std::min<int>(FirstRowAtOrBelow(crossings[i + 1].x), limit.right);
      if (x1 <= x0) continue;
      // Rounding can make neighbouring stretches touch, and they are joined to keep the spans
      // disjoint.
      if (!spans.empty() && spans.back().x1 >= x0)
        spans.back().x1 = std::max(spans.back().x1, x1);
      else
        spans.push_back({x0, x1});
    }
    out.AddRow(y, spans);
  }
  return out;
}

// The inclusive pixel columns of an ellipse box's row, false when the row misses it.
static bool EllipseRow(int l, int t, int r, int b, int y, int& x0, int& x1) {
  if (r <= l || b <= t || y < t || y >= b) return false;
  const double L = l, T = t, R = r, B = b;
  // The centre is measured in pixel centres. A box [0, 10) in both directions has centre 4.5 and
  // radius 5, so row 0 gives dy -0.9, v 0.19 and half about 2.18, hence columns 3 to 6.
  double cx = (L + R - 1) / 2.0, cy = (T + B - 1) / 2.0;
  double rx = (R - L) / 2.0, ry = (B - T) / 2.0;
  double dy = (y - cy) / ry;
  double v = 1.0 - dy * dy;
  if (v <= 0) return false;
  double half = rx * std::sqrt(v);
  x0 = static_cast<int>(std::max(L, std::ceil(cx - half - kEps)));
  x1 = static_cast<int>(std::min(R - 1, std::floor(cx + half + kEps)));
  return x1 >= x0;
}

SpanRegion EllipseSpans(int l, int t, int r, int b, const RECT& limit) {
  SpanRegion out;
  for (int y = std::max<int>(t, limit.top); y < std::min<int>(b, limit.bottom); ++y) {
    int x0, x1;
    if (EllipseRow(l, t, r, b, y, x0, x1)) out.AddRow(y, {{x0, x1 + 1}});
  }
  return out;
}

SpanRegion RoundRectSpans(int l, int t, int r, int b, int ew, int eh, const RECT& limit) {
  // Holds the corner size between 0 and the box size; the wider type keeps r - l from overflowing.
  ew = static_cast<int>(std::clamp<long long>(ew, 0, std::max<long long>(0, static_cast<long long>(r) - l)));
  eh = static_cast<int>(std::clamp<long long>(eh, 0, std::max<long long>(0, static_cast<long long>(b) - t)));
  if (ew < 2 || eh < 2) return SpanRegion::FromRect(l, t, r, b);
  SpanRegion out;
  for (int y = std::max<int>(t, limit.top); y < std::min<int>(b, limit.bottom); ++y) {
    // Rows between the corners keep the full width. In the top and bottom eh / 2 rows the left
    // corner ellipse sets the left end and the right one the right end.
    int x0 = l, x1 = r - 1, a, c;
    if (y < t + eh / 2) {
      if (EllipseRow(l, t, l + ew, t + eh, y, a, c)) x0 = a; else continue;
      if (EllipseRow(r - ew, t, r, t + eh, y, a, c)) x1 = c;
    } else if (y >= b - eh / 2) {
      if (EllipseRow(l, b - eh, l + ew, b, y, a, c)) x0 = a; else continue;
      if (EllipseRow(r - ew, b - eh, r, b, y, a, c)) x1 = c;
    }
    if (x1 >= x0) out.AddRow(y, {{x0, x1 + 1}});
  }
  return out;
}

// Aims at segments of about 1.5 pixels on the larger radius: a quarter circle of radius 30 is
// about 47.1 long and gets 32 steps.
static int ArcSteps(double rx, double ry, double sweep) {
  double len = std::abs(sweep) * std::max(std::abs(rx), std::abs(ry));
  return std::clamp(static_cast<int>(std::ceil(len / 1.5)), 2, 512);
}

void AppendArc(PolygonD& out, double cx, double cy, double rx, double ry, double a0, double a1) {
  int steps = ArcSteps(rx, ry, a1 - a0);
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + (a1 - a0) * i / steps;
    out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

PolygonD EllipseOutline(double cx, double cy, double rx, double ry) {
  PolygonD out;
  const double kTwoPi = 6.283185307179586;
  int steps = std::max(8, ArcSteps(rx, ry, kTwoPi));
  // Stops before the full turn, whose point would repeat the first; the polygon closes by itself.
  for (int i = 0; i < steps; ++i) {
    double a = kTwoPi * i / steps;
    out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return out;
}

void FlattenBezier(PolygonD& out, PointD p0, PointD p1, PointD p2, PointD p3) {
  // The control polygon is at least as long as the curve, so steps average at most 2 pixels until
  // the cap of 256 applies.
  double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
               std::hypot(p3.x - p2.x, p3.y - p2.y);
  int steps = std::clamp(static_cast<int>(std::ceil(len / 2.0)), 1, 256);
  // Starting at 1 leaves out p0, so chained curves do not repeat their common point; the last step
  // has t exactly 1 and lands on p3.
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}
