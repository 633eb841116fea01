// The please-wait window: its percentage, its steps, Cancel, and the owner's
// input taken while it is up and given back exactly once.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/EngineApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowApi.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/controls/Animate.h"
#include "platform/ui/controls/Static.h"
#include "runtime/panels/ProgressDlg.h"
#include "tests/platform/media/VideoFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

// Checks the percentage text alone first, then the live window above an owner window on the
// headless backend. Create disables the owner and closing enables it again, but only if it was the
// window that disabled it. The work is simulated by calling StepIt or CheckCancel in a loop; both
// dispatch waiting messages, so clicks, keys, posted messages and a quit arrive inside those
// calls. The range may be set before or after Create, whereas the controls can be reached only
// after it.
TEST(ProgressPercent, ShowsTheShareOfTheRangeWithinAHundred) {
  struct Case {
    int pos, lower, upper;
    const char* text;
  } cases[] = {
      {0, 0, 100, "0%"},    {10, 0, 100, "10%"},  {90, 0, 100, "90%"},   {100, 0, 100, "100%"},
      {110, 0, 100, "10%"}, {150, 0, 100, "50%"}, {200, 0, 100, "0%"},   {15, 10, 20, "50%"},
      {3, 0, 7, "42%"},     {-10, 0, 100, "-10%"}, {5, 5, 5, "0%"} /* an empty range */,
      {0, -30000, 30000, "50%"},
  };
  // The share is truncated: 3 of 0 to 7 is 42.8 and shows 42%. Past the end it starts again, so
  // 110 shows 10% and 200 shows 0%, yet the exact end shows 100%. An empty range gives 0% instead
  // of a division by zero, and a position below the start gives a negative figure.
  for (const Case& c : cases)
    EXPECT_EQ(CProgressDlg::PercentText(c.pos, c.lower, c.upper), CString(c.text))
        << c.pos << " of " << c.lower << ".." << c.upper;
}

class ProgressDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    // The owner starts visible and enabled, so a later disabled state can only come from the
    // progress window or from the test itself.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 10, 10, 400, 300, nullptr, nullptr));
  }
  void TearDown() override {
    owner.DestroyWindow();
    UiShutdown();
  }
  static CString TextOf(CProgressDlg& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text;
  }
  static void ClickCancel(CProgressDlg& dlg) {
    CRect r;
    // The button is located on the screen at the time of the click, so the test does not depend on
    // the dialog's layout. The input is only queued here; it takes effect when the next
    // CheckCancel dispatches it.
    dlg.GetDlgItem(IDCANCEL)->GetWindowRect(&r);
    InjectMouseMove(r.CenterPoint().x, r.CenterPoint().y);
    InjectMouseButton(MouseButton::Left, true, r.CenterPoint().x, r.CenterPoint().y);
    InjectMouseButton(MouseButton::Left, false, r.CenterPoint().x, r.CenterPoint().y);
  }

  CWnd owner;
};

TEST_F(ProgressDlgTest, StepsShowTheirPercentageWhileTheOwnerTakesNoInput) {
  {
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.IsWindowEnabled());
    EXPECT_FALSE(owner.IsWindowEnabled());
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, CString("请稍候"));
    EXPECT_EQ(TextOf(dlg, IDC_PROGDLG_PERCENT), CString("0%"));

    dlg.SetStatus("正在生成，请稍候...");
    EXPECT_EQ(TextOf(dlg, IDC_PROGDLG_STATUS), CString("正在生成，请稍候..."));

    // Twelve steps of the default 10 over the default range 0 to 100: the tenth reaches 100% and
    // the eleventh starts again at 10%.
    const char* shown[] = {"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%", "10%", "20%"};
    int expectedOld = 0;
    for (const char* text : shown) {
      const int old = dlg.StepIt();
      // StepIt returns the position before the step. It is compared up to 100 only; for the
      // twelfth step, already past the end, just the label is fixed.
      if (expectedOld <= 100) {
        EXPECT_EQ(old, expectedOld) << text;
      }
      EXPECT_EQ(TextOf(dlg, IDC_PROGDLG_PERCENT), CString(text));
      expectedOld += 10;
    }
    EXPECT_FALSE(owner.IsWindowEnabled());
  }  // the destructor closes the window
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(ProgressDlgTest, ABookOfThreeThousandWordsMovesTheBarPastSixteenBits) {
  // Ten steps a word for 3709 words: 0 to 37,090, beyond a 16-bit end.
  for (bool setBeforeCreate : {true, false}) {
    SCOPED_TRACE(setBeforeCreate);
    CProgressDlg dlg;
    if (setBeforeCreate) dlg.SetRange(0, 37090);
    ASSERT_TRUE(dlg.Create(&owner));
    if (!setBeforeCreate) dlg.SetRange(0, 37090);
    dlg.SetStep(10);
    // 1854 steps reach 18540. One more returns that old position and leaves 18550, which is 50.01
    // of 37090 in per cent and shows as 50%. The end lies above 32767, so a bar cut to signed 16
    // bits would fail here.
    for (int i = 0; i < 1854; ++i) dlg.StepIt();
    EXPECT_EQ(dlg.StepIt(), 18540);
    EXPECT_EQ(dlg.m_progress.GetPos(), 18550);
    int lower = -1, upper = -1;
    dlg.m_progress.GetRange(lower, upper);
    EXPECT_EQ(upper, 37090);
    EXPECT_EQ(TextOf(dlg, IDC_PROGDLG_PERCENT), CString("50%"));
  }
}

TEST_F(ProgressDlgTest, CancelIsReportedOncePerPressAndLeavesTheWindowUp) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(&owner));
  // Messages left over from the creation are dispatched first, so that the first check sees only a
  // window nobody has touched.
  PumpFor(20);
  EXPECT_FALSE(dlg.CheckCancel());

  ClickCancel(dlg);
  // The check dispatches the queued click itself and clears the mark as it reports it, which is
  // why the second call returns false.
  EXPECT_TRUE(dlg.CheckCancel());
  EXPECT_FALSE(dlg.CheckCancel());
  EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));

  // Escape reaches the dialog as its cancel command and is reported just like the button.
  InjectKey(VK_ESCAPE, true);
  InjectKey(VK_ESCAPE, false);
  EXPECT_TRUE(dlg.CheckCancel());
  dlg.OnOK();  // Enter's own command does nothing
  EXPECT_FALSE(dlg.CheckCancel());
  EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));

  dlg.DestroyWindow();
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_FALSE(dlg.CheckCancel());  // no window: nothing to pump, nothing pressed
  // With the bar gone there is no old position, and the step returns 0.
  EXPECT_EQ(dlg.StepIt(), 0);
}

TEST_F(ProgressDlgTest, AnOwnerDisabledBeforehandStaysDisabled) {
  owner.EnableWindow(FALSE);
  {
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    // The mark stays 0 because the owner was already disabled, and this is what keeps
    // DestroyWindow from enabling a window that someone else had locked.
    EXPECT_EQ(dlg.m_bParentDisabled, 0);
    dlg.DestroyWindow();
  }
  EXPECT_FALSE(owner.IsWindowEnabled());
}

TEST_F(ProgressDlgTest, AQuitDuringTheWorkStopsItAndReachesTheProgramsLoop) {
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(&owner));
  PostQuitMessage(7);
  // A quit counts as a cancel, so a work loop that tests only this result stops as well.
  EXPECT_TRUE(dlg.CheckCancel());
  dlg.StepIt();  // does not spin on the quit it left behind
  MSG msg{};
  // The quit is still waiting with its exit code 7. If the progress window swallowed it, the
  // program's own loop would go on running after the work.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

// Both bases are needed: the first makes it the current application, the second holds the work
// folder. The test does not hand it to the dialog, which has to find it by itself.
struct WorkFolderApp : CWinApp, CEngineApp {};

TEST_F(ProgressDlgTest, PlaysTheFileCopyClipOfTheWorkFolderWhenThereIsOne) {
  TempFolder work;
  WorkFolderApp app;
  app.m_strWorkDir = work.Program();
  {
    CProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_FALSE(dlg.m_animate.IsOpen());  // no clip: the animation stays empty
  }
  // The clip is looked for during Create, so a second dialog is needed once the file is there.
  std::filesystem::create_directories(work.Host("zaz"));
  ASSERT_TRUE(WriteTestVideo(work.Host("zaz/filecopy.avi"), "avi", 5));
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(&owner));
  EXPECT_TRUE(dlg.m_animate.IsOpen());
  EXPECT_TRUE(dlg.m_animate.IsPlaying());
}

// The percentage label, counting the texts written into it.
class CountingLabel : public CStatic {
 public:
  int writes = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETTEXT) ++writes;
    return CStatic::WindowProc(message, wParam, lParam);
  }
};

TEST_F(ProgressDlgTest, ThePercentageIsWrittenOnlyWhenItChanges) {
  CProgressDlg dlg;
  dlg.SetRange(0, 1000);
  dlg.SetStep(1);
  ASSERT_TRUE(dlg.Create(&owner));
  CountingLabel label;
  // The label can be taken over only once Create has made it. The first 0% is already written by
  // then and is not counted.
  ASSERT_TRUE(label.SubclassDlgItem(IDC_PROGDLG_PERCENT, &dlg));
  // A thousand steps of 1 over a range of 1000 change the whole per cent at every tenth step, from
  // 1% at 10 to 100% at 1000, which makes 100 writes.
  for (int i = 0; i < 1000; ++i) dlg.StepIt();
  EXPECT_EQ(TextOf(dlg, IDC_PROGDLG_PERCENT), CString("100%"));
  EXPECT_EQ(label.writes, 100) << "one write for each whole per cent, not one a step";
}

// A window whose posted message opens a message box, as the reminder's does.
class BoxOnMessage : public CWnd {
 public:
  int handled = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_APP) return CWnd::WindowProc(message, wParam, lParam);
    ++handled;
    AfxMessageBox("box");
    return 0;
  }
};

TEST_F(ProgressDlgTest, AMessageThatOpensABoxInsideAStepIsHandledAndTheWorkGoesOn) {
  // The handler answers in place of a real box, so the step does not wait for a user. It is global
  // and is taken out again at the end of the test.
  SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
  BoxOnMessage poster;
  ASSERT_TRUE(poster.CreateEx(0, nullptr, "poster", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CProgressDlg dlg;
  ASSERT_TRUE(dlg.Create(&owner));
  poster.PostMessage(WM_APP, 0, 0);
  // The posted message is dispatched inside this step, box included, and the step still returns
  // its own old position, 0.
  EXPECT_EQ(dlg.StepIt(), 0);
  EXPECT_EQ(poster.handled, 1);
  EXPECT_EQ(dlg.StepIt(), 10) << "the loop goes on after the box";
  EXPECT_EQ(TextOf(dlg, IDC_PROGDLG_PERCENT), CString("20%"));
  poster.DestroyWindow();
  SetMessageBoxHandler(nullptr);
}

// A window whose start fails: it is gone before Create returns.
class FailingProgressDlg : public CProgressDlg {
 public:
  BOOL OnInitDialog() override {
    // The qualified call goes straight to the base class and passes by any closing work of the
    // progress window. Create then has to notice by itself that the window is gone.
    CDialog::DestroyWindow();
    return FALSE;
  }
};

TEST_F(ProgressDlgTest, AWindowThatCannotBeMadeLeavesTheOwnerEnabled) {
  FailingProgressDlg dlg;
  EXPECT_FALSE(dlg.Create(&owner));
  // Create must not leave the owner locked when it fails, as no window would remain to unlock it.
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(dlg.m_bParentDisabled, 0);
}

}  // namespace
