#pragma once
// Clocks: the 32-bit millisecond tick count (wraps after 49.7 days; unsigned
// differences stay right across the wrap), the performance counter, Sleep,
// and the local wall-clock time. Tests can replace both the steady clock and
// "now".

#include <cstdint>
#include <functional>

#include "platform/base/WinTypes.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 is Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

DWORD GetTickCount();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Sleeps for `ms` milliseconds; 0 gives up the rest of the time slice. When a
// hook is installed, Sleep calls it instead and the hook does the waiting
// (the user-interface layer presents what was drawn there); PlainSleep is the
// waiting without the hook.
void Sleep(DWORD ms);
void PlainSleep(DWORD ms);
void SetSleepHook(std::function<void(DWORD ms)> hook);

void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

// The steady clock in nanoseconds since an arbitrary start.
std::uint64_t SteadyNanoseconds();
// The wall clock in milliseconds since 1970-01-01 UTC.
std::int64_t WallClockMilliseconds();

// Test injection: an empty function restores the real clock.
void SetSteadyClockForTesting(std::function<std::uint64_t()> nanoseconds);
void SetWallClockForTesting(std::function<std::int64_t()> milliseconds);
