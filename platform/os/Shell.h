#pragma once
// Opening documents and links with the desktop: ShellExecute "open" hands
// a target to xdg-open. Targets beginning "http:", "https:" or "mailto:"
// (any letter case) go as they are, in UTF-8; any other target is a file of
// the program (relative to the program folder) and goes as its host path.
// The target is one argument of the program started; no shell ever reads
// it. A folder given to the call becomes the started program's working
// folder; the program's own current folder never changes. Every call writes
// a "shell" line to the event log. Failures are reported in the result (32
// or less) and otherwise ignored.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

// Starts a program with these arguments (argv[0] is its name) in a working
// folder (a host path; empty: the program's own); returns whether it
// started. Tests replace it to see the arguments.
using ShellLauncher = std::function<bool(const std::vector<std::string>& argv, const std::string& workingFolder)>;
// An empty launcher restores the real one (posix_spawn, never a shell).
void SetShellLauncher(ShellLauncher launcher);

constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
inline HINSTANCE ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show) {
  return ShellExecuteA(owner, operation, file, parameters, directory, show);
}
