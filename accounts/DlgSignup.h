#pragma once
// The sign-in dialog, the program's first screen: pick or type an account
// and its password and sign in, or make, delete or change an account. It ends
// with IDOK once the learner is signed in (the current user name set and a
// sign-in row appended to the learner's "userrecord"), or with IDCANCEL when
// the learner leaves. Everything else it answers with prompt screens.

#include <functional>

#include "media/controls/SkinDialog.h"
#include "platform/base/CString.h"
#include "platform/ui/controls/ComboBox.h"

class CEngineApp;

constexpr UINT IDD_SIGN_IN = 149;
constexpr UINT IDC_SIGNIN_PASSWORD = 1009;
constexpr UINT IDC_SIGNIN_NEW = 1010;
constexpr UINT IDC_SIGNIN_DELETE = 1011;
constexpr UINT IDC_SIGNIN_CHANGE = 1012;
constexpr UINT IDC_SIGNIN_USER = 1027;
constexpr UINT IDC_SIGNIN_HELP = 1031;

void RegisterSignInTemplate();

class CDlgSignup : public CSkinDialog {
 public:
  // `app` gives the work folder and shows the prompt screens; `currentUser`
  // (the application's current user name) is set on signing in.
  CDlgSignup(CEngineApp* app, CString* currentUser, CWnd* parent = nullptr);

  CString m_strUserName;
  CString m_strPassword;
  CRect m_rcPrompt{170, 150, 400, 230};
  // Shows a prompt screen (its full path, offsets from the main window) and
  // gives its "$YESNO=" answer. Unset, the application's prompt screens are
  // shown and every answer is empty.
  std::function<CString(const CString& promptFile, int offsetX, int offsetY)> m_askPrompt;

  CBitmapButton m_btnNew;
  CBitmapButton m_btnDelete;
  CBitmapButton m_btnChange;
  CBitmapButton m_btnEnter;
  CBitmapButton m_btnExit;
  CBitmapButton m_btnHelp;

  void OnNewUser();
  void OnDeleteUser();
  void OnChangeUser();
  void OnHelp();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CComboBox* UserBox() const;
  // Shows "\zaz\<file>" at the prompt origin; the "$YESNO=" answer.
  CString Prompt(const char* file);
  // The typed account exists and its password is right; else its prompt screen.
  bool CheckTypedAccount();
  CString m_strWorkDir;
  CEngineApp* m_pApp = nullptr;
  CString* m_pCurrentUser = nullptr;

  DECLARE_MESSAGE_MAP()
};
