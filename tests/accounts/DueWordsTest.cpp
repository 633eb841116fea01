// The due-word reminder: the loader thread over a learner's review records
// with the clock fixed, its hand-over with the reminder dialog in every
// order, and the dialog's lists.

#include "accounts/DlgNotify.h"
#include "accounts/DueWords.h"

#include <gtest/gtest.h>

#include "accounts/LearnerDatabases.h"
#include "accounts/SmartReviewQuery.h"
#include "media/PrivateMessages.h"
#include "platform/ui/controls/ListBox.h"
#include "tests/accounts/WorkFolder.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace {

const COleDateTime kNow(2026, 12, 12, 10, 30, 0);

// A view stand-in: records the loader's messages and, for due words, runs
// the reminder as the program's view does, with the test looking at it on
// the loop until the look answers true (then the reminder closes).
class ReminderView : public CWnd {
 public:
  std::vector<WPARAM> messages;
  std::shared_ptr<CDueWordHandOver> handOver;
  CString workDir;
  std::function<bool(CDlgNotify&)> look;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != UM_SHOWREMINDER) return CWnd::WindowProc(message, wParam, lParam);
    messages.push_back(wParam);
    if (wParam != kReminderDueWords || !look) return 0;
    CDlgNotify dlg(workDir, handOver, this);
    const UiTaskId task = AddUiTask(
        [&] {
          if (dlg.GetSafeHwnd() && dlg.IsWindowVisible() && look && look(dlg)) {
            look = nullptr;
            dlg.EndDialog(IDOK);
          }
        },
        5);
    dlg.DoModal();
    RemoveUiTask(task);
    return 0;
  }
};

std::vector<std::string> Lines(CListBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    out.push_back(text.str());
  }
  return out;
}

class DueWordsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(CreateLearnerDatabase(folder.work.c_str(), "tom"));
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    view.workDir = folder.work.c_str();
  }
  void TearDown() override {
    loader.reset();
    view.DestroyWindow();
    ControlsTest::TearDown();
  }
  void Records(const std::string& values) {
    Exec(folder.Zaz("qmuser_tom.mdb"), {"INSERT INTO LED (word, bookname, degree, nexttime) VALUES " + values});
  }
  void Start() {
    DueWordLoaderParams params;
    params.workDir = folder.work.c_str();
    params.userName = "tom";
    params.hView = view.GetSafeHwnd();
    params.now = [] { return kNow; };
    view.handOver = params.handOver;
    loader = std::make_unique<CDueWordLoader>(std::move(params));
    ASSERT_TRUE(loader->Started());
  }
  // Runs the loop until the loader has ended and what it posted is handled
  // (a guard of seconds, not a measured time).
  bool LoopUntilLoaderEnds() {
    for (int waited = 0; waited < 10000 && !loader->Ended(); waited += 5) PumpFor(5);
    PumpFor(20);
    return loader->Ended();
  }

  WorkFolder folder;
  ReminderView view;
  std::unique_ptr<CDueWordLoader> loader;
};

TEST_F(DueWordsTest, DueWordsAreListedInRecordOrderWithEachBookOnce) {
  Records(
      "('dog', '新课程标准高一', 4, '2026-12-12 10:30:00'), "        // due now
      "('be', '新课程标准', 5, '2026-12-01 08:00:00'), "             // rated 5: never
      "('cat', '新课程标准', 6, '2026-12-01 08:00:00'), "            // rated 6: never
      "('ant', '新课程标准', NULL, '2026-12-01 08:00:00'), "         // no rating
      "('eel', '新课程标准', 0, NULL), "                             // no due time
      "('fox', 'Book', 1, '2026-12-12 10:30:01'), "                  // due a second from now
      "('abcdefghijklmnopqr', '新课程标准', 2, '2026-12-11 09:00:00'), "
      "('abcdefghijklmnopqrs', '', 3, '2026-12-10 09:00:00'), "
      "('gnu', '新课程标准', 9, '2026-11-01 08:00:00'), "            // past the last slot, still due
      "('owl', 'apple', 1, '2026-12-12 07:00:00')");
  std::vector<std::string> words, books;
  view.look = [&](CDlgNotify& dlg) {
    if (!loader->Ended() || dlg.m_listWords.GetCount() < 5) return false;
    words = Lines(dlg.m_listWords);
    books = Lines(dlg.m_listBooks);
    return true;
  };
  Start();
  ASSERT_TRUE(LoopUntilLoaderEnds());
  EXPECT_EQ(view.messages, std::vector<WPARAM>{kReminderDueWords});
  EXPECT_EQ(words, (std::vector<std::string>{
                       ReviewListLine("dog", "2026-12-12 10:30:00").str(),
                       ReviewListLine("abcdefghijklmnopqr", "2026-12-11 09:00:00").str(),
                       "abcdefghijklmno...  2026-12-10 09:00:00",
                       ReviewListLine("gnu", "2026-11-01 08:00:00").str(),
                       ReviewListLine("owl", "2026-12-12 07:00:00").str(),
                   }));
  // "新课程标准" begins a name already listed, and an empty name goes only
  // into an empty list; the list sorts without regard to letter case.
  EXPECT_EQ(books, (std::vector<std::string>{"apple", "新课程标准高一"}));
}

TEST_F(DueWordsTest, AnEmptyBookNameIsListedWhenItComesFirst) {
  Records("('dog', '', 1, '2026-12-12 09:00:00'), ('cat', 'Zoo', 1, '2026-12-12 09:00:00')");
  std::vector<std::string> books;
  view.look = [&](CDlgNotify& dlg) {
    if (!loader->Ended() || dlg.m_listWords.GetCount() < 2) return false;
    books = Lines(dlg.m_listBooks);
    return true;
  };
  Start();
  ASSERT_TRUE(LoopUntilLoaderEnds());
  EXPECT_EQ(books, (std::vector<std::string>{"", "Zoo"}));
}

TEST_F(DueWordsTest, NothingDueOrNoRecordsTableEndsTheLoaderWithoutTheReminder) {
  Records("('be', 'b', 5, '2026-12-01 08:00:00'), ('fox', 'b', 1, '2026-12-12 10:30:01')");
  Start();
  ASSERT_TRUE(LoopUntilLoaderEnds());
  EXPECT_TRUE(view.messages.empty()) << "nothing due: nothing reaches the view";

  // A query that fails is said by the view, on the user-interface thread.
  Exec(folder.Zaz("qmuser_tom.mdb"), {"DROP TABLE LED"});
  Start();
  ASSERT_TRUE(LoopUntilLoaderEnds());
  EXPECT_EQ(view.messages, std::vector<WPARAM>{kReminderQueryFailed});
}

TEST_F(DueWordsTest, TheProgramEndingWhileTheLoaderWaitsEndsItAtOnce) {
  Records("('dog', 'b', 1, '2026-12-12 09:00:00')");
  Start();  // the view records the message and never shows the reminder
  for (int waited = 0; waited < 10000 && view.messages.empty(); waited += 5) PumpFor(5);
  ASSERT_EQ(view.messages, std::vector<WPARAM>{kReminderDueWords});
  EXPECT_FALSE(loader->Ended()) << "it waits for the reminder";
  loader->Join();
  EXPECT_TRUE(loader->Ended());
}

// The hand-over in the orders the two threads can meet in, forced.
TEST_F(DueWordsTest, TheHandOverKeepsAnEarlyReleaseAndDropsWhatComesAfterTheClose) {
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, "dialog", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  {
    CDueWordHandOver handOver;
    handOver.Release(dialog.GetSafeHwnd());  // before the loader waits
    EXPECT_TRUE(handOver.WaitForRelease());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(handOver.Add("w", "b"));
    EXPECT_EQ(handOver.Take().size(), 3u);
    handOver.Close();  // OK after three lines
    EXPECT_FALSE(handOver.Add("w", "b")) << "the loader stops at the next line";
    EXPECT_TRUE(handOver.Take().empty());
    MSG msg;
    int notices = 0;
    while (PeekMessage(&msg, dialog.GetSafeHwnd(), kDueWordsWaiting, kDueWordsWaiting, PM_REMOVE)) ++notices;
    EXPECT_EQ(notices, 1) << "one notice for the lines before the close, none after";
  }
  {
    CDueWordHandOver handOver;
    handOver.Stop();
    EXPECT_FALSE(handOver.WaitForRelease());
    EXPECT_FALSE(handOver.Add("w", "b"));
  }
  {
    CDueWordHandOver handOver;
    handOver.Close();  // the reminder closed before the loader waited
    EXPECT_FALSE(handOver.WaitForRelease());
  }
  dialog.DestroyWindow();
}

}  // namespace
