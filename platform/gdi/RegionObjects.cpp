// Region objects: rectangles, ellipses, rounded rectangles and polygons as
// pixel sets, and their combinations.

#include <algorithm>

#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Scan.h"

// Shared last step of the Create functions: moves the pixel set into a new object and registers
// it.
static HRGN MakeRegion(SpanRegion r) {
  auto g = std::make_shared<GdiRegion>();
  g->region = std::move(r);
  return GdiRegister(g);
}

// Corners may come in either order: (10, 10, 0, 0) covers the same 100 pixels as (0, 0, 10, 10).
HRGN CreateRectRgn(int l, int t, int r, int b) {
  return MakeRegion(SpanRegion::FromRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)));
}
HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }
// The corners are put in order first because EllipseSpans yields nothing for a reversed box.
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  return MakeRegion(EllipseSpans(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)));
}
HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int ew, int eh) {
  return MakeRegion(RoundRectSpans(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b), ew, eh));
}
// One or two points pass the check but give an empty region, since FillPolygons skips polygons
// with fewer than three. Modes other than WINDING count as ALTERNATE.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 0) return nullptr;
  PolygonD poly;
  for (int i = 0; i < count; ++i) poly.push_back({static_cast<double>(points[i].x), static_cast<double>(points[i].y)});
  return MakeRegion(FillPolygons({poly}, fillMode == WINDING ? WINDING : ALTERNATE));
}

// Reads the answer from the band structure, so it depends on merged bands: two stacked rectangles
// of equal width are simple only once they share a band.
int RegionComplexity(const SpanRegion& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto d = GdiLookupAs<GdiRegion>(dest, OBJ_REGION);
  auto ra = GdiLookupAs<GdiRegion>(a, OBJ_REGION);
  if (!d || !ra) return ERROR;
  // Handled before b is looked up, so a copy works without a valid second source.
  if (mode == RGN_COPY) {
    d->region = ra->region;
    return RegionComplexity(d->region);
  }
  auto rb = GdiLookupAs<GdiRegion>(b, OBJ_REGION);
  if (!rb) return ERROR;
  SpanRegion::Op op;
  switch (mode) {
    case RGN_AND: op = SpanRegion::Op::And; break;
    case RGN_OR: op = SpanRegion::Op::Or; break;
    case RGN_XOR: op = SpanRegion::Op::Xor; break;
    case RGN_DIFF: op = SpanRegion::Op::Diff; break;
    default: return ERROR;
  }
  // Combine returns a separate region that is assigned afterwards, so dest may be the same handle
  // as a or b.
  d->region = SpanRegion::Combine(ra->region, rb->region, op);
  return RegionComplexity(d->region);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = GdiLookupAs<GdiRegion>(region, OBJ_REGION);
  return r && r->region.Contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto r = GdiLookupAs<GdiRegion>(region, OBJ_REGION);
  if (!r || !rect) return FALSE;
  // Tests real overlap and not the bounding box, so a rectangle lying entirely in a hole of the
  // region gives FALSE.
  return !SpanRegion::Combine(r->region, SpanRegion::FromRect(*rect), SpanRegion::Op::And).IsEmpty();
}

int GetRgnBox(HRGN region, RECT* box) {
  auto r = GdiLookupAs<GdiRegion>(region, OBJ_REGION);
  if (!r) return ERROR;
  // The box is optional; the complexity is returned either way.
  if (box) *box = r->region.Bounds();
  return RegionComplexity(r->region);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = GdiLookupAs<GdiRegion>(region, OBJ_REGION);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return RegionComplexity(r->region);
}

// Replaces the contents of the existing object, so the handle stays the same.
BOOL SetRectRgn(HRGN region, int l, int t, int r, int b) {
  auto g = GdiLookupAs<GdiRegion>(region, OBJ_REGION);
  if (!g) return FALSE;
  g->region = SpanRegion::FromRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
  return TRUE;
}

// Compares pixels, not handles; a handle that gives no region makes the result FALSE, even when
// both arguments are the same.
BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = GdiLookupAs<GdiRegion>(a, OBJ_REGION);
  auto rb = GdiLookupAs<GdiRegion>(b, OBJ_REGION);
  return ra && rb && ra->region == rb->region;
}
