// The video window: plays its file when shown, its slider follows the play
// position, the tool bar's commands, pause, seek, the end, and the snapshot.

#include <gtest/gtest.h>

#include <fstream>

#include "media/video/Aviwindow.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "tests/media/video/VideoTestSupport.h"
#include "tests/platform/media/VideoFixture.h"

namespace {

class VideoTest : public MediaWindowTest {
 protected:
  void SetUp() override {
    MediaWindowTest::SetUp();
    path = dir + "/clip.avi";
    ASSERT_TRUE(WriteTestVideo(path, "avi", 25));  // one second
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void TearDown() override {
    player.reset();
    view.DestroyWindow();
    MediaWindowTest::TearDown();
  }
  // The player as the video object makes it: a hidden child with a control bar.
  void MakePlayer(int controlBar, CRect rect = CRect(20, 10, 180, 192)) {
    player = std::make_unique<CAviwindow>();
    player->m_strPath = path.c_str();
    player->m_nControlBar = controlBar;
    player->m_sizeStage = CSize(400, 300);
    ASSERT_TRUE(player->CreateEx(0, nullptr, "", WS_CHILD, rect, &view, 0));
    if (controlBar) {
      ASSERT_TRUE(player->CreateControlBar());
    }
  }
  // Green of the view's composed picture at a point of the video.
  int ShownLevel() {
    Surface image = ComposeWindowImage(view.m_hWnd);
    return static_cast<int>((image.Pixel(100, 60) >> 8) & 0xFF);
  }
  void Advance(int ms) { AudioMixer::Instance().AdvanceMs(static_cast<std::uint64_t>(ms)); }

  std::string path;
  CWnd view;
  std::unique_ptr<CAviwindow> player;
};

TEST_F(VideoTest, ShownThePlayerPlaysItsVideoAndTheSliderFollows) {
  MakePlayer(1);
  player->m_nStartPos = 0;
  std::string log = dir + "/events.log";
  ASSERT_TRUE(EventLog::Open(log));
  player->ShowWindow(SW_SHOW);
  EventLog::Close();
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\tvideo\t" + path + "\n"), std::string::npos) << text;
  CQMAviVideo& video = player->Video();
  ASSERT_TRUE(video.IsOpen());
  EXPECT_TRUE(video.IsPlaying());
  EXPECT_EQ(video.GetLength(), 1000);
  EXPECT_EQ(player->Slider().GetRangeMax(), 1000);
  EXPECT_TRUE(player->Slider().IsWindowVisible());
  EXPECT_EQ(player->GetTicFreq(), 1000 / 20);  // client 160 wide
  // The video window leaves the control bar free.
  CRect area;
  ::GetClientRect(video.GetVideoWindow(), &area);
  EXPECT_EQ(area, CRect(0, 0, 160, 182 - 62));
  EXPECT_TRUE(::IsWindowVisible(video.GetVideoWindow()));

  Advance(200);
  // The window starts white; the video's first pictures are darker.
  ASSERT_TRUE(PumpUntil([&] { return ShownLevel() > 0 && ShownLevel() < 255; }));
  int early = ShownLevel();
  EXPECT_TRUE(PumpUntil([&] { return player->Slider().GetPos() == 200; }));
  Advance(400);
  EXPECT_TRUE(PumpUntil([&] { return ShownLevel() > early + 20; })) << early << " " << ShownLevel();
  EXPECT_TRUE(PumpUntil([&] { return player->Slider().GetPos() == 600; }));

  // While the user drags, the slider stays where the user has it.
  player->SendMessage(UM_SLIDERDRAG, 1, 0);
  Advance(100);
  PumpFor(30);
  EXPECT_EQ(player->Slider().GetPos(), 600);
  player->SendMessage(UM_SLIDERDRAG, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return player->Slider().GetPos() == 700; }));
}

TEST_F(VideoTest, TheSliderIsControl111VisibleFromCreationWithTicksOnTop) {
  MakePlayer(1);
  CSlid& slider = player->Slider();
  EXPECT_EQ(slider.GetDlgCtrlID(), 111);
  const DWORD style = slider.GetStyle();
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | TBS_TOP), WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | TBS_TOP);
}

TEST_F(VideoTest, PauseSeekAndTheToolBarCommands) {
  MakePlayer(1);
  player->ShowWindow(SW_SHOW);
  CQMAviVideo& video = player->Video();
  Advance(300);
  player->SendMessage(WM_COMMAND, ID_VIDEO_PAUSE, 0);
  EXPECT_TRUE(video.IsPaused());
  EXPECT_TRUE(player->HasSnapshot());
  Advance(300);
  EXPECT_EQ(video.GetPosition(), 300);

  // A seek while paused moves the picture and drops the old snapshot.
  player->SendMessage(UM_SLIDERPOS, 100, 0);
  EXPECT_EQ(video.GetPosition(), 100);
  EXPECT_EQ(player->GetSeekPos(), 100);
  EXPECT_FALSE(player->HasSnapshot());
  int before = -1;
  ASSERT_TRUE(PumpUntil([&] { return (before = ShownLevel()) > 0; }));

  player->SendMessage(WM_COMMAND, ID_VIDEO_PLAY, 0);
  EXPECT_FALSE(video.IsPaused());
  Advance(200);
  EXPECT_EQ(video.GetPosition(), 300);

  // A seek while playing plays on; forward and back by 20 frames of 40 ms,
  // playing on afterwards.
  player->SendMessage(UM_SLIDERPOS, 100, 0);
  EXPECT_FALSE(video.IsPaused());
  player->SendMessage(WM_COMMAND, ID_VIDEO_FORWARD, 0);
  EXPECT_EQ(video.GetPosition(), 100 + 800);
  EXPECT_TRUE(video.IsPlaying());
  EXPECT_FALSE(video.IsPaused());
  player->SendMessage(WM_COMMAND, ID_VIDEO_BACKWARD, 0);
  EXPECT_EQ(video.GetPosition(), 100);
  Advance(40);
  EXPECT_EQ(video.GetPosition(), 140);

  player->SendMessage(WM_COMMAND, ID_VIDEO_STOP, 0);
  EXPECT_FALSE(video.IsPlaying());
  EXPECT_EQ(video.GetPosition(), 0);

  // A click on the window pauses it too, with a snapshot to paint.
  player->SendMessage(WM_COMMAND, ID_VIDEO_PLAY, 0);
  Advance(100);
  // The window starts white; the video's first pictures are darker.
  ASSERT_TRUE(PumpUntil([&] { return ShownLevel() > 0 && ShownLevel() < 255; }));
  player->SendMessage(WM_LBUTTONDOWN, 0, 0);
  EXPECT_TRUE(video.IsPaused());
  ASSERT_TRUE(player->HasSnapshot());
  // Painted while paused, the window shows its snapshot.
  player->Invalidate(FALSE);
  player->UpdateWindow();
  WindowDrawTarget own;
  ASSERT_TRUE(GetWindowDrawTarget(player->m_hWnd, false, &own));
  std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
  EXPECT_NE(player->Snapshot().Pixel(80, 50), 0u);
  EXPECT_EQ(own.surface->Pixel(own.clip.left + 80, own.clip.top + 50), player->Snapshot().Pixel(80, 50));
}

TEST_F(VideoTest, AtTheEndTheSnapshotIsTakenAndPlayStartsAgainFromTheBeginning) {
  MakePlayer(1);
  player->ShowWindow(SW_SHOW);
  CQMAviVideo& video = player->Video();
  Advance(1200);
  EXPECT_EQ(video.GetPosition(), 1000);
  ASSERT_TRUE(PumpUntil([&] { return player->HasSnapshot(); }));
  // The snapshot holds what the video window shows.
  ASSERT_TRUE(PumpUntil([&] {
    WindowDrawTarget t;
    if (!GetWindowDrawTarget(video.GetVideoWindow(), false, &t)) return false;
    std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
    return t.surface->Pixel(t.clip.left + 80, t.clip.top + 50) != 0;
  }));
  player->TakeSnapshot();
  {
    WindowDrawTarget t;
    ASSERT_TRUE(GetWindowDrawTarget(video.GetVideoWindow(), false, &t));
    std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
    EXPECT_EQ(player->Snapshot().Pixel(80, 50), t.surface->Pixel(t.clip.left + 80, t.clip.top + 50));
  }
  EXPECT_EQ(player->Snapshot().Width(), 400);

  player->SendMessage(WM_COMMAND, ID_VIDEO_PLAY, 0);
  EXPECT_TRUE(video.IsPlaying());
  Advance(100);
  EXPECT_EQ(video.GetPosition(), 100);

  HWND videoWindow = video.GetVideoWindow();
  player->DestroyWindow();
  EXPECT_FALSE(video.IsOpen());
  EXPECT_FALSE(::IsWindow(videoWindow));
}

TEST_F(VideoTest, TheDeviceCommandsFollowTheirRules) {
  MakePlayer(0, CRect(0, 0, 160, 120));
  CQMAviVideo video;
  ASSERT_TRUE(video.Open(path.c_str(), player->m_hWnd, 0));
  EXPECT_FALSE(video.Open(path.c_str(), player->m_hWnd, 0));  // already open
  EXPECT_EQ(video.GetSpeed(), 1000);
  EXPECT_EQ(video.SetPosition(500), 0);
  RECT source{};
  EXPECT_TRUE(video.GetSourceRect(&source));
  EXPECT_EQ(source.right, 64);

  video.Pause();  // not playing: nothing
  EXPECT_FALSE(video.IsPaused());
  ASSERT_TRUE(video.Play(player->m_hWnd, FALSE, FALSE));
  Advance(200);
  video.StepForward(5);  // pauses first
  EXPECT_TRUE(video.IsPaused());
  EXPECT_EQ(video.GetPosition(), 200 + 5 * 40);
  video.StepBackward(2);
  EXPECT_EQ(video.GetPosition(), 200 + 3 * 40);

  // A seek while playing plays on from there.
  ASSERT_TRUE(video.Play(player->m_hWnd, FALSE, FALSE));
  EXPECT_TRUE(video.SeekTo(900, player->m_hWnd));
  EXPECT_TRUE(video.IsPlaying());
  Advance(50);
  EXPECT_EQ(video.GetPosition(), 950);
  video.Close();
  EXPECT_EQ(video.GetLength(), 0);
  EXPECT_EQ(video.GetPosition(), -1);
  EXPECT_FALSE(video.SeekTo(0, nullptr));
  EXPECT_FALSE(video.Play(nullptr, FALSE, FALSE));

  EXPECT_EQ(CAviwindow::TicFrequency(1000, 99), 100);
  EXPECT_EQ(CAviwindow::TicFrequency(1000, 250), 33);
}

TEST_F(VideoTest, AFailureAfterTheDeviceOpenedLeavesItClosed) {
  // A host no taller than its control bar leaves no room for the picture;
  // a tune is no video at all.
  MakePlayer(1, CRect(0, 0, 160, 60));
  CQMAviVideo video;
  EXPECT_FALSE(video.Open(path.c_str(), player->m_hWnd, 1));
  EXPECT_FALSE(video.IsOpen());
  std::string tune = dir + "/tune.mid";
  {
    FILE* f = std::fopen(tune.c_str(), "wb");
    const unsigned char midi[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k',
                                  0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
    std::fwrite(midi, 1, sizeof(midi), f);
    std::fclose(f);
  }
  EXPECT_FALSE(video.Open(tune.c_str(), player->m_hWnd, 0));
  EXPECT_FALSE(video.IsOpen());
  // Nothing was left open: the next open of the same files works.
  EXPECT_TRUE(video.Open(path.c_str(), view.m_hWnd, 0));
  video.Close();
  char answer[60];
  EXPECT_EQ(mciSendString(("open " + tune + " type sequencer alias t").c_str(), answer, sizeof(answer), nullptr), 0u);
  // A missing file is refused before the device is asked.
  EXPECT_FALSE(video.Open((dir + "/none.avi").c_str(), view.m_hWnd, 0));
}

TEST_F(VideoTest, HidingThePlayerOpensNothingAndAMissingFileLeavesItEmpty) {
  MakePlayer(1);
  player->m_strPath = (dir + "/none.avi").c_str();
  player->ShowWindow(SW_SHOW);
  EXPECT_FALSE(player->Video().IsOpen());
  player->ShowWindow(SW_HIDE);
  EXPECT_FALSE(player->Video().IsOpen());
  PumpFor(20);
}

}  // namespace
