// Task handles, the delayed post and the hold on a window's posted
// messages: what the page tasks stand on.

#include <fstream>
#include <string>

#include "platform/base/Clock.h"
#include "platform/ui/UiTask.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

constexpr UINT UM_PAGE = WM_USER + 0x20;
constexpr UINT UM_OTHER = WM_USER + 0x21;

using TaskHandle = HeadlessUi;

// The waits this thread came out of.
long long ThreadWakeUps() {
  // Linux counts here how often the thread gave up the processor by itself, which happens when it
  // blocks. The difference between two readings shows how often the loop slept and woke.
  std::ifstream status("/proc/thread-self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stoll(line.substr(line.find(':') + 1));
  return 0;
}

TEST_F(TaskHandle, HeldMessagesWaitInOrderWhileAModalWindowRunsEverythingElse) {
  RecordingWnd page;
  RecordingWnd modal;
  ASSERT_TRUE(CreatePopup(page, CRect(0, 0, 10, 10)));
  ASSERT_TRUE(CreatePopup(modal, CRect(20, 0, 30, 10)));
  int ticks = 0;
  modal.onTimer = [&](UINT_PTR) {
    // The three messages are posted from inside the modal loop on its first tick. The loop then
    // runs until the fourth, which leaves time for the free message to arrive and for a held one
    // to slip through.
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
      // An inner hold on the same message ends at once. The outer hold must survive that, or the
      // messages would reach the page during the modal loop.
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
  // The subtraction is unsigned, so it stays right even if the tick count wraps to zero in
  // between.
  EXPECT_GE(GetTickCount() - start, 100u);
  // Waits longer than the delay itself, so a post that repeated would be seen.
  PumpFor(150);
  ASSERT_EQ(wnd.Of(UM_PAGE).size(), 1u);
  EXPECT_EQ(wnd.Of(UM_PAGE)[0].wParam, 7u);
  wnd.DestroyWindow();
}

TEST_F(TaskHandle, ATaskEndsByItsExitCodeOrItsRunConditionAndSetsItsEndEvent) {
  // A manual-reset event: it stays set after a wait succeeds, so it has to be reset by hand before
  // the second task uses it.
  HANDLE end = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  int passes = 0;
  CUiTask task;
  // The first two passes return kGoOn. The third returns 21, which ends the task and becomes its
  // exit code.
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
  // The loop isn't pumped after the pass, so the task must already count as ended here, with exit
  // code 0 because no pass returned one.
  EXPECT_FALSE(task.IsAlive());
  EXPECT_EQ(task.GetExitCode(), 0u);
  EXPECT_TRUE(stopped);
  PumpFor(30);
  EXPECT_EQ(passes, 1);
  CloseHandle(end);
}

TEST_F(TaskHandle, ATaskWithoutWorkMakesNoPassAndCostsNoWakeUpUntilTheLoopGivesItWork) {
  HANDLE end = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  RecordingWnd wnd;
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 10, 10)));
  bool work = false;
  bool running = true;
  int passes = 0;
  CUiTask task;
  task.Start(
      [&] {
        ++passes;
        return CUiTask::kGoOn;
      },
      20, [&] { return running; }, end, {}, [&] { return work; });
  PumpFor(50);
  const long long wakeUps = ThreadWakeUps();
  PumpFor(200);
  EXPECT_EQ(passes, 0);
  // The 200 ms cover ten periods of 20 ms, so a task that polled would add about ten wake-ups. Two
  // are allowed for the pump's own waiting.
  EXPECT_LE(ThreadWakeUps() - wakeUps, 2) << "the loop sleeps through the task's period";

  // A timer handled on the loop gives it work: a pass follows within its period.
  wnd.onTimer = [&](UINT_PTR) {
    work = true;
    wnd.KillTimer(1);
  };
  wnd.SetTimer(1, 10, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return passes > 0; }));
  EXPECT_TRUE(PumpUntil([&] { return passes > 3; })) << "busy, it passes on its period";

  // A cleared run condition ends an idle task too, at the loop's next look.
  work = false;
  running = false;
  // With nothing to do the loop may be asleep; this message gives it a reason to wake and look at
  // the run condition.
  wnd.PostMessage(UM_OTHER, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(end, 0) == WAIT_OBJECT_0; }));
  CloseHandle(end);
}

}  // namespace
