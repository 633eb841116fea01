#pragma once
// Shared by the media tests: the manual mixer clock, a recording host, and
// fixtures written by the tests themselves.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/Surface.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/MediaHost.h"
#include "platform/media/WaveFormat.h"
#include "tests/support/TempFolder.h"

struct PostedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class FakeMediaHost : public MediaHost {
 public:
  void PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  Surface* SurfaceOf(HWND hwnd, RECT* area) override;
  void Invalidate(HWND) override {}
  HWND CreateChildWindow(HWND parent, const RECT& rect, WindowHandler handler) override;
  void Log(const char* kind, const std::string& path) override;

  std::vector<PostedMessage> Messages();
  std::vector<std::string> LogLines();

  // Windows made by CreateChildWindow: 0x1000, 0x1001 ...
  struct ChildWindow {
    HWND parent;
    RECT rect;
    WindowHandler handler;
  };
  std::vector<ChildWindow> children;
  LRESULT Send(HWND child, UINT message, WPARAM wParam, LPARAM lParam);

  // Every window draws into this surface at (10, 10) with the surface's size less 20.
  Surface surface{200, 150};

 private:
  std::mutex m_lock;
  std::vector<PostedMessage> m_messages;
  std::vector<std::string> m_log;
};

// Puts the mixer on the manual clock and installs a fake host for one test.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  FakeMediaHost host;
  TempFolder temp{"qm_media"};
  std::string dir = temp.Host();  // a fresh temporary folder
};

// A 16-bit PCM wave file of a sine wave.
void WriteWaveFile(const std::string& path, DWORD rate, WORD channels, int frames);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
