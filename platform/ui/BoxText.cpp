#include "platform/ui/BoxText.h"

#include <algorithm>

namespace {
constexpr int kLineHeight = 16;
constexpr int kHalfWidth = 7;
}

CSize MeasureBoxText(const CString& text) {
  int width = 0, lines = 1, line = 0;
  for (char c : text.view()) {
    if (c == '\n') {
      width = std::max(width, line);
      line = 0;
      ++lines;
    } else if (c != '\r') {
      line += kHalfWidth;
    }
  }
  width = std::max(width, line);
  return CSize(width, lines * kLineHeight);
}

void DrawBoxText(Surface&, CPoint, const CRect&, const CRect&, const CString&, std::uint32_t) {}
