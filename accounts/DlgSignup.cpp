/*
 * Runs the sign-in dialog, where an account is entered, made, deleted or changed. The handlers
 * follow one path: fetch the typed name and password, check them where an existing account is
 * concerned, call the account operation, and turn its result into a message box or a prompt
 * screen. The fields and the list are updated only once an operation has taken effect. OnOK alone
 * hands the name to the caller and takes hold of the learner's database.
 */
#include "accounts/DlgSignup.h"

#include "accounts/DatabaseAccess.h"
#include "accounts/DlgNU.h"
#include "accounts/LearnerDatabases.h"
#include "accounts/UserAccounts.h"
#include "engine/EngineApp.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/DialogTemplate.h"

namespace {

constexpr int kHelpWidth = 585;
constexpr int kHelpHeight = 442;

// The prompt screen for an account operation that did not get through; the
// failures that showed their own message need nothing further.
const char* PromptFor(AccountResult result) {
  switch (result) {
    case AccountResult::InvalidName:
    case AccountResult::NoUser:
      return "dlgnouser.txt";
    case AccountResult::WrongPassword:
      return "dlgpwerror.txt";
    case AccountResult::NameTaken:
      return "dlghaveuser.txt";
    // Null covers success too, and also FileFailed, FileInUse and DatabaseExists, so callers test
    // the pointer before they show a prompt.
    default:
      return nullptr;
  }
}

}  // namespace

void RegisterSignInTemplate() {
  if (FindDialogTemplate(IDD_SIGN_IN)) return;
  const DWORD picture = BS_OWNERDRAW | WS_TABSTOP;
  RegisterDialogTemplate(IDD_SIGN_IN,
                         DialogTemplateBuilder(0, 0, 241, 160, WS_POPUP)
                             .Font(11, "宋体")
                             .PushButton("ZAZ_ENTER", IDOK, 150, 130, 30, 20, picture)
                             .PushButton("ZAZ_EXITSEL", IDCANCEL, 190, 130, 30, 20, picture)
                             .Edit(IDC_SIGNIN_PASSWORD, 50, 100, 60, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP)
                             .PushButton("ZAZ_NEWC", IDC_SIGNIN_NEW, 150, 10, 60, 14, picture)
                             .PushButton("ZAZ_DEL", IDC_SIGNIN_DELETE, 150, 30, 60, 14, picture)
                             .PushButton("ZAZ_CHG", IDC_SIGNIN_CHANGE, 150, 50, 60, 14, picture)
                             .ComboBox(IDC_SIGNIN_USER, 50, 60, 60, 80, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP)
                             .PushButton("ZAZ_HELP", IDC_SIGNIN_HELP, 150, 70, 60, 14, picture)
                             .Build());
}

BEGIN_MESSAGE_MAP(CDlgSignup, CSkinDialog)
ON_BN_CLICKED(IDC_SIGNIN_NEW, OnNewUser)
ON_BN_CLICKED(IDC_SIGNIN_DELETE, OnDeleteUser)
ON_BN_CLICKED(IDC_SIGNIN_CHANGE, OnChangeUser)
ON_BN_CLICKED(IDC_SIGNIN_HELP, OnHelp)
END_MESSAGE_MAP()

CDlgSignup::CDlgSignup(CEngineApp* app, CString* currentUser, CWnd* parent)
    : CSkinDialog(IDD_SIGN_IN, (app ? app->m_strWorkDir : CString()) + "\\zaz\\bmp\\登陆.bmp", parent),
      m_strWorkDir(app ? app->m_strWorkDir : CString()),
      m_pApp(app),
      m_pCurrentUser(currentUser) {
  RegisterSignInTemplate();
}

// The cast is unchecked and holds only while the template makes this control a combo box. Before
// the window exists the result is null.
CComboBox* CDlgSignup::UserBox() const { return static_cast<CComboBox*>(GetDlgItem(IDC_SIGNIN_USER)); }

void CDlgSignup::DoDataExchange(CDataExchange* dx) {
  // The name has no length check here; the limit set on the combo box in OnInitDialog keeps typing
  // within bounds.
  DDX_Text(dx, IDC_SIGNIN_USER, m_strUserName);
  DDX_Text(dx, IDC_SIGNIN_PASSWORD, m_strPassword);
  DDV_MaxChars(dx, m_strPassword, kPasswordBytes);
}

BOOL CDlgSignup::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  PlaceOnScreen(6);
  PlaceBitmapButton(m_btnNew, IDC_SIGNIN_NEW, 395, 135);
  PlaceBitmapButton(m_btnDelete, IDC_SIGNIN_DELETE, 395, 199);
  PlaceBitmapButton(m_btnChange, IDC_SIGNIN_CHANGE, 395, 263);
  PlaceBitmapButton(m_btnHelp, IDC_SIGNIN_HELP, 395, 326);
  PlaceBitmapButton(m_btnEnter, IDOK, 370, 392);
  PlaceBitmapButton(m_btnExit, IDCANCEL, 489, 392);
  MoveControl(IDC_SIGNIN_USER, 151, 185, 115, 19);
  MoveControl(IDC_SIGNIN_PASSWORD, 151, 307, 115, 19);
  if (CComboBox* box = UserBox()) box->LimitText(kUserNameBytes);

  UpdateData(TRUE);
  // Account changes a kill cut short are put right before the list is read.
  RepairAccountChanges(m_strWorkDir);
  const std::vector<CString> names = ListAccounts(m_strWorkDir);
  // With no accounts the fields stay as they are, and the learner can go on to make one.
  if (names.empty()) return TRUE;
  for (const CString& name : names) UserBox()->AddString(name);
  // The first account is offered, with the password left for the learner to type.
  m_strUserName = names.front();
  m_strPassword.Empty();
  UpdateData(FALSE);
  return TRUE;
}

CString CDlgSignup::Prompt(const char* file) {
  const CString path = m_strWorkDir + "\\zaz\\" + file;
  const int x = m_rcPrompt.left;
  const int y = m_rcPrompt.top + 150;
  // A prompt function set on the dialog itself goes before the one of the application, and its
  // answer is passed back.
  if (m_askPrompt) return m_askPrompt(path, x, y);
  if (m_pApp && m_pApp->m_askPromptScreen) m_pApp->m_askPromptScreen(path, x, y);
  return CString();
}

bool CDlgSignup::CheckTypedAccount() {
  // Works on the members, so each caller runs UpdateData first. A failure without a prompt file
  // has already shown its own message, and the caller simply stops.
  const AccountResult checked = CheckAccount(m_strWorkDir, m_strUserName, m_strPassword);
  if (checked == AccountResult::Done) return true;
  if (const char* prompt = PromptFor(checked)) Prompt(prompt);
  return false;
}

void CDlgSignup::OnOK() {
  // A password over its limit ends the sign-in before any account is looked up.
  if (!UpdateData(TRUE)) return;
  if (!CheckTypedAccount()) return;
  if (m_pCurrentUser) *m_pCurrentUser = m_strUserName;
  // Held before the first write, so that from here on no other program can
  // delete or rename the account under this one.
  HoldSignedInDatabase(m_strWorkDir, m_strUserName);
  if (!AppendSignInRow(m_strWorkDir, m_strUserName)) {
    // The sign-in did not go through, so the empty name takes the place of the hold just taken;
    // the dialog stays open.
    HoldSignedInDatabase(m_strWorkDir, CString());
    return;
  }
  EndDialog(IDOK);
}

void CDlgSignup::OnNewUser() {
  UpdateData(TRUE);
  CDlgNU form(m_strWorkDir);
  // What was already typed is carried over, so that a learner who entered a new name here only has
  // to repeat the password.
  form.m_strUserName = m_strUserName;
  form.m_strPassword = m_strPassword;
  if (form.DoModal() != IDOK) return;
  const AccountResult added = AddAccount(m_strWorkDir, form.m_strUserName, form.m_strPassword);
  // This result and FileFailed get their own messages because PromptFor has none for them, and the
  // failure would otherwise pass without a word.
  if (added == AccountResult::DatabaseExists) {
    // The file may be the records of an account whose change was cut short:
    // it stays as it is, and no account takes it over.
    AfxMessageBox("已有同名的学习记录文件，无法建立新用户。", MB_ICONWARNING);
    return;
  }
  if (added == AccountResult::FileFailed) {
    // No half account is stored, and the learner must know that none was
    // made: the next sign-in would otherwise meet "no such user".
    ShowDatabaseWarning("又出毛病了。", "提示");
    return;
  }
  if (added != AccountResult::Done) {
    if (const char* prompt = PromptFor(added)) Prompt(prompt);
    return;
  }
  // Taken over only after success, so the new account can be signed in with OK straight away,
  // while a failed attempt leaves the typed texts alone.
  m_strPassword = form.m_strPassword;
  m_strUserName = form.m_strUserName;
  UpdateData(FALSE);
  if (CComboBox* box = UserBox()) box->AddString(m_strUserName);
}

void CDlgSignup::OnDeleteUser() {
  UpdateData(TRUE);
  // The password is checked before the question, so a wrong one never gets as far as the
  // confirmation.
  if (!CheckTypedAccount()) return;
  // Any answer other than "YES", an empty one included, leaves the account alone.
  if (Prompt("dlgyn.txt") != "YES") return;
  const CString deleted = m_strUserName;
  const AccountResult result = DeleteAccount(m_strWorkDir, deleted, m_strPassword);
  if (result == AccountResult::FileInUse) {
    // Another program is studying with the account: it stays as it was.
    AfxMessageBox("无法删除用户的学习记录文件。", MB_ICONWARNING);
    return;
  }
  // Unlike FileInUse, this goes on to the list update below, because the name must leave the box
  // as well.
  if (result == AccountResult::FileFailed) {
    // The account is gone from the list; only its file stayed behind.
    AfxMessageBox("无法删除用户的学习记录文件。", MB_ICONWARNING);
  } else if (result != AccountResult::Done) {
    if (const char* prompt = PromptFor(result)) Prompt(prompt);
    return;
  }
  CComboBox* box = UserBox();
  if (!box) return;
  // The entry of the deleted name, wherever the box's selection stands.
  for (int i = 0; i < box->GetCount(); ++i) {
    CString entry;
    box->GetLBText(i, entry);
    // The typed name may differ in letter case from the entry: "ann" also removes "Ann". The loop
    // stops right after the removal, since the later entries then move down by one index.
    if (entry.CompareNoCase(deleted) == 0) {
      box->DeleteString(static_cast<UINT>(i));
      break;
    }
  }
  // Emptied first, so that the field ends up blank when the last account is gone; otherwise the
  // first remaining name is offered.
  m_strUserName.Empty();
  if (box->GetCount() > 0) box->GetLBText(0, m_strUserName);
  UpdateData(FALSE);
}

void CDlgSignup::OnChangeUser() {
  UpdateData(TRUE);
  // The old name and password have to be right before the form for the new ones opens.
  if (!CheckTypedAccount()) return;
  CDlgNU form(m_strWorkDir);
  form.m_strUserName = m_strUserName;
  form.m_strPassword = m_strPassword;
  if (form.DoModal() != IDOK) return;
  // The members still hold the old name and password here, and the form holds the new ones. The
  // members are replaced only after success, so a failed change leaves the fields matching the
  // account as it was.
  const AccountResult changed =
      ChangeAccount(m_strWorkDir, m_strUserName, m_strPassword, form.m_strUserName, form.m_strPassword);
  if (changed == AccountResult::FileFailed || changed == AccountResult::FileInUse) {
    AfxMessageBox("无法移动用户的学习记录文件。", MB_ICONWARNING);
    return;
  }
  // A new name that is already in use, for example, leads to "dlghaveuser.txt".
  if (changed != AccountResult::Done) {
    if (const char* prompt = PromptFor(changed)) Prompt(prompt);
    return;
  }
  m_strUserName = form.m_strUserName;
  m_strPassword = form.m_strPassword;
  UpdateData(FALSE);
}

void CDlgSignup::OnHelp() {
  const CString path = m_strWorkDir + "\\zaz\\dlghelp.txt";
  // Centres the help picture: on a screen of 1920 by 1080, x is (1920 - 585) / 2 = 667 and y is
  // (1080 - 442) / 2 = 319.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kHelpWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHelpHeight) / 2;
  // The same order of preference as in Prompt, but at the centred position and with the answer
  // unused.
  if (m_askPrompt) {
    m_askPrompt(path, x, y);
  } else if (m_pApp && m_pApp->m_askPromptScreen) {
    m_pApp->m_askPromptScreen(path, x, y);
  }
}
