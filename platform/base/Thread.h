#pragma once
// Threads of the framework: AfxBeginThread starts a thread at once and gives
// its CWinThread; the thread's handle is signalled when the thread procedure
// has returned, so waiting on it joins the thread. There is no way to suspend
// or terminate a thread.
//
// A CWinThread with m_bAutoDelete set is not freed when its thread ends (it
// stays valid, its handle signalled, for the life of the process), so a caller
// that kept the pointer can still wait on it or read its exit code. With
// m_bAutoDelete cleared the caller deletes it, at any time.

#include "platform/base/Sync.h"
#include "platform/base/WinTypes.h"

using AFX_THREADPROC = UINT (*)(LPVOID);

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

class CWinThread {
 public:
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  operator HANDLE() const { return m_hThread; }
  // Priorities are kept but do not change scheduling.
  BOOL SetThreadPriority(int priority) {
    m_priority = priority;
    return TRUE;
  }
  int GetThreadPriority() const { return m_priority; }

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;

 private:
  friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, void*);
  CWinThread() = default;
  int m_priority = THREAD_PRIORITY_NORMAL;
};

// Null when the thread cannot be started. Stack size and flags are ignored.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, void* securityAttributes = nullptr);

// STILL_ACTIVE while the thread runs, then the procedure's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// A small number naming the calling thread, never 0.
DWORD GetCurrentThreadId();
