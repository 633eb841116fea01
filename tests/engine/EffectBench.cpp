// One tick of a transition on a stage-sized picture, opaque and transparent,
// and the artistic text's off-screen rendering.

#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/PictureObjects.h"
#include "engine/TextObjects.h"
#include "platform/gdi/Surface.h"

namespace {

// The DC is attached to the surface by address, so the surface is declared first: it is built
// before the DC and destroyed after it.
struct Stage {
  Surface surface{800, 600};
  CDC dc;
  Stage() { dc.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, 800, 600), nullptr); }
};

// Effect `code` over a 640 x 480 picture, restarted whenever it ends.
void BM_EffectTick(benchmark::State& state) {
  Stage stage;
  CQMBmp2 pic(nullptr);
  // The place is 720 - 80 = 640 wide and 540 - 60 = 480 high, the size of the source picture.
  pic.m_rcObj = CRect(80, 60, 720, 540);
  pic.m_pSource = std::make_unique<CDib>();
  pic.m_pSource->Create24(640, 480);
  // Every byte is 0x7F, a mid grey, so no pixel equals the white key colour set below.
  std::fill(pic.m_pSource->m_pBits, pic.m_pSource->m_pBits + pic.m_pSource->m_nImageSize, 0x7F);
  pic.m_bTransparent = static_cast<BOOL>(state.range(1));
  pic.m_crKey = RGB(255, 255, 255);
  pic.BuildMasks(&stage.dc);
  pic.m_nShowEffect = static_cast<SHORT>(state.range(0));
  pic.m_nDuration = 0;
  pic.ResetEffect();
  for (auto _ : state) {
    // The restart happens inside the timed loop, so its cost is part of the measured tick.
    if (!pic.m_bRunning) pic.ResetEffect();
    pic.DrawWithEffect(&stage.dc);
  }
}
// Four effect codes times opaque (0) and transparent (1) make eight runs.
BENCHMARK(BM_EffectTick)->ArgsProduct({{1, 5, 14, 19}, {0, 1}});

void BM_ArtTextRender(benchmark::State& state) {
  Stage stage;
  CQMText2 art(nullptr);
  art.m_bShown = 1;
  art.m_rcObj = CRect(100, 100, 600, 160);
  art.m_lfFont.lfHeight = -40;
  art.m_strText = "Rainbow 渐变";
  // Argument 1 turns on the red gradient, 2 selects fill style 2, and 0 leaves both off as the
  // baseline.
  art.m_bGradRed = static_cast<BOOL>(state.range(0) == 1);
  art.m_nFillStyle = state.range(0) == 2 ? 2 : 0;
  for (auto _ : state) art.Draw(&stage.dc);
}
BENCHMARK(BM_ArtTextRender)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
