/*
 * Supplies the Windows-style clock and sleep calls on top of the C++ clocks and the C time
 * functions. The tick count and the performance counter derive from SteadyNanoseconds, and
 * calendar times derive from WallClockMilliseconds through FillTime. One mutex-guarded ClockState
 * holds the optional replacements for both clocks and the sleep hook, so a change made by a setter
 * is seen by the next call on whatever thread.
 */
#include "platform/base/Clock.h"

#include <ctime>
#include <mutex>
#include <thread>  // also brings the std::chrono clocks; <chrono> itself does not build with GBK literals

namespace {

// Kept for the life of the process: threads still running at exit may use it.
struct ClockState {
  std::mutex lock;
  std::function<std::uint64_t()> steady;
  std::function<std::int64_t()> wall;
  std::function<void(DWORD)> sleepHook;
};
ClockState& State() {
  static auto* state = new ClockState;
  return *state;
}

constexpr LONGLONG kCounterFrequency = 10'000'000;  // 100 ns units

void ToSystemTime(const std::tm& tm, int ms, SYSTEMTIME* out) {
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec);
  out->wMilliseconds = static_cast<WORD>(ms);
}

void FillTime(SYSTEMTIME* out, bool local) {
  if (!out) return;
  const std::int64_t ms = WallClockMilliseconds();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  int rest = static_cast<int>(ms % 1000);
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder. For -1 ms
  // this gives second -1 and 999 ms; without it the -1 would wrap when stored in a WORD.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  std::tm tm{};
  if (local) {
    localtime_r(&seconds, &tm);
  } else {
    gmtime_r(&seconds, &tm);
  }
  ToSystemTime(tm, rest, out);
}

}  // namespace

std::uint64_t SteadyNanoseconds() {
  {
    std::lock_guard<std::mutex> guard(State().lock);
    // The replacement runs with the lock held and the mutex is not recursive, so it must not call
    // back into the clocks, Sleep or the setters.
    if (State().steady) return State().steady();
  }
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

std::int64_t WallClockMilliseconds() {
  {
    std::lock_guard<std::mutex> guard(State().lock);
    if (State().wall) return State().wall();
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

DWORD GetTickCount() { return static_cast<DWORD>(SteadyNanoseconds() / 1'000'000u); }
DWORD timeGetTime() { return GetTickCount(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  // One count lasts 1'000'000'000 / 10'000'000 = 100 ns, so 2'500 ns reads as 25 counts.
  count->QuadPart = static_cast<LONGLONG>(SteadyNanoseconds() / (1'000'000'000 / kCounterFrequency));
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = kCounterFrequency;
  return TRUE;
}

void PlainSleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

void Sleep(DWORD ms) {
  std::function<void(DWORD)> hook;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    // The hook is copied here and run after the lock is released, so a long wait does not block
    // the clocks, and the hook may read them or install another hook.
    hook = State().sleepHook;
  }
  if (hook) {
    hook(ms);
  } else {
    PlainSleep(ms);
  }
}

void SetSleepHook(std::function<void(DWORD ms)> hook) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().sleepHook = std::move(hook);
}

void GetLocalTime(SYSTEMTIME* time) { FillTime(time, true); }
void GetSystemTime(SYSTEMTIME* time) { FillTime(time, false); }

void SetSteadyClockForTesting(std::function<std::uint64_t()> nanoseconds) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().steady = std::move(nanoseconds);
}

void SetWallClockForTesting(std::function<std::int64_t()> milliseconds) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().wall = std::move(milliseconds);
}
