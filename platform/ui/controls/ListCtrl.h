#pragma once
// The list-view control in report view: columns, rows of items and
// sub-items held as text, one selection, a header unless
// LVS_NOCOLUMNHEADER, owner-drawn rows (LVS_OWNERDRAWFIXED: DrawItem gets
// each visible row, its left edge moved by the horizontal scroll), and the
// reflected NM_CLICK when a press is released on the list. Reading a row
// that does not exist gives "" and writing one does nothing.

#include <vector>

#include "platform/ui/controls/ControlWnd.h"

// Image lists only lend their height to the rows of a list view.
class CImageList {
 public:
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  int m_cx = 0;
  int m_cy = 0;
  bool m_created = false;
};
constexpr UINT ILC_COLOR = 0x0;
constexpr UINT ILC_COLOR8 = 0x8;
constexpr UINT ILC_COLOR24 = 0x18;
constexpr UINT ILC_MASK = 0x1;

struct __POSITION;
using POSITION = __POSITION*;

class CListCtrl : public CControlWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  int InsertColumn(int column, const LVCOLUMN* column_);
  BOOL DeleteColumn(int column);
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);

  int InsertItem(int index, LPCTSTR text);
  int InsertItem(const LVITEM* item);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  BOOL SetItemText(int index, int subItem, LPCTSTR text);
  CString GetItemText(int index, int subItem) const;
  int GetItemText(int index, int subItem, LPTSTR buffer, int length) const;
  BOOL SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  BOOL SetItemState(int index, UINT state, UINT mask);
  UINT GetItemState(int index, UINT mask) const;
  int GetSelectionMark() const { return m_mark; }
  int SetSelectionMark(int index);
  int GetNextItem(int start, int flags) const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& position) const;
  BOOL EnsureVisible(int index, BOOL partialOk);
  int GetTopIndex() const { return m_top; }
  int GetCountPerPage() const;
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
  int HitTest(CPoint point, UINT* flags = nullptr) const;
  int SubItemHitTest(LPLVHITTESTINFO info) const;
  DWORD SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const { return m_exStyle; }
  BOOL SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return m_back; }
  BOOL SetTextColor(COLORREF color);
  BOOL SetTextBkColor(COLORREF color);
  CImageList* SetImageList(CImageList* list, int kind);
  // The horizontal scroll offset in pixels.
  int GetScrollOffset() const { return m_scrollX; }

  UINT OnGetDlgCode() override { return DLGC_WANTARROWS; }

 protected:
  void Paint(CDC& dc) override;
  void AdoptState(CControlWnd& from) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnSize(UINT type, int cx, int cy) override;

  struct Column {
    CString heading;
    int width = 0;
    int format = LVCFMT_LEFT;
  };
  struct Row {
    std::vector<CString> cells;
    UINT state = 0;
    DWORD_PTR data = 0;
  };

  bool ValidRow(int index) const { return index >= 0 && index < GetItemCount(); }
  int HeaderHeight() const;
  int RowHeight() const;
  int TotalWidth() const;
  CRect RowRect(int index) const;
  void UpdateScroll();
  void SelectFromUser(int index);
  void NotifySimple(UINT code);

  std::vector<Column> m_columns;
  std::vector<Row> m_rows;
  int m_mark = -1;
  int m_top = 0;
  int m_scrollX = 0;
  int m_imageHeight = 0;
  DWORD m_exStyle = 0;
  COLORREF m_back = RGB(255, 255, 255);
  COLORREF m_text = RGB(0, 0, 0);
  COLORREF m_textBack = RGB(255, 255, 255);
  bool m_pressed = false;
};
