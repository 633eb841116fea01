// The playback panel on the headless backend, its clock driven by a test
// clock and stepped by hand: the read-out's text, the clock's steps and its
// reports to the view, a drag of the slider, clicks on the read-out while
// paused, pause and play without a video, and a view that ends the
// sequence inside the clock's report.

#include "runtime/DlgTSC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine/EngineApp.h"
#include "engine/MediaObjects.h"
#include "engine/PageDocument.h"
#include "media/video/Aviwindow.h"
#include "media/video/WindowMediaHost.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/Mci.h"
#include "platform/base/Clock.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "runtime/OprTS.h"
#include "tests/platform/media/VideoFixture.h"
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
  EXPECT_EQ(TimerPeriod(panel.GetSafeHwnd(), kPanelClockTimer), 0u) << "and the clock's timer stops";
}

TEST_F(Panel, ADraggedThumbHoldsTheSliderAndItsReleasePostsASeekToTheTenthOfASecond) {
  Open();
  Step(100);
  // The learner takes the thumb and moves it about three quarters along.
  CRect thumb, channel;
  panel.m_slider.GetThumbRect(&thumb);
  panel.m_slider.GetChannelRect(&channel);
  const int y = thumb.CenterPoint().y;
  const int x = channel.left + channel.Width() * 3 / 4;
  panel.m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thumb.CenterPoint().x, y));
  EXPECT_EQ(panel.m_bDragging, 1);
  panel.m_slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  const int held = panel.m_slider.GetPos();
  ASSERT_NE(held % 100, 0) << "a place that shows the cut";
  Step(200);
  Step(200);
  EXPECT_EQ(panel.m_slider.GetPos(), held) << "the clock does not move a held thumb";
  EXPECT_EQ(panel.m_nCurrentMs, 500u) << "while the clock counts on";
  view.got.clear();
  panel.m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_EQ(panel.m_bDragging, 0);
  const DWORD cut = static_cast<DWORD>(held) / 100 * 100;
  EXPECT_EQ(panel.m_nCurrentMs, cut);
  EXPECT_EQ(panel.m_nScrollX, 0) << "the slider's own reports do not scroll the panel";
  EXPECT_TRUE(view.got.empty()) << "posted, not sent";
  PumpFor(20);
  ASSERT_FALSE(view.got.empty());
  EXPECT_EQ(view.got[0], std::make_tuple(cut, 0, false));
  Step(100);
  EXPECT_EQ(panel.m_slider.GetPos(), static_cast<int>(cut)) << "let go, the clock moves it again";
}

TEST_F(Panel, TheReadOutShowsThePositionInItsColoursAndCoversThePreviousTime) {
  Open();
  auto readout = [&] {
    PumpFor(10);
    WindowDrawTarget t;
    std::vector<std::uint32_t> pixels;
    if (!GetWindowDrawTarget(panel.GetSafeHwnd(), false, &t)) return pixels;
    std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
    for (int y = panel.m_rectTime.top; y < panel.m_rectTime.bottom; ++y)
      for (int x = panel.m_rectTime.left; x < panel.m_rectTime.right; ++x)
        pixels.push_back(t.surface->Pixel(t.origin.x + x, t.origin.y + y) & 0xFFFFFF);
    return pixels;
  };
  const int width = panel.m_rectTime.Width();
  // The nine characters stand 8 pixels apart from 10 pixels in.
  auto cell = [&](const std::vector<std::uint32_t>& pixels, int i) {
    std::vector<std::uint32_t> part;
    for (size_t row = 0; row < pixels.size() / static_cast<size_t>(width); ++row)
      for (int x = 10 + 8 * i; x < 18 + 8 * i; ++x) part.push_back(pixels[row * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    return part;
  };
  const std::uint32_t back = 0x004080, text = 0x80FFFF;
  const std::vector<std::uint32_t> zero = readout();
  ASSERT_EQ(zero.size(), static_cast<size_t>(width * panel.m_rectTime.Height()));
  EXPECT_EQ(zero.front(), back);
  EXPECT_EQ(zero.back(), back);
  EXPECT_NE(std::find(zero.begin(), zero.end(), text), zero.end()) << "the digits in their colour";
  // "00:00 000": every "0" alike, the colon and the blank not.
  for (int i : {1, 3, 4, 6, 7, 8}) EXPECT_EQ(cell(zero, i), cell(zero, 0)) << i;
  EXPECT_NE(cell(zero, 2), cell(zero, 0));
  EXPECT_EQ(cell(zero, 5), std::vector<std::uint32_t>(cell(zero, 5).size(), back));

  // "01:05 432" after more than a minute; back at 0 nothing of it is left.
  panel.m_nCurrentMs = 65432;
  panel.Invalidate(FALSE);
  const std::vector<std::uint32_t> later = readout();
  EXPECT_EQ(cell(later, 0), cell(zero, 0));
  for (int i : {1, 4, 6, 7, 8}) EXPECT_NE(cell(later, i), cell(zero, 0)) << i;
  EXPECT_EQ(cell(later, 3), cell(zero, 0));
  panel.m_nCurrentMs = 0;
  panel.Invalidate(FALSE);
  EXPECT_EQ(readout(), zero);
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

// A sequence with a two-second video of its own, on the mixer's manual clock.
class VideoPanel : public Panel {
 protected:
  void SetUp() override {
    Panel::SetUp();
    AudioMixer::Instance().Start(AudioOutputKind::Manual);
    InstallWindowMediaHost();
    ASSERT_TRUE(WriteTestVideo(temp.Host("clip.avi"), "avi", 50));
    sequence->m_bHasVideo = 1;
    sequence->m_nKept = kLengthOfVideo;
    sequence->m_strFile = temp.Program("clip.avi");
  }
  void TearDown() override {
    panel.StopTracking(false);
    mciSendCommand(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
    Panel::TearDown();
    SetMediaHost(nullptr);
  }
};

TEST_F(VideoPanel, OnceAMinuteAVideoAheadPullsTheClockForwardAndTheEndKeepsTheClockRunning) {
  Open();
  ASSERT_TRUE(sequence->m_pPlayer);
  CQMAviVideo& video = sequence->m_pPlayer->Video();
  ASSERT_TRUE(video.IsPlaying());
  EXPECT_EQ(panel.m_nMaxMs, static_cast<DWORD>(video.GetLength())) << "the length 6000000 means the video's";
  EXPECT_NEAR(static_cast<double>(panel.m_nMaxMs), 2000, 40);

  AudioMixer::Instance().AdvanceMs(537);
  const long ahead = video.GetPosition();
  ASSERT_GT(ahead, 500);
  // Within the minute the clock keeps its own count.
  Step(100);
  EXPECT_EQ(std::get<0>(view.got.back()), 0u);
  // At the minute the video, ahead, sets the clock (cut to 10 ms) before it reports.
  CDlgTSC::s_nMinuteCounter = 60000 - 100;
  Step(0);
  EXPECT_EQ(std::get<0>(view.got.back()), static_cast<DWORD>(ahead) / 10 * 10);
  // A video behind the clock does not hold it back.
  panel.m_nCurrentMs = 1500;
  CDlgTSC::s_nMinuteCounter = 60000 - 100;
  Step(0);
  EXPECT_EQ(std::get<0>(view.got.back()), 1500u);

  // Past the end the slider rests at the video's length and the clock runs on.
  Step(600);
  Step(100);
  EXPECT_GE(panel.m_nCurrentMs, panel.m_nMaxMs);
  EXPECT_EQ(panel.m_slider.GetPos(), static_cast<int>(panel.m_nMaxMs));
  EXPECT_EQ(TimerPeriod(panel.GetSafeHwnd(), kPanelClockTimer), kPanelClockMs);
  // Pause and play reach the video.
  panel.Pause();
  EXPECT_TRUE(video.IsPaused());
  panel.Resume();
  EXPECT_TRUE(video.IsPlaying());
}

TEST_F(VideoPanel, AReadOutClickWithAVideoGoesToTheTenthOfASecond) {
  Open();
  panel.Pause();
  panel.m_slider.SetPos(537);
  panel.StepByReadout(CPoint(170, 50), true);
  EXPECT_EQ(panel.m_nCurrentMs, 1500u);
  PumpFor(5);
  ASSERT_FALSE(view.got.empty());
  EXPECT_EQ(view.got.back(), std::make_tuple(DWORD{1500}, 0, false)) << "the seek posted to the view";
}

TEST_F(VideoPanel, WithoutItsPanelTheSequencesVideoStillPlays) {
  panel.m_strPromptFile = temp.Program("none.txt");
  panel.CreateModeless();
  ASSERT_FALSE(panel.IsOpen());
  panel.StartTracking();
  ASSERT_TRUE(sequence->m_pPlayer);
  EXPECT_TRUE(sequence->m_pPlayer->Video().IsPlaying());
  EXPECT_EQ(panel.m_bTracking, 0) << "no clock runs";
}

TEST_F(Panel, AMissingPanelFileSaysSoAndNothingTracks) {
  panel.m_strPromptFile = temp.Program("none.txt");
  panel.CreateModeless();
  EXPECT_FALSE(panel.IsOpen());
  panel.StartTracking();
  EXPECT_EQ(panel.m_bTracking, 0);
}

}  // namespace
