// One animation tick of a moving frame on the stage, one frame of an animated
// page button from its held picture, and the preparation of a wide hatched
// line and of a hatched ellipse.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/AnimObjects.h"
#include "engine/LineObjects.h"
#include "engine/QMButton.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Surface.h"

namespace {

struct Stage {
  Surface surface{800, 600};
  CDC dc;
  Stage() { dc.AttachSurface(&surface, CPoint(0, 0), CRect(0, 0, 800, 600), nullptr); }
};

// A 24-bit strip of four 56 x 44 frames.
std::string StripFile() {
  const int w = 224, h = 44, stride = w * 3;
  std::string b(54 + static_cast<size_t>(stride) * h, '\x7F');
  auto put = [&](size_t at, unsigned v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = char((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<unsigned>(b.size()), 4);
  put(6, 0, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, w, 4);
  put(22, h, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(30, 0, 4);
  put(34, static_cast<unsigned>(stride * h), 4);
  put(38, 0, 16);
  const auto path = std::filesystem::temp_directory_path() / "qm_bench_strip.bmp";
  std::ofstream(path, std::ios::binary) << b;
  return path.string();
}

void BM_AnimationTick(benchmark::State& state) {
  Stage stage;
  CEngineApp app;
  app.m_sizeStage = CSize(800, 600);
  CQMAni ani(&app);
  const std::string file = StripFile();
  ani.m_strFile = ToProgramPath(file);
  ani.m_bShown = 1;
  ani.m_nFrameCount = 4;
  ani.m_nFramesPerPass = 600;
  ani.m_nFps = 10;
  ani.m_nPasses = -1;
  ani.m_nEndMode = 2;
  ani.m_bPath = 1;
  ani.m_bBackground = static_cast<BOOL>(state.range(0));
  ani.m_nPoints = 2;
  ani.m_points[0] = {20, 100};
  ani.m_points[1] = {720, 500};
  ani.Draw(&stage.dc);
  for (auto _ : state) benchmark::DoNotOptimize(ani.Step(&stage.dc));
  std::remove(file.c_str());
}
BENCHMARK(BM_AnimationTick)->Arg(0)->Arg(1);

// An animated page button's tick: the next frame of its strip (four frames of
// 224 x 11), drawn from the picture it already holds.
void BM_AnimatedButtonDraw(benchmark::State& state) {
  Stage stage;
  CEngineApp app;
  CQMButton button(&app);
  const std::string file = StripFile();
  button.m_strPicture = ToProgramPath(file);
  button.m_nLayout = 4;
  button.m_nFrames = 4;
  button.m_nResetState = 9;  // never the state: the frames go round
  button.m_bShown = 1;
  button.m_nPicX = button.m_nPicY = 100;
  button.Draw(&stage.dc);
  for (auto _ : state) button.Draw(&stage.dc);
  std::remove(file.c_str());
}
BENCHMARK(BM_AnimatedButtonDraw);

void BM_PrepareLineAndShape(benchmark::State& state) {
  Stage stage;
  CQMShape shape(nullptr);
  shape.m_nLineType = static_cast<int>(state.range(0));  // shapes: 2 ellipse
  shape.m_nWidth = 18;
  shape.m_nPenBrush = 3;
  shape.m_nFillStyle = 5;
  shape.m_crColor = RGB(200, 60, 50);
  shape.m_crFill = RGB(40, 150, 140);
  shape.m_strStartDecoration = "无修饰";
  shape.m_strEndDecoration = "箭头";
  shape.m_rcObj = CRect(100, 100, 700, 500);
  shape.m_nPoints = 2;
  shape.m_points[0] = {100, 100};
  shape.m_points[1] = {700, 500};
  for (auto _ : state) {
    if (state.range(1)) benchmark::DoNotOptimize(shape.Draw(&stage.dc));
    else benchmark::DoNotOptimize(shape.CQMLine::Draw(&stage.dc));
  }
}
// A 600 x 400 line with an arrow, and a 600 x 400 ellipse.
BENCHMARK(BM_PrepareLineAndShape)->Args({0, 0})->Args({2, 1});

}  // namespace
