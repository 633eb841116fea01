#pragma once
// Buttons: push and default push buttons, check boxes, radio buttons (an
// automatic radio button checks itself and clears the others of its group),
// group boxes and owner-drawn buttons; CBitmapButton shows bitmaps named
// after its caption.

#include <vector>

#include "platform/gdi/GdiClasses.h"
#include "platform/ui/controls/ControlWnd.h"

class CButton : public CControlWnd {
 public:
  BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetCheck() const { return m_check; }
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(BOOL pressed);
  UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  // Clicks the button as the mouse would.
  void Click();

  UINT OnGetDlgCode() override;

 protected:
  DWORD Kind() const { return GetStyle() & BS_TYPEMASK; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void Paint(CDC& dc) override;
  void AdoptState(CControlWnd& from) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;

  int m_check = BST_UNCHECKED;
  bool m_pushed = false;
  bool m_tracking = false;
};

class CBitmapButton : public CButton {
 public:
  // Bitmap resources by name; the up image is required.
  BOOL LoadBitmaps(LPCTSTR up, LPCTSTR down = nullptr, LPCTSTR focus = nullptr, LPCTSTR disabled = nullptr);
  BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
  // Takes over the dialog's button `id` and loads the bitmaps named after its
  // caption with "U", "D", "F" and "X" appended (any letter case).
  BOOL AutoLoad(UINT id, CWnd* parent);
  // Sizes the button to its up image.
  void SizeToContent();

  void DrawItem(LPDRAWITEMSTRUCT item) override;

  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};

// The controls of the group that starts at `first` (up to the next control
// with WS_GROUP), in tab order.
std::vector<HWND> ControlGroupFrom(HWND first);
// The group `control` belongs to.
std::vector<HWND> ControlGroupOf(HWND control);
