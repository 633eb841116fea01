#pragma once
// The player window's tool bar: play, stop, pause, forward and back, with
// pictures of our own drawn at creation.

#include "platform/ui/controls/ToolBar.h"

class CVideoToolBar : public CToolBar {
 public:
  // Creates the bar in its parent and places it at `rect` (client coordinates).
  BOOL CreateButtons(CWnd* parent, const CRect& rect);
};
