// The picture objects: loading (the "jpg" twin, missing files, paths in
// capitals), the step size and period of each effect, every timed effect
// stepped to its end, transparency masks, and the step-finished message.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineMessages.h"
#include "engine/PictureObjects.h"
#include "tests/engine/HeadlessView.h"
#include "tests/engine/JpegTestFile.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/support/TestText.h"

namespace {

constexpr std::uint32_t kGround = 0x203040;
constexpr std::uint32_t kKey = 0xFF00FF;

// A picture of distinct pixels, with a key-coloured square in it.
std::uint32_t Pattern(int x, int y) {
  if (x >= 4 && x < 8 && y >= 4 && y < 8) return kKey;
  return static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 11) & 0xFF) << 8 | ((x + y) * 5 & 0x7F));
}

// A picture object with its file written to the scratch folder.
struct PictureFile {
  ScratchFolder folder;
  CString Bmp(const std::string& name, int w, int h) { return folder.Write(name, BmpBytes(w, h, Pattern)); }
};

// Runs ticks until the effect stops; the number of ticks that drew a step.
int RunToEnd(CQMBmp2& pic, CDC* dc, int* ticks = nullptr) {
  int steps = 0, n = 0;
  while (pic.m_bRunning && n < 100000) {
    if (pic.DrawWithEffect(dc) == 0) ++steps;
    ++n;
  }
  if (ticks) *ticks = n;
  return steps;
}

// The picture shown at (x, y), key pixels showing the ground when transparent.
bool ShowsPicture(const Canvas& c, int x, int y, int w, int h, bool transparent) {
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      std::uint32_t want = Pattern(px, py);
      if (transparent && want == kKey) want = kGround;
      if (c.At(x + px, y + py) != want) return false;
    }
  return true;
}

int Touched(const Canvas& c) {
  return c.Count([](std::uint32_t p) { return p != kGround; });
}

// ---- step size and period ------------------------------------------------

TEST(TransitionTiming, StepSizeAndPeriodForTheDistance) {
  struct Case {
    int code, w, h, seconds;
    int period, step, remainder;
  } cases[] = {
      {1, 640, 480, 2, 100, 31, 20},   // 2000 / (640 / 31) reaches 100 first
      {3, 640, 480, 2, 100, 23, 20},   // on the height: 480 / 23 = 20 steps
      {1, 640, 480, 0, 0, 1, 0},       // no duration: a pixel every tick
      {1, 1200, 10, 1, 0, 1200, 0},    // too many steps for a second: all at once
      {13, 300, 100, 1, 100, 14, 10},  // half the larger side, rounded up: 150
      {16, 301, 101, 1, 100, 5, 1},    // half the smaller side: 51
      {9, 100, 50, 2, 125, 1, 0},      // blinds: sixteen steps
      {19, 100, 50, 3, 187, 1, 0},
      {0, 100, 50, 5, 0, 1, 0},
      {1, 640, 480, -4, 0, 1, 0},      // a negative duration counts as none
      {25, 100, 50, 5, 0, 1, 0},       // outside the table
  };
  for (const Case& k : cases) {
    CQMBmp2 pic(nullptr);
    pic.m_pSource = std::make_unique<CDib>();
    ASSERT_TRUE(pic.m_pSource->Create24(k.w, k.h));
    pic.m_nShowEffect = static_cast<SHORT>(k.code);
    pic.m_nDuration = k.seconds;
    pic.InitEffect();
    EXPECT_EQ(pic.m_nPeriod, k.period) << k.code << " " << k.seconds;
    EXPECT_EQ(pic.m_nStepSize, k.step) << k.code << " " << k.seconds;
    EXPECT_EQ(pic.m_nRemainder, k.remainder) << k.code << " " << k.seconds;
  }
  CQMBmp2 blocks(nullptr);
  blocks.m_pSource = std::make_unique<CDib>();
  ASSERT_TRUE(blocks.m_pSource->Create24(100, 50));
  blocks.m_nShowEffect = 19;
  blocks.InitEffect();
  EXPECT_EQ(blocks.m_nBlocksX, 6);
  EXPECT_EQ(blocks.m_nBlocksY, 3);
  EXPECT_EQ(blocks.m_nBlockW, 16);
}

// Effect 1 over 640 pixels in 2 seconds: 21 steps, the last from 620 to 640,
// each due every tick; with 0 seconds, one pixel a tick.
TEST(TransitionTiming, TicksAndStepsToTheEnd) {
  struct Case {
    int code, w, h, seconds, steps, ticks;
  } cases[] = {
      {1, 640, 8, 2, 21, 21},
      {5, 12, 8, 0, 12, 12},
      {0, 12, 8, 3, 1, 1},
      {9, 40, 8, 0, 17, 17},
      {10, 8, 40, 2, 17, 17 * 2},  // a period of 125 ms: a step every other tick
      {19, 40, 40, 0, 17, 17},
      {13, 12, 8, 0, 7, 7},        // steps 0 to 6, ending at 6
      {15, 12, 8, 0, 4, 4},        // ends when the advance reaches 4
      {20, 12, 8, 3, 1, 1},        // outside the table: ends at once
      {-2, 12, 8, 3, 1, 1},
  };
  for (const Case& k : cases) {
    Canvas c(k.w + 4, k.h + 4, kGround);
    CQMBmp2 pic(nullptr);
    pic.m_rcObj = CRect(2, 2, 2 + k.w, 2 + k.h);
    pic.m_pSource = std::make_unique<CDib>();
    ASSERT_TRUE(pic.m_pSource->Create24(k.w, k.h));
    pic.m_nShowEffect = static_cast<SHORT>(k.code);
    pic.m_nDuration = k.seconds;
    pic.ResetEffect();
    std::vector<int> progress;
    int steps = 0, ticks = 0;
    while (pic.m_bRunning && ticks < 10000) {
      if (pic.DrawWithEffect(&c.dc) == 0) {
        ++steps;
        progress.push_back(pic.m_nProgress);
      }
      ++ticks;
    }
    EXPECT_EQ(steps, k.steps) << k.code;
    EXPECT_EQ(ticks, k.ticks) << k.code;
    if (k.code == 1) {
      ASSERT_EQ(progress.size(), 21u);
      EXPECT_EQ(progress[19], 620);
      EXPECT_EQ(progress[20], 640);
    }
    EXPECT_EQ(pic.DrawWithEffect(&c.dc), -1) << "no step once ended";
  }
}

// ---- every effect, stepped -------------------------------------------------

class EveryEffect : public ::testing::TestWithParam<int> {};

TEST_P(EveryEffect, AdvancesStepByStepAndEndsWithThePictureWhole) {
  const int code = GetParam();
  PictureFile files;
  const int W = 37, H = 23;  // odd sizes: the effects' halves and blocks do not fit
  for (int transparent = 0; transparent < 2; ++transparent) {
    Canvas c(W + 20, H + 20, kGround);
    CQMBmp2 pic(nullptr);
    pic.m_strFile = files.Bmp("p.bmp", W, H);
    pic.m_rcObj = CRect(10, 10, 10 + W, 10 + H);
    pic.m_bNaturalSize = 1;
    pic.m_bShown = 1;
    pic.m_nShowEffect = static_cast<SHORT>(code);
    pic.m_nDuration = 0;
    pic.m_bTransparent = transparent;
    pic.m_crKey = RGB(255, 0, 255);
    ASSERT_EQ(pic.Draw(&c.dc), 0);
    if (code == 0) {
      EXPECT_FALSE(pic.m_bRunning);
    } else {
      ASSERT_TRUE(pic.m_bRunning);
      EXPECT_EQ(Touched(c), 0) << "nothing before the first tick";
      // Half way, part of the picture shows and part does not.
      int ticks = 0;
      const int half = std::max(1, pic.EffectDistance() / 2);
      while (pic.m_bRunning && pic.m_nProgress < half && ticks < 1000) {
        pic.DrawWithEffect(&c.dc);
        ++ticks;
      }
      EXPECT_TRUE(pic.m_bRunning) << code;
      EXPECT_GT(Touched(c), 0) << code;
      EXPECT_FALSE(ShowsPicture(c, 10, 10, W, H, transparent)) << code;
      EXPECT_EQ(pic.Redraw(&c.dc), 1) << "busy while running";
      EXPECT_GT(RunToEnd(pic, &c.dc), 1) << code;
    }
    EXPECT_TRUE(ShowsPicture(c, 10, 10, W, H, transparent)) << code << " transparent " << transparent;
    // Nothing outside the object's rectangle.
    EXPECT_EQ(c.BoxOf([](std::uint32_t p) { return p != kGround; }).left >= 10, true) << code;
    CRect drawn = c.BoxOf([](std::uint32_t p) { return p != kGround; });
    EXPECT_TRUE(CRect(10, 10, 10 + W, 10 + H).PtInRect(drawn.TopLeft())) << code;
    EXPECT_LE(drawn.right, 10 + W) << code;
    EXPECT_LE(drawn.bottom, 10 + H) << code;
    EXPECT_EQ(pic.Redraw(&c.dc), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, EveryEffect, ::testing::Range(0, 20));

// Codes past the table and pictures of no size end at once, the picture shown.
TEST(Transition, CodesOutsideTheTableShowThePictureAtOnce) {
  PictureFile files;
  for (int code : {20, 21, 99, -1, 32767}) {
    Canvas c(40, 40, kGround);
    CQMBmp2 pic(nullptr);
    pic.m_strFile = files.Bmp("p.bmp", 20, 12);
    pic.m_rcObj = CRect(5, 5, 25, 17);
    pic.m_bShown = 1;
    pic.m_nShowEffect = static_cast<SHORT>(code);
    pic.m_nDuration = 5;
    EXPECT_EQ(pic.Draw(&c.dc), 0);
    EXPECT_FALSE(pic.m_bRunning) << code;
    EXPECT_TRUE(ShowsPicture(c, 5, 5, 20, 12, false)) << code;
  }
  // A rectangle of no size for a stretched picture: nothing to cover, ended.
  Canvas c(40, 40, kGround);
  CQMBmp2 empty(nullptr);
  empty.m_strFile = files.Bmp("p.bmp", 20, 12);
  empty.m_rcObj = CRect(5, 5, 5, 5);
  empty.m_bShown = 1;
  empty.m_nShowEffect = 1;
  empty.m_nDuration = 2;
  EXPECT_EQ(empty.Draw(&c.dc), 0);
  EXPECT_EQ(empty.DrawWithEffect(&c.dc), -1);
  EXPECT_FALSE(empty.m_bRunning);
}

TEST(Transition, MasksOfTheKeyColour) {
  CQMBmp2 pic(nullptr);
  pic.m_pSource = std::make_unique<CDib>();
  ASSERT_TRUE(pic.m_pSource->Create24(3, 2));
  // Bottom-up rows padded to 12 bytes: B, G, R.
  const BYTE rows[2][9] = {{1, 2, 3, 0, 0, 255, 9, 9, 9}, {0, 0, 255, 0, 0, 254, 0, 0, 255}};
  for (int r = 0; r < 2; ++r) std::copy(rows[r], rows[r] + 9, pic.m_pSource->m_pBits + r * 12);
  pic.m_crKey = RGB(255, 0, 0);
  pic.m_bTransparent = 1;
  pic.BuildMasks(nullptr);
  ASSERT_TRUE(pic.m_pMask && pic.m_pImage);
  const bool key[2][3] = {{false, true, false}, {true, false, true}};
  for (int r = 0; r < 2; ++r)
    for (int x = 0; x < 3; ++x)
      for (int b = 0; b < 3; ++b) {
        const BYTE mask = pic.m_pMask->m_pBits[r * 12 + x * 3 + b];
        const BYTE image = pic.m_pImage->m_pBits[r * 12 + x * 3 + b];
        EXPECT_EQ(mask, key[r][x] ? 255 : 0) << r << x;
        EXPECT_EQ(image, key[r][x] ? 0 : rows[r][x * 3 + b]) << r << x;
      }
  // Without the transparency flag there are no masks.
  pic.m_bTransparent = 0;
  pic.BuildMasks(nullptr);
  EXPECT_FALSE(pic.m_pMask);
}

TEST(Transition, KeyMatchingNoPixelDrawsOpaque) {
  PictureFile files;
  Canvas c(40, 40, kGround);
  CQMBmp2 pic(nullptr);
  pic.m_strFile = files.Bmp("p.bmp", 20, 12);
  pic.m_rcObj = CRect(5, 5, 25, 17);
  pic.m_bShown = 1;
  pic.m_bTransparent = 1;
  pic.m_crKey = RGB(1, 2, 3);
  ASSERT_EQ(pic.Draw(&c.dc), 0);
  EXPECT_TRUE(ShowsPicture(c, 5, 5, 20, 12, false));
}

// Stretched to the rectangle unless drawn at its own size.
TEST(Transition, StretchedToTheRectangle) {
  PictureFile files;
  Canvas c(60, 60, kGround);
  CQMBmp2 pic(nullptr);
  pic.m_strFile = files.Bmp("p.bmp", 20, 12);
  pic.m_rcObj = CRect(5, 5, 45, 29);
  pic.m_bShown = 1;
  ASSERT_EQ(pic.Draw(&c.dc), 0);
  EXPECT_EQ(pic.m_pSource->GetDimensions(), CSize(40, 24));
  EXPECT_EQ(c.At(5 + 2 * 3, 5 + 2 * 2), Pattern(3, 2));
  EXPECT_EQ(c.BoxOf([](std::uint32_t p) { return p != kGround; }), CRect(5, 5, 45, 29));
}

// ---- the step-finished message ---------------------------------------------

TEST(StepDone, WaitingEffectPostsAtItsEndOnly) {
  PictureFile files;
  for (int wait = 0; wait < 2; ++wait) {
    HeadlessView view;
    ASSERT_TRUE(view.Open(80, 60));
    CQMBmp2 pic(nullptr);
    pic.m_strFile = files.Bmp("p.bmp", 20, 12);
    pic.m_rcObj = CRect(5, 5, 25, 17);
    pic.m_bShown = 1;
    pic.m_nShowEffect = 7;
    pic.m_nDuration = 0;
    pic.m_bWait = wait;
    EXPECT_EQ(pic.Draw(view.Dc()), wait ? 1 : 0);
    while (pic.m_bRunning) {
      EXPECT_EQ(view.TakeMessages(UM_STEPDONE), 0);
      pic.DrawWithEffect(view.Dc());
    }
    EXPECT_EQ(view.TakeMessages(UM_STEPDONE), wait) << wait;
  }
}

// ---- loading -------------------------------------------------------------

TEST(PictureObject, ShowsTheJpegTwinOfAMissingBmp) {
  ScratchFolder folder;
  folder.Write("photo.jpg", JpegBytes(24, 16, 0, 200, 0));
  Canvas c(60, 40, kGround);
  CQMBmp pic(nullptr);
  pic.m_strFile = folder.ProgramPath("photo.bmp");
  pic.m_rcObj = CRect(3, 4, 50, 30);
  pic.m_bNaturalSize = 1;
  pic.m_bShown = 1;
  EXPECT_EQ(pic.Draw(&c.dc), 0);
  EXPECT_EQ(pic.m_cx, 24);
  EXPECT_EQ(pic.m_cy, 16);
  EXPECT_EQ(pic.m_strFile.Right(4), CString(".jpg"));
  const std::uint32_t p = c.At(10, 10);
  EXPECT_LT(p >> 16, 20u);
  EXPECT_GT((p >> 8) & 0xFF, 180u);
  EXPECT_EQ(c.BoxOf([](std::uint32_t q) { return q != kGround; }), CRect(3, 4, 27, 20));
}

// The message names the file and shows once; later draws show nothing.
TEST(PictureObject, MissingFileDrawsItsMessageOnce) {
  ScratchFolder folder;
  struct Case {
    bool moving;
  } cases[] = {{false}, {true}};
  for (const Case& k : cases) {
    Canvas c(300, 60, kGround);
    std::unique_ptr<CQMBmp> pic = k.moving ? std::make_unique<CQMBmp2>(nullptr) : std::make_unique<CQMBmp>(nullptr);
    pic->m_strFile = folder.ProgramPath("none.bmp");
    pic->m_rcObj = CRect(10, 20, 200, 50);
    pic->m_bShown = 1;
    const int first = k.moving ? static_cast<CQMBmp2*>(pic.get())->Draw(&c.dc) : pic->Draw(&c.dc);
    EXPECT_EQ(first, -1);
    const CRect message = c.BoxOf([](std::uint32_t p) { return p != kGround; });
    ASSERT_FALSE(message.IsRectEmpty());
    EXPECT_GE(message.left, 10);
    EXPECT_GE(message.top, 20);
    EXPECT_LT(message.top, 36);
    Canvas again(300, 60, kGround);
    const int second = k.moving ? static_cast<CQMBmp2*>(pic.get())->Draw(&again.dc) : pic->Draw(&again.dc);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Touched(again), 0);
  }
}

// A path in capitals is read once: later draws keep the picture held.
TEST(PictureObject, UnchangedPathIsNotReadAgain) {
  ScratchFolder folder;
  folder.Write("pic.bmp", BmpBytes(20, 12, Pattern));
  CQMBmp pic(nullptr);
  pic.m_strFile = folder.ProgramPath("PIC.BMP");
  pic.m_rcObj = CRect(0, 0, 20, 12);
  pic.m_bShown = 1;
  Canvas c(20, 12, kGround);
  ASSERT_EQ(pic.Draw(&c.dc), 0);
  EXPECT_EQ(pic.m_strLoaded, pic.m_strFile);
  std::filesystem::remove(folder.path() / "pic.bmp");
  Canvas again(20, 12, kGround);
  EXPECT_EQ(pic.Draw(&again.dc), 0);
  EXPECT_TRUE(ShowsPicture(again, 0, 0, 20, 12, false));
  // Redraw ignores the shown flag.
  pic.m_bShown = 0;
  Canvas hidden(20, 12, kGround);
  EXPECT_EQ(pic.Draw(&hidden.dc), 3);
  EXPECT_EQ(Touched(hidden), 0);
  EXPECT_EQ(pic.Redraw(&hidden.dc), 0);
  EXPECT_TRUE(ShowsPicture(hidden, 0, 0, 20, 12, false));
}

// The one-shot display effect plays to its end: the picture is whole, at its
// own size (a memory context: the effect does not pause between steps).
TEST(PictureObject, DisplayEffectEndsWithThePictureWhole) {
  ScratchFolder folder;
  folder.Write("pic.bmp", BmpBytes(20, 12, Pattern));
  for (SHORT effect : {1, 6, 12}) {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(40, 30, 1, 32, nullptr));
    memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 40, 30, RGB(0x20, 0x30, 0x40));
    CQMBmp pic(nullptr);
    pic.m_strFile = folder.ProgramPath("pic.bmp");
    pic.m_rcObj = CRect(6, 7, 30, 20);
    pic.m_bShown = 1;
    pic.m_nShowEffect = effect;
    EXPECT_EQ(pic.Draw(&memory), 0);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(Px(memory.GetPixel(6 + x, 7 + y)), Pattern(x, y)) << effect;
    EXPECT_EQ(Px(memory.GetPixel(26, 7)), kGround) << effect;
  }
}

TEST(PictureObject, HitTests) {
  CQMBmp pic(nullptr);
  pic.m_rcObj = CRect(10, 20, 50, 60);
  struct Case {
    int x, y;
    bool hit, handle;
  } cases[] = {{10, 20, true, true},  {49, 59, true, true},  {50, 40, false, false}, {30, 60, false, false},
               {17, 27, true, true},  {18, 27, true, false}, {42, 52, true, true},   {41, 52, true, false},
               {9, 20, false, false}};
  for (const Case& k : cases) {
    EXPECT_EQ(pic.HitTest(k.x, k.y), k.hit) << k.x << "," << k.y;
    EXPECT_EQ(pic.HitHandle(k.x, k.y), k.handle) << k.x << "," << k.y;
  }
}

}  // namespace
