// Repainting the demo folder's page-walk page onto a stage-sized back buffer,
// as the view's paint does once the walk has reached the page's end.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/PageDocument.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Surface.h"
#include "tests/support/BenchFolders.h"

namespace {

void BM_RedrawWalkPage(benchmark::State& state) {
  const std::filesystem::path folder = bench_folders::ProgramFolder();
  if (folder.empty() || !std::filesystem::exists(folder / "qmdata" / "walk.qmd")) {
    state.SkipWithError("the demo program folder is not built");
    return;
  }
  CEngineApp app;
  app.m_strWorkDir = ToProgramPath(folder.string());
  app.m_strMediaDir = app.m_strWorkDir;
  CPageDocument doc(&app);
  doc.ReplaceStore(doc.m_site, app.m_strWorkDir + "\\qmdata\\walk.qmd");
  doc.m_bPagePresent = 1;
  doc.m_site.m_nCurObject = doc.m_site.m_nCount[0];
  // What the walk showed.
  for (int i = 0; i < doc.m_site.m_nCount[0]; ++i) {
    auto [object, kind] = doc.m_site.GetObjectAt(0, static_cast<SHORT>(i));
    if (object && !IsSwitchedOff(*object, kind)) SetShown(*object, kind);
  }
  Surface surface{800, 600};
  CDC dc;
  dc.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, 800, 600), nullptr);
  doc.RedrawPage(&dc);  // pictures read once, as the first paint does
  for (auto _ : state) benchmark::DoNotOptimize(doc.RedrawPage(&dc));
  state.counters["objects"] = doc.m_site.m_nCount[0];
}
BENCHMARK(BM_RedrawWalkPage)->Unit(benchmark::kMicrosecond);

}  // namespace
