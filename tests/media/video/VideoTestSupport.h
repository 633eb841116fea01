#pragma once
// The video player and the music on the headless window layer, with the
// mixer's manual clock and the window layer's media host.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media/video/WindowMediaHost.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/Mci.h"
#include "platform/ui/UiLoop.h"
#include "tests/support/TempFolder.h"

class MediaWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    AudioMixer::Instance().Start(AudioOutputKind::Manual);
    InstallWindowMediaHost();
  }
  void TearDown() override {
    mciSendCommand(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
    UiShutdown();
    SetMediaHost(nullptr);
  }
  // Runs the loop until `done`, moving the mixer clock by nothing: the video
  // draws on its own thread and the timers fire on the loop.
  static bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      PumpFor(5);
    }
    return done();
  }
  TempFolder temp{"qm_video"};
  std::string dir = temp.Host();
};
