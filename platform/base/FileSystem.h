#pragma once
// Whole-file operations on program paths. Copying, moving or renaming onto an
// existing file fails unless the call asks to overwrite; a copy replaces the
// target in one step, so a failed copy leaves the old target intact. Each
// failure leaves its code for GetLastError.

#include <cstdio>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/LastError.h"
#include "platform/base/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;  // a pipe, socket or device: no file to read
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// failIfExists TRUE: fails when the target exists; FALSE: replaces it.
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
// Moves a file or a folder; fails when the target exists.
BOOL MoveFileA(LPCSTR from, LPCSTR to);
// Deletes a file; a folder is not deleted.
BOOL DeleteFileA(LPCSTR path);
// Creates one folder; fails when it exists or its parent is missing.
BOOL CreateDirectoryA(LPCSTR path, void* securityAttributes);
// Removes an empty folder.
BOOL RemoveDirectoryA(LPCSTR path);
// FILE_ATTRIBUTE_* bits, or INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD GetFileAttributesA(LPCSTR path);
// True when the path names an existing plain file: not a folder, and not a
// device or pipe that a reader could block on. An empty path names nothing.
bool FileExists(const CString& path);

// There are no drives: no drive is listed and none is a CD-ROM. A root that
// exists (a "C:\" root always does) is a fixed drive, any other has no root.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;
UINT GetDriveTypeA(LPCSTR root);
// Gives an empty list (a lone zero) and returns 0.
DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer);

inline BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) { return CopyFileA(from, to, failIfExists); }
inline BOOL MoveFile(LPCSTR from, LPCSTR to) { return MoveFileA(from, to); }
inline BOOL DeleteFile(LPCSTR path) { return DeleteFileA(path); }
inline BOOL CreateDirectory(LPCSTR path, void* securityAttributes) { return CreateDirectoryA(path, securityAttributes); }
inline BOOL RemoveDirectory(LPCSTR path) { return RemoveDirectoryA(path); }
inline DWORD GetFileAttributes(LPCSTR path) { return GetFileAttributesA(path); }
inline UINT GetDriveType(LPCSTR root) { return GetDriveTypeA(root); }
inline DWORD GetLogicalDriveStrings(DWORD size, LPSTR buffer) { return GetLogicalDriveStringsA(size, buffer); }

// The same on host paths; each returns 0 or an errno value.
int HostCopyFile(const std::string& from, const std::string& to, bool overwrite);
int HostMoveNoReplace(const std::string& from, const std::string& to);
int HostDeleteFile(const std::string& path);

// Opens a host file only when it is a regular file: a pipe, device or folder
// of that name fails with EACCES instead of blocking the caller in open() or
// read(). `flags` are open()'s; the descriptor is close-on-exec. -1 with errno
// on failure.
int OpenRegularFile(const std::string& hostPath, int flags, unsigned mode = 0644);
// The same as a stdio stream ("rb", "wb", "r+b" and the like).
std::FILE* OpenRegularStream(const std::string& hostPath, const char* mode);
