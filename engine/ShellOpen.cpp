/*
 * Sends desktop open requests to an installed hook, or to ShellExecuteA when there is none.
 */
#include "engine/ShellOpen.h"

#include <utility>

#include "platform/os/Shell.h"

namespace {

ShellExecuteHook& Hook() {
  static ShellExecuteHook hook;
  return hook;
}

}  // namespace

void SetShellExecuteHook(ShellExecuteHook hook) { Hook() = std::move(hook); }

HINSTANCE EngineShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                             int show) {
  // Calls a copy, so a hook that replaces itself while running is not destroyed under its own
  // call.
  const ShellExecuteHook hook = Hook();
  if (!hook) return ShellExecuteA(owner, operation, file, parameters, directory, show);
  return hook(owner, operation, file, parameters, directory, show);
}
