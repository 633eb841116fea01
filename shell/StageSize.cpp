#include "shell/StageSize.h"

#include <algorithm>

#include "media/menu/MMenu.h"

namespace {

// Beyond the largest screen a window can take; a button placed past it is a
// fault of the menu file, not a reason for a window larger than any display.
constexpr LONG kLargestStage = 4096;

}  // namespace

CSize StageHoldingButtons(const CMMenu& menu, CSize stage) {
  LONG right = stage.cx, bottom = stage.cy;
  for (int g = 0; g < menu.m_nGroups && g < CMMenu::kMaxGroups; ++g) {
    for (const CMenuItem* b : menu.m_groups[g]) {
      if (!b) continue;
      const CSize picture = b->GetDimensions();
      const int frames = std::max(b->FrameCount(), 1);
      if (picture.cx > 0 && picture.cy > 0) {
        right = std::max<LONG>(right, b->m_x + picture.cx);
        bottom = std::max<LONG>(bottom, b->m_y + picture.cy / frames);
      }
      RECT box{};
      if (b->m_rgn.GetSafeHandle() && b->m_rgn.GetRgnBox(&box) != 0) {
        right = std::max(right, box.right);
        bottom = std::max(bottom, box.bottom);
      }
    }
  }
  return CSize(std::min(right, kLargestStage), std::min(bottom, kLargestStage));
}
