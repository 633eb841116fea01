// DrawText of a 20-character Chinese line once its glyphs are cached.

#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/gdi/text/TextRenderer.h"

namespace {

// A positive height asks for the cell height rather than the em. The width is half of it, so at 16
// the Latin letters average 8 pixels.
LOGFONT Song(int height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = height / 2;
  lf.lfWeight = FW_LIGHT;
  lf.lfCharSet = GB2312_CHARSET;
  std::strcpy(lf.lfFaceName, "宋体");
  return lf;
}

void BM_DrawTextChinese20(benchmark::State& state) {
  Surface surface(800, 600);
  const LOGFONT font = Song(16);
  const char* text = "我们每天学习十个英语单词并且认真复习它们";
  TextPaint paint;
  paint.color = RGB(80, 50, 200);
  paint.aliased = state.range(0) != 0;
  const RECT clip{0, 0, 800, 600};
  RECT rect{10, 10, 400, 40};
  DrawGbkDrawText(surface, clip, font, text, rect, 0x8925, paint);  // fills the caches
  for (auto _ : state) {
    // A fresh rectangle for each round, so that every iteration lays out the same input whatever
    // the call does to its argument.
    RECT r{10, 10, 400, 40};
    benchmark::DoNotOptimize(DrawGbkDrawText(surface, clip, font, text, r, 0x8925, paint));
  }
}
// The argument selects aliased text with 1 and smoothed text with 0.
BENCHMARK(BM_DrawTextChinese20)->Arg(1)->Arg(0);

void BM_MeasureChinese20(benchmark::State& state) {
  const LOGFONT font = Song(16);
  const char* text = "我们每天学习十个英语单词并且认真复习它们";
  // One call before timing, so that the loop doesn't include the first use of the font.
  MeasureGbkText(font, text);
  for (auto _ : state) benchmark::DoNotOptimize(MeasureGbkText(font, text));
}
BENCHMARK(BM_MeasureChinese20);

}  // namespace
