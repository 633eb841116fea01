#include "platform/base/FileHooks.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::function<void(const std::string&)> g_hook;
}  // namespace

void SetBeforeFileChangeHook(std::function<void(const std::string& hostPath)> hook) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_hook = std::move(hook);
}

void NotifyBeforeFileChange(const std::string& hostPath) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    hook = g_hook;
  }
  if (hook) hook(hostPath);
}
