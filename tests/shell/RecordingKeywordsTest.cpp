// The recording keywords on the real sound engine, with a fake microphone
// and the mixer's manual clock: the loop keeps the recording file current,
// a stop finishes it, and the play-backs wait for the voice channel only
// while it is busy.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/FileSystem.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/WaveFile.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/Wnd.h"
#include "shell/Qm2000App.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit mono 22050 Hz wave of `ms` milliseconds of a constant level.
std::string ConstantWave(int ms) {
  const std::uint32_t frames = static_cast<std::uint32_t>(ms) * 22050 / 1000;
  std::string file = "RIFF";
  PutLe(file, 36 + frames * 2, 4);
  file += "WAVEfmt ";
  PutLe(file, 16, 4);     // chunk size
  PutLe(file, 1, 2);      // PCM
  PutLe(file, 1, 2);      // mono
  PutLe(file, 22050, 4);  // samples per second
  PutLe(file, 44100, 4);  // bytes per second
  PutLe(file, 2, 2);      // block
  PutLe(file, 16, 2);     // bits
  file += "data";
  PutLe(file, frames * 2, 4);
  for (std::uint32_t i = 0; i < frames; ++i) PutLe(file, 0x1000, 2);
  return file;
}

class RecordingKeywordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    AudioMixer::Instance().Start(AudioOutputKind::Manual);
    device = std::make_shared<FakeCaptureDevice>();
    InstallFakeCaptureDevice(device);
    ASSERT_TRUE(window.CreateEx(0, nullptr, "MAVLEN", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    app.m_strWorkDir = folder.Program();
    app.m_sound.SetMainWindow(window.m_hWnd);
    ASSERT_TRUE(app.m_sound.Init());
    ASSERT_TRUE(app.m_sound.StartFeeder());
    // A pause moves the sound on by its length.
    app.m_pause = [this](DWORD ms) {
      pauses.push_back(ms);
      AudioMixer::Instance().AdvanceMs(ms);
      app.m_sound.WaitForFeederRound(app.m_sound.FeederRounds() + 2);
    };
  }
  void TearDown() override {
    app.ExitInstance();
    window.DestroyWindow();
    InstallFakeCaptureDevice(nullptr);
    UiShutdown();
  }

  TempFolder folder;
  std::shared_ptr<FakeCaptureDevice> device;
  CWnd window;
  CQm2000App app;
  std::vector<DWORD> pauses;
};

TEST_F(RecordingKeywordsTest, TheLoopKeepsTheRecordingAndAStopFinishesIt) {
  app.StartRecording("");
  ASSERT_TRUE(app.m_sound.IsRecording());
  device->Produce(4000);  // past the middle of the capture buffer
  PumpFor(100);           // the loop hands the notice to the engine
  const std::string file = folder.Host("recordqmtmp.wav");
  const std::uintmax_t during = std::filesystem::file_size(file);
  EXPECT_GT(during, 1000u);

  device->Produce(500);
  app.StopRecording();
  EXPECT_FALSE(app.m_sound.IsRecording());
  WAVEFORMATEX format{};
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(LoadWaveFile(app.GetRecordingPath().str(), &format, &data));
  EXPECT_EQ(data.size(), static_cast<size_t>(format.nAvgBytesPerSec) * 45 / 10);
}

TEST_F(RecordingKeywordsTest, PlayBacksWaitOnlyForABusyVoice) {
  app.StartRecording("");
  device->Produce(1000);
  app.StopRecording();

  // No model sound yet.
  EXPECT_NE(app.PlayMS(), 0);

  // The model sound holds the voice channel first; the recording follows.
  folder.Write("qmre/model.wav", ConstantWave(300));
  const CString model = folder.Program("qmre\\model.wav");
  ASSERT_EQ(app.m_sound.Play(model, 1), 0);
  app.m_sound.StopVoice();
  EXPECT_EQ(app.PlayMS(), 0);
  app.m_sound.StopVoice();
  app.PlayRecording();
  EXPECT_FALSE(pauses.empty());
  EXPECT_LE(pauses.size(), 4u);
  EXPECT_EQ(pauses.front(), 500u);
  EXPECT_TRUE(app.m_sound.IsVoicePlaying());  // the recording now

  // Nothing holds the voice: taken at once. No page hears of its end.
  app.m_sound.StopVoice();
  pauses.clear();
  app.m_sound.SetNotifyWindow(window.m_hWnd);
  app.PlayRecordingWait();
  EXPECT_TRUE(pauses.empty());
  EXPECT_TRUE(app.m_sound.IsVoicePlaying());
  EXPECT_EQ(app.m_sound.GetNotifyWindow(), nullptr);

  // No recording at all: the play-backs end at once instead of waiting for ever.
  app.m_sound.StopVoice();
  ASSERT_TRUE(DeleteFileA(app.GetRecordingPath()));
  app.PlayRecordingWait();
  app.PlayRecording();
  EXPECT_TRUE(pauses.empty());
}

}  // namespace
