// What the main window costs while nothing moves, headless on the demo
// folder with the null audio output and the sound engine's feeder running:
// the main menu's star steps on timer 1 and presents only its own box; with
// the star at rest and the last sound over, nothing is presented and no
// thread of the program wakes, also with the guide's scrollable prompt screen
// open, which keeps its timers only while a button animates or the pointer
// rests on a scroll button.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "media/sound/DDSound.h"
#include "runtime/Dlgtmp1.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

namespace fs = std::filesystem;
using main_window::MainWindow;
using main_window::RunUntil;

// Each wait a thread of this process came out of is a voluntary switch, so
// the sum over all threads counts their wake-ups.
long long WakeUps() {
  long long sum = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) sum += std::stoll(line.substr(line.find(':') + 1));
  }
  return sum;
}

class Idle : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int g = 0; g < doc->m_menu.m_nGroups; ++g)
      for (int i = 0; i < doc->m_menu.m_nItems[g]; ++i)
        if (Button(g, i) && Button(g, i)->m_nPictureKind == CMenuItem::Animated) star = Button(g, i);
    ASSERT_NE(star, nullptr);
    ASSERT_NE(star->m_nState, star->m_nRestState) << "the demo's star moves";
    app.m_sound.SetMainWindow(frameHwnd());
    ASSERT_TRUE(app.m_sound.Init());
    ASSERT_TRUE(app.m_sound.StartFeeder());
  }
  void TearDown() override {
    if (!s_folder.empty()) {
      app.m_sound.SetMainWindow(nullptr);
      app.m_sound.Release();
    }
    MainWindow::TearDown();
  }

  CMenuItem* star = nullptr;
};

TEST_F(Idle, TheAnimatedStarPresentsOnlyItsBoxAndWakesOnlyForItsTicks) {
  PumpFor(200);
  const long long presents = PresentCount();
  const long long pixels = PresentedPixels();
  const long long wakeUps = WakeUps();
  PumpFor(1000);
  const long long presented = PresentCount() - presents;
  EXPECT_GE(presented, 4) << "one present a 160 ms tick";
  EXPECT_LE(presented, 7);
  const CRect box = PageRect(star);
  EXPECT_EQ(box.Size(), CSize(36, 36));
  EXPECT_EQ(PresentedPixels() - pixels, presented * box.Width() * box.Height()) << "each tick shows the star's box";
  EXPECT_LT(WakeUps() - wakeUps, 20);
}

TEST_F(Idle, NothingMovingAndNothingPlayingPresentsNothingAndWakesNothing) {
  // A button sound plays to its end through the null output first.
  const CString sound = ToProgramPath((s_folder / "menuwav" / "hover.wav").string());
  ASSERT_TRUE(fs::exists(s_folder / "menuwav" / "hover.wav"));
  app.PlaySoundFile(sound);
  ASSERT_TRUE(RunUntil([&] { return !app.m_sound.IsVoicePlaying(); }));
  star->m_nState = star->m_nRestState;
  PumpFor(400);  // the star's last tick finds it at rest

  const long long presents = PresentCount();
  const long long wakeUps = WakeUps();
  PumpFor(1500);
  EXPECT_EQ(PresentCount(), presents);
  EXPECT_LE(WakeUps() - wakeUps, 3) << "the loop's one wait, and nothing else";

  // The timer comes back with the next thing that moves.
  star->m_nState = star->m_nRestState == 0 ? 1 : 0;
  ::PostMessage(view->GetSafeHwnd(), WM_NULL, 0, 0);
  const BYTE frame = star->m_nAnimFrame;
  EXPECT_TRUE(RunUntil([&] { return star->m_nAnimFrame != frame; }, 1000));
}

TEST_F(Idle, APromptScreenAtRestWakesNothingAndScrollsOnlyUnderThePointer) {
  star->m_nState = star->m_nRestState;
  // The guide as its main-menu tile opens it.
  CDlgtmp1& guide = *view->GetPromptScreen();
  guide.m_strFolder = ToProgramPath(s_folder.string());
  guide.m_strPromptFile = guide.m_strFolder + "\\DLGTMP_guide.txt";
  guide.m_nOffsetX = 100;
  guide.m_nOffsetY = 70;
  guide.m_nRight = 700;
  guide.m_nBottom = 530;
  guide.m_nScrollBars = 1;
  guide.m_nLineStep = 16;
  ASSERT_TRUE(guide.CreateModeless());
  ASSERT_GT(guide.m_nMaxScrollY, 0) << "the guide scrolls";
  auto pointAt = [&](CPoint client) {
    guide.ClientToScreen(&client);
    InjectMouseMove(client.x, client.y);
  };
  pointAt(CPoint(300, 200));
  PumpFor(400);

  long long presents = PresentCount();
  long long wakeUps = WakeUps();
  PumpFor(1500);
  EXPECT_EQ(PresentCount(), presents);
  EXPECT_LE(WakeUps() - wakeUps, 3) << "the loop's one wait, and nothing else";
  EXPECT_EQ(guide.m_nScrollY, 0);

  // Resting on the scroll-down arrow scrolls a line a tick, and only there.
  pointAt(CPoint(572, 432));
  EXPECT_TRUE(RunUntil([&] { return guide.m_nScrollY >= 3 * guide.m_nLineStep; }, 2000));
  pointAt(CPoint(300, 200));
  PumpFor(200);
  const short stopped = guide.m_nScrollY;
  presents = PresentCount();
  wakeUps = WakeUps();
  PumpFor(1000);
  EXPECT_EQ(guide.m_nScrollY, stopped);
  EXPECT_EQ(PresentCount(), presents);
  EXPECT_LE(WakeUps() - wakeUps, 3);
  guide.DestroyWindow();
}

// A window over the main menu that hides the star stops its ticks; the star
// goes on when the window goes.
TEST_F(Idle, TheStarRestsWhileAWindowHidesItAndMovesAgainWhenItGoes) {
  CRect over = PageRect(star);
  over.InflateRect(10, 10);
  view->ClientToScreen(&over);
  CWnd cover;
  ASSERT_TRUE(cover.CreateEx(0, nullptr, "cover", WS_POPUP | WS_VISIBLE, over, nullptr, 0));
  PumpFor(400);
  const BYTE frame = star->m_nAnimFrame;
  const long long presents = PresentCount();
  const long long wakeUps = WakeUps();
  PumpFor(1000);
  EXPECT_EQ(star->m_nAnimFrame, frame);
  EXPECT_LE(PresentCount() - presents, 1);
  EXPECT_LE(WakeUps() - wakeUps, 3);

  cover.DestroyWindow();
  EXPECT_TRUE(RunUntil([&] { return star->m_nAnimFrame != frame; }, 1000));
}

}  // namespace
