// From a click on a menu button to the next menu page drawn: an 800 x 600
// background and 12 picture buttons, two pages that lead to each other.
// From the pointer entering a button to the first sample of its hover sound
// (a wave file) in the audio output, on the null output, which consumes
// samples in real time as a device does.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/EngineApp.h"
#include "media/sound/DDSound.h"
#include "platform/media/AudioMixer.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowDC.h"
#include "runtime/OprMenu.h"
#include "media/PrivateMessages.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/TempFolder.h"

namespace {

std::string Page(const std::string& name, const std::string& other) {
  std::string s = "[" + name + "]\r\nbackbmpfile{\\back.bmp,0,0,0,0,none,,}\r\ngroupnumber{1}\r\nitemnumber{12}\r\n";
  for (int i = 0; i < 12; ++i) {
    const std::string x = std::to_string(60 * i), right = std::to_string(60 * i + 50);
    s += "{b,\\button.bmp," + x + ",0,2,0,none,none,note,0," + x + ",0," + right + ",40," + other + "}\r\n";
  }
  return s;
}

// The view: draws the page and its buttons when it is shown.
class PageView : public CWnd {
 public:
  CMMenu* menu = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != UM_SHOWMENUPAGE) return CWnd::WindowProc(message, wParam, lParam);
    CClientDC dc(this);
    menu->DrawBackground(&dc, "", 0, 0, 0);
    for (CMenuItem* b : menu->m_groups[0])
      if (b) b->Draw(&dc);
    return 0;
  }
};

// "menufile.txt" of a temporary folder, its first menu on an 800 x 600 view
// and the performer over it.
struct ShownMenu {
  ShownMenu(CEngineApp& app, const std::string& menuFile, const std::string& sound = "") : menu(&app) {
    folder.Write("back.bmp", FlatBmpFile(800, 600));
    folder.Write("button.bmp", FlatBmpFile(50, 120));
    if (!sound.empty()) folder.Write("hover.wav", sound);
    folder.Write("menufile.txt", menuFile);
    app.m_bTransMenu = 0;
    menu.m_strProgramDir = folder.Program();
    menu.SetMenuFile(folder.Program("menufile.txt"));
    menu.ParseMenu("mainmenu");
    view.menu = &menu;
    view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    performer.Start(&menu, &app, view.GetSafeHwnd(), folder.Program(), folder.Program("menufile.txt"));
  }
  ~ShownMenu() { view.DestroyWindow(); }

  TempFolder folder;
  CMMenu menu;
  PageView view;
  COprMenu performer;
};

void BM_ClickToNextMenuPage(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  SetMessageBoxScriptMode(true, 0);
  {
    CEngineApp app;
    ShownMenu shown(app, Page("mainmenu", "second") + Page("second", "mainmenu"));
    for (auto _ : state) {
      CClientDC dc(&shown.view);
      shown.performer.OnLButtonDown(&dc, 20, 20);
      benchmark::DoNotOptimize(shown.performer.OnClick(&dc, 20, 20));
      PumpPendingMessages();
    }
  }
  SetMessageBoxScriptMode(false);
  UiShutdown();
}
BENCHMARK(BM_ClickToNextMenuPage)->Unit(benchmark::kMillisecond);

// 20 ms of a tone, 22050 Hz 16-bit mono.
std::string ToneWave() {
  constexpr std::uint32_t kRate = 22050, kFrames = 441;
  std::string bytes;
  auto put = [&bytes](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bytes += "RIFF";
  put(36 + 2 * kFrames, 4);
  bytes += "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(kRate, 4), put(2 * kRate, 4), put(2, 2), put(16, 2);
  bytes += "data";
  put(2 * kFrames, 4);
  for (std::uint32_t i = 0; i < kFrames; ++i) put(static_cast<std::uint16_t>(9000 * std::sin(i * 0.3)), 2);
  return bytes;
}

class SoundApp : public CEngineApp {
 public:
  CDDSound sound;
  CDDSound* GetSoundEngine() override { return &sound; }
};

void BM_HoverToFirstSample(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  SetMessageBoxScriptMode(true, 0);
  AudioMixer::Instance().Start(AudioOutputKind::Null);
  // When a sample was last heard (the output sleeps while nothing plays).
  static std::atomic<std::int64_t> heardAt{0};
  auto now = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
  AudioMixer::Instance().SetOutputObserver([now](const float* frames, int count) {
    for (int i = 0; i < 2 * count; ++i)
      if (frames[i] != 0.0f) {
        heardAt = now();
        return;
      }
  });
  {
    std::string page = Page("mainmenu", "mainmenu");
    for (std::size_t at = 0; (at = page.find("none,none", at)) != std::string::npos;)
      page.replace(at, 9, "\\hover.wav,none");
    SoundApp app;
    ShownMenu shown(app, page, ToneWave());
    app.sound.SetMainWindow(shown.view.GetSafeHwnd());
    app.sound.Init();
    app.sound.StartFeeder();
    for (auto _ : state) {
      CClientDC dc(&shown.view);
      shown.performer.OnMouseMove(&dc, 700, 300);  // off every button
      // The last cue has faded out.
      const std::int64_t quiet = std::chrono::nanoseconds(std::chrono::milliseconds(50)).count();
      while (now() - heardAt < quiet) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const std::int64_t start = now();
      shown.performer.OnMouseMove(&dc, 20, 20);
      while (heardAt < start && now() - start < 2'000'000'000) std::this_thread::yield();
      if (heardAt < start) {
        state.SkipWithError("the hover sound was not heard");
        break;
      }
      state.SetIterationTime(static_cast<double>(heardAt - start) / 1e9);
    }
    app.sound.SetMainWindow(nullptr);
    app.sound.Release();
  }
  AudioMixer::Instance().SetOutputObserver(nullptr);
  SetMessageBoxScriptMode(false);
  UiShutdown();
}
BENCHMARK(BM_HoverToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

