// The playback panel's clock against the wall clock: a sequence without
// video plays for 60 s on the headless message loop, the panel's timer
// stepping the position by the elapsed tick count cut to 10 ms. Reported:
// how far the panel's position lags the wall clock at the end ("lag_ms"),
// and the steps it took.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/EngineApp.h"
#include "engine/MediaObjects.h"
#include "engine/PageDocument.h"
#include "platform/base/Clock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "runtime/DlgTSC.h"
#include "runtime/OprTS.h"
#include "tests/runtime/PanelFiles.h"

namespace {

// The view: counts the clock's reports.
class CountingView : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_TIMELINESEEK) ++reports;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  long reports = 0;
};

void BM_PanelClockLagAfterAMinuteOfPlay(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  SetMessageBoxScriptMode(true, 0);
  TempFolder temp;
  WritePanelFiles(temp);
  CEngineApp app;
  app.m_strProgramDir = temp.Program();
  CPageDocument doc(&app);
  COprTS performer(doc);
  CountingView view;
  view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0);
  doc.m_hView = view.GetSafeHwnd();
  auto ts = std::make_unique<CQMTS>(&app);
  ts->m_nKept = 600000;
  ts->m_strSettings = "sf=0;endshow=false";
  CQMTS* sequence = ts.get();
  doc.m_site.AddObject(0, std::move(ts), QMK_TS);
  performer.BeginSequence(doc.m_site, *sequence, 0);
  CDlgTSC panel(&app, &view, &performer);
  panel.m_strFolder = temp.Program();
  panel.m_strPromptFile = temp.Program("TSCmenu.txt");
  panel.m_nOffsetX = 146;
  panel.m_nOffsetY = 378;
  panel.CreateModeless();
  const auto seconds = std::chrono::seconds(60);
  for (auto _ : state) {
    panel.StartTracking();
    const DWORD start = panel.m_nCurrentMs;
    const auto began = std::chrono::steady_clock::now();
    view.reports = 0;
    PumpFor(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(seconds).count()));
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    panel.Pause();
    state.counters["lag_ms"] = static_cast<double>(wall.count()) - static_cast<double>(panel.m_nCurrentMs - start);
    state.counters["steps"] = static_cast<double>(view.reports);
  }
  panel.DestroyWindow();
  view.DestroyWindow();
  SetMessageBoxScriptMode(false);
  UiShutdown();
}
BENCHMARK(BM_PanelClockLagAfterAMinuteOfPlay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
