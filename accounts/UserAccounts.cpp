#include "accounts/UserAccounts.h"

#include "accounts/LearnerDatabases.h"
#include "accounts/PasswordCode.h"
#include "platform/ado/Ado.h"
#include "platform/base/DateTime.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"

namespace {

// The user list opened on "qmusers" for one operation, closed at its end.
class UserTable {
 public:
  explicit UserTable(const CString& workDir) {
    if (FAILED(m_connection.CreateInstance("ADODB.Connection"))) return;
    try {
      m_connection->Open(_bstr_t(PlainConnectString(UserListPath(workDir))), "", "", adModeUnknown);
    } catch (const _com_error& e) {
      Warn(e.Description(), "警告");
      return;
    }
    m_connected = true;
    if (FAILED(rs.CreateInstance("ADODB.Recordset"))) return;
    try {
      rs->Open("qmusers", m_connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
      m_open = true;
    } catch (const _com_error&) {
      Warn("无法打开user表。", "提示");
    }
  }
  ~UserTable() {
    if (m_open) rs->Close();
    if (m_connected) m_connection->Close();
  }
  bool IsOpen() const { return m_open; }

  // Leaves the record set on the account's row, or at EOF.
  bool Find(const CString& userName) {
    if (!rs->BOF || !rs->adoEOF) rs->MoveFirst();
    if (rs->BOF && rs->adoEOF) return false;
    rs->Find(_bstr_t("username=#" + userName + "#"), 0, adSearchForward);
    return !rs->adoEOF;
  }
  bool PasswordIs(const CString& password) {
    return CodePassword(VariantToCString(rs->GetCollect("password")), 0) == password;
  }

  _RecordsetPtr rs;

 private:
  _ConnectionPtr m_connection;
  bool m_connected = false;
  bool m_open = false;
};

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
  UserTable table(workDir);
  if (!table.IsOpen()) return AccountResult::Failed;
  if (table.Find(userName)) return AccountResult::NameTaken;
  try {
    table.rs->AddNew();
    table.rs->PutCollect("username", _variant_t(userName));
    table.rs->PutCollect("password", _variant_t(CodePassword(password, 1)));
    table.rs->PutCollect("createtime", _variant_t(COleDateTime::GetCurrentTime()));
    table.rs->Update();
  } catch (const _com_error&) {
    table.rs->CancelUpdate();
    Warn("又出毛病了。", "提示");
    return AccountResult::StoreFailed;
  }
  return CreateLearnerDatabase(workDir, userName) ? AccountResult::Done : AccountResult::FileFailed;
}

AccountResult ChangeAccount(const CString& workDir, const CString& userName, const CString& password,
                            const CString& newName, const CString& newPassword) {
  if (!IsValidUserName(newName)) return AccountResult::InvalidName;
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
  // The file moves first so that a failed move leaves the account as it was;
  // a file left at the new name by an earlier account is replaced, as when an
  // account is created.
  if (renamed) {
    DeleteFileA(newPath);
    if (!MoveFileA(oldPath, newPath)) return AccountResult::FileFailed;
  }
  try {
    table.rs->PutCollect("username", _variant_t(newName));
    table.rs->PutCollect("password", _variant_t(CodePassword(newPassword, 1)));
    table.rs->Update();
  } catch (const _com_error&) {
    table.rs->CancelUpdate();
    if (renamed) MoveFileA(newPath, oldPath);
    Warn("又出毛病了。", "提示");
    return AccountResult::StoreFailed;
  }
  return AccountResult::Done;
}

AccountResult DeleteAccount(const CString& workDir, const CString& userName, const CString& password) {
  UserTable table(workDir);
  AccountResult verified = Verify(table, userName, password);
  if (verified != AccountResult::Done) return verified;
  try {
    table.rs->Delete(adAffectCurrent);
    table.rs->Update();
  } catch (const _com_error&) {
    Warn("又出毛病了。", "提示");
    return AccountResult::StoreFailed;
  }
  return DeleteFileA(LearnerDatabasePath(workDir, userName)) ? AccountResult::Done : AccountResult::FileFailed;
}
