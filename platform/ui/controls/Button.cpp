/*
 * Runs push buttons, check boxes, radio buttons, group boxes and picture buttons as one window
 * class whose kind comes from the style bits. Mouse and space key input first moves the pressed
 * state, and a completed press ends in Click, which updates the check for the automatic kinds and
 * then notifies the parent. Each state change invalidates the window, and Paint draws it from the
 * check, pressed, focus and enabled states. Owner-drawn buttons instead get those states packed
 * into a DRAWITEMSTRUCT, from which the bitmap button picks one of up to four pictures. Radio
 * buttons find their rivals through the group helpers, which depend on sibling order and WS_GROUP.
 */
#include "platform/ui/controls/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/BitmapResources.h"
#include "platform/ui/controls/Look.h"

// Walks back from the control to the nearest sibling with WS_GROUP, or to the first child if none
// has it, and collects forward from there. A control that is unknown, has no parent or is not
// listed among its siblings forms a group of one.
std::vector<HWND> ControlGroupOf(HWND control) {
  WindowRef r = FindWindowRecord(control);
  if (!r || !r->IsChild()) return {control};
  auto& siblings = r->parent->children;
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != r) ++at;
  if (at == siblings.size()) return {control};
  size_t first = at;
  while (first > 0 && !(siblings[first]->style & WS_GROUP)) --first;
  return ControlGroupFrom(siblings[first]->handle);
}

// The starting control's own WS_GROUP does not end the group; the next one after it does. With
// siblings A(group), B, C(group), starting at A gives A and B.
std::vector<HWND> ControlGroupFrom(HWND first) {
  WindowRef r = FindWindowRecord(first);
  if (!r || !r->IsChild()) return {first};
  std::vector<HWND> group;
  bool started = false;
  for (auto& c : r->parent->children) {
    if (c == r) {
      started = true;
    } else if (started && (c->style & WS_GROUP)) {
      break;
    }
    // Destroyed records are left out of the result, yet one that carries WS_GROUP still ends the
    // group above.
    if (started && !c->destroyed) group.push_back(c->handle);
  }
  return group;
}

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(caption, style, rect, parent, id);
}

void CButton::SetCheck(int check) {
  if (check == m_check) return;
  m_check = check;
  Invalidate();
}

UINT CButton::GetState() const {
  // The check value takes the low two bits (0 to 2), so the pushed and focus flags can be added
  // without overlap.
  return static_cast<UINT>(m_check) | (m_pushed ? BST_PUSHED : 0) | (m_hasFocus ? BST_FOCUS : 0);
}

void CButton::SetState(BOOL pressed) {
  // Both sides are compared as bool, so any nonzero BOOL counts as pressed and an unchanged state
  // causes no repaint.
  if (m_pushed == (pressed != FALSE)) return;
  m_pushed = pressed != FALSE;
  Invalidate();
}

void CButton::SetButtonStyle(UINT style, BOOL redraw) {
  // Replaces the whole low byte, which holds BS_LEFTTEXT as well as the kind; higher bits such as
  // BS_PUSHLIKE stay.
  ModifyStyle(0xFF, style & 0xFF);
  if (redraw) Invalidate();
}

// Takes over the check only when the other control is also a button, but the font in either case.
// Nothing is repainted here.
void CButton::AdoptState(CControlWnd& from) {
  if (auto* b = dynamic_cast<CButton*>(&from)) m_check = b->m_check;
  m_hFont = reinterpret_cast<HFONT>(from.SendMessage(WM_GETFONT));
}

UINT CButton::OnGetDlgCode() {
  switch (Kind()) {
    // The dialog manager uses these two codes to move the default look between push buttons, so
    // the answer must follow the current kind.
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

// Kinds without automatic behaviour keep their check and only notify, leaving the change to the
// parent. SetCheck itself never notifies, so setting a check from code does not look like a click.
void CButton::Click() {
  HWND self = m_hWnd;
  switch (Kind()) {
    case BS_AUTOCHECKBOX:
      // An indeterminate box becomes checked, since only BST_CHECKED leads to unchecked.
      SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked 0, checked 1, indeterminate 2 and back to 0.
      SetCheck((m_check + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      // The others are cleared before this one is set, so the parent is notified with a single
      // button checked. Group members of other kinds are skipped.
      for (HWND h : ControlGroupOf(m_hWnd)) {
        if (h == m_hWnd) continue;
        CWnd* w = CWnd::FromHandle(h);
        if (auto* b = dynamic_cast<CButton*>(w); b && (b->Kind() == BS_AUTORADIOBUTTON)) b->SetCheck(BST_UNCHECKED);
      }
      SetCheck(BST_CHECKED);
      break;
    default:
      break;
  }
  if (::IsWindow(self)) NotifyParent(BN_CLICKED);
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK: return m_check;
    case BM_SETCHECK: SetCheck(static_cast<int>(wParam)); return 0;
    case BM_GETSTATE: return GetState();
    case BM_SETSTATE: SetState(static_cast<BOOL>(wParam)); return 0;
    case BM_SETSTYLE: SetButtonStyle(static_cast<UINT>(wParam), static_cast<BOOL>(lParam)); return 0;
    case BM_CLICK: Click(); return 0;
    default: return CControlWnd::WindowProc(message, wParam, lParam);
  }
}

void CButton::OnLButtonDown(UINT, CPoint) {
  if (Kind() == BS_GROUPBOX) return;
  SetFocus();
  // With the capture held, the release arrives here even when the mouse has left the button.
  SetCapture();
  m_tracking = true;
  SetState(TRUE);
}

void CButton::OnMouseMove(UINT, CPoint point) {
  if (!m_tracking) return;
  CRect r;
  GetClientRect(&r);
  // Dragging off the button lets it up and dragging back presses it again, while tracking goes on.
  SetState(r.PtInRect(point));
}

void CButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_tracking) return;
  m_tracking = false;
  ::ReleaseCapture();
  CRect r;
  GetClientRect(&r);
  SetState(FALSE);
  // Click comes last, after tracking, capture and pressed state are reset, because the parent's
  // handler may do anything, even destroy this window. Releasing outside the button cancels the
  // press.
  if (r.PtInRect(point)) Click();
}

void CButton::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_SPACE && Kind() != BS_GROUPBOX) SetState(TRUE);
}

void CButton::OnKeyUp(UINT key, UINT, UINT) {
  // Requiring the pressed state ignores a space whose key press went to another window.
  if (key == VK_SPACE && m_pushed) {
    SetState(FALSE);
    Click();
  }
}

BOOL CButton::PreCreateWindow(CREATESTRUCT& cs) {
  // A radio button's round mark is its whole look: an edge round it would
  // put the ring in a square, so the ring takes the edge's room instead.
  const DWORD kind = cs.style & BS_TYPEMASK;
  if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) cs.dwExStyle &= ~(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE);
  return CControlWnd::PreCreateWindow(cs);
}

void CButton::Paint(CDC& dc) {
  CRect r;
  GetClientRect(&r);
  CString text;
  GetWindowText(text);
  bool enabled = IsWindowEnabled() != FALSE;
  DWORD kind = Kind();
  if (kind == BS_OWNERDRAW) {
    // What the owner leaves undrawn shows the parent's choice of background.
    PaintBackground(dc, PrepareColors(dc, WM_CTLCOLORBTN, look::kText), look::kFace);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (m_pushed ? ODS_SELECTED : 0) | (m_hasFocus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    item.hDC = dc.GetSafeHdc();
    item.rcItem = r;
    OwnerDraw(item);
    return;
  }
  if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || (GetStyle() & BS_PUSHLIKE)) {
    HBRUSH brush = PrepareColors(dc, WM_CTLCOLORBTN, look::kText);
    PaintBackground(dc, brush, look::kFace);
    // A push-like check box or radio button shows its check by staying down.
    bool down = m_pushed || ((GetStyle() & BS_PUSHLIKE) && m_check == BST_CHECKED);
    look::ButtonFace(dc, r, down, kind == BS_DEFPUSHBUTTON, m_hasFocus, enabled);
    look::Text(dc, text, r, DT_CENTER, enabled ? look::kText : look::kGrayText);
    return;
  }
  HBRUSH brush = PrepareColors(dc, WM_CTLCOLORSTATIC, look::kText);
  PaintBackground(dc, brush, look::kFace);
  // Read after PrepareColors, as the parent may set the text colour on the DC while answering the
  // colour message.
  COLORREF textColor = dc.GetTextColor();
  if (kind == BS_GROUPBOX) {
    int h = look::LineHeight(dc);
    CSize extent = dc.GetTextExtent(text);
    // The frame's top edge runs through the middle of the caption line.
    CRect frame(r.left, r.top + h / 2, r.right, r.bottom);
    look::Frame(dc, frame, RGB(200, 200, 200));
    if (!text.IsEmpty()) {
      // Clears a gap in the frame with two pixels either side of the text: for a caption 40 wide
      // the gap spans 6 to 50 and the text 8 to 48.
      CRect label(r.left + 6, r.top, r.left + 10 + extent.cx, r.top + h);
      PaintBackground(dc, brush, look::kFace, &label);
      look::Text(dc, text, CRect(label.left + 2, label.top, label.right, label.bottom), DT_LEFT, textColor);
    }
    return;
  }
  // Check boxes and radio buttons: the mark, then the text beside it.
  bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  // The mark keeps its 13 pixels where there is room and shrinks to fit a
  // smaller button whole, never cut at its edges.
  const int size = std::max(5, std::min({13, r.Width(), r.Height()}));
  bool leftText = (GetStyle() & BS_LEFTTEXT) != 0;
  int boxLeft = leftText ? r.right - size : r.left;
  if (text.IsEmpty()) boxLeft = r.left + (r.Width() - size) / 2;
  CRect box(boxLeft, r.top + (r.Height() - size) / 2, boxLeft + size, r.top + (r.Height() - size) / 2 + size);
  COLORREF border = !enabled ? look::kGrayText : (m_hasFocus || m_pushed) ? look::kAccent : RGB(51, 51, 51);
  COLORREF field = m_pushed ? look::kButtonPressed : look::kField;
  if (radio) {
    // A round ring, its field, and when checked a dot in the accent colour,
    // each pixel by its distance from the centre; disabled, all of it greys.
    if (!enabled) {
      border = RGB(200, 200, 200);
      field = look::kFace;
    }
    COLORREF dot = enabled ? look::kAccent : look::kGrayText;
    // At size 13 the centre is 6: pixels beyond 6.5 keep the background, those beyond 5.3 form the
    // ring, and those within 2.58 the dot.
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
        if (d > c + 0.5) continue;
        COLORREF px = d > c - 0.7 ? border : (m_check == BST_CHECKED && d <= c * 0.43) ? dot : field;
        dc.SetPixel(box.left + x, box.top + y, px);
      }
    }
  } else {
    look::Fill(dc, box, field);
    look::Frame(dc, box, border);
    COLORREF mark = enabled ? look::kMark : look::kGrayText;
    if (m_check == BST_CHECKED) {
      // A check mark two pixels thick.
      for (int i = 0; i < 3; ++i) {
        look::Fill(dc, CRect(box.left + 3 + i, box.top + 6 + i, box.left + 4 + i, box.top + 8 + i), mark);
      }
      // The short stroke falls through columns 3 to 5, and this long one rises through columns 6
      // to 10, from row 7 to row 3.
      for (int i = 0; i < 5; ++i) {
        look::Fill(dc, CRect(box.left + 6 + i, box.top + 7 - i, box.left + 7 + i, box.top + 9 - i), mark);
      }
    } else if (m_check == BST_INDETERMINATE) {
      look::Fill(dc, CRect(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3), mark);
    }
  }
  if (!text.IsEmpty()) {
    CRect label = leftText ? CRect(r.left, r.top, box.left - 4, r.bottom) : CRect(box.right + 4, r.top, r.right, r.bottom);
    look::Text(dc, text, label, DT_LEFT, textColor);
    if (m_hasFocus) {
      CSize extent = dc.GetTextExtent(text);
      int h = look::LineHeight(dc);
      int top = r.top + (r.Height() - h) / 2 - 1;
      look::FocusRect(dc, CRect(label.left - 1, top, label.left + extent.cx + 1, top + h + 2));
    }
  }
}

// ---- bitmap buttons ---------------------------------------------------------

namespace {
BOOL LoadNamed(CBitmap& bitmap, LPCTSTR name) {
  // The old bitmap goes first, so Attach finds the object empty; a null or unknown name therefore
  // leaves no picture.
  bitmap.DeleteObject();
  if (!name) return FALSE;
  HBITMAP h = LoadBitmapResource(name);
  return h ? bitmap.Attach(h) : FALSE;
}
}  // namespace

// Only the up picture decides the result. The other three are optional, and DrawItem does without
// those that are absent.
BOOL CBitmapButton::LoadBitmaps(LPCTSTR up, LPCTSTR down, LPCTSTR focus, LPCTSTR disabled) {
  BOOL ok = LoadNamed(m_bitmap, up);
  LoadNamed(m_bitmapSel, down);
  LoadNamed(m_bitmapFocus, focus);
  LoadNamed(m_bitmapDisabled, disabled);
  return ok;
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  return LoadBitmaps(up ? MAKEINTRESOURCE(static_cast<int>(up)) : nullptr,
                     down ? MAKEINTRESOURCE(static_cast<int>(down)) : nullptr,
                     focus ? MAKEINTRESOURCE(static_cast<int>(focus)) : nullptr,
                     disabled ? MAKEINTRESOURCE(static_cast<int>(disabled)) : nullptr);
}

// Attaches to an existing dialog control and derives the picture names from its caption: "OK"
// loads OKU, OKD, OKF and OKX. The subclassing must come first, because the caption and style are
// read and changed through the attached window.
BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
  if (!SubclassDlgItem(id, parent)) return FALSE;
  CString caption;
  GetWindowText(caption);
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  if (!LoadBitmaps(caption + "U", caption + "D", caption + "F", caption + "X")) return FALSE;
  SizeToContent();
  return TRUE;
}

// Takes the size of the up picture and keeps the position; without that picture the size stays as
// it is.
void CBitmapButton::SizeToContent() {
  BITMAP bm{};
  if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&bm)) return;
  SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CBitmap* image = &m_bitmap;
  // Pressed outranks focused, which outranks disabled. A state whose picture is absent falls
  // through to the next test and finally to the up picture.
  if ((item->itemState & ODS_SELECTED) && m_bitmapSel.GetSafeHandle()) {
    image = &m_bitmapSel;
  } else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle()) {
    image = &m_bitmapFocus;
  } else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle()) {
    image = &m_bitmapDisabled;
  }
  CDC* dc = CDC::FromHandle(item->hDC);
  if (!dc || !image->GetSafeHandle()) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(image);
  BITMAP bm{};
  image->GetBitmap(&bm);
  CRect r(item->rcItem);
  dc->BitBlt(r.left, r.top, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
  // The picture must leave the memory DC before that DC goes away, as a bitmap can be selected
  // into only one DC at a time and not deleted while selected.
  memory.SelectObject(old);
}
