/*
 * Gives the control tests two helpers with no shared state: one forces a window tree to paint at
 * once, the other builds a one-colour BMP in memory.
 */
#include "tests/platform/ui/controls/ControlsTestSupport.h"

#include <cstring>

#include "platform/ui/WindowSystem.h"

void PaintNow(HWND hwnd) {
  ::UpdateWindow(hwnd);
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return;
  // Walks a copy of the child list, so a paint handler that adds or removes windows cannot
  // invalidate the loop.
  for (auto& child : std::vector<WindowRef>(r->children)) PaintNow(child->handle);
}

std::string SolidBmp(int width, int height, COLORREF color) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
  int stride = (width * 3 + 3) / 4 * 4;
  std::string bytes(54 + static_cast<size_t>(stride) * static_cast<size_t>(height), '\0');
  auto put16 = [&](size_t at, unsigned v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](size_t at, unsigned v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<unsigned>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<unsigned>(width));
  put32(22, static_cast<unsigned>(height));
  put16(26, 1);
  put16(28, 24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      size_t at = 54 + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 3;
      bytes[at] = static_cast<char>(GetBValue(color));
      bytes[at + 1] = static_cast<char>(GetGValue(color));
      bytes[at + 2] = static_cast<char>(GetRValue(color));
    }
  }
  return bytes;
}
