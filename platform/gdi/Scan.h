#pragma once
// Scan conversion. Coordinates are pixel centres: the point (x, y) is the
// centre of pixel (x, y), and a pixel belongs to a polygon when its centre
// lies inside, the left and top edges counting as inside and the right and
// bottom edges not, so that Polygon of (0,0) (10,0) (10,10) (0,10) covers
// exactly 10 by 10 pixels.

#include <vector>

#include "platform/gdi/Region.h"

struct PointD {
  double x;
  double y;
};
using PolygonD = std::vector<PointD>;

// Fills all polygons together under the fill rule (ALTERNATE or WINDING),
// keeping only what lies inside the limit.
constexpr RECT kNoLimit{-(1 << 24), -(1 << 24), 1 << 24, 1 << 24};
SpanRegion FillPolygons(const std::vector<PolygonD>& polygons, int fillMode, const RECT& limit = kNoLimit);

// The pixels of the ellipse inscribed in [l, r) x [t, b): every pixel whose
// centre lies inside; the shape touches all four sides.
SpanRegion EllipseSpans(int l, int t, int r, int b, const RECT& limit = kNoLimit);
// A rectangle with quarter-ellipse corners of the given ellipse size.
SpanRegion RoundRectSpans(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight,
                          const RECT& limit = kNoLimit);

// The centre line of an ellipse, as a closed polygon.
PolygonD EllipseOutline(double cx, double cy, double rx, double ry);
// A quarter-ellipse corner arc from angle a0 to a1 (radians), appended.
void AppendArc(PolygonD& out, double cx, double cy, double rx, double ry, double a0, double a1);
// Appends the points of a cubic Bezier from p0 (not included) to p3.
void FlattenBezier(PolygonD& out, PointD p0, PointD p1, PointD p2, PointD p3);
