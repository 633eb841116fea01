#include "platform/base/HostFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/base/Encoding.h"
#include "platform/base/FileHooks.h"
#include "platform/base/Trash.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

FolderIdentity IdentityOf(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// The path the kernel keeps for an open folder.
std::string PathOfDescriptor(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

// Calls `visit` with the host name and the listed type (DT_REG, DT_DIR, ...,
// DT_UNKNOWN where the file system gives none) of each entry of an open folder.
template <typename Visit>
void ForEachEntry(int fd, Visit visit) {
  const int copy = openat(fd, ".", kFolderFlags);
  if (copy < 0) return;
  DIR* dir = fdopendir(copy);
  if (!dir) {
    close(copy);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    visit(name, entry->d_type);
  }
  closedir(dir);
}

void CollectTree(int fd, FolderIdentities& seen, std::size_t limit) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !seen.insert(IdentityOf(st)).second) return;
  std::vector<std::string> subFolders;
  ForEachEntry(fd, [&](const std::string& name, unsigned char) {
    struct stat entry;
    if (fstatat(fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(entry.st_mode)) subFolders.push_back(name);
  });
  for (const std::string& name : subFolders) {
    if (seen.size() >= limit) return;
    const int child = openat(fd, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (child < 0) continue;
    CollectTree(child, seen, limit);
    close(child);
  }
}

}  // namespace

FolderIdentities FolderTreeIdentities(const std::string& hostPath, std::size_t limit) {
  FolderIdentities seen;
  const int fd = open(hostPath.c_str(), kFolderFlags);
  if (fd < 0) return seen;
  CollectTree(fd, seen, limit);
  close(fd);
  return seen;
}

CHostFolder::~CHostFolder() {
  if (m_fd >= 0) close(m_fd);
}

CHostFolder::CHostFolder(CHostFolder&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path)) {
  other.m_fd = -1;
}

CHostFolder& CHostFolder::operator=(CHostFolder&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) close(m_fd);
    m_fd = other.m_fd;
    m_path = std::move(other.m_path);
    other.m_fd = -1;
  }
  return *this;
}

int CHostFolder::Open(const std::string& hostPath, bool followLastLink) {
  const int fd = open(hostPath.c_str(), kFolderFlags | (followLastLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return errno;
  *this = CHostFolder();
  m_fd = fd;
  m_path = PathOfDescriptor(fd);
  return 0;
}

int CHostFolder::OpenChild(const CHostFolder& parent, const CString& name) {
  if (!parent.IsOpen()) return EBADF;
  const std::string host = GbkToUtf8(name.view());
  if (host.empty() || host.find('/') != std::string::npos) return EINVAL;
  const int fd = openat(parent.m_fd, host.c_str(), kFolderFlags | O_NOFOLLOW);
  if (fd < 0) return errno;
  *this = CHostFolder();
  m_fd = fd;
  m_path = PathOfDescriptor(fd);
  return 0;
}

std::string CHostFolder::Path() const {
  // A deleted folder's path reads "<path> (deleted)", which names nothing.
  const std::string now = IsOpen() ? PathOfDescriptor(m_fd) : std::string();
  return IsAt(now) ? now : m_path;
}

bool CHostFolder::IsStillAtPath() const { return IsAt(Path()); }

bool CHostFolder::IsAt(const std::string& path) const {
  struct stat held, named;
  return IsOpen() && !path.empty() && fstat(m_fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
         IdentityOf(held) == IdentityOf(named);
}

bool CHostFolder::IsWithin(const FolderIdentities& folders) const {
  if (!IsOpen()) return false;
  int fd = openat(m_fd, ".", kFolderFlags);
  while (fd >= 0) {
    struct stat st;
    if (fstat(fd, &st) != 0) break;
    if (folders.count(IdentityOf(st))) {
      close(fd);
      return true;
    }
    const int parent = openat(fd, "..", kFolderFlags);
    struct stat above;
    const bool atRoot = parent < 0 || fstat(parent, &above) != 0 || IdentityOf(above) == IdentityOf(st);
    close(fd);
    fd = atRoot ? -1 : parent;
    if (atRoot && parent >= 0) close(parent);
  }
  if (fd >= 0) close(fd);
  return false;
}

bool CHostFolder::IsInTrash() const {
  FolderIdentities trash;
  for (const std::string& path : TrashFolderPaths(Path())) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) trash.insert(IdentityOf(st));
  }
  return IsWithin(trash);
}

std::vector<std::string> CHostFolder::FileNames() const {
  std::vector<std::string> names;
  if (!IsOpen()) return names;
  ForEachEntry(m_fd, [&](const std::string& name, unsigned char type) {
    // The listing's type spares a stat per entry (a clip cache holds
    // thousands); only a link, or an entry the file system gives no type,
    // is looked at once more.
    struct stat st;
    if (type == DT_UNKNOWN) {
      if (fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR) return;
    // stat follows a link: a link to a folder is a folder; a dangling link is a file.
    if (type == DT_LNK && fstatat(m_fd, name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) return;
    names.push_back(name);
  });
  return names;
}

int CHostFolder::WriteFile(const CString& name, const void* data, std::size_t size, int times, bool exclusive) const {
  if (!IsOpen()) return EBADF;
  const std::string host = GbkToUtf8(name.view());
  if (host.empty() || host == "." || host == ".." || host.find('/') != std::string::npos) return EINVAL;
  // A new file is a plain empty file by itself, so the common case (a cache
  // just emptied, a free name) costs the open alone; only a name already
  // taken is checked and cut to nothing before it is written again.
  const int newFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  int fd = openat(m_fd, host.c_str(), newFlags, 0644);
  const bool created = fd >= 0;
  if (!created && (exclusive || errno != EEXIST)) return errno == ENXIO ? EACCES : errno;
  if (!created) {
    fd = openat(m_fd, host.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return errno == ENXIO ? EACCES : errno;
    struct stat st;
    // A pipe or device of that name is no file to replace.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return EACCES;
    }
  }
  // Tests make every write fail as on a full disk.
  int error = FileWriteFault();
  if (error == 0 && !created && (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0)) error = errno;
  const char* bytes = static_cast<const char*>(data);
  for (int i = 0; i < times && error == 0; ++i) {
    for (std::size_t done = 0; done < size && error == 0;) {
      const ssize_t n = write(fd, bytes + done, size - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        error = errno;
      }
    }
  }
  if (close(fd) != 0 && error == 0) error = errno;
  // A short or empty file would pass for a whole one: none is left.
  if (error != 0) unlinkat(m_fd, host.c_str(), 0);
  return error;
}

int CHostFolder::RemoveFile(const std::string& hostName) const {
  if (!IsOpen()) return EBADF;
  // Announced as every deletion of the file layer is: a database kept open
  // on the file lets go of it first, one in use elsewhere stays.
  CFileChange change(Path() + "/" + hostName);
  if (!change.Allowed()) return EBUSY;
  return unlinkat(m_fd, hostName.c_str(), 0) == 0 ? 0 : errno;
}

int CHostFolder::RemoveAllFiles() const {
  int failed = 0;
  for (const std::string& name : FileNames()) {
    if (unlinkat(m_fd, name.c_str(), 0) != 0 && errno != ENOENT) ++failed;
  }
  return failed;
}

bool CHostFolder::TrashFile(const std::string& hostName, std::string* reason) const {
  // The trash works by path: the folder's own, only while it leads there.
  const std::string path = Path();
  if (!IsAt(path)) {
    if (reason) *reason = "the folder is no longer at " + path;
    return false;
  }
  return MoveToTrash(path + "/" + hostName, reason);
}
