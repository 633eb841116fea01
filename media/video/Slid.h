#pragma once
// Sliders that tell their parent when the user starts and ends a drag
// (UM_SLIDERDRAG, wParam 1 and 0) and where the thumb was let go
// (UM_SLIDERPOS, wParam the position), sent synchronously. CSlid reports
// after the control has handled the mouse, CSlid2 before it; CSlid2 also
// paints itself from two bitmaps: the track (resource 148, 244 × 32) and the
// thumb (resource 147, drawn at the thumb rectangle).

#include "media/PrivateMessages.h"
#include "platform/ui/controls/Bars.h"

constexpr UINT kSliderTrackBitmap = 148;
constexpr UINT kSliderThumbBitmap = 147;

class CSlid : public CSliderCtrl {
 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
};

class CSlid2 : public CSliderCtrl {
 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void Paint(CDC& dc) override;
};
