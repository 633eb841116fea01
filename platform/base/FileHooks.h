#pragma once
// Hooks of the file layer. The database layer sets the first two: one called
// before the file layer overwrites a file by a copy, moves or renames a file
// away, or deletes it, with the host path of that file (it closes its pooled
// connections to the file there), and a claim taken around that change,
// which another process's open database refuses. The write fault lets tests
// make file writes fail as on a full disk.

#include <functional>
#include <string>

void SetBeforeFileChangeHook(std::function<void(const std::string& hostPath)> hook);

// Calls the hook, if one is set.
void NotifyBeforeFileChange(const std::string& hostPath);

// `claim` answers whether the file may change now and, when it may, holds
// the file against other openers until `release` is called with the same
// path. Both null: every change may go ahead.
void SetFileClaimHooks(std::function<bool(const std::string& hostPath)> claim,
                       std::function<void(const std::string& hostPath)> release);

// A change of one file: announces it, then claims the file for the scope's
// life. A change that is not allowed must not be made (the file layer
// reports a sharing violation, as Windows does for a file another program
// holds open).
class CFileChange {
 public:
  explicit CFileChange(std::string hostPath);
  ~CFileChange();
  CFileChange(const CFileChange&) = delete;
  CFileChange& operator=(const CFileChange&) = delete;
  bool Allowed() const { return m_allowed; }

 private:
  std::string m_hostPath;
  bool m_allowed = true;
  bool m_claimed = false;
};

// While not 0, every CFile::Write fails with this errno (ENOSPC: the disk is
// full) and writes nothing. For tests; 0 puts writing back.
void SetFileWriteFault(int error);
int FileWriteFault();
