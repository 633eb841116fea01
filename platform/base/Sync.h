#pragma once
// Kernel objects and waits: events (manual and auto reset), recursive
// mutexes, semaphores and threads are objects behind a HANDLE, waited on with
// WaitForSingleObject or WaitForMultipleObjects. A wait on a handle that is
// not a live object fails (WAIT_FAILED) instead of touching freed memory; an
// object closed while another thread waits on it lives until that wait ends.

#include <functional>

#include "platform/base/WinTypes.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~static_cast<std::uintptr_t>(0));

DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
// waitAll FALSE: returns WAIT_OBJECT_0 + the index of the first signalled
// object (taking it); TRUE: returns WAIT_OBJECT_0 once all are signalled at
// once, taking them all.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);
// Like WaitForMultipleObjects with waitAll FALSE, but also returns
// WAIT_OBJECT_0 + count as soon as `ready` is true. `ready` is checked under
// the layer's lock: it must be quick and take no lock that is held while
// calling into this layer. Whoever makes it true calls WakeObjectWaiters after.
DWORD WaitForObjectsOrCondition(DWORD count, const HANDLE* handles, DWORD ms, const std::function<bool()>& ready);
void WakeObjectWaiters();

BOOL CloseHandle(HANDLE handle);

HANDLE CreateEventA(void* securityAttributes, BOOL manualReset, BOOL initialState, LPCSTR name);
inline HANDLE CreateEvent(void* securityAttributes, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEventA(securityAttributes, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

HANDLE CreateMutexA(void* securityAttributes, BOOL initialOwner, LPCSTR name);
inline HANDLE CreateMutex(void* securityAttributes, BOOL initialOwner, LPCSTR name) {
  return CreateMutexA(securityAttributes, initialOwner, name);
}
// Only the owning thread releases; each wait that took the mutex needs one release.
BOOL ReleaseMutex(HANDLE mutex);

HANDLE CreateSemaphoreA(void* securityAttributes, LONG initialCount, LONG maximumCount, LPCSTR name);
inline HANDLE CreateSemaphore(void* securityAttributes, LONG initialCount, LONG maximumCount, LPCSTR name) {
  return CreateSemaphoreA(securityAttributes, initialCount, maximumCount, name);
}
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

// The framework's synchronisation classes over the same objects. Names are
// accepted and ignored: every object is private to the process.
class CSyncObject {
 public:
  virtual ~CSyncObject();
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;

  virtual BOOL Lock(DWORD timeout = INFINITE);
  virtual BOOL Unlock() = 0;
  operator HANDLE() const { return m_hObject; }

  HANDLE m_hObject = nullptr;

 protected:
  CSyncObject() = default;
};

// Recursive: the owning thread may lock again and unlocks as often.
class CMutex : public CSyncObject {
 public:
  explicit CMutex(BOOL initiallyOwn = FALSE, LPCSTR name = nullptr, void* securityAttributes = nullptr);
  BOOL Unlock() override;
};

class CEvent : public CSyncObject {
 public:
  explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCSTR name = nullptr,
                  void* securityAttributes = nullptr);
  BOOL SetEvent();
  BOOL ResetEvent();
  BOOL Unlock() override { return TRUE; }
};

class CSemaphore : public CSyncObject {
 public:
  explicit CSemaphore(LONG initialCount = 1, LONG maximumCount = 1, LPCSTR name = nullptr,
                      void* securityAttributes = nullptr);
  BOOL Unlock() override { return Unlock(1, nullptr); }
  BOOL Unlock(LONG count, LONG* previousCount);
};

// Holds a CSyncObject for a scope: unlocks in the destructor if locked.
class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD timeout = INFINITE);
  BOOL Unlock();
  BOOL IsLocked() const { return m_locked; }

 private:
  CSyncObject* m_object;
  BOOL m_locked = FALSE;
};

// ---- for the thread objects of Thread.cpp

namespace sync_detail {
// The base of every object a HANDLE points to. Its state is read and changed
// only under the layer's one lock.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // True when a wait by the calling thread would be satisfied now.
  virtual bool IsSignaled() const = 0;
  // Takes what a satisfied wait takes (an auto-reset event resets, a mutex is owned).
  virtual void Take() {}
  int m_refs = 1;
};

// Registers a new object and returns its handle (one reference).
HANDLE Register(KernelObject* object);
// Runs `look` on the live object behind the handle under the layer's lock;
// false when the handle names no live object.
bool Inspect(HANDLE handle, const std::function<void(KernelObject&)>& look);
// Runs `change` under the layer's lock and wakes the waiters.
void Change(const std::function<void()>& change);
}  // namespace sync_detail
