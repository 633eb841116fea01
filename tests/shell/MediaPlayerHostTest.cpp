// The view's media player: stop, load, the volume rule, play, the end
// notice to a page that waits; and the background music going on from
// piece to piece outside the menu mode.

#include <gtest/gtest.h>

#include "media/PrivateMessages.h"
#include "platform/media/Mci.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "shell/MediaPlayerHost.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000View.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TestText.h"

namespace {

constexpr DWORD kWindows98 = 0xC0000A04u;
constexpr DWORD kWindowsNt = 0x0A280105u;

class MediaPlayerHostTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    player.m_cutWaveSound = [this] { ++cuts; };
  }
  std::string Sound(const std::string& name) {
    std::string path = dir + "/" + name;
    WriteWaveFile(path, 22050, 1, 2205);  // a tenth of a second
    return path;
  }
  void RunUntilStopped() {
    for (int i = 0; i < 5000 && player.Player().GetPlayState() != CMediaPlayer2::mpStopped; ++i)
      AudioMixer::Instance().AdvanceMs(1);
  }

  CMediaPlayerHost player;
  int cuts = 0;
};

TEST_F(MediaPlayerHostTest, PlaysAQmwFileByItsContentToTheEnd) {
  const std::string qmw = Sound("word.qmw");
  player.PlayMediaFile(qmw.c_str());
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(player.Player().GetPlayState(), CMediaPlayer2::mpPlaying);
  EXPECT_EQ(host.LogLines(), std::vector<std::string>{"media\t" + qmw});
  RunUntilStopped();
  EXPECT_EQ(player.Player().GetPlayState(), CMediaPlayer2::mpStopped);
}

TEST_F(MediaPlayerHostTest, AnotherFileStopsTheFirstAndAnEmptyPathOnlyStops) {
  const std::string first = Sound("a.mp3");
  const std::string second = Sound("b.qmw");
  player.PlayMediaFile(first.c_str());
  player.PlayMediaFile(second.c_str());
  EXPECT_EQ(player.Player().GetFileName(), CString(second.c_str()));
  EXPECT_EQ(player.Player().GetPlayState(), CMediaPlayer2::mpPlaying);

  player.PlayMediaFile(CString());
  EXPECT_EQ(cuts, 3);  // the wave sound is cut on every call
  EXPECT_EQ(player.Player().GetPlayState(), CMediaPlayer2::mpStopped);
  EXPECT_EQ(player.Player().GetFileName(), CString(second.c_str()));  // nothing loaded
  EXPECT_EQ(host.LogLines().size(), 2u);
}

TEST_F(MediaPlayerHostTest, OnTheWindows9xFamilyAQuietVolumeIsRaisedBeforePlaying) {
  struct Case {
    DWORD version;
    long stored;
    long played;
  } cases[] = {
      {kWindows98, -2000, -50}, {kWindows98, -51, -50}, {kWindows98, -50, -50},
      {kWindows98, -10, -10},   {kWindows98, 0, 0},     {kWindowsNt, -2000, -2000},
      {0x80000000u, -2000, -2000},  // the boundary itself is not above it
  };
  const std::string sound = Sound("c.mp3");
  for (const Case& c : cases) {
    player.m_getVersion = [&c] { return c.version; };
    player.Player().SetVolume(c.stored);
    player.PlayMediaFile(sound.c_str());
    EXPECT_EQ(player.Player().GetVolume(), c.played) << std::hex << c.version << std::dec << " " << c.stored;
  }
}

TEST_F(MediaPlayerHostTest, AnEmptyPathLeavesTheVolumeAlone) {
  player.m_getVersion = [] { return kWindows98; };
  player.Player().SetVolume(-2000);
  player.PlayMediaFile(CString());
  EXPECT_EQ(player.Player().GetVolume(), -2000);
}

TEST(BackgroundMusicNotice, GoesOnToAnotherPieceOnlyOutsideTheMenuAfterANormalEnd) {
  struct Case {
    BYTE mode;
    WPARAM code;
    LRESULT result;
    int pieces;
  } cases[] = {
      {0, MCI_NOTIFY_SUCCESSFUL, -1, 0}, {0, 4, -1, 0},
      {5, MCI_NOTIFY_SUCCESSFUL, 0, 1},  {5, 4 /* aborted */, 0, 0},
      {2, 2 /* superseded */, 0, 0},     {2, 8 /* failure */, 0, 0},
  };
  for (const Case& c : cases) {
    int pieces = 0;
    EXPECT_EQ(RestartMusicOnNotify(c.mode, c.code, [&] { ++pieces; }), c.result) << int(c.mode) << " " << c.code;
    EXPECT_EQ(pieces, c.pieces) << int(c.mode) << " " << c.code;
  }
}

// The view hosts the player: UM_PLAYMEDIA plays its media file name, the
// application's PlayMediaFile goes through it, and MM_MCINOTIFY without a
// document is the menu mode's.
class ViewMediaTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr));
    view = new CQm2000View;  // a view deletes itself when its window goes
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &frame, 1));
    view->MediaHost().m_cutWaveSound = [] {};
  }
  void TearDown() override {
    frame.DestroyWindow();
    UiShutdown();
    MediaTest::TearDown();
  }
  CWnd frame;
  CQm2000View* view = nullptr;
};

TEST_F(ViewMediaTest, PlaysThroughTheViewsPlayer) {
  const std::string first = dir + "/first.qmw";
  const std::string second = dir + "/second.mp3";
  WriteWaveFile(first, 22050, 1, 22050);
  WriteWaveFile(second, 22050, 1, 22050);
  CMediaPlayer2& player = view->MediaHost().Player();

  view->m_strMediaFile = first.c_str();
  EXPECT_EQ(SendMessage(view->GetSafeHwnd(), UM_PLAYMEDIA, 0, 0), 0);
  EXPECT_EQ(player.GetFileName(), CString(first.c_str()));
  EXPECT_EQ(player.GetPlayState(), CMediaPlayer2::mpPlaying);

  CQm2000App app;
  app.PlayMediaFile(second.c_str());
  EXPECT_EQ(player.GetFileName(), CString(second.c_str()));
  app.PlayMediaFile(CString());
  EXPECT_EQ(player.GetPlayState(), CMediaPlayer2::mpStopped);

  EXPECT_EQ(SendMessage(view->GetSafeHwnd(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0), -1);
}

// A page's window: counts the step notices it is posted.
class WaitingPage : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_STEPDONE) ++notices;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int notices = 0;
};

TEST_F(ViewMediaTest, APageWaitingForAMediaFileHearsOfItsEndOnceAndOfAFileThatCannotPlayAtOnce) {
  WaitingPage page;
  ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // The player's notice goes through the media host; the host's own at once
  // through the window layer.
  auto notices = [&] {
    PumpFor(5);
    int n = page.notices;
    for (const PostedMessage& m : host.Messages()) n += m.hwnd == page.GetSafeHwnd() && m.message == UM_STEPDONE;
    return n;
  };
  CMediaPlayer2& player = view->MediaHost().Player();
  const std::string voice = dir + "/voice.mp3";
  WriteWaveFile(voice, 22050, 1, 2205);
  CQm2000App app;
  app.PlayMediaFileAndNotify(voice.c_str(), page.GetSafeHwnd());
  EXPECT_EQ(player.GetPlayState(), CMediaPlayer2::mpPlaying);
  EXPECT_EQ(notices(), 0) << "not while it plays";
  for (int i = 0; i < 5000 && player.GetPlayState() != CMediaPlayer2::mpStopped; ++i)
    AudioMixer::Instance().AdvanceMs(1);
  EXPECT_EQ(notices(), 1);

  // A play that is stopped (the page goes) tells nobody: the next page must
  // not take its notice for its own.
  app.PlayMediaFileAndNotify(voice.c_str(), page.GetSafeHwnd());
  app.PlayMediaFile(CString());
  EXPECT_EQ(notices(), 1);

  app.PlayMediaFileAndNotify((dir + "/none.mp3").c_str(), page.GetSafeHwnd());
  EXPECT_EQ(notices(), 2) << "a file that cannot play lets the page go on at once";
  page.DestroyWindow();
}

}  // namespace
