// One full paint of the main menu on the 800 x 600 stage, headless: the
// snapshot into the back buffer, the back buffer onto the screen and every
// menu button on top. Run in the demo program folder the build made.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/media/AudioMixer.h"
#include "platform/ui/UiLoop.h"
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

void BM_PaintMainMenu(benchmark::State& state) {
  const fs::path folder = ProgramFolder();
  if (folder.empty() || !UiStartup(UiBackendKind::Headless)) {
    state.SkipWithError("run from the build folder: the demo program folder is missing");
    return;
  }
  AudioMixer::Instance().Start(AudioOutputKind::Null);
  SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
  {
    CQm2000App app;
    ConfigurationSources sources = ConfigurationSources::System();
    const CString program = ToProgramPath(folder.string());
    sources.currentDirectory = [program] { return program; };
    auto* doc = new CQm2000Doc(app, sources);
    auto* view = new CQm2000View;
    view->SetDocument(doc);
    CMainFrame* frame = CMainFrame::CreateWithView(view);
    app.m_pMainWnd = frame;
    app.m_startup.signIn = [](CQm2000App&) { return INT_PTR{IDOK}; };  // signed in
    view->OnInitialUpdate();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    int buttons = 0;
    for (int g = 0; g < doc->m_menu.m_nGroups; ++g) buttons += doc->m_menu.m_nItems[g];
    for (auto _ : state) {
      view->Invalidate(FALSE);
      view->UpdateWindow();
    }
    state.counters["buttons"] = buttons;
    frame->DestroyWindow();
  }
  SetMessageBoxHandler(nullptr);
  UiShutdown();
  AudioMixer::Instance().Stop();
}
BENCHMARK(BM_PaintMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
