#pragma once
// A set of pixels kept as horizontal bands: each band covers rows [y0, y1)
// and holds sorted, disjoint spans [x0, x1). Regions, clipping and every
// filled shape are such sets, so a region and the shape it was made from
// cover exactly the same pixels.

#include <vector>

#include "platform/base/Geometry.h"

struct Span {
  int x0;
  int x1;
  bool operator==(const Span& o) const { return x0 == o.x0 && x1 == o.x1; }
};

class SpanRegion {
 public:
  struct Band {
    int y0;
    int y1;
    std::vector<Span> spans;
  };

  SpanRegion() = default;
  static SpanRegion FromRect(int left, int top, int right, int bottom);
  static SpanRegion FromRect(const RECT& r) { return FromRect(r.left, r.top, r.right, r.bottom); }

  // Builders add rows in increasing y; equal neighbouring rows share a band.
  void AddRow(int y, const std::vector<Span>& spans) { AddBand(y, y + 1, spans); }
  void AddBand(int y0, int y1, const std::vector<Span>& spans);

  bool IsEmpty() const { return m_bands.empty(); }
  bool IsRect() const { return m_bands.size() == 1 && m_bands[0].spans.size() == 1; }
  CRect Bounds() const;
  bool Contains(int x, int y) const;
  // The spans of row y, or null when the row is empty.
  const std::vector<Span>* RowSpans(int y) const;
  const std::vector<Band>& Bands() const { return m_bands; }
  void Offset(int dx, int dy);
  bool operator==(const SpanRegion& o) const;

  enum class Op { And, Or, Xor, Diff };
  static SpanRegion Combine(const SpanRegion& a, const SpanRegion& b, Op op);
  SpanRegion Intersect(const SpanRegion& o) const { return Combine(*this, o, Op::And); }

  // Calls f(y, x0, x1) for every span of every row.
  template <typename F>
  void ForEachSpan(F&& f) const {
    for (const Band& b : m_bands)
      for (int y = b.y0; y < b.y1; ++y)
        for (const Span& s : b.spans) f(y, s.x0, s.x1);
  }

 private:
  std::vector<Band> m_bands;
};

// Spans of the boolean combination of two sorted span lists.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, SpanRegion::Op op);
