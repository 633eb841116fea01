#include "platform/ado/HostPath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "platform/base/Encoding.h"

namespace ado {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The name in `folder` that equals `name` without regard to ASCII case, or
// `name` itself when there is none.
std::string MatchComponent(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return name;
  std::string found = name;
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string HostPathOf(const std::string& programPath) {
  // Convert first, then turn separators: a GBK trail byte can be 0x5C.
  std::string path = GbkToUtf8(programPath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || Exists(path)) return path;
  const bool absolute = path[0] == '/';
  auto join = [absolute](const std::string& folder, const std::string& name) {
    return folder.empty() ? (absolute ? "/" + name : name) : folder + "/" + name;
  };
  std::string out;
  bool existing = true;
  size_t i = 0;
  while (i < path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(i, slash - i);
    i = slash + 1;
    if (name.empty()) continue;
    if (existing && name != "." && name != "..") {
      std::string candidate = join(out, name);
      if (!Exists(candidate)) {
        name = MatchComponent(out.empty() ? (absolute ? "/" : ".") : out, name);
        existing = Exists(join(out, name));
      }
    }
    out = join(out, name);
  }
  return out;
}

}  // namespace ado
