#pragma once
// The sound engine on the headless window layer and the mixer's manual clock:
// a notify window, the engine with its feeder thread, a step that moves the
// clock and lets the feeder see it, and what reached the output.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/sound/DDSound.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TempFolder.h"

// A mono wave file whose every sample is `value` (16-bit), or 8-bit when
// `bits` is 8, `ms` long at `rate`.
void WriteConstantWave(const std::string& path, int ms, std::int16_t value, DWORD rate = 22050, WORD bits = 16);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);

class NotifyWnd : public CWnd {
 public:
  int stepDone = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_STEPDONE) ++stepDone;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class SoundEngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the mixer clock by `ms` in steps of `grain` ms; after each step
  // the feeder has run a whole round. Then delivers the posted messages.
  void Step(int ms, int grain = 50);
  // The mean left level of the last `ms` of output.
  float RecentLevel(int ms);
  // Output frames (left channel) from `fromMs` after `mark` to now.
  std::vector<float> OutputSince(std::uint64_t mark, int fromMs);
  std::uint64_t OutputMark();
  std::string Path(const std::string& name) const { return dir + "/" + name; }

  TempFolder temp{"qm_sound"};
  std::string dir = temp.Host();
  NotifyWnd window;
  std::unique_ptr<CDDSound> engine;

 private:
  std::mutex m_lock;
  std::vector<float> m_left;
};

// 16-bit sample value as the mixer's float.
inline float Level(std::int16_t value) { return static_cast<float>(value) / 32768.0f; }
