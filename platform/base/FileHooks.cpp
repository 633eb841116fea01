#include "platform/base/FileHooks.h"

#include <mutex>

namespace {
struct HookState {
  std::mutex lock;
  std::function<void(const std::string&)> hook;
};
HookState& State() {
  static auto* state = new HookState;  // lives as long as the process
  return *state;
}
}  // namespace

void SetBeforeFileChangeHook(std::function<void(const std::string& hostPath)> hook) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().hook = std::move(hook);
}

void NotifyBeforeFileChange(const std::string& hostPath) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    hook = State().hook;
  }
  if (hook) hook(hostPath);
}
