/*
 * Runs a combo box as one window with two helpers: an edit for typing and a pop-up list box that
 * exists only while dropped. Both helpers call back into the combo box, through HandleKey,
 * CloseList, ListChose and ShowDropDown. The entries and the selection belong to the combo box;
 * the list gets a copy of the texts on opening and hands back a row number on closing. The shown
 * text is kept as the combo box's window text, and comparing the edit with it tells typing from
 * changes made by the program.
 */
#include "platform/ui/controls/ComboBox.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Look.h"

namespace {

// OnCommand knows the field by its window handle, not by this id.
constexpr UINT kFieldId = 1001;
constexpr int kButtonWidth = 17;
constexpr int kRowHeight = 16;
constexpr int kMinRows = 5;
constexpr int kMaxRows = 12;

// The field of a drop-down combo box: an edit that gives the list keys to
// the combo box. A click on it places the caret and opens the list, as a
// click anywhere on a combo box does; typing or editing in the field closes
// the list again (the learner writes rather than chooses), and so does the
// field losing the focus.
class CComboField : public CEdit {
 public:
  explicit CComboField(CComboBox* combo) : m_combo(combo) {}

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
    // HandleKey comes first, so the arrows, F4 and, with the list open, Enter and Escape never
    // reach the edit. A key it refuses closes the list before the edit acts on it.
    if (m_combo->HandleKey(key)) return;
    m_combo->CloseList(false);
    CEdit::OnKeyDown(key, repeat, flags);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // CloseList returns at once when nothing is dropped, so calling it for each character costs
    // nothing.
    if (message == WM_CHAR || message == WM_KILLFOCUS) m_combo->CloseList(false);
    return CEdit::WindowProc(message, wParam, lParam);
  }
  void OnLButtonDown(UINT flags, CPoint point) override {
    CEdit::OnLButtonDown(flags, point);
    // The list takes the pointer from here on: the press selects no text.
    CEdit::OnLButtonUp(flags, point);
    m_combo->ShowDropDown(TRUE);
  }

 private:
  CComboBox* m_combo;
};

// The dropped list: a pop-up list box that follows the mouse and reports
// the row clicked; a press outside it closes it. It is where the choice is
// made while it is open, so it marks its row as a list with the focus does.
class CComboList : public CListBox {
 public:
  explicit CComboList(CComboBox* combo) : m_combo(combo) { m_hasFocus = true; }

 protected:
  void OnMouseMove(UINT, CPoint point) override {
    // Hovering moves only the list's own mark. The combo box keeps its selection until the button
    // is released over a row, so closing the list without a choice has nothing to undo.
    int i = ItemFromPoint(point);
    if (i >= 0 && i != m_sel) SetCurSel(i);
  }
  // The list holds the mouse capture, so presses elsewhere arrive here too, with a point outside
  // the client area. A press inside waits for the release.
  void OnLButtonDown(UINT, CPoint point) override {
    CRect r;
    GetClientRect(&r);
    if (!r.PtInRect(point)) m_combo->CloseList(false);
  }
  void OnLButtonUp(UINT, CPoint point) override {
    CRect r;
    GetClientRect(&r);
    // The release of the click that opened the list also lands here because of the capture. It
    // lies outside the rows and must not count as a choice or close the list.
    if (!r.PtInRect(point)) return;
    int i = ItemFromPoint(point);
    if (i >= 0) m_combo->ListChose(i);
  }
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }

 private:
  CComboBox* m_combo;
};

}  // namespace

CComboBox::~CComboBox() {
  // The list is a pop-up and not a child of this window, so it is taken down here explicitly.
  if (m_list && m_list->m_hWnd) m_list->DestroyWindow();
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl("", style, rect, parent, id);
}

// 16 + 6 = 22 pixels, whatever font is set; OnSize forces the window to this height.
int CComboBox::FieldHeight() const { return kRowHeight + 6; }

int CComboBox::OnCreate(LPCREATESTRUCT cs) {
  // The bars belong to the dropped list and the frame is drawn here.
  ModifyStyle(WS_VSCROLL | WS_HSCROLL | WS_BORDER, 0);
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  // A control created 100 high gets 100 - 22 = 78 for its list; one lower than the field gets 0,
  // and DroppedRows then supplies the minimum.
  m_dropHeight = cs ? std::max(0, cs->cy - FieldHeight()) : 0;
  // The type is compared as a whole value: CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN
  // (2), so a bit test would give it a field as well.
  if ((static_cast<DWORD>(cs ? cs->style : 0) & CBS_TYPEMASK) == CBS_DROPDOWN) CreateField();
  return 0;
}

// The rectangle is provisional; OnSize fits the edit to the width left beside the button.
void CComboBox::CreateField() {
  m_edit = std::make_unique<CComboField>(this);
  CRect r(2, 2, 60, FieldHeight() - 2);
  DWORD style = WS_CHILD | WS_VISIBLE | ((GetStyle() & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
  m_edit->Create(style, r, this, kFieldId);
}

// Takes over the state of another combo box object. An open list is destroyed, not moved, because
// it reports to the old object.
void CComboBox::AdoptState(CControlWnd& from) {
  auto* c = dynamic_cast<CComboBox*>(&from);
  if (!c) return;
  m_items = c->m_items;
  m_sel = c->m_sel;
  m_dropHeight = c->m_dropHeight;
  m_limit = c->m_limit;
  m_hFont = c->m_hFont;
  if (c->m_list && c->m_list->m_hWnd) c->m_list->DestroyWindow();
  c->m_dropped = false;
  if (c->m_edit) {
    // The field changes hands with the combo box: it reports to this object now.
    HWND field = c->m_edit->UnsubclassWindow();
    // The old wrapper must have let go of the window before it is deleted; the new one then
    // subclasses the same window, so text and caret stay.
    c->m_edit.reset();
    m_edit = std::make_unique<CComboField>(this);
    m_edit->SubclassWindow(field);
  }
}

void CComboBox::OnSize(UINT, int cx, int cy) {
  int field = FieldHeight();
  // Any other height is turned into the field's height and the method returns; the edit is placed
  // when a size of the right height arrives. A height of 100 stores 78 for the list, while one
  // below 22 leaves the stored list height alone.
  if (cy != field) {
    // The height beyond the field belongs to the list.
    if (cy > field) m_dropHeight = cy - field;
    CRect r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, 0, 0, r.Width(), field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (m_edit && m_edit->m_hWnd) m_edit->MoveWindow(3, 3, std::max(cx - kButtonWidth - 5, 1), field - 6);
}

// The stored height is only a wish, held between 5 and 12 rows and never above the number of
// entries. With 8 entries, a height of 40 gives 40 / 16 = 2, raised to 5; with 3 entries, a height
// of 320 gives 20, cut to 12 and then to 3. An empty list still shows one row.
int CComboBox::DroppedRows() const {
  int rows = m_dropHeight / kRowHeight;
  rows = std::clamp(rows, std::min(kMinRows, std::max(GetCount(), 1)), kMaxRows);
  return std::max(1, std::min(rows, std::max(GetCount(), 1)));
}

void CComboBox::GetDroppedControlRect(LPRECT rect) const {
  if (!rect) return;
  CRect r;
  GetWindowRect(&r);
  *rect = CRect(r.left, r.top, r.right, r.bottom + DroppedRows() * kRowHeight + 2);
}

void CComboBox::ShowSelectionText() {
  CString text = m_items.Valid(m_sel) ? m_items.Text(m_sel) : CString();
  // The window text must be stored before the edit changes: OnCommand compares the two on
  // EN_CHANGE and reports typing when they differ.
  StoreWindowText(m_hWnd, text);
  if (m_edit && m_edit->m_hWnd) {
    // The field's own change is not the user's edit: no CBN_EDITCHANGE.
    m_edit->SetWindowText(text);
    m_edit->SetSel(0, -1);
  }
  Invalidate();
}

int CComboBox::AddString(LPCTSTR text) {
  int i = m_items.Add(text ? text : "", (GetStyle() & CBS_SORT) != 0);
  // An entry added at or before the selected one pushes it down, so the index follows: with 2
  // selected, adding at 1 makes it 3. No selection (-1) stays as it is.
  if (m_sel >= i) ++m_sel;
  return i;
}

int CComboBox::InsertString(int index, LPCTSTR text) {
  int i = m_items.Insert(index, text ? text : "");
  if (m_sel >= i) ++m_sel;
  return i;
}

// Removing the selected entry clears the selection and the shown text; removing an earlier one
// only lowers the index. Returns the number of entries left.
int CComboBox::DeleteString(UINT index) {
  int i = static_cast<int>(index);
  if (!m_items.Remove(i)) return CB_ERR;
  if (m_sel == i) {
    m_sel = -1;
    ShowSelectionText();
  } else if (m_sel > i) {
    --m_sel;
  }
  return GetCount();
}

void CComboBox::ResetContent() {
  m_items.Clear();
  m_sel = -1;
  ShowSelectionText();
}

// An invalid index, -1 included, clears the selection and returns CB_ERR, even when clearing was
// what the caller wanted. It sends no notification; the paths for user input send CBN_SELCHANGE
// themselves.
int CComboBox::SetCurSel(int index) {
  m_sel = m_items.Valid(index) ? index : -1;
  ShowSelectionText();
  return m_sel >= 0 ? m_sel : CB_ERR;
}

int CComboBox::GetLBText(int index, CString& text) const {
  if (!m_items.Valid(index)) {
    text.Empty();
    return CB_ERR;
  }
  text = m_items.Text(index);
  return text.GetLength();
}

int CComboBox::GetLBText(int index, LPTSTR buffer) const {
  if (!m_items.Valid(index) || !buffer) return CB_ERR;
  const CString& t = m_items.Text(index);
  // The terminating zero is copied too, so the buffer needs GetLBTextLen + 1 bytes.
  std::memcpy(buffer, t.GetString(), static_cast<size_t>(t.GetLength()) + 1);
  return t.GetLength();
}

int CComboBox::GetLBTextLen(int index) const { return m_items.Valid(index) ? m_items.Text(index).GetLength() : CB_ERR; }
int CComboBox::FindString(int start, LPCTSTR text) const { return m_items.Find(start, text ? text : "", false); }
int CComboBox::FindStringExact(int start, LPCTSTR text) const { return m_items.Find(start, text ? text : "", true); }

// A text that is not found leaves the selection and the field untouched.
int CComboBox::SelectString(int start, LPCTSTR text) {
  int i = FindString(start, text);
  if (i < 0) return CB_ERR;
  return SetCurSel(i);
}

DWORD_PTR CComboBox::GetItemData(int index) const {
  // CB_ERR becomes a value with all bits set, which looks the same as a stored -1.
  return m_items.Valid(index) ? const_cast<StringList&>(m_items).Data(index) : static_cast<DWORD_PTR>(CB_ERR);
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  if (!m_items.Valid(index)) return CB_ERR;
  m_items.Data(index) = data;
  return 0;
}

BOOL CComboBox::LimitText(int bytes) {
  if (!Editable()) return FALSE;
  m_limit = bytes;
  if (m_edit) m_edit->LimitText(bytes);
  return TRUE;
}

BOOL CComboBox::SetEditSel(int start, int end) {
  if (!m_edit) return FALSE;
  m_edit->SetSel(start, end);
  return TRUE;
}

DWORD CComboBox::GetEditSel() const { return m_edit ? m_edit->GetSel() : 0; }

int CComboBox::CurrentEntry() const {
  if (!Editable()) return m_sel;
  // What the field holds now, typed or chosen.
  CString text;
  GetWindowText(text);
  // The selected entry is tried first, so among entries with equal texts the chosen one wins over
  // the first match.
  return m_items.Valid(m_sel) && m_items.Text(m_sel) == text ? m_sel : FindStringExact(-1, text);
}

void CComboBox::ShowDropDown(BOOL show) {
  if ((show != FALSE) == m_dropped) return;
  if (!show) {
    CloseList(false);
    return;
  }
  // The parent hears of the drop before the rows are counted and copied, so its handler can still
  // fill the list. It may also destroy the combo box, hence the handle check that follows.
  NotifyParent(CBN_DROPDOWN);
  if (!m_hWnd) return;
  CRect field;
  GetWindowRect(&field);
  int rows = DroppedRows();
  auto* list = new CComboList(this);
  m_list.reset(list);
  // The 2 extra pixels are the list's border. For a field from 700 to 722 and 5 rows the list
  // spans 722 to 804; on a screen 768 high it moves up by 82 + 22 = 104, to 618 to 700, ending at
  // the field's top.
  CRect at(field.left, field.bottom, field.right, field.bottom + rows * kRowHeight + 2);
  // Below the field, or above it when the screen ends first.
  if (at.bottom > GetSystemMetrics(SM_CYSCREEN)) at.OffsetRect(0, -(at.Height() + field.Height()));
  list->CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_BORDER | (GetCount() > rows ? WS_VSCROLL : 0), at, GetTopLevelParent(), 0);
  // The list is created without LBS_SORT, so its row numbers equal the indexes in m_items, which
  // CloseList relies on.
  for (int i = 0; i < GetCount(); ++i) list->AddString(m_items.Text(i));
  list->SetFont(GetFont(), FALSE);
  list->SetCurSel(CurrentEntry());
  // Shown without activation: the focus stays with the combo box or its field, whose loss of focus
  // would close the list, and keys keep going through HandleKey.
  list->ShowWindow(SW_SHOWNA);
  m_dropped = true;
  list->SetCapture();
  Invalidate();
}

void CComboBox::CloseList(bool accept) {
  if (!m_dropped) return;
  // Cleared first, so that a focus or capture change caused by the teardown below finds the list
  // closed and does not enter again.
  m_dropped = false;
  int chosen = -1;
  if (m_list && m_list->m_hWnd) {
    // The row must be read while the list window still exists.
    chosen = static_cast<CListBox*>(m_list.get())->GetCurSel();
    if (::GetCapture() == m_list->m_hWnd) ::ReleaseCapture();
    m_list->DestroyWindow();
  }
  m_list.reset();
  // CBN_SELCHANGE goes out only for a different entry, after the new selection is in place, so a
  // handler reads the new value. The closing notifications follow in either case.
  if (accept && chosen >= 0 && chosen != m_sel) {
    SetCurSel(chosen);
    NotifyParent(CBN_SELCHANGE);
  } else if (accept && chosen >= 0 && chosen != CurrentEntry()) {
    ShowSelectionText();  // the entry chosen again over a text typed since
  }
  NotifyParent(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  NotifyParent(CBN_CLOSEUP);
  Invalidate();
}

// The row is stored in the list first, because CloseList takes the choice from there.
void CComboBox::ListChose(int index) {
  if (m_list) static_cast<CListBox*>(m_list.get())->SetCurSel(index);
  CloseList(true);
}

// Returns true when the key is used up. The arrows move through the list when it is open and
// through the selection when it is closed; other keys are left to the caller.
bool CComboBox::HandleKey(UINT key) {
  if (m_dropped) {
    auto* list = static_cast<CListBox*>(m_list.get());
    switch (key) {
      case VK_UP:
      case VK_DOWN: {
        // The entry the arrows reach is chosen at once, as with the list closed,
        // so that a click elsewhere, which only closes the list, keeps it.
        int n = GetCount();
        // Movement starts from the list's mark, which the mouse may have moved away from the combo
        // box's selection.
        int cur = list->GetCurSel();
        // Stops at the ends: with 3 entries, Down on row 2 gives min(2, 3) = 2. Without a mark
        // either arrow goes to row 0.
        int next = cur < 0 ? 0 : key == VK_UP ? std::max(0, cur - 1) : std::min(n - 1, cur + 1);
        if (n == 0) return true;
        list->SetCurSel(next);
        if (next != m_sel) {
          SetCurSel(next);
          NotifyParent(CBN_SELCHANGE);
        } else if (next != CurrentEntry()) {
          ShowSelectionText();
        }
        return true;
      }
      case VK_RETURN: CloseList(true); return true;
      case VK_ESCAPE: CloseList(false); return true;
      case VK_F1 + 3: CloseList(true); return true;
      default: return false;
    }
  }
  switch (key) {
    case VK_F1 + 3:
      ShowDropDown(TRUE);
      return true;
    case VK_UP:
    case VK_DOWN: {
      int n = GetCount();
      if (n == 0) return true;
      int next = m_sel < 0 ? 0 : key == VK_UP ? std::max(0, m_sel - 1) : std::min(n - 1, m_sel + 1);
      // At either end nothing changes, so the parent gets no CBN_SELCHANGE.
      if (next != m_sel) {
        SetCurSel(next);
        NotifyParent(CBN_SELCHANGE);
      }
      return true;
    }
    default:
      return false;
  }
}

LRESULT CComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto text = reinterpret_cast<LPCSTR>(lParam);
  switch (message) {
    case CB_ADDSTRING: return AddString(text);
    case CB_INSERTSTRING: return InsertString(static_cast<int>(wParam), text);
    case CB_DELETESTRING: return DeleteString(static_cast<UINT>(wParam));
    case CB_RESETCONTENT: ResetContent(); return 0;
    case CB_GETCOUNT: return GetCount();
    case CB_GETCURSEL: return GetCurSel();
    case CB_SETCURSEL: return SetCurSel(static_cast<int>(wParam));
    case CB_GETLBTEXT: return GetLBText(static_cast<int>(wParam), reinterpret_cast<LPSTR>(lParam));
    case CB_GETLBTEXTLEN: return GetLBTextLen(static_cast<int>(wParam));
    case CB_FINDSTRING: return FindString(static_cast<int>(wParam), text);
    case CB_FINDSTRINGEXACT: return FindStringExact(static_cast<int>(wParam), text);
    case CB_SELECTSTRING: return SelectString(static_cast<int>(wParam), text);
    case CB_SHOWDROPDOWN: ShowDropDown(static_cast<BOOL>(wParam)); return TRUE;
    case CB_GETDROPPEDSTATE: return GetDroppedState();
    case CB_LIMITTEXT: return LimitText(static_cast<int>(wParam));
    case WM_SETTEXT: {
      CString t = text ? text : "";
      // Stored before the edit is changed, so that the edit's EN_CHANGE is not taken for typing.
      StoreWindowText(m_hWnd, t);
      if (m_edit && m_edit->m_hWnd) m_edit->SetWindowText(t);
      Invalidate();
      return TRUE;
    }
    case WM_SETFONT:
      // The field gets the font as well, and the message still goes on to the base class for the
      // combo box itself.
      if (m_edit && m_edit->m_hWnd) m_edit->SendMessage(WM_SETFONT, wParam, lParam);
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // The field's colours are the combo box's parent's to choose.
      if (HWND parent = ::GetParent(m_hWnd)) return ::SendMessage(parent, message, wParam, reinterpret_cast<LPARAM>(m_hWnd));
      return 0;
    case WM_KILLFOCUS:
      CloseList(false);
      break;
    default:
      break;
  }
  return CControlWnd::WindowProc(message, wParam, lParam);
}

BOOL CComboBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Handles only what the inner edit sends and translates it into combo box notifications, so the
  // parent deals with one control.
  if (m_edit && reinterpret_cast<HWND>(lParam) == m_edit->m_hWnd) {
    UINT code = HIWORD(wParam);
    if (code == EN_CHANGE) {
      CString text;
      m_edit->GetWindowText(text);
      CString shown;
      GetWindowText(shown);
      if (text != shown) {
        // Typed by the user.
        StoreWindowText(m_hWnd, text);
        NotifyParent(CBN_EDITUPDATE);
        NotifyParent(CBN_EDITCHANGE);
      }
    } else if (code == EN_SETFOCUS) {
      NotifyParent(CBN_SETFOCUS);
    } else if (code == EN_KILLFOCUS) {
      // When the focus moves from the field to the combo box itself, OnSetFocus passes it straight
      // back, so the parent is not told of a loss.
      if (::GetFocus() != m_hWnd) NotifyParent(CBN_KILLFOCUS);
    }
    return TRUE;
  }
  return CControlWnd::OnCommand(wParam, lParam);
}

void CComboBox::OnSetFocus(CWnd*) {
  // With a field, CBN_SETFOCUS comes from the edit's EN_SETFOCUS; sending it here too would report
  // the focus twice.
  if (m_edit && m_edit->m_hWnd) {
    m_edit->SetFocus();
    return;
  }
  NotifyParent(CBN_SETFOCUS);
}

void CComboBox::OnLButtonDown(UINT, CPoint point) {
  if (m_dropped) {
    CloseList(false);
    return;
  }
  CRect r;
  GetClientRect(&r);
  // The button is the rightmost 17 pixels: in a window 120 wide, x from 103 on.
  bool onButton = point.x >= r.right - kButtonWidth;
  if (Editable() && !onButton) {
    if (m_edit) m_edit->SetFocus();
    return;
  }
  SetFocus();
  ShowDropDown(TRUE);
}

void CComboBox::OnKeyDown(UINT key, UINT, UINT) { HandleKey(key); }

void CComboBox::Paint(CDC& dc) {
  CRect r;
  GetClientRect(&r);
  bool enabled = IsWindowEnabled() != FALSE;
  HBRUSH brush = PrepareColors(dc, Editable() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, look::kText);
  PaintBackground(dc, brush, enabled ? look::kField : look::kFace);
  look::Frame(dc, r, m_hasFocus || m_dropped ? look::kBorderHot : look::kBorder);
  CRect button(r.right - kButtonWidth, r.top + 1, r.right - 1, r.bottom - 1);
  look::Fill(dc, button, m_dropped ? look::kButtonPressed : look::kButton);
  look::Fill(dc, CRect(button.left, button.top, button.left + 1, button.bottom), RGB(210, 210, 210));
  look::Arrow(dc, button, 1, enabled ? look::kMark : look::kGrayText);
  // In an editable combo box the child edit draws the text.
  if (!Editable()) {
    CRect text(r.left + 2, r.top + 2, button.left - 1, r.bottom - 2);
    // While the list is open it shows the highlight, so the field gives up its own.
    bool highlight = m_hasFocus && !m_dropped;
    if (highlight) look::Fill(dc, text, look::kAccent);
    CString shown;
    GetWindowText(shown);
    look::Text(dc, shown, CRect(text.left + 2, text.top, text.right, text.bottom), DT_LEFT,
               highlight ? look::kSelectedText : dc.GetTextColor());
  }
}
