/*
 * Implements the framework's file classes and their exceptions on POSIX descriptors. Program paths
 * pass through ToHostPath before they reach the system, and errno values are mapped to exception
 * causes by ErrnoToCause. CFile works directly on the descriptor, while CStdioFile puts a
 * read-ahead buffer in front of it, so the system's file position can be ahead of the caller's.
 * DropReadAhead brings the two together again and has to run before a write, a close or a seek
 * that goes to the file.
 */
#include "platform/base/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/base/FileHooks.h"
#include "platform/base/FileSystem.h"
#include "platform/base/FolderListing.h"
#include "platform/base/Paths.h"

namespace {

BYTE AttributesOf(const struct stat& st) {
  BYTE a = S_ISDIR(st.st_mode) ? CFile::directory : CFile::archive;
  // Only the owner's write bit counts; group and other permissions, and who is running the
  // program, play no part.
  if ((st.st_mode & S_IWUSR) == 0) a |= CFile::readOnly;
  return a;
}

void FillStatus(const struct stat& st, CFileStatus& status) {
  // POSIX defines st_ctime as the last change of the file's status, which a rename or a permission
  // change can move.
  status.m_ctime = CTime(st.st_ctime);
  status.m_mtime = CTime(st.st_mtime);
  status.m_atime = CTime(st.st_atime);
  status.m_size = static_cast<LONGLONG>(st.st_size);
  status.m_attribute = AttributesOf(st);
}

void CopyName(const CString& name, CFileStatus& status) {
  // A name too long for the array is cut, leaving room for the terminator.
  const size_t n = std::min(static_cast<size_t>(name.GetLength()), sizeof status.m_szFullName - 1);
  std::memcpy(status.m_szFullName, name.GetString(), n);
  status.m_szFullName[n] = '\0';
}

// The full program path of a name: relative names are taken from the program folder.
CString FullName(const char* name) {
  CString path(name);
  // Names that start with a slash of either kind or have a colon in second place, such as "C:",
  // count as full and are returned as they are, and so is an empty name. The length test guards
  // the look at the second character.
  if (path.IsEmpty() || path[0] == '\\' || path[0] == '/' || (path.GetLength() >= 2 && path[1] == ':')) return path;
  return GetProgramFolder() + "\\" + path;
}

}  // namespace

// ---- exceptions

BOOL CException::GetErrorMessage(LPSTR buffer, UINT maxLength, UINT* helpContext) const {
  // The base class has no text of its own: it clears the outputs and returns FALSE, on which
  // ReportError falls back to its general message.
  if (helpContext) *helpContext = 0;
  if (buffer && maxLength > 0) buffer[0] = '\0';
  return FALSE;
}

int CException::ReportError(UINT type, UINT /*messageId*/) const {
  char text[1200];
  if (!GetErrorMessage(text, sizeof text)) std::strcpy(text, "发生了未知的错误。");
  return AfxMessageBox(text, type);
}

BOOL CFileException::GetErrorMessage(LPSTR buffer, UINT maxLength, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!buffer || maxLength == 0) return FALSE;
  const char* name = m_strFileName.IsEmpty() ? "未知文件" : m_strFileName.GetString();
  const char* what;
  // Each text must contain exactly one %s, because the format call below passes the name and
  // nothing else.
  switch (m_cause) {
    case fileNotFound: what = "未找到%s。"; break;
    case badPath: what = "%s的路径不正确。"; break;
    case tooManyOpenFiles: what = "打开的文件太多，无法访问%s。"; break;
    case accessDenied: what = "拒绝访问%s。"; break;
    case invalidFile: what = "对%s使用了无效的文件句柄。"; break;
    case removeCurrentDir: what = "不能删除当前工作的文件夹%s。"; break;
    case directoryFull: what = "文件夹已满，无法创建%s。"; break;
    case badSeek: what = "在%s上定位时出错。"; break;
    case hardIO: what = "访问%s时出现硬件输入输出错误。"; break;
    case sharingViolation: what = "访问%s时出现共享冲突。"; break;
    case lockViolation: what = "锁定%s时出现冲突。"; break;
    case diskFull: what = "磁盘已满，无法写入%s。"; break;
    case endOfFile: what = "访问%s时越过了文件尾。"; break;
    case none: what = "%s没有错误。"; break;
    default: what = "访问%s时出现意外的错误。"; break;
  }
  CString text;
  text.Format(what, name);
  // The text is cut to maxLength - 1 bytes so that the terminator fits; a cut message still
  // returns TRUE.
  const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(maxLength - 1));
  std::memcpy(buffer, text.GetString(), n);
  buffer[n] = '\0';
  return TRUE;
}

// Several errno values share one cause, for example EROFS and EISDIR both become accessDenied.
// ThrowErrno and CFile::Open therefore store the errno value beside the cause.
int CFileException::ErrnoToCause(int err) {
  switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
  }
}

void CFileException::ThrowErrno(int err, const char* fileName) {
  // Exceptions are thrown as pointers to heap objects, so handlers must catch a pointer, and the
  // one that finishes with the exception has to dispose of it.
  throw new CFileException(ErrnoToCause(err), err, fileName);
}

void CFileException::Throw(int cause, const char* fileName) { throw new CFileException(cause, 0, fileName); }

// ---- CFile

CFile::CFile(const char* fileName, UINT openFlags) {
  CFileException error;
  // Open reports into a local object; a heap copy of it is thrown, since the local one is gone
  // once the constructor is left.
  if (!Open(fileName, openFlags, &error)) throw new CFileException(error);
}

CFile::~CFile() {
  // Calls close directly and ignores its result, because Close can throw and a destructor must
  // not.
  if (m_hFile != hFileNull) close(m_hFile);
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  // Reusing an open object closes the old file first. An error from that close is thrown, whereas
  // the failures handled below come back as FALSE.
  if (m_hFile != hFileNull) Close();
  m_strFileName = fileName;
  m_openFlags = openFlags;
  // All failures below leave through here, so the exception object and the last-error value are
  // set from the same errno value.
  auto fail = [&](int err) {
    if (error) *error = CFileException(CFileException::ErrnoToCause(err), err, fileName);
    SetLastError(ErrnoToLastError(err));
    return FALSE;
  };
  if (!fileName || !*fileName) return fail(ENOENT);

  // O_CLOEXEC keeps the descriptor from being inherited by programs started with exec.
  int flags = O_CLOEXEC;
  switch (openFlags & 0x3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  const std::string host = ToHostPath(fileName);
  struct stat st;
  const bool exists = stat(host.c_str(), &st) == 0;
  // POSIX allows a folder to be opened for reading, so folders are refused explicitly; EACCES
  // reaches the caller as accessDenied.
  if (exists && S_ISDIR(st.st_mode)) return fail(EACCES);
  // Declared outside the branches so that it lives until Open returns and spans the open call that
  // truncates. It is set up only when an existing file is about to be emptied, and a refusal is
  // reported as EBUSY, which maps to sharingViolation.
  std::optional<CFileChange> change;
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) {
      flags |= O_TRUNC;
      if (exists) change.emplace(host);
      if (change && !change->Allowed()) return fail(EBUSY);
    }
  }
  // A new name is told to the kept names of its folder.
  const bool creates = !exists && (openFlags & modeCreate);
  // The stamp has to be taken before the open call, because creating the file changes the folder.
  const FolderStamp folderBefore = creates ? StampOfFolder(HostFolderOf(host)) : FolderStamp{};
  int fd = OpenRegularFile(host, flags, 0644);
  if (fd < 0) return fail(errno);
  if (folderBefore.known) NoteCreatedName(host, folderBefore);
  // Stored only after everything has succeeded, so a failed Open leaves the object closed.
  m_hFile = fd;
  return TRUE;
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  const int fd = m_hFile;
  // Cleared before close is called: if an error is thrown, the destructor must not close the same
  // number again, as it may by then belong to another file.
  m_hFile = hFileNull;
  if (close(fd) != 0 && errno != EINTR) ThrowLast(errno);
}

// Closes without reporting errors, for callers that are already giving up on the file.
void CFile::Abort() {
  if (m_hFile != hFileNull) close(m_hFile);
  m_hFile = hFileNull;
}

void CFile::ThrowLast(int err) const { CFileException::ThrowErrno(err, m_strFileName.GetString()); }

UINT CFile::Read(void* buffer, UINT count) {
  if (m_hFile == hFileNull || !buffer) return 0;
  UINT done = 0;
  // read may return less than asked for, so the loop goes on until the count is met or the file
  // ends. A result smaller than count therefore means end of file, or an object that is closed or
  // a null buffer, both of which give 0.
  while (done < count) {
    ssize_t n = read(m_hFile, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLast(errno);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_hFile == hFileNull) CFileException::Throw(CFileException::invalidFile, m_strFileName);
  // Tested before the buffer, so writing zero bytes from a null pointer is allowed on an open
  // file.
  if (count == 0) return;
  if (!buffer) CFileException::Throw(CFileException::genericException, m_strFileName);
  // A nonzero value is thrown as an errno value before a single byte is written.
  if (const int fault = FileWriteFault()) ThrowLast(fault);
  UINT done = 0;
  while (done < count) {
    ssize_t n = write(m_hFile, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Parts of the data may already be in the file when this throws, and the position has moved
      // past them.
      ThrowLast(errno);
    }
    done += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_hFile == hFileNull) CFileException::Throw(CFileException::invalidFile, m_strFileName);
  // A value that is neither current nor end counts from the beginning.
  const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  off_t pos = lseek(m_hFile, static_cast<off_t>(offset), whence);
  if (pos < 0) CFileException::Throw(CFileException::badSeek, m_strFileName);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
  if (m_hFile == hFileNull) return 0;
  // Seeking by zero reads the position without moving it. A failure also gives 0, so the caller
  // cannot tell it from the start of the file.
  off_t pos = lseek(m_hFile, 0, SEEK_CUR);
  return pos < 0 ? 0 : static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  // Asking fstat, not seeking to the end, leaves the file position alone.
  if (m_hFile == hFileNull || fstat(m_hFile, &st) != 0) return 0;
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG length) {
  if (m_hFile == hFileNull) CFileException::Throw(CFileException::invalidFile, m_strFileName);
  // ftruncate can shorten or extend the file and does not move the file position.
  if (ftruncate(m_hFile, static_cast<off_t>(length)) != 0) ThrowLast(errno);
}

CString CFile::GetFileName() const {
  int slash = m_strFileName.ReverseFind('\\');
  return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // Cuts at the last dot only: "a.b.txt" gives "a.b", and a name without a dot is returned whole.
  return dot < 0 ? name : name.Left(dot);
}

BOOL CFile::GetStatus(CFileStatus& status) const {
  struct stat st;
  if (m_hFile == hFileNull || fstat(m_hFile, &st) != 0) return FALSE;
  FillStatus(st, status);
  CopyName(FullName(m_strFileName), status);
  return TRUE;
}

BOOL CFile::GetStatus(const char* fileName, CFileStatus& status) {
  struct stat st;
  // Looks the file up by name without opening it, so it needs no read permission on the file
  // itself.
  if (!fileName || !*fileName || stat(ToHostPath(fileName).c_str(), &st) != 0) return FALSE;
  FillStatus(st, status);
  CopyName(FullName(fileName), status);
  return TRUE;
}

void CFile::Rename(const char* oldName, const char* newName) {
  if (!oldName || !newName) CFileException::Throw(CFileException::badPath, oldName);
  // The host functions return an errno value, with 0 for success; the exception names the old
  // file, not the new one.
  int err = HostMoveNoReplace(ToHostPath(oldName), ToHostPath(newName));
  if (err) CFileException::ThrowErrno(err, oldName);
}

void CFile::Remove(const char* fileName) {
  if (!fileName) CFileException::Throw(CFileException::badPath, fileName);
  int err = HostDeleteFile(ToHostPath(fileName));
  if (err) CFileException::ThrowErrno(err, fileName);
}

// ---- CStdioFile

CStdioFile::CStdioFile(const char* fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw new CFileException(error);
}

BOOL CStdioFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  // Unread bytes must go before the base class switches files, or they would be returned as the
  // start of the new one.
  DropReadAhead();
  return CFile::Open(fileName, openFlags, error);
}

void CStdioFile::Close() {
  // Comes first because putting the position back needs the descriptor still open.
  DropReadAhead();
  CFile::Close();
}

void CStdioFile::Abort() {
  // The buffer is simply thrown away; no seek is made for a file that is being abandoned.
  m_buffer.clear();
  m_next = 0;
  CFile::Abort();
}

// Makes sure at least one unread byte is waiting at m_next. It returns false at the end of the
// file or when no file is open, and throws on a read error.
bool CStdioFile::Fill() {
  if (m_next < m_buffer.size()) return true;
  m_buffer.resize(kReadAhead);
  m_next = 0;
  UINT n = 0;
  if (m_hFile != hFileNull) {
    for (;;) {
      ssize_t r = read(m_hFile, m_buffer.data(), m_buffer.size());
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        // The buffer was enlarged to its full size for read; left that way, its filler bytes would
        // pass for unread data after the exception.
        m_buffer.clear();
        ThrowLast(errno);
      }
      n = static_cast<UINT>(r);
      break;
    }
  }
  m_buffer.resize(n);
  // Calls the base version on purpose: the one in this class computes its answer from m_bufferEnd,
  // which is being set here.
  if (n > 0) m_bufferEnd = CFile::GetPosition();
  return n > 0;
}

// Puts the file position back where the caller believes it is.
void CStdioFile::DropReadAhead() {
  // The system position is at the end of the buffer. With 100 bytes buffered and 30 taken, it
  // moves back by 70.
  if (m_next < m_buffer.size() && m_hFile != hFileNull) {
    lseek(m_hFile, -static_cast<off_t>(m_buffer.size() - m_next), SEEK_CUR);
  }
  m_buffer.clear();
  m_next = 0;
}

BOOL CStdioFile::ReadString(CString& line) {
  std::string text;
  bool any = false;
  while (Fill()) {
    // Tells an empty line from the end of the file: "a\r\n\r\nb" read in text mode gives "a", "",
    // "b" and then FALSE.
    any = true;
    const char* start = m_buffer.data() + m_next;
    const char* stop = static_cast<const char*>(std::memchr(start, '\n', m_buffer.size() - m_next));
    if (stop) {
      text.append(start, static_cast<size_t>(stop - start));
      m_next += static_cast<size_t>(stop - start) + 1;
      // The CR is looked for in the collected text, not in the buffer, so it is found even when CR
      // and LF arrived in separate fills.
      if (TextMode() && !text.empty() && text.back() == '\r') text.pop_back();
      line = CString(std::move(text));
      return TRUE;
    }
    text.append(start, m_buffer.size() - m_next);
    m_next = m_buffer.size();
  }
  if (TextMode() && !text.empty() && text.back() == '\r') text.pop_back();
  line = CString(std::move(text));
  return any ? TRUE : FALSE;
}

char* CStdioFile::ReadString(char* buffer, UINT maxLength) {
  if (!buffer || maxLength == 0) return nullptr;
  UINT n = 0;
  // One byte is reserved for the terminator. With maxLength 4, "abcdef\n" comes back as "abc",
  // "def" and "\n"; unlike the CString version, this one keeps the line feed.
  while (n + 1 < maxLength && Fill()) {
    char c = m_buffer[m_next++];
    if (TextMode() && c == '\r') {
      // A CR before LF is the line end of a text file.
      if (Fill() && m_buffer[m_next] == '\n') continue;
    }
    buffer[n++] = c;
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n > 0 ? buffer : nullptr;
}

void CStdioFile::WriteString(const char* text) {
  if (!text) CFileException::Throw(CFileException::genericException, m_strFileName);
  if (!TextMode()) {
    Write(text, static_cast<UINT>(std::strlen(text)));
    return;
  }
  std::string out;
  for (const char* p = text; *p; ++p) {
    // Every LF gets a CR in front, so "a\nb" is written as four bytes. Callers pass plain LF; text
    // that already has CR LF would end up with two CRs.
    if (*p == '\n') out += '\r';
    out += *p;
  }
  Write(out.data(), static_cast<UINT>(out.size()));
}

UINT CStdioFile::Read(void* buffer, UINT count) {
  if (!buffer) return 0;
  UINT done = 0;
  while (done < count) {
    if (m_next >= m_buffer.size()) {
      // Small reads go through the read-ahead, as a byte-by-byte reader's
      // would otherwise cost a system call a byte; large ones straight in.
      if (count - done >= kReadAhead) {
        done += CFile::Read(static_cast<char*>(buffer) + done, count - done);
        break;
      }
      if (!Fill()) break;
    }
    // Takes what the buffer still holds, up to the count, so a request can be met from several
    // fills; it comes up short at the end of the file.
    UINT n = std::min<UINT>(count - done, static_cast<UINT>(m_buffer.size() - m_next));
    std::memcpy(static_cast<char*>(buffer) + done, m_buffer.data() + m_next, n);
    m_next += n;
    done += n;
  }
  return done;
}

void CStdioFile::Write(const void* buffer, UINT count) {
  // Without this the data would land after the read-ahead and not where the caller stopped
  // reading, and the buffer could go on serving bytes that were overwritten.
  DropReadAhead();
  CFile::Write(buffer, count);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
  // A seek inside what was read ahead moves in it, without the file.
  if (!m_buffer.empty() && from != end) {
    const auto size = static_cast<LONGLONG>(m_buffer.size());
    const auto bufferEnd = static_cast<LONGLONG>(m_bufferEnd);
    // With m_bufferEnd 1000, 400 bytes buffered and m_next 100, the caller is at 700 and the
    // buffer covers 600 to 1000. Moving by -50 gives target 650 and sets m_next to 50.
    const LONGLONG here = bufferEnd - (size - static_cast<LONGLONG>(m_next));
    const LONGLONG target = from == begin ? offset : here + offset;
    if (target >= bufferEnd - size && target <= bufferEnd) {
      m_next = static_cast<size_t>(target - (bufferEnd - size));
      return static_cast<ULONGLONG>(target);
    }
  }
  // Has to precede the real seek, since an offset from the current position must count from where
  // the caller is, not from the end of the read-ahead.
  DropReadAhead();
  return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
  if (m_buffer.empty()) return CFile::GetPosition();
  // The bytes still unread are taken off the end position that Fill recorded.
  return m_bufferEnd - (m_buffer.size() - m_next);
}
