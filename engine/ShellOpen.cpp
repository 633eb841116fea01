#include "engine/ShellOpen.h"

#include <cstdint>
#include <utility>

namespace {

ShellExecuteHook& Hook() {
  static ShellExecuteHook hook;
  return hook;
}

}  // namespace

void SetShellExecuteHook(ShellExecuteHook hook) { Hook() = std::move(hook); }

HINSTANCE EngineShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                             int show) {
  const ShellExecuteHook hook = Hook();
  // Below 32 is a failure; 31 is "no program is associated".
  if (!hook) return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(31));
  return hook(owner, operation, file, parameters, directory, show);
}
