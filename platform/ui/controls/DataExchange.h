#pragma once
// Dialog data exchange: UpdateData(FALSE) puts members into the controls,
// UpdateData(TRUE) reads and validates them. A failed read or check shows
// the framework's prompt once ("请输入一个整数。", "请输入一个在 %1 和 %2 之间
// 的整数。"), the failing control takes the focus and the dialog stays open.

#include "platform/base/CString.h"
#include "platform/ui/controls/ControlTypes.h"

struct CUserException {};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;

  // The control `id` of the dialog, remembered as the one being exchanged.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Ends the exchange as failed (after the prompt was shown).
  [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);

// A whole decimal integer with an optional sign, blanks allowed around it;
// false for anything else or a value out of range.
bool ParseDialogInt(const CString& text, int* value);
// Replaces %1 and %2 in a prompt.
CString FormatPrompt(const char* format, const CString& first, const CString& second = CString());
// Gives a control window to an object of the system's (the object the
// layer made for it is deleted when it was its own).
BOOL SubclassControlWindow(CWnd& object, HWND hwnd);
