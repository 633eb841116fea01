#pragma once
// The sound option screen: a prompt screen whose first three buttons show
// and flip the music, cue-sound and wave switches ("ACT_MIDICTRL",
// "ACT_SWAVCTRL", "ACT_RWAVCTRL"). The switches change for this run only.

#include "runtime/panels/PanelScreen.h"

class CDlgOption : public CPanelScreen {
 public:
  using CPanelScreen::CPanelScreen;

  BOOL OnInitDialog() override;

 protected:
  // The cue-sound switch sounds one press whichever way it flips.
  void OnLButtonDown(UINT flags, CPoint point) override;
};
