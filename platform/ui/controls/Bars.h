#pragma once
// Bars: the trackbar (CSliderCtrl), the progress bar and the scroll bar
// control. The trackbar and the scroll bar report to their parent with
// WM_HSCROLL or WM_VSCROLL (the control's handle in lParam) as the user
// drags or clicks them; a derived class may hook the mouse before or after
// the control's own handling by overriding OnLButtonDown/OnLButtonUp and
// calling the base.

#include "platform/ui/controls/ControlWnd.h"

class CSliderCtrl : public CControlWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
  void GetRange(int& minPos, int& maxPos) const;
  void SetRangeMin(int minPos, BOOL redraw = FALSE) { SetRange(minPos, m_max, redraw); }
  void SetRangeMax(int maxPos, BOOL redraw = FALSE) { SetRange(m_min, maxPos, redraw); }
  int GetRangeMin() const { return m_min; }
  int GetRangeMax() const { return m_max; }
  void SetPos(int pos);
  int GetPos() const { return m_pos; }
  void SetTicFreq(int frequency);
  BOOL SetTic(int pos);
  void ClearTics(BOOL redraw = FALSE);
  int GetNumTics() const;
  int SetPageSize(int size);
  int GetPageSize() const { return m_page; }
  int SetLineSize(int size);
  int GetLineSize() const { return m_line; }
  void GetThumbRect(LPRECT rect) const;
  void GetChannelRect(LPRECT rect) const;

  UINT OnGetDlgCode() override { return DLGC_WANTARROWS; }

 protected:
  void Paint(CDC& dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

  bool Vertical() const { return (GetStyle() & TBS_VERT) != 0; }
  int PosFromPoint(CPoint point) const;
  void Report(UINT code);
  void MoveTo(int pos, UINT code);

  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  int m_ticFreq = 1;
  int m_page = 20;
  int m_line = 1;
  std::vector<int> m_tics;
  bool m_dragging = false;
  int m_dragOffset = 0;
};

class CProgressCtrl : public CControlWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  int SetPos(int pos);
  int GetPos() const { return m_pos; }
  int OffsetPos(int delta);
  int SetStep(int step);
  // Advances by the step; past the upper end it starts again at the lower.
  int StepIt();

 protected:
  void Paint(CDC& dc) override;

  int m_lower = 0;
  int m_upper = 100;
  int m_pos = 0;
  int m_step = 10;
};

class CScrollBar : public CControlWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetScrollPos() const { return m_pos; }
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  void GetScrollRange(LPINT minPos, LPINT maxPos) const;
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const;
  void ShowScrollBar(BOOL show = TRUE) { ShowWindow(show ? SW_SHOW : SW_HIDE); }
  int GetScrollLimit() const;
  UINT OnGetDlgCode() override { return DLGC_WANTARROWS; }

 protected:
  void Paint(CDC& dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

  bool Vertical() const { return (GetStyle() & SBS_VERT) != 0; }
  struct Layout {
    CRect up, down, thumb, track;
  };
  Layout Lay() const;
  void Report(UINT code, int pos = 0);

  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  UINT m_page = 0;
  bool m_dragging = false;
  int m_dragOffset = 0;
  int m_trackPos = 0;
};

// Scroll information of a window's own bars (SB_HORZ, SB_VERT) or of a scroll
// bar control (SB_CTL).
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
