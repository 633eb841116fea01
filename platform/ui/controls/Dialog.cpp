/*
 * Builds a window and its controls from a dialog template, runs it modally or not, and supplies
 * keyboard navigation and default replies. DoModal and Create both use CreateFromTemplate and then
 * InitDialogAndPlace, whose WM_INITDIALOG reaches OnInitDialog and fills the controls through
 * UpdateData. PreTranslateMessage turns keys into focus moves or WM_COMMAND before they are
 * dispatched, and OnCommand leads on to OnOK or OnCancel and so to EndDialog. m_ended and m_result
 * carry the outcome, because a dialog may end before its loop starts.
 */
#include "platform/ui/controls/Dialog.h"

#include <cstdlib>
#include <cstring>

#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/Look.h"
#include "platform/ui/WindowDC.h"

CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

// Creates the window hidden, then its controls in template order. Returns false when the template
// is unknown or the window cannot be made; a control that cannot be made is skipped.
bool CDialog::CreateFromTemplate(CWnd* owner) {
  const DialogTemplate* t = FindDialogTemplate(m_nIDTemplate);
  if (!t) return false;
  CSize base = DialogBaseUnits(t->fontFace, t->pointSize);
  CRect frame = DialogUnitsToPixels(t->rect, base);
  // WS_VISIBLE is removed so that nothing appears before WM_INITDIALOG has run; DoModal and Create
  // show the window later. The DS_ flags are acted on here instead of being passed to the window.
  DWORD style = t->style & ~(WS_VISIBLE | WS_CHILD | DS_SETFONT | DS_MODALFRAME | DS_CENTER);
  style |= WS_POPUP;
  if (t->style & DS_MODALFRAME) style |= WS_DLGFRAME;
  // The template gives the client area; the frame goes round it.
  WindowRecord probe;
  // A throwaway record with the final styles, used to measure the frame. A 300 pixel client width
  // with insets of 3 on each side gives a window 306 wide.
  probe.style = style;
  probe.exStyle = t->exStyle;
  CRect insets = NonClientInsets(probe);
  int width = frame.Width() + insets.left + insets.right;
  int height = frame.Height() + insets.top + insets.bottom;
  CPoint at = frame.TopLeft();
  if (owner) {
    // Template positions count from the owner's client corner, so they are moved to screen
    // coordinates.
    POINT origin{0, 0};
    ::ClientToScreen(owner->m_hWnd, &origin);
    at.Offset(origin.x, origin.y);
  }
  LOGFONT lf{};
  // A negative height asks for the character height without internal leading, which is what a
  // point size means.
  lf.lfHeight = -PointsToPixels(t->pointSize);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, t->fontFace.GetString(), sizeof lf.lfFaceName - 1);
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  // strncpy pads with nulls, so nothing of a longer first face name remains; the zeroed structure
  // keeps the last byte null.
  std::strncpy(lf.lfFaceName, look::kFieldFace, sizeof lf.lfFaceName - 1);
  m_fieldFont.DeleteObject();
  m_fieldFont.CreateFontIndirect(&lf);

  if (!CreateEx(t->exStyle, AfxRegisterWndClass(0, nullptr, nullptr), t->caption, style, at.x, at.y, width,
                height, owner ? owner->m_hWnd : nullptr, nullptr))
    return false;
  if (t->style & DS_CENTER) CenterWindow();
  for (const auto& item : t->items) {
    CRect px = DialogUnitsToPixels(item.rect, base);
    CControlWnd* control = CreateTemplateControl(item, px, this);
    if (!control) continue;
    // Edit and combo boxes get the field font, other controls the dialog font. Both fonts are
    // members because the controls keep just the handles.
    const bool field = item.className.CompareNoCase("EDIT") == 0 || item.className.CompareNoCase("COMBOBOX") == 0;
    control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(field ? m_fieldFont : m_font)), FALSE);
    // The class is tested too, since the same low style bits mean something else for other
    // classes. With several default buttons the last one wins.
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.className.CompareNoCase("BUTTON") == 0)
      m_defId = item.id;
    for (const auto& s : item.strings) {
      if (item.className.CompareNoCase("COMBOBOX") == 0) control->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
      if (item.className.CompareNoCase("LISTBOX") == 0) control->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
    }
  }
  return true;
}

// Returns the value given to EndDialog, or -1 when the window could not be created.
INT_PTR CDialog::DoModal() {
  CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : CWnd::GetActiveWindow();
  if (owner && owner->GetTopLevelParent()) owner = owner->GetTopLevelParent();
  m_modal = true;
  m_ended = false;
  // The answer when the window is destroyed during its start without EndDialog having been called.
  m_result = IDCANCEL;
  if (!CreateFromTemplate(owner)) {
    m_modal = false;
    return -1;
  }
  // Kept apart because handlers may destroy the window during the start or the loop, after which
  // m_hWnd can no longer be relied on.
  HWND self = m_hWnd;
  BOOL focusDefault = InitDialogAndPlace();
  INT_PTR result = m_result;
  // OnInitDialog may already have ended or destroyed the dialog; it is then neither shown nor run.
  if (::IsWindow(self) && !m_ended) {
    if (focusDefault) {
      HWND first = TabStopAfter(nullptr, false);
      if (first) FocusControl(first);
    }
    ShowWindow(SW_SHOW);
    // Tested again, because showing the window can run handlers that call EndDialog. Entering the
    // loop after that would wait for an end that has already happened.
    if (!m_ended) {
      int r = RunModalLoop();
      result = m_ended ? m_result : r;
    } else {
      result = m_result;
    }
  } else if (m_ended) {
    result = m_result;
  }
  if (::IsWindow(self)) ::DestroyWindow(self);
  m_modal = false;
  return result;
}

// A non-null `parent` replaces the stored one. The object must outlive the window, since Create
// returns while the dialog is still open.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  if (parent) m_pParentWnd = parent;
  m_modal = false;
  m_ended = false;
  CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : nullptr;
  if (!CreateFromTemplate(owner)) return FALSE;
  HWND self = m_hWnd;
  BOOL focusDefault = InitDialogAndPlace();
  if (!::IsWindow(self)) return FALSE;
  const DialogTemplate* t = FindDialogTemplate(templateId);
  // Visibility is read from the template again because it was stripped from the window's style. A
  // dialog ended in OnInitDialog stays hidden, yet Create still returns TRUE.
  if (t && (t->style & WS_VISIBLE) && !m_ended) {
    ShowWindow(SW_SHOW);
    if (focusDefault) {
      if (HWND first = TabStopAfter(nullptr, false)) FocusControl(first);
    }
  }
  return TRUE;
}

// Returns OnInitDialog's answer: TRUE lets the caller focus the first tab stop, FALSE means the
// handler placed the focus itself.
BOOL CDialog::InitDialogAndPlace() {
  HWND self = m_hWnd;
  CRect before;
  // Taken before WM_INITDIALOG. Any move or resize made by the handler makes the rectangles differ
  // and so prevents centring.
  GetWindowRect(&before);
  BOOL focusDefault = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
  // A dialog its own start did not place is centred, as the framework does.
  CRect after;
  if (::IsWindow(self) && ::GetWindowRect(self, &after) && after == before) CenterWindow();
  return focusDefault;
}

// Result and flag are set first, so DoModal sees them whether or not its loop is running. A modal
// window is destroyed later by DoModal; a modeless one is just hidden and remains usable.
void CDialog::EndDialog(int result) {
  m_result = result;
  m_ended = true;
  if (m_modal) {
    EndModalLoop(result);
  } else {
    ShowWindow(SW_HIDE);
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // After a failed check the dialog stays open, with the focus already on the offending control.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The exception thrown by Fail ends here, so callers see a plain FALSE. DoDataExchange decides the
// order, and the first failure stops it.
BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    // The control that failed takes the focus, its text selected.
    if (HWND failed = dx.m_hWndLastControl; ::IsWindow(failed)) {
      FocusControl(ControlOf(failed) ? ControlOf(failed) : failed);
      if (dx.m_bEditLastControl) ::SendMessage(failed, EM_SETSEL, 0, -1);
    }
    return FALSE;
  }
  return TRUE;
}

// Moves the default look from the old button to the new one. The dialog codes are asked first, so
// a control that is not a push button keeps its style even when its id becomes the default.
void CDialog::SetDefID(UINT id) {
  HWND old = ::GetDlgItem(m_hWnd, static_cast<int>(m_defId));
  if (CWnd* w = CWnd::FromHandle(old); w && (w->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON))
    w->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  m_defId = id;
  HWND now = ::GetDlgItem(m_hWnd, static_cast<int>(id));
  if (CWnd* w = CWnd::FromHandle(now); w && (w->SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON))
    w->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// The id is in the low word and DC_HASDEFID in the high word, as DM_GETDEFID replies;
// HandleDialogKey takes LOWORD.
DWORD CDialog::GetDefID() const { return MAKELONG(static_cast<WORD>(m_defId), DC_HASDEFID); }

// Climbs from any nested window to the dialog's direct child, for example from the edit field
// inside a combo box to the combo box. Gives null for the dialog itself and for windows outside
// it.
HWND CDialog::ControlOf(HWND focus) const {
  for (WindowRef r = FindWindowRecord(focus); r && r->IsChild(); r = FindWindowRecord(r->parent->handle)) {
    if (r->parent->handle == m_hWnd) return r->handle;
  }
  return nullptr;
}

HWND CDialog::TabStopAfter(HWND from, bool backwards) const {
  WindowRef self = FindWindowRecord(m_hWnd);
  if (!self) return nullptr;
  // A copy, so the walk does not depend on the live list. Its order is the tab order.
  std::vector<WindowRef> children = self->children;
  int n = static_cast<int>(children.size());
  if (n == 0) return nullptr;
  int start = -1;
  for (int i = 0; i < n; ++i) {
    if (children[static_cast<size_t>(i)]->handle == from) start = i;
  }
  for (int k = 1; k <= n; ++k) {
    // With 4 children and start 1, forwards tries 2, 3, 0, 1 and backwards 0, 3, 2, 1; adding n
    // keeps a negative remainder in range. The starting control comes last, so a sole tab stop
    // finds itself. Without a start the walk begins at the first or last child.
    int i = start < 0 ? (backwards ? n - k : k - 1) : ((start + (backwards ? -k : k)) % n + n) % n;
    const WindowRef& c = children[static_cast<size_t>(i)];
    if (c->destroyed || !c->visible || !c->enabled || !(c->style & WS_TABSTOP)) continue;
    return c->handle;
  }
  return nullptr;
}

// Null is ignored, so a failed TabStopAfter leaves the focus where it is.
void CDialog::FocusControl(HWND control) {
  if (!control) return;
  // A radio group is entered at its checked button.
  CWnd* w = CWnd::FromHandle(control);
  if (w && (w->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)) {
    for (HWND h : ControlGroupOf(control)) {
      if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        control = h;
        break;
      }
    }
  }
  ::SetFocus(control);
  // Controls that report DLGC_HASSETSEL get their whole text selected, so typing replaces it.
  if (::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessage(control, EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() { FocusControl(TabStopAfter(ControlOf(::GetFocus()), false)); }
void CDialog::PrevDlgCtrl() { FocusControl(TabStopAfter(ControlOf(::GetFocus()), true)); }
void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) FocusControl(control->m_hWnd);
}

// Returns true when the key is used up and must not be dispatched. False lets it reach the focused
// control, whose dialog code says which keys it wants for itself.
bool CDialog::HandleDialogKey(const MSG& msg) {
  HWND focus = ::GetFocus();
  HWND control = ControlOf(focus);
  UINT code = focus ? static_cast<UINT>(::SendMessage(focus, WM_GETDLGCODE, 0, 0)) : 0;
  // A combo box with its list dropped keeps Enter, Esc and the arrows.
  HWND combo = control && ::SendMessage(control, CB_GETDROPPEDSTATE, 0, 0) ? control : nullptr;
  switch (msg.wParam) {
    case VK_TAB:
      if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
      FocusControl(TabStopAfter(control, IsShiftDown()));
      return true;
    case VK_RETURN: {
      if (combo || (code & DLGC_WANTALLKEYS)) return false;
      // A focused push button answers Enter itself; from any other control Enter goes to the
      // default button.
      UINT id = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? static_cast<UINT>(::GetDlgCtrlID(control))
                                                                   : LOWORD(GetDefID());
      HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id));
      // A disabled button swallows the key, so Enter cannot bypass it.
      if (button && !::IsWindowEnabled(button)) return true;
      SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return true;
    }
    case VK_ESCAPE: {
      if (combo) return false;
      HWND button = ::GetDlgItem(m_hWnd, IDCANCEL);
      if (button && !::IsWindowEnabled(button)) return true;
      // Sent even when the dialog has no cancel button; OnCommand still maps the id to OnCancel.
      SendMessage(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if (combo || (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) || !control) return false;
      bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
      std::vector<HWND> group = ControlGroupOf(control);
      size_t at = 0;
      while (at < group.size() && group[at] != control) ++at;
      for (size_t k = 1; k < group.size(); ++k) {
        // Wraps within the group: of 3 controls, forwards from index 2 gives 0, and backwards from
        // 0 gives (0 + 3 - 1) % 3 = 2. Hidden and disabled ones are passed over.
        HWND h = group[(at + (back ? group.size() - k : k)) % group.size()];
        if (!::IsWindowVisible(h) || !::IsWindowEnabled(h)) continue;
        ::SetFocus(h);
        // A radio button is also clicked, so the arrows change the choice and its click
        // notification is sent.
        if (::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) ::SendMessage(h, BM_CLICK, 0, 0);
        break;
      }
      return true;
    }
    default:
      return false;
  }
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (!msg) return FALSE;
  // Comes before the filters below, so that key releases and keys meant for other windows also
  // update the Shift and Control state.
  NoteKeyState(msg->message, msg->wParam);
  if (msg->message != WM_KEYDOWN) return FALSE;
  // Keys for windows outside this dialog are left alone.
  if (msg->hwnd != m_hWnd && !ControlOf(msg->hwnd)) return FALSE;
  return HandleDialogKey(*msg) ? TRUE : FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      LRESULT mapped = 0;
      // A message map handler is asked first. If it gives no brush, OnCtlColor decides, and a null
      // from there makes the control use its own background.
      if (CWnd::OnWndMsg(message, wParam, lParam, &mapped) && mapped) return mapped;
      return reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                  CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                                                  message - WM_CTLCOLORMSGBOX));
    }
    case WM_DRAWITEM:
      OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      // Looks in the dialog's own map by code and id; without a handler the reply is 0.
      if (header && CallNotifyEntry(this, GetMessageMap(), WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom),
                                    header, &result))
        return result;
      return 0;
    }
    case DM_GETDEFID:
      return GetDefID();
    case DM_SETDEFID:
      SetDefID(static_cast<UINT>(wParam));
      return TRUE;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Mapped handlers run first, so a dialog can replace the built-in replies to IDOK and IDCANCEL.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  if (code != BN_CLICKED) return FALSE;
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

HBRUSH CDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  (void)dc;
  // Null makes OnEraseBkgnd fill with the standard face colour.
  if (ctlColor == CTLCOLOR_DLG) return nullptr;
  // The control's own reflected choice.
  if (auto* control = dynamic_cast<CControlWnd*>(wnd)) return control->CtlColor(dc, ctlColor);
  return nullptr;
}

void CDialog::OnDrawItem(int, LPDRAWITEMSTRUCT item) {
  if (!item) return;
  if (auto* control = dynamic_cast<CControlWnd*>(CWnd::FromHandle(item->hwndItem))) control->DrawItem(item);
}

BOOL CDialog::OnEraseBkgnd(CDC* dc) {
  if (!dc) return TRUE;
  // An override returning a hollow brush leaves the background unpainted; any other brush fills
  // the client area.
  HBRUSH brush = OnCtlColor(dc, this, CTLCOLOR_DLG);
  CRect r;
  GetClientRect(&r);
  if (!brush) {
    look::Fill(*dc, r, look::kFace);
  } else if (brush != static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH))) {
    dc->FillRect(&r, brush);
  }
  return TRUE;
}

// Constructing and destroying the paint DC validates the update region; without that WM_PAINT
// would keep coming. The background is drawn by OnEraseBkgnd.
void CDialog::OnPaint() { CPaintDC dc(this); }

// Failure also returns 0, so `translated` is needed to tell it from a real 0. A signed -5 comes
// back as 4294967291 and must be cast to int.
UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString text;
  GetDlgItemText(id, text);
  int value = 0;
  bool ok = ParseDialogInt(text, &value) && (isSigned || value >= 0);
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(value) : 0;
}

void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString text;
  if (isSigned) {
    // The same bits print differently: 4294967295 is shown as -1 when signed.
    text.Format("%d", static_cast<int>(value));
  } else {
    text.Format("%u", value);
  }
  SetDlgItemText(id, text);
}

// A missing control gives empty text and length 0, the same as an empty control.
int CDialog::GetDlgItemText(int id, CString& text) const {
  text.Empty();
  if (CWnd* w = GetDlgItem(id)) w->GetWindowText(text);
  return text.GetLength();
}

void CDialog::SetDlgItemText(int id, LPCTSTR text) {
  if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

void CDialog::CheckDlgButton(int id, UINT check) {
  if (CWnd* w = GetDlgItem(id)) w->SendMessage(BM_SETCHECK, check);
}

UINT CDialog::IsDlgButtonChecked(int id) const {
  CWnd* w = GetDlgItem(id);
  return w ? static_cast<UINT>(w->SendMessage(BM_GETCHECK)) : 0;
}

// Expects consecutive ids with both ends included. A `checkId` outside the range unchecks them
// all, and ids without a control are skipped.
void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}
