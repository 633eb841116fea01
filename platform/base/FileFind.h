#pragma once
// Listing of a folder: FindFile("folder\*.*") then FindNextFile for each
// entry, as the framework does it. "*" and "?" match without regard to ASCII
// case; "*.*" matches every name. Entries come in name order, "." and ".."
// first (IsDots tells them apart).

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CFileFind {
 public:
  CFileFind() = default;
  ~CFileFind() = default;

  // Starts a listing; FALSE when nothing matches. A null pattern means "*.*"
  // in the program folder.
  BOOL FindFile(const char* pattern = nullptr, DWORD flags = 0);
  // Moves to the next entry; returns FALSE when the entry it moved to is the last.
  BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  CString GetFilePath() const;
  CString GetFileTitle() const;
  CString GetRoot() const { return m_folder; }
  ULONGLONG GetLength() const;
  BOOL IsDots() const;
  BOOL IsDirectory() const;
  BOOL IsReadOnly() const;

 private:
  struct Entry {
    CString name;  // program form (GBK)
    ULONGLONG size;
    bool directory;
    bool readOnly;
  };
  const Entry* Current() const;

  CString m_folder;  // program form, without a trailing "\"
  std::vector<Entry> m_entries;
  size_t m_next = 0;  // the entry FindNextFile moves to
  bool m_started = false;
};

// True when `name` matches a pattern of "*" and "?", ignoring ASCII case.
bool MatchesWildcard(const char* pattern, const char* name);
