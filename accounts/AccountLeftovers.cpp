/*
 * Builds the side names a learner database carries during an account change, and finds files under
 * those names again. The path builders append an ending to the database path, while the search
 * lists the files with the common prefix and lets Parse undo the same endings. The endings are
 * written out in both halves, so changing one alone makes the search miss the files.
 */
#include "accounts/AccountLeftovers.h"

#include <cstring>

#include "accounts/LearnerDatabases.h"
#include "platform/base/FileFind.h"

namespace {

constexpr const char* kPrefix = "qmuser_";
constexpr const char* kCreated = ".mdb.new";
constexpr const char* kDeleted = ".mdb.deleted";
constexpr const char* kRenaming = ".mdb.renaming";

bool EndsWith(const CString& text, const char* suffix) {
  const int n = static_cast<int>(std::strlen(suffix));
  return text.GetLength() >= n && text.Right(n) == suffix;
}

// The user name between the prefix and `suffix`, or empty.
CString NameBetween(const CString& fileName, const char* suffix) {
  const int prefix = static_cast<int>(std::strlen(kPrefix));
  // The prefix ends in "_" and the suffixes begin with ".", so the two cannot overlap and the
  // length below is never negative. "qmuser_ann.mdb.new" gives 18 - 7 - 8 = 3 characters, "ann".
  if (fileName.Left(prefix) != kPrefix || !EndsWith(fileName, suffix)) return CString();
  const CString name = fileName.Mid(prefix, fileName.GetLength() - prefix - static_cast<int>(std::strlen(suffix)));
  return IsValidUserName(name) ? name : CString();
}

bool Parse(const CString& fileName, AccountLeftover& leftover) {
  // No user name holds "#", so the first one ends the old name of a rename.
  const int hash = fileName.Find('#');
  if (hash >= 0) {
    leftover.kind = LeftoverKind::Renamed;
    leftover.userName = NameBetween(fileName.Left(hash), kRenaming);
    leftover.newName = fileName.Mid(hash + 1);
    return !leftover.userName.IsEmpty() && IsValidUserName(leftover.newName);
  }
  // What does not end in ".mdb.new" is tried as deleted; a plain "qmuser_ann.mdb" then fails the
  // suffix test and is dropped.
  leftover.kind = EndsWith(fileName, kCreated) ? LeftoverKind::Created : LeftoverKind::Deleted;
  leftover.userName = NameBetween(fileName, leftover.kind == LeftoverKind::Created ? kCreated : kDeleted);
  return !leftover.userName.IsEmpty();
}

}  // namespace

CString CreatedLearnerPath(const CString& workDir, const CString& userName) {
  return LearnerDatabasePath(workDir, userName) + ".new";
}

CString DeletedLearnerPath(const CString& workDir, const CString& userName) {
  return LearnerDatabasePath(workDir, userName) + ".deleted";
}

CString RenamedLearnerPath(const CString& workDir, const CString& oldName, const CString& newName) {
  return LearnerDatabasePath(workDir, oldName) + ".renaming#" + newName;
}

std::vector<AccountLeftover> FindAccountLeftovers(const CString& workDir) {
  std::vector<AccountLeftover> leftovers;
  CFileFind find;
  BOOL more = find.FindFile(workDir + "\\zaz\\" + kPrefix + "*");
  while (more) {
    // FindNextFile has to run before the getters, and returns zero on the last match, which the
    // body still handles.
    more = find.FindNextFile();
    if (find.IsDots() || find.IsDirectory()) continue;
    AccountLeftover leftover;
    leftover.path = find.GetFilePath();
    if (Parse(find.GetFileName(), leftover)) leftovers.push_back(leftover);
  }
  return leftovers;
}
