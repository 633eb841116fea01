#pragma once
// The first visible row after a vertical scroll request, for controls that
// scroll by rows (list box, list control, multi-line edit).

#include <algorithm>

#include "platform/ui/UiTypes.h"

// The new top row for scroll code `code` (SB_...), the thumb position `pos`,
// the current top row, the rows one page shows and the rows there are; -1
// for a code that does not scroll.
inline int ScrolledTopRow(UINT code, UINT pos, int top, int pageRows, int rowCount) {
  const int maxTop = std::max(0, rowCount - pageRows);
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= pageRows; break;
    case SB_PAGEDOWN: top += pageRows; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = static_cast<int>(pos); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = maxTop; break;
    default: return -1;
  }
  return std::clamp(top, 0, maxTop);
}
