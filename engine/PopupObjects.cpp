// The popup object's frame brush: the background of the window the popup
// page is shown in.

#include "engine/ActionObjects.h"

COLORREF CQMPopwnd::FrameColor(int style) {
  switch (style) {
    case 1:
    case 5: return 0xC0C0C0;
    case 2: return 0xFFFF00;
    case 3: return 0x640500;
    case 4: return 0x7D7D7D;
    case 7:
    case 8:
    case 9: return 0x000000;
    default: return 0xFFFFFF;  // 6 and every other style
  }
}

void CQMPopwnd::CreateFrameBrush() {
  m_brFrame.DeleteObject();
  m_brFrame.CreateSolidBrush(FrameColor(m_nFrameStyle));
}
