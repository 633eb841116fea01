#pragma once
// Paths in the program's form and their translation to host paths.
//
// Inside the program a path is code-page-936 text with "\" separators, and a
// folder text has no trailing "\". The program folder is the current folder at
// start, captured once in that form ("/home/u/app" becomes "\home\u\app");
// the process never changes its current folder afterwards.
//
// Translation to a host path converts the text to UTF-8 first and only then
// turns "\" into "/" (a GBK trail byte can be 0x5C). A relative path is taken
// from the program folder. A drive prefix such as "C:" maps to a writable
// folder of the user's. Where a component of the existing part of the path is
// missing under its exact name, it is matched without regard to ASCII case;
// the part that does not exist is kept as given.

#include <string>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

constexpr DWORD MAX_PATH = 260;

// The program folder in the program's form, without a trailing "\".
CString GetProgramFolder();
// False when the current folder at start could not be read (it was deleted
// before the program started): the program folder then stands for nothing.
bool IsProgramFolderKnown();

// Copies the program folder into the buffer. Returns its length, or, when the
// buffer is too small, the size needed including the terminating zero.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
inline DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) { return GetCurrentDirectoryA(size, buffer); }

// The host path (UTF-8, "/" separators, absolute) of a program path.
std::string ToHostPath(const char* programPath);
inline std::string ToHostPath(const CString& programPath) { return ToHostPath(programPath.GetString()); }
// The same without matching a missing name in another letter case: the host
// path that the text names exactly, for a folder the learner has chosen.
std::string ExactHostPath(const char* programPath);
inline std::string ExactHostPath(const CString& programPath) { return ExactHostPath(programPath.GetString()); }

// A file of a folder: folder + name when the name begins with "\", otherwise
// folder + "\" + name. An empty name gives the folder with a "\".
CString DocumentPath(const CString& folder, const CString& name);

// The program form of a host path.
CString ToProgramPath(const std::string& hostPath);

// The host folder that holds the drives ("C:" is <folder>/c). By default a
// folder under the user's data folder; tests point it elsewhere.
void SetDriveFolder(const std::string& hostFolder);
