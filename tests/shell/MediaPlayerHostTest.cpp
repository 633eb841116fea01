// The view's media player: stop, load, the volume rule, play; and the
// background music going on from piece to piece outside the menu mode.

#include <gtest/gtest.h>

#include "platform/media/Mci.h"
#include "shell/MediaPlayerHost.h"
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

}  // namespace
