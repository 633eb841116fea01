// The main view hands its input on by the document's mode: recording
// performers stand in for the menu performer, the five lessons and the page
// performer. Keys are taken 800 ms apart on an injected clock; a waiting
// script gets its flags; links go to the desktop; the paint composes in
// order; start-up and the end run in order.

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/QMButton.h"
#include "engine/ShellOpen.h"
#include "engine/TextObjects.h"
#include "media/PrivateMessages.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/os/Shell.h"
#include "platform/ui/controls/Clipboard.h"
#include "platform/ui/controls/DragDrop.h"
#include "platform/ui/controls/GlobalMemory.h"
#include "study/GroupWords.h"
#include "tests/shell/MainWindowFixture.h"

namespace {

using main_window::MainWindow;
using main_window::RunUntil;
namespace fs = std::filesystem;

std::string Str(const CString& s) { return std::string(s.GetString()); }

// Zeroes the seven input flags and nothing else in the record. The tests reuse one record from
// case to case, so a flag raised earlier would otherwise pass for a result of the next case.
void ClearFlags(CQMIFELSE& r) {
  r.m_bAnyKey = r.m_bEnter = r.m_bEsc = r.m_bSpace = 0;
  r.m_bLeftUp = r.m_bMoved = r.m_bRightDown = 0;
}

// One line per call: who, what, and the point or key.
using CallLog = std::vector<std::string>;

// Stands in for the menu performer or a lesson. Every instance writes to the same log under its
// own name, so a test compares both who was called and in which order. The log is held by
// reference and must outlive the performer.
class RecordingPerformer : public CModeEvents {
 public:
  RecordingPerformer(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
  void OnLButtonDown(CDC*, int x, int y) override { Note("down", x, y); }
  // Answers with whatever the test put in m_action. With the default kNoAction the view takes the
  // release as having hit nothing here; any other text, even "none", counts as an action.
  CString OnButtonCommand(CDC*, int x, int y) override {
    Note("up", x, y);
    return m_action;
  }
  void OnMouseMove(CDC*, int x, int y) override { Note("move", x, y); }
  HCURSOR GetCurrentCursor() const override { return nullptr; }
  // Logs each call but paints only when a colour was set. The default leaves the pixels alone, so
  // a test can still compare what lies underneath.
  void Draw(CDC* dc) override {
    m_log.push_back(m_name + " draw");
    if (m_colour != CLR_INVALID) dc->FillSolidRect(0, 0, 800, 600, m_colour);
  }
  void OnChar(UINT ch, UINT, UINT, CDC*) override { m_log.push_back(m_name + " char " + std::to_string(ch)); }
  void OnTimer() override { m_log.push_back(m_name + " timer"); }
  // Passes on to the real hit test, so that the drag test works with the real button positions. It
  // is not logged and so never shows up in a compared call list.
  int HitNotebookButton(int x, int y) override { return CGroupWords::HitNotebookButton(x, y); }
  // Copies the text out before the block is unlocked, as the locked pointer holds only until then,
  // and then frees the block it was given. Null data or data without CF_TEXT is still logged, with
  // an empty text.
  BOOL AddWordToNotebook(COleDataObject* data, DWORD, CPoint point) override {
    HGLOBAL block = data ? data->GetGlobalData(CF_TEXT) : nullptr;
    std::string text = block ? static_cast<const char*>(GlobalLock(block)) : "";
    if (block) {
      GlobalUnlock(block);
      GlobalFree(block);
    }
    m_log.push_back(m_name + " drop " + text + " " + std::to_string(point.x) + " " + std::to_string(point.y));
    return TRUE;
  }

  CString m_action = kNoAction;
  COLORREF m_colour = CLR_INVALID;

 private:
  void Note(const char* what, int x, int y) {
    m_log.push_back(m_name + " " + what + " " + std::to_string(x) + " " + std::to_string(y));
  }
  std::string m_name;
  CallLog& m_log;
};

// Stands in for the page performer and writes to the same log as the menu and lessons, which lets
// a test see that the page comes after them.
class RecordingPage : public CPageEvents {
 public:
  explicit RecordingPage(CallLog& log) : m_log(log) {}
  void OnLButtonDown(CDC*, int x, int y) override { m_log.push_back("page down " + Point(x, y)); }
  CString DoAction(CDC*, int x, int y) override {
    m_log.push_back("page up " + Point(x, y));
    return m_action;
  }
  void OnMouseMove(CDC*, int x, int y) override { m_log.push_back("page move " + Point(x, y)); }
  // The key flags are left out of the line; the repeat count comes from the low word of lParam, so
  // 'A' sent with lParam 1 logs "page key 65 1".
  void OnKeyDown(UINT key, UINT repeat, UINT) override {
    m_log.push_back("page key " + std::to_string(key) + " " + std::to_string(repeat));
  }
  // Keeps the cursor for the getter without logging it, so cursor changes on a mouse move do not
  // disturb the expected calls.
  void SetCurrentCursor(HCURSOR cursor) override { m_cursor = cursor; }
  HCURSOR GetCurrentCursor() const override { return m_cursor; }

  CString m_action = kNoAction;

 private:
  static std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
  CallLog& m_log;
  HCURSOR m_cursor = nullptr;
};

// The main window with recording performers in every mode and a clock the
// test moves.
class ViewRouting : public MainWindow {
 protected:
  // The base builds the window and document first, then the recorders replace the document's
  // performers. The log is cleared last, so each test starts from an empty one.
  void SetUp() override {
    MainWindow::SetUp();
    // A skip or fatal failure in the base only returns from the base's own SetUp. Without this
    // check the lines below would use a document that may not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    doc->m_pMenuEvents = &menu;
    // Modes 5 to 9 are the lessons and sit at indexes 0 to 4, so mode 7 finds lessons[2].
    for (int m = 5; m <= 9; ++m) doc->m_pLessonEvents[m - 5] = &lessons[m - 5];
    doc->m_pPageEvents = &page;
    // The clock counts in nanoseconds, hence the factor of a million. The lambda reads nowMs at
    // each call, so a test moves time just by changing that field.
    SetSteadyClockForTesting([this] { return nowMs * 1'000'000ull; });
    // The tick is static and outlives a single view, so a key taken in an earlier test could hold
    // back the first key here. Against a clock starting at 10,000,000 ms, zero is long past the
    // 800 ms limit.
    CQm2000View::LastAcceptedKeyTick() = 0;
    calls.clear();
  }
  // Undoes the wiring before the base takes the window down: the clock lambda captures this
  // fixture and the document points at its members, and neither may be used once the fixture is
  // gone.
  void TearDown() override {
    SetSteadyClockForTesting(nullptr);
    // The exit test destroys the window and sets doc to null, so there may be no document left to
    // unhook.
    if (doc && ::IsWindow(frameHwnd())) {
      doc->m_pMenuEvents = nullptr;
      doc->m_pLessonEvents.fill(nullptr);
      doc->m_pPageEvents = nullptr;
    }
    MainWindow::TearDown();
  }

  // SendMessage returns only after the view has handled the message, so the log and flags can be
  // checked on the next line without pumping.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(view->GetSafeHwnd(), message, wParam, lParam);
  }
  void Mouse(UINT message, int x, int y) { Send(message, 0, MAKELPARAM(x, y)); }
  // A key a second after the last one, so that it is taken.
  void Key(UINT key, DWORD afterMs = 1000) {
    nowMs += afterMs;
    Send(WM_KEYDOWN, key, 1);
  }
  // Invalidate marks the whole view without erasing it, and UpdateWindow then paints at once, so
  // the draw calls are in the log when this returns.
  void Paint() {
    view->Invalidate(FALSE);
    view->UpdateWindow();
  }
  // The record is attached in both cases and only the wait flag differs. That lets a test tell
  // input recorded at any time from input recorded only for a waiting script.
  void SetWaiting(bool waiting) {
    doc->m_bScriptWait = waiting ? 1 : 0;
    doc->m_pEventRecord = &record;
  }

  // Must stay declared before the performers and the page: members are built in declaration order,
  // and those objects bind a reference to this log.
  CallLog calls;
  RecordingPerformer menu{"menu", calls};
  std::array<RecordingPerformer, 5> lessons{RecordingPerformer{"lesson5", calls}, RecordingPerformer{"lesson6", calls},
                                            RecordingPerformer{"lesson7", calls}, RecordingPerformer{"lesson8", calls},
                                            RecordingPerformer{"lesson9", calls}};
  RecordingPage page{calls};
  CQMIFELSE record{nullptr};
  // Milliseconds, in 64 bits, so that a test can carry the time past the wrap of the view's 32-bit
  // tick.
  std::uint64_t nowMs = 10'000'000;
};

// Sends each kind of input in all ten modes and compares the whole log, so a call too many fails
// as surely as a missing one or a wrong order.
TEST_F(ViewRouting, EachEventReachesThePerformerOfTheModeThenThePagePerformer) {
  for (int mode = 0; mode <= 9; ++mode) {
    doc->m_nMode = static_cast<BYTE>(mode);
    // Modes 1 to 4 have no performer of their own. The name stays empty there and only the page's
    // calls are expected.
    const std::string own = mode == 0 ? "menu" : mode >= 5 ? "lesson" + std::to_string(mode) : "";
    // Builds the expected log with the mode's performer first and the page after it. For a release
    // in mode 6 that is "lesson6 up 11 21", "page up 11 21"; in mode 2 only the second line
    // remains.
    auto expect = [&](std::vector<std::string> ownCalls, std::vector<std::string> after) {
      CallLog expected;
      if (!own.empty())
        for (const std::string& c : ownCalls) expected.push_back(own + " " + c);
      for (const std::string& c : after) expected.push_back(c);
      return expected;
    };
    const std::string m = "mode " + std::to_string(mode);

    calls.clear();
    Mouse(WM_LBUTTONDOWN, 10, 20);
    EXPECT_EQ(calls, expect({"down 10 20"}, {"page down 10 20"})) << m;
    calls.clear();
    Mouse(WM_LBUTTONUP, 11, 21);
    EXPECT_EQ(calls, expect({"up 11 21"}, {"page up 11 21"})) << m;
    calls.clear();
    Mouse(WM_MOUSEMOVE, 12, 22);
    EXPECT_EQ(calls, expect({"move 12 22"}, {"page move 12 22"})) << m;
    calls.clear();
    Key('A');
    EXPECT_EQ(calls, (CallLog{"page key 65 1"})) << m << ": keys reach only the page";
    calls.clear();
    // Only lesson 8 takes typed characters, and the page performer gets none in any mode; 97 is
    // the code of 'a'.
    Send(WM_CHAR, 'a', 1);
    EXPECT_EQ(calls, mode == 8 ? CallLog{"lesson8 char 97"} : CallLog{}) << m;
    calls.clear();
    Paint();
    // Painting calls Draw on the lessons only. In mode 0 the log stays empty, as the menu
    // performer's Draw is not part of the paint.
    EXPECT_EQ(calls, mode >= 5 ? CallLog{own + " draw"} : CallLog{}) << m;
    calls.clear();
    Send(WM_TIMER, kViewTimerBrowse, 0);
    EXPECT_EQ(calls, (CallLog{"lesson5 timer"})) << m << ": the word lesson steps in every mode";
  }
}

// The gap is measured between 32-bit ticks, where unsigned subtraction survives the wrap:
// 0x100000100 is cut to 0x100, and 0x100 minus 0xFFFFFF00 gives 0x200, or 512 ms. A gap of exactly
// 800 ms is already enough.
TEST_F(ViewRouting, KeysCloserThan800MsAreNotTakenAcrossTheTickWrapToo) {
  struct Case {
    std::uint64_t firstMs, secondMs;
    bool taken;
  } cases[] = {
      {10'000'000, 10'000'500, false},
      {10'000'000, 10'000'800, true},
      {0xFFFFFF00ull, 0x100000100ull, false},  // 512 ms across the wrap of the 32-bit tick
      {0xFFFFFE00ull, 0x100000200ull, true},   // 1024 ms across it
  };
  SetWaiting(true);
  for (const Case& c : cases) {
    // Puts the last accepted key five seconds before the first one, so the first key is taken
    // whatever the previous case left behind, and the second is measured from it.
    CQm2000View::LastAcceptedKeyTick() = static_cast<DWORD>(c.firstMs - 5000);
    nowMs = c.firstMs;
    Send(WM_KEYDOWN, 'A', 1);
    // The first key was taken and has raised its own flag and log line. Both are wiped so that the
    // checks see only the second key.
    ClearFlags(record);
    calls.clear();
    nowMs = c.secondMs;
    Send(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(record.m_bAnyKey, c.taken ? 1 : 0) << c.firstMs;
    EXPECT_EQ(record.m_bEnter, c.taken ? 1 : 0) << c.firstMs;
    EXPECT_EQ(calls.size(), c.taken ? 1u : 0u) << c.firstMs << ": an early key reaches nobody";
  }
}

// A waiting script gets the any-key flag for every key in the table, plus a flag of its own for
// Return, Escape or Space. Key() moves the clock a second each time, so the 800 ms limit never
// explains a missing flag.
TEST_F(ViewRouting, KeyFlagsWaitForAScriptAndTheRightButtonDoesNot) {
  struct Case {
    UINT key;
    bool waiting;
    BYTE any, enter, esc, space;
  } cases[] = {
      {VK_RETURN, true, 1, 1, 0, 0}, {VK_ESCAPE, true, 1, 0, 1, 0}, {VK_SPACE, true, 1, 0, 0, 1},
      {'B', true, 1, 0, 0, 0},       {VK_RETURN, false, 0, 0, 0, 0}, {VK_SPACE, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ClearFlags(record);
    SetWaiting(c.waiting);
    Key(c.key);
    EXPECT_EQ(record.m_bAnyKey, c.any) << c.key << " " << c.waiting;
    EXPECT_EQ(record.m_bEnter, c.enter) << c.key;
    EXPECT_EQ(record.m_bEsc, c.esc) << c.key;
    EXPECT_EQ(record.m_bSpace, c.space) << c.key;
  }
  ClearFlags(record);
  SetWaiting(false);
  // The right button is recorded even with no script waiting, while a mouse move is recorded only
  // during a wait.
  Mouse(WM_RBUTTONDOWN, 5, 5);
  EXPECT_EQ(record.m_bRightDown, 1) << "with no script waiting";
  Mouse(WM_MOUSEMOVE, 6, 6);
  EXPECT_EQ(record.m_bMoved, 0);
  SetWaiting(true);
  Mouse(WM_MOUSEMOVE, 7, 7);
  EXPECT_EQ(record.m_bMoved, 1);
}

// The left-click flag depends on the answer of the mode's own performer, not on the page's. Both
// answer the same release, so the page's action is set alone first and the menu's is added after.
TEST_F(ViewRouting, OnlyAnActionOfTheMenuOrLessonCountsAsAClick) {
  SetWaiting(true);
  page.m_action = "doaction";
  Mouse(WM_LBUTTONUP, 30, 30);
  EXPECT_EQ(record.m_bLeftUp, 0) << "a page button alone";
  // "none" is a real action text and differs from kNoAction, so it raises the flag and becomes the
  // view's last action.
  menu.m_action = "none";
  Mouse(WM_LBUTTONUP, 30, 30);
  EXPECT_EQ(record.m_bLeftUp, 1);
  EXPECT_EQ(view->GetLastAction(), "none");

  ClearFlags(record);
  SetWaiting(false);
  Mouse(WM_LBUTTONUP, 30, 30);
  EXPECT_EQ(record.m_bLeftUp, 0) << "no script waits";
}

// While m_bRedrawing is set a release reaches no performer and leaves the last action unchanged. A
// key press clears it, after which releases are handed on again.
TEST_F(ViewRouting, AReleaseDuringAPageRedrawIsIgnoredUntilAKey) {
  menu.m_action = "none";
  view->m_bRedrawing = 1;
  Mouse(WM_LBUTTONUP, 40, 40);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(view->GetLastAction(), kNoAction);
  // Makes the next key come 100 ms after an accepted one, well inside the 800 ms limit. The key
  // itself is refused, yet it must still clear the redraw flag.
  CQm2000View::LastAcceptedKeyTick() = static_cast<DWORD>(nowMs);
  nowMs += 100;  // even a key too early to be taken
  Send(WM_KEYDOWN, 'A', 1);
  EXPECT_EQ(view->m_bRedrawing, 0);
  Mouse(WM_LBUTTONUP, 40, 40);
  EXPECT_EQ(calls, (CallLog{"menu up 40 40", "page up 40 40"}));
}

TEST_F(ViewRouting, LinksOpenOnTheDesktopWithTheirOwnWorkingFolder) {
  std::vector<std::vector<std::string>> launched;
  std::vector<std::string> folders;
  // Takes the place of the real launcher, so nothing is started. It records the argument list and
  // working folder, and returns true to report success.
  SetShellLauncher([&](const std::vector<std::string>& argv, const std::string& folder) {
    launched.push_back(argv);
    folders.push_back(folder);
    return true;
  });
  fs::create_directories(s_folder / "docs");
  {
    // The stream is a temporary and closes at the end of the statement, so the file is on disk
    // before the link is clicked. The space and semicolon in its name show that the path travels
    // as one argument, unsplit.
    std::ofstream(s_folder / "docs" / "a b;c.txt") << "x";
  }
  const fs::path before = fs::current_path();
  // Web and mail links keep their text and letter case and get no working folder. A file link is
  // resolved under the program folder to a host path, and its own directory becomes the working
  // folder.
  struct Case {
    const char* action;
    std::string target, folder;
  } cases[] = {
      {"LINK_http://x/", "http://x/", ""},
      {"LINK_Mailto:a@b", "Mailto:a@b", ""},
      {"LINK_mailto:a@b", "mailto:a@b", ""},
      {"LINK_docs\\a b;c.txt", (s_folder / "docs" / "a b;c.txt").string(), (s_folder / "docs").string()},
  };
  for (const Case& c : cases) {
    launched.clear();
    folders.clear();
    menu.m_action = c.action;
    Mouse(WM_LBUTTONUP, 50, 50);
    ASSERT_EQ(launched.size(), 1u) << c.action;
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.target})) << c.action;
    EXPECT_EQ(folders[0], c.folder) << c.action;
  }
  // The working folder is handed to the launcher and the program's own current directory stays
  // put, since later relative paths depend on it.
  EXPECT_EQ(fs::current_path(), before);

  // Links of page objects reach the desktop the same way.
  launched.clear();
  EngineShellExecute(nullptr, "open", "http://y/", nullptr, nullptr, SW_SHOW);
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "http://y/"}}));

  // A link that cannot be opened, its file missing or no opener to start, is said.
  std::vector<std::string> boxes;
  SetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // The launcher set above would still report success here, so this message can only come from the
  // file being missing. The second message needs the launcher replaced by one that fails.
  menu.m_action = "LINK_docs\\gone.txt";
  Mouse(WM_LBUTTONUP, 50, 50);
  SetShellLauncher([](const std::vector<std::string>&, const std::string&) { return false; });
  menu.m_action = "LINK_http://x/";
  Mouse(WM_LBUTTONUP, 50, 50);
  // The handler writes to the local list of boxes, so it has to be removed before the test
  // returns.
  SetMessageBoxHandler(nullptr);
  SetShellLauncher({});
  // The message names the file by its program path with backslashes, not by the host path that a
  // launch would use.
  const std::string gone = ToProgramPath((s_folder / "docs").string()).str() + "\\gone.txt";
  EXPECT_EQ(boxes, (std::vector<std::string>{"文件" + gone + "不能打开.", "文件http://x/不能打开."}));
}

// The scheme is matched without regard to case but kept as typed. Other targets are joined to the
// given folder, and the link's folder is all before the last backslash: "sub\deep\a.doc" gives
// "C:\w\sub\deep".
TEST_F(ViewRouting, TheLinkParserSplitsTargetAndFolder) {
  struct Case {
    const char* action;
    const char* target;
    const char* folder;
  } cases[] = {
      {"LINK_http://x/", "http://x/", ""},
      {"LINK_HTTPS://x/", "HTTPS://x/", ""},
      {"LINK_a.doc", "C:\\w\\a.doc", "C:\\w"},
      {"LINK_sub\\deep\\a.doc", "C:\\w\\sub\\deep\\a.doc", "C:\\w\\sub\\deep"},
  };
  for (const Case& c : cases) {
    const LinkRequest link = ParseLinkAction(c.action, "C:\\w");
    EXPECT_EQ(Str(link.target), c.target);
    EXPECT_EQ(Str(link.folder), c.folder);
  }
}

// Shows the paint order by covering. A lesson that fills the stage with blue must hide the button
// and the snapshot; back in mode 0, both must be there again with no blue left.
TEST_F(ViewRouting, PaintsTheSnapshotThenMenuButtonsThenTheLesson) {
  CMenuItem* tile = Button(0, 0);
  ASSERT_NE(tile, nullptr);
  const CPoint inTile = Screen(PageRect(tile).CenterPoint());
  const CPoint corner = Screen(CPoint(400, 100));

  doc->m_nMode = 5;
  lessons[0].m_colour = RGB(0, 0, 255);
  Paint();
  Surface shown = ComposeScreenImage();
  // Surface pixels hold blue in the low byte, unlike a COLORREF, so RGB(0, 0, 255) reads back as
  // 0x0000FF. The mask drops the top byte, which is not part of the colour.
  EXPECT_EQ(shown.Pixel(inTile.x, inTile.y) & 0xFFFFFF, 0x0000FFu) << "the lesson over the buttons";
  EXPECT_EQ(shown.Pixel(corner.x, corner.y) & 0xFFFFFF, 0x0000FFu);

  doc->m_nMode = 0;
  Paint();
  shown = ComposeScreenImage();
  Picture expected;
  Render(expected, {tile});
  EXPECT_EQ(Differences(expected, PageRect(tile)), 0) << "menu buttons over the snapshot, no lesson";
  // This band contains the point (400, 100) that was blue before, so it also proves that the
  // lesson's fill was painted over.
  EXPECT_EQ(Differences(expected, CRect(0, 60, 800, 140)), 0);
}

TEST_F(ViewRouting, TimerOneDoesNothingWhileNoMenuPageIsLoaded) {
  CMenuItem* star = nullptr;
  for (int g = 0; g < doc->m_menu.m_nGroups; ++g)
    for (int i = 0; i < doc->m_menu.m_nItems[g]; ++i)
      if (Button(g, i) && Button(g, i)->m_nPictureKind == 4) star = Button(g, i);
  ASSERT_NE(star, nullptr);
  doc->m_menu.m_bLoaded = 0;
  const BYTE frameBefore = star->m_nAnimFrame;
  // A new state outside the rest state, in which the animation steps.
  BYTE state = CMenuItem::Normal;
  while (state == star->m_nState || state == star->m_nRestState) ++state;
  // At most two values are ruled out above, so that loop ends within two steps. The state must
  // differ from the current one to count as a change, and from the rest state for the animation to
  // run.
  star->m_nState = state;
  Send(WM_TIMER, kViewTimerButtons, 0);
  EXPECT_EQ(star->m_nAnimFrame, frameBefore);
  doc->m_menu.m_bLoaded = 1;
  Send(WM_TIMER, kViewTimerButtons, 0);
  EXPECT_NE(star->m_nAnimFrame, frameBefore) << "drawn once loaded";
  // The first loaded tick might have drawn only because the state changed. A second tick with the
  // state untouched shows that the animation goes on by itself.
  const BYTE frameAfter = star->m_nAnimFrame;
  Send(WM_TIMER, kViewTimerButtons, 0);
  EXPECT_NE(star->m_nAnimFrame, frameAfter) << "it steps on every tick while it is not at rest";
}

// m_nCurrentFrame holds the frame to draw next, so drawing frame 1 leaves 2. Three ticks in state
// 0 leave 2, 3 and 4; entering rest state 1 draws the first frame and leaves 2; state 2 then draws
// frame 2 and leaves 3.
TEST_F(ViewRouting, TimerOneStepsAnAnimatedPageButtonOutOfItsRestStateAndDrawsItOnceAtRest) {
  auto owned = std::make_unique<CQMButton>(&app);
  // The layer takes ownership with the move below. This plain pointer stays good only until the
  // layer is cleared at the end of the test.
  CQMButton* button = owned.get();
  button->m_strPicture = ToProgramPath((s_folder / "skin" / "star.bmp").string());
  button->m_nLayout = 4;
  button->m_nFrames = 6;
  button->m_nResetState = 1;
  button->m_bShown = 1;
  ASSERT_GE(doc->m_site.AddObject(0, std::move(owned), QMK_BUTTON), 0);
  struct Step {
    SHORT state;
    BYTE frame;  // the next frame after the tick
  } steps[] = {
      {0, 2},  // out of its rest state: a frame on each tick
      {0, 3},
      {0, 4},
      {1, 2},  // into its rest state: drawn once, on its first frame
      {1, 2},  // at rest and unchanged: not drawn
      {3, 2},  // disabled: never drawn
      {2, 3},  // out of rest again: steps on from where it stood
  };
  for (const Step& step : steps) {
    button->m_nState = step.state;
    Send(WM_TIMER, kViewTimerButtons, 0);
    EXPECT_EQ(button->m_nCurrentFrame, step.frame) << step.state;
  }
  // The timer also leaves the button it worked on as the document's current object, together with
  // its kind.
  EXPECT_EQ(doc->m_pCurObject, static_cast<CPageObject*>(button));
  EXPECT_EQ(doc->m_nCurKind, QMK_BUTTON);
  // Destroys the button, so nothing may use the pointer after this.
  doc->m_site.ClearLayer(0);
}

// With wParam 1 the page's object, its present flag and the default background all stay. With 0
// the page is cleared and the background name comes from m_strExtra2, even when the script text
// lacks "//" and the result is -1.
TEST_F(ViewRouting, EnteringAMenuPageClearsThePageAndTakesItsBackgroundNames) {
  struct Case {
    WPARAM enter;
    const char* script;
    LRESULT result;
    SHORT objectsLeft;
  } cases[] = {
      {1, "ACT_PD//", 0, 1},     // the background only
      {0, "", 0, 0},             // no script text
      {0, "ACT_PD//$Q=1;", 0, 0},
      {0, "ACT_PD", -1, 0},      // a script text without "//"
  };
  for (const Case& c : cases) {
    // Each case starts with exactly one object on the layer, so the count left afterwards tells
    // directly whether the page was cleared.
    doc->m_site.ClearLayer(0);
    doc->m_site.AddObject(0, std::make_unique<CQMText>(&app), QMK_TEXT);
    doc->m_bPagePresent = 1;
    doc->m_menu.m_strExtra2 = "bmp\\popup.bmp";
    doc->m_menu.m_strExtra3 = c.script;
    app.m_strDefaultBackBmp = "before";
    EXPECT_EQ(Send(UM_SHOWMENUPAGE, c.enter, 0), c.result) << c.script;
    EXPECT_EQ(doc->m_site.m_nCount[0], c.objectsLeft) << c.script;
    EXPECT_EQ(doc->m_bPagePresent, c.enter ? 1 : 0) << c.script;
    EXPECT_EQ(Str(app.m_strDefaultBackBmp), c.enter ? "before" : "bmp\\popup.bmp") << c.script;
  }
}

// Every object runs out of memory as it is drawn.
class ExhaustedOps : public CPageObjectOps {
 public:
  // Throws for every operation and object, so the redraw fails at the first one it tries, with no
  // need for a real memory shortage.
  int Apply(PageOp, CPageObject&, BYTE, CDC*, HWND) override { throw std::bad_alloc(); }
};

// The exception must end inside the view as one message box. The sound and video flags must be 1
// afterwards and the redraw flag 0, or later mouse releases would be ignored.
TEST_F(ViewRouting, RunningOutOfMemoryInTheStepRedrawIsToldAndTheFlagsComeBack) {
  std::vector<std::string> shown;
  SetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    shown.push_back(text);
    return IDOK;
  });
  ExhaustedOps exhausted;
  doc->m_pOps = &exhausted;
  doc->m_site.ClearLayer(0);
  doc->m_site.AddObject(0, std::make_unique<CQMText>(&app), QMK_TEXT);
  // Points the document at the single text object, so that the step redraw has something to draw
  // and runs into the exception.
  doc->m_site.m_nCurLayer = doc->m_site.m_nCurObject = 0;
  doc->m_bPagePresent = 1;
  doc->m_bAutoSound = doc->m_bAutoVideo = 1;

  Send(UM_STEPDONE, 0, 0);
  SetMessageBoxHandler(nullptr);
  // The document holds a plain pointer to the local object, so the standard operations go back
  // before the first ASSERT, which could leave the test early.
  doc->m_pOps = &CPageObjectOps::Standard();
  doc->m_bPagePresent = 0;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("***monst coming!***"), std::string::npos) << shown[0];
  EXPECT_EQ(doc->m_bAutoSound, 1);
  EXPECT_EQ(doc->m_bAutoVideo, 1);
  EXPECT_EQ(view->m_bRedrawing, 0);
}

TEST_F(ViewRouting, AWordDraggedOntoANotebookButtonIsCopiedThere) {
  COleDataObject data;
  COleDataSource source;
  const char text[] = "WordDrop3";
  // The size of the array includes the closing zero, which the receiver needs because it reads the
  // block as a C string.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(GlobalLock(block), text, sizeof text);
  GlobalUnlock(block);
  // The source takes the block over here, so the test does not free it.
  source.CacheGlobalData(CF_TEXT, block);
  data.Attach(&source);

  // Searches down the column x = 750 for the first point that hits a notebook button, so the test
  // does not depend on the exact layout. It stays -1 if there is none, which the next check
  // catches.
  int notebookY = -1;
  for (int y = 0; y < 600 && notebookY < 0; ++y)
    if (CGroupWords::HitNotebookButton(750, y)) notebookY = y;
  ASSERT_GE(notebookY, 0);
  EXPECT_EQ(view->OnDragOver(&data, 0, CPoint(750, notebookY)), DROPEFFECT_COPY);
  EXPECT_EQ(view->OnDragOver(&data, 0, CPoint(100, 100)), DROPEFFECT_NONE);
  COleDataObject empty;
  EXPECT_EQ(view->OnDragOver(&empty, 0, CPoint(750, notebookY)), DROPEFFECT_NONE) << "no text offered";
  view->OnDrop(&data, DROPEFFECT_COPY, CPoint(750, notebookY));
  EXPECT_EQ(calls, (CallLog{"lesson5 drop WordDrop3 750 " + std::to_string(notebookY)}));
}

// The release leads to the end of the program: the window goes, a quit message with code 0 is left
// in the queue, and the global document and view are both null.
TEST_F(ViewRouting, ExitEndsTheProgramAfterTheTasksStopAndTheDocumentGoes) {
  menu.m_action = "EXIT";
  doc->m_bScriptRun = 1;
  doc->m_bAnimRun = 1;
  // The handle is kept aside because the frame object may not be touched once its window has been
  // destroyed.
  lastFrame = frame->GetSafeHwnd();
  Mouse(WM_LBUTTONUP, 60, 60);
  ASSERT_TRUE(RunUntil([&] { return !::IsWindow(lastFrame); }));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(QmDocument(), nullptr);
  EXPECT_EQ(QmView(), nullptr);
  // The document has already been deleted; a null pointer keeps TearDown from writing to it.
  doc = nullptr;
}

// Start-up with a sign-in the test answers and a loader it counts.
class SignInView : public CQm2000View {
 public:
  // The counters belong to the fixture and are held by reference, so they can still be read after
  // the view has been destroyed along with its window.
  SignInView(INT_PTR answer, int& loaders, int& tasks) : m_answer(answer), m_loaders(loaders), m_tasks(tasks) {}

 protected:
  // Starting adds one and stopping takes one away, with no real task behind it. One means running;
  // zero after closing means that each start was matched by a stop.
  void StartPageTasks() override { ++m_tasks; }
  void StopPageTasks() override { --m_tasks; }
  INT_PTR RunSignIn() override { return m_answer; }
  void StartDueWordLoader() override { ++m_loaders; }

 private:
  INT_PTR m_answer;
  int& m_loaders;
  int& m_tasks;
};

// Replaces the base's SetUp without calling it, because the sign-in answer has to be known before
// the window is made. Each test then calls Start with its own answer.
class ViewStart : public MainWindow {
 protected:
  void SetUp() override {
    // The window is made by each test.
    if (s_folder.empty()) GTEST_SKIP() << "the demo program folder is not built (target program_folder)";
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    AudioMixer::Instance().Start(AudioOutputKind::Null);
    SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
  }
  // The program's start: document, frame and view, first update.
  void Start(INT_PTR answer) {
    ConfigurationSources sources = ConfigurationSources::System();
    const CString program = ToProgramPath(s_folder.string());
    sources.currentDirectory = [program] { return program; };
    doc = new CQm2000Doc(app, sources);
    view = new SignInView(answer, loaders, tasks);
    view->SetDocument(doc);
    frame = CMainFrame::CreateWithView(view);
    ASSERT_NE(frame, nullptr);
    app.m_pMainWnd = frame;
    // Saved before the first update, since a refused sign-in destroys the frame during that call
    // and the frame pointer is then no longer usable.
    lastFrame = frame->GetSafeHwnd();
    // The sign-in runs inside this call. After IDCANCEL the window, view and document are already
    // gone when it returns, so the test may look only at the saved handle, the counters and the
    // globals.
    view->OnInitialUpdate();
  }
  int loaders = 0;
  int tasks = 0;
};

TEST_F(ViewStart, ASignInGivenUpEndsTheProgramWithZeroBeforeTheWindowShows) {
  Start(IDCANCEL);
  EXPECT_FALSE(::IsWindow(lastFrame)) << "the frame is gone before it was shown";
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(loaders, 0);
  EXPECT_EQ(tasks, 0) << "the page tasks were started and stopped";
  EXPECT_EQ(QmDocument(), nullptr) << "the document went with the view";
  MSG msg;
  // Takes the quit message out of the queue as well as checking it, so it cannot end a message
  // loop in a later test.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
}

// An accepted sign-in starts the due-word loader once and leaves the page tasks and both run flags
// on. Closing the frame must then stop the tasks and remove the document.
TEST_F(ViewStart, ASignedInStartRunsTheLoaderAndClosingStopsTheTasks) {
  Start(IDOK);
  EXPECT_EQ(loaders, 1);
  EXPECT_EQ(tasks, 1);
  EXPECT_EQ(doc->m_bScriptRun.load(), 1);
  EXPECT_EQ(doc->m_bAnimRun.load(), 1);
  ASSERT_NE(view->GetPromptScreen(), nullptr);
  EXPECT_EQ(doc->m_pPromptScreen, view->GetPromptScreen());
  // The close is sent, not posted, so the whole shutdown has run by the next line and no pumping
  // is needed.
  frame->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(lastFrame));
  EXPECT_EQ(tasks, 0);
  EXPECT_EQ(QmDocument(), nullptr);
}

}  // namespace
