/*
 * Writes wave files for the sound tests and runs the engine on the mixer's manual clock. SetUp
 * starts the window layer and the mixer before the engine and its feeder; TearDown drops the
 * engine first. The mixer's output observer appends the left channel to one buffer, which the
 * level and output readers share under the same lock. A mark is a frame index into that growing
 * buffer, so it stays valid as output arrives.
 */
#include "tests/media/sound/SoundTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>

#include "platform/media/AudioMixer.h"
#include "platform/ui/UiLoop.h"

namespace {

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteConstantWave(const std::string& path, int ms, std::int16_t value, DWORD rate, WORD bits) {
  // The product is taken in 64 bits, since 100000 ms at 44100 overflows 32. 100 ms at 22050 gives
  // 2205 frames.
  const std::uint32_t frames = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms) * rate / 1000);
  const WORD block = bits / 8;
  std::vector<std::uint8_t> file;
  file.insert(file.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out the first 8 of the 44 header bytes: 2205 frames of 2 bytes give 36 +
  // 4410 = 4446.
  PutLe(file, 36 + frames * block, 4);
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);
  PutLe(file, 1, 2);
  PutLe(file, rate, 4);
  PutLe(file, rate * block, 4);
  PutLe(file, block, 2);
  PutLe(file, bits, 2);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  PutLe(file, frames * block, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    if (bits == 8) {
      // 8-bit wave samples are unsigned around 128, so 16384 becomes 192 and -32768 becomes 0.
      file.push_back(static_cast<std::uint8_t>(128 + value / 256));
    } else {
      PutLe(file, static_cast<std::uint16_t>(value), 2);
    }
  }
  WriteBytes(path, file);
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return bytes;
}

void SoundEngineTest::SetUp() {
  ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
  AudioMixer::Instance().Start(AudioOutputKind::Manual);
  AudioMixer::Instance().SetOutputObserver([this](const float* frames, int count) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (int i = 0; i < count; ++i) m_left.push_back(frames[2 * i]);
  });
  ASSERT_TRUE(window.CreateEx(0, nullptr, "notify", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  engine = std::make_unique<CDDSound>();
  engine->SetMainWindow(window.m_hWnd);
  ASSERT_TRUE(engine->Init());
  ASSERT_TRUE(engine->StartFeeder());
}

void SoundEngineTest::TearDown() {
  engine.reset();
  // The observer holds this fixture's address, and the mixer outlives the fixture.
  AudioMixer::Instance().SetOutputObserver(nullptr);
  window.DestroyWindow();
  UiShutdown();
}

void SoundEngineTest::Step(int ms, int grain) {
  for (int done = 0; done < ms; done += grain) {
    // The last step is cut to fit: 120 ms in grains of 50 runs 50, 50, 20. A grain of 0 would
    // never end.
    AudioMixer::Instance().AdvanceMs(static_cast<std::uint64_t>(std::min(grain, ms - done)));
    // The round under way may have begun before the clock moved; the second one to end began after
    // it.
    engine->WaitForFeederRound(engine->FeederRounds() + 2);
  }
  PumpPendingMessages();
}

std::uint64_t SoundEngineTest::OutputMark() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_left.size();
}

std::vector<float> SoundEngineTest::OutputSince(std::uint64_t mark, int fromMs) {
  std::lock_guard<std::mutex> hold(m_lock);
  std::uint64_t from = mark + AudioMixer::MsToFrames(static_cast<std::uint64_t>(fromMs));
  if (from >= m_left.size()) return {};
  return std::vector<float>(m_left.begin() + static_cast<std::ptrdiff_t>(from), m_left.end());
}

float SoundEngineTest::RecentLevel(int ms) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Takes what there is when less than `ms` has been output. The mean keeps its sign.
  std::size_t n = std::min<std::size_t>(m_left.size(), AudioMixer::MsToFrames(static_cast<std::uint64_t>(ms)));
  if (n == 0) return 0;
  double sum = 0;
  for (std::size_t i = m_left.size() - n; i < m_left.size(); ++i) sum += m_left[i];
  return static_cast<float>(sum / static_cast<double>(n));
}
