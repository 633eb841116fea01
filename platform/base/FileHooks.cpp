/*
 * Keeps the process-wide hooks that run around a file change, and the write fault. The setters
 * replace the hooks under one lock; CFileChange announces a change and claims the file in its
 * constructor, then releases it in its destructor.
 */
#include "platform/base/FileHooks.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {
struct HookState {
  std::mutex lock;
  std::function<void(const std::string&)> hook;
  std::function<bool(const std::string&)> claim;
  std::function<void(const std::string&)> release;
};
HookState& State() {
  // Never deleted, so code that runs during static destruction can still use it.
  static auto* state = new HookState;  // lives as long as the process
  return *state;
}
std::atomic<int> g_writeFault{0};
}  // namespace

void SetBeforeFileChangeHook(std::function<void(const std::string& hostPath)> hook) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().hook = std::move(hook);
}

void NotifyBeforeFileChange(const std::string& hostPath) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    // Copied under the lock but called outside it, so a hook may call back into these functions
    // without a deadlock.
    hook = State().hook;
  }
  if (hook) hook(hostPath);
}

void SetFileClaimHooks(std::function<bool(const std::string& hostPath)> claim,
                       std::function<void(const std::string& hostPath)> release) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().claim = std::move(claim);
  State().release = std::move(release);
}

CFileChange::CFileChange(std::string hostPath) : m_hostPath(std::move(hostPath)) {
  NotifyBeforeFileChange(m_hostPath);
  std::function<bool(const std::string&)> claim;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    claim = State().claim;
  }
  if (!claim) return;
  m_allowed = claim(m_hostPath);
  // Only a granted claim is released; a refused one, or none at all, leaves nothing to undo.
  m_claimed = m_allowed;
}

CFileChange::~CFileChange() {
  if (!m_claimed) return;
  std::function<void(const std::string&)> release;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    release = State().release;
  }
  if (release) release(m_hostPath);
}

void SetFileWriteFault(int error) { g_writeFault = error; }
int FileWriteFault() { return g_writeFault; }
