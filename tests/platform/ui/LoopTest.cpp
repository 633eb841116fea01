// The message loop: nested modal loops, quit, sent messages from workers,
// destruction from inside handlers, periodic tasks.

#include <atomic>
#include <thread>

#include "platform/ui/MessageBox.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// UM_PING is only counted, UM_DOUBLE gives back twice its wParam so that a result can be checked
// across threads, and UM_KILL_SENDER carries a window handle in wParam.
constexpr UINT UM_PING = WM_USER + 0x10;
constexpr UINT UM_DOUBLE = WM_USER + 0x11;
constexpr UINT UM_KILL_SENDER = WM_USER + 0x12;

// A window whose private messages go through its message map.
class CMapWnd : public RecordingWnd {
 public:
  int pings = 0;
  // Holds the id of no thread until OnDouble has run, so a handler that was never called can't
  // pass for one that ran on the UI thread.
  std::thread::id doubledOn;
  afx_msg LRESULT OnPing(WPARAM, LPARAM) {
    ++pings;
    return 0;
  }
  afx_msg LRESULT OnDouble(WPARAM wParam, LPARAM) {
    doubledOn = std::this_thread::get_id();
    return static_cast<LRESULT>(wParam) * 2;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMapWnd, CWnd)
  ON_MESSAGE(UM_PING, &CMapWnd::OnPing)
  ON_MESSAGE(UM_DOUBLE, &CMapWnd::OnDouble)
END_MESSAGE_MAP()

using LoopTest = HeadlessUi;

// A derived class's map adds commands and notifications to its base's entries.
class CCommandWnd : public CMapWnd {
 public:
  int menu = 0, clicked = 0, mciNotices = 0;
  afx_msg void OnMenuCommand() { ++menu; }
  afx_msg void OnButtonClicked() { ++clicked; }
  afx_msg LRESULT OnMciNotify(WPARAM wParam, LPARAM) {
    // Adds wParam instead of counting calls, so the test's single notice with wParam 1 also proves
    // that the parameter came through.
    mciNotices += static_cast<int>(wParam);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

// A message without an entry here is looked up in the map of CMapWnd, the base named in the macro.
// That is how UM_PING and UM_DOUBLE still reach their handlers in a CCommandWnd.
BEGIN_MESSAGE_MAP(CCommandWnd, CMapWnd)
  ON_COMMAND(32771, OnMenuCommand)
  ON_BN_CLICKED(1001, OnButtonClicked)
  ON_MESSAGE(MM_MCINOTIFY, &CCommandWnd::OnMciNotify)
END_MESSAGE_MAP()

TEST_F(LoopTest, MessageMapsRouteCommandsNotificationsAndPrivateMessages) {
  CCommandWnd wnd;
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 10, 10)));
  wnd.SendMessage(WM_COMMAND, 32771, 0);
  // The control id sits in the low word and the notification code in the high word. BN_CLICKED is
  // 0, so this wParam is plain 1001, while EN_CHANGE makes the high word nonzero and must not
  // match the clicked entry.
  wnd.SendMessage(WM_COMMAND, MAKELONG(1001, BN_CLICKED), 0);
  wnd.SendMessage(WM_COMMAND, MAKELONG(1001, EN_CHANGE), 0);  // no entry: nothing
  wnd.SendMessage(MM_MCINOTIFY, 1, 0);
  wnd.PostMessage(UM_PING);  // the base class's entry
  PumpFor(10);
  EXPECT_EQ(wnd.menu, 1);
  EXPECT_EQ(wnd.clicked, 1);
  EXPECT_EQ(wnd.mciNotices, 1);
  EXPECT_EQ(wnd.pings, 1);
  EXPECT_EQ(wnd.SendMessage(UM_DOUBLE, 3), 6);
}

TEST_F(LoopTest, NestedModalLoopsKeepTimersAndPostedMessagesFiring) {
  CMapWnd main;
  ASSERT_TRUE(CreatePopup(main, CRect(0, 0, 100, 100)));
  int mainTicks = 0;
  main.onTimer = [&](UINT_PTR) { ++mainTicks; };
  main.SetTimer(1, 10, nullptr);

  RecordingWnd outer, inner;
  int innerResult = 0, outerResult = 0;
  int ticksWhenInnerEnded = -1, pingsWhenInnerEnded = -1;
  bool ownerDisabledInside = false;
  outer.onTimer = [&](UINT_PTR id) {
    // The timer has to stop before the inner loop starts: that loop keeps timers firing, so this
    // handler would otherwise be entered again and create the inner window a second time.
    outer.KillTimer(id);
    ASSERT_TRUE(CreatePopup(inner, CRect(20, 20, 60, 60), WS_POPUP | WS_VISIBLE, &outer));
    // The main timer may have ticked before the inner loop began, so progress is measured from
    // this count.
    int startTicks = mainTicks;
    inner.onTimer = [&](UINT_PTR) {
      main.PostMessage(UM_PING);
      // Sampled anew on each inner tick, so the value checked at the end is the one from the last
      // tick before the inner loop ended. Both the direct owner and the owner's owner must be
      // disabled.
      ownerDisabledInside = !outer.IsWindowEnabled() && !main.IsWindowEnabled();
      // Each tick posts one ping to main, and the inner loop itself has to deliver them. It ends
      // with 7 only after three more main ticks and three pings; a loop that starved the main
      // window would never get here.
      if (mainTicks >= startTicks + 3 && main.pings >= 3) inner.EndModalLoop(7);
    };
    inner.SetTimer(2, 10, nullptr);
    innerResult = inner.RunModalLoop();
    ticksWhenInnerEnded = mainTicks;
    pingsWhenInnerEnded = main.pings;
    inner.DestroyWindow();
    // Runs inside a handler that the outer loop dispatched, so the outer loop can return 9 only
    // after this handler has returned to it.
    outer.EndModalLoop(9);
  };
  ASSERT_TRUE(CreatePopup(outer, CRect(10, 10, 90, 90), WS_POPUP | WS_VISIBLE, &main));
  outer.SetTimer(3, 10, nullptr);
  outerResult = outer.RunModalLoop();

  EXPECT_EQ(innerResult, 7);
  EXPECT_EQ(outerResult, 9);
  EXPECT_GE(ticksWhenInnerEnded, 3);
  EXPECT_GE(pingsWhenInnerEnded, 3);
  EXPECT_TRUE(ownerDisabledInside);
  EXPECT_TRUE(outer.IsWindowEnabled());
  EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(LoopTest, QuitInsideNestedModalLoopsEndsEachAndTheMainLoop) {
  RecordingWnd a, b;
  ASSERT_TRUE(CreatePopup(a, CRect(0, 0, 50, 50)));
  std::vector<int> results;
  a.onTimer = [&](UINT_PTR id) {
    a.KillTimer(id);
    ASSERT_TRUE(CreatePopup(b, CRect(0, 0, 20, 20), WS_POPUP | WS_VISIBLE, &a));
    // Posted while two modal loops are on the stack: b's loop ends with -1, and the code 5 is kept
    // for the main loop.
    b.onTimer = [&](UINT_PTR) { PostQuitMessage(5); };
    b.SetTimer(1, 10, nullptr);
    results.push_back(b.RunModalLoop());
    // Nobody answers this box. With the quit still pending it must come back by itself, with
    // IDCANCEL, or the test would hang here.
    results.push_back(ShowMessageBox(a, "after quit", "caption", MB_OKCANCEL));
    a.EndModalLoop(1);  // an explicit end still counts; the quit goes on outward
  };
  RecordingWnd host;
  ASSERT_TRUE(CreatePopup(host, CRect(0, 0, 10, 10)));
  a.SetTimer(1, 10, nullptr);
  results.push_back(a.RunModalLoop());
  results.push_back(RunMessageLoop());
  // In order of return: b's loop cut short by the quit, the box, a's loop with its explicit 1, and
  // the main loop with the quit code 5.
  EXPECT_EQ(results, (std::vector<int>{-1, IDCANCEL, 1, 5}));
}

TEST_F(LoopTest, SendMessageFromWorkerRunsOnTheUiThreadAndReturnsTheResult) {
  CMapWnd wnd;
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 10, 10)));
  HWND h = wnd;
  std::atomic<LRESULT> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Blocks the worker until the UI thread has handled the message, and only then is done set, so
    // result is final once done reads true.
    result = ::SendMessage(h, UM_DOUBLE, 21, 0);
    done = true;
  });
  // Pumping has to come before the join. The worker waits for this thread to handle its message,
  // so joining first would leave each waiting for the other.
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_EQ(wnd.doubledOn, std::this_thread::get_id());
  // On the same thread the handler is called at once.
  EXPECT_EQ(wnd.SendMessage(UM_DOUBLE, 4), 8);

  // A worker that asks for a window gets one that lives on this thread.
  RecordingWnd made;
  done = false;
  std::thread maker([&] {
    made.CreateEx(0, nullptr, "made", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
    made.SetWindowText("renamed");
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  // The worker fills in the window object, so it is joined before this thread reads the object.
  maker.join();
  CString text;
  made.GetWindowText(text);
  EXPECT_EQ(text, "renamed");
  EXPECT_EQ(made.Of(WM_CREATE).size(), 1u);
}

TEST_F(LoopTest, MessageBoxFromWorkerRunsOnUiThreadAndReturnsTheAnswer) {
  std::atomic<int> answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // The base layer's entry point shows this layer's box.
    answer = ::MessageBox(nullptr, "from the worker", "caption", MB_YESNO | MB_ICONQUESTION);
    done = true;
  });
  // The box runs its own loop on this thread; a task of that loop answers it.
  RecordingWnd main;
  ASSERT_TRUE(CreatePopup(main, CRect(0, 0, 100, 100)));
  bool sawBox = false, mainHeld = false;
  // While the box is up, the PumpUntil below is stuck inside the box's own loop and can't test its
  // condition, so the answer has to come from a task. Once a visible box has been seen, later
  // passes leave it alone.
  UiTaskId answering = AddUiTask(
      [&] {
        if (HWND box = GetOpenMessageBox(); box && !sawBox) {
          sawBox = IsWindowVisible(box) != FALSE;
          mainHeld = !main.IsWindowEnabled();  // a box without owner holds the program's windows
          AnswerOpenMessageBox(IDNO);
        }
      },
      5);
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  RemoveUiTask(answering);
  EXPECT_TRUE(sawBox);
  EXPECT_TRUE(mainHeld);
  EXPECT_TRUE(main.IsWindowEnabled());
  EXPECT_EQ(answer.load(), IDNO);
  EXPECT_EQ(GetOpenMessageBox(), nullptr);
}

// Destroys the window whose handle a message carries.
class CKiller : public CWnd {
 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // The result of DestroyWindow becomes the result of the message, and so ends up in the
    // sender's g_outcome.sent.
    if (m == UM_KILL_SENDER) return ::DestroyWindow(reinterpret_cast<HWND>(w));
    return CWnd::WindowProc(m, w, l);
  }
};

// A sender that frees itself when its window is destroyed. Its timer handler
// asks the receiver to destroy it; after the send it touches nothing of its own.
struct SendOutcome {
  HWND receiver = nullptr;
  LRESULT sent = 0;
  bool returned = false;
};
// Kept outside the sender, because the results are written after the send, when the sender object
// may already be deleted.
SendOutcome g_outcome;

class CSelfDeletingSender : public CWnd {
 protected:
  void OnTimer(UINT_PTR) override {
    // The handle is read from the object before the send; from then on the handler uses only its
    // local r and g_outcome.
    LRESULT r = ::SendMessage(g_outcome.receiver, UM_KILL_SENDER, reinterpret_cast<WPARAM>(m_hWnd), 0);
    g_outcome.sent = r;
    g_outcome.returned = true;
  }
  // The object must therefore come from new, and its pointer must not be used once the window is
  // destroyed.
  void PostNcDestroy() override { delete this; }
};

TEST_F(LoopTest, ReceiverDestroyingTheSenderInsideItsTimerIsSafe) {
  CKiller receiver;
  ASSERT_TRUE(CreatePopup(receiver, CRect(0, 0, 10, 10)));
  g_outcome = SendOutcome{receiver.m_hWnd, 0, false};
  auto* sender = new CSelfDeletingSender;
  ASSERT_TRUE(CreatePopup(*sender, CRect(0, 0, 10, 10)));
  // Copied while the object still exists, since the check after the loop can no longer ask the
  // sender for its handle.
  const HWND senderHandle = *sender;
  sender->SetTimer(1, 10, nullptr);
  sender->PostMessage(UM_PING);
  EXPECT_TRUE(PumpUntil([&] { return g_outcome.returned; }));
  EXPECT_TRUE(g_outcome.sent);
  EXPECT_FALSE(IsWindow(senderHandle));
  PumpFor(30);  // no further timer, no dispatch to the dead window
}

TEST_F(LoopTest, MessagePostedToAWindowDestroyedBeforeDispatchIsDropped) {
  CMapWnd wnd;
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 10, 10)));
  // Destroying the window sets wnd.m_hWnd to null, so the old handle is kept here for the calls on
  // a dead window below.
  HWND h = wnd;
  // Succeeds because the window is still alive; the message is dropped later, when the loop would
  // have dispatched it.
  EXPECT_TRUE(::PostMessage(h, UM_PING, 0, 0));
  wnd.SetTimer(1, 10, nullptr);
  EXPECT_TRUE(wnd.DestroyWindow());
  PumpFor(30);
  EXPECT_EQ(wnd.pings, 0);
  EXPECT_TRUE(wnd.Of(WM_TIMER).empty());
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  // Every call on a destroyed or never-created window fails and does nothing.
  CWnd never;
  // Filled with recognisable values: left must still be 1 afterwards, which shows that the failing
  // GetClientRect calls wrote nothing there.
  RECT r{1, 2, 3, 4};
  // One handle that was valid once and one made-up number. A live CMapWnd would answer the
  // UM_DOUBLE below with 2, so the 0 shows that no handler ran.
  for (HWND dead : {h, reinterpret_cast<HWND>(0x1234)}) {
    EXPECT_FALSE(IsWindow(dead));
    EXPECT_FALSE(::PostMessage(dead, UM_PING, 0, 0));
    EXPECT_EQ(::SendMessage(dead, UM_DOUBLE, 1, 0), 0);
    EXPECT_FALSE(::DestroyWindow(dead));
    EXPECT_FALSE(::ShowWindow(dead, SW_SHOW));
    EXPECT_FALSE(::MoveWindow(dead, 0, 0, 5, 5, TRUE));
    EXPECT_FALSE(::GetClientRect(dead, &r));
    EXPECT_FALSE(::InvalidateRect(dead, nullptr, TRUE));
    EXPECT_EQ(::SetTimer(dead, 1, 10, nullptr), 0u);
  }
  EXPECT_EQ(r.left, 1);
  EXPECT_FALSE(never.DestroyWindow());
  EXPECT_FALSE(never.PostMessage(UM_PING));
  EXPECT_EQ(never.SetTimer(1, 10, nullptr), 0u);
  EXPECT_FALSE(never.ShowWindow(SW_SHOW));
}

TEST_F(LoopTest, DestroyingAWindowFromItsOwnHandlerFinishesTheHandler) {
  RecordingWnd parent;
  ASSERT_TRUE(CreatePopup(parent, CRect(0, 0, 100, 100)));
  RecordingWnd child;
  ASSERT_TRUE(CreateChild(child, parent, CRect(0, 0, 10, 10), 5));
  bool after = false;
  parent.onTimer = [&](UINT_PTR) {
    EXPECT_TRUE(parent.DestroyWindow());
    // The first call has finished the destruction while this handler is still running, so the
    // second finds no window. Setting after then proves that the handler went on to its end.
    EXPECT_FALSE(parent.DestroyWindow());
    after = true;
  };
  parent.SetTimer(1, 10, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return after; }));
  EXPECT_FALSE(IsWindow(child.m_hWnd));
  // The test destroys only the parent, which takes the child with it. Each hears WM_DESTROY once,
  // despite the second DestroyWindow call.
  EXPECT_EQ(child.Of(WM_DESTROY).size(), 1u);
  EXPECT_EQ(parent.Of(WM_DESTROY).size(), 1u);
}

TEST_F(LoopTest, PeriodicTaskNeverReentersWhileItsModalWindowIsUp) {
  int depth = 0, maxDepth = 0, passes = 0, otherPasses = 0;
  int otherPassesDuringModal = 0;
  RecordingWnd modal;
  UiTaskId task = AddUiTask(
      [&] {
        ++passes;
        // depth rises on entry and falls on exit, so a pass started inside another would raise
        // maxDepth to 2.
        maxDepth = std::max(maxDepth, ++depth);
        if (passes == 1) {
          ASSERT_TRUE(CreatePopup(modal, CRect(0, 0, 10, 10)));
          int start = otherPasses;
          // The timer handler refers to this local, so the modal window and its timer have to be
          // gone before the block ends.
          int ticks = 0;
          modal.onTimer = [&](UINT_PTR) {
            if (++ticks >= 5) modal.EndModalLoop(1);
          };
          modal.SetTimer(1, 10, nullptr);
          modal.RunModalLoop();
          modal.DestroyWindow();
          // Counts the other task's passes during the modal loop, to show that only the task that
          // opened the window is held back, not tasks in general.
          otherPassesDuringModal = otherPasses - start;
        }
        --depth;
      },
      5);
  UiTaskId other = AddUiTask([&] { ++otherPasses; }, 5);
  // Three passes are reached only if the task runs again after its modal window has closed.
  EXPECT_TRUE(PumpUntil([&] { return passes >= 3; }));
  RemoveUiTask(task);
  RemoveUiTask(other);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_GT(otherPassesDuringModal, 0);
}

// The timer procedure is a plain function and can capture nothing, so it counts in a global that
// the test resets first.
int g_threadTimerCalls = 0;
void OnThreadTimer(HWND hwnd, UINT message, UINT_PTR, DWORD) {
  if (!hwnd && message == WM_TIMER) ++g_threadTimerCalls;
}

TEST_F(LoopTest, TimerWithoutWindowCallsItsProcedure) {
  g_threadTimerCalls = 0;
  // Without a window the system picks the id, and only the returned value can stop the timer
  // again.
  UINT_PTR id = ::SetTimer(nullptr, 0, 10, &OnThreadTimer);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(PumpUntil([] { return g_threadTimerCalls >= 2; }));
  EXPECT_TRUE(::KillTimer(nullptr, id));
}

TEST_F(LoopTest, TimersAreCoalescedAndReplacedBySetTimer) {
  RecordingWnd wnd;
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 10, 10)));
  wnd.SetTimer(1, 100, nullptr);
  wnd.SetTimer(1, 100, nullptr);  // the same timer again: replaced
  // Sleeps without pumping, so at a 100 ms period three ticks fall due with nobody taking them.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  // Overdue several periods, yet one message, and the next a period away.
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, wnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  // Had every missed period left its own message, two more would be waiting here.
  EXPECT_FALSE(PeekMessage(&msg, wnd, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_TRUE(wnd.KillTimer(1));
  // Fails because nothing is left to stop, which also shows that the two SetTimer calls made one
  // timer.
  EXPECT_FALSE(wnd.KillTimer(1));
}

}  // namespace
