#pragma once
// Files of the framework over host files. Every name is a program path (see
// Paths.h). Failures are reported the framework's way: a heap-allocated
// CFileException* is thrown, which the catcher releases with Delete().

#include "platform/base/CString.h"
#include "platform/base/DateTime.h"
#include "platform/base/MessageBox.h"
#include "platform/base/WinTypes.h"

class CException {
 public:
  virtual ~CException() = default;
  // Releases an exception caught by pointer.
  void Delete() { delete this; }
  virtual BOOL GetErrorMessage(LPSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const;
  // Shows the error message in a message box.
  virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;
};

class CFileException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  CFileException(int cause = none, LONG osError = 0, const char* fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

  BOOL GetErrorMessage(LPSTR buffer, UINT maxLength, UINT* helpContext = nullptr) const override;

  // The cause that matches a POSIX errno value.
  static int ErrnoToCause(int err);
  [[noreturn]] static void ThrowErrno(int err, const char* fileName);
  [[noreturn]] static void Throw(int cause, const char* fileName);

  int m_cause;
  LONG m_lOsError;  // the errno value
  CString m_strFileName;
};

struct CFileStatus {
  CTime m_ctime;
  CTime m_mtime;
  CTime m_atime;
  LONGLONG m_size = 0;
  BYTE m_attribute = 0;  // CFile::Attribute bits
  char m_szFullName[1024] = {};
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static constexpr int hFileNull = -1;

  CFile() = default;
  // Opens the file or throws a CFileException*.
  CFile(const char* fileName, UINT openFlags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Returns FALSE on failure and fills `error` when given. A folder cannot be
  // opened as a file.
  virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
  virtual void Close();
  // Closes without reporting failures.
  virtual void Abort();

  // Reads up to `count` bytes; returns the number read, 0 at the end.
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG length);
  virtual void Flush() {}

  CString GetFileName() const;
  CString GetFileTitle() const;
  CString GetFilePath() const { return m_strFileName; }
  BOOL GetStatus(CFileStatus& status) const;

  static BOOL GetStatus(const char* fileName, CFileStatus& status);
  // Renames or moves; fails (throws) when the new name exists.
  static void Rename(const char* oldName, const char* newName);
  static void Remove(const char* fileName);

  int m_hFile = hFileNull;

 protected:
  [[noreturn]] void ThrowLast(int err) const;

  CString m_strFileName;
  UINT m_openFlags = 0;
};

// A file read and written as lines. In text mode (the default) WriteString
// writes "\n" as CRLF and ReadString drops the line end, CR included; Read
// and Write pass bytes unchanged in both modes.
class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  CStdioFile(const char* fileName, UINT openFlags);

  BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
  void Close() override;
  void Abort() override;

  // FALSE at the end of the file with nothing read.
  BOOL ReadString(CString& line);
  // Reads at most maxLength - 1 bytes up to and including a "\n"; null at the end.
  char* ReadString(char* buffer, UINT maxLength);
  void WriteString(const char* text);

  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override;

 private:
  bool Fill();
  void DropReadAhead();
  bool TextMode() const { return (m_openFlags & typeBinary) == 0; }

  static constexpr UINT kReadAhead = 8192;
  std::string m_buffer;
  size_t m_next = 0;
  ULONGLONG m_bufferEnd = 0;  // the file position just after the read-ahead
};
