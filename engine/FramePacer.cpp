/*
 * Measures periods in counter ticks from a start mark, m_nPrevious, which both period methods
 * share. A call with m <= 0 clears the started flag, and the next positive call only sets the
 * mark. After that WaitFramePeriod blocks and moves the mark every time, while CheckFramePeriod
 * leaves it in place when called early, so that polling adds up.
 */
#include "engine/FramePacer.h"

#include <algorithm>

#include "platform/base/Clock.h"

PerformanceCounter PerformanceCounter::System() {
  PerformanceCounter c;
  c.read = [] {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
  };
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  c.frequency = frequency.QuadPart;
  c.sleep = [](DWORD ms) { PlainSleep(ms); };
  return c;
}

CFramePacer::CFramePacer(PerformanceCounter counter) : m_counter(std::move(counter)) {
  m_nFrequency = m_counter.frequency;
  // A 10 MHz counter gives 10000 ticks; the lower bound of 1 keeps the divisions by this value
  // valid.
  m_nTicksPerMs = static_cast<int>(std::clamp<LONGLONG>(m_nFrequency / 1000, 1, INT32_MAX));
}

LONGLONG CFramePacer::Read() {
  m_nCurrent = m_counter.read ? m_counter.read() : 0;
  return m_nCurrent;
}

void CFramePacer::Initialise() {
  m_nFrequency = m_counter.frequency;
  Read();
  m_nPrevious = 0;
  m_bStarted = false;
  // A counter slower than a kilohertz still counts whole milliseconds.
  m_nTicksPerMs = static_cast<int>(std::clamp<LONGLONG>(m_nFrequency / 1000, 1, INT32_MAX));
}

std::uint64_t CFramePacer::Elapsed() const {
  // Modulo 2^64: a counter that wraps still gives the right difference.
  return static_cast<std::uint64_t>(m_nCurrent) - static_cast<std::uint64_t>(m_nPrevious);
}

int CFramePacer::WaitFramePeriod(int m) {
  if (m <= 0) {
    Initialise();
    return 0;
  }
  Read();
  if (!m_bStarted) {
    m_nPrevious = m_nCurrent;
    m_bStarted = true;
    return m;
  }
  const std::uint64_t tick = static_cast<std::uint64_t>(m_nTicksPerMs);
  std::uint64_t elapsed = Elapsed();
  m_nPrevious = m_nCurrent;
  const std::uint64_t wanted = static_cast<std::uint64_t>(m) * tick;
  if (elapsed + 2 * tick < wanted) {
    // Sleep while more than 2 ms remain, then read the counter until less
    // than 1 ms does.
    while (elapsed + tick <= wanted) {
      const std::uint64_t remaining = wanted - elapsed;
      if (remaining > 2 * tick && m_counter.sleep) m_counter.sleep(1);
      Read();
      // Read and the moved mark make each pass add only the ticks since the previous pass.
      elapsed += Elapsed();
      m_nPrevious = m_nCurrent;
    }
  }
  // For m = 40, a call at 41 ms gives 40 and one at 43 ms gives 43.
  if (elapsed > wanted + 2 * tick) return static_cast<int>(std::min<std::uint64_t>(elapsed / tick, INT32_MAX));
  return m;
}

int CFramePacer::CheckFramePeriod(int m) {
  if (m <= 0) {
    Initialise();
    return 0;
  }
  Read();
  if (!m_bStarted) {
    m_nPrevious = m_nCurrent;
    m_bStarted = true;
    return m;
  }
  const std::uint64_t tick = static_cast<std::uint64_t>(m_nTicksPerMs);
  const std::uint64_t elapsed = Elapsed();
  const std::uint64_t wanted = static_cast<std::uint64_t>(m) * tick;
  // For m = 40, a call at 30 ms gives 30 and keeps the mark; one at 36 ms gives 0 and moves it.
  if (elapsed + 5 * tick < wanted) return static_cast<int>(elapsed / tick);
  m_nPrevious = m_nCurrent;
  return elapsed > wanted + 5 * tick ? 1 : 0;
}
