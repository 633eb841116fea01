// The main view on the 800 x 600 stage, headless, in the demo program folder
// the build made: one full paint of the main menu (the snapshot into the back
// buffer, the back buffer onto the screen and every menu button on top), and
// a courseware page from its load message to the screen.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "media/PrivateMessages.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/media/AudioMixer.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "shell/MainFrame.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
  for (const fs::path& p : {fs::path("build/program"), fs::path("program"), fs::path(".")})
    if (fs::exists(p / "menufile.txt")) return fs::absolute(p);
  return {};
}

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

}  // namespace
