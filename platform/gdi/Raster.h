#pragma once
// Raster operations on 0x00RRGGBB pixels and the painters that fill spans of
// a surface with a pen colour or a brush (solid, hatched or patterned).

#include <cstdint>
#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

// A ternary raster operation (the high word of SRCCOPY etc.) on pattern,
// source and destination, bit by bit.
inline std::uint32_t ApplyRop3(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (rop) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    std::uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r & 0xFFFFFF;
}

// A binary raster operation (R2_ mode) of pen and destination.
inline std::uint32_t ApplyRop2(int mode, std::uint32_t p, std::uint32_t d) {
  if (mode == R2_COPYPEN) return p;
  int table = (mode - 1) & 0xF;
  std::uint32_t r = 0;
  for (int i = 0; i < 4; ++i) {
    if (!((table >> i) & 1)) continue;
    r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  }
  return r & 0xFFFFFF;
}

inline bool RopUsesSource(std::uint8_t rop) { return (((rop >> 2) ^ rop) & 0x33) != 0; }
inline bool RopUsesPattern(std::uint8_t rop) { return (((rop >> 4) ^ rop) & 0x0F) != 0; }

// The 8x8 hatch cell: true where the hatch line is.
bool HatchBit(int hatch, int x, int y);

// What fills a span: a solid colour, or a brush pattern aligned to the
// device origin. Hatch gaps take the background colour when opaque and are
// left alone when transparent; a monochrome pattern maps black to the text
// colour and white to the background colour.
struct Painter {
  enum class Kind { None, Solid, Hatch, Pattern };
  Kind kind = Kind::None;
  std::uint32_t color = 0;      // solid colour or hatch line colour
  int hatch = 0;
  std::uint32_t background = 0xFFFFFF;
  bool opaque = true;
  std::shared_ptr<const Surface> pattern;
  bool monochrome = false;
  std::uint32_t textColor = 0;
  int rop2 = R2_COPYPEN;
  int originX = 0;              // surface position of the device origin
  int originY = 0;

  bool Paints() const { return kind != Kind::None && rop2 != R2_NOP; }
  // The brush value at a surface pixel, and whether that pixel is painted.
  bool Sample(int x, int y, std::uint32_t& out) const;
  void FillSpan(Surface& s, int y, int x0, int x1) const;
};

// Paints every pixel of the shape that lies inside the clip.
void PaintRegion(Surface& surface, const SpanRegion& shape, const SpanRegion& clip, const Painter& painter);
