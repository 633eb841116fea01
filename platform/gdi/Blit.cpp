/*
 * Transfers pixel rows from a PixelSource to a Surface, with scaling, mirroring and a ternary
 * raster operation. StretchToSurface cuts the clip down to the part of the destination that can be
 * written, has AxisMap build one lookup table per axis, and then walks the visible bands row by
 * row. Each span takes one of four paths: direct copy, mapped copy, plain and/or, or the general
 * ApplyRop3 loop. The work vectors are thread_local and keep old contents, so whatever a path
 * relies on has to be set again within the same call.
 */
#include "platform/gdi/Blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// A surface has a pixel everywhere, so the mask is ignored and may be null. The memcpy checks no
// bounds: the caller must keep x to x + count inside the row.
void SurfaceSource::ReadRow(int y, int x, int count, std::uint32_t* out, std::uint8_t*) const {
  std::memcpy(out, m_s.Row(y) + x, static_cast<size_t>(count) * sizeof(std::uint32_t));
}

namespace {

// Source index for each destination offset along one axis (-1: outside the source).
void AxisMap(std::vector<int>& map, int destExtent, int srcCorner, int srcExtent, int srcLimit) {
  int n = std::abs(destExtent), m = std::abs(srcExtent);
  // A negative extent starts at its far end: corner 10 with extent -4 gives s0 = 6 and covers 6 to
  // 9.
  int s0 = srcExtent < 0 ? srcCorner + srcExtent : srcCorner;
  // Two negative extents cancel out; only differing signs flip the axis.
  bool mirror = (destExtent < 0) != (srcExtent < 0);
  map.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Samples at the centre of each destination pixel, in 64 bits so that the product cannot
    // overflow. Stretching 2 to 4 gives 0, 0, 1, 1; shrinking 4 to 2 gives 1, 3.
    long long j = (2LL * i + 1) * m / (2LL * n);
    if (mirror) j = m - 1 - j;
    long long s = s0 + j;
    map[static_cast<size_t>(i)] = (s >= 0 && s < srcLimit) ? static_cast<int>(s) : -1;
  }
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
  // This is the only failure. Empty rectangles and fully clipped ones return true with nothing
  // drawn.
  if (useSource && !src) return false;
  if (to.w == 0 || to.h == 0) return true;
  if (useSource && (from.w == 0 || from.h == 0)) return true;
  const int dx0 = to.w < 0 ? to.x + to.w : to.x;
  const int dy0 = to.h < 0 ? to.y + to.h : to.y;
  CRect area(dx0, dy0, dx0 + std::abs(to.w), dy0 + std::abs(to.h));
  CRect bounds = clip.Bounds();
  CRect limit;
  // Cutting to the surface as well as to the clip keeps every later row[x] write inside dst, and
  // cutting to area keeps the xmap and ymap indexes in range.
  if (!limit.IntersectRect(area, bounds) || !limit.IntersectRect(limit, CRect(0, 0, dst.Width(), dst.Height())))
    return true;
  SpanRegion visible = clip.IsRect() ? SpanRegion::FromRect(limit)
                                     : SpanRegion::Combine(clip, SpanRegion::FromRect(limit), SpanRegion::Op::And);
  if (visible.IsEmpty()) return true;

  // Work rows of this thread, kept between calls: effects blit many small
  // strips a tick.
  thread_local std::vector<int> xmap, ymap;
  if (useSource) {
    AxisMap(xmap, to.w, from.x, from.w, src->Width());
    AxisMap(ymap, to.h, from.y, from.h, src->Height());
  }
  // Equal positive extents make xmap run in consecutive columns, so one ReadRow can serve a whole
  // span. Sources with gaps are excluded because the direct read passes no mask.
  const bool oneToOne = useSource && to.w == from.w && to.h == from.h && to.w > 0 && to.h > 0 && !src->HasGaps();
  const bool usePattern = RopUsesPattern(rop);
  thread_local std::vector<std::uint32_t> srcRow, mapped, patRow;
  thread_local std::vector<std::uint8_t> mask, mappedMask;
  // Remembers which source row srcRow holds. When stretching downwards, neighbouring destination
  // rows share a source row, which is then read once.
  int cachedRow = -1;
  // Only the source columns the map reaches are read and held: a narrow
  // strip of a wide picture costs its own width, not the picture's.
  int srcFirst = 0, srcLast = -1;
  if (useSource) {
    // The starting values form an empty range (Width() to -1). If no column maps into the source
    // it stays empty and nothing is read.
    srcFirst = src->Width();
    for (int sx : xmap) {
      if (sx < 0) continue;
      srcFirst = std::min(srcFirst, sx);
      srcLast = std::max(srcLast, sx);
    }
    if (srcLast >= srcFirst) {
      srcRow.resize(static_cast<size_t>(srcLast - srcFirst + 1));
      mask.resize(srcRow.size());
    }
  }

  for (const SpanRegion::Band& band : visible.Bands()) {
    for (int y = band.y0; y < band.y1; ++y) {
      // The maps are indexed by offset from the normalised corner (dx0, dy0), not by surface
      // coordinate.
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
            // ReadRow only clears mask entries, so they must be set to 1 before each read or gaps
            // of the previous row would remain.
            std::fill(mask.begin(), mask.end(), 1);
            src->ReadRow(sy, srcFirst, static_cast<int>(srcRow.size()), srcRow.data(), mask.data());
          }
          cachedRow = sy;
        }
        if (rop == 0xCC && !src->HasGaps()) {
          // Plain stretched copy.
          const int* map = xmap.data() + (x0 - dx0);
          for (int i = 0; i < count; ++i)
            if (map[i] >= 0) row[x0 + i] = srcRow[static_cast<size_t>(map[i] - srcFirst)];
          continue;
        }
        if ((rop == 0x88 || rop == 0xEE) && !src->HasGaps()) {
          // The mask and image passes of a transparent picture: and, or.
          const int* map = xmap.data() + (x0 - dx0);
          for (int i = 0; i < count; ++i) {
            if (map[i] < 0) continue;
            // Only the low 24 bits take part. The result of either operation therefore has a zero
            // top byte.
            const std::uint32_t v = srcRow[static_cast<size_t>(map[i] - srcFirst)] & 0xFFFFFF;
            std::uint32_t& d = row[x0 + i];
            d = rop == 0x88 ? (d & v) : ((d & 0xFFFFFF) | v);
          }
          continue;
        }
        mapped.resize(static_cast<size_t>(count));
        // Starts with every pixel enabled. Without a source it stays so, and the values left in
        // mapped do not matter, since the operation does not use them.
        mappedMask.assign(static_cast<size_t>(count), 1);
        if (useSource) {
          for (int i = 0; i < count; ++i) {
            int sx = xmap[static_cast<size_t>(x0 + i - dx0)];
            // The sign test must come first, because a column of -1 would index before the start
            // of mask.
            if (sx < 0 || !mask[static_cast<size_t>(sx - srcFirst)]) {
              mappedMask[static_cast<size_t>(i)] = 0;
              continue;
            }
            mapped[static_cast<size_t>(i)] = srcRow[static_cast<size_t>(sx - srcFirst)];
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
