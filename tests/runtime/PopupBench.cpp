// One step of a popup that scrolls by itself, 400 x 300 over a page of 40
// text objects: from the scroll timer's tick to the pixels on the window's
// surface (the move, the repaint into the back buffer, the copy).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/EngineApp.h"
#include "engine/PageDocument.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowDC.h"
#include "runtime/Popwnd.h"
#include "tests/support/TempFolder.h"

namespace {

void BM_PopupAutoScrollStep(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  TempFolder temp("qm-popup-bench");
  std::string page = "<mavlen_data>\r\n<Version>Ver=1.0</Version>\r\n</mavlen_data>\r\n";
  for (int i = 0; i < 40; ++i) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "<QMText,t%d,%d,%d,%d,%d,0,16777215,1,16,1,-18,0,0,0,400,0,0,0,134,0,0,0,2,Arial,%d,>word %d</QMText>\r\n",
                  i, 10 + (i % 10) * 240, 20 + (i / 10) * 70, 230 + (i % 10) * 240, 60 + (i / 10) * 70, i + 1, i);
    page += line;
  }
  temp.Write("ticker.qmd", page);
  // Style 8: one line right a tick, back to the left end at the right one.
  temp.Write("main.qmd", "<mavlen_data>\r\n<Version>Ver=1.0</Version>\r\n</mavlen_data>\r\n"
                         "<QMPopwnd,ticker,100,100,500,400,$ticker.qmd,0,2000,0,0,0,0,0,5,2,0,0,0,8,0,1,>\r\n");
  CEngineApp app;
  app.m_strWorkDir = temp.Program();
  app.m_sizeStage = CSize(800, 600);
  app.m_bAnimObjects = 1;
  CWnd view;
  view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
  CPopwnd* popup = nullptr;
  {
    CPageDocument doc(&app);
    doc.m_hView = view.m_hWnd;
    doc.m_makePopup = CPopwnd::Maker(&app, nullptr, nullptr);
    doc.ReplaceStore(doc.m_site, temp.Program("main.qmd"));
    doc.m_bPagePresent = 1;
    {
      CClientDC dc(&view);
      doc.PlayPage(&dc);
    }
    PumpFor(50);
    popup = dynamic_cast<CPopwnd*>(doc.m_pPopup);
    if (!popup) {
      state.SkipWithError("no popup opened");
    } else {
      popup->UpdateWindow();
      for (auto _ : state) {
        popup->SendMessage(WM_TIMER, 2, 0);
        popup->UpdateWindow();
      }
      benchmark::DoNotOptimize(popup->ScrollPosition());
    }
  }
  view.DestroyWindow();
  UiShutdown();
}
BENCHMARK(BM_PopupAutoScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace
