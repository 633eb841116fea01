/*
 * Drives threads, events, mutexes and semaphores through the Windows-style waits and checks which
 * wait succeeds, which times out and what state the object has afterwards. Zero timeouts probe a
 * state without blocking, and short ones bound the waits that are expected to fail. Thread
 * functions get pointers to locals of the test, so every test joins or waits for its threads
 * before those locals go away.
 */
#include "platform/base/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/Thread.h"

namespace {

// The counter is atomic because eight threads raise it at once; the 7 is there to be found again
// as the exit code.
UINT AddOne(LPVOID param) {
  ++*static_cast<std::atomic<int>*>(param);
  return 7;
}

// Waits until the event, then returns its parameter's value.
struct Gate {
  // Clear at the start and manual reset, so the thread is held until SetEvent and the gate then
  // stays open.
  CEvent go{FALSE, TRUE};
  std::atomic<int> value{0};
};
UINT WaitForGate(LPVOID param) {
  auto* gate = static_cast<Gate*>(param);
  WaitForSingleObject(gate->go, INFINITE);
  return static_cast<UINT>(gate->value.load());
}

TEST(Threads, StartedThreadsCanBeJoined) {
  std::atomic<int> counter{0};
  std::vector<CWinThread*> threads;
  for (int i = 0; i < 8; ++i) threads.push_back(AfxBeginThread(AddOne, &counter));
  for (CWinThread* t : threads) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t->m_hThread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(WaitForSingleObject(*t, 0), WAIT_OBJECT_0);  // stays signalled
  }
  EXPECT_EQ(counter.load(), 8);

  Gate gate;
  gate.value = 42;
  CWinThread* waiting = AfxBeginThread(WaitForGate, &gate, THREAD_PRIORITY_BELOW_NORMAL);
  // Set while the closed gate still holds the thread, so the object outlives it and can be deleted
  // by hand below.
  waiting->m_bAutoDelete = FALSE;
  DWORD code = 0;
  EXPECT_EQ(WaitForSingleObject(waiting->m_hThread, 10), WAIT_TIMEOUT);
  EXPECT_TRUE(GetExitCodeThread(waiting->m_hThread, &code));
  // A thread that has not ended reports STILL_ACTIVE in place of an exit code.
  EXPECT_EQ(code, STILL_ACTIVE);
  gate.go.SetEvent();
  EXPECT_EQ(WaitForSingleObject(waiting->m_hThread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(waiting->m_hThread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_NE(waiting->m_nThreadID, GetCurrentThreadId());
  delete waiting;
  EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
}

TEST(Sync, ManualAndAutoResetEvents) {
  CEvent manual(FALSE, TRUE);
  CEvent automatic;  // auto reset, clear
  struct Step {
    CEvent* event;
    int action;  // 0 wait only, 1 set then wait, 2 reset then wait
    DWORD result;
  } steps[] = {
      {&manual, 0, WAIT_TIMEOUT},    {&manual, 1, WAIT_OBJECT_0}, {&manual, 0, WAIT_OBJECT_0},
      {&manual, 2, WAIT_TIMEOUT},    {&automatic, 0, WAIT_TIMEOUT}, {&automatic, 1, WAIT_OBJECT_0},
      {&automatic, 0, WAIT_TIMEOUT},  // the wait that succeeded reset it
  };
  for (const auto& s : steps) {
    if (s.action == 1) s.event->SetEvent();
    if (s.action == 2) s.event->ResetEvent();
    EXPECT_EQ(WaitForSingleObject(*s.event, 0), s.result);
  }

  // An auto-reset event set once releases exactly one of several waiters.
  CEvent one;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      // The timeout lets the two waiters that get nothing end by themselves. It does not matter
      // whether the event is set before or after a waiter arrives, as it stays set until one wait
      // takes it.
      if (WaitForSingleObject(one, 300) == WAIT_OBJECT_0) ++released;
    });
  }
  one.SetEvent();
  for (auto& w : waiters) w.join();
  EXPECT_EQ(released.load(), 1);
}

TEST(Sync, MutexIsRecursiveAndOwned) {
  CMutex mutex;
  CSingleLock outer(&mutex);
  EXPECT_FALSE(outer.IsLocked());
  EXPECT_TRUE(outer.Lock(INFINITE));
  {
    CSingleLock inner(&mutex, TRUE);  // the owner locks again
    EXPECT_TRUE(inner.IsLocked());
  }
  // WAIT_OBJECT_0 is 0 as well, so the check for WAIT_TIMEOUT below passes only if the thread
  // stored its result.
  std::atomic<DWORD> other{0};
  std::thread([&] {
    // The inner lock has gone by now, but it undid only its own level: the outer one still keeps
    // other threads out.
    other = WaitForSingleObject(mutex, 20);
    EXPECT_FALSE(mutex.Unlock());  // not the owner
  }).join();
  EXPECT_EQ(other.load(), WAIT_TIMEOUT);

  outer.Unlock();
  EXPECT_FALSE(outer.IsLocked());
  std::thread([&] {
    CSingleLock lock(&mutex);
    other = lock.Lock(1000) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }).join();  // the thread ended holding nothing: its lock unlocked on leaving
  EXPECT_EQ(other.load(), WAIT_OBJECT_0);
  EXPECT_TRUE(mutex.Lock(0));
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_FALSE(mutex.Unlock());  // released more often than taken
}

TEST(Sync, MutexExcludesOtherThreads) {
  CMutex mutex;
  long total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        CSingleLock lock(&mutex, TRUE);
        CSingleLock again(&mutex, TRUE);
        // A plain long, guarded by the mutex alone. The second lock leaves first and must not free
        // the mutex early; a lost addition would bring the total below 4 * 500.
        total = total + 1;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(total, 2000);
}

TEST(Sync, WaitingOnSeveralObjects) {
  // The middle event resets itself when a wait takes it; the outer two are manual reset and stay
  // set.
  HANDLE events[3] = {CreateEvent(nullptr, TRUE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr),
                      CreateEvent(nullptr, TRUE, FALSE, nullptr)};
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(events[2]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);  // the first signalled
  // The wait before used up event 1, so the next signalled one is event 2, which stays set.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  // Waiting for all fails while events 0 and 1 are clear.
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(events[0]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_TIMEOUT);  // taken by the wait for all

  // The message loop's form: objects or a condition of the caller's.
  std::atomic<bool> posted{false};
  // Event 1 was taken by the wait for all, so with these two cleared only the condition can end
  // the wait below.
  ResetEvent(events[0]);
  ResetEvent(events[2]);
  std::thread poster([&] {
    // The flag is set before the wake-up, so a waiter that wakes and tests its condition finds it
    // true.
    posted = true;
    WakeObjectWaiters();
  });
  // The condition reports the index after the last handle, here 3.
  EXPECT_EQ(WaitForObjectsOrCondition(3, events, INFINITE, [&] { return posted.load(); }), WAIT_OBJECT_0 + 3);
  poster.join();

  for (HANDLE h : events) EXPECT_TRUE(CloseHandle(h));
  // A handle already closed is refused, here and in the wait that follows.
  EXPECT_FALSE(CloseHandle(events[0]));
  EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_FALSE(SetEvent(nullptr));
}

TEST(Sync, SemaphoreKeepsAnEarlyRelease) {
  // The hand-shake of a thread that waits until another lets it go on: a
  // release that comes before the wait is not lost.
  CSemaphore handshake(0, 1);
  EXPECT_TRUE(handshake.Unlock());
  EXPECT_FALSE(handshake.Unlock());  // beyond the maximum
  EXPECT_EQ(WaitForSingleObject(handshake, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(handshake, 0), WAIT_TIMEOUT);
  std::thread later([&] { handshake.Unlock(); });
  // The release may come before or during this wait; both must let it through.
  EXPECT_EQ(WaitForSingleObject(handshake, INFINITE), WAIT_OBJECT_0);
  later.join();
  // A starting count of 2 above a maximum of 1 gives no semaphore.
  EXPECT_EQ(CreateSemaphore(nullptr, 2, 1, nullptr), nullptr);
}

TEST(Sync, ClosingWhileAnotherThreadWaits) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> result{0};
  // The limit of 200 ms ends the wait, since nobody sets the event. The test accepts any result
  // but success.
  std::thread waiter([&] { result = WaitForSingleObject(event, 200); });
  EXPECT_TRUE(CloseHandle(event));  // the waiter still holds the object
  waiter.join();
  EXPECT_NE(result.load(), WAIT_OBJECT_0);
}

}  // namespace
