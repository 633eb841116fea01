#pragma once
// A tool bar: a row of buttons with pictures cut from one bitmap strip,
// placed along the top or the bottom of its parent's client area (with a
// line on its inner edge), sending WM_COMMAND with a button's command id to
// its parent when the button is clicked.

#include <vector>

#include "platform/gdi/GdiClasses.h"
#include "platform/ui/controls/ControlWnd.h"

// A tool bar resource: the size of one picture and the command of each
// button (ID_SEPARATOR for a gap); its pictures are res/toolbar<N>.bmp.
void RegisterToolBarResource(UINT id, CSize imageSize, std::vector<UINT> commands);

class CToolBar : public CControlWnd {
 public:
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
  BOOL LoadToolBar(UINT id);
  BOOL LoadBitmap(UINT id);
  BOOL SetButtons(const UINT* ids, int count);
  void SetSizes(CSize button, CSize image);
  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  UINT GetItemID(int index) const;
  void GetItemRect(int index, LPRECT rect) const;
  int CommandToIndex(UINT id) const;
  void SetButtonStyle(int index, UINT style);
  UINT GetButtonStyle(int index) const;
  void SetBarStyle(DWORD style) { m_barStyle = style; RecalcLayout(); }
  DWORD GetBarStyle() const { return m_barStyle; }
  void EnableButton(UINT id, BOOL enable);
  // Places the bar along its parent's edge; call when the parent's size changes.
  void RecalcLayout();
  int BarHeight() const { return m_buttonSize.cy + 6; }

 protected:
  void Paint(CDC& dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  int HitButton(CPoint point) const;

  struct Button {
    UINT id = 0;
    UINT style = 0;
    int image = -1;
    bool enabled = true;
  };
  std::vector<Button> m_buttons;
  CBitmap m_bitmap;
  CSize m_imageSize{16, 15};
  CSize m_buttonSize{23, 22};
  DWORD m_barStyle = CBRS_ALIGN_TOP;
  int m_hot = -1;
  int m_pressed = -1;
};
