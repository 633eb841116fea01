#include "platform/gdi/Blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

void SurfaceSource::ReadRow(int y, int x, int count, std::uint32_t* out, std::uint8_t*) const {
  std::memcpy(out, m_s.Row(y) + x, static_cast<size_t>(count) * sizeof(std::uint32_t));
}

namespace {

// Source index for each destination offset along one axis (-1: outside the source).
std::vector<int> AxisMap(int destExtent, int srcCorner, int srcExtent, int srcLimit) {
  int n = std::abs(destExtent), m = std::abs(srcExtent);
  int s0 = srcExtent < 0 ? srcCorner + srcExtent : srcCorner;
  bool mirror = (destExtent < 0) != (srcExtent < 0);
  std::vector<int> map(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    long long j = (2LL * i + 1) * m / (2LL * n);
    if (mirror) j = m - 1 - j;
    long long s = s0 + j;
    map[static_cast<size_t>(i)] = (s >= 0 && s < srcLimit) ? static_cast<int>(s) : -1;
  }
  return map;
}

struct Row {
  int y;
  int x0;
  int x1;
};

}  // namespace

bool StretchToSurface(Surface& dst, const SpanRegion& clip, BlitRect to, const PixelSource* src, BlitRect from,
                      std::uint8_t rop, const Painter& pattern) {
  bool useSource = RopUsesSource(rop);
  if (useSource && !src) return false;
  if (to.w == 0 || to.h == 0) return true;
  if (useSource && (from.w == 0 || from.h == 0)) return true;
  const int dx0 = to.w < 0 ? to.x + to.w : to.x;
  const int dy0 = to.h < 0 ? to.y + to.h : to.y;
  CRect area(dx0, dy0, dx0 + std::abs(to.w), dy0 + std::abs(to.h));
  CRect bounds = clip.Bounds();
  CRect limit;
  if (!limit.IntersectRect(area, bounds) || !limit.IntersectRect(limit, CRect(0, 0, dst.Width(), dst.Height())))
    return true;
  SpanRegion visible = SpanRegion::Combine(clip, SpanRegion::FromRect(limit), SpanRegion::Op::And);
  if (visible.IsEmpty()) return true;

  std::vector<int> xmap, ymap;
  if (useSource) {
    xmap = AxisMap(to.w, from.x, from.w, src->Width());
    ymap = AxisMap(to.h, from.y, from.h, src->Height());
  }
  const bool oneToOne = useSource && to.w == from.w && to.h == from.h && to.w > 0 && to.h > 0 && !src->HasGaps();
  const bool usePattern = RopUsesPattern(rop);
  std::vector<std::uint32_t> srcRow, mapped, patRow;
  std::vector<std::uint8_t> mask, mappedMask;
  int cachedRow = -1;
  // Only the source columns the map reaches are read: a narrow strip of a
  // wide picture costs its own width, not the picture's.
  int srcFirst = 0, srcLast = -1;
  if (useSource) {
    srcRow.resize(static_cast<size_t>(src->Width()));
    mask.resize(static_cast<size_t>(src->Width()));
    srcFirst = src->Width();
    for (int sx : xmap) {
      if (sx < 0) continue;
      srcFirst = std::min(srcFirst, sx);
      srcLast = std::max(srcLast, sx);
    }
  }

  for (const SpanRegion::Band& band : visible.Bands()) {
    for (int y = band.y0; y < band.y1; ++y) {
      int sy = useSource ? ymap[static_cast<size_t>(y - dy0)] : 0;
      if (useSource && sy < 0) continue;
      std::uint32_t* row = dst.Row(y);
      for (const Span& span : band.spans) {
        int x0 = span.x0, x1 = span.x1, count = x1 - x0;
        if (oneToOne && rop == 0xCC) {
          // Plain copy: read straight into the destination, trimmed to the source.
          int first = x0, last = x1;
          while (first < last && xmap[static_cast<size_t>(first - dx0)] < 0) ++first;
          while (last > first && xmap[static_cast<size_t>(last - 1 - dx0)] < 0) --last;
          if (last > first) src->ReadRow(sy, xmap[static_cast<size_t>(first - dx0)], last - first, row + first, nullptr);
          continue;
        }
        if (useSource && sy != cachedRow) {
          if (srcLast >= srcFirst) {
            const size_t first = static_cast<size_t>(srcFirst), count = static_cast<size_t>(srcLast - srcFirst + 1);
            std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(first), count, 1);
            src->ReadRow(sy, srcFirst, static_cast<int>(count), srcRow.data() + first, mask.data() + first);
          }
          cachedRow = sy;
        }
        if (rop == 0xCC && !src->HasGaps()) {
          // Plain stretched copy.
          const int* map = xmap.data() + (x0 - dx0);
          for (int i = 0; i < count; ++i)
            if (map[i] >= 0) row[x0 + i] = srcRow[static_cast<size_t>(map[i])];
          continue;
        }
        mapped.resize(static_cast<size_t>(count));
        mappedMask.assign(static_cast<size_t>(count), 1);
        if (useSource) {
          for (int i = 0; i < count; ++i) {
            int sx = xmap[static_cast<size_t>(x0 + i - dx0)];
            if (sx < 0 || !mask[static_cast<size_t>(sx)]) {
              mappedMask[static_cast<size_t>(i)] = 0;
              continue;
            }
            mapped[static_cast<size_t>(i)] = srcRow[static_cast<size_t>(sx)];
          }
        }
        patRow.assign(static_cast<size_t>(count), 0);
        if (usePattern)
          for (int i = 0; i < count; ++i) pattern.Sample(x0 + i, y, patRow[static_cast<size_t>(i)]);
        for (int i = 0; i < count; ++i) {
          if (!mappedMask[static_cast<size_t>(i)]) continue;
          std::uint32_t& d = row[x0 + i];
          d = ApplyRop3(rop, patRow[static_cast<size_t>(i)], mapped[static_cast<size_t>(i)] & 0xFFFFFF, d & 0xFFFFFF);
        }
      }
    }
  }
  return true;
}
