/*
 * Events, mutexes and semaphores are built on one mutex and one condition variable shared by every
 * object. A handle is the object's address, looked up in the set of live objects before it is
 * used. Changes that can satisfy a wait go through Change, which wakes all waiters; each then
 * rechecks its own objects in Wait and takes what it was waiting for under the same lock.
 * Reference counts keep an object alive from Register until the last CloseHandle or wait lets go.
 * The classes at the end forward to these functions.
 */
#include "platform/base/Sync.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

using sync_detail::KernelObject;

namespace {

// One lock and one condition for every object keeps waits on several objects
// simple; the program has few threads and few waits.
// Kept for the life of the process: threads still running at exit may wait.
struct SyncState {
  std::mutex lock;
  std::condition_variable changed;
};
SyncState& State() {
  static auto* state = new SyncState;
  return *state;
}

std::unordered_set<KernelObject*>& Live() {
  static auto* live = new std::unordered_set<KernelObject*>;  // lives as long as the process
  return *live;
}

// The caller holds the layer's lock. The pointer serves only as a lookup key and is not read, so a
// null or closed handle gives null.
KernelObject* Find(HANDLE handle) {
  auto* object = static_cast<KernelObject*>(handle);
  return Live().count(object) ? object : nullptr;
}

// Drops one reference; under the layer's lock.
void Release(KernelObject* object) {
  if (--object->m_refs == 0) {
    Live().erase(object);
    delete object;
  }
}

class EventObject : public KernelObject {
 public:
  EventObject(bool manual, bool signaled) : m_manual(manual), m_signaled(signaled) {}
  bool IsSignaled() const override { return m_signaled; }
  // A manual-reset event stays signalled and lets every waiter through; an auto-reset event is
  // cleared by the first wait that takes it.
  void Take() override {
    if (!m_manual) m_signaled = false;
  }
  bool m_manual;
  bool m_signaled;
};

class MutexObject : public KernelObject {
 public:
  // The answer depends on the calling thread, so each waiter must evaluate it itself. An owner
  // that waits again passes at once and raises m_count to 2.
  bool IsSignaled() const override { return m_count == 0 || m_owner == std::this_thread::get_id(); }
  void Take() override {
    m_owner = std::this_thread::get_id();
    ++m_count;
  }
  std::thread::id m_owner;
  int m_count = 0;
};

class SemaphoreObject : public KernelObject {
 public:
  SemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}
  bool IsSignaled() const override { return m_count > 0; }
  void Take() override { --m_count; }
  LONG m_count;
  LONG m_maximum;
};

// Null also when the handle names an object of another kind, so SetEvent on a mutex returns FALSE.
template <class T>
T* FindAs(HANDLE handle) {
  return dynamic_cast<T*>(Find(handle));
}

DWORD Wait(DWORD count, const HANDLE* handles, bool waitAll, DWORD ms, const std::function<bool()>* ready) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) return WAIT_FAILED;
  std::unique_lock<std::mutex> lock(State().lock);
  std::vector<KernelObject*> objects;
  for (DWORD i = 0; i < count; ++i) {
    KernelObject* object = Find(handles[i]);
    if (!object) return WAIT_FAILED;
    objects.push_back(object);
  }
  // References are added only after every handle was found, so the failure returns above have
  // nothing to undo.
  for (KernelObject* object : objects) ++object->m_refs;
  // Fixed once, so wake-ups meant for other objects do not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    if (waitAll && count > 0) {
      bool all = true;
      for (KernelObject* object : objects) all = all && object->IsSignaled();
      // Nothing is taken until all are signalled, so a waiting thread never holds part of the set.
      if (all) {
        for (KernelObject* object : objects) object->Take();
        result = WAIT_OBJECT_0;
        break;
      }
    } else {
      bool done = false;
      // The lowest index wins: with objects 1 and 2 signalled, the result is WAIT_OBJECT_0 + 1 and
      // object 2 stays untouched.
      for (DWORD i = 0; i < count && !done; ++i) {
        if (objects[i]->IsSignaled()) {
          objects[i]->Take();
          result = WAIT_OBJECT_0 + i;
          done = true;
        }
      }
      if (done) break;
    }
    // Checked after the objects, so a signalled handle wins over a true condition.
    if (ready && (*ready)()) {
      result = WAIT_OBJECT_0 + count;
      break;
    }
    if (ms == 0) break;
    if (ms == INFINITE) {
      State().changed.wait(lock);
    } else if (State().changed.wait_until(lock, deadline) == std::cv_status::timeout) {
      ms = 0;  // one last look, then give up
    }
  }
  // Taking a mutex or a semaphore, or resetting an auto-reset event, can
  // satisfy nobody else; releasing the references can free objects.
  for (KernelObject* object : objects) Release(object);
  return result;
}

}  // namespace

namespace sync_detail {

HANDLE Register(KernelObject* object) {
  std::lock_guard<std::mutex> guard(State().lock);
  Live().insert(object);
  return object;
}

bool Inspect(HANDLE handle, const std::function<void(KernelObject&)>& look) {
  std::lock_guard<std::mutex> guard(State().lock);
  KernelObject* object = Find(handle);
  if (object) look(*object);
  return object != nullptr;
}

// `change` must not call anything that takes this lock, which is not recursive. All waiters are
// woken because they share one condition, and waking just one might pick a thread waiting on
// another object.
void Change(const std::function<void()>& change) {
  {
    std::lock_guard<std::mutex> guard(State().lock);
    change();
  }
  State().changed.notify_all();
}

}  // namespace sync_detail

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) { return Wait(1, &handle, false, ms, nullptr); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
  if (count == 0) return WAIT_FAILED;
  return Wait(count, handles, waitAll != FALSE, ms, nullptr);
}

DWORD WaitForObjectsOrCondition(DWORD count, const HANDLE* handles, DWORD ms, const std::function<bool()>& ready) {
  return Wait(count, handles, false, ms, &ready);
}

// Passing through the lock waits out any thread that has found its condition false but is not yet
// asleep; without it that thread could miss the notification.
void WakeObjectWaiters() {
  { std::lock_guard<std::mutex> guard(State().lock); }
  State().changed.notify_all();
}

BOOL CloseHandle(HANDLE handle) {
  std::lock_guard<std::mutex> guard(State().lock);
  KernelObject* object = Find(handle);
  if (!object) return FALSE;
  Release(object);
  return TRUE;
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, LPCSTR) {
  return sync_detail::Register(new EventObject(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  BOOL ok = FALSE;
  sync_detail::Change([&] {
    if (auto* e = FindAs<EventObject>(event)) {
      e->m_signaled = true;
      ok = TRUE;
    }
  });
  return ok;
}

// Clearing an event cannot satisfy a wait, so nobody is woken.
BOOL ResetEvent(HANDLE event) {
  std::lock_guard<std::mutex> guard(State().lock);
  auto* e = FindAs<EventObject>(event);
  if (!e) return FALSE;
  e->m_signaled = false;
  return TRUE;
}

HANDLE CreateMutexA(void*, BOOL initialOwner, LPCSTR) {
  auto* mutex = new MutexObject;
  // No lock is needed yet: other threads cannot see the mutex before Register.
  if (initialOwner) mutex->Take();
  return sync_detail::Register(mutex);
}

BOOL ReleaseMutex(HANDLE mutex) {
  BOOL ok = FALSE;
  sync_detail::Change([&] {
    auto* m = FindAs<MutexObject>(mutex);
    if (m && m->m_count > 0 && m->m_owner == std::this_thread::get_id()) {
      // Ownership ends with the last release: from a count of 2, the first leaves 1 and the owner
      // unchanged.
      if (--m->m_count == 0) m->m_owner = std::thread::id();
      ok = TRUE;
    }
  });
  return ok;
}

HANDLE CreateSemaphoreA(void*, LONG initialCount, LONG maximumCount, LPCSTR) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) return nullptr;
  return sync_detail::Register(new SemaphoreObject(initialCount, maximumCount));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount) {
  BOOL ok = FALSE;
  sync_detail::Change([&] {
    auto* s = FindAs<SemaphoreObject>(semaphore);
    // Subtracting avoids overflow in the sum. With a maximum of 5 and a count of 3, releasing 2
    // works; releasing 3 fails and changes nothing.
    if (s && releaseCount > 0 && releaseCount <= s->m_maximum - s->m_count) {
      if (previousCount) *previousCount = s->m_count;
      s->m_count += releaseCount;
      ok = TRUE;
    }
  });
  return ok;
}

// ---- framework classes

CSyncObject::~CSyncObject() {
  if (m_hObject) CloseHandle(m_hObject);
}

// A timeout and a failed wait both give FALSE.
BOOL CSyncObject::Lock(DWORD timeout) { return WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0; }

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, void* securityAttributes) {
  m_hObject = CreateMutexA(securityAttributes, initiallyOwn, name);
}

BOOL CMutex::Unlock() { return ReleaseMutex(m_hObject); }

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCSTR name, void* securityAttributes) {
  m_hObject = CreateEventA(securityAttributes, manualReset, initiallyOwn, name);
}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }

CSemaphore::CSemaphore(LONG initialCount, LONG maximumCount, LPCSTR name, void* securityAttributes) {
  m_hObject = CreateSemaphoreA(securityAttributes, initialCount, maximumCount, name);
}

BOOL CSemaphore::Unlock(LONG count, LONG* previousCount) { return ReleaseSemaphore(m_hObject, count, previousCount); }

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object) {
  if (initialLock) Lock();
}

CSingleLock::~CSingleLock() {
  if (m_locked) Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout) {
  // Locking again while locked takes nothing more, so one Unlock is enough.
  if (!m_object || m_locked) return m_locked;
  m_locked = m_object->Lock(timeout);
  return m_locked;
}

BOOL CSingleLock::Unlock() {
  if (!m_object || !m_locked) return TRUE;
  // If the release fails, m_locked stays set and the destructor tries again.
  m_locked = !m_object->Unlock();
  return !m_locked;
}
