#include "platform/base/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/base/FolderListing.h"

namespace {

bool g_startFolderUnreadable = false;

std::string CaptureCurrentFolder() {
  std::vector<char> buffer(256);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) {
      g_startFolderUnreadable = true;
      return "/";
    }
    buffer.resize(buffer.size() * 2);
  }
  std::string folder(buffer.data());
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

const std::string& StartFolder() {
  static const std::string* folder = new std::string(CaptureCurrentFolder());
  return *folder;
}

// Taken during static initialisation, before anything could change the folder.
[[maybe_unused]] const bool g_startFolderTaken = !StartFolder().empty();

struct DriveState {
  std::mutex lock;
  std::string folder;
};
DriveState& Drives() {
  static auto* state = new DriveState;  // lives as long as the process
  return *state;
}

std::string DriveFolder() {
  std::lock_guard<std::mutex> guard(Drives().lock);
  if (!Drives().folder.empty()) return Drives().folder;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return std::string(data) + "/qm2000/drives";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/qm2000/drives";
  return "/tmp/qm2000-drives";
}

void MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A name kept on disk in GBK bytes (as unpacking an archive made on Windows
// leaves it) comes into the program as those bytes, and the program asks for
// it in UTF-8: the name of `folder` that is the GBK form of `utf8Name`.
std::string FindGbkName(const std::string& folder, const std::string& utf8Name) {
  const std::string gbk = Utf8ToGbk(utf8Name);
  if (gbk == utf8Name) return std::string();
  if (Exists(folder + "/" + gbk)) return gbk;
  return FindNameIgnoringCase(folder, gbk);
}

// The program's text of one host name: UTF-8 converted, or a name that is not
// UTF-8 but is GBK kept as the bytes it is.
std::string ProgramName(const std::string& hostName) {
  if (!IsValidUtf8(hostName) && IsValidGbk(hostName)) return hostName;
  return Utf8ToGbk(hostName);
}

// Resolves an absolute host path component by component.
std::string Resolve(const std::string& path) {
  std::string result;  // without a trailing "/"; empty stands for the root
  bool missing = false;
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == ".") continue;
    std::string candidate = result + "/" + part;
    if (!missing && part != ".." && !Exists(candidate)) {
      std::string found = FindNameIgnoringCase(result, part);
      if (found.empty()) found = FindGbkName(result, part);
      if (found.empty()) {
        missing = true;
      } else {
        candidate = result + "/" + found;
      }
    }
    result = candidate;
  }
  return result.empty() ? "/" : result;
}

// The program lower-cases whole paths, its own folder's part too: that part is
// the program folder itself, even where a folder of the same name in other
// letter case stands beside it, so it takes the folder's exact name first.
std::string WithProgramFolderNamed(std::string path) {
  // The program folder as a program path names it (a name in GBK bytes reads
  // as UTF-8 there), and as it is on disk.
  static const std::string* asNamed = new std::string(ExactHostPath(GetProgramFolder()));
  const std::string& onDisk = StartFolder();
  const std::string& named = *asNamed;
  if (onDisk.size() <= 1 || path.size() < named.size()) return path;
  if (path.size() > named.size() && path[named.size()] != '/') return path;
  for (size_t i = 0; i < named.size(); ++i) {
    if (AsciiLower(path[i]) != AsciiLower(named[i])) return path;
  }
  return path.replace(0, named.size(), onDisk);
}

}  // namespace

bool IsProgramFolderKnown() { return !StartFolder().empty() && !g_startFolderUnreadable; }

CString GetProgramFolder() {
  // Converted once: the start folder never changes.
  static const CString* folder = new CString(ToProgramPath(StartFolder() == "/" ? std::string() : StartFolder()));
  return *folder;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  CString folder = GetProgramFolder();
  const DWORD length = static_cast<DWORD>(folder.GetLength());
  if (!buffer || size <= length) return length + 1;
  std::memcpy(buffer, folder.GetString(), length + 1);
  return length;
}

std::string ToHostPath(const char* programPath) { return Resolve(WithProgramFolderNamed(ExactHostPath(programPath))); }

std::string ExactHostPath(const char* programPath) {
  std::string path = GbkToUtf8(programPath ? programPath : "");
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    std::string drive = DriveFolder() + "/" + AsciiLower(path[0]);
    MakeFolders(drive);
    path = drive + "/" + path.substr(2);
  } else if (path.empty() || path[0] != '/') {
    path = StartFolder() + "/" + path;
  }
  return path;
}

CString DocumentPath(const CString& folder, const CString& name) {
  return !name.IsEmpty() && name[0] == '\\' ? folder + name : folder + "\\" + name;
}

CString ToProgramPath(const std::string& hostPath) {
  // Trailing separators go while the text is UTF-8, where "/" is always one:
  // in GBK a last byte 0x5C can be the trail byte of a character.
  std::string host = hostPath;
  while (!host.empty() && host.back() == '/') host.pop_back();
  // Each name converts on its own: one name in GBK bytes among UTF-8 ones.
  std::string gbk;
  for (size_t start = 0;;) {
    const size_t slash = host.find('/', start);
    gbk += ProgramName(host.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    gbk += '\\';
    start = slash + 1;
  }
  return CString(gbk);
}

void SetDriveFolder(const std::string& hostFolder) {
  std::lock_guard<std::mutex> guard(Drives().lock);
  Drives().folder = hostFolder;
}
