#pragma once
// Small helpers for the text tests: fonts by name and height, and the box of
// the pixels that differ from the background.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/Surface.h"
#include "platform/gdi/text/TextRenderer.h"

inline LOGFONT Font(const char* face, int height, int width = 0, int weight = FW_NORMAL) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
  return lf;
}

inline Surface WhiteSurface(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.SetPixel(x, y, 0xFFFFFF);
  return s;
}

// The bounding box of every pixel that is not `background` (empty if none).
inline RECT InkBox(const Surface& s, std::uint32_t background = 0xFFFFFF) {
  RECT box{s.Width(), s.Height(), 0, 0};
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel(x, y) != background) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  if (box.right <= box.left) box = {0, 0, 0, 0};
  return box;
}

inline int InkCount(const Surface& s, std::uint32_t background = 0xFFFFFF) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) n += s.Pixel(x, y) != background;
  return n;
}

constexpr RECT kNoClip{-100000, -100000, 100000, 100000};
