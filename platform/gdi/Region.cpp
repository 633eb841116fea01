/*
 * Implements pixel sets as ordered bands of sorted spans, and the boolean operations on them.
 * Combine cuts both operands into strips at their y edges, CombineSpans does the same along x
 * within a strip, and AddBand stores the result, dropping empty strips and merging equal
 * neighbours. Lookup by binary search and the comparison of regions rely on that form.
 */
#include "platform/gdi/Region.h"

#include <algorithm>

SpanRegion SpanRegion::FromRect(int left, int top, int right, int bottom) {
  SpanRegion r;
  if (right > left && bottom > top) r.m_bands.push_back({top, bottom, {{left, right}}});
  return r;
}

// Only the last band is looked at, so callers must add bands from top to bottom. Rows 3 and 4 with
// equal spans end up as one band [3, 5).
void SpanRegion::AddBand(int y0, int y1, const std::vector<Span>& spans) {
  if (y1 <= y0 || spans.empty()) return;
  if (!m_bands.empty()) {
    Band& last = m_bands.back();
    if (last.y1 == y0 && last.spans == spans) {
      last.y1 = y1;
      return;
    }
  }
  m_bands.push_back({y0, y1, spans});
}

// Band order gives top and bottom directly, while left and right need a pass over the bands.
// Stored bands have at least one span, which front() and back() depend on.
CRect SpanRegion::Bounds() const {
  if (m_bands.empty()) return CRect();
  CRect r(m_bands.front().spans.front().x0, m_bands.front().y0, m_bands.front().spans.back().x1,
          m_bands.back().y1);
  for (const Band& b : m_bands) {
    r.left = std::min<LONG>(r.left, b.spans.front().x0);
    r.right = std::max<LONG>(r.right, b.spans.back().x1);
  }
  return r;
}

// Finds the first band that ends below y, which may still start below it: with bands [0, 2) and
// [5, 8), row 3 lands on the second and fails the y0 test. The pointer refers into the region, so
// changing the region can invalidate it.
const std::vector<Span>* SpanRegion::RowSpans(int y) const {
  auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                             [](int v, const Band& b) { return v < b.y1; });
  if (it == m_bands.end() || y < it->y0) return nullptr;
  return &it->spans;
}

bool SpanRegion::Contains(int x, int y) const {
  const std::vector<Span>* row = RowSpans(y);
  if (!row) return false;
  auto it = std::upper_bound(row->begin(), row->end(), x, [](int v, const Span& s) { return v < s.x1; });
  return it != row->end() && x >= it->x0;
}

void SpanRegion::Offset(int dx, int dy) {
  for (Band& b : m_bands) {
    b.y0 += dy;
    b.y1 += dy;
    for (Span& s : b.spans) {
      s.x0 += dx;
      s.x1 += dx;
    }
  }
}

// Comparing bands amounts to comparing pixels as long as touching spans and equal neighbouring
// bands have been merged by whoever built the regions.
bool SpanRegion::operator==(const SpanRegion& o) const {
  if (m_bands.size() != o.m_bands.size()) return false;
  for (size_t i = 0; i < m_bands.size(); ++i) {
    const Band& a = m_bands[i];
    const Band& b = o.m_bands[i];
    if (a.y0 != b.y0 || a.y1 != b.y1 || a.spans != b.spans) return false;
  }
  return true;
}

static bool Keep(bool inA, bool inB, SpanRegion::Op op) {
  switch (op) {
    case SpanRegion::Op::And: return inA && inB;
    case SpanRegion::Op::Or: return inA || inB;
    case SpanRegion::Op::Xor: return inA != inB;
    case SpanRegion::Op::Diff: return inA && !inB;
  }
  return false;
}

// Membership in a and b can only change at an edge, so testing each piece between two edges at its
// left end is enough. Xor of [0, 10) and [5, 15) has the edges 0, 5, 10, 15 and keeps [0, 5) and
// [10, 15). Both lists must be sorted, because ia and ib only move forward.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, SpanRegion::Op op) {
  std::vector<int> edges;
  edges.reserve(2 * (a.size() + b.size()));
  for (const Span& s : a) { edges.push_back(s.x0); edges.push_back(s.x1); }
  for (const Span& s : b) { edges.push_back(s.x0); edges.push_back(s.x1); }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Span> out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    int x0 = edges[i], x1 = edges[i + 1];
    while (ia < a.size() && a[ia].x1 <= x0) ++ia;
    while (ib < b.size() && b[ib].x1 <= x0) ++ib;
    bool inA = ia < a.size() && a[ia].x0 <= x0;
    bool inB = ib < b.size() && b[ib].x0 <= x0;
    if (!Keep(inA, inB, op)) continue;
    // Joins touching pieces, so that Or of the same two lists gives the single span [0, 15).
    if (!out.empty() && out.back().x1 == x0)
      out.back().x1 = x1;
    else
      out.push_back({x0, x1});
  }
  return out;
}

SpanRegion SpanRegion::Combine(const SpanRegion& a, const SpanRegion& b, Op op) {
  std::vector<int> ys;
  for (const Band& band : a.m_bands) { ys.push_back(band.y0); ys.push_back(band.y1); }
  for (const Band& band : b.m_bands) { ys.push_back(band.y0); ys.push_back(band.y1); }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<Span> kNone;
  SpanRegion out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y0 = ys[i], y1 = ys[i + 1];
    while (ia < a.m_bands.size() && a.m_bands[ia].y1 <= y0) ++ia;
    while (ib < b.m_bands.size() && b.m_bands[ib].y1 <= y0) ++ib;
    const std::vector<Span>& sa = (ia < a.m_bands.size() && a.m_bands[ia].y0 <= y0) ? a.m_bands[ia].spans : kNone;
    const std::vector<Span>& sb = (ib < b.m_bands.size() && b.m_bands[ib].y0 <= y0) ? b.m_bands[ib].spans : kNone;
    // No operation yields pixels where both operands have none.
    if (sa.empty() && sb.empty()) continue;
    out.AddBand(y0, y1, CombineSpans(sa, sb, op));
  }
  return out;
}
