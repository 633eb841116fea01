#include "platform/base/Thread.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace {

class ThreadObject : public sync_detail::KernelObject {
 public:
  bool IsSignaled() const override { return m_done; }
  bool m_done = false;
  DWORD m_exitCode = STILL_ACTIVE;
};

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

// Every CWinThread not deleted by its caller; reachable for the life of the process.
std::mutex g_threadsLock;
std::unordered_set<CWinThread*>& Threads() {
  static auto* threads = new std::unordered_set<CWinThread*>;
  return *threads;
}

}  // namespace

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = g_nextThreadId++;
  return t_threadId;
}

CWinThread::~CWinThread() {
  {
    std::lock_guard<std::mutex> guard(g_threadsLock);
    Threads().erase(this);
  }
  if (m_hThread) CloseHandle(m_hThread);
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT, DWORD, void*) {
  if (!proc) return nullptr;
  auto* object = new ThreadObject;
  object->m_refs = 2;  // one for the CWinThread, one for the running thread
  HANDLE handle = sync_detail::Register(object);
  auto* thread = new CWinThread;
  thread->m_hThread = handle;
  thread->m_priority = priority;
  thread->m_nThreadID = g_nextThreadId++;
  const DWORD id = thread->m_nThreadID;
  {
    std::lock_guard<std::mutex> guard(g_threadsLock);
    Threads().insert(thread);
  }
  try {
    // The running thread touches only its kernel object, never the CWinThread,
    // which its owner may delete at any time.
    std::thread([proc, param, handle, object, id] {
      t_threadId = id;
      const UINT code = proc(param);
      sync_detail::Change([&] {
        object->m_exitCode = code;
        object->m_done = true;
      });
      CloseHandle(handle);
    }).detach();
  } catch (const std::system_error&) {
    CloseHandle(handle);
    delete thread;
    return nullptr;
  }
  return thread;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  bool isThread = false;
  DWORD code = 0;
  sync_detail::Inspect(thread, [&](sync_detail::KernelObject& object) {
    if (auto* t = dynamic_cast<ThreadObject*>(&object)) {
      isThread = true;
      code = t->m_exitCode;
    }
  });
  if (!isThread) return FALSE;
  if (exitCode) *exitCode = code;
  return TRUE;
}
