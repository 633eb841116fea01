#include "accounts/UserAccounts.h"

#include "accounts/DatabaseAccess.h"
#include "accounts/LearnerDatabases.h"
#include "accounts/PasswordCode.h"
#include "platform/ado/Ado.h"
#include "platform/base/DateTime.h"
#include "platform/base/FileSystem.h"

namespace {

// The user list opened on "qmusers" for one operation, closed at its end.
class UserTable {
 public:
  explicit UserTable(const CString& workDir) {
    m_db.Open(PlainConnectString(UserListPath(workDir)), "qmusers", "无法打开user表。");
  }
  bool IsOpen() const { return m_db.IsOpen(); }

  // Leaves the record set on the account's row, or at EOF.
  bool Find(const CString& userName) {
    if (m_db.IsEmpty()) return false;
    rs->MoveFirst();
    rs->Find(_bstr_t("username=#" + userName + "#"), 0, adSearchForward);
    return !rs->adoEOF;
  }
  bool PasswordIs(const CString& password) {
    return CodePassword(VariantToCString(rs->GetCollect("password")), 0) == password;
  }

 private:
  CTableAccess m_db;

 public:
  _RecordsetPtr& rs = m_db.rs;
};

// A password has a stored form only up to 16 bytes; a longer one would be
// stored as the empty password.
bool IsStorablePassword(const CString& password) { return password.GetLength() <= kStoredPasswordBytes; }

// Finds the account and checks its password.
AccountResult Verify(UserTable& table, const CString& userName, const CString& password) {
  if (!IsValidUserName(userName)) return AccountResult::InvalidName;
  if (!table.IsOpen()) return AccountResult::Failed;
  if (!table.Find(userName)) return AccountResult::NoUser;
  if (!table.PasswordIs(password)) return AccountResult::WrongPassword;
  return AccountResult::Done;
}

}  // namespace

std::vector<CString> ListAccounts(const CString& workDir) {
  std::vector<CString> names;
  UserTable table(workDir);
  if (!table.IsOpen()) return names;
  for (; !table.rs->adoEOF; table.rs->MoveNext()) names.push_back(VariantToCString(table.rs->GetCollect("username")));
  return names;
}

AccountResult CheckAccount(const CString& workDir, const CString& userName, const CString& password) {
  if (!IsValidUserName(userName)) return AccountResult::InvalidName;
  UserTable table(workDir);
  return Verify(table, userName, password);
}

AccountResult AddAccount(const CString& workDir, const CString& userName, const CString& password) {
  if (!IsValidUserName(userName)) return AccountResult::InvalidName;
  if (!IsStorablePassword(password)) return AccountResult::InvalidPassword;
  UserTable table(workDir);
  if (!table.IsOpen()) return AccountResult::Failed;
  if (table.Find(userName)) return AccountResult::NameTaken;
  // The database first: a row without its database could never sign in.
  if (!CreateLearnerDatabase(workDir, userName)) return AccountResult::FileFailed;
  try {
    table.rs->AddNew();
    table.rs->PutCollect("username", _variant_t(userName));
    table.rs->PutCollect("password", _variant_t(CodePassword(password, 1)));
    table.rs->PutCollect("createtime", _variant_t(COleDateTime::GetCurrentTime()));
    table.rs->Update();
  } catch (const _com_error&) {
    table.rs->CancelUpdate();
    DeleteFileA(LearnerDatabasePath(workDir, userName));
    ShowDatabaseWarning("又出毛病了。", "提示");
    return AccountResult::StoreFailed;
  }
  return AccountResult::Done;
}

AccountResult ChangeAccount(const CString& workDir, const CString& userName, const CString& password,
                            const CString& newName, const CString& newPassword) {
  if (!IsValidUserName(newName)) return AccountResult::InvalidName;
  if (!IsStorablePassword(newPassword)) return AccountResult::InvalidPassword;
  UserTable table(workDir);
  AccountResult verified = Verify(table, userName, password);
  if (verified != AccountResult::Done) return verified;
  bool renamed = newName != userName;
  if (renamed) {
    UserTable others(workDir);
    if (others.IsOpen() && others.Find(newName)) return AccountResult::NameTaken;
  }
  CString oldPath = LearnerDatabasePath(workDir, userName);
  CString newPath = LearnerDatabasePath(workDir, newName);
  // The file moves first so that a failed move leaves the account as it was.
  // A file already at the new name may be someone's history: the move fails
  // and both files stay.
  if (renamed && !MoveFileA(oldPath, newPath))
    return GetLastError() == ERROR_SHARING_VIOLATION ? AccountResult::FileInUse : AccountResult::FileFailed;
  try {
    table.rs->PutCollect("username", _variant_t(newName));
    table.rs->PutCollect("password", _variant_t(CodePassword(newPassword, 1)));
    table.rs->Update();
  } catch (const _com_error&) {
    table.rs->CancelUpdate();
    if (renamed) MoveFileA(newPath, oldPath);
    ShowDatabaseWarning("又出毛病了。", "提示");
    return AccountResult::StoreFailed;
  }
  return AccountResult::Done;
}

AccountResult DeleteAccount(const CString& workDir, const CString& userName, const CString& password) {
  UserTable table(workDir);
  AccountResult verified = Verify(table, userName, password);
  if (verified != AccountResult::Done) return verified;
  // The file goes aside before the row goes: a file another program is
  // using refuses to move, and then the account stays whole.
  const CString path = LearnerDatabasePath(workDir, userName);
  const CString aside = path + ".deleted";
  DeleteFileA(aside);  // left by a deletion that was cut short
  const bool hadFile = FileExists(path);
  if (hadFile && !MoveFileA(path, aside))
    return GetLastError() == ERROR_SHARING_VIOLATION ? AccountResult::FileInUse : AccountResult::FileFailed;
  try {
    table.rs->Delete(adAffectCurrent);
    table.rs->Update();
  } catch (const _com_error&) {
    if (hadFile) MoveFileA(aside, path);
    ShowDatabaseWarning("又出毛病了。", "提示");
    return AccountResult::StoreFailed;
  }
  return hadFile && DeleteFileA(aside) ? AccountResult::Done : AccountResult::FileFailed;
}
