// The playback panel on the headless backend, its clock driven by a test
// clock and stepped by hand: the read-out's text, the clock's steps and its
// reports to the view, a drag of the slider, clicks on the read-out while
// paused, pause and play without a video, and a view that ends the
// sequence inside the clock's report.

#include "runtime/DlgTSC.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "engine/EngineApp.h"
#include "engine/MediaObjects.h"
#include "engine/PageDocument.h"
#include "platform/base/Clock.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "runtime/OprTS.h"
#include "tests/runtime/PanelFiles.h"

namespace {

// The view as the panel sees it: every 0x687, and whether it came sent
// (inside the panel's call) or posted.
class SeekView : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_TIMELINESEEK) {
      got.emplace_back(static_cast<DWORD>(wParam), static_cast<int>(lParam), sending);
      if (onSeek) onSeek(static_cast<DWORD>(wParam), static_cast<int>(lParam));
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::tuple<DWORD, int, bool>> got;
  std::function<void(DWORD, int)> onSeek;
  bool sending = false;
};

class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    SetMessageBoxScriptMode(true, 0);
    SetSteadyClockForTesting([this] { return nowMs * 1'000'000u; });
    WritePanelFiles(temp);
    app.m_strProgramDir = temp.Program();
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0));
    doc.m_hView = view.GetSafeHwnd();
    auto ts = std::make_unique<CQMTS>(&app);
    ts->m_nKept = 1000;
    ts->m_strSettings = "sf=0;endshow=false";
    sequence = ts.get();
    doc.m_site.AddObject(0, std::move(ts), QMK_TS);
    performer.BeginSequence(doc.m_site, *sequence, 0);
    panel.m_strFolder = temp.Program();
    panel.m_strPromptFile = temp.Program("TSCmenu.txt");
    panel.m_nOffsetX = 146;
    panel.m_nOffsetY = 378;
  }
  void TearDown() override {
    if (panel.GetSafeHwnd()) panel.DestroyWindow();
    view.DestroyWindow();
    SetSteadyClockForTesting({});
    SetMessageBoxScriptMode(false);
    UiShutdown();
  }
  void Open() {
    ASSERT_TRUE(panel.CreateModeless());
    ASSERT_TRUE(panel.IsOpen());
    panel.StartTracking();
  }
  // One clock step after `ms` of wall time.
  void Step(DWORD ms) {
    nowMs += ms;
    view.sending = true;
    panel.ClockStep();
    view.sending = false;
  }

  std::uint64_t nowMs = 1000;
  TempFolder temp;
  CEngineApp app;
  CPageDocument doc{&app};
  COprTS performer{doc};
  CQMTS* sequence = nullptr;
  SeekView view;
  CDlgTSC panel{&app, &view, &performer};
};

TEST(PanelReadout, ShowsMinutesSecondsAndMillisecondsWithoutHours) {
  struct Case {
    DWORD ms;
    const char* text;
  } cases[] = {{0, "00:00 000"},     {3007, "00:03 007"},     {59999, "00:59 999"},
               {60000, "01:00 000"}, {65432, "01:05 432"},    {3725000, "02:05 000"}};
  for (const Case& c : cases) EXPECT_EQ(CDlgTSC::FormatPlayTime(c.ms), CString(c.text)) << c.ms;
}

TEST_F(Panel, TheClockReportsEachPositionBeforeItMovesOnAndStopsAtTheEnd) {
  Open();
  CRect rect;
  panel.GetWindowRect(&rect);
  EXPECT_EQ(rect.Size(), CSize(320, 84)) << "the picture's whole size";
  EXPECT_EQ(panel.m_slider.GetDlgCtrlID(), static_cast<int>(IDC_TSC_SLIDER));
  EXPECT_EQ(panel.m_nMaxMs, 1000u);

  for (DWORD ms : {105u, 99u, 301u, 500u, 120u, 100u}) Step(ms);
  std::vector<DWORD> reported;
  for (const auto& [ms, tick, sent] : view.got) {
    EXPECT_EQ(tick, 1);
    EXPECT_TRUE(sent) << "a clock step is sent";
    reported.push_back(ms);
  }
  // Each step reports, then adds its elapsed time cut to 10 ms.
  EXPECT_EQ(reported, (std::vector<DWORD>{0, 100, 190, 490, 990, 1110}));
  EXPECT_EQ(panel.m_slider.GetPos(), 1000) << "at the end the slider rests at the range's end";
}

TEST_F(Panel, ADraggedThumbHoldsTheSliderAndItsReleasePostsASeekToTheTenthOfASecond) {
  Open();
  Step(100);
  panel.SendMessage(UM_SLIDERDRAG, 1, 0);
  Step(200);
  EXPECT_EQ(panel.m_slider.GetPos(), 0) << "the clock does not move a held thumb";
  view.got.clear();
  panel.SendMessage(UM_SLIDERPOS, 777, 0);
  panel.SendMessage(UM_SLIDERDRAG, 0, 0);
  EXPECT_EQ(panel.m_nCurrentMs, 700u);
  EXPECT_TRUE(view.got.empty()) << "posted, not sent";
  PumpFor(20);
  ASSERT_EQ(view.got.size(), 1u);
  EXPECT_EQ(view.got[0], std::make_tuple(DWORD{700}, 0, false));
}

TEST_F(Panel, ClicksOnTheReadOutStepThePositionOnlyWhilePaused) {
  Open();
  panel.Pause();
  EXPECT_EQ(panel.m_bTracking, 0);
  struct Case {
    int x, y;
    bool left;
    DWORD from, to;
  } cases[] = {
      {170, 50, true, 0, 1000},    {208, 50, true, 0, 1000},  {209, 50, true, 500, 500},
      {210, 50, true, 500, 600},   {258, 73, true, 500, 600}, {259, 50, true, 500, 500},
      {170, 50, false, 500, 0},    {220, 50, false, 500, 400}, {168, 50, true, 500, 500},
      {170, 74, true, 500, 500},   {170, 50, true, 900, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.left ? " left" : " right"));
    panel.m_slider.SetPos(static_cast<int>(c.from));
    panel.m_nCurrentMs = c.from;
    panel.StepByReadout(CPoint(c.x, c.y), c.left);
    EXPECT_EQ(static_cast<DWORD>(panel.m_slider.GetPos()), c.to);
    EXPECT_EQ(panel.m_nCurrentMs, c.to) << "the clock moves with it";
  }
  panel.Resume();
  panel.m_slider.SetPos(0);
  panel.StepByReadout(CPoint(170, 50), true);
  EXPECT_EQ(panel.m_slider.GetPos(), 0) << "nothing while playing";
  // Pausing and playing a sequence without a video acts on the clock alone.
  panel.Pause();
  const DWORD at = panel.m_nCurrentMs;
  Step(500);
  EXPECT_EQ(panel.m_nCurrentMs, at);
  panel.Resume();
  Step(100);
  EXPECT_EQ(panel.m_nCurrentMs, at + 100);
}

TEST_F(Panel, AViewThatEndsTheSequenceInsideTheReportLeavesThePanelTouchingNothing) {
  Open();
  view.onSeek = [&](DWORD, int tick) {
    if (!tick) return;
    panel.StopTracking(false);
    panel.DestroyWindow();
  };
  Step(100);
  EXPECT_EQ(panel.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(panel.IsOpen());
  Step(100);  // a step that arrives after does nothing
  EXPECT_EQ(view.got.size(), 1u);
}

TEST_F(Panel, AMissingPanelFileSaysSoAndNothingTracks) {
  panel.m_strPromptFile = temp.Program("none.txt");
  panel.CreateModeless();
  EXPECT_FALSE(panel.IsOpen());
  panel.StartTracking();
  EXPECT_EQ(panel.m_bTracking, 0);
}

}  // namespace
