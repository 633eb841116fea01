#include "accounts/UserAccounts.h"

#include "accounts/AccountLeftovers.h"
#include "accounts/DatabaseAccess.h"
#include "accounts/LearnerDatabases.h"
#include "accounts/PasswordCode.h"
#include "platform/ado/Ado.h"
#include "platform/base/DateTime.h"
#include "platform/base/FileHooks.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"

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

// True when a file or folder has the name. A change never puts a file over
// anything (its moves refuse even a dangling link).
bool NameInUse(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The file is held against other programs through every step of a change,
// and each step's own move or delete goes through the hold. Not allowed: a
// program has the database open, and nothing may change.
class HeldFile {
 public:
  explicit HeldFile(const CString& path) : m_change(ToHostPath(path)) {}
  bool Allowed() const { return m_change.Allowed(); }

 private:
  CFileChange m_change;
};

AccountResult MoveFailure() {
  return GetLastError() == ERROR_SHARING_VIOLATION ? AccountResult::FileInUse : AccountResult::FileFailed;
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
  // A file of that name may hold the records of an account whose change was
  // cut short: a new account never takes it over.
  const CString path = LearnerDatabasePath(workDir, userName);
  if (NameInUse(path)) return AccountResult::DatabaseExists;
  // The database is made under its in-between name and takes its own only
  // once the row is stored, so that a kill at any step leaves either no
  // account or a whole one after the next start.
  const CString created = CreatedLearnerPath(workDir, userName);
  if (!CopyFileA(BlankLearnerPath(workDir), created, TRUE)) return AccountResult::FileFailed;
  HeldFile hold(created);
  try {
    table.rs->AddNew();
    table.rs->PutCollect("username", _variant_t(userName));
    table.rs->PutCollect("password", _variant_t(CodePassword(password, 1)));
    table.rs->PutCollect("createtime", _variant_t(COleDateTime::GetCurrentTime()));
    table.rs->Update();
  } catch (const _com_error&) {
    table.rs->CancelUpdate();
    DeleteFileA(created);
    ShowDatabaseWarning("又出毛病了。", "提示");
    return AccountResult::StoreFailed;
  }
  if (MoveFileA(created, path)) return AccountResult::Done;
  // Something took the name meanwhile: the account goes again, the file stays.
  const AccountResult result = NameInUse(path) ? AccountResult::DatabaseExists : AccountResult::FileFailed;
  try {
    if (table.Find(userName)) {
      table.rs->Delete(adAffectCurrent);
      table.rs->Update();
    }
  } catch (const _com_error&) {
    return result;  // the next start finds the row and moves the new database in
  }
  DeleteFileA(created);
  return result;
}

AccountResult ChangeAccount(const CString& workDir, const CString& userName, const CString& password,
                            const CString& newName, const CString& newPassword) {
  if (!IsValidUserName(newName)) return AccountResult::InvalidName;
  if (!IsStorablePassword(newPassword)) return AccountResult::InvalidPassword;
  UserTable table(workDir);
  AccountResult verified = Verify(table, userName, password);
  if (verified != AccountResult::Done) return verified;
  const bool renamed = newName != userName;
  if (!renamed) {
    try {
      table.rs->PutCollect("password", _variant_t(CodePassword(newPassword, 1)));
      table.rs->Update();
    } catch (const _com_error&) {
      table.rs->CancelUpdate();
      ShowDatabaseWarning("又出毛病了。", "提示");
      return AccountResult::StoreFailed;
    }
    return AccountResult::Done;
  }
  {
    UserTable others(workDir);
    if (others.IsOpen() && others.Find(newName)) return AccountResult::NameTaken;
  }
  const CString oldPath = LearnerDatabasePath(workDir, userName);
  const CString newPath = LearnerDatabasePath(workDir, newName);
  // A file already at the new name may be someone's history: both stay.
  if (NameInUse(newPath)) return AccountResult::FileFailed;
  HeldFile hold(oldPath);
  if (!hold.Allowed()) return AccountResult::FileInUse;
  // The file goes to its in-between name first, which tells the next start
  // both names should a kill cut the change short: by the row it then goes
  // back to the old name or on to the new one.
  const CString moving = RenamedLearnerPath(workDir, userName, newName);
  if (!MoveFileA(oldPath, moving)) return MoveFailure();
  const _variant_t oldStored = table.rs->GetCollect("password");
  try {
    table.rs->PutCollect("username", _variant_t(newName));
    table.rs->PutCollect("password", _variant_t(CodePassword(newPassword, 1)));
    table.rs->Update();
  } catch (const _com_error&) {
    table.rs->CancelUpdate();
    MoveFileA(moving, oldPath);
    ShowDatabaseWarning("又出毛病了。", "提示");
    return AccountResult::StoreFailed;
  }
  if (MoveFileA(moving, newPath)) return AccountResult::Done;
  // The new name was taken meanwhile: the row and the file go back.
  try {
    table.rs->PutCollect("username", _variant_t(userName));
    table.rs->PutCollect("password", oldStored);
    table.rs->Update();
  } catch (const _com_error&) {
    return AccountResult::FileFailed;  // the next start moves the file in under the new name
  }
  MoveFileA(moving, oldPath);
  return AccountResult::FileFailed;
}

AccountResult DeleteAccount(const CString& workDir, const CString& userName, const CString& password) {
  UserTable table(workDir);
  AccountResult verified = Verify(table, userName, password);
  if (verified != AccountResult::Done) return verified;
  const CString path = LearnerDatabasePath(workDir, userName);
  const CString aside = DeletedLearnerPath(workDir, userName);
  HeldFile hold(path);
  if (!hold.Allowed()) return AccountResult::FileInUse;
  // The file goes aside before the row goes, and for good only after it: a
  // kill in between leaves the aside file, which the next start puts back
  // while the row is there and removes once it is not.
  const bool hadFile = FileExists(path);
  if (hadFile) {
    DeleteFileA(aside);  // an earlier deletion's, whose row had gone
    if (!MoveFileA(path, aside)) return MoveFailure();
  }
  try {
    table.rs->Delete(adAffectCurrent);
    table.rs->Update();
  } catch (const _com_error&) {
    if (hadFile) MoveFileA(aside, path);
    ShowDatabaseWarning("又出毛病了。", "提示");
    return AccountResult::StoreFailed;
  }
  // Without its file, the account's records may still be aside from a
  // deletion cut short: they go with it.
  return DeleteFileA(aside) ? AccountResult::Done : AccountResult::FileFailed;
}

namespace {

// The account has its row but no database file: a change of it was cut short.
bool MissesItsDatabase(UserTable& table, const CString& workDir, const CString& userName) {
  return table.Find(userName) && !NameInUse(LearnerDatabasePath(workDir, userName));
}

void Repair(UserTable& table, const CString& workDir, const AccountLeftover& leftover) {
  const CString& name = leftover.userName;
  switch (leftover.kind) {
    case LeftoverKind::Created:
    case LeftoverKind::Deleted:
      // Its row is there: the change had not got to the row, or (a new
      // account) had got past it; either way the file is the account's.
      // Without the row, or beside a file of the account's, it belongs to no
      // account: a blank copy, or the records of a deleted one.
      if (MissesItsDatabase(table, workDir, name)) {
        MoveFileA(leftover.path, LearnerDatabasePath(workDir, name));
      } else {
        DeleteFileA(leftover.path);
      }
      return;
    case LeftoverKind::Renamed:
      // The row under the old name: the rename had not got to the row; under
      // the new name: it had. With neither, the records stay where they are.
      if (MissesItsDatabase(table, workDir, name)) {
        MoveFileA(leftover.path, LearnerDatabasePath(workDir, name));
      } else if (MissesItsDatabase(table, workDir, leftover.newName)) {
        MoveFileA(leftover.path, LearnerDatabasePath(workDir, leftover.newName));
      }
      return;
  }
}

}  // namespace

void RepairAccountChanges(const CString& workDir) {
  const std::vector<AccountLeftover> leftovers = FindAccountLeftovers(workDir);
  if (leftovers.empty()) return;
  UserTable table(workDir);
  if (!table.IsOpen()) return;
  for (const AccountLeftover& leftover : leftovers) {
    // A change another program is making holds its file: it is not cut short.
    HeldFile hold(leftover.path);
    if (hold.Allowed()) Repair(table, workDir, leftover);
  }
}
