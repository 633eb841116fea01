// The engine on whatever output the machine has: SDL's device, or the null
// output where no sound server answers. Under a real display (xvfb-run) the
// window layer shows its windows there too. A voice's end notice still arrives in real time
// and nothing waits for ever; the loop's guard is not a measured time.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/media/AudioMixer.h"
#include "platform/media/CaptureDevice.h"
#include "platform/ui/UiLoop.h"
#include "tests/media/sound/SoundTestSupport.h"

namespace {

TEST(RealOutputTest, AVoiceEndsAndRecordingAnswersOnTheMachinesOwnDevices) {
  const char* display = std::getenv("DISPLAY");
  const bool onDisplay = display && *display && UiStartup(UiBackendKind::Display);
  if (!onDisplay) {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
  }
  AudioMixer::Instance().Start(AudioOutputKind::Automatic);
  std::printf("window layer: %s, sound output: %s\n", onDisplay ? "x11" : "headless",
              AudioMixer::Instance().Output() == AudioOutputKind::Sdl ? "SDL" : "null");
  const TempFolder temp("qm_sound");
  const std::string dir = temp.Host();
  {
    NotifyWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "notify", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CDDSound engine;
    engine.SetMainWindow(window.m_hWnd);
    ASSERT_TRUE(engine.Init());
    ASSERT_TRUE(engine.StartFeeder());
    WriteConstantWave(dir + "/short.wav", 200, 2000);
    engine.SetNotifyWindow(window.m_hWnd);
    ASSERT_EQ(engine.Play((dir + "/short.wav").c_str(), 0), 0);
    for (int i = 0; i < 1000 && window.stepDone == 0; ++i) PumpFor(10);
    EXPECT_EQ(window.stepDone, 1);
    // A recording either starts on a real microphone or says it cannot.
    if (engine.StartRecording((dir + "/rec.wav").c_str())) {
      engine.StopCapture();
      for (int i = 0; i < 100 && engine.IsRecording(); ++i) {
        PumpFor(10);
        engine.ServiceCaptureEvents();
      }
      EXPECT_FALSE(engine.IsRecording());
    }
    window.DestroyWindow();
  }
  AudioMixer::Instance().Start(AudioOutputKind::Manual);
  UiShutdown();
}

}  // namespace
