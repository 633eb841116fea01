// The one-shot transition effects: their steps, their pauses on a fake
// clock, and the whole picture in place at the end.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "media/Dib.h"
#include "media/DibEffect.h"
#include "platform/base/Clock.h"
#include "platform/gdi/PngWriter.h"
#include "tests/media/PictureSupport.h"

namespace {

constexpr std::uint32_t kBackground = 0x123456;

// A picture whose every pixel differs from its neighbours and from the
// background, with an asymmetric shape so that mirrored bands show.
std::uint32_t Pixel(int x, int y, int w, int h) {
  int r = x * 255 / std::max(w - 1, 1), g = y * 255 / std::max(h - 1, 1);
  int b = ((x / 8 + y / 8) % 2) ? 200 : 90;
  int dx = x - w / 3, dy = y - h / 3;
  if (dx * dx + dy * dy < (h / 5) * (h / 5)) b = 250, r = 250, g = 220;
  if (x > w * 2 / 3 && x < w * 2 / 3 + w / 16 && y > h / 2) r = g = b = 20;
  if (y > h * 3 / 4 && y < h * 3 / 4 + h / 16 && x > w * 2 / 3) r = g = b = 20;
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

void MakePicture(CDib& dib, int w, int h) {
  ASSERT_TRUE(dib.Create24(w, h));
  std::size_t stride = Stride(w, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = Pixel(x, y, w, h);
      BYTE* q = dib.m_pBits + stride * static_cast<std::size_t>(h - 1 - y) + x * 3;
      q[0] = static_cast<BYTE>(p);
      q[1] = static_cast<BYTE>(p >> 8);
      q[2] = static_cast<BYTE>(p >> 16);
    }
}

// Columns of the area that differ from the picture, and pixels outside the
// area that were drawn on.
struct Result {
  std::vector<int> wrongColumns;
  int drawnOutside = 0;
};

Result Compare(const Canvas& c, int x0, int y0, int w, int h) {
  Result r;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if (c.At(x0 + x, y0 + y) != Pixel(x, y, w, h)) {
        r.wrongColumns.push_back(x);
        break;
      }
  for (int y = 0; y < c.surface.Height(); ++y)
    for (int x = 0; x < c.surface.Width(); ++x) {
      bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
      if (!inside && c.At(x, y) != kBackground) ++r.drawnOutside;
    }
  return r;
}

TEST(DibEffect, EveryEffectEndsWithThePictureInPlace) {
  // 64 x 48: d = 50000 / 3072 = 16.28, so the pauses are 16, 65, 81 or 97 ms.
  struct Case {
    int effect, steps;
    DWORD pause;
  };
  const Case cases[] = {{1, 65, 16}, {2, 17, 97}, {3, 17, 97},  {4, 65, 16},  {5, 49, 16},
                        {6, 33, 65}, {7, 33, 97}, {8, 24, 97},  {9, 33, 81},  {10, 33, 97},
                        {11, 25, 97}, {12, 17, 97}, {13, 17, 30}};
  CDib dib;
  MakePicture(dib, 64, 48);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.effect);
    Canvas c(72, 56, kBackground);
    FakeSleep sleep;
    dib.ShowEffect(&c.dc, 3, 2, 64, 48, 1.0f, k.effect);
    EXPECT_EQ(sleep.pauses, std::vector<DWORD>(static_cast<size_t>(k.steps), k.pause));
    EXPECT_EQ(sleep.elapsedMs, static_cast<std::uint64_t>(k.steps) * k.pause);
    Result r = Compare(c, 3, 2, 64, 48);
    EXPECT_EQ(r.wrongColumns, std::vector<int>{});
    EXPECT_EQ(r.drawnOutside, 0);
  }
}

TEST(DibEffect, StepsAndPausesOfLargerPictures) {
  struct Case {
    int effect, w, h, steps;
    DWORD pause;
    std::vector<int> undrawn;  // columns the steps never reach
  };
  const Case cases[] = {
      {1, 100, 100, 101, 5, {}},
      {9, 640, 480, 321, 0, {}},   // columns stop after 320, rows after 240
      {13, 640, 16, 161, 30, {}},  // 30 ms fixed: 4.83 s
      // A half-width of 321 (odd) leaves column 322 between the two pages.
      {13, 643, 16, 161, 30, {322}},
      {7, 101, 20, 51, 148, {}},  // d = 24.75, 6d = 148.5
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "effect " << k.effect << " on " << k.w << " x " << k.h);
    CDib dib;
    MakePicture(dib, k.w, k.h);
    Canvas c(k.w, k.h, kBackground);
    FakeSleep sleep;
    dib.ShowEffect(&c.dc, 0, 0, k.w, k.h, 1.0f, k.effect);
    EXPECT_EQ(sleep.pauses.size(), static_cast<size_t>(k.steps));
    EXPECT_EQ(sleep.elapsedMs, static_cast<std::uint64_t>(k.steps) * k.pause);
    EXPECT_EQ(Compare(c, 0, 0, k.w, k.h).wrongColumns, k.undrawn);
  }
}

TEST(DibEffect, FirstStepsDrawFromTheMiddle) {
  CDib dib;
  MakePicture(dib, 101, 48);
  // Effect 7 at o = 0 draws column 50 twice; effect 8 starts at o = 1 with
  // rows 23 and 24 of a 48-high picture.
  for (int effect : {7, 8}) {
    Canvas c(101, 48, kBackground);
    FakeSleep sleep;
    int changed = -1;
    sleep.onPause = [&](int pause) {
      if (pause != 1) return;
      changed = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 101; ++x) changed += c.At(x, y) != kBackground;
    };
    dib.ShowEffect(&c.dc, 0, 0, 101, 48, 1.0f, effect);
    EXPECT_EQ(changed, effect == 7 ? 48 : 2 * 101) << effect;
  }
  Canvas c(101, 48, kBackground);
  DibEffect seven(dib, &c.dc, 0, 0, 101, 48, 1.0f, 7);
  seven.DrawStep(0);
  EXPECT_EQ(c.At(50, 10), Pixel(50, 10, 101, 48));
  EXPECT_EQ(c.At(49, 10), kBackground);
  EXPECT_EQ(c.At(51, 10), kBackground);
  DibEffect eight(dib, &c.dc, 0, 0, 101, 48, 1.0f, 8);
  eight.DrawStep(0);
  EXPECT_EQ(c.At(3, 23), Pixel(3, 23, 101, 48));
  EXPECT_EQ(c.At(3, 24), Pixel(3, 24, 101, 48));
  EXPECT_EQ(c.At(3, 22), kBackground);
}

TEST(DibEffect, NothingToPlayReturnsAtOnce) {
  CDib dib;
  MakePicture(dib, 32, 32);
  struct Case {
    const char* name;
    int a, b, effect;
    float zoom;
  };
  const Case cases[] = {{"zero width", 0, 32, 1, 1.0f},  {"zero height", 32, 0, 2, 1.0f},
                        {"negative", -32, 32, 13, 1.0f}, {"effect 0", 32, 32, 0, 1.0f},
                        {"effect 14", 32, 32, 14, 1.0f}, {"zoom 0", 32, 32, 9, 0.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(40, 40, kBackground);
    FakeSleep sleep;
    dib.ShowEffect(&c.dc, 0, 0, k.a, k.b, k.zoom, k.effect);
    EXPECT_TRUE(sleep.pauses.empty());
    EXPECT_EQ(Compare(c, 0, 0, 0, 0).drawnOutside, 0);
  }
  CDib empty;
  Canvas c(40, 40, kBackground);
  FakeSleep sleep;
  empty.ShowEffect(&c.dc, 0, 0, 32, 32, 1.0f, 1);
  EXPECT_TRUE(sleep.pauses.empty());
}

TEST(DibEffect, OffScreenAndTinyAreasDoNotFreeze) {
  CDib dib;
  MakePicture(dib, 48, 32);
  // Into a memory context nobody sees the steps: no pauses, same picture.
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&memory, 48, 32);
  memory.SelectObject(&bitmap);
  FakeSleep sleep;
  dib.ShowEffect(&memory, 0, 0, 48, 32, 1.0f, 13);
  EXPECT_TRUE(sleep.pauses.empty());
  EXPECT_EQ(bitmap.GetSurface()->Pixel(40, 20) & 0xFFFFFF, Pixel(40, 20, 48, 32));

  // A 2 x 2 area would pause 75 s a step; all pauses together stay within 10 s.
  CDib tiny;
  MakePicture(tiny, 2, 2);
  Canvas c(2, 2, kBackground);
  FakeSleep capped;
  tiny.ShowEffect(&c.dc, 0, 0, 2, 2, 1.0f, 2);
  EXPECT_EQ(capped.pauses.size(), 17u);
  EXPECT_LE(capped.elapsedMs, 10000u);
  EXPECT_GT(capped.elapsedMs, 9000u);
  EXPECT_EQ(Compare(c, 0, 0, 2, 2).wrongColumns, std::vector<int>{});
}

TEST(DibEffect, AnEffectOutOfTimeDrawsTheRestAtOnce) {
  // Effects 4 and 13 take a step per pixel column: on a wide picture the
  // drawing alone outlasts the bound. A clock that moves 50 ms per look
  // runs out after 200 looks, whatever the pauses.
  std::uint64_t now = 0;
  SetSteadyClockForTesting([&now] { return now += 50'000'000; });
  CDib dib;
  MakePicture(dib, 3000, 8);
  for (int effect : {4, 13}) {
    SCOPED_TRACE(effect);
    Canvas c(3010, 12, kBackground);
    FakeSleep sleep;
    dib.ShowEffect(&c.dc, 5, 2, 3000, 8, 1.0f, effect);
    EXPECT_LE(sleep.pauses.size(), 200u);
    EXPECT_GE(sleep.pauses.size(), 190u);
    Result r = Compare(c, 5, 2, 3000, 8);
    EXPECT_EQ(r.wrongColumns, std::vector<int>{});
    EXPECT_EQ(r.drawnOutside, 0);
  }
  SetSteadyClockForTesting({});
}

// A sheet of each effect's middle frame, for a person to look at. Set
// QM_EFFECT_SHEET to a file name to have it written as a PNG.
TEST(DibEffect, SheetOfMiddleFrames) {
  const char* path = std::getenv("QM_EFFECT_SHEET");
  if (!path) GTEST_SKIP() << "QM_EFFECT_SHEET not set";
  const int w = 160, h = 120, gap = 8, columns = 5;
  CDib dib;
  MakePicture(dib, w, h);
  Surface sheet(columns * (w + gap) + gap, 3 * (h + gap) + gap);
  std::fill(sheet.Data(), sheet.Data() + static_cast<size_t>(sheet.Width()) * sheet.Height(), 0xFFFFFF);
  for (int effect = 1; effect <= 13; ++effect) {
    Canvas c(w, h, 0x303030);
    DibEffect e(dib, &c.dc, 0, 0, w, h, 1.0f, effect);
    for (int i = 0; i <= e.StepCount() / 2; ++i) e.DrawStep(i);
    int ox = gap + ((effect - 1) % columns) * (w + gap), oy = gap + ((effect - 1) / columns) * (h + gap);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) sheet.SetPixel(ox + x, oy + y, c.At(x, y));
  }
  // The picture itself in the last place.
  Canvas whole(w, h);
  dib.Draw(&whole.dc, 0, 0, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sheet.SetPixel(gap + 3 * (w + gap) + x, gap + 2 * (h + gap) + y, whole.At(x, y));
  EXPECT_TRUE(WriteSurfacePng(sheet, path));
}

}  // namespace
