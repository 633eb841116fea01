#pragma once
// Handing a file or an address to the desktop, as links do: the desktop
// layer's ShellExecute, unless a test installs a hook to see the calls.

#include <functional>

#include "platform/ui/UiTypes.h"

using ShellExecuteHook =
    std::function<HINSTANCE(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show)>;

// An empty hook removes the one installed, so that the desktop opens targets again.
void SetShellExecuteHook(ShellExecuteHook hook);
// ShellExecute through the hook; failures are the caller's to ignore.
HINSTANCE EngineShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                             int show);
