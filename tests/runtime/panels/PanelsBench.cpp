// The please-wait window as a whole book's export steps it: 3709 steps with
// nothing waiting in the queue, the bar from 0 to 37,090.

#include <benchmark/benchmark.h>

#include "platform/ui/UiLoop.h"
#include "runtime/panels/ProgressDlg.h"

namespace {

void BM_ProgressStepsOfABook(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  {
    // The window once: its fonts and clip are loaded before the work starts.
    CProgressDlg dlg;
    dlg.SetRange(0, 37090);
    dlg.Create(nullptr);
    dlg.StepIt();
    for (auto _ : state) {
      dlg.SetPos(0);
      for (int i = 0; i < 3709; ++i) benchmark::DoNotOptimize(dlg.StepIt());
    }
    dlg.DestroyWindow();
  }
  UiShutdown();
}
BENCHMARK(BM_ProgressStepsOfABook)->Unit(benchmark::kMillisecond);

}  // namespace
