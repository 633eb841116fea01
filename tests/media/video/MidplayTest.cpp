// Background music: a random one of the ten tunes under the alias "myseq",
// its end notice to the window that started it, and close then play again.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "media/video/Midplay.h"
#include "platform/base/Numbers.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/Wnd.h"
#include "tests/media/video/VideoTestSupport.h"

namespace {

class NoticeWnd : public CWnd {
 public:
  std::vector<WPARAM> notices;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == MM_MCINOTIFY) notices.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A tune of one half-second note.
void WriteTinyMidi(const std::string& path) {
  // The track length of 15 must match the event bytes after it: 3 for the program change, then 4
  // each for note on, note off and end of track. The note lasts 96 ticks at 96 to the quarter, and
  // with no tempo event the MIDI default of 120 quarters a minute makes that 500 ms.
  const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                 'M', 'T', 'r', 'k', 0, 0, 0, 15,
                                 0, 0xC0, 0, 0, 0x90, 60, 100, 96, 0x80, 60, 64, 0, 0xFF, 0x2F, 0};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

class MidplayTest : public MediaWindowTest {
 protected:
  void SetUp() override {
    MediaWindowTest::SetUp();
    std::filesystem::create_directories(dir + "/qmmid");
    for (int i = 0; i < 10; ++i) {
      std::string name = CMidplay::TuneName(i);
      // The tune name carries its folder, so its first 7 characters, the length of "/qmmid/", are
      // dropped to leave the file name.
      WriteTinyMidi(dir + "/qmmid/" + name.substr(7));
    }
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  }
  void TearDown() override {
    view.DestroyWindow();
    MediaWindowTest::TearDown();
  }
  std::string Mode() {
    char answer[60] = {0};
    // A failed query, as when nothing is open under the alias, counts as closed.
    if (mciSendString("status myseq mode", answer, sizeof(answer), nullptr) != 0) return "closed";
    return answer;
  }
  NoticeWnd view;
};

TEST_F(MidplayTest, ATuneStartsItsEndReachesTheWindowAndCloseThenPlayStartsAnother) {
  std::string log = dir + "/events.log";
  ASSERT_TRUE(EventLog::Open(log));
  // Draws ahead what the plays will draw. The same seed is set again before the first play, so the
  // first tune is draw 1, the busy play uses up draw 2 and the tune after the close is draw 3.
  // Another rand call in between would shift them.
  srand(7);
  int first = rand() % 10;
  rand();  // the busy play draws too
  int second = rand() % 10;
  srand(7);
  // Each CMidplay is gone at the end of its statement while the tune plays on, so a later object
  // can still close it.
  CMidplay(view.m_hWnd, dir.c_str(), TRUE).Play();
  EXPECT_EQ(Mode(), "playing");
  // Busy: a second play without a close changes nothing.
  CMidplay(view.m_hWnd, dir.c_str(), TRUE).Play();
  // At most 40 steps of 50 ms, which is 2000 ms of clock for a 500 ms tune; the pump lets the
  // notice be delivered.
  for (int i = 0; i < 40 && view.notices.empty(); ++i) {
    AudioMixer::Instance().AdvanceMs(50);
    PumpFor(1);
  }
  ASSERT_TRUE(PumpUntil([&] { return !view.notices.empty(); }));
  // Comparing the whole list also checks that just one notice came.
  EXPECT_EQ(view.notices, std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});

  // What the view does on the notice: close, then play a new tune.
  CMidplay(view.m_hWnd, dir.c_str(), TRUE).Close();
  EXPECT_EQ(Mode(), "closed");
  CMidplay(view.m_hWnd, dir.c_str(), TRUE).Play();
  EXPECT_EQ(Mode(), "playing");
  // Closed while playing, the tune sends no notice.
  CMidplay(view.m_hWnd, dir.c_str(), TRUE).Close();
  // Twice the tune's length: were it still running, its end would show here as a second notice.
  AudioMixer::Instance().AdvanceMs(1000);
  PumpFor(20);
  EXPECT_EQ(view.notices.size(), 1u);
  EventLog::Close();

  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string firstPath = dir + CMidplay::TuneName(first);
  std::string secondPath = dir + CMidplay::TuneName(second);
  EXPECT_NE(text.find("\tmidi\t" + firstPath + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tmidi\t" + secondPath + "\n"), std::string::npos) << text;
}

TEST_F(MidplayTest, SwitchedOffOrWithoutTunesNothingPlays) {
  CMidplay(view.m_hWnd, dir.c_str(), FALSE).Play();
  EXPECT_EQ(Mode(), "closed");
  std::filesystem::remove_all(dir + "/qmmid");
  CMidplay(view.m_hWnd, dir.c_str(), TRUE).Play();
  EXPECT_EQ(Mode(), "closed");
  CMidplay(view.m_hWnd, dir.c_str(), TRUE).Close();  // harmless
  CMidplay(view.m_hWnd, dir.c_str(), TRUE).Stop();
  PumpFor(10);
  EXPECT_TRUE(view.notices.empty());
}

TEST_F(MidplayTest, AFolderWithSpacesStillPlays) {
  std::string spaced = dir + "/program folder";
  std::filesystem::create_directories(spaced + "/qmmid");
  // The play picks a tune at random, so all ten must exist.
  for (int i = 0; i < 10; ++i) WriteTinyMidi(spaced + "/qmmid/" + std::string(CMidplay::TuneName(i)).substr(7));
  CMidplay(view.m_hWnd, spaced.c_str(), TRUE).Play();
  EXPECT_EQ(Mode(), "playing");
}

}  // namespace
