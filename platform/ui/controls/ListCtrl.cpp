/*
 * Shows rows of text cells under a column header, with scrolling both ways and mouse and keyboard
 * selection. Selection and focus are bits stored in each row and so travel with it, while m_mark
 * and m_top are indexes that have to be adjusted when rows come and go. Changes to rows or columns
 * finish with UpdateScroll, which clamps both scroll positions and repaints. RowRect and
 * SubItemHitTest convert between rows and client points from the same m_top, m_scrollX and header
 * height, so a change to the layout has to be made in both.
 */
#include "platform/ui/controls/ListCtrl.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/controls/ScrollRows.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/controls/Look.h"

// Only the size is kept, and no pixels are stored. SetImageList later reads m_cy as the row
// height.
BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
  m_cx = cx;
  m_cy = cy;
  m_created = true;
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  m_created = false;
  return TRUE;
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl("", style, rect, parent, id);
}

// The selection comes along inside the rows. The font is read by message outside the cast, so it
// is taken over from a control of another type too.
void CListCtrl::AdoptState(CControlWnd& from) {
  if (auto* l = dynamic_cast<CListCtrl*>(&from)) {
    m_columns = l->m_columns;
    m_rows = l->m_rows;
    m_mark = l->m_mark;
    m_exStyle = l->m_exStyle;
  }
  m_hFont = reinterpret_cast<HFONT>(from.SendMessage(WM_GETFONT));
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int) {
  Column c;
  c.heading = heading ? heading : "";
  c.format = format;
  // A negative width means none was given and becomes 80; the LVCOLUMN overload passes -1 when
  // LVCF_WIDTH is not set. A width of 0 is kept, which hides the column.
  c.width = width < 0 ? 80 : width;
  column = std::clamp(column, 0, static_cast<int>(m_columns.size()));
  m_columns.insert(m_columns.begin() + column, c);
  for (auto& r : m_rows) {
    // Cells move along with their columns: A, B, C with a column inserted at 1 becomes A, "", B,
    // C. A row with no cell at that position stays short, since GetItemText returns an empty
    // string for a cell beyond the end.
    if (static_cast<int>(r.cells.size()) > column) r.cells.insert(r.cells.begin() + column, CString());
  }
  UpdateScroll();
  return column;
}

int CListCtrl::InsertColumn(int column, const LVCOLUMN* c) {
  if (!c) return -1;
  return InsertColumn(column, (c->mask & LVCF_TEXT) ? c->pszText : "", (c->mask & LVCF_FMT) ? c->fmt : LVCFMT_LEFT,
                      (c->mask & LVCF_WIDTH) ? c->cx : -1);
}

BOOL CListCtrl::DeleteColumn(int column) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return FALSE;
  m_columns.erase(m_columns.begin() + column);
  for (auto& r : m_rows) {
    if (static_cast<int>(r.cells.size()) > column) r.cells.erase(r.cells.begin() + column);
  }
  UpdateScroll();
  return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const {
  return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(column)].width : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return FALSE;
  m_columns[static_cast<size_t>(column)].width = std::max(width, 0);
  UpdateScroll();
  return TRUE;
}

int CListCtrl::InsertItem(int index, LPCTSTR text) {
  // An index past the end appends and a negative one inserts at the top, so callers should go on
  // with the returned index.
  index = std::clamp(index, 0, GetItemCount());
  Row r;
  r.cells.push_back(text ? text : "");
  m_rows.insert(m_rows.begin() + index, r);
  if (m_mark >= index) ++m_mark;
  UpdateScroll();
  return index;
}

int CListCtrl::InsertItem(const LVITEM* item) {
  if (!item) return -1;
  int i = InsertItem(item->iItem, (item->mask & LVIF_TEXT) ? item->pszText : "");
  // Uses the index returned by the insertion, not iItem: asking for row 100 in a list of 3 creates
  // row 3.
  if (item->mask & LVIF_PARAM) m_rows[static_cast<size_t>(i)].data = static_cast<DWORD_PTR>(item->lParam);
  if (item->mask & LVIF_STATE) SetItemState(i, item->state, item->stateMask);
  return i;
}

BOOL CListCtrl::DeleteItem(int index) {
  if (!ValidRow(index)) return FALSE;
  m_rows.erase(m_rows.begin() + index);
  // The mark is an index and has to follow its row by hand: deleting row 2 turns a mark of 5 into
  // 4, and deleting the marked row clears it.
  if (m_mark == index) {
    m_mark = -1;
  } else if (m_mark > index) {
    --m_mark;
  }
  UpdateScroll();
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  m_rows.clear();
  m_mark = -1;
  // Reset here as well because UpdateScroll returns before clamping when there is no window.
  m_top = 0;
  UpdateScroll();
  return TRUE;
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text) {
  if (!ValidRow(index) || subItem < 0) return FALSE;
  auto& cells = m_rows[static_cast<size_t>(index)].cells;
  // Rows hold only as many cells as were written, so setting sub-item 3 on a row with one cell
  // first adds empty ones up to index 3.
  if (static_cast<int>(cells.size()) <= subItem) cells.resize(static_cast<size_t>(subItem) + 1);
  cells[static_cast<size_t>(subItem)] = text ? text : "";
  InvalidateRect(RowRect(index), FALSE);
  return TRUE;
}

CString CListCtrl::GetItemText(int index, int subItem) const {
  if (!ValidRow(index) || subItem < 0) return CString();
  const auto& cells = m_rows[static_cast<size_t>(index)].cells;
  return subItem < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(subItem)] : CString();
}

int CListCtrl::GetItemText(int index, int subItem, LPTSTR buffer, int length) const {
  if (!buffer || length <= 0) return 0;
  CString t = GetItemText(index, subItem);
  // Leaves room for the terminator: a text of 10 characters and a length of 8 copy 7 characters,
  // and 7 is returned.
  int n = std::min(t.GetLength(), length - 1);
  std::memcpy(buffer, t.GetString(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  if (!ValidRow(index)) return FALSE;
  m_rows[static_cast<size_t>(index)].data = data;
  return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int index) const { return ValidRow(index) ? m_rows[static_cast<size_t>(index)].data : 0; }

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  // An index of -1 means every row. With LVS_SINGLESEL each row selected this way clears the one
  // before, so only the last stays selected.
  if (index == -1) {
    for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, state, mask);
    return TRUE;
  }
  if (!ValidRow(index)) return FALSE;
  UINT& s = m_rows[static_cast<size_t>(index)].state;
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL)) {
    // Clears the bit on all rows, this one included; the masked assignment below sets it again
    // here. The reference s stays valid because no row is added or removed.
    for (auto& r : m_rows) r.state &= ~LVIS_SELECTED;
  }
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
    for (auto& r : m_rows) r.state &= ~LVIS_FOCUSED;
  }
  // Only the bits in mask change: a state of 3 with mask 2 and new state 0 becomes 1.
  s = (s & ~mask) | (state & mask);
  Invalidate(FALSE);
  return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
  return ValidRow(index) ? m_rows[static_cast<size_t>(index)].state & mask : 0;
}

int CListCtrl::SetSelectionMark(int index) {
  int old = m_mark;
  m_mark = index;
  return old;
}

int CListCtrl::GetNextItem(int start, int flags) const {
  // The search begins after start, so -1 includes row 0. Without LVNI_SELECTED the next row is
  // returned whatever its state.
  for (int i = start + 1; i < GetItemCount(); ++i) {
    if (!(flags & LVNI_SELECTED) || (m_rows[static_cast<size_t>(i)].state & LVIS_SELECTED)) return i;
  }
  return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int i = GetNextItem(-1, LVNI_SELECTED);
  // A position is the row index plus one, so that row 0 differs from null, which means no more
  // rows.
  return reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 1));
}

// Returns the row the position stands for and moves the position to the next selected one. With
// rows 2 and 5 selected the position goes 3, 6, null while 2 and 5 are returned. The position must
// not be null on entry: that would return -1 and start again from the top.
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
  int i = static_cast<int>(reinterpret_cast<UINT_PTR>(position)) - 1;
  int next = GetNextItem(i, LVNI_SELECTED);
  position = reinterpret_cast<POSITION>(static_cast<UINT_PTR>(next + 1));
  return i;
}

int CListCtrl::HeaderHeight() const { return (GetStyle() & LVS_NOCOLUMNHEADER) ? 0 : 20; }
int CListCtrl::RowHeight() const { return std::max(16, m_imageHeight); }

int CListCtrl::TotalWidth() const {
  int w = 0;
  for (auto& c : m_columns) w += c.width;
  return w;
}

int CListCtrl::GetCountPerPage() const {
  CRect r;
  GetClientRect(&r);
  // The header takes its share first: 180 pixels with a header of 20 and rows of 16 give 10 whole
  // rows. The minimum of 1 also covers a client area lower than the header.
  return std::max(1, (r.Height() - HeaderHeight()) / RowHeight());
}

CRect CListCtrl::RowRect(int index) const {
  CRect client;
  GetClientRect(&client);
  // With a header of 20, rows of 16 and m_top 3, row 5 starts at y = 52. Rows above the top get a
  // smaller or negative y, so the result can lie outside the client area.
  int y = HeaderHeight() + (index - m_top) * RowHeight();
  return CRect(-m_scrollX, y, std::max(TotalWidth(), client.Width()) - m_scrollX, y + RowHeight());
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  if (!ValidRow(index) || !rect) return FALSE;
  CRect r = RowRect(index);
  if (code == LVIR_LABEL && !m_columns.empty()) r.right = r.left + m_columns[0].width;
  *rect = r;
  return TRUE;
}

int CListCtrl::SubItemHitTest(LPLVHITTESTINFO info) const {
  if (!info) return -1;
  info->flags = LVHT_NOWHERE;
  info->iItem = -1;
  info->iSubItem = 0;
  CPoint p(info->pt);
  if (p.y < HeaderHeight()) return -1;
  int row = m_top + (p.y - HeaderHeight()) / RowHeight();
  if (!ValidRow(row)) return -1;
  // Column edges are counted from the unscrolled left side, so the scroll offset is added back:
  // with widths 100 and 50 and an offset of 30, a click at x = 80 becomes 110 and hits column 1. A
  // point right of the last column hits nothing, even beside an existing row.
  int x = p.x + m_scrollX;
  int left = 0;
  for (size_t c = 0; c < m_columns.size(); ++c) {
    if (x >= left && x < left + m_columns[c].width) {
      info->iItem = row;
      info->iSubItem = static_cast<int>(c);
      info->flags = LVHT_ONITEMLABEL;
      return row;
    }
    left += m_columns[c].width;
  }
  return -1;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  int row = SubItemHitTest(&info);
  if (flags) *flags = info.flags;
  return row;
}

BOOL CListCtrl::EnsureVisible(int index, BOOL partialOk) {
  if (!ValidRow(index)) return FALSE;
  int page = GetCountPerPage();
  (void)partialOk;
  if (index < m_top) m_top = index;
  // The page holds whole rows only, so a row cut off at the bottom is scrolled fully into view
  // whatever partialOk says.
  if (index >= m_top + page) m_top = index - page + 1;
  UpdateScroll();
  return TRUE;
}

// Replaces the whole style, so a caller adding one flag has to combine it with GetExtendedStyle.
DWORD CListCtrl::SetExtendedStyle(DWORD style) {
  DWORD old = m_exStyle;
  m_exStyle = style;
  Invalidate();
  return old;
}

BOOL CListCtrl::SetBkColor(COLORREF color) {
  m_back = color;
  Invalidate();
  return TRUE;
}
BOOL CListCtrl::SetTextColor(COLORREF color) {
  m_text = color;
  Invalidate();
  return TRUE;
}
BOOL CListCtrl::SetTextBkColor(COLORREF color) {
  m_textBack = color;
  Invalidate();
  return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
  // Only the height is taken and the list itself is not kept, so a later change to its size has no
  // effect until it is set again. Without a list, rows go back to 16 pixels.
  if (kind == LVSIL_SMALL || kind == LVSIL_STATE) m_imageHeight = list ? list->m_cy : 0;
  UpdateScroll();
  return nullptr;
}

void CListCtrl::UpdateScroll() {
  // Showing or hiding a bar resizes the client area, which comes back here.
  if (m_inScrollUpdate) return;
  ScrollUpdateGuard guard(m_inScrollUpdate);
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  int page = GetCountPerPage();
  int maxTop = std::max(0, GetItemCount() - page);
  m_top = std::clamp(m_top, 0, maxTop);
  // Scroll bars come and go with the content.
  bool needV = GetItemCount() > page;
  CWnd::SetScrollRange(SB_VERT, 0, needV ? maxTop : 0, TRUE);
  if (needV) CWnd::SetScrollPos(SB_VERT, m_top);
  // Measured again because the vertical bar, shown or hidden just above, changes the width left
  // for the columns.
  GetClientRect(&r);
  int maxX = std::max(0, TotalWidth() - r.Width());
  m_scrollX = std::clamp(m_scrollX, 0, maxX);
  CWnd::SetScrollRange(SB_HORZ, 0, maxX, TRUE);
  if (maxX > 0) CWnd::SetScrollPos(SB_HORZ, m_scrollX);
  Invalidate();
}

void CListCtrl::OnSize(UINT, int, int) {
  if (m_top > 0 || m_scrollX > 0) UpdateScroll();
}

void CListCtrl::NotifySimple(UINT code) {
  NMHDR header{};
  header.code = code;
  NotifyParent(header);
}

void CListCtrl::SelectFromUser(int index) {
  if (!ValidRow(index)) return;
  UINT old = m_rows[static_cast<size_t>(index)].state;
  SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_mark = index;
  EnsureVisible(index, FALSE);
  // The parent is told only if the state really changed, so pressing on a row already selected and
  // focused sends no LVN_ITEMCHANGED. By then the mark and scroll position are up to date for its
  // handler.
  if (old != m_rows[static_cast<size_t>(index)].state) {
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = index;
    nm.uNewState = m_rows[static_cast<size_t>(index)].state;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    NotifyParent(nm.hdr);
  }
}

void CListCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  m_pressed = true;
  int row = HitTest(point);
  if (row >= 0) SelectFromUser(row);
}

void CListCtrl::OnLButtonUp(UINT, CPoint) {
  // A release counts as a click only if the press began on this control.
  if (!m_pressed) return;
  m_pressed = false;
  NotifySimple(NM_CLICK);
}

void CListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  OnLButtonDown(flags, point);
  // Cleared so that the release ending a double click does not send an NM_CLICK after NM_DBLCLK.
  m_pressed = false;
  NotifySimple(NM_DBLCLK);
}

void CListCtrl::OnRButtonDown(UINT, CPoint point) {
  SetFocus();
  int row = HitTest(point);
  if (row >= 0) SelectFromUser(row);
  NotifySimple(NM_RCLICK);
}

void CListCtrl::OnKeyDown(UINT key, UINT, UINT) {
  int n = GetItemCount();
  if (n == 0) return;
  int cur = std::max(m_mark, 0);
  int page = GetCountPerPage();
  int next = cur;
  switch (key) {
    case VK_UP: next = cur - 1; break;
    // With no mark yet, cur is already 0, so Down has to pick row 0 itself or it would skip to row
    // 1.
    case VK_DOWN: next = m_mark < 0 ? 0 : cur + 1; break;
    case VK_PRIOR: next = cur - page; break;
    case VK_NEXT: next = cur + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    default: return;
  }
  // The clamp also covers a mark beyond the end, which SetSelectionMark accepts: in a list of 10
  // rows, Up from a mark of 50 lands on row 9.
  SelectFromUser(std::clamp(next, 0, n - 1));
}

void CListCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  int page = GetCountPerPage();
  int top = ScrolledTopRow(code, pos, m_top, page, GetItemCount());
  if (top < 0) return;
  m_top = top;
  UpdateScroll();
}

void CListCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  CRect r;
  GetClientRect(&r);
  int maxX = std::max(0, TotalWidth() - r.Width());
  int x = m_scrollX;
  switch (code) {
    case SB_LINELEFT: x -= 16; break;
    case SB_LINERIGHT: x += 16; break;
    case SB_PAGELEFT: x -= r.Width(); break;
    case SB_PAGERIGHT: x += r.Width(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = static_cast<int>(pos); break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = maxX; break;
    default: return;
  }
  // The offset is in pixels and stops where the last column meets the right edge: with 500 pixels
  // of columns in a width of 300, a page right from 150 gives 200, not 450.
  m_scrollX = std::clamp(x, 0, maxX);
  UpdateScroll();
}

BOOL CListCtrl::OnEraseBkgnd(CDC* dc) {
  if (!dc) return FALSE;
  CRect r;
  GetClientRect(&r);
  look::Fill(*dc, r, m_back);
  return TRUE;
}

void CListCtrl::Paint(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  int header = HeaderHeight();
  if (header > 0) {
    int x = -m_scrollX;
    look::Fill(dc, CRect(0, 0, client.Width(), header), look::kFace);
    for (auto& c : m_columns) {
      CRect cell(x, 0, x + c.width, header);
      look::Text(dc, c.heading, CRect(cell.left + 4, cell.top, cell.right - 4, cell.bottom), DT_LEFT | DT_END_ELLIPSIS,
                 look::kText);
      look::Fill(dc, CRect(cell.right - 1, 2, cell.right, header - 2), look::kBorder);
      x += c.width;
    }
    look::Fill(dc, CRect(0, header - 1, client.Width(), header), look::kBorder);
    // Keeps the rows painted below from drawing over the header.
    dc.IntersectClipRect(0, header, client.Width(), client.Height());
  }
  bool ownerDraw = (GetStyle() & LVS_OWNERDRAWFIXED) != 0;
  // One row more than the whole ones, to fill the strip left at the bottom.
  int page = GetCountPerPage() + 1;
  for (int i = m_top; i < GetItemCount() && i < m_top + page; ++i) {
    CRect row = RowRect(i);
    UINT state = m_rows[static_cast<size_t>(i)].state;
    bool selected = (state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    if (ownerDraw) {
      // The owner may change fonts, colours or clipping on the DC; restoring it gives the next row
      // a fresh start.
      int saved = dc.SaveDC();
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_LISTVIEW;
      item.itemID = static_cast<UINT>(i);
      item.itemAction = ODA_DRAWENTIRE;
      item.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) && m_hasFocus ? ODS_FOCUS : 0);
      item.hDC = dc.GetSafeHdc();
      item.rcItem = row;
      item.itemData = m_rows[static_cast<size_t>(i)].data;
      OwnerDraw(item);
      dc.RestoreDC(saved);
      continue;
    }
    COLORREF back = selected ? (m_hasFocus ? look::kAccent : RGB(204, 204, 204)) : m_textBack;
    COLORREF text = selected && m_hasFocus ? look::kSelectedText : m_text;
    look::Fill(dc, row, back);
    int x = row.left;
    for (size_t c = 0; c < m_columns.size(); ++c) {
      int w = m_columns[c].width;
      if (w > 0) {
        UINT align = m_columns[c].format == LVCFMT_RIGHT ? DT_RIGHT : m_columns[c].format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        look::Text(dc, GetItemText(i, static_cast<int>(c)), CRect(x + 4, row.top, x + w - 4, row.bottom),
                   align | DT_END_ELLIPSIS, text);
      }
      x += w;
    }
    // Drawn last, since the row's background fill would cover the line.
    if (m_exStyle & LVS_EX_GRIDLINES) look::Fill(dc, CRect(row.left, row.bottom - 1, row.right, row.bottom), RGB(224, 224, 224));
  }
}
