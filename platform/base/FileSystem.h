#pragma once
// Whole-file operations on program paths. Copying, moving or renaming onto an
// existing file fails unless the call asks to overwrite; a copy replaces the
// target in one step, so a failed copy leaves the old target intact. Each
// failure leaves its code for GetLastError.

#include <string>

#include "platform/base/LastError.h"
#include "platform/base/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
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

inline BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) { return CopyFileA(from, to, failIfExists); }
inline BOOL MoveFile(LPCSTR from, LPCSTR to) { return MoveFileA(from, to); }
inline BOOL DeleteFile(LPCSTR path) { return DeleteFileA(path); }
inline BOOL CreateDirectory(LPCSTR path, void* securityAttributes) { return CreateDirectoryA(path, securityAttributes); }
inline BOOL RemoveDirectory(LPCSTR path) { return RemoveDirectoryA(path); }
inline DWORD GetFileAttributes(LPCSTR path) { return GetFileAttributesA(path); }

// The same on host paths; each returns 0 or an errno value.
int HostCopyFile(const std::string& from, const std::string& to, bool overwrite);
int HostMoveNoReplace(const std::string& from, const std::string& to);
int HostDeleteFile(const std::string& path);
