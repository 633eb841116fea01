/*
 * Reads and writes settings files of "[section]" and "key=value" lines. Nothing is cached: each
 * call translates the path, loads the whole file into a list of lines, searches it and, for a
 * change, saves the whole list again. Lines that are not touched keep their text and line ends, so
 * comments and layout survive a write. One mutex covers the whole of a call, from load to save,
 * and the integer reader is built on the string reader.
 */
#include "platform/base/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/LastError.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/FileSystem.h"

namespace {

// Held from load to save, so that two threads changing the same file do not lose each other's
// keys. It is not recursive: a function holding it must not call the public functions here.
std::mutex g_lock;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

bool SameName(const std::string& a, const char* b) { return CString(a).CompareNoCase(b) == 0; }

// One line of the file, its line end kept apart.
struct Line {
  std::string text;
  std::string end;  // "\r\n", "\n" or empty for a last line without one

  // "[name]" gives the name; anything else nothing.
  std::optional<std::string> Section() const {
    // Text after the "]" is ignored, and a header without one runs to the end of the line: "[ Main
    // ] x" and "[Main" both give "Main".
    std::string t = Trim(text);
    if (t.empty() || t[0] != '[') return std::nullopt;
    size_t close = t.find(']');
    return Trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
  }
  // "key=value" gives the key; comments and other lines nothing.
  std::optional<std::string> Key() const {
    size_t eq = text.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string key = Trim(std::string_view(text).substr(0, eq));
    if (!key.empty() && key[0] == ';') return std::nullopt;
    if (!key.empty() && key[0] == '[') return std::nullopt;
    return key;
  }
  // Meant for a line where Key() found a "=". Blanks are trimmed before one matching pair of
  // quotes is removed, so blanks inside the quotes stay; the size test keeps a lone quote from
  // counting as a pair.
  std::string Value() const {
    std::string v = Trim(std::string_view(text).substr(text.find('=') + 1));
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    return v;
  }
};

struct Profile {
  std::vector<Line> lines;

  // Index of the first header of the section, or -1.
  int FindSection(const char* name) const {
    // With duplicate sections the first one wins, for reading and writing alike.
    for (size_t i = 0; i < lines.size(); ++i) {
      auto s = lines[i].Section();
      if (s && SameName(*s, name)) return static_cast<int>(i);
    }
    return -1;
  }
  // One past the last line of the section starting at header.
  size_t SectionEnd(int header) const {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < lines.size() && !lines[i].Section()) ++i;
    return i;
  }
  int FindKey(int header, const char* key) const {
    // Lets callers pass on the -1 of FindSection unchecked: no section means no key.
    if (header < 0) return -1;
    for (size_t i = static_cast<size_t>(header) + 1, end = SectionEnd(header); i < end; ++i) {
      auto k = lines[i].Key();
      if (k && SameName(*k, key)) return static_cast<int>(i);
    }
    return -1;
  }
};

bool Load(const std::string& hostPath, Profile& profile) {
  int fd = OpenRegularFile(hostPath, O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  std::string bytes;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  char chunk[16384];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t nl = bytes.find('\n', start);
    Line line;
    if (nl == std::string::npos) {
      line.text = bytes.substr(start);
      start = bytes.size();
    } else {
      line.text = bytes.substr(start, nl - start);
      line.end = "\n";
      start = nl + 1;
    }
    // Only the line end is split off, so "a=1\r\n" becomes "a=1" and "\r\n", and Save can put back
    // the same bytes.
    if (!line.text.empty() && line.text.back() == '\r') {
      line.text.pop_back();
      line.end = "\r" + line.end;
    }
    profile.lines.push_back(std::move(line));
  }
  return true;
}

// Writes the whole file beside the old one and puts it in its place.
bool Save(const std::string& hostPath, const Profile& profile) {
  std::string bytes;
  for (const Line& line : profile.lines) bytes += line.text + line.end;
  struct stat st;
  const bool exists = stat(hostPath.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // The temporary file is in the same folder because rename cannot cross file systems. Until the
  // rename the old file is untouched, so a failed write leaves the old settings in place.
  std::string temp = hostPath + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    SetLastError(ErrnoToLastError(errno));
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // fchmod and close stand before "&& ok" so that they run even after a failed write and the
  // descriptor does not leak. mkostemp makes the file private to its owner, hence the old file's
  // mode is copied, or 0644 set for a new one.
  ok = fchmod(fd, exists ? (st.st_mode & 07777) : 0644) == 0 && ok;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), hostPath.c_str()) == 0;
  if (!ok) {
    SetLastError(ErrnoToLastError(errno));
    unlink(temp.c_str());
  }
  return ok;
}

// The size must not be 0, or size - 1 would wrap around. The result leaves out the closing zero:
// "abcd" into 4 bytes stores "abc" and returns 3.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  const DWORD n = text.size() < size ? static_cast<DWORD>(text.size()) : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

// A list of names, each ending with a zero, the list with a second zero.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  // One byte has room for a single zero, not for the two that end a list.
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  DWORD used = 0;
  for (const std::string& name : names) {
    if (used + name.size() + 1 > size - 1) {
      // Cut: the last name is cut short and the list still ends with two zeros.
      DWORD room = size - 2 - used;
      std::memcpy(buffer + used, name.data(), room);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + used, name.c_str(), name.size() + 1);
    used += static_cast<DWORD>(name.size()) + 1;
  }
  buffer[used] = '\0';
  return used;
}

// A line break inside a value would start a new line of the file, which could then read as another
// key or section.
std::string OneLine(const char* value) {
  std::string v(value);
  for (char& c : v) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return v;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR path) {
  if (!buffer || size == 0) return 0;
  std::lock_guard<std::mutex> guard(g_lock);
  Profile profile;
  // A null path or a file that does not load leaves the profile empty, so the lookups below end in
  // the default or an empty list.
  if (path) Load(ToHostPath(path), profile);
  // A null section asks for the section names, and a null key for the key names of the section.
  // Duplicates are listed as often as they occur.
  if (!section) {
    std::vector<std::string> names;
    for (const Line& line : profile.lines) {
      if (auto s = line.Section()) names.push_back(*s);
    }
    return CopyList(names, buffer, size);
  }
  const int header = profile.FindSection(section);
  if (!key) {
    std::vector<std::string> names;
    if (header >= 0) {
      for (size_t i = static_cast<size_t>(header) + 1, end = profile.SectionEnd(header); i < end; ++i) {
        if (auto k = profile.lines[i].Key()) names.push_back(*k);
      }
    }
    return CopyList(names, buffer, size);
  }
  const int line = profile.FindKey(header, key);
  if (line < 0) return CopyOut(defaultValue ? defaultValue : "", buffer, size);
  return CopyOut(profile.lines[static_cast<size_t>(line)].Value(), buffer, size);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path) {
  if (!path) return FALSE;
  // With all three names null there is nothing to flush, since each write goes straight to the
  // file.
  if (!section) return key || value ? FALSE : TRUE;
  std::lock_guard<std::mutex> guard(g_lock);
  const std::string host = ToHostPath(path);
  Profile profile;
  // The result is ignored because a file that does not exist yet starts as an empty profile, and
  // Save creates it.
  Load(host, profile);
  int header = profile.FindSection(section);
  if (!key) {
    // Deleting what is not there succeeds without rewriting the file.
    if (header < 0) return TRUE;
    const size_t end = profile.SectionEnd(header);
    // Takes the header and everything up to the next one, comments and blank lines included.
    profile.lines.erase(profile.lines.begin() + header, profile.lines.begin() + static_cast<long>(end));
    return Save(host, profile) ? TRUE : FALSE;
  }
  const int line = profile.FindKey(header, key);
  if (!value) {
    if (line < 0) return TRUE;
    profile.lines.erase(profile.lines.begin() + line);
    return Save(host, profile) ? TRUE : FALSE;
  }
  if (line >= 0) {
    Line& l = profile.lines[static_cast<size_t>(line)];
    // The key keeps the spelling it has in the file, not the caller's, but blanks around it and
    // the "=" go.
    l.text = *l.Key() + "=" + OneLine(value);
    if (l.end.empty()) l.end = "\r\n";
  } else {
    if (header < 0) {
      // A last line without a line end would otherwise run into the new header.
      if (!profile.lines.empty() && profile.lines.back().end.empty()) profile.lines.back().end = "\r\n";
      profile.lines.push_back({"[" + std::string(section) + "]", "\r\n"});
      header = static_cast<int>(profile.lines.size()) - 1;
    }
    // After the last line of the section that is not blank.
    size_t at = profile.SectionEnd(header);
    while (at > static_cast<size_t>(header) + 1 && Trim(profile.lines[at - 1].text).empty()) --at;
    // With the lines "[A]", "x=1", a blank and "[B]", the section ends at 3 and the step back
    // gives 2, so the new key follows "x=1" and the blank line still parts the sections.
    if (profile.lines[at - 1].end.empty()) profile.lines[at - 1].end = "\r\n";
    profile.lines.insert(profile.lines.begin() + static_cast<long>(at), Line{std::string(key) + "=" + OneLine(value), "\r\n"});
  }
  return Save(host, profile) ? TRUE : FALSE;
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR path) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  // A marker no value can hold tells a missing key from an empty one.
  static const char kMissing[] = "\x01missing\x01";
  char value[64];
  // Called without holding g_lock, since the string reader takes it itself.
  GetPrivateProfileStringA(section, key, kMissing, value, sizeof value, path);
  if (std::strcmp(value, kMissing) == 0) return static_cast<UINT>(defaultValue);
  // An existing key without digits gives 0, not the default; "12abc" gives 12, and "-1" comes back
  // as the largest UINT.
  return static_cast<UINT>(LeadingInt(value));
}
