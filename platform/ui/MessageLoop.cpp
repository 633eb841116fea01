// The message queue of the user-interface thread: posted and sent messages,
// quit, paint and timer messages generated when due, the periodic tasks,
// and the waits between them (no polling: with nothing due the thread sleeps
// in the backend until the next timer, task or event).

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/base/Clock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/Wnd.h"

using Clock = std::chrono::steady_clock;

namespace {

// One call from another thread waiting for the user-interface thread: a window message, or a piece
// of work when `work` is set. It lives on the caller's stack and the queue holds only its address,
// so the caller must not return before `done` is true.
struct SentItem {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  const std::function<void()>* work = nullptr;
  LRESULT result = 0;
  bool done = false;
};

// Known by window and id together. No WM_TIMER is queued when a timer comes due: FetchOnce makes
// one up from `due`, so a late timer gives one message and no backlog.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT period;
  TIMERPROC proc;
  Clock::time_point due;
};

// Held by shared pointer, so that a task removed during its own pass stays alive until the pass
// returns.
struct Task {
  UiTaskId id;
  std::function<void()> pass;
  std::function<bool()> busy;
  UINT period;
  Clock::time_point due;
  // Keeps a pass that pumps messages itself from being entered a second time by the inner loop.
  bool running = false;
  bool removed = false;
  // Set when the due time is chosen during a pass; RunDueTasks then keeps that time instead of
  // adding a period.
  bool rescheduled = false;
};

struct Queue {
  std::mutex lock;
  std::condition_variable sentDone;
  std::deque<MSG> posted;
  std::deque<SentItem*> sent;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  std::vector<std::shared_ptr<Task>> tasks;
  UiTaskId nextTask = 1;
  // True before UiStartup and after UiShutdown. Posts and sends are refused then, since no thread
  // would take them and a sender would wait forever.
  bool stopped = true;
  // Raised holds: posted messages of these windows and numbers stay queued.
  std::vector<std::pair<HWND, std::vector<UINT>>> holds;
};

Queue& Q() {
  static Queue q;
  return q;
}

// The messages being handled, innermost last, for CWnd::Default.
thread_local std::vector<MSG> t_handling;

// The user-interface thread needs no waking, as it cannot be asleep while it runs this. Callers
// let go of the queue's lock first, so that the woken thread does not run straight into it.
void WakeUi() {
  if (Backend() && !IsUiThread()) Backend()->Wake();
}

// Stands for "the focus at delivery" in a queued keyboard message; real
// handles are multiples of 16.
const HWND kKeyboardFocus = reinterpret_cast<HWND>(std::uintptr_t{1});

// Queues a message at the back, or at the front to be taken next; false
// once the queue has stopped.
bool Enqueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool next = false) {
  {
    std::lock_guard<std::mutex> guard(Q().lock);
    if (Q().stopped) return false;
    const MSG m{hwnd, message, wParam, lParam, UiTickCount(), {0, 0}};
    if (next) Q().posted.push_front(m);
    else Q().posted.push_back(m);
  }
  WakeUi();
  return true;
}

bool IsHeld(const MSG& m) {
  for (const auto& [window, numbers] : Q().holds)
    if (m.hwnd == window && std::find(numbers.begin(), numbers.end(), m.message) != numbers.end()) return true;
  return false;
}

// A null window takes messages of any window, and 0 with 0 takes any number. Otherwise both ends
// of the range count: 0x200 to 0x202 takes 0x202 but not 0x203.
bool MatchesFilter(const MSG& m, HWND hwnd, UINT minMsg, UINT maxMsg) {
  if (hwnd && m.hwnd != hwnd) return false;
  if (minMsg == 0 && maxMsg == 0) return true;
  return m.message >= minMsg && m.message <= maxMsg;
}

// Takes one item at a time and holds no lock while it runs, so a handler may post, send or pump.
// An inner loop started by the handler simply goes on with the next item.
void ProcessSentMessages() {
  for (;;) {
    SentItem* item = nullptr;
    {
      std::lock_guard<std::mutex> guard(Q().lock);
      if (Q().sent.empty()) return;
      item = Q().sent.front();
      Q().sent.pop_front();
    }
    LRESULT result = 0;
    if (item->work) {
      (*item->work)();
    } else if (WindowRef r = FindWindowRecord(item->hwnd)) {
      // A window that is gone by now leaves the result at 0; the sender is released all the same.
      result = DeliverMessage(r, item->message, item->wParam, item->lParam);
    }
    {
      std::lock_guard<std::mutex> guard(Q().lock);
      item->result = result;
      // From here the sender may return and take the item off its stack, so the item must not be
      // touched once the lock is released.
      item->done = true;
    }
    // All senders wait on the one condition variable, so all are woken and each looks at its own
    // `done`.
    Q().sentDone.notify_all();
  }
}

// Hands out a copy of the list, so that passes may add or remove tasks while RunDueTasks walks it
// without the lock.
std::vector<std::shared_ptr<Task>> WaitingTasks() {
  std::vector<std::shared_ptr<Task>> waiting;
  std::lock_guard<std::mutex> guard(Q().lock);
  for (auto& t : Q().tasks) {
    if (!t->running && !t->removed) waiting.push_back(t);
  }
  return waiting;
}

// A task without work has its next pass put off by a period from now, so
// that it follows within a period of becoming busy. Asked without the queue's
// lock: the answer may take the program's own locks.
bool IsIdle(Task& t, Clock::time_point now) {
  if (!t.busy || t.busy()) return false;
  t.due = now + std::chrono::milliseconds(t.period);
  return true;
}

// Runs the due passes of the periodic tasks; returns the time to the next.
int RunDueTasks(Clock::time_point now) {
  for (auto& t : WaitingTasks()) {
    // The flags are tested again because an earlier pass in this walk may have removed this task,
    // or run it from an inner loop. `busy` is asked last, only for a task that is due.
    if (t->removed || t->running || t->due > now || IsIdle(*t, now)) continue;
    t->running = true;
    t->rescheduled = false;
    t->pass();
    t->running = false;
    // The period counts from the end of the pass, so slow passes never pile up: with a period of
    // 50 ms, a pass from 1000 to 1030 is followed by one due at 1080.
    if (!t->rescheduled) t->due = Clock::now() + std::chrono::milliseconds(t->period);
  }
  int wait = -1;
  auto after = Clock::now();
  for (auto& t : WaitingTasks()) {
    // An idle task adds nothing to the wait, so it does not keep waking the thread.
    if (IsIdle(*t, after)) continue;
    // Rounded up: 0.4 ms left must give 1, since a wait of 0 would make the loop spin until the
    // task is due. An overdue task gives 0.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(t->due - after).count();
    int w = static_cast<int>(std::max<long long>(0, ms));
    if (wait < 0 || w < wait) wait = w;
  }
  return wait;
}

bool InFilterWindow(HWND target, HWND filter) {
  if (!filter) return true;
  return target == filter;
}

// Looks at the window before its children, depth first. A hidden window hides its whole subtree,
// whose invalid areas stay marked until it is visible. The pointer is good only while the caller
// holds the surface lock.
WindowRecord* FindPaintTarget(WindowRecord& r, HWND filter) {
  if (!r.visible || r.destroyed) return nullptr;
  if (!r.invalid.IsRectEmpty() && InFilterWindow(r.handle, filter)) return &r;
  for (auto& c : r.children) {
    if (WindowRecord* t = FindPaintTarget(*c, filter)) return t;
  }
  return nullptr;
}

// Keeps the shorter wait, where -1 means nothing is due. Starting from -1, candidates 40, 15 and
// -1 leave 40, then 15, then 15 again.
bool MinWait(int* wait, int candidate) {
  if (candidate < 0) return false;
  if (*wait < 0 || candidate < *wait) *wait = candidate;
  return true;
}

// Drops the first queued keyboard message: no window takes keys now.
void DropFirstKeyboardMessage() {
  std::lock_guard<std::mutex> guard(Q().lock);
  auto& posted = Q().posted;
  auto it = std::find_if(posted.begin(), posted.end(), [](const MSG& m) { return m.hwnd == kKeyboardFocus; });
  if (it != posted.end()) posted.erase(it);
}

// The first posted message the filter takes, a keyboard message addressed to
// the focus of this moment (the queue's lock is not held while asking).
bool TakePosted(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, bool remove) {
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(Q().lock);
      auto& posted = Q().posted;
      auto it = std::find_if(posted.begin(), posted.end(),
                             [&](const MSG& m) { return MatchesFilter(m, hwnd, minMsg, maxMsg) && !IsHeld(m); });
      if (it == posted.end()) return false;
      *msg = *it;
      // Erased under the same lock that found it, since other threads may change the queue as soon
      // as the lock is free.
      if (remove) posted.erase(it);
    }
    if (msg->hwnd != kKeyboardFocus) return true;
    msg->hwnd = KeyboardTarget();
    if (msg->hwnd) return true;
    // With `remove` the message is already out of the queue. When only looking it is still there,
    // and the next round would find it again without end.
    if (!remove) DropFirstKeyboardMessage();
  }
}

// One look for a message; `waitMs` receives the time until something is due.
bool FetchOnce(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, bool remove, int* waitMs) {
  *waitMs = -1;
  ProcessSentMessages();
  if (Backend()) Backend()->DispatchPendingEvents();
  // A second round for threads that sent something while the events were being dispatched; they
  // are blocked, so they go before posted messages.
  ProcessSentMessages();
  auto now = Clock::now();
  // A look that takes nothing runs no tasks, so PeekMessage without PM_REMOVE never starts a pass.
  if (remove) MinWait(waitMs, RunDueTasks(now));
  CheckHoverDue(Clock::now(), waitMs);

  // The order from here on is the priority: posted messages, then quit, then paint, then timers.
  if (TakePosted(msg, hwnd, minMsg, maxMsg, remove)) return true;
  {
    std::lock_guard<std::mutex> guard(Q().lock);
    // Quit is a flag looked at after the posted messages, so those the filter takes come first. A
    // call that asks for one window's messages never gets it.
    if (Q().quit && !hwnd && MatchesFilter(MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}}, nullptr, minMsg, maxMsg)) {
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(Q().quitCode), 0, UiTickCount(), {0, 0}};
      // Taking the quit clears it, so an inner loop that takes it has to post it again for the
      // loops outside.
      if (remove) Q().quit = false;
      return true;
    }
  }

  bool wantPaint = (minMsg == 0 && maxMsg == 0) || (WM_PAINT >= minMsg && WM_PAINT <= maxMsg);
  if (wantPaint) {
    // No paint message is stored. One is made up as long as an area is invalid, so the handler
    // must empty that area (WindowBeginPaint does) or the next look gives the same message.
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    for (auto& top : Ui().topLevels) {
      if (WindowRecord* t = FindPaintTarget(*top, hwnd)) {
        *msg = MSG{t->handle, WM_PAINT, 0, 0, UiTickCount(), {0, 0}};
        return true;
      }
    }
  }

  bool wantTimer = (minMsg == 0 && maxMsg == 0) || (WM_TIMER >= minMsg && WM_TIMER <= maxMsg);
  std::lock_guard<std::mutex> guard(Q().lock);
  now = Clock::now();
  for (auto& t : Q().timers) {
    if (wantTimer && t.due <= now && InFilterWindow(t.hwnd, hwnd)) {
      *msg = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), UiTickCount(), {0, 0}};
      // Counted from now and not from the missed time: a 100 ms timer reached 350 ms late gives
      // one message and is next due in 100 ms.
      if (remove) t.due = now + std::chrono::milliseconds(t.period);
      return true;
    }
  }
  // With nothing to return, the earliest timer of any window shortens the caller's wait.
  for (auto& t : Q().timers) {
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(t.due - now).count();
    MinWait(waitMs, static_cast<int>(std::max<long long>(0, ms)));
  }
  return false;
}

bool Fetch(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, bool remove, bool wait) {
  for (;;) {
    int waitMs = -1;
    if (FetchOnce(msg, hwnd, minMsg, maxMsg, remove, &waitMs)) return true;
    if (!wait) return false;
    // Whatever was drawn goes to the screen before the thread sleeps; otherwise it would stay
    // unseen until the next event.
    PresentAll();
    if (Backend()) Backend()->Wait(waitMs);
  }
}

}  // namespace

// ---- delivering ------------------------------------------------------------

LRESULT DeliverMessage(const WindowRef& record, UINT message, WPARAM wParam, LPARAM lParam) {
  // A missing or destroyed window, or one without its CWnd, answers 0, the same value a handler
  // may return.
  if (!record || record->destroyed || !record->wnd) return 0;
  WindowRef pin = record;  // the record outlives the handler, even if it destroys the window
  CWnd* wnd = record->wnd;
  // A handler may send further messages, so these form a stack: the inner message is on top until
  // it returns, then the outer one is current again.
  t_handling.push_back(MSG{record->handle, message, wParam, lParam, UiTickCount(), {0, 0}});
  LRESULT result = wnd->DispatchToWindow(message, wParam, lParam);
  t_handling.pop_back();
  return result;
}

// Null outside a handler. The pointer goes into a vector that grows with nested messages, so it
// must not be kept across another delivery.
const MSG* CurrentHandledMessage() { return t_handling.empty() ? nullptr : &t_handling.back(); }

// Drops posted messages only. Sent items stay, because their threads are waiting; for a destroyed
// window they are answered with 0.
void DropQueuedFor(HWND hwnd) {
  std::lock_guard<std::mutex> guard(Q().lock);
  auto& p = Q().posted;
  p.erase(std::remove_if(p.begin(), p.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), p.end());
}

// FetchOnce does not check that a timer's window still exists, so the timers have to go together
// with the window.
void KillTimersOf(HWND hwnd) {
  std::lock_guard<std::mutex> guard(Q().lock);
  auto& t = Q().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

void PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ::PostMessage(hwnd, message, wParam, lParam);
}

// The target is settled in TakePosted, when the key is taken. If an earlier queued key moves the
// focus, the keys typed after it follow to the new window.
void PostKeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  Enqueue(kKeyboardFocus, message, wParam, lParam);
}

// ---- the message functions -------------------------------------------------

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is accepted: such a message reaches the loop, but DispatchMessage drops it
  // unless it is a timer with a procedure.
  if (hwnd && !IsWindow(hwnd)) return FALSE;
  return Enqueue(hwnd, message, wParam, lParam) ? TRUE : FALSE;
}

// On the user-interface thread this is a direct call, ahead of everything queued. Another thread
// blocks until the handler has run, so it must not hold a lock the handler needs: each would wait
// for the other.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRef r = FindWindowRecord(hwnd);
  if (!r) return 0;
  if (IsUiThread()) return DeliverMessage(r, message, wParam, lParam);
  SentItem item;
  item.hwnd = hwnd;
  item.message = message;
  item.wParam = wParam;
  item.lParam = lParam;
  std::unique_lock<std::mutex> guard(Q().lock);
  // Tested under the lock with which UiShutdown stops the queue and releases the waiting senders.
  // An item is therefore either refused here or released there, never left behind.
  if (Q().stopped) return 0;
  Q().sent.push_back(&item);
  guard.unlock();
  WakeUi();
  guard.lock();
  // The item may be finished before the lock is taken again; the test of `done` sees that and does
  // not wait.
  Q().sentDone.wait(guard, [&] { return item.done; });
  return item.result;
}

// Runs the work at once on the user-interface thread or when there is no backend, and otherwise
// waits until it has run there. If the queue stops first, the call returns without the work having
// run.
void RunOnUiThread(const std::function<void()>& work) {
  if (IsUiThread() || !Backend()) {
    work();
    return;
  }
  SentItem item;
  item.work = &work;
  std::unique_lock<std::mutex> guard(Q().lock);
  if (Q().stopped) return;
  Q().sent.push_back(&item);
  guard.unlock();
  WakeUi();
  guard.lock();
  Q().sentDone.wait(guard, [&] { return item.done; });
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  Fetch(msg, hwnd, filterMin, filterMax, true, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Without PM_REMOVE the message stays, a timer keeps its due time and a quit stays raised. Sent
// messages and backend events are still handled, so handlers can run inside this call.
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return Fetch(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  MSG msg;
  Fetch(&msg, nullptr, 0, 0, false, true);
  return TRUE;
}

// Sets a flag and queues nothing, so a second call before the quit is taken only replaces the exit
// code.
void PostQuitMessage(int exitCode) {
  {
    std::lock_guard<std::mutex> guard(Q().lock);
    Q().quit = true;
    Q().quitCode = exitCode;
  }
  WakeUi();
}

// For these four keys the key code equals the character code (Enter is 13 in both), so wParam
// passes through unchanged. TRUE means that a WM_CHAR was queued.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  // Keys that type a control character; printable text arrives as typed text.
  // The character comes next, ahead of keys typed after it and still queued.
  switch (msg->wParam) {
    case VK_RETURN:
    case VK_TAB:
    case VK_BACK:
    case VK_ESCAPE:
      return IsWindow(msg->hwnd) && Enqueue(msg->hwnd, WM_CHAR, msg->wParam, msg->lParam, true) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // FetchOnce puts the timer's procedure into lParam. Such a timer calls it directly, and the
  // window's own handler never sees the message.
  if (msg->message == WM_TIMER && msg->lParam) {
    if (msg->hwnd && !IsWindow(msg->hwnd)) return 0;
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, UiTickCount());
    PresentAll();
    return 0;
  }
  if (!msg->hwnd) return 0;
  WindowRef r = FindWindowRecord(msg->hwnd);
  if (!r) return 0;  // destroyed before dispatch: dropped
  // WindowBeginPaint raises this count. Comparing it after the delivery tells a handler that never
  // began from one whose window was invalidated again during a proper paint.
  const unsigned paintsBefore = r->paintsBegun;
  // Tested at dispatch, so that mouse input queued before the window was disabled is dropped too.
  if (!r->enabled && msg->message >= WM_MOUSEMOVE && msg->message <= WM_RBUTTONDBLCLK) return 0;
  LRESULT result = DeliverMessage(r, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT && !r->destroyed && r->paintsBegun == paintsBefore) {
    // A paint handler that never began painting would be asked again forever.
    std::lock_guard<std::recursive_mutex> lock(SurfaceLock());
    r->invalid.SetRectEmpty();
    r->eraseNeeded = false;
  }
  PresentAll();
  return result;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  // A timer with neither window nor id gets an id made up, from 0x7FF1 upwards; KillTimer needs
  // the returned value to find it.
  if (!hwnd && id == 0) {
    static UINT_PTR next = 0x7FF0;
    id = ++next;
  }
  // Periods below 10 ms are raised to 10, so that a timer set with 0 is not due at every look.
  UINT period = std::max<UINT>(elapse, 10);
  {
    std::lock_guard<std::mutex> guard(Q().lock);
    auto due = Clock::now() + std::chrono::milliseconds(period);
    for (auto& t : Q().timers) {
      // Setting a running timer again changes it in place and starts its period afresh; there is
      // never a second entry for the pair.
      if (t.hwnd == hwnd && t.id == id) {
        t.period = period;
        t.proc = proc;
        t.due = due;
        return hwnd ? id : id;
      }
    }
    Q().timers.push_back(Timer{hwnd, id, period, proc, due});
  }
  WakeUi();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard<std::mutex> guard(Q().lock);
  auto& t = Q().timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  return TRUE;
}

// Gives the period in use, after the lower limit: a timer set with 1 answers 10. Zero means there
// is no such timer.
UINT TimerPeriod(HWND hwnd, UINT_PTR id) {
  std::lock_guard<std::mutex> guard(Q().lock);
  for (const Timer& t : Q().timers)
    if (t.hwnd == hwnd && t.id == id) return t.period;
  return 0;
}

// ---- loops -----------------------------------------------------------------

namespace {

// Offers the message to the target window, then to each parent up to the first window that is not
// a child. The first to return true uses the message up, and the caller neither translates nor
// dispatches it.
bool PreTranslateChain(MSG* msg) {
  for (WindowRef r = FindWindowRecord(msg->hwnd); r;) {
    if (r->wnd && r->wnd->PreTranslateMessage(msg)) return true;
    if (!r->IsChild() || r->destroyed) break;
    r = FindWindowRecord(r->parent->handle);
  }
  return false;
}

}  // namespace

BOOL PumpMessage() {
  MSG msg;
  if (!GetMessage(&msg, nullptr, 0, 0)) {
    // Keep the quit for the loops outside this one.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return FALSE;
  }
  if (!PreTranslateChain(&msg)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return TRUE;
}

// The outermost loop: it takes the quit and does not post it again, unlike the pumps below and
// PumpMessage above.
int RunMessageLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    if (!PreTranslateChain(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

// Goes on until nothing is left, including messages that the handlers post meanwhile. False means
// that a quit was met; it is raised again for the outer loop.
bool PumpPendingMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (!PreTranslateChain(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  PresentAll();
  return true;
}

// Pumps for at least `ms`, and with 0 or less still handles all that is waiting. The end is tested
// only when no message is left, so a steady stream of messages can carry it past the time.
bool PumpFor(int ms) {
  auto end = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  for (;;) {
    MSG msg;
    int waitMs = -1;
    if (FetchOnce(&msg, nullptr, 0, 0, true, &waitMs)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        PresentAll();
        return false;
      }
      if (!PreTranslateChain(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      continue;
    }
    auto now = Clock::now();
    if (now >= end) break;
    PresentAll();
    int w = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count());
    // Sleeps until the end or until something is due, whichever is first: with 200 ms left and a
    // timer in 30 the wait is 30; with -1 it stays 200.
    if (waitMs >= 0 && waitMs < w) w = waitMs;
    Backend()->Wait(w);
  }
  PresentAll();
  return true;
}

// The first pass comes after one period, not at once. Without `busy` the task counts as having
// work at each due time.
UiTaskId AddUiTask(std::function<void()> pass, UINT periodMs, std::function<bool()> busy) {
  auto t = std::make_shared<Task>();
  t->pass = std::move(pass);
  t->busy = std::move(busy);
  t->period = periodMs;
  t->due = Clock::now() + std::chrono::milliseconds(periodMs);
  {
    std::lock_guard<std::mutex> guard(Q().lock);
    t->id = Q().nextTask++;
    Q().tasks.push_back(t);
  }
  WakeUi();
  return t->id;
}

void RemoveUiTask(UiTaskId id) {
  std::lock_guard<std::mutex> guard(Q().lock);
  auto& tasks = Q().tasks;
  for (auto& t : tasks) {
    // Erasing is not enough: RunDueTasks may be walking its own copy of the list, and this mark is
    // what stops it from running the task.
    if (t->id == id) t->removed = true;
  }
  tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [&](const auto& t) { return t->id == id; }), tasks.end());
}

void RescheduleUiTask(UiTaskId id, UINT delayMs) {
  {
    std::lock_guard<std::mutex> guard(Q().lock);
    for (auto& t : Q().tasks) {
      if (t->id == id) {
        t->due = Clock::now() + std::chrono::milliseconds(delayMs);
        t->rescheduled = true;
      }
    }
  }
  WakeUi();
}

// A task that removes itself in its first pass. The id is known only after the lambda has been
// made, so both share it through a small heap cell.
void PostMessageDelayed(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT delayMs) {
  auto id = std::make_shared<UiTaskId>(0);
  *id = AddUiTask(
      [id, hwnd, message, wParam, lParam] {
        RemoveUiTask(*id);
        PostMessage(hwnd, message, wParam, lParam);
      },
      delayMs);
}

// Held messages can still be posted. They keep their places in the queue, and TakePosted passes
// over them until the hold ends.
CPostedMessageHold::CPostedMessageHold(HWND hwnd, std::vector<UINT> messages) : m_hWnd(hwnd) {
  std::lock_guard<std::mutex> guard(Q().lock);
  Q().holds.emplace_back(hwnd, std::move(messages));
}

CPostedMessageHold::~CPostedMessageHold() {
  {
    std::lock_guard<std::mutex> guard(Q().lock);
    auto& holds = Q().holds;
    // Searched from the back, so the newest hold on the window goes first. Holds on one window
    // must therefore end in the reverse order of their making.
    for (auto it = holds.end(); it != holds.begin();) {
      --it;
      if (it->first == m_hWnd) {
        holds.erase(it);
        break;
      }
    }
  }
  WakeUi();
}

void PresentPendingDrawing() {
  if (IsUiThread()) {
    PresentAll();
  } else {
    NotifyDrawnFromWorker();
  }
}

// Workers never present. The woken thread does it, after dispatching a message or before it sleeps
// again.
void NotifyDrawnFromWorker() { WakeUi(); }

// ---- start and stop --------------------------------------------------------

bool UiStartup(UiBackendKind kind) {
  UiState& ui = Ui();
  // A second start changes nothing and reports success, even when it asks for the other kind of
  // backend.
  if (ui.backend) return true;
  ui.backend = kind == UiBackendKind::Headless ? CreateHeadlessBackend() : CreateX11Backend();
  if (!ui.backend) return false;
  // The calling thread becomes the user-interface thread, so the message loops have to run on it.
  ui.uiThread = std::this_thread::get_id();
  {
    std::lock_guard<std::mutex> guard(Q().lock);
    Q().stopped = false;
    Q().quit = false;
    Q().posted.clear();
  }
  // Boxes are drawn by this layer from now on, and Sleep on this thread
  // shows what was drawn before it waits.
  SetMessageBoxHandler(
      [](HWND owner, const char* text, const char* caption, UINT type) { return ShowMessageBox(owner, text, caption, type); });
  SetSleepHook([](DWORD ms) {
    if (IsUiThread()) {
      PresentAll();
    } else {
      NotifyDrawnFromWorker();
    }
    PlainSleep(ms);
  });
  return true;
}

bool UiIsStarted() { return Ui().backend != nullptr; }
bool UiIsHeadless() { return Ui().backend && Ui().backend->IsHeadless(); }

void UiShutdown() {
  UiState& ui = Ui();
  if (!ui.backend) return;
  SetSleepHook(nullptr);
  SetMessageBoxHandler(nullptr);
  // Walks a copy, so that it holds even if destroying a window changes the list. The queue still
  // runs here, so handlers may post as usual; what they leave is cleared below.
  for (auto& top : std::vector<WindowRef>(ui.topLevels)) ::DestroyWindow(top->handle);
  {
    std::lock_guard<std::mutex> guard(Q().lock);
    Q().stopped = true;
    // Releases the blocked threads: a sender gets 0, and work that had not started is not run.
    for (SentItem* item : Q().sent) item->done = true;
    Q().sent.clear();
    Q().posted.clear();
    Q().timers.clear();
    Q().tasks.clear();
    Q().quit = false;
  }
  Q().sentDone.notify_all();
  ui.topLevels.clear();
  ui.focus = ui.capture = ui.active = nullptr;
  ResetInputState();
  SetMessageBoxScriptMode(false);
  ClearMessageBoxAnswers();
  ui.backend.reset();
  ui.uiThread = std::thread::id();
}
