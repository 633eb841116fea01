/*
 * Drives the Windows-style clock functions from injected time sources, so that wraps, elapsed
 * times and calendar fields can be checked against exact values. The tick and counter tests read
 * nanoseconds from FakeSteadyClock, the sleep test records requests through a hook, and the last
 * test fixes the wall clock at one instant. The replacements stay set until nullptr is passed, so
 * each test restores the default before it ends.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/base/DateTime.h"
#include "tests/support/TestText.h"

namespace {

// Replaces the steady clock for one test.
struct FakeSteadyClock {
  std::uint64_t ns = 0;
  FakeSteadyClock() {
    // The callback holds this object's address, so the destructor has to clear it before ns goes
    // away.
    SetSteadyClockForTesting([this] { return ns; });
  }
  ~FakeSteadyClock() { SetSteadyClockForTesting(nullptr); }
};

TEST(Clock, TickDifferencesSurviveTheWrap) {
  FakeSteadyClock clock;
  const std::uint64_t ms = 1'000'000;
  clock.ns = (0xFFFFFFFFull - 9) * ms;  // 10 ms before the wrap
  const DWORD before = GetTickCount();
  EXPECT_EQ(before, 0xFFFFFFF6u);
  // The count reaches 2^32 after 10 of these 25 ms and restarts at 0, leaving 15. Unsigned
  // subtraction still gives 25.
  clock.ns += 25 * ms;
  const DWORD after = GetTickCount();
  EXPECT_EQ(after, 15u);
  EXPECT_EQ(after - before, 25u);
  EXPECT_EQ(timeGetTime(), after);
}

TEST(Clock, PerformanceCounterCountsAtItsFrequency) {
  FakeSteadyClock clock;
  LARGE_INTEGER frequency, start, stop;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  ASSERT_GT(frequency.QuadPart, 0);
  clock.ns = 5'000'000'000ull;
  QueryPerformanceCounter(&start);
  clock.ns += 95'000'000ull;  // 95 ms
  QueryPerformanceCounter(&stop);
  // Scaling by the reported frequency keeps the test independent of the counter's unit.
  EXPECT_EQ((stop.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart, 95);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(Clock, SleepGoesThroughTheHook) {
  std::vector<DWORD> slept;
  SetSleepHook([&](DWORD ms) { slept.push_back(ms); });
  Sleep(50);
  Sleep(0);
  SetSleepHook(nullptr);
  Sleep(1);  // the plain sleep again
  EXPECT_EQ(slept, (std::vector<DWORD>{50, 0}));
}

TEST(Clock, LocalTimeFollowsTheInjectedNow) {
  const std::time_t instant = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
  SetWallClockForTesting([&] { return static_cast<std::int64_t>(instant) * 1000 + 250; });
  std::tm local{};
  // Expected local fields come from the system's own zone rules, so the hour and day are not tied
  // to one time zone.
  localtime_r(&instant, &local);

  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, local.tm_year + 1900);
  EXPECT_EQ(now.wHour, local.tm_hour);
  EXPECT_EQ(now.wMinute, 13);
  EXPECT_EQ(now.wSecond, 20);
  EXPECT_EQ(now.wMilliseconds, 250);
  GetSystemTime(&now);
  EXPECT_EQ(now.wHour, 22);
  EXPECT_EQ(now.wDayOfWeek, 2);  // a Tuesday

  COleDateTime ole = COleDateTime::GetCurrentTime();
  EXPECT_EQ(ole.GetYear(), local.tm_year + 1900);
  EXPECT_EQ(ole.GetDay(), local.tm_mday);
  EXPECT_EQ(ole.GetHour(), local.tm_hour);
  EXPECT_EQ(ole.GetSecond(), 20);

  CTime ct = CTime::GetCurrentTime();
  EXPECT_EQ(ct.GetTime(), instant);
  EXPECT_EQ(ct.GetHour(), local.tm_hour);
  EXPECT_EQ(ct.FormatGmt("%Y-%m-%d %H:%M:%S"), "2023-11-14 22:13:20");
  EXPECT_EQ(ct.Format("%Y-%m-%d %H:%M:%S"), ole.Format("%Y-%m-%d %H:%M:%S"));
  SetWallClockForTesting(nullptr);
}

}  // namespace
