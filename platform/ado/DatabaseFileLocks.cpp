#include "platform/ado/DatabaseFileLocks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace ado {
namespace {

using FileId = std::pair<std::uint64_t, std::uint64_t>;

struct FileLock {
  int fd = -1;
  int handles = 0;
  int inUse = 0;
};

// One file held for a change. A change of several steps (an account's
// database moved aside, a row changed, the file moved on) holds the file
// through all of them, and each step claims it again under its name of the
// moment: those claims nest in the first.
struct Claim {
  int fd = -1;
  bool own = false;  // the descriptor is a FileLock's, not opened for the claim
  int count = 0;
};

struct LockTable {
  std::mutex lock;
  std::map<FileId, FileLock> files;
  std::map<FileId, Claim> claims;
  // Each claim taken, by the path it was taken on, newest last: a release
  // by path ends the newest claim on that path, as the scopes nest.
  std::vector<std::pair<std::string, FileId>> taken;
};

LockTable& Table() {
  static auto* table = new LockTable;  // handles may close during static destruction
  return *table;
}

int Flock(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

void AddFileHandle(std::uint64_t device, std::uint64_t inode, const std::string& hostPath) {
  std::lock_guard<std::mutex> guard(Table().lock);
  FileLock& file = Table().files[{device, inode}];
  if (file.fd < 0) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    // Only the file the handle is on: a name replaced in between locks nothing.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == device && st.st_ino == inode) {
      file.fd = fd;
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  ++file.handles;
}

void RemoveFileHandle(std::uint64_t device, std::uint64_t inode) {
  std::lock_guard<std::mutex> guard(Table().lock);
  auto it = Table().files.find({device, inode});
  if (it == Table().files.end()) return;
  if (--it->second.handles > 0) return;
  // A change under way keeps the descriptor of its claim and closes it itself.
  auto claim = Table().claims.find(it->first);
  if (claim != Table().claims.end() && claim->second.own) {
    claim->second.own = false;
    Table().files.erase(it);
    return;
  }
  // No handle of this process is open on the file any more: closing the
  // descriptor cannot drop a lock of the database library's.
  if (it->second.fd >= 0) ::close(it->second.fd);
  Table().files.erase(it);
}

bool LockForUse(std::uint64_t device, std::uint64_t inode) {
  int fd = -1;
  {
    std::lock_guard<std::mutex> guard(Table().lock);
    auto it = Table().files.find({device, inode});
    if (it == Table().files.end()) return true;
    ++it->second.inUse;
    fd = it->second.fd;
  }
  if (fd < 0) return true;
  // Taking the same lock again on the same descriptor changes nothing, so
  // every lender may take it; another process holds its exclusive lock only
  // for the moment of its change, so the wait is short.
  if (Flock(fd, LOCK_SH) != 0) return true;
  struct stat st;
  return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
}

void UnlockAfterUse(std::uint64_t device, std::uint64_t inode) {
  std::lock_guard<std::mutex> guard(Table().lock);
  auto it = Table().files.find({device, inode});
  if (it == Table().files.end()) return;
  if (--it->second.inUse > 0 || it->second.fd < 0) return;
  Flock(it->second.fd, LOCK_UN);
}

bool ClaimFileForChange(const std::string& hostPath) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  const FileId id{st.st_dev, st.st_ino};
  std::lock_guard<std::mutex> guard(Table().lock);
  auto nested = Table().claims.find(id);
  if (nested != Table().claims.end()) {
    ++nested->second.count;
    Table().taken.emplace_back(hostPath, id);
    return true;
  }
  Claim claim;
  claim.count = 1;
  auto file = Table().files.find(id);
  if (file != Table().files.end() && file->second.fd >= 0) {
    // The process's own descriptor: its own shared lock turns exclusive, so
    // only other processes' locks stand in the way.
    claim.fd = file->second.fd;
    claim.own = true;
  } else {
    // No handle of this process is on the file, so a descriptor of its own
    // can be opened and closed again safely.
    claim.fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A file this process may not read cannot be claimed; its change goes ahead.
    if (claim.fd < 0) return true;
  }
  if (Flock(claim.fd, LOCK_EX | LOCK_NB) != 0) {
    // A file system without these locks holds nothing against the change.
    const bool held = errno == EWOULDBLOCK;
    if (claim.own) {
      // A refused change of the lock may have let the shared one go.
      if (file->second.inUse > 0) Flock(claim.fd, LOCK_SH);
    } else {
      ::close(claim.fd);
    }
    return !held;
  }
  Table().claims[id] = claim;
  Table().taken.emplace_back(hostPath, id);
  return true;
}

void ReleaseFileForChange(const std::string& hostPath) {
  std::lock_guard<std::mutex> guard(Table().lock);
  auto& taken = Table().taken;
  auto last = std::find_if(taken.rbegin(), taken.rend(), [&](const auto& entry) { return entry.first == hostPath; });
  if (last == taken.rend()) return;
  const FileId id = last->second;
  taken.erase(std::next(last).base());
  auto it = Table().claims.find(id);
  if (it == Table().claims.end() || --it->second.count > 0) return;
  const Claim claim = it->second;
  Table().claims.erase(it);
  if (!claim.own) {
    ::close(claim.fd);
    return;
  }
  auto file = Table().files.find(id);
  const bool inUse = file != Table().files.end() && file->second.inUse > 0;
  Flock(claim.fd, inUse ? LOCK_SH : LOCK_UN);
}

}  // namespace ado
