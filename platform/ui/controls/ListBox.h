#pragma once
// List boxes: sorted or in insertion order, one selection or none
// (LBS_NOSEL), LBN_SELCHANGE and LBN_DBLCLK for LBS_NOTIFY, a vertical
// scroll bar shown while rows are hidden, FindString by prefix. Sideways
// there is never anything to scroll (no horizontal extent is set), so a
// horizontal bar is hidden. LBS_DISABLENOSCROLL keeps both bars shown.

#include "platform/ui/controls/ControlWnd.h"
#include "platform/ui/controls/Look.h"
#include "platform/ui/controls/StringList.h"

class CListBox : public CControlWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const { return m_items.Count(); }
  int GetCurSel() const { return m_sel; }
  int SetCurSel(int index);
  int GetText(int index, CString& text) const;
  int GetText(int index, LPTSTR buffer) const;
  int GetTextLen(int index) const;
  int FindString(int start, LPCTSTR text) const;
  int FindStringExact(int start, LPCTSTR text) const;
  int SelectString(int start, LPCTSTR text);
  int SetTopIndex(int index);
  int GetTopIndex() const { return m_top; }
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  int GetItemHeight(int) const { return ItemHeight(); }
  int SetItemHeight(int, UINT height);
  // The row under a client point, or -1.
  int ItemFromPoint(CPoint point) const;

  UINT OnGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

 protected:
  CFont* FallbackFont() const override { return look::FieldCFont(); }
  void Paint(CDC& dc) override;
  void AdoptState(CControlWnd& from) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

  int ItemHeight() const { return m_itemHeight > 0 ? m_itemHeight : 16; }
  int VisibleRows() const;
  void UpdateScroll();
  void EnsureVisible(int index);
  void SelectFromUser(int index);

  StringList m_items;
  int m_sel = -1;
  int m_top = 0;
  int m_itemHeight = 0;
  // The vertical bar the list was made with (shown while rows are hidden).
  RequestedBar m_verticalBar;
};
