/*
 * Lists a folder by taking a snapshot. FindFile splits the pattern into a folder and a mask, reads
 * the whole folder at once and keeps the matching entries in sorted order. FindNextFile then only
 * moves an index, and the getters read the entry that index points at, so FindNextFile must run
 * once before they return anything. Changes on disk after FindFile are not seen.
 */
#include "platform/base/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"

namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// On a mismatch the last "*" takes one more byte and matching resumes behind it. With "a*b" and
// "aXbYb", the first "b" uses up the pattern while "Y" is left, so the "*" grows until the final
// "b" matches.
bool MatchesWildcard(const char* pattern, const char* name) {
  if (std::string_view(pattern) == "*.*" || std::string_view(pattern) == "*") return true;
  // Greedy matching with one back-track point for the last "*".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && Fold(*pattern) == Fold(*name))) {
      // A double-byte character is matched byte by byte; "?" takes one byte.
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // "name.*" also matches "name" without an extension.
  if (pattern[0] == '.' && pattern[1] == '*' && pattern[2] == '\0') return true;
  return *pattern == '\0';
}

BOOL CFileFind::FindFile(const char* pattern, DWORD /*flags*/) {
  // Entries are appended below, so an earlier listing has to be cleared first.
  Close();
  CString full = pattern && *pattern ? CString(pattern) : GetProgramFolder() + "\\*.*";
  CString mask = full;
  int slash = full.ReverseFind('\\');
  if (slash < 0) slash = full.ReverseFind('/');
  if (slash >= 0) {
    // "C:\data\*.txt" gives the folder "C:\data" and the mask "*.txt".
    m_folder = full.Left(slash);
    mask = full.Mid(slash + 1);
  } else {
    m_folder = GetProgramFolder();
  }
  // An empty folder comes from a pattern such as "\*.txt" and stands for the root.
  const std::string host = ToHostPath(m_folder.IsEmpty() ? CString("\\") : m_folder);
  DIR* dir = opendir(host.c_str());
  if (!dir) return FALSE;
  // The pattern is matched against GBK names, like the program sees them.
  while (dirent* entry = readdir(dir)) {
    CString name(Utf8ToGbk(entry->d_name));
    if (!MatchesWildcard(mask.GetString(), name.GetString())) continue;
    struct stat st;
    // The path uses the raw host name, since the converted one need not name the same file on
    // disk.
    const std::string path = host + (host.back() == '/' ? "" : "/") + entry->d_name;
    // An entry whose stat fails, such as a link to nothing, is left out.
    if (stat(path.c_str(), &st) != 0) continue;
    m_entries.push_back({name, static_cast<ULONGLONG>(st.st_size), S_ISDIR(st.st_mode), (st.st_mode & S_IWUSR) == 0});
  }
  closedir(dir);
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    const bool aDots = a.name == "." || a.name == "..", bDots = b.name == "." || b.name == "..";
    if (aDots != bDots) return aDots;
    int c = a.name.CompareNoCase(b.name);
    // Names that differ only in case fall back to an exact comparison, which keeps the order
    // fixed.
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return m_entries.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (m_next < m_entries.size()) {
    m_started = true;
    ++m_next;
  }
  // With three entries the calls return TRUE, TRUE, FALSE, so a caller must still handle the entry
  // after FALSE.
  return m_next < m_entries.size() ? TRUE : FALSE;
}

void CFileFind::Close() {
  m_entries.clear();
  m_folder.Empty();
  m_next = 0;
  m_started = false;
}

const CFileFind::Entry* CFileFind::Current() const {
  // m_next is one past the current entry. Null before the first FindNextFile or with an empty
  // listing.
  return m_started && m_next >= 1 && m_next <= m_entries.size() ? &m_entries[m_next - 1] : nullptr;
}

CString CFileFind::GetFileName() const {
  const Entry* e = Current();
  return e ? e->name : CString();
}

CString CFileFind::GetFilePath() const {
  const Entry* e = Current();
  return e ? m_folder + "\\" + e->name : CString();
}

CString CFileFind::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // A leading dot is not an extension: ".profile" stays whole, while "a.tar.gz" becomes "a.tar".
  return dot <= 0 ? name : name.Left(dot);
}

ULONGLONG CFileFind::GetLength() const {
  const Entry* e = Current();
  return e ? e->size : 0;
}

BOOL CFileFind::IsDots() const {
  const Entry* e = Current();
  return e && e->directory && (e->name == "." || e->name == "..");
}

BOOL CFileFind::IsDirectory() const {
  const Entry* e = Current();
  return e && e->directory;
}

BOOL CFileFind::IsReadOnly() const {
  const Entry* e = Current();
  return e && e->readOnly;
}
