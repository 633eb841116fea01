// The frame pacer over an injected counter: where a period stands, waiting
// out a period, and the same answers whatever the counter's frequency and
// wherever it wraps.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/FramePacer.h"

namespace {

// A counter the test moves; each read may also move it by `perRead` ticks.
struct FakeCounter {
  LONGLONG now = 0;
  LONGLONG frequency = 10'000'000;
  LONGLONG perRead = 0;
  int reads = 0;
  std::vector<DWORD> sleeps;

  PerformanceCounter Make() {
    PerformanceCounter c;
    c.frequency = frequency;
    c.read = [this] {
      ++reads;
      const LONGLONG value = now;
      now = static_cast<LONGLONG>(static_cast<std::uint64_t>(now) + static_cast<std::uint64_t>(perRead));
      return value;
    };
    c.sleep = [this](DWORD ms) { sleeps.push_back(ms); };
    return c;
  }
  LONGLONG Ms(double ms) const { return static_cast<LONGLONG>(ms * static_cast<double>(frequency) / 1000); }
  void Advance(double ms) {
    now = static_cast<LONGLONG>(static_cast<std::uint64_t>(now) + static_cast<std::uint64_t>(Ms(ms)));
  }
};

struct CounterKind {
  const char* name;
  LONGLONG frequency;
  LONGLONG start;
};

// A 10 MHz counter, one whose low 32 bits wrap inside the period, a
// nanosecond counter, and one that wraps past the top of 64 bits.
const CounterKind kCounters[] = {
    {"10 MHz", 10'000'000, 123'456'789},
    {"low word wraps", 10'000'000, (1LL << 32) - 400'000},
    {"nanoseconds", 1'000'000'000, 5'000'000'000},
    {"64 bits wrap", 10'000'000, -300'000},
};

TEST(FramePacer, CheckTellsWhereThePeriodStands) {
  struct Case {
    double ms;
    int result;
    bool periodGoesOn;
  } cases[] = {
      {0, 0, true},     // early: the elapsed 0, which reads like "on time"
      {1, 1, true},     // early: the elapsed 1, which reads like "late"
      {94, 94, true},   // more than 5 ms early
      {95, 0, false},   // 5 ms early is on time
      {103, 0, false},
      {105, 0, false},  // 5 ms late is on time
      {106, 1, false},  // more than 5 ms late
      {5000, 1, false},
  };
  for (const CounterKind& kind : kCounters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << kind.name << ", " << c.ms << " ms");
      FakeCounter counter;
      counter.frequency = kind.frequency;
      counter.now = kind.start;
      CFramePacer pacer(counter.Make());
      EXPECT_EQ(pacer.CheckFramePeriod(0), 0);
      EXPECT_EQ(pacer.CheckFramePeriod(100), 100);  // the first call starts the period
      const LONGLONG start = counter.now;
      counter.Advance(c.ms);
      EXPECT_EQ(pacer.CheckFramePeriod(100), c.result);
      EXPECT_EQ(pacer.m_nPrevious, c.periodGoesOn ? start : counter.now);
    }
  }
}

TEST(FramePacer, ALongIdleIsLateWhateverTheCounter) {
  // In 32 bits these would wrap to a few hundred milliseconds and read as early.
  struct Case {
    LONGLONG frequency;
    double idleMs;
  } cases[] = {{1'000'000'000, 5'000}, {10'000'000, 500'000}, {10'000'000, 1e9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idleMs);
    FakeCounter counter;
    counter.frequency = c.frequency;
    CFramePacer pacer(counter.Make());
    pacer.CheckFramePeriod(0);
    pacer.CheckFramePeriod(1050);
    counter.Advance(c.idleMs);
    EXPECT_EQ(pacer.CheckFramePeriod(1050), 1);
  }
}

TEST(FramePacer, KeyTimingOfTheTypingDrill) {
  // Initialise with 0, start with 1, then every key asks with 1050.
  FakeCounter counter;
  CFramePacer pacer(counter.Make());
  EXPECT_EQ(pacer.CheckFramePeriod(0), 0);
  EXPECT_EQ(pacer.CheckFramePeriod(1), 1);
  counter.Advance(300);
  EXPECT_EQ(pacer.CheckFramePeriod(1050), 300);  // too soon: the period goes on
  counter.Advance(750);
  EXPECT_EQ(pacer.CheckFramePeriod(1050), 0);  // 1050 ms in
  counter.Advance(2000);
  EXPECT_EQ(pacer.CheckFramePeriod(1050), 1);
  // Initialising again forgets the running period.
  EXPECT_EQ(pacer.CheckFramePeriod(0), 0);
  counter.Advance(2000);
  EXPECT_EQ(pacer.CheckFramePeriod(1050), 1050);
}

TEST(FramePacer, WaitWaitsOutThePeriod) {
  for (const CounterKind& kind : kCounters) {
    SCOPED_TRACE(kind.name);
    FakeCounter counter;
    counter.frequency = kind.frequency;
    counter.now = kind.start;
    CFramePacer pacer(counter.Make());
    EXPECT_EQ(pacer.WaitFramePeriod(0), 0);
    EXPECT_EQ(pacer.WaitFramePeriod(100), 100);
    const LONGLONG start = counter.now;
    counter.Advance(20);
    counter.perRead = counter.Ms(1);  // the clock moves 1 ms with every read
    counter.reads = 0;
    EXPECT_EQ(pacer.WaitFramePeriod(100), 100);
    const double waited = static_cast<double>(static_cast<std::uint64_t>(pacer.m_nPrevious) -
                                              static_cast<std::uint64_t>(start)) /
                          static_cast<double>(counter.Ms(1));
    // It stops with less than 1 ms of the period left.
    EXPECT_GE(waited, 99);
    EXPECT_LE(waited, 100);
    EXPECT_EQ(counter.reads, 81);  // at 20 ms, then every millisecond from 21 to 100
    // The long part of the wait sleeps instead of spinning.
    EXPECT_GE(counter.sleeps.size(), 75u);
  }
}

TEST(FramePacer, WaitReportsALatePeriod) {
  struct Case {
    double ms;
    int result;
    int reads;
  } cases[] = {
      {97, 100, 4},   // 3 ms short: reads at 98, 99 and 100
      {99, 100, 1},   // within 2 ms: no wait
      {102, 100, 1},  // 2 ms late counts as on time
      {103, 103, 1},  // more than 2 ms late: the period it took
      {250, 250, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    FakeCounter counter;
    CFramePacer pacer(counter.Make());
    pacer.WaitFramePeriod(0);
    pacer.WaitFramePeriod(100);
    counter.Advance(c.ms);
    counter.perRead = counter.Ms(1);
    counter.reads = 0;
    EXPECT_EQ(pacer.WaitFramePeriod(100), c.result);
    EXPECT_EQ(counter.reads, c.reads);
  }
}

TEST(FramePacer, ACounterSlowerThanAKilohertzStillCounts) {
  FakeCounter counter;
  counter.frequency = 100;
  CFramePacer pacer(counter.Make());
  pacer.CheckFramePeriod(0);
  pacer.CheckFramePeriod(100);
  counter.now += 20;
  EXPECT_EQ(pacer.CheckFramePeriod(100), 20);  // ticks taken as milliseconds, no division by zero
}

}  // namespace
