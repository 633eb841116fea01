/*
 * Provides Windows-style file calls on top of POSIX. The calls ending in "A" turn program paths
 * into host paths, and copy, move and delete go on to the Host functions, which return 0 or an
 * errno value. Result turns that value into TRUE or FALSE plus a last-error code kept per thread.
 * Replacing, moving or deleting an existing file goes through CFileChange, so the hooks can refuse
 * it.
 */
#include "platform/base/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/base/FileHooks.h"
#include "platform/base/Paths.h"

namespace {

thread_local DWORD t_lastError = 0;

// Success leaves the last error as it was, so callers should read it only after FALSE.
BOOL Result(int err) {
  if (err == 0) return TRUE;
  SetLastError(ErrnoToLastError(err));
  return FALSE;
}

// Renames without replacing; the file system may lack the atomic form.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two mean the no-replace flag or the call itself is not supported; other errors are
  // final.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st;
  // lstat also counts a link to nothing as an existing target.
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int CopyContents(int in, int out) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    // write may take fewer bytes than asked, so the rest is sent again from where it stopped.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
}

}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

DWORD ErrnoToLastError(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    // Errors without a match above, EACCES and EPERM among them, count as access denied.
    default: return ERROR_ACCESS_DENIED;
  }
}

int OpenRegularFile(const std::string& hostPath, int flags, unsigned mode) {
  // Without O_NONBLOCK, opening a pipe waits for a writer that never comes.
  const int fd = open(hostPath.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    if (errno == ENXIO) errno = EACCES;  // a pipe without a reader, a device without its driver
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    // Set after close, which may change errno itself.
    errno = EACCES;
    return -1;
  }
  // The flag was needed only for the open; it is taken off again unless the caller asked for it.
  if (!(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::FILE* OpenRegularStream(const std::string& hostPath, const char* mode) {
  const std::string m = mode ? mode : "r";
  const bool plus = m.find('+') != std::string::npos;
  // "r+" gives O_RDWR, "rb" O_RDONLY, and "wb" O_WRONLY with O_CREAT and O_TRUNC added below.
  int flags = plus ? O_RDWR : m[0] == 'r' ? O_RDONLY : O_WRONLY;
  if (m[0] == 'w') flags |= O_CREAT | O_TRUNC;
  if (m[0] == 'a') flags |= O_CREAT | O_APPEND;
  const int fd = OpenRegularFile(hostPath, flags);
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, mode);
  // The stream owns the descriptor only once fdopen succeeds.
  if (!stream) close(fd);
  return stream;
}

// Returns 0 or an errno value. The target keeps its old content until the finished copy is renamed
// over it, so a failed copy does not leave it half written.
int HostCopyFile(const std::string& from, const std::string& to, bool overwrite) {
  int in = OpenRegularFile(from, O_RDONLY);
  if (in < 0) return errno;
  struct stat src, dst;
  if (fstat(in, &src) != 0 || !S_ISREG(src.st_mode)) {
    close(in);
    return EACCES;
  }
  const bool exists = stat(to.c_str(), &dst) == 0;
  int err = 0;
  // Copying a file onto itself, also through a link, is refused as busy even when overwriting is
  // allowed.
  if (exists && !S_ISREG(dst.st_mode)) err = EACCES;
  else if (exists && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) err = EBUSY;
  else if (exists && !overwrite) err = EEXIST;
  if (err) {
    close(in);
    return err;
  }
  // Copy beside the target, then put the copy in its place in one step.
  size_t slash = to.rfind('/');
  // For "/a/b.txt" this is "/a/.b.txt.copy-XXXXXX". The same folder keeps the rename within one
  // file system.
  std::string temp = FolderOf(to) + "/." + to.substr(slash == std::string::npos ? 0 : slash + 1) + ".copy-XXXXXX";
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    err = errno;
    close(in);
    return err;
  }
  err = CopyContents(in, out);
  close(in);
  // mkostemp creates the file for its owner alone, so the source's permission bits are copied
  // over.
  if (!err && fchmod(out, src.st_mode & 07777) != 0) err = errno;
  // A write error may surface only at close; an earlier error takes precedence.
  if (close(out) != 0 && !err) err = errno;
  if (!err) {
    if (overwrite) {
      // Declared outside the test so that the claim lasts until the rename is done. A new target
      // needs no claim.
      std::optional<CFileChange> change;
      if (exists) change.emplace(to);
      if (change && !change->Allowed()) err = EBUSY;
      else if (rename(temp.c_str(), to.c_str()) != 0) err = errno;
    } else {
      err = RenameNoReplace(temp, to);
    }
  }
  if (err) unlink(temp.c_str());
  return err;
}

int HostMoveNoReplace(const std::string& from, const std::string& to) {
  struct stat st;
  // lstat looks at a link itself, so the link is moved and not what it points to.
  if (lstat(from.c_str(), &st) != 0) return errno;
  struct stat target;
  if (lstat(to.c_str(), &target) == 0) return EEXIST;
  CFileChange change(from);
  if (!change.Allowed()) return EBUSY;
  int err = RenameNoReplace(from, to);
  // A rename cannot cross file systems, so a regular file is copied and its source deleted only
  // after the copy succeeded. The claim on the source covers both steps.
  if (err == EXDEV && S_ISREG(st.st_mode)) {
    err = HostCopyFile(from, to, false);
    if (!err && unlink(from.c_str()) != 0) err = errno;
  }
  return err;
}

int HostDeleteFile(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno;
  // Folders are refused here; RemoveDirectoryA removes them.
  if (S_ISDIR(st.st_mode)) return EACCES;
  CFileChange change(path);
  if (!change.Allowed()) return EBUSY;
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  if (!from || !to) return Result(EINVAL);
  return Result(HostCopyFile(ToHostPath(from), ToHostPath(to), !failIfExists));
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) {
  if (!from || !to) return Result(EINVAL);
  return Result(HostMoveNoReplace(ToHostPath(from), ToHostPath(to)));
}

BOOL DeleteFileA(LPCSTR path) {
  if (!path) return Result(EINVAL);
  return Result(HostDeleteFile(ToHostPath(path)));
}

BOOL CreateDirectoryA(LPCSTR path, void*) {
  if (!path) return Result(EINVAL);
  if (mkdir(ToHostPath(path).c_str(), 0755) == 0) return TRUE;
  const int err = errno;
  // An existing folder and a missing parent get other codes here than ErrnoToLastError would give.
  SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToLastError(err));
  return FALSE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (!path) return Result(EINVAL);
  return Result(rmdir(ToHostPath(path).c_str()) == 0 ? 0 : errno);
}

DWORD GetFileAttributesA(LPCSTR path) {
  struct stat st;
  if (!path || stat(ToHostPath(path).c_str(), &st) != 0) {
    // Any failure is reported as a missing file, whatever errno says.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = S_ISDIR(st.st_mode)   ? FILE_ATTRIBUTE_DIRECTORY
                     : S_ISREG(st.st_mode) ? FILE_ATTRIBUTE_ARCHIVE
                                           : FILE_ATTRIBUTE_DEVICE;
  // Only the owner's write bit decides, as in CFileFind.
  if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

bool FileExists(const CString& path) {
  struct stat st;
  // stat follows links, so a link to a regular file counts, while a folder does not.
  return !path.IsEmpty() && stat(ToHostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

UINT GetDriveTypeA(LPCSTR root) {
  if (!root) return DRIVE_FIXED;  // the drive of the program folder
  struct stat st;
  // An existing folder counts as a fixed drive; anything else has no root.
  return stat(ToHostPath(root).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

// Reports no drives: the result is 0 and the buffer, if it has room, holds an empty string.
DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer) {
  if (buffer && size > 0) buffer[0] = '\0';
  return 0;
}
