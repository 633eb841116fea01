// From a click on a menu button to the next menu page drawn: an 800 x 600
// background and 12 picture buttons, two pages that lead to each other.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/EngineApp.h"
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

void BM_ClickToNextMenuPage(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  SetMessageBoxScriptMode(true, 0);
  {
    TempFolder folder;
    folder.Write("back.bmp", FlatBmpFile(800, 600));
    folder.Write("button.bmp", FlatBmpFile(50, 120));
    folder.Write("menufile.txt", Page("mainmenu", "second") + Page("second", "mainmenu"));
    CEngineApp app;
    app.m_bTransMenu = 0;
    CMMenu menu(&app);
    menu.m_strProgramDir = folder.Program();
    menu.SetMenuFile(folder.Program("menufile.txt"));
    menu.ParseMenu("mainmenu");
    PageView view;
    view.menu = &menu;
    view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    COprMenu performer;
    performer.Start(&menu, &app, view.GetSafeHwnd(), folder.Program(), folder.Program("menufile.txt"));
    for (auto _ : state) {
      CClientDC dc(&view);
      performer.OnLButtonDown(&dc, 20, 20);
      benchmark::DoNotOptimize(performer.OnClick(&dc, 20, 20));
      PumpPendingMessages();
    }
    view.DestroyWindow();
  }
  SetMessageBoxScriptMode(false);
  UiShutdown();
}
BENCHMARK(BM_ClickToNextMenuPage)->Unit(benchmark::kMillisecond);

}  // namespace

