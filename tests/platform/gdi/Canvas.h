#pragma once
// A memory context over a fresh bitmap, and ways to look at its pixels.

#include <cstdint>
#include <string>

#include "platform/gdi/GdiApi.h"

struct Canvas {
  CDC dc;
  CBitmap bitmap;

  Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, fill);
  }
  Surface& Pixels() { return *bitmap.GetSurface(); }
  COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
  // One character a pixel: '#' where the pixel is `ink`, '.' elsewhere.
  std::string Row(int y, int x0, int x1, COLORREF ink) {
    std::string s;
    for (int x = x0; x < x1; ++x) s += At(x, y) == ink ? '#' : '.';
    return s;
  }
  std::string Column(int x, int y0, int y1, COLORREF ink) {
    std::string s;
    for (int y = y0; y < y1; ++y) s += At(x, y) == ink ? '#' : '.';
    return s;
  }
  int Count(COLORREF ink) {
    int n = 0;
    for (int y = 0; y < Pixels().Height(); ++y)
      for (int x = 0; x < Pixels().Width(); ++x) n += At(x, y) == ink;
    return n;
  }
};
