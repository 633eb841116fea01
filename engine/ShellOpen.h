#pragma once
// Handing a file or an address to the desktop, as links do: the engine calls
// ShellExecute through this hook, which the application points at the
// desktop layer's ShellExecute at start. Without it nothing is opened.

#include <functional>

#include "platform/ui/UiTypes.h"

using ShellExecuteHook =
    std::function<HINSTANCE(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show)>;

// An empty hook removes the one installed.
void SetShellExecuteHook(ShellExecuteHook hook);
// ShellExecute through the hook; failures are the caller's to ignore.
HINSTANCE EngineShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                             int show);
