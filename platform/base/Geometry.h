/*
 * Gives the plain C structs POINT, SIZE and RECT a class layer that adds construction, comparison
 * and arithmetic but no data members. CRect builds on the other two: it takes a corner and a size,
 * and hands its corners, centre and extent back as CPoint and CSize. Edges are stored as given, so
 * a rectangle can be inverted until NormalizeRect is called, and the emptiness test counts such a
 * one as empty.
 */
#pragma once
// Points, sizes and rectangles with the framework's value semantics: a
// rectangle holds its left, top, right and bottom edges, right and bottom
// exclusive.

#include "platform/base/WinTypes.h"

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int ix, int iy) : POINT{ix, iy} {}
  CPoint(POINT p) : POINT(p) {}
  // Unpacks x from the low word and y from the high word. The cast to SHORT keeps the sign: a low
  // word of 0xFFFF gives x = -1, not 65535.
  explicit CPoint(LPARAM packed)
      : POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(packed))),
              static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(packed)))} {}
  void Offset(int dx, int dy) { x += dx; y += dy; }
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
  CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
  CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int w, int h) : SIZE{w, h} {}
  CSize(SIZE s) : SIZE(s) {}
  bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const CSize& o) const { return !(*this == o); }
};

// Compares edges, not areas: two empty rectangles at different places are unequal.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const RECT& a, const RECT& b) { return !(a == b); }

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // The division drops the fraction toward zero: edges 0 and 5 give 2, -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
  // Deflating by more than half the width crosses the edges: 0 and 4 deflated by 3 become 3 and 1,
  // which is empty, yet NormalizeRect would turn it into a width of 2.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void NormalizeRect() {
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
  }
  // Intersection; an empty result is the null rectangle, as the framework gives it.
  bool IntersectRect(const RECT& a, const RECT& b) {
    // Each edge is computed from the same edge of both inputs, so either input may be this
    // rectangle itself. Spans 0 to 10 and 10 to 20 only touch: left and right both become 10,
    // which is empty.
    left = a.left > b.left ? a.left : b.left;
    top = a.top > b.top ? a.top : b.top;
    right = a.right < b.right ? a.right : b.right;
    bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    if (IsRectEmpty()) { SetRectEmpty(); return false; }
    return true;
  }
  bool UnionRect(const RECT& a, const RECT& b) {
    const CRect ra(a), rb(b);
    // An empty input is left out, or a null rectangle would stretch the union to the origin. If
    // both are empty, the result keeps the edges of `b` and the call returns false.
    if (ra.IsRectEmpty()) { *this = rb; return !IsRectEmpty(); }
    if (rb.IsRectEmpty()) { *this = ra; return true; }
    left = a.left < b.left ? a.left : b.left;
    top = a.top < b.top ? a.top : b.top;
    right = a.right > b.right ? a.right : b.right;
    bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    return true;
  }
  // The pointer leads to this object, so a function writing through it changes the rectangle in
  // place.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};
