// The main view on the 800 x 600 stage, headless, in the demo program folder
// the build made: one full paint of the main menu (the snapshot into the back
// buffer, the back buffer onto the screen and every menu button on top), and
// a courseware page from its load message to the screen, and a seek on a
// timed sequence from the slider's release to the page repainted.

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "media/PrivateMessages.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/media/AudioMixer.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "engine/QMObj.h"
#include "runtime/DlgTSC.h"
#include "runtime/OprTS.h"
#include "shell/MainFrame.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"
#include "tests/support/BenchFolders.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() { return bench_folders::ProgramFolder(); }

// The program's main window on the demo folder, signed in, on its main menu.
class DemoMainWindow {
 public:
  explicit DemoMainWindow(const fs::path& folder) {
    AudioMixer::Instance().Start(AudioOutputKind::Null);
    SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    ConfigurationSources sources = ConfigurationSources::System();
    const CString program = ToProgramPath(folder.string());
    sources.currentDirectory = [program] { return program; };
    doc = new CQm2000Doc(app, sources);
    view = new CQm2000View;
    view->SetDocument(doc);
    frame = CMainFrame::CreateWithView(view);
    app.m_pMainWnd = frame;
    app.m_startup.signIn = [](CQm2000App&) { return INT_PTR{IDOK}; };  // signed in
    view->OnInitialUpdate();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
  }
  ~DemoMainWindow() {
    frame->DestroyWindow();
    SetMessageBoxHandler(nullptr);
    AudioMixer::Instance().Stop();
  }

  CQm2000App app;
  CQm2000Doc* doc = nullptr;
  CQm2000View* view = nullptr;
  CMainFrame* frame = nullptr;
};

void BM_PaintMainMenu(benchmark::State& state) {
  const fs::path folder = ProgramFolder();
  if (folder.empty() || !UiStartup(UiBackendKind::Headless)) {
    state.SkipWithError("run from the build folder: the demo program folder is missing");
    return;
  }
  {
    DemoMainWindow main(folder);
    int buttons = 0;
    for (int g = 0; g < main.doc->m_menu.m_nGroups; ++g) buttons += main.doc->m_menu.m_nItems[g];
    for (auto _ : state) {
      main.view->Invalidate(FALSE);
      main.view->UpdateWindow();
    }
    state.counters["buttons"] = buttons;
  }
  UiShutdown();
}
BENCHMARK(BM_PaintMainMenu)->Unit(benchmark::kMillisecond);

// One step of the main menu's animated star as its timer makes it: the
// tick's message dispatched as the loop dispatches it, then what it drew
// presented. The pixels presented a tick show what else was redrawn.
void BM_MainMenuStarTick(benchmark::State& state) {
  const fs::path folder = ProgramFolder();
  if (folder.empty() || !UiStartup(UiBackendKind::Headless)) {
    state.SkipWithError("the demo program folder is missing");
    return;
  }
  {
    DemoMainWindow main(folder);
    PumpFor(300);
    const long long pixels = PresentedPixels();
    const long long presents = PresentCount();
    for (auto _ : state) {
      ::SendMessage(main.view->GetSafeHwnd(), WM_TIMER, kViewTimerButtons, 0);
      PresentPendingDrawing();
    }
    const double ticks = static_cast<double>(state.iterations());
    state.counters["pixels"] = static_cast<double>(PresentedPixels() - pixels) / ticks;
    state.counters["presents"] = static_cast<double>(PresentCount() - presents) / ticks;
  }
  UiShutdown();
}
BENCHMARK(BM_MainMenuStarTick)->Unit(benchmark::kMicrosecond);

// A courseware page from its load message to the page on the screen: the
// page read, the menu page under it, the walk's first pass and the present.
void BM_LoadPageToPresented(benchmark::State& state, const char* page) {
  const fs::path folder = ProgramFolder();
  if (folder.empty() || !UiStartup(UiBackendKind::Headless)) {
    state.SkipWithError("run from the build folder: the demo program folder is missing");
    return;
  }
  {
    DemoMainWindow main(folder);
    const CString path = ToProgramPath((folder / "qmdata" / page).string());
    for (auto _ : state) {
      main.app.m_strCurrentDocument = path;
      ::SendMessage(main.view->GetSafeHwnd(), UM_LOADPAGE, 0, 0);
      main.view->UpdateWindow();
    }
    state.counters["objects"] = main.doc->m_site.m_nCount[0];
  }
  UiShutdown();
}
BENCHMARK_CAPTURE(BM_LoadPageToPresented, page5, "page5.qmd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPageToPresented, page6, "page6.qmd")->Unit(benchmark::kMillisecond);

// A timed sequence of 100 objects, one a second: texts, pictures and
// artistic texts with a transition each, on a stage-sized page.
std::string HundredObjectSequence() {
  std::string page = "<mavlen_data>\r\n<Version>Ver=1.0</Version>\r\n</mavlen_data>\r\n";
  page += "<QMTS,seq,0,0,0,0,0,,101000,1,,0>sf=0;endshow=false</QMTS>\r\n";
  for (int i = 0; i < 100; ++i) {
    const int left = 20 + (i % 10) * 76, top = 20 + (i / 10) * 35;
    const std::string rect = std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(left + 70) +
                             "," + std::to_string(top + 32);
    const std::string name = "ts_" + std::to_string(1000 + i * 1000) + "_" + std::to_string(i);
    const std::string step = std::to_string(i + 2);
    switch (i % 3) {
      case 0:
        page += "<QMText," + name + "," + rect + ",5457446,16777215,1,16,1,-16,0,0,0,400,0,0,0,134,0,0,0,2,宋体," +
                step + ",>apple 苹果</QMText>\r\n";
        break;
      case 1:
        page += "<QMBmp," + name + "," + rect + ",0,70,32,0,$bmp\\kite.bmp," + step + ",>\r\n";
        break;
      default:
        page += "<QMText2," + name + "," + rect + ",5664738,16777215,1,32,0,-20,0,0,0,700,0,0,0,134,0,0,0,2,黑体," +
                "0,0,0,0,0,0,,5,2,0," + step + ",>word 单词</QMText2>\r\n";
        break;
    }
  }
  page += "<QMTSEND,tsend,0,0,0,0,,102,>\r\n";
  return page;
}

// From the thumb's release (the slider tells the panel, the panel posts the
// seek) to the page repainted by the view: what is not due hidden, effects
// caught up, the page painted, what starts there started. The panel is
// paused, so its clock adds nothing.
void BM_SeekFromThumbReleaseToRepaintedPage(benchmark::State& state) {
  const fs::path folder = ProgramFolder();
  if (folder.empty() || !UiStartup(UiBackendKind::Headless)) {
    state.SkipWithError("run from the build folder: the demo program folder is missing");
    return;
  }
  {
    TempFolder temp("qm_seek");
    {
      std::ofstream out(temp.Host("seek.qmd"), std::ios::binary);
      out << HundredObjectSequence();
    }
    DemoMainWindow main(folder);
    main.app.m_strCurrentDocument = temp.Program("seek.qmd");
    PumpFor(300);  // the start-up's own messages first
    ::SendMessage(main.view->GetSafeHwnd(), UM_LOADPAGE, 0, 0);
    CDlgTSC* panel = main.view->GetPlaybackPanel();
    for (int i = 0; i < 200 && panel && !panel->IsOpen(); ++i) PumpFor(10);
    if (!panel || !panel->IsOpen()) {
      state.SkipWithError("the sequence's panel did not open");
    } else {
      panel->Pause();
      int position = 90000;
      for (auto _ : state) {
        // Back and forth, as a learner dragging the thumb.
        position = position == 90000 ? 30000 : 90000;
        panel->m_slider.SetPos(position);
        panel->m_slider.SendMessage(WM_LBUTTONUP, 0, 0);
        PumpPendingMessages();
        main.view->UpdateWindow();
      }
      // The last seek's page: what is due by then is shown.
      int shown = 0;
      for (const auto& object : main.doc->m_site.m_arrObjects[0])
        if (auto* o = dynamic_cast<CQMObj*>(object.get()); o && o->m_bShown && SequenceStartTime(o->m_strName) > 0) ++shown;
      state.counters["objects"] = main.doc->m_site.m_nCount[0];
      state.counters["position"] = panel->m_nCurrentMs;
      state.counters["shown"] = shown;
    }
  }
  UiShutdown();
}
BENCHMARK(BM_SeekFromThumbReleaseToRepaintedPage)->Unit(benchmark::kMillisecond);

}  // namespace
