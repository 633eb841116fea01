// One step of each transition effect on a 640 x 480 picture.

#include <benchmark/benchmark.h>

#include "media/Dib.h"
#include "media/DibEffect.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"

namespace {

// Times a single transition step, the middle one, drawn over and over into a memory surface. Both
// benchmarks build a 640 x 480 picture, 24-bit or run-length coded, and set up the effect before
// the timed loop, so only DrawStep is measured.
void EffectStep(benchmark::State& state) {
  const int w = 640, h = 480, effect = static_cast<int>(state.range(0));
  CDib dib;
  dib.Create24(w, h);
  for (DWORD i = 0; i < dib.m_nImageSize; ++i) dib.m_pBits[i] = static_cast<BYTE>(i * 7);
  Surface surface(w, h);
  CDC dc;
  dc.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, w, h), nullptr);
  DibEffect e(dib, &dc, 0, 0, w, h, 1.0f, effect);
  const int middle = e.StepCount() / 2;
  for (auto _ : state) e.DrawStep(middle);
  state.SetLabel("effect " + std::to_string(effect));
}
BENCHMARK(EffectStep)->DenseRange(1, 13)->Unit(benchmark::kMicrosecond);

// The same on a run-length picture, whose runs the drawing layer decodes.
void EffectStepRle8(benchmark::State& state) {
  const int w = 640, h = 480, effect = static_cast<int>(state.range(0));
  std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
  std::vector<BYTE> runs;
  for (int y = 0; y < h; ++y) {
    // A run's length is one byte, so a row of 640 takes five runs of 128; with the end-of-line
    // pair that is 12 bytes a row.
    for (int left = w; left > 0; left -= 128) runs.insert(runs.end(), {128, static_cast<BYTE>(y + left)});
    runs.insert(runs.end(), {0, 0});
  }
  // The end-of-bitmap pair must be in before the header records the size of runs.
  runs.insert(runs.end(), {0, 1});
  *header = BITMAPINFOHEADER{40, w, h, 1, 8, BI_RLE8, static_cast<DWORD>(runs.size()), 0, 0, 0, 0};
  // Growing block can move it and leave header dangling, so the header is filled in first.
  block.insert(block.end(), runs.begin(), runs.end());
  CDib dib;
  dib.AttachMemory(block.data(), FALSE, nullptr);
  Surface surface(w, h);
  CDC dc;
  dc.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, w, h), nullptr);
  DibEffect e(dib, &dc, 0, 0, w, h, 1.0f, effect);
  const int middle = e.StepCount() / 2;
  for (auto _ : state) e.DrawStep(middle);
}
BENCHMARK(EffectStepRle8)->Arg(2)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
