/*
 * Times three full-picture draws into an 800 x 600 memory bitmap: a 24-bit picture at its own
 * size, the same size of picture stretched, and a copy from one context to another. Contexts,
 * bitmaps and source bits are set up before the loop over state, so only the draw call is
 * measured.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gdi/GdiApi.h"

namespace {

// A 640 x 480 24-bit picture drawn 1:1, as backgrounds and pages are drawn.
void BM_StretchDIBits24OneToOne(benchmark::State& state) {
  const int w = 640, h = 480;
  BITMAPINFO info{};
  info.bmiHeader = {40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // No row padding is needed: 640 * 3 = 1920 is already a multiple of 4.
  std::vector<std::uint8_t> bits(static_cast<size_t>(w) * 3 * h);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 7);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&dc, 800, 600);
  dc.SelectObject(&bm);
  dc.SetStretchBltMode(COLORONCOLOR);
  for (auto _ : state) {
    dc.StretchDIBits(0, 0, w, h, 0, 0, w, h, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    // Makes the pixels count as used, so that the drawing cannot be optimised away.
    benchmark::DoNotOptimize(bm.GetSurface()->Data());
  }
}
BENCHMARK(BM_StretchDIBits24OneToOne)->Unit(benchmark::kMicrosecond);

// The same picture stretched to the stage, nearest neighbour.
void BM_StretchDIBits24Stretched(benchmark::State& state) {
  const int w = 640, h = 480;
  BITMAPINFO info{};
  info.bmiHeader = {40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> bits(static_cast<size_t>(w) * 3 * h, 0x55);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&dc, 800, 600);
  dc.SelectObject(&bm);
  // Both directions grow by 1.25, so about every fourth source pixel is drawn twice.
  for (auto _ : state) dc.StretchDIBits(0, 0, 800, 600, 0, 0, w, h, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}
BENCHMARK(BM_StretchDIBits24Stretched)->Unit(benchmark::kMicrosecond);

void BM_BitBltStage(benchmark::State& state) {
  CDC a, b;
  a.CreateCompatibleDC(nullptr);
  b.CreateCompatibleDC(nullptr);
  CBitmap ba, bb;
  ba.CreateCompatibleBitmap(&a, 800, 600);
  bb.CreateCompatibleBitmap(&b, 800, 600);
  a.SelectObject(&ba);
  b.SelectObject(&bb);
  for (auto _ : state) a.BitBlt(0, 0, 800, 600, &b, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BitBltStage)->Unit(benchmark::kMicrosecond);

}  // namespace
