// From DoModal to a prompt screen that answers (stage 7): an 800 x 600
// background and two buttons, read again for every screen as the program
// does after every answer. The first round warms the file cache.

#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/EngineApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "runtime/Dlgtmp.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ends itself as soon as it is ready, noting when that was.
class TimedScreen : public CDlgtmp {
 public:
  using CDlgtmp::CDlgtmp;
  Clock::time_point ready;

  BOOL OnInitDialog() override {
    BOOL result = CDlgtmp::OnInitDialog();
    ready = Clock::now();
    if (m_nInitStage == 7) EndDialog(IDOK);
    return result;
  }
};

void BM_PromptScreenOpensTo800x600(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  SetMessageBoxScriptMode(true, 0);
  {
    TempFolder folder;
    folder.Write("back.bmp", FlatBmpFile(800, 600));
    folder.Write("button.bmp", FlatBmpFile(120, 150));
    folder.Write("dlgcorrect.txt",
                 "[mainmenu]\r\nbackbmpfile{\\back.bmp,0,0,0,1,none,,}\r\ngroupnumber{1}\r\nitemnumber{2}\r\n"
                 "{a,\\button.bmp,100,500,2,0,none,none,note//$YESNO=YES;,0,100,500,220,550,EXIT}\r\n"
                 "{b,\\button.bmp,500,500,2,0,none,none,note//$YESNO=NO;,0,500,500,620,550,EXIT}\r\n");
    CEngineApp app;
    app.m_strProgramDir = app.m_strWorkDir = folder.Program();
    for (auto _ : state) {
      TimedScreen screen(&app);
      screen.m_strPromptFile = folder.Program("dlgcorrect.txt");
      const Clock::time_point start = Clock::now();
      if (screen.DoModal() != IDOK) {
        state.SkipWithError("the screen did not open");
        break;
      }
      state.SetIterationTime(std::chrono::duration<double>(screen.ready - start).count());
    }
  }
  SetMessageBoxScriptMode(false);
  UiShutdown();
}
BENCHMARK(BM_PromptScreenOpensTo800x600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
