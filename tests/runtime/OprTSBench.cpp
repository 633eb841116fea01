// A seek on a timed sequence of 100 text objects, from the slider's release
// to the page repainted: what is not due hidden, effects caught up, the due
// objects drawn on an 800 x 600 back buffer, what starts there started.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/EngineApp.h"
#include "engine/MediaObjects.h"
#include "engine/PageDocument.h"
#include "engine/TextObjects.h"
#include "platform/ui/UiLoop.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"
#include "runtime/OprTS.h"

namespace {

void BM_SeekOnAHundredObjectSequence(benchmark::State& state) {
  UiStartup(UiBackendKind::Headless);
  CEngineApp app;
  CPageDocument doc(&app);
  COprTS performer(doc);
  doc.m_pSequence = &performer;
  doc.m_bPagePresent = 1;
  auto ts = std::make_unique<CQMTS>(&app);
  ts->m_nKept = 100000;
  CQMTS* sequence = ts.get();
  doc.m_site.AddObject(0, std::move(ts), QMK_TS);
  for (int i = 0; i < 100; ++i) {
    auto text = std::make_unique<CQMText>(&app);
    text->m_strName.Format("ts_%d_t", 100 + i * 1000);
    text->m_strText = "apple 苹果";
    text->m_rcObj = CRect(20 + (i % 10) * 70, 20 + (i / 10) * 50, 90 + (i % 10) * 70, 60 + (i / 10) * 50);
    doc.m_site.AddObject(0, std::move(text), QMK_TEXT);
  }
  doc.m_site.AddObject(0, std::make_unique<CQMTSEnd>(&app), QMK_TSEND);
  performer.BeginSequence(doc.m_site, *sequence, 0);
  Surface surface(800, 600);
  CDC back;
  back.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, 800, 600), nullptr);
  DWORD position = 90000;
  for (auto _ : state) {
    // Back and forth between two places, as a learner dragging the thumb.
    position = position == 90000 ? 30000 : 90000;
    performer.ShowAt(position);
    performer.CatchUpEffects(position, &back, true);
    back.FillSolidRect(CRect(0, 0, 800, 600), RGB(255, 255, 255));
    performer.RedrawTo(static_cast<DWORD>(performer.Length()), &back);
    performer.RestartFrom(position - 1);
    benchmark::DoNotOptimize(performer.PlayTo(position, &back));
  }
  UiShutdown();
}
BENCHMARK(BM_SeekOnAHundredObjectSequence)->Unit(benchmark::kMillisecond);

}  // namespace
