#pragma once
// The program's one top-level window: borderless, exactly the stage size,
// centred on the screen, with no caption, menu or bars; the courseware draws
// everything inside it through the view. Destroying it ends the program.

#include "platform/ui/DocView.h"

class CMainFrame : public CFrameWnd {
 public:
  CMainFrame() = default;

  // Makes the frame window (hidden: start-up shows it) and `view` inside it,
  // filling it. Null when either window could not be made. Both objects
  // delete themselves when their windows go; a view whose window was never
  // made is the caller's.
  static CMainFrame* CreateWithView(CView* view);

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

// The window name of the main frame.
extern const char kMainFrameTitle[];
