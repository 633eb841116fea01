// The main window on the demo program folder, headless: the frame at the
// stage size in the middle of the screen, the main menu drawn by the view,
// buttons that light up under the pointer, press, change pages and end the
// program.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineMessages.h"
#include "media/PrivateMessages.h"
#include "media/menu/MMenu.h"
#include "media/sound/DDSound.h"
#include "media/video/Slid.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/media/AudioMixer.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowSurface.h"
#include "shell/MainFrame.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

using main_window::MainWindow;
using main_window::RunUntil;

// Every header that posts or handles the step-finished and slider messages
// agrees with the one table.
static_assert(UM_STEPDONE == 0x672 && UM_SLIDERPOS == 0x683 && UM_SLIDERDRAG == 0x685);

// A view that draws nothing, for the frame's own geometry.
class BlankView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

// Starts only the headless UI, without a document or the demo program folder, so these tests also
// run where the MainWindow tests skip themselves.
class MainFrameGeometry : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(UiStartup(UiBackendKind::Headless)); }
  void TearDown() override { UiShutdown(); }
};

// The origin is half of what the 1024 x 768 screen leaves over: (1024 - 640) / 2 = 192 and (768 -
// 480) / 2 = 144. For the large stage the same sum goes negative, (1024 - 1100) / 2 = -38 and (768
// - 800) / 2 = -16, and the frame has to keep that instead of being moved to the screen's edge or
// shrunk.
TEST_F(MainFrameGeometry, CentredBorderlessAtTheStageSizeEvenWhenTheScreenIsSmaller) {
  struct Case {
    int cx, cy;  // the stage; 0 keeps the default
    CRect expected;
  } cases[] = {
      {0, 0, CRect(192, 144, 832, 624)},       // 640 x 480 on 1024 x 768
      {1100, 800, CRect(-38, -16, 1062, 784)},  // larger than the screen
  };
  for (const Case& c : cases) {
    // A new app for each case, so a stage size set in one does not carry over. CreateWithView gets
    // only the view, so the app has to exist, with its stage size set, before the frame is made.
    CQm2000App app;
    if (c.cx) app.SetStageSize(c.cx, c.cy);
    CMainFrame* frame = CMainFrame::CreateWithView(new BlankView);
    ASSERT_NE(frame, nullptr);
    CRect rect;
    frame->GetWindowRect(&rect);
    EXPECT_EQ(rect, c.expected);
    // Visibility is masked out because it does not matter here; the exact match on the rest rules
    // out a caption or border style.
    EXPECT_EQ(frame->GetStyle() & ~WS_VISIBLE, WS_POPUP);
    EXPECT_EQ(frame->GetExStyle(), 0u);
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_EQ(caption, "MAVLEN");
    CRect view;
    frame->GetActiveView()->GetWindowRect(&view);
    EXPECT_EQ(view, c.expected) << "the view fills the frame";
    frame->DestroyWindow();
  }
}

TEST_F(MainFrameGeometry, TheMainFramePostsQuitWhenDestroyed) {
  CQm2000App app;
  CMainFrame* frame = CMainFrame::CreateWithView(new BlankView);
  ASSERT_NE(frame, nullptr);
  app.m_pMainWnd = frame;
  frame->DestroyWindow();
  // The fixture's frameHwnd() depends on this: once the pointer is cleared it falls back to
  // lastFrame instead of reaching through a destroyed frame.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  MSG msg;
  // The filter lets nothing but WM_QUIT through, and PM_REMOVE takes it off the queue so that it
  // cannot end the message loop of a later test.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
}


TEST_F(MainWindow, ShowsTheMainMenuAtTheStageSize) {
  EXPECT_EQ(app.m_sizeStage, CSize(800, 600)) << "the main menu's background sets the stage";
  CRect rect;
  frame->GetWindowRect(&rect);
  // Centred again for the 800 x 600 stage: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84.
  EXPECT_EQ(rect, CRect(112, 84, 912, 684));
  EXPECT_EQ(doc->m_menu.m_strMenuName, "mainmenu");
  EXPECT_EQ(doc->m_nMode, kModeMenu);
  EXPECT_FALSE(doc->IsMenuShowRequested()) << "the first paint entered the page";
  EXPECT_TRUE(boxes.empty());

  // Background and every still button are on screen, pixel for pixel.
  CMenuItem* tile = Button(0, 0);
  // Button() takes the group first and then the item, both from zero, so this is the fourth item
  // of the second group.
  CMenuItem* exit = Button(1, 3);
  ASSERT_NE(tile, nullptr);
  ASSERT_NE(exit, nullptr);
  // The picture is made with the menu's own drawing code, so the comparison checks that the
  // drawing reaches the screen in the right place, not that the artwork itself is right.
  Picture expected;
  Render(expected, {tile, exit});
  // Only two buttons are in the picture, so any other button inside the compared strip would count
  // as a difference.
  EXPECT_EQ(Differences(expected, CRect(0, 60, 800, 140)), 0) << "the page below its title bar";
  EXPECT_EQ(Differences(expected, PageRect(tile)), 0);
  EXPECT_EQ(Differences(expected, PageRect(exit)), 0);
  // Without its buttons the page would look different there.
  Picture bare;
  // The counter-check: if the tile drew nothing at all, the comparisons above would still find no
  // difference.
  Render(bare, {});
  EXPECT_GT(Differences(bare, PageRect(tile)), 0);
}

TEST_F(MainWindow, MenuPagesClickWithTheFirstDefaultSoundAndTheLessonsWithTheSecond) {
  const CString folder = doc->m_strProgramDir + "\\menuwav\\";
  EXPECT_EQ(doc->m_oprMenu.m_strDefaultSound, folder + "default0.wav");
  for (BYTE mode = 5; mode <= 9; ++mode) {
    ASSERT_NE(doc->Lesson(mode), nullptr);
    // The cast prints the mode as a number; a BYTE would be streamed as a character.
    EXPECT_EQ(doc->Lesson(mode)->m_strDefaultSound, folder + "default1.wav") << int(mode);
    EXPECT_EQ(doc->Lesson(mode)->m_strEmptySound, folder + "empty.wav") << int(mode);
  }
}

TEST_F(MainWindow, TheButtonUnderThePointerShowsItsOverFrameAndLosesItWhenLeft) {
  CMenuItem* tile = Button(0, 0);
  ASSERT_NE(tile, nullptr);
  // Render draws a button in the state it has at that moment, so this picture has to be taken
  // before the pointer moves onto the tile.
  Picture normal;
  Render(normal, {tile});

  const CPoint centre = Centre(tile);
  InjectMouseMove(centre.x, centre.y);
  ASSERT_TRUE(RunUntil([&] { return tile->m_nState == CMenuItem::Over; }));
  // The wait ends as soon as the state changes; the extra pumping lets the repaint reach the
  // screen before it is compared.
  PumpFor(10);
  Picture over;
  Render(over, {tile});
  EXPECT_EQ(Differences(over, PageRect(tile)), 0);
  EXPECT_GT(Differences(normal, PageRect(tile)), 0) << "the over frame differs from the normal one";
  // The current item is kept per group as an index: 0 is the tile, and -1 after leaving means no
  // button of the group is under the pointer.
  EXPECT_EQ(doc->m_menu.m_nCurrentItem[0], 0);

  const CPoint outside = Screen(CPoint(20, 590));
  InjectMouseMove(outside.x, outside.y);
  ASSERT_TRUE(RunUntil([&] { return tile->m_nState == CMenuItem::Normal; }));
  PumpFor(10);
  EXPECT_EQ(Differences(normal, PageRect(tile)), 0);
  EXPECT_EQ(doc->m_menu.m_nCurrentItem[0], -1);
}

TEST_F(MainWindow, AClickOnASubMenuButtonShowsThatMenuAndReturnGoesBack) {
  CMenuItem* tile = Button(0, 0);
  ASSERT_NE(tile, nullptr);
  ASSERT_EQ(tile->m_strAction, "browse");
  const CPoint centre = Centre(tile);
  InjectMouseMove(centre.x, centre.y);
  InjectMouseButton(MouseButton::Left, true, centre.x, centre.y);
  // Waiting between press and release shows that the press alone only changes the button's state;
  // the page is expected to change after the release.
  ASSERT_TRUE(RunUntil([&] { return tile->m_nState == CMenuItem::Pressed; }));
  InjectMouseButton(MouseButton::Left, false, centre.x, centre.y);
  ASSERT_TRUE(RunUntil([&] { return doc->m_menu.m_strMenuName == "browse"; }));
  PumpFor(20);
  EXPECT_EQ(view->GetLastAction(), "browse");
  EXPECT_EQ(doc->m_strMenuName, "browse");

  Picture browse;
  Render(browse, {});
  EXPECT_EQ(Differences(browse, CRect(0, 0, 800, 120)), 0) << "the sub-menu's background is shown";

  // Its "RETURN" button shows the main menu again.
  CMenuItem* back = nullptr;
  // m_menu now holds the sub-menu's buttons, so the pointers taken from the main menu are not used
  // again and the button is looked up by its action. An item can be null, hence the check before
  // it is read.
  for (int i = 0; i < doc->m_menu.m_nItems[0]; ++i)
    if (Button(0, i) && Button(0, i)->m_strAction == "RETURN") back = Button(0, i);
  ASSERT_NE(back, nullptr);
  const CPoint backCentre = Centre(back);
  InjectMouseMove(backCentre.x, backCentre.y);
  InjectMouseButton(MouseButton::Left, true, backCentre.x, backCentre.y);
  InjectMouseButton(MouseButton::Left, false, backCentre.x, backCentre.y);
  ASSERT_TRUE(RunUntil([&] { return doc->m_menu.m_strMenuName == "mainmenu"; }));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindow, AReleaseAwayFromThePressedButtonDoesNothing) {
  CMenuItem* tile = Button(0, 0);
  ASSERT_NE(tile, nullptr);
  const CPoint centre = Centre(tile);
  const CPoint elsewhere = Screen(CPoint(20, 590));
  InjectMouseButton(MouseButton::Left, true, centre.x, centre.y);
  InjectMouseButton(MouseButton::Left, false, elsewhere.x, elsewhere.y);
  // There is no event to wait for when nothing should happen, so the test pumps for a fixed time
  // and then checks that no action was recorded.
  PumpFor(50);
  EXPECT_EQ(view->GetLastAction(), kNoAction);
  EXPECT_EQ(doc->m_menu.m_strMenuName, "mainmenu");
}

TEST_F(MainWindow, TheExitButtonClosesTheWindowAndEndsTheLoop) {
  CMenuItem* exit = Button(1, 3);
  ASSERT_NE(exit, nullptr);
  ASSERT_EQ(exit->m_strAction, "EXIT");
  // Saved before the click, because closing clears m_pMainWnd. The wait below and TearDown then
  // test this handle, and TearDown does not destroy the frame a second time.
  lastFrame = frame->GetSafeHwnd();
  const CPoint centre = Centre(exit);
  InjectMouseMove(centre.x, centre.y);
  InjectMouseButton(MouseButton::Left, true, centre.x, centre.y);
  InjectMouseButton(MouseButton::Left, false, centre.x, centre.y);
  ASSERT_TRUE(RunUntil([&] { return !::IsWindow(lastFrame); }));
  MSG msg;
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program ends";
  // The fixture's doc and view pointers are stale by now, so the global accessors are asked
  // instead.
  EXPECT_EQ(QmDocument(), nullptr) << "the document went with its view";
  EXPECT_EQ(QmView(), nullptr);
}

TEST_F(MainWindow, TheMinimiseButtonMinimisesTheWindow) {
  CMenuItem* minimise = nullptr;
  // The button is found by its action in all groups, so the test does not depend on its place in
  // the menu file.
  for (int g = 0; g < doc->m_menu.m_nGroups; ++g)
    for (int i = 0; i < doc->m_menu.m_nItems[g]; ++i)
      if (Button(g, i) && Button(g, i)->m_strAction == "SW_MINIMIZE") minimise = Button(g, i);
  ASSERT_NE(minimise, nullptr);
  const CPoint centre = Centre(minimise);
  InjectMouseMove(centre.x, centre.y);
  InjectMouseButton(MouseButton::Left, true, centre.x, centre.y);
  InjectMouseButton(MouseButton::Left, false, centre.x, centre.y);
  EXPECT_TRUE(RunUntil([&] { return frame->IsIconic() != FALSE; }));
  EXPECT_EQ(view->GetLastAction(), "SW_MINIMIZE");
}

TEST_F(MainWindow, TimerOneStepsAnAnimatedButtonUntilItRests) {
  CMenuItem* star = nullptr;
  for (int g = 0; g < doc->m_menu.m_nGroups; ++g)
    for (int i = 0; i < doc->m_menu.m_nItems[g]; ++i)
      if (Button(g, i) && Button(g, i)->m_nPictureKind == CMenuItem::Animated) star = Button(g, i);
  ASSERT_NE(star, nullptr);
  ASSERT_NE(star->m_nState, star->m_nRestState) << "the demo's star moves";
  for (int tick = 0; tick < 3; ++tick) {
    // Read anew for each tick, so each round needs a further step. Any change counts, since the
    // frame number need not grow when the animation starts over.
    const BYTE before = star->m_nAnimFrame;
    EXPECT_TRUE(RunUntil([&] { return star->m_nAnimFrame != before; })) << "tick " << tick;
  }
  star->m_nState = star->m_nRestState;
  // The condition is never true, so this simply pumps for 400 ms, which lets a tick already under
  // way finish. The second wait spans at least two 160 ms ticks, enough for a star still moving to
  // show another frame.
  RunUntil([] { return false; }, 400);
  const BYTE resting = star->m_nAnimFrame;
  RunUntil([] { return false; }, 400);
  EXPECT_EQ(star->m_nAnimFrame, resting) << "at rest it is not drawn again";
}

}  // namespace
