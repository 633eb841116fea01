#pragma once
// The new-user form: a name and a password typed twice. The sign-in dialog
// runs it to make an account and to change one; it presets the name and the
// first password and reads both back after IDOK. It touches no database.

#include "media/controls/SkinDialog.h"
#include "platform/base/CString.h"

constexpr UINT IDD_NEW_USER = 150;
constexpr UINT IDC_NU_REPEAT = 1010;
constexpr UINT IDC_NU_PASSWORD = 1014;
constexpr UINT IDC_NU_NAME = 1013;

constexpr int kUserNameBytes = 16;
constexpr int kPasswordBytes = 12;

void RegisterNewUserTemplate();

// What the form says of its three texts: null when they are accepted, else
// the message to show. The passwords are checked first.
const char* NewUserFormProblem(const CString& name, const CString& password, const CString& repeated);

class CDlgNU : public CSkinDialog {
 public:
  CDlgNU(const CString& workDir, CWnd* parent = nullptr);

  CString m_strRepeat;
  CString m_strPassword;
  CString m_strUserName;
  CBitmapButton m_btnOK;
  CBitmapButton m_btnCancel;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
