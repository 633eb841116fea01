// The animation object: its path and holds, the tick at which each frame is
// shown, the key colour, the end states, the step-finished message,
// synchronous play, and the records it refuses.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/AnimObjects.h"
#include "engine/EngineMessages.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/HeadlessView.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/support/TestText.h"

namespace {

constexpr std::uint32_t kFrameColours[] = {0xC03020, 0x20A040, 0x3050D0, 0xE0C020};
constexpr std::uint32_t kKeyPixel = 0x0000FF;  // pure blue: its value as the object compares it is 0x0000FF

// The ground: a pattern, so that a restored or see-through pixel is the one that lay there.
std::uint32_t Ground(int x, int y) { return static_cast<std::uint32_t>(0x101010 + ((x * 5 + y * 3) % 64) * 0x010101); }

struct Stage : Canvas {
  Stage(int w = 200, int h = 150, HWND owner = nullptr) : Canvas(w, h, 0, owner) { Paint(); }
  void Paint() {
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x) surface.SetPixel(x, y, Ground(x, y));
  }
  bool IsGround(int x, int y, int w, int h) const {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (At(i, j) != Ground(i, j)) return false;
    return true;
  }
  // Frame k drawn with its top-left at (x, y): its colour, and the ground
  // through its key-coloured centre.
  bool ShowsFrame(int k, int x, int y, int size) const {
    for (int j = 0; j < size; ++j)
      for (int i = 0; i < size; ++i) {
        const bool centre = i >= 2 && i < size - 2 && j >= 2 && j < size - 2;
        const std::uint32_t want = centre ? Ground(x + i, y + j) : kFrameColours[k];
        if (At(x + i, y + j) != want) return false;
      }
    return true;
  }
  // Top-left of the pixels in a frame colour (-1, -1 when none).
  CPoint FrameAt() const {
    const CRect box = BoxOf([](std::uint32_t p) {
      for (std::uint32_t c : kFrameColours)
        if (p == c) return true;
      return false;
    });
    return box.IsRectEmpty() ? CPoint(-1, -1) : box.TopLeft();
  }
};

// A strip of `frames` square frames in the frame colours, each with a key-coloured centre.
std::string Strip(int frames, int size) {
  return BmpBytes(frames * size, size, [size](int x, int y) {
    const int i = x % size;
    const bool centre = i >= 2 && i < size - 2 && y >= 2 && y < size - 2;
    return centre ? kKeyPixel : kFrameColours[x / size % 4];
  });
}

// An 8-bit strip, which the object cannot compose.
std::string EightBitStrip(int w, int h) {
  const int stride = (w + 3) & ~3;
  const std::uint32_t image = static_cast<std::uint32_t>(stride * h), offset = 54 + 1024, size = offset + image;
  std::string b(size, '\0');
  auto put = [&](size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = char((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, size, 4);
  put(10, offset, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(w), 4);
  put(22, static_cast<std::uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 8, 2);
  put(34, image, 4);
  for (int i = 0; i < 256; ++i) put(54 + static_cast<size_t>(i) * 4, static_cast<std::uint32_t>(i * 0x010101), 4);
  return b;
}

struct AniFixture {
  ScratchFolder folder;
  CEngineApp app;
  CQMAni ani{&app};
  AniFixture(int frames = 2, int size = 8) {
    app.m_sizeStage = CSize(200, 150);
    ani.m_strFile = folder.Write("strip.bmp", Strip(frames, size));
    ani.m_bShown = 1;
    ani.m_nFrameCount = static_cast<SHORT>(frames);
    ani.m_nFps = 10;
    ani.m_nPasses = 1;
    ani.m_nEndMode = 2;
    ani.m_crKey = 0x0000FF;
    ani.m_rcObj = CRect(5, 5, 50, 50);
  }
  void Path(std::vector<POINT> points, bool follow) {
    ani.m_nPoints = static_cast<SHORT>(points.size());
    for (size_t i = 0; i < points.size(); ++i) ani.m_points[i] = points[i];
    ani.m_bPath = follow ? 1 : 0;
  }
  std::vector<CPoint> Positions() const {
    return std::vector<CPoint>(ani.m_positions.begin(), ani.m_positions.begin() + ani.m_nPositions);
  }
  std::vector<int> Holds() const {
    return std::vector<int>(ani.m_holds.begin(), ani.m_holds.begin() + ani.m_nPositions);
  }
};

struct BoxCatcher {
  std::vector<CString> texts;
  BoxCatcher() {
    SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      texts.emplace_back(text ? text : "");
      return IDOK;
    });
  }
  ~BoxCatcher() { SetMessageBoxHandler({}); }
};

struct SleepRecorder {
  std::vector<DWORD> sleeps;
  SleepRecorder() {
    SetSleepHook([this](DWORD ms) { sleeps.push_back(ms); });
  }
  ~SleepRecorder() { SetSleepHook({}); }
};

// ---- the path ------------------------------------------------------------

TEST(AnimPath, PositionsAndHolds) {
  struct Case {
    const char* name;
    std::vector<POINT> points;
    bool follow;
    int F;
    std::vector<CPoint> positions;
    std::vector<int> holds;
  } cases[] = {
      {"pixel walk", {{0, 0}, {10, 5}}, true, 11,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}},
       std::vector<int>(11, 1)},
      {"walk along the longer axis", {{0, 0}, {-2, -6}}, true, 7,
       {{0, 0}, {0, -1}, {0, -2}, {-1, -3}, {-1, -4}, {-1, -5}, {-2, -6}}, std::vector<int>(7, 1)},
      {"points held, extras spread", {{0, 0}, {30, 0}, {60, 0}, {90, 0}}, false, 10,
       {{0, 0}, {30, 0}, {60, 0}, {90, 0}}, {3, 2, 3, 2}},
      {"thinned, first and last kept", {{0, 0}, {100, 0}}, true, 5,
       {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}}, {1, 1, 1, 1, 1}},
      {"one frame: the end", {{0, 0}, {100, 0}}, true, 1, {{100, 0}}, {1}},
      {"no frames count as one", {{0, 0}, {100, 0}}, true, 0, {{100, 0}}, {1}},
      {"equal points walk nothing", {{7, 7}, {7, 7}, {9, 7}}, true, 3, {{7, 7}, {8, 7}, {9, 7}}, {1, 1, 1}},
      {"no point: the rectangle's corner", {}, true, 4, {{5, 5}}, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AniFixture f;
    f.Path(c.points, c.follow);
    f.ani.m_nFramesPerPass = static_cast<SHORT>(c.F);
    f.ani.ComputePath();
    EXPECT_EQ(f.Positions(), c.positions);
    EXPECT_EQ(f.Holds(), c.holds);
  }
}

TEST(AnimPath, LongPathsStayInTheirTables) {
  // 64 points 3000 pixels apart walk far more pixels than the tables hold.
  std::vector<POINT> zigzag;
  for (int i = 0; i < 64; ++i) zigzag.push_back({i % 2 ? 3000 : 0, i * 10});
  struct Case {
    int F;
    int positions;
  } cases[] = {{32767, 1024}, {2000, 1024}, {1024, 1024}, {500, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.F);
    AniFixture f;
    f.Path(zigzag, true);
    f.ani.m_nFramesPerPass = static_cast<SHORT>(c.F);
    f.ani.ComputePath();
    ASSERT_EQ(f.ani.m_nPositions, c.positions);
    const std::vector<int> holds = f.Holds();
    EXPECT_EQ(std::accumulate(holds.begin(), holds.end(), 0), c.F);  // a pass still shows F frames
    EXPECT_EQ(f.Positions().front(), CPoint(0, 0));
    EXPECT_EQ(f.Positions().back(), CPoint(zigzag.back()));  // the path still ends at its last point
  }
}

// ---- ticks ---------------------------------------------------------------

// Runs the animation tick by tick; the ticks at which a frame was drawn,
// where it was, and the tick that ended the last pass.
struct TickLog {
  std::vector<int> ticks;
  std::vector<CPoint> where;
  int endTick = 0;
};

TickLog Play(AniFixture& f, Stage& stage, int maxTicks = 400) {
  TickLog run;
  EXPECT_EQ(f.ani.Draw(&stage.dc), 0);
  for (int tick = 1; tick <= maxTicks; ++tick) {
    const int shownBefore = f.ani.m_nFramesShown;
    const int result = f.ani.Step(&stage.dc);
    if (result == 1) {
      run.endTick = tick;
      break;
    }
    if (result == 0 && f.ani.m_nFramesShown != 0 && f.ani.m_nFramesShown != shownBefore) {
      run.ticks.push_back(tick);
      run.where.push_back(stage.FrameAt());
    }
  }
  return run;
}

TEST(AnimTicks, EachFrameAtTheTickItsRateGives) {
  // The first frame of a pass counts 30 ms, every further tick 100 ms, and a
  // frame is due once a whole period has gathered.
  const std::vector<POINT> walk = {{0, 0}, {10, 5}};
  const std::vector<POINT> four = {{0, 0}, {30, 0}, {60, 0}, {90, 0}};
  auto series = [](int first, int gap, int count) {
    std::vector<int> t;
    for (int i = 0; i < count; ++i) t.push_back(i == 0 ? 1 : (i == 1 ? 1 + first : t.back() + gap));
    return t;
  };
  auto positions = [](const std::vector<POINT>& p, const std::vector<int>& holds) {
    std::vector<CPoint> out;
    for (size_t i = 0; i < p.size(); ++i)
      for (int k = 0; k < holds[i]; ++k) out.emplace_back(p[i].x + 20, p[i].y + 20);
    return out;
  };
  const std::vector<POINT> walked = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2},
                                     {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}};
  struct Case {
    const char* name;
    int fps, F, passes;
    std::vector<POINT> path;
    bool follow;
    std::vector<int> ticks;
    std::vector<CPoint> where;
    int endTick;
  } cases[] = {
      {"10 a second: every tick", 10, 11, 1, walk, true, series(1, 1, 11),
       positions(walked, std::vector<int>(11, 1)), 12},
      {"4 a second: every third tick", 4, 11, 1, walk, true, series(3, 3, 11),
       positions(walked, std::vector<int>(11, 1)), 34},
      {"9 a second: one tick, then two", 9, 11, 1, walk, true, series(1, 2, 11),
       positions(walked, std::vector<int>(11, 1)), 22},
      {"5 a second, held points", 5, 10, 1, four, false, series(2, 2, 10), positions(four, {3, 2, 3, 2}), 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AniFixture f(1);
    std::vector<POINT> path = c.path;
    for (POINT& p : path) p = {p.x + 20, p.y + 20};
    f.Path(path, c.follow);
    f.ani.m_nFps = static_cast<SHORT>(c.fps);
    f.ani.m_nFramesPerPass = static_cast<SHORT>(c.F);
    f.ani.m_nPasses = c.passes;
    Stage stage;
    const TickLog run = Play(f, stage);
    EXPECT_EQ(run.ticks, c.ticks);
    EXPECT_EQ(run.where, c.where);
    EXPECT_EQ(run.endTick, c.endTick);
  }
}

TEST(AnimTicks, PassesFollowEachOtherAfterAPauseTick) {
  AniFixture f(1);
  f.Path({{20, 20}, {60, 20}, {100, 20}}, false);
  f.ani.m_nFramesPerPass = 3;
  f.ani.m_nPasses = 2;
  Stage stage;
  const TickLog run = Play(f, stage);
  // Pass 1 at ticks 1 to 3; tick 4 ends it; pass 2 at ticks 5 to 7; tick 8 ends the last.
  EXPECT_EQ(run.ticks, (std::vector<int>{1, 2, 3, 5, 6, 7}));
  EXPECT_EQ(run.endTick, 8);
  EXPECT_FALSE(f.ani.m_bActive);
  // A finished animation takes no more ticks.
  EXPECT_EQ(f.ani.Step(&stage.dc), -1);
  EXPECT_EQ(f.ani.m_nFramesShown, 0);
}

// ---- frames over the page ------------------------------------------------

TEST(AnimFrames, KeyPixelsShowThePageAndFramesFollowEachOther) {
  AniFixture f(2);
  f.Path({{40, 30}}, false);
  f.ani.m_nFramesPerPass = 3;
  f.ani.m_nEndMode = 3;
  Stage stage;
  ASSERT_EQ(f.ani.Draw(&stage.dc), 0);
  EXPECT_TRUE(stage.IsGround(0, 0, 200, 150));  // Draw starts; the first tick shows
  EXPECT_EQ(f.ani.Step(&stage.dc), 0);
  EXPECT_TRUE(stage.ShowsFrame(0, 40, 30, 8));
  EXPECT_EQ(f.ani.Step(&stage.dc), 0);
  EXPECT_TRUE(stage.ShowsFrame(1, 40, 30, 8));
  EXPECT_EQ(f.ani.Step(&stage.dc), 0);
  EXPECT_TRUE(stage.ShowsFrame(0, 40, 30, 8));  // back to the strip's first frame
  EXPECT_TRUE(stage.IsGround(0, 0, 40, 150));
  EXPECT_EQ(f.ani.Step(&stage.dc), 1);
}

TEST(AnimFrames, TheKeyIsComparedAsBlueGreenRed) {
  // Key 0x0000FF: pixels whose blue byte is 0xFF and the others 0 are see-through; pure red is not.
  ScratchFolder folder;
  CEngineApp app;
  CQMAni ani(&app);
  ani.m_strFile = folder.Write("s.bmp", BmpBytes(4, 1, [](int x, int) {
    return std::uint32_t{x < 2 ? 0x0000FFu : 0xFF0000u};
  }));
  ani.m_bShown = 1;
  ani.m_nFrameCount = 1;
  ani.m_nFramesPerPass = 1;
  ani.m_nPasses = 1;
  ani.m_nFps = 10;
  ani.m_crKey = 0x0000FF;
  ani.m_nPoints = 1;
  ani.m_points[0] = {10, 10};
  Stage stage;
  ASSERT_EQ(ani.Draw(&stage.dc), 0);
  ani.Step(&stage.dc);
  EXPECT_EQ(stage.At(10, 10), Ground(10, 10));
  EXPECT_EQ(stage.At(11, 10), Ground(11, 10));
  EXPECT_EQ(stage.At(12, 10), 0xFF0000u);
  EXPECT_EQ(stage.At(13, 10), 0xFF0000u);
}

TEST(AnimFrames, OnTheSavedStageTheFrameShowsThePageAsItWasWhenItStarted) {
  AniFixture f(1);
  f.Path({{30, 30}, {40, 30}}, true);
  f.ani.m_bBackground = 1;
  f.ani.m_nFramesPerPass = 11;
  Stage stage;
  ASSERT_EQ(f.ani.Draw(&stage.dc), 0);
  // Drawn on the page after the start: the frame's see-through centre does not show it.
  stage.dc.FillSolidRect(0, 0, 200, 150, RGB(255, 255, 255));
  f.ani.Step(&stage.dc);
  EXPECT_TRUE(stage.ShowsFrame(0, 30, 30, 8));
  f.ani.Step(&stage.dc);
  EXPECT_TRUE(stage.ShowsFrame(0, 31, 30, 8));
}

// ---- end states ------------------------------------------------------------

TEST(AnimEnd, EachEndModeLeavesItsFrame) {
  // Four positions apart, one frame each, the strip's frames 0, 1, 0, 1.
  const std::vector<POINT> at = {{10, 10}, {40, 10}, {70, 10}, {100, 10}};
  struct Case {
    int mode;
    std::vector<int> frameAt;  // frame left at each position, -1 for the page
  } cases[] = {
      {1, {0, -1, -1, -1}},
      {2, {-1, -1, -1, 1}},
      {3, {0, 1, 0, 1}},
      {0, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    AniFixture f(2);
    f.Path(at, false);
    f.ani.m_nFramesPerPass = 4;
    f.ani.m_nEndMode = c.mode;
    Stage stage;
    EXPECT_EQ(Play(f, stage).endTick, 5);
    auto check = [&] {
      for (size_t i = 0; i < at.size(); ++i) {
        if (c.frameAt[i] < 0) EXPECT_TRUE(stage.IsGround(at[i].x, at[i].y, 8, 8)) << i;
        else EXPECT_TRUE(stage.ShowsFrame(c.frameAt[i], at[i].x, at[i].y, 8)) << i;
      }
    };
    check();
    // A repaint of the page shows the same end state again.
    stage.Paint();
    EXPECT_EQ(f.ani.Redraw(&stage.dc), 0);
    check();
  }
}

TEST(AnimEnd, RedrawWaitsForTheEnd) {
  AniFixture f(1);
  f.Path({{10, 10}, {40, 10}}, false);
  f.ani.m_nFramesPerPass = 2;
  Stage stage;
  EXPECT_EQ(f.ani.Redraw(&stage.dc), 1);  // not running
  ASSERT_EQ(f.ani.Draw(&stage.dc), 0);
  EXPECT_EQ(f.ani.Draw(&stage.dc), 1);  // already running
  f.ani.Step(&stage.dc);
  EXPECT_EQ(f.ani.Redraw(&stage.dc), 1);  // active
  // A page reset clears running and active: Draw loads and starts it again.
  f.ani.m_bRunning = 0;
  f.ani.m_bActive = 0;
  stage.Paint();
  ASSERT_EQ(f.ani.Draw(&stage.dc), 0);
  EXPECT_EQ(f.ani.Step(&stage.dc), 0);
  EXPECT_EQ(stage.FrameAt(), CPoint(10, 10));
  EXPECT_EQ(f.ani.Step(&stage.dc), 0);
  EXPECT_EQ(stage.FrameAt(), CPoint(40, 10));
  EXPECT_TRUE(stage.IsGround(10, 10, 8, 8));
}

TEST(AnimEnd, OneStepFinishedMessageAfterTheLastPass) {
  HeadlessView view;
  ASSERT_TRUE(view.Open(200, 150));
  struct Case {
    int passes;
    int messages;
  } cases[] = {{1, 1}, {3, 1}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passes);
    AniFixture f(1);
    f.Path({{10, 10}, {40, 10}}, false);
    f.ani.m_nFramesPerPass = 2;
    f.ani.m_nPasses = c.passes;
    f.ani.m_nEndMode = 1;
    f.ani.m_bNotify = 1;
    ASSERT_EQ(f.ani.Draw(view.Dc()), 0);
    int ends = 0;
    for (int tick = 0; tick < 200; ++tick) {
      if (f.ani.Step(view.Dc()) == 1) ++ends;
      if (ends == 0) {
        EXPECT_EQ(view.TakeMessages(UM_STEPDONE), 0) << tick;
      }
    }
    EXPECT_EQ(ends, c.messages);
    EXPECT_EQ(view.TakeMessages(UM_STEPDONE), c.messages);
    EXPECT_EQ(f.ani.m_bActive, c.passes == -1 ? 1 : 0);
    // The end state's repaint posts nothing, its forced steps included.
    f.ani.m_nEndMode = 3;
    f.ani.Redraw(view.Dc());
    EXPECT_EQ(view.TakeMessages(UM_STEPDONE), 0);
  }
}

// ---- synchronous play --------------------------------------------------------

TEST(AnimSync, PlaysToTheEndBeforeDrawReturns) {
  struct Case {
    int fps, passes;
    int sleeps;
    DWORD each;
    BOOL activeAfter;
    int lastFrame;
  } cases[] = {
      {10, 2, 6, 70, 0, 1},   // three frames a pass (0, 1, 0, then 1, 0, 1), a sleep of the period less 30 ms after each
      {4, 1, 3, 220, 0, 0},
      {50, 1, 3, 0, 0, 0},    // a period under 30 ms sleeps not at all
      {10, -1, 3, 70, 1, 0},  // endless: one pass at once, then the ticks go on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fps << " fps, " << c.passes << " passes");
    AniFixture f(2);
    f.Path({{10, 10}, {40, 10}, {70, 10}}, false);
    f.ani.m_nFramesPerPass = 3;
    f.ani.m_nFps = static_cast<SHORT>(c.fps);
    f.ani.m_nPasses = c.passes;
    f.ani.m_nEndMode = 2;
    f.ani.m_bNotify = 1;
    f.ani.m_bSynchronous = 1;
    Stage stage;
    SleepRecorder sleep;
    EXPECT_EQ(f.ani.Draw(&stage.dc), 0);
    if (c.each > 0) EXPECT_EQ(sleep.sleeps, std::vector<DWORD>(static_cast<size_t>(c.sleeps), c.each));
    else EXPECT_TRUE(sleep.sleeps.empty());
    EXPECT_EQ(f.ani.m_bActive, c.activeAfter);
    EXPECT_EQ(f.ani.m_nPassCounter, 0);
    EXPECT_TRUE(stage.ShowsFrame(c.lastFrame, 70, 10, 8));  // the last frame stays
    EXPECT_TRUE(stage.IsGround(10, 10, 8, 8));
    EXPECT_TRUE(stage.IsGround(40, 10, 8, 8));
    if (!c.activeAfter) {
      // The kept frame was made as the ticks make it: a repaint shows it.
      stage.Paint();
      EXPECT_EQ(f.ani.Redraw(&stage.dc), 0);
      EXPECT_TRUE(stage.ShowsFrame(c.lastFrame, 70, 10, 8));
    }
  }
}

TEST(AnimSync, KeepsTheFirstFrameForARepaint) {
  AniFixture f(2);
  f.Path({{10, 10}, {40, 10}, {70, 10}}, false);
  f.ani.m_nFramesPerPass = 3;
  f.ani.m_nEndMode = 1;
  f.ani.m_bNotify = 1;
  f.ani.m_bSynchronous = 1;
  Stage stage;
  SleepRecorder sleep;
  ASSERT_EQ(f.ani.Draw(&stage.dc), 0);
  EXPECT_TRUE(stage.ShowsFrame(0, 10, 10, 8));
  stage.Paint();
  EXPECT_EQ(f.ani.Redraw(&stage.dc), 0);
  EXPECT_TRUE(stage.ShowsFrame(0, 10, 10, 8));
  EXPECT_TRUE(stage.IsGround(70, 10, 8, 8));
}

// ---- records it cannot play ------------------------------------------------

TEST(AnimRecords, EmptyFieldsPlayAndUnusableStripsAreRefused) {
  struct Case {
    const char* name;
    int frames, fps, points;
    std::string strip;
    int result;
    bool box;
  } cases[] = {
      {"no frame count: the strip is one frame", 0, 10, 1, Strip(1, 8), 0, false},
      {"no rate: one frame a second", 2, 0, 1, Strip(2, 8), 0, false},
      {"no path point", 2, 10, 0, Strip(2, 8), 0, false},
      {"an 8-bit strip", 2, 10, 1, EightBitStrip(16, 8), 2, true},
      {"more frames than columns", 20, 10, 1, Strip(1, 8), 2, true},
      {"not a picture", 2, 10, 1, "BM not really", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AniFixture f;
    f.ani.m_strFile = f.folder.Write("case.bmp", c.strip);
    f.ani.m_nFrameCount = static_cast<SHORT>(c.frames);
    f.ani.m_nFps = static_cast<SHORT>(c.fps);
    f.Path(c.points ? std::vector<POINT>{{30, 30}} : std::vector<POINT>{}, false);
    f.ani.m_nFramesPerPass = 2;
    Stage stage;
    BoxCatcher boxes;
    EXPECT_EQ(f.ani.Draw(&stage.dc), c.result);
    if (c.box) {
      ASSERT_FALSE(boxes.texts.empty());
      EXPECT_EQ(boxes.texts.back(), "动画文件" + f.ani.m_strFile + "读取错误!");
      EXPECT_FALSE(f.ani.m_bRunning);
      EXPECT_EQ(f.ani.Step(&stage.dc), -1);
      continue;
    }
    EXPECT_TRUE(boxes.texts.empty());
    // It plays: a frame at the point, or at the rectangle's corner without one.
    const CPoint at = c.points ? CPoint(30, 30) : CPoint(5, 5);
    int ticks = 0;
    while (f.ani.Step(&stage.dc) != 1 && ticks < 100) {
      ++ticks;
      if (ticks == 1) {
        EXPECT_EQ(stage.FrameAt(), at);
      }
    }
    EXPECT_EQ(ticks, c.fps == 0 ? 20 : 2);  // a second's period is ten ticks
  }
}

TEST(AnimRecords, MissingFileAndHiddenObject) {
  AniFixture f;
  Stage stage;
  f.ani.m_bShown = 0;
  EXPECT_EQ(f.ani.Draw(&stage.dc), 3);
  EXPECT_TRUE(stage.IsGround(0, 0, 200, 150));
  f.ani.m_bShown = 1;
  f.ani.m_strFile = f.folder.ProgramPath("missing.bmp");
  EXPECT_EQ(f.ani.Draw(&stage.dc), -1);
  // The message is drawn at the object's corner.
  EXPECT_FALSE(stage.IsGround(5, 5, 40, 14));
  EXPECT_FALSE(f.ani.m_bRunning);
}

TEST(AnimRecords, LoadedFromItsRecord) {
  ScratchFolder folder;
  folder.Write("walk.bmp", Strip(2, 8));
  PageFixture page;
  page.app.m_strWorkDir = folder.ProgramPath("");
  page.app.m_sizeStage = CSize(200, 150);
  page.Load(kHeader10 +
            "<QMAni,a,5,5,50,50,4,2,2,10,0,1,1,1,,,2,0,0,255,$walk.bmp,20,20,23,20,7,lab>\r\n");
  CQMAni* ani = page.At<CQMAni>(0);
  ASSERT_NE(ani, nullptr);
  ani->m_bShown = 1;
  Stage stage;
  ASSERT_EQ(ani->Draw(&stage.dc), 0);
  EXPECT_EQ(ani->m_nStep, 7);
  EXPECT_EQ(ani->m_nFrameWidth, 8);  // a strip 16 wide in 2 frames
  std::vector<CPoint> where;
  while (ani->Step(&stage.dc) == 0) where.push_back(stage.FrameAt());
  EXPECT_EQ(where, (std::vector<CPoint>{{20, 20}, {21, 20}, {22, 20}, {23, 20}}));
}

}  // namespace
