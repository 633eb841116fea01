#pragma once
// Helpers of the page-object tests: a surface with a device context on it,
// the box of pixels of one colour, BMP files built in memory, and a recorder
// of the fonts the objects ask for.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ObjectFont.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"

// A surface filled with one colour and a context drawing on it, as a window's
// client area is drawn on.
struct Canvas {
  Surface surface;
  CDC dc;
  Canvas(int w, int h, std::uint32_t fill = 0x405060, HWND owner = nullptr) : surface(w, h) {
    std::fill(surface.Data(), surface.Data() + static_cast<size_t>(w) * h, fill);
    dc.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, w, h), owner);
  }
  std::uint32_t At(int x, int y) const { return surface.Pixel(x, y) & 0xFFFFFF; }

  // The box of the pixels for which `pick` holds (empty when none).
  CRect BoxOf(const std::function<bool(std::uint32_t)>& pick) const {
    CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    bool any = false;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x)
        if (pick(At(x, y))) {
          any = true;
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return any ? box : CRect();
  }
  CRect BoxOfColour(std::uint32_t pixel) const {
    return BoxOf([pixel](std::uint32_t p) { return p == pixel; });
  }
  int Count(const std::function<bool(std::uint32_t)>& pick) const {
    int n = 0;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x) n += pick(At(x, y)) ? 1 : 0;
    return n;
  }
};

// Pixel value of a COLORREF on a surface (0x00RRGGBB).
inline std::uint32_t Px(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

// A 24-bit BMP file; `pixel(x, y)` gives 0x00RRGGBB with y counted from the top.
inline std::string BmpBytes(int w, int h, const std::function<std::uint32_t(int, int)>& pixel) {
  const int stride = (w * 3 + 3) & ~3;
  const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * h), fileSize = 54 + imageSize;
  std::string b(fileSize, '\0');
  auto put16 = [&](size_t at, std::uint32_t v) { b[at] = char(v & 0xFF); b[at + 1] = char((v >> 8) & 0xFF); };
  auto put32 = [&](size_t at, std::uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, fileSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  put16(26, 1);
  put16(28, 24);
  put32(34, imageSize);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = pixel(x, y);
      const size_t at = 54 + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * 3;
      b[at] = char(p & 0xFF);
      b[at + 1] = char((p >> 8) & 0xFF);
      b[at + 2] = char((p >> 16) & 0xFF);
    }
  return b;
}

// Records the font requests of page objects while it lives.
struct FontRequests {
  std::vector<LOGFONT> seen;
  FontRequests() {
    SetFontRequestObserver([this](const LOGFONT& lf) { seen.push_back(lf); });
  }
  ~FontRequests() { SetFontRequestObserver({}); }
};
