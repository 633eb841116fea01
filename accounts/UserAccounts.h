#pragma once
// The accounts of the user list (table "qmusers"): listing, checking, adding,
// renaming and deleting them, each with its learner's database. The sign-in
// dialog shows its prompt screens by the result.

#include <vector>

#include "platform/base/CString.h"

// The longest password a stored form holds.
constexpr int kStoredPasswordBytes = 16;

enum class AccountResult {
  Done,
  Failed,         // the user list could not be opened; a message has been shown
  InvalidName,    // empty, too long, or not usable in a file name or a search
  InvalidPassword,  // longer than a stored password can hold
  NoUser,
  WrongPassword,
  NameTaken,
  StoreFailed,    // the row could not be stored; "又出毛病了。" has been shown
  FileFailed,     // the learner's database could not be made, moved or removed
  FileInUse,      // another program has the learner's database open: nothing changed
  DatabaseExists,  // a learner's database of the new name is already there: nothing stored
};

// The account names in table order; empty when the list cannot be opened.
std::vector<CString> ListAccounts(const CString& workDir);
AccountResult CheckAccount(const CString& workDir, const CString& userName, const CString& password);
// Makes a fresh learner's database, then adds the row; a row that cannot be
// stored takes the new database back. A file already at the database's name
// is left as it is, and no account is stored (DatabaseExists).
AccountResult AddAccount(const CString& workDir, const CString& userName, const CString& password);
// Renames the account and its learner's database and sets the new password.
// Nothing changes unless both the row and the file change. A database
// another program has open refuses (FileInUse).
AccountResult ChangeAccount(const CString& workDir, const CString& userName, const CString& password,
                            const CString& newName, const CString& newPassword);
// Deletes the row and the learner's database. A database another program
// has open refuses (FileInUse) and the account stays; a database that is
// already missing leaves the row deleted (FileFailed).
AccountResult DeleteAccount(const CString& workDir, const CString& userName, const CString& password);

// Each change above spans a row and a file and may be cut short by a kill:
// the file then lies under an in-between name (AccountLeftovers.h). Run at
// start, this puts each such file back to the account as it was, or on to
// the change complete, as the rows say; a file another program is changing
// right now is left to it.
void RepairAccountChanges(const CString& workDir);
