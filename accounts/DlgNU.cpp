/*
 * Shows the form for a user name and a twice-typed password, and closes with IDOK only when the
 * texts are acceptable. OnOK pulls the texts from the controls, which also applies the length
 * limits, and then asks NewUserFormProblem, a plain function that needs no window. The caller
 * reads the accepted texts from the members.
 */
#include "accounts/DlgNU.h"

#include "accounts/LearnerDatabases.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/DialogTemplate.h"

void RegisterNewUserTemplate() {
  if (FindDialogTemplate(IDD_NEW_USER)) return;
  const DWORD box = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
  RegisterDialogTemplate(IDD_NEW_USER, DialogTemplateBuilder(0, 0, 134, 100, WS_POPUP)
                                           .Font(10, "System")
                                           .PushButton("NU_OK", IDOK, 7, 79, 50, 14, BS_OWNERDRAW | WS_TABSTOP)
                                           .PushButton("NU_CANCEL", IDCANCEL, 77, 79, 50, 14, BS_OWNERDRAW | WS_TABSTOP)
                                           .Edit(IDC_NU_NAME, 60, 15, 65, 10, box)
                                           .Edit(IDC_NU_PASSWORD, 60, 35, 65, 10, box | ES_PASSWORD)
                                           .Edit(IDC_NU_REPEAT, 60, 55, 65, 10, box | ES_PASSWORD)
                                           .Build());
}

const char* NewUserFormProblem(const CString& name, const CString& password, const CString& repeated) {
  // Two empty passwords are equal and pass.
  if (password != repeated) return "请重新输入密码。";
  // A name becomes part of a file name and of a search: the characters that
  // would break either are refused as an empty name is.
  if (name.IsEmpty() || !IsValidUserName(name)) return "请重新输入用户名。";
  return nullptr;
}

CDlgNU::CDlgNU(const CString& workDir, CWnd* parent)
    : CSkinDialog(IDD_NEW_USER, workDir + "\\zaz\\bmp\\新建用户\\npset.bmp", parent) {
  RegisterNewUserTemplate();
}

void CDlgNU::DoDataExchange(CDataExchange* dx) {
  // Each length check directly follows the exchange of its own field, because a failed check puts
  // the focus on the control exchanged last. A name of 16 passes and one of 17 is refused.
  DDX_Text(dx, IDC_NU_REPEAT, m_strRepeat);
  DDV_MaxChars(dx, m_strRepeat, kPasswordBytes);
  DDX_Text(dx, IDC_NU_PASSWORD, m_strPassword);
  DDV_MaxChars(dx, m_strPassword, kPasswordBytes);
  DDX_Text(dx, IDC_NU_NAME, m_strUserName);
  DDV_MaxChars(dx, m_strUserName, kUserNameBytes);
}

BOOL CDlgNU::OnInitDialog() {
  m_strRepeat.Empty();  // the repetition is always typed anew
  // The base call writes the members into the controls, so the repetition has to be emptied before
  // it and a preset name and password show up.
  CSkinDialog::OnInitDialog();
  PlaceOnScreen();
  MoveControl(IDOK, 56, 200);
  MoveControl(IDCANCEL, 167, 200);
  MoveControl(IDC_NU_NAME, 120, 65);
  MoveControl(IDC_NU_PASSWORD, 120, 110);
  MoveControl(IDC_NU_REPEAT, 120, 155);
  // The button positions are the same as in the moves above, so a change to one needs the other.
  PlaceBitmapButton(m_btnOK, IDOK, 56, 200);
  PlaceBitmapButton(m_btnCancel, IDCANCEL, 167, 200);
  return TRUE;
}

void CDlgNU::OnOK() {
  // Fails when a text is over its limit; the form then stays open.
  if (!UpdateData(TRUE)) return;
  if (const char* problem = NewUserFormProblem(m_strUserName, m_strPassword, m_strRepeat)) {
    AfxMessageBox(problem);
    return;
  }
  EndDialog(IDOK);
}
