/*
 * Moves values between dialog controls and variables, in the direction given by
 * m_bSaveAndValidate. Each DDX function looks up its control through the CDataExchange, which
 * remembers it; a DDV check relies on that memory and so must directly follow the DDX call for the
 * same control. A failure shows a prompt and throws CUserException through Fail, which skips the
 * remaining exchanges and is caught in CDialog::UpdateData. Values stored before the failure stay
 * stored.
 */
#include "platform/ui/controls/DataExchange.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/base/MessageBox.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ControlWnd.h"

namespace {
constexpr const char* kPromptInt = "请输入一个整数。";
constexpr const char* kPromptIntRange = "请输入一个在 %1 和 %2 之间的整数。";
constexpr const char* kPromptMaxChars = "请输入不超过 %1 个字符。";

void Prompt(const CString& text) { AfxMessageBox(text, MB_ICONEXCLAMATION); }

// Sets a control's text only when it differs, so that a load changes nothing
// (and notifies nothing) for a control that already shows the value.
void SetTextIfChanged(HWND control, const CString& text) {
  CWnd* w = CWnd::FromHandle(control);
  if (!w) return;
  CString now;
  w->GetWindowText(now);
  if (now != text) w->SetWindowText(text);
}

CString ControlText(HWND control) {
  CString text;
  if (CWnd* w = CWnd::FromHandle(control)) w->GetWindowText(text);
  return text;
}

// Accepts blanks, an optional sign and at least one digit, then blanks up to the end: " -12 "
// gives -12, while "", "+", "1 2" and "3.5" are refused. `out` is written on success only.
bool ParseLong(const CString& text, long long* out) {
  const char* s = text.GetString();
  while (*s == ' ' || *s == '\t') ++s;
  const char* start = s;
  if (*s == '+' || *s == '-') ++s;
  if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
  while (std::isdigit(static_cast<unsigned char>(*s))) ++s;
  const char* end = s;
  while (*s == ' ' || *s == '\t') ++s;
  if (*s) return false;
  // Sign and leading zeros count towards the 18 characters. Any number that short fits a long
  // long, so strtoll cannot overflow and the callers can compare against their own range.
  if (end - start > 18) return false;
  *out = std::strtoll(std::string(start, end).c_str(), nullptr, 10);
  return true;
}
}  // namespace

bool ParseDialogInt(const CString& text, int* value) {
  long long v = 0;
  // For example 2147483648 parses but exceeds INT_MAX, so it is refused rather than wrapped.
  if (!ParseLong(text, &v) || v < INT_MIN || v > INT_MAX) return false;
  // A null `value` merely tests the text; on failure the caller's variable is untouched.
  if (value) *value = static_cast<int>(v);
  return true;
}

CString FormatPrompt(const char* format, const CString& first, const CString& second) {
  CString out = format;
  out.Replace("%1", first);
  out.Replace("%2", second);
  return out;
}

// A control object goes through its own SubclassWindow, which also adopts the old object's state.
// Any other window object is attached here without that step, under the same preconditions: the
// window has a record and the object holds no window yet.
BOOL SubclassControlWindow(CWnd& object, HWND hwnd) {
  if (auto* control = dynamic_cast<CControlWnd*>(&object)) return control->SubclassWindow(hwnd);
  WindowRef r = FindWindowRecord(hwnd);
  if (!r || object.m_hWnd) return FALSE;
  CWnd* old = r->wnd;
  r->wnd = &object;
  object.m_hWnd = hwnd;
  if (old) {
    // Detached before the deletion, so the old object no longer refers to a window that now
    // belongs to another.
    old->m_hWnd = nullptr;
    if (auto* c = dynamic_cast<CControlWnd*>(old); c && c->m_bAutoDelete) delete c;
  }
  return TRUE;
}

// Returns null for a missing control, and the DDX functions then leave the value alone. The null
// is remembered as well, so a following check does not act on the previous control.
HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  // Set after PrepareCtrl, which clears it. UpdateData reads the flag to decide whether to select
  // the failed control's text.
  m_bEditLastControl = TRUE;
  return h;
}

// Does not return, so code after a call may assume the check passed.
void CDataExchange::Fail() { throw CUserException(); }

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!h) return;
  if (dx->m_bSaveAndValidate) {
    value = ControlText(h);
  } else {
    SetTextIfChanged(h, value);
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!h) return;
  if (dx->m_bSaveAndValidate) {
    // Parses straight into the member, which keeps its old value when the text is refused.
    if (!ParseDialogInt(ControlText(h), &value)) {
      Prompt(kPromptInt);
      dx->Fail();
    }
  } else {
    CString text;
    text.Format("%d", value);
    SetTextIfChanged(h, text);
  }
}

// Goes through the int overload, so text read from the control is held to the int range.
void DDX_Text(CDataExchange* dx, int id, long& value) {
  int v = static_cast<int>(value);
  DDX_Text(dx, id, v);
  value = v;
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!h) return;
  if (dx->m_bSaveAndValidate) {
    long long v = 0;
    // The wider type lets both limits be tested before the cast: -1 and 4294967296 are refused, 0
    // and 4294967295 accepted.
    if (!ParseLong(ControlText(h), &v) || v < 0 || v > UINT_MAX) {
      Prompt("请输入一个正整数。");
      dx->Fail();
    }
    value = static_cast<UINT>(v);
  } else {
    CString text;
    text.Format("%u", value);
    SetTextIfChanged(h, text);
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (!h) return;
  if (dx->m_bSaveAndValidate) {
    // The raw check state, so a three-state box can also yield BST_INDETERMINATE, 2.
    value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  if (!first) return;
  // Stays -1 when no button of the group is checked. On loading, -1 matches no index and so
  // unchecks them all.
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h : ControlGroupFrom(first)) {
    // Other controls in the group take no index: radio, check box, radio are numbered 0, none, 1.
    if (!(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (!h) return;
  if (dx->m_bSaveAndValidate) {
    // Takes the text shown, which in an editable combo box need not be a list entry.
    value = ControlText(h);
    return;
  }
  // The entry that begins with the text, or else the text itself.
  if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR)
    SetTextIfChanged(h, value);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (!h) return;
  if (dx->m_bSaveAndValidate) {
    // CB_ERR, which is -1, stands for no selection; sending -1 back on a load clears the
    // selection.
    index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
  } else {
    ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

// Reading without a selection gives an empty string. Loading selects the first entry that begins
// with the text and clears the selection when there is none.
void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (!h) return;
  if (dx->m_bSaveAndValidate) {
    int sel = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    value.Empty();
    if (sel >= 0) {
      int n = static_cast<int>(::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
      // One byte more than LB_GETTEXTLEN reports, for the terminating null that LB_GETTEXT writes.
      std::string buffer(static_cast<size_t>(n) + 1, '\0');
      ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buffer.data()));
      value = buffer.c_str();
    }
  } else if (::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
             LB_ERR) {
    ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (!h) return;
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
  } else {
    ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Attaching happens once. Later exchanges in either direction stop here, before PrepareCtrl, and
  // leave the remembered control unchanged.
  if (control.m_hWnd) return;
  HWND h = dx->PrepareCtrl(id);
  if (h) SubclassControlWindow(control, h);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  HWND h = dx->m_hWndLastControl;
  // On loading, the limit is set in the control so that typing stops there. Both messages are sent
  // because the control may be an edit or a combo box.
  if (!dx->m_bSaveAndValidate) {
    if (h) {
      ::SendMessage(h, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
      ::SendMessage(h, CB_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    }
    return;
  }
  // Still checked on saving, as text set by the program is not held back by the typing limit.
  if (value.GetLength() > maxChars) {
    CString n;
    n.Format("%d", maxChars);
    Prompt(FormatPrompt(kPromptMaxChars, n));
    dx->Fail();
  }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  // Checks on saving only, so loading a member outside the range raises no prompt. Both limits are
  // allowed values: with 1 to 10, 10 passes and 11 fails.
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  CString a, b;
  a.Format("%d", minValue);
  b.Format("%d", maxValue);
  Prompt(FormatPrompt(kPromptIntRange, a, b));
  dx->Fail();
}

// Formats the limits with %u, so limits above INT_MAX do not appear negative in the prompt.
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  CString a, b;
  a.Format("%u", minValue);
  b.Format("%u", maxValue);
  Prompt(FormatPrompt(kPromptIntRange, a, b));
  dx->Fail();
}
