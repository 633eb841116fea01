/*
 * Keeps a list of strings with at most one selected row and draws the rows that fit the client
 * area. Window messages and direct calls end in the same methods, and those that add, remove or
 * scroll rows finish with UpdateScroll, which brings m_top back into range and repaints. Mouse and
 * keyboard input goes through SetCurSel first and tells the parent afterwards, while a selection
 * made by the program sends no notification. Rows share one height, so hit testing, paging and
 * painting all work from m_top and ItemHeight.
 */
#include "platform/ui/controls/ListBox.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/controls/ScrollRows.h"
#include "platform/ui/controls/Look.h"

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl("", style, rect, parent, id);
}

// Items, selection and scroll position carry over only from another list box, but the font is
// asked for by message and so comes from whatever control is replaced.
void CListBox::AdoptState(CControlWnd& from) {
  if (auto* l = dynamic_cast<CListBox*>(&from)) {
    m_items = l->m_items;
    m_sel = l->m_sel;
    m_top = l->m_top;
    m_itemHeight = l->m_itemHeight;
    m_verticalBar = l->m_verticalBar;
  }
  m_hFont = reinterpret_cast<HFONT>(from.SendMessage(WM_GETFONT));
}

// Counts whole rows only: 100 pixels at 16 a row give 6. The minimum of 1 keeps paging and
// EnsureVisible working when the client area is lower than a row.
int CListBox::VisibleRows() const {
  CRect r;
  GetClientRect(&r);
  return std::max(1, r.Height() / ItemHeight());
}

void CListBox::UpdateScroll() {
  // Showing or hiding a bar resizes the client area, which comes back here.
  if (m_inScrollUpdate) return;
  ScrollUpdateGuard guard(m_inScrollUpdate);
  if (!m_hWnd) return;
  const bool keep = (GetStyle() & LBS_DISABLENOSCROLL) != 0;
  // First, as it changes how many rows fit.
  if ((GetStyle() & WS_HSCROLL) && !keep) ShowScrollBar(SB_HORZ, FALSE);
  // The scroll range counts rows, not pixels. With 30 items and 10 visible rows the last top row
  // is 20, so an m_top of 25 left over from a longer list becomes 20.
  int maxTop = std::max(0, GetCount() - VisibleRows());
  m_top = std::clamp(m_top, 0, maxTop);
  if (WantsBar(m_verticalBar, WS_VSCROLL) || keep) {
    if (maxTop > 0 || keep) {
      CWnd::SetScrollRange(SB_VERT, 0, maxTop, TRUE);
      if (keep) ShowScrollBar(SB_VERT, TRUE);
      CWnd::SetScrollPos(SB_VERT, m_top);
    } else {
      CWnd::SetScrollRange(SB_VERT, 0, 0, TRUE);
    }
  }
  Invalidate();
}

int CListBox::AddString(LPCTSTR text) {
  int index = m_items.Add(text ? text : "", (GetStyle() & LBS_SORT) != 0);
  // Keeps the selection on the same string, not the same index: with row 2 selected, a string that
  // lands at 1 moves m_sel to 3.
  if (m_sel >= index) ++m_sel;
  UpdateScroll();
  return index;
}

int CListBox::InsertString(int index, LPCTSTR text) {
  int at = m_items.Insert(index, text ? text : "");
  if (m_sel >= at) ++m_sel;
  UpdateScroll();
  return at;
}

int CListBox::DeleteString(UINT index) {
  int i = static_cast<int>(index);
  if (!m_items.Remove(i)) return LB_ERR;
  // Deleting the selected row leaves nothing selected, and no neighbour takes over. A selection
  // further down moves up with its string.
  if (m_sel == i) {
    m_sel = -1;
  } else if (m_sel > i) {
    --m_sel;
  }
  UpdateScroll();
  return GetCount();
}

void CListBox::ResetContent() {
  m_items.Clear();
  m_sel = -1;
  m_top = 0;
  UpdateScroll();
}

int CListBox::SetCurSel(int index) {
  if (GetStyle() & LBS_NOSEL) return LB_ERR;
  // An index outside the list, -1 included, clears the selection.
  if (!m_items.Valid(index)) {
    m_sel = -1;
    Invalidate();
    return index == -1 ? LB_ERR : LB_ERR;
  }
  m_sel = index;
  EnsureVisible(index);
  Invalidate();
  return index;
}

int CListBox::GetText(int index, CString& text) const {
  if (!m_items.Valid(index)) {
    text.Empty();
    return LB_ERR;
  }
  text = m_items.Text(index);
  return text.GetLength();
}

int CListBox::GetText(int index, LPTSTR buffer) const {
  if (!m_items.Valid(index) || !buffer) return LB_ERR;
  const CString& t = m_items.Text(index);
  // Copies the terminator too and knows no buffer size, so the caller must provide at least
  // GetTextLen(index) + 1 characters.
  std::memcpy(buffer, t.GetString(), static_cast<size_t>(t.GetLength()) + 1);
  return t.GetLength();
}

int CListBox::GetTextLen(int index) const { return m_items.Valid(index) ? m_items.Text(index).GetLength() : LB_ERR; }

int CListBox::FindString(int start, LPCTSTR text) const { return m_items.Find(start, text ? text : "", false); }
int CListBox::FindStringExact(int start, LPCTSTR text) const { return m_items.Find(start, text ? text : "", true); }

int CListBox::SelectString(int start, LPCTSTR text) {
  int i = FindString(start, text);
  if (i < 0) return LB_ERR;
  SetCurSel(i);
  return i;
}

int CListBox::SetTopIndex(int index) {
  if (!m_items.Valid(index)) return LB_ERR;
  m_top = index;
  UpdateScroll();
  return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const {
  return m_items.Valid(index) ? const_cast<StringList&>(m_items).Data(index) : static_cast<DWORD_PTR>(LB_ERR);
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
  if (!m_items.Valid(index)) return LB_ERR;
  m_items.Data(index) = data;
  return 0;
}

int CListBox::SetItemHeight(int, UINT height) {
  m_itemHeight = static_cast<int>(height);
  UpdateScroll();
  return 0;
}

int CListBox::ItemFromPoint(CPoint point) const {
  // Division rounds toward zero, so without this test a point at y = -5 would hit the top row.
  // With m_top 3 and 16-pixel rows, y = 40 gives row 5.
  if (point.y < 0) return -1;
  int i = m_top + point.y / ItemHeight();
  return m_items.Valid(i) ? i : -1;
}

void CListBox::EnsureVisible(int index) {
  if (!m_items.Valid(index)) return;
  int rows = VisibleRows();
  if (index < m_top) m_top = index;
  // Scrolls just far enough to make the row the last whole one: with 10 visible rows, index 12
  // gives a top row of 3.
  if (index >= m_top + rows) m_top = index - rows + 1;
  UpdateScroll();
}

void CListBox::SelectFromUser(int index) {
  // A key that leads to the row already selected, such as Down on the last row, sends no
  // notification.
  if ((GetStyle() & LBS_NOSEL) || !m_items.Valid(index) || index == m_sel) return;
  SetCurSel(index);
  if (GetStyle() & LBS_NOTIFY) NotifyParent(LBN_SELCHANGE);
}

LRESULT CListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto text = reinterpret_cast<LPCSTR>(lParam);
  switch (message) {
    case LB_ADDSTRING: return AddString(text);
    case LB_INSERTSTRING: return InsertString(static_cast<int>(wParam), text);
    case LB_DELETESTRING: return DeleteString(static_cast<UINT>(wParam));
    case LB_RESETCONTENT: ResetContent(); return 0;
    case LB_SETCURSEL: return SetCurSel(static_cast<int>(wParam));
    case LB_GETCURSEL: return GetCurSel();
    case LB_GETTEXT: return GetText(static_cast<int>(wParam), reinterpret_cast<LPSTR>(lParam));
    case LB_GETTEXTLEN: return GetTextLen(static_cast<int>(wParam));
    case LB_GETCOUNT: return GetCount();
    case LB_FINDSTRING: return FindString(static_cast<int>(wParam), text);
    case LB_FINDSTRINGEXACT: return FindStringExact(static_cast<int>(wParam), text);
    case LB_SELECTSTRING: return SelectString(static_cast<int>(wParam), text);
    case LB_SETTOPINDEX: return SetTopIndex(static_cast<int>(wParam));
    case LB_GETTOPINDEX: return GetTopIndex();
    case WM_SIZE: {
      // The base class handles the new size first; then the number of visible rows is counted
      // again.
      LRESULT r = CControlWnd::WindowProc(message, wParam, lParam);
      UpdateScroll();
      return r;
    }
    default: return CControlWnd::WindowProc(message, wParam, lParam);
  }
}

void CListBox::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  const int index = ItemFromPoint(point);
  if ((GetStyle() & LBS_NOSEL) || index < 0) return;
  // A click notifies even on the row already selected: a row the program
  // selected (silently) is then taken up by the learner's click.
  SetCurSel(index);
  if (GetStyle() & LBS_NOTIFY) NotifyParent(LBN_SELCHANGE);
}

void CListBox::OnLButtonDblClk(UINT flags, CPoint point) {
  // The press is handled first, so the parent hears LBN_SELCHANGE before LBN_DBLCLK and can
  // already read the new selection.
  OnLButtonDown(flags, point);
  if ((GetStyle() & LBS_NOTIFY) && ItemFromPoint(point) >= 0) NotifyParent(LBN_DBLCLK);
}

void CListBox::OnKeyDown(UINT key, UINT, UINT) {
  int n = GetCount();
  if (n == 0) return;
  int rows = VisibleRows();
  int cur = m_sel < 0 ? -1 : m_sel;
  int next = cur;
  switch (key) {
    case VK_UP: next = std::max(0, cur - 1); break;
    case VK_DOWN: next = std::min(n - 1, cur + 1); break;
    case VK_PRIOR: next = std::max(0, cur - rows); break;
    // Without a selection cur is -1, so Page Down counts from row 0: with 5 visible rows it goes
    // to row 5, or to the last row of a shorter list.
    case VK_NEXT: next = std::min(n - 1, std::max(cur, 0) + rows); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    default: return;
  }
  if (GetStyle() & LBS_NOSEL) {
    m_top = std::clamp(next, 0, std::max(0, n - rows));
    UpdateScroll();
    return;
  }
  SelectFromUser(next);
}

void CListBox::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  int rows = VisibleRows();
  int top = ScrolledTopRow(code, pos, m_top, rows, GetCount());
  if (top < 0) return;
  m_top = top;
  UpdateScroll();
}

void CListBox::Paint(CDC& dc) {
  CRect r;
  GetClientRect(&r);
  HBRUSH brush = PrepareColors(dc, WM_CTLCOLORLISTBOX, look::kText);
  PaintBackground(dc, brush, IsWindowEnabled() ? look::kField : look::kFace);
  // Read after PrepareColors, so the rows use the text colour the DC holds by then.
  COLORREF text = dc.GetTextColor();
  int h = ItemHeight();
  // Runs while the top of a row is inside the client area, so a row cut off at the bottom is drawn
  // as well, though VisibleRows leaves it out.
  for (int i = m_top, y = 0; i < GetCount() && y < r.Height(); ++i, y += h) {
    CRect row(0, y, r.Width(), y + h);
    bool selected = i == m_sel;
    if (selected) look::Fill(dc, row, m_hasFocus ? look::kAccent : RGB(204, 204, 204));
    look::Text(dc, m_items.Text(i), CRect(row.left + 3, row.top, row.right - 2, row.bottom), DT_LEFT | DT_EXPANDTABS,
               selected && m_hasFocus ? look::kSelectedText : text);
  }
}
