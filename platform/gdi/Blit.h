#pragma once
// Block transfers: a source rectangle scaled nearest-neighbour onto a
// destination rectangle through a ternary raster operation. Rectangles are
// given as a corner and signed extents; a negative extent covers the pixels
// between corner + extent and corner, and extents of opposite signs mirror.
// Source pixels outside the source are never read: what they would cover is
// left as it was.

#include <cstdint>

#include "platform/gdi/Raster.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

class PixelSource {
 public:
  virtual ~PixelSource() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Writes count pixels of row y (0 = top) from column x. A source with gaps
  // (run-length pictures skip pixels) clears mask entries it does not cover.
  virtual void ReadRow(int y, int x, int count, std::uint32_t* out, std::uint8_t* mask) const = 0;
  virtual bool HasGaps() const { return false; }
};

// Pixels of a surface.
class SurfaceSource : public PixelSource {
 public:
  explicit SurfaceSource(const Surface& s) : m_s(s) {}
  int Width() const override { return m_s.Width(); }
  int Height() const override { return m_s.Height(); }
  void ReadRow(int y, int x, int count, std::uint32_t* out, std::uint8_t* mask) const override;

 private:
  const Surface& m_s;
};

struct BlitRect {
  int x;
  int y;
  int w;
  int h;
};

// Draws src's rectangle (rows counted from the top) into dst's rectangle,
// inside clip. With a null source only the pattern and destination take
// part. Returns false when nothing could be drawn for want of a source.
bool StretchToSurface(Surface& dst, const SpanRegion& clip, BlitRect to, const PixelSource* src, BlitRect from,
                      std::uint8_t rop, const Painter& pattern);
