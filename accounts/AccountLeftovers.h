#pragma once
// The names a learner's database takes while an account changes. A change
// that spans a row of the user list and the database file moves the file to
// one of these names, changes the row, and then moves the file on or removes
// it; a program killed in between leaves the file under that name, and the
// next start puts it right by the rows (RepairAccountChanges, UserAccounts.h).

#include <vector>

#include "platform/base/CString.h"

enum class LeftoverKind {
  Created,  // a fresh copy of the blank database, before the new row is stored
  Deleted,  // the database of an account being deleted, before the row goes
  Renamed,  // the database of an account being renamed, before the row changes
};

struct AccountLeftover {
  LeftoverKind kind;
  CString path;
  CString userName;  // the account the file was (or is being made) for
  CString newName;   // Renamed: the name it is going to
};

// "zaz\qmuser_<name>.mdb.new"
CString CreatedLearnerPath(const CString& workDir, const CString& userName);
// "zaz\qmuser_<name>.mdb.deleted"
CString DeletedLearnerPath(const CString& workDir, const CString& userName);
// "zaz\qmuser_<old>.mdb.renaming#<new>": "#" is in no user name.
CString RenamedLearnerPath(const CString& workDir, const CString& oldName, const CString& newName);

// The leftovers in the work folder's "zaz", in name order; names that are
// not of these forms, or whose user names are not valid, are not listed.
std::vector<AccountLeftover> FindAccountLeftovers(const CString& workDir);
