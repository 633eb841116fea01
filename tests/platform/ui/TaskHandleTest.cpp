// Task handles, the delayed post and the hold on a window's posted
// messages: what the page tasks stand on.

#include "platform/base/Clock.h"
#include "platform/ui/UiTask.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

constexpr UINT UM_PAGE = WM_USER + 0x20;
constexpr UINT UM_OTHER = WM_USER + 0x21;

using TaskHandle = HeadlessUi;

TEST_F(TaskHandle, HeldMessagesWaitInOrderWhileAModalWindowRunsEverythingElse) {
  RecordingWnd page;
  RecordingWnd modal;
  ASSERT_TRUE(CreatePopup(page, CRect(0, 0, 10, 10)));
  ASSERT_TRUE(CreatePopup(modal, CRect(20, 0, 30, 10)));
  int ticks = 0;
  modal.onTimer = [&](UINT_PTR) {
    if (++ticks == 1) {
      page.PostMessage(UM_PAGE, 1);
      page.PostMessage(UM_OTHER);
      page.PostMessage(UM_PAGE, 2);
    }
    if (ticks >= 4) modal.EndModalLoop(1);
  };
  {
    CPostedMessageHold hold(page.GetSafeHwnd(), {UM_PAGE});
    {
      CPostedMessageHold nested(page.GetSafeHwnd(), {UM_PAGE});
    }
    modal.SetTimer(1, 10, nullptr);
    modal.RunModalLoop();
    EXPECT_GE(ticks, 4) << "the timer ran inside the modal loop";
    EXPECT_EQ(page.Of(UM_OTHER).size(), 1u);
    EXPECT_TRUE(page.Of(UM_PAGE).empty()) << "held until the scope ends";
  }
  EXPECT_TRUE(PumpUntil([&] { return page.Of(UM_PAGE).size() == 2; }));
  EXPECT_EQ(page.Of(UM_PAGE)[0].wParam, 1u);
  EXPECT_EQ(page.Of(UM_PAGE)[1].wParam, 2u);
  modal.DestroyWindow();
  page.DestroyWindow();
}

TEST_F(TaskHandle, ADelayedPostArrivesOnceAfterItsDelay) {
  RecordingWnd wnd;
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 10, 10)));
  const DWORD start = GetTickCount();
  PostMessageDelayed(wnd.GetSafeHwnd(), UM_PAGE, 7, 0, 100);
  EXPECT_TRUE(PumpUntil([&] { return !wnd.Of(UM_PAGE).empty(); }));
  EXPECT_GE(GetTickCount() - start, 100u);
  PumpFor(150);
  ASSERT_EQ(wnd.Of(UM_PAGE).size(), 1u);
  EXPECT_EQ(wnd.Of(UM_PAGE)[0].wParam, 7u);
  wnd.DestroyWindow();
}

TEST_F(TaskHandle, ATaskEndsByItsExitCodeOrItsRunConditionAndSetsItsEndEvent) {
  HANDLE end = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  int passes = 0;
  CUiTask task;
  task.Start([&] { return ++passes == 3 ? DWORD{21} : CUiTask::kGoOn; }, 5, [] { return true; }, end);
  EXPECT_TRUE(task.IsAlive());
  EXPECT_EQ(task.GetExitCode(), STILL_ACTIVE);
  EXPECT_TRUE(PumpUntil([&] { return !task.IsAlive(); }));
  EXPECT_EQ(task.GetExitCode(), 21u);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(WaitForSingleObject(end, 0), WAIT_OBJECT_0);

  // A run condition cleared inside a pass (from its modal window, say) ends
  // the task when the pass returns, and no pass follows.
  bool running = true;
  bool stopped = false;
  passes = 0;
  ResetEvent(end);
  task.Start(
      [&] {
        ++passes;
        running = false;
        EXPECT_TRUE(task.IsAlive()) << "a pass in progress keeps it alive";
        return CUiTask::kGoOn;
      },
      5, [&] { return running; }, end, [&] { stopped = true; });
  EXPECT_TRUE(PumpUntil([&] { return passes > 0; }));
  EXPECT_FALSE(task.IsAlive());
  EXPECT_EQ(task.GetExitCode(), 0u);
  EXPECT_TRUE(stopped);
  PumpFor(30);
  EXPECT_EQ(passes, 1);
  CloseHandle(end);
}

}  // namespace
