// Costs of the window layer's loop: a posted message from post to handler,
// and composing a stage-sized window with children after a drawing.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/Wnd.h"

namespace {

class CCounting : public CWnd {
 public:
  long long handled = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Handled without the base class, so the figure covers the queue and the dispatch, not default
    // processing.
    if (message == WM_USER + 1) {
      ++handled;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

void BM_PostAndDispatch(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  {
    // The inner scope destroys the window before UiShutdown takes the layer down. The compose
    // benchmark does the same.
    CCounting wnd;
    wnd.CreateEx(0, nullptr, "bench", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    for (auto _ : state) {
      wnd.PostMessage(WM_USER + 1);
      // Pumping after each post keeps the queue from growing, so an iteration measures one
      // message.
      PumpPendingMessages();
    }
    benchmark::DoNotOptimize(wnd.handled);
  }
  UiShutdown();
}
BENCHMARK(BM_PostAndDispatch);

void BM_ComposeStageWithChildren(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  {
    CWnd stage;
    stage.CreateEx(0, nullptr, "stage", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    std::vector<std::unique_ptr<CWnd>> children;
    for (int i = 0; i < 10; ++i) {
      children.push_back(std::make_unique<CWnd>());
      // Each child is 200 by 150 and shifted by (70, 50), so neighbours overlap. The last one
      // starts at (630, 450) and runs 30 pixels past the stage's right edge, which brings clipping
      // into the measurement.
      children.back()->CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                CRect(i * 70, i * 50, i * 70 + 200, i * 50 + 150), &stage, 100 + i);
    }
    // Handles what creation left pending, so it isn't charged to the first iteration.
    PumpPendingMessages();
    int x = 0;
    for (auto _ : state) {
      {
        CClientDC dc(&stage);
        // The square moves one pixel per round and wraps at 700, so its right edge reaches at most
        // 719 and stays on the 800 pixel stage.
        dc.FillSolidRect(x++ % 700, 10, 20, 20, RGB(200, 0, 0));
      }
      // Presents at once, after the context's scope has closed, so each drawing is composed in its
      // own iteration.
      PresentPendingDrawing();
    }
  }
  UiShutdown();
}
BENCHMARK(BM_ComposeStageWithChildren);

}  // namespace

