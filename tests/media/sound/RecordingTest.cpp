// Recording from the fake capture device into a RIFF WAVE file, read back
// with the media layer's wave reader.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/media/CaptureDevice.h"
#include "platform/media/WaveFile.h"
#include "tests/media/sound/SoundTestSupport.h"

namespace {

// Feeds the engine from a fake microphone whose samples can be computed, then compares the
// finished file with them byte by byte. A test moves sound in two steps: the device produces some
// milliseconds, then the engine services its capture events, which is when a filled half of the
// six-second buffer reaches the file. The test and the engine share the device object, and a fresh
// one is installed wherever the expected wave must begin again at its first sample.
class RecordingTest : public SoundEngineTest {
 protected:
  void SetUp() override {
    SoundEngineTest::SetUp();
    device = std::make_shared<FakeCaptureDevice>();
    InstallFakeCaptureDevice(device);
  }
  void TearDown() override {
    // The engine is torn down while the fake is still installed, the reverse of SetUp.
    SoundEngineTest::TearDown();
    InstallFakeCaptureDevice(nullptr);
  }
  // Captures `ms` and services the events as the message pump would.
  void Capture(int ms) {
    device->Produce(ms);
    engine->ServiceCaptureEvents();
  }
  void Stop() {
    engine->StopCapture();
    engine->ServiceCaptureEvents();
  }
  std::shared_ptr<FakeCaptureDevice> device;
};

// The fake device's samples: a 440 Hz sine at half scale.
std::vector<std::uint8_t> Expected(const WAVEFORMATEX& f, std::size_t frames) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < frames; ++i) {
    double v = 0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / f.nSamplesPerSec);
    if (f.wBitsPerSample == 8) {
      // Eight-bit samples are unsigned around 128, so silence is 128 and half scale spans 65 to
      // 191.
      out.push_back(static_cast<std::uint8_t>(128 + static_cast<int>(v * 127)));
    } else {
      auto s = static_cast<std::int16_t>(v * 32767);
      out.push_back(static_cast<std::uint8_t>(s & 0xFF));
      out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
  }
  return out;
}

std::uint32_t FactCount(const std::vector<std::uint8_t>& file) {
  // Chunks start after the 12-byte RIFF header. The body adds a chunk's size, padded to even, and
  // the loop adds its 8-byte head: a 16-byte fmt chunk at 12 leads to 36. The bound keeps the
  // count at i + 8 readable.
  for (std::size_t i = 12; i + 12 <= file.size(); i += 8) {
    std::uint32_t size;
    std::memcpy(&size, &file[i + 4], 4);
    if (std::memcmp(&file[i], "fact", 4) == 0) {
      std::uint32_t count;
      std::memcpy(&count, &file[i + 8], 4);
      return count;
    }
    i += size + (size & 1);
  }
  return 0;
}

struct Recorded {
  WAVEFORMATEX format{};
  std::vector<std::uint8_t> data;
  std::uint32_t fact = 0;
};

Recorded ReadRecording(const std::string& path) {
  Recorded r;
  EXPECT_TRUE(LoadWaveFile(path, &r.format, &r.data)) << path;
  // Read again as raw bytes, since the wave reader hands back only format and data.
  r.fact = FactCount(ReadBytes(path));
  return r;
}

TEST_F(RecordingTest, TheFileHoldsEveryCapturedByteInTheFirstFormatTheDeviceTakes) {
  struct Case {
    std::vector<std::pair<DWORD, WORD>> accepted;
    DWORD rate;
    WORD bits;
  } cases[] = {{{}, 22050, 16}, {{{22050, 8}, {11025, 16}}, 22050, 8}, {{{8000, 8}}, 8000, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate * 100 + c.bits);
    device->accepted = c.accepted;
    std::string path = Path("rec.wav");
    ASSERT_TRUE(engine->StartRecording(path.c_str()));
    EXPECT_EQ(device->OpenedFormat().nChannels, 1);
    // Past the middle and the end of the six-second buffer, then stopped.
    Capture(2000);
    Capture(2000);
    Capture(3000);
    Capture(500);
    Stop();
    EXPECT_FALSE(engine->IsRecording());
    Recorded r = ReadRecording(path);
    EXPECT_EQ(r.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(r.format.nChannels, 1);
    EXPECT_EQ(r.format.nSamplesPerSec, c.rate);
    EXPECT_EQ(r.format.wBitsPerSample, c.bits);
    std::size_t frames = static_cast<std::size_t>(c.rate) * 7500 / 1000;
    // Compared inside EXPECT_TRUE so that a failure prints the size and not several hundred
    // thousand bytes.
    EXPECT_TRUE(r.data == Expected(r.format, frames)) << r.data.size();
    EXPECT_EQ(r.fact, frames);
    device = std::make_shared<FakeCaptureDevice>();  // the next one starts its wave at 0
    InstallFakeCaptureDevice(device);
  }
}

TEST_F(RecordingTest, StoppingInTheFirstHalfWritesWhatWasCaptured) {
  ASSERT_TRUE(engine->StartRecording(Path("short.wav").c_str()));
  Capture(500);
  Stop();
  Recorded r = ReadRecording(Path("short.wav"));
  // Half a second is 11025 frames of two bytes; the middle was never reached, so all of it is
  // written by the stop.
  EXPECT_EQ(r.data.size(), 22050u * 2 / 2);
  EXPECT_EQ(r.fact, 22050u / 2);
}

TEST_F(RecordingTest, ARecordingThatRunsOnEndsPastTheLimitAndStaysReadable) {
  ASSERT_TRUE(engine->StartRecording(Path("long.wav").c_str()));
  int seconds = 0;
  while (engine->IsRecording() && seconds < 100) {
    Capture(1000);
    ++seconds;
  }
  EXPECT_FALSE(engine->IsRecording());
  Recorded r = ReadRecording(Path("long.wav"));
  EXPECT_GT(r.data.size(), kRecordingLimit);
  // The overshoot may be at most one half buffer, three seconds at 44100 bytes each.
  EXPECT_LE(r.data.size(), kRecordingLimit + 3 * 44100u);
  EXPECT_EQ(r.fact, r.data.size() / 2);
}

TEST_F(RecordingTest, ASecondStartFinishesTheFirstAndTheNextRecordingIsWhole) {
  ASSERT_TRUE(engine->StartRecording(Path("one.wav").c_str()));
  Capture(3500);  // the middle was passed: the read offset is half the buffer
  EXPECT_FALSE(engine->StartRecording(Path("two.wav").c_str()));
  EXPECT_FALSE(engine->IsRecording());
  Recorded first = ReadRecording(Path("one.wav"));
  // Only the finished half is in the file: unlike a stop, this ending leaves out the last 0.5 s of
  // the 3.5 captured.
  EXPECT_EQ(first.data.size(), 3u * 44100);
  EXPECT_EQ(first.fact, 3u * 22050);

  device = std::make_shared<FakeCaptureDevice>();
  InstallFakeCaptureDevice(device);
  ASSERT_TRUE(engine->StartRecording(Path("three.wav").c_str()));
  Capture(3500);
  Stop();
  Recorded third = ReadRecording(Path("three.wav"));
  // All 77175 frames must match, which fails if the read offset is still half a buffer in from the
  // first recording.
  EXPECT_TRUE(third.data == Expected(third.format, 22050u * 7 / 2)) << third.data.size();
}

TEST_F(RecordingTest, WithoutADeviceOrAWritableFileRecordingFailsAndLeavesNothing) {
  ASSERT_FALSE(engine->StartRecording((Path("nofolder") + "/rec.wav").c_str()));
  EXPECT_FALSE(engine->IsRecording());
  EXPECT_FALSE(device->IsOpen());

  InstallFakeCaptureDevice(nullptr);
  setenv("QM_AUDIO", "null", 1);
  EXPECT_FALSE(engine->StartRecording(Path("none.wav").c_str()));
  // Cleared again so that later tests in this process do not inherit it.
  unsetenv("QM_AUDIO");
  EXPECT_TRUE(ReadBytes(Path("none.wav")).empty());

  InstallFakeCaptureDevice(device);
  device->accepted = {{44100, 16}};  // no mono format the engine tries
  EXPECT_FALSE(engine->StartRecording(Path("none.wav").c_str()));
  // Every format is accepted again, so the next failure can only come from the released engine.
  device->accepted.clear();
  engine->Release();  // no device without the sound device
  EXPECT_FALSE(engine->StartRecording(Path("none.wav").c_str()));
  EXPECT_TRUE(ReadBytes(Path("none.wav")).empty());
}

TEST_F(RecordingTest, ReleasingTheEngineFinishesTheRecording) {
  ASSERT_TRUE(engine->StartRecording(Path("rel.wav").c_str()));
  Capture(3500);
  engine->Release();
  EXPECT_FALSE(engine->IsRecording());
  EXPECT_FALSE(device->IsOpen());
  Recorded r = ReadRecording(Path("rel.wav"));
  EXPECT_EQ(r.data.size(), 3u * 44100);
}

}  // namespace
