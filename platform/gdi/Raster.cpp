/*
 * Turns pixel sets into painted pixels. PaintRegion narrows a shape to the clip and hands the
 * remaining row spans to Painter::FillSpan, which cuts them to the surface, asks Sample for the
 * brush value and mixes it with the destination through the binary raster operation.
 */
#include "platform/gdi/Raster.h"

#include <algorithm>

// Masking also wraps negative values upwards: -1 gives 7, where v % 8 would give -1.
static int Mod8(int v) { return v & 7; }

bool HatchBit(int hatch, int x, int y) {
  x = Mod8(x);
  y = Mod8(y);
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

bool Painter::Sample(int x, int y, std::uint32_t& out) const {
  switch (kind) {
    case Kind::None: return false;
    case Kind::Solid: out = color; return true;
    case Kind::Hatch:
      if (HatchBit(hatch, x - originX, y - originY)) { out = color; return true; }
      if (!opaque) return false;
      out = background;
      return true;
    case Kind::Pattern: {
      if (!pattern || pattern->Width() <= 0 || pattern->Height() <= 0) return false;
      int w = pattern->Width(), h = pattern->Height();
      // The remainder of a negative offset is negative in C++, so w is added and the modulo
      // repeated: offset -3 with w 8 gives column 5.
      int px = ((x - originX) % w + w) % w, py = ((y - originY) % h + h) % h;
      std::uint32_t v = pattern->Row(py)[px] & 0xFFFFFF;
      out = monochrome ? (v == 0 ? textColor : background) : v;
      return true;
    }
  }
  return false;
}

void Painter::FillSpan(Surface& s, int y, int x0, int x1) const {
  if (!Paints()) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, s.Width());
  if (y < 0 || y >= s.Height() || x0 >= x1) return;
  std::uint32_t* row = s.Row(y);
  if (kind == Kind::Solid && rop2 == R2_COPYPEN) {
    std::fill(row + x0, row + x1, color);
    return;
  }
  for (int x = x0; x < x1; ++x) {
    std::uint32_t p;
    // Pixels that Sample declines, such as the gaps of a transparent hatch, keep their value.
    if (Sample(x, y, p)) row[x] = ApplyRop2(rop2, p, row[x] & 0xFFFFFF);
  }
}

void PaintRegion(Surface& surface, const SpanRegion& shape, const SpanRegion& clip, const Painter& painter) {
  if (!painter.Paints() || shape.IsEmpty() || clip.IsEmpty()) return;
  // Clamping is enough for a rectangular clip and saves building an intersection. A span wholly
  // outside ends with x0 >= x1, which FillSpan drops.
  if (clip.IsRect()) {
    const CRect c = clip.Bounds();
    shape.ForEachSpan([&](int y, int x0, int x1) {
      if (y < c.top || y >= c.bottom) return;
      painter.FillSpan(surface, y, std::max<int>(x0, c.left), std::min<int>(x1, c.right));
    });
    return;
  }
  SpanRegion::Combine(shape, clip, SpanRegion::Op::And).ForEachSpan([&](int y, int x0, int x1) {
    painter.FillSpan(surface, y, x0, x1);
  });
}
