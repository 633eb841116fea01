#pragma once
// The frame pacer: a timing record over the performance counter that tells
// where a period of m milliseconds stands. Elapsed time is taken in 64 bits,
// so a long idle or a fast counter never wraps into a wrong answer.

#include <cstdint>
#include <functional>

#include "platform/base/WinTypes.h"

// Where the pacer reads its time: the counter, its frequency, and how it
// waits out the long part of a period. Tests give their own.
struct PerformanceCounter {
  std::function<LONGLONG()> read;
  LONGLONG frequency = 0;
  std::function<void(DWORD ms)> sleep;

  // The system's performance counter and a real sleep.
  static PerformanceCounter System();
};

class CFramePacer {
 public:
  explicit CFramePacer(PerformanceCounter counter = PerformanceCounter::System());

  // m <= 0 initialises and gives 0. The first call after that starts the
  // period and gives m. Later calls wait out the rest of an m-ms period and
  // give m, or the milliseconds the period took when it was more than 2 ms late.
  int WaitFramePeriod(int m);
  // m <= 0 initialises and gives 0. The first call after that starts the
  // period and gives m. Later calls do not wait: more than 5 ms early gives
  // the elapsed milliseconds and the period goes on; more than 5 ms late
  // gives 1, within 5 ms gives 0, and both start a new period.
  int CheckFramePeriod(int m);

  LONGLONG m_nFrequency = 0;
  LONGLONG m_nCurrent = 0;
  LONGLONG m_nPrevious = 0;  // start of the running period
  int m_nTicksPerMs = 1;

 private:
  void Initialise();
  LONGLONG Read();
  // Counter ticks from the period's start to the counter just read.
  std::uint64_t Elapsed() const;

  PerformanceCounter m_counter;
  // A period runs: the counter's value 0 is a time like any other.
  bool m_bStarted = false;
};
