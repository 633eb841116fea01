#pragma once
// The spin (up-down) control with a buddy window: UDS_AUTOBUDDY takes the
// control created just before it, UDS_ALIGNRIGHT sits inside the buddy's
// right edge, UDS_SETBUDDYINT writes the position into the buddy as a
// decimal integer (and reads it back from there), UDS_ARROWKEYS lets the
// buddy's Up and Down keys move it. The range may run either way.

#include "platform/ui/controls/ControlWnd.h"

class CSpinButtonCtrl : public CControlWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  DWORD GetRange() const;
  int SetPos(int pos);
  int GetPos() const;
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
  int SetBase(int base);
  // Moves by `steps` (positive: towards the upper end), as the arrows do.
  void Step(int steps);

 protected:
  void Paint(CDC& dc) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void Attach(HWND buddy);
  void ShowInBuddy();

  int m_lower = 100;
  int m_upper = 0;
  int m_pos = 0;
  HWND m_buddy = nullptr;
  int m_pressed = 0;  // 1 upper arrow, -1 lower arrow
};

// The buddy's Up and Down keys go to its spin control.
void SetArrowKeyTarget(HWND buddy, HWND spin);
HWND ArrowKeyTarget(HWND buddy);
