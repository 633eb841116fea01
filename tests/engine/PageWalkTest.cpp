// The page walk, the repaint, the action-store run and the page tasks of the
// document's courseware half, over page stores built by the tests, with a
// stand-in view that records the messages it gets and per-kind operations
// that record the calls instead of drawing.

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ActionObjects.h"
#include "engine/AnimObjects.h"
#include "engine/FillerObjects.h"
#include "engine/MediaObjects.h"
#include "engine/PageTasks.h"
#include "engine/QMButton.h"
#include "engine/TextObjects.h"
#include "platform/base/Clock.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TempFolder.h"

namespace {

// The view as far as the walk sees it: every private message it receives.
class StandInView : public CWnd {
 public:
  // Messages below WM_USER, such as those of creating and destroying the window, are not kept, so
  // they cannot disturb the counts. A sent message is recorded before the sender goes on; a posted
  // one only once a test pumps the loop.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_USER) got.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Counts over the whole life of the view, as nothing here empties `got`: a second phase of the
  // same test sees the messages of the first as well.
  int Count(UINT message) const {
    int n = 0;
    for (const auto& m : got) n += std::get<0>(m) == message;
    return n;
  }
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> got;
};

// The defaulted comparison lets a test compare a whole vector of calls at once, so operation,
// kind, name and order must all match.
struct Call {
  PageOp op;
  int kind;
  std::string name;
  bool operator==(const Call&) const = default;
};

// Buttons are tried apart from the CQMObj family, each giving its own name member. An object of
// neither type is recorded as "?" and does not fail the test by itself.
std::string NameOf(CPageObject& o) {
  if (auto* b = dynamic_cast<CQMButton*>(&o)) return b->m_strName.str();
  if (auto* q = dynamic_cast<CQMObj*>(&o)) return q->m_strName.str();
  return "?";
}

// Stands in for the drawing operations and ignores the context and window, which is why the tests
// can pass a null CDC.
class RecordingOps : public CPageObjectOps {
 public:
  int Apply(PageOp op, CPageObject& object, BYTE kind, CDC*, HWND) override {
    const std::string name = NameOf(object);
    calls.push_back({op, kind, name});
    // Pushed in step with `calls`, so times[i] belongs to calls[i]. Clearing only `calls` breaks
    // that pairing for a test that reads both.
    times.push_back(SteadyNanoseconds());
    // An object without an entry answers 0. A test sets an entry to make one object, found by its
    // name, answer something else.
    auto it = answers.find(name);
    return it == answers.end() ? 0 : it->second;
  }
  std::vector<Call> calls;
  std::vector<std::uint64_t> times;
  std::map<std::string, int> answers;  // by object name
};

class PageWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    // The window needs the started UI, and the document needs the window's handle, so the three
    // steps keep this order; TearDown undoes them in reverse.
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    doc.m_hView = view.GetSafeHwnd();
    doc.m_script.m_hWnd = view.GetSafeHwnd();
    doc.m_pOps = &ops;
    // With this flag at 0 both PlayPage and RedrawPage return -1 and do no work.
    doc.m_bPagePresent = 1;
  }
  void TearDown() override {
    view.DestroyWindow();
    UiShutdown();
  }

  // Appends to layer 0 of the page store, or of `site` when one is given. The reference is taken
  // before the move because the store then owns the object; it holds only until that layer is
  // cleared or the store replaced.
  template <class T>
  T& Add(const char* name, BYTE kind, const char* label = "", CSite* site = nullptr) {
    auto object = std::make_unique<T>(&app);
    T& ref = *object;
    ref.m_strName = name;
    ref.m_strLabel = label;
    (site ? *site : doc.m_site).AddObject(0, std::move(object), kind);
    return ref;
  }
  std::pair<int, int> Position() const { return {doc.m_site.m_nCurLayer, doc.m_site.m_nCurObject}; }

  CEngineApp app;
  CPageDocument doc{&app};
  RecordingOps ops;
  StandInView view;
};

// The indexes are t 0, x 1, sound 2, wait 3, a 4, b 5, server 6, hidden 7, end 8. Each PlayPage
// goes on from the stored position and leaves it one past the object that stopped it: 3, then 4,
// then 7.
TEST_F(PageWalk, StopsWhereAnObjectWaitsAndSkipsSwitchedOffObjects) {
  CQMText& text = Add<CQMText>("t", QMK_TEXT);
  CQMText& off = Add<CQMText>("x", QMK_TEXT, "//x");
  Add<CQMWav>("sound", QMK_WAV).m_nPlayMode = 1;  // waits for its end
  CQMIFELSE& script = Add<CQMIFELSE>("wait", QMK_IFELSE);
  script.m_strElse = "暂停";
  CQMFiller& a = Add<CQMFiller>("a", QMK_FILLER);
  CQMFiller& b = Add<CQMFiller>("b", QMK_FILLER);
  CQMFServer& server = Add<CQMFServer>("server", QMK_FSERVER);
  server.m_strNames = "a;b;";
  // No page file is read here, so the test splits the list itself, after setting it; "a;b;" gives
  // two names.
  server.ParseNames();
  CQMButton& hidden = Add<CQMButton>("hidden", QMK_BUTTON);
  hidden.m_strLabel = "//";
  Add<CQMText>("end", QMK_TEXT);

  EXPECT_EQ(doc.PlayPage(nullptr), 0);
  EXPECT_EQ(Position(), std::make_pair(0, 3)) << "after the sound that waits";
  EXPECT_EQ(ops.calls, (std::vector<Call>{{PageOp::Draw, QMK_TEXT, "t"}, {PageOp::Play, QMK_WAV, "sound"}}));
  EXPECT_TRUE(text.m_bShown);
  EXPECT_FALSE(off.m_bShown);

  doc.PlayPage(nullptr);
  EXPECT_EQ(Position(), std::make_pair(0, 4));
  EXPECT_EQ(doc.m_pEventRecord, &script);
  EXPECT_EQ(script.m_pSite, &doc.m_site);
  // The loop has not been pumped since PlayPage, so a message that was merely posted would still
  // count 0 here.
  EXPECT_EQ(view.Count(UM_ARMSCRIPTWAIT), 1) << "sent while the walk runs";

  ops.calls.clear();
  doc.PlayPage(nullptr);
  EXPECT_EQ(Position(), std::make_pair(0, 7)) << "after the answer server";
  EXPECT_EQ(ops.calls, (std::vector<Call>{{PageOp::CreateEditBox, QMK_FILLER, "a"},
                                          {PageOp::CreateEditBox, QMK_FILLER, "b"},
                                          {PageOp::Draw, QMK_FSERVER, "server"}}));
  EXPECT_EQ(a.m_pServer, &server);
  EXPECT_EQ(server.m_pFillers[1], &b);
  // Each box names its filler in its Enter message.
  EXPECT_EQ(std::make_pair(a.m_pEdit->m_wParam, a.m_pEdit->m_lParam), std::make_pair(WPARAM{0}, LPARAM{4}));
  // The lParam is the object's index in the layer: b comes after t, x, sound, wait and a, hence 5.
  EXPECT_EQ(std::make_pair(b.m_pEdit->m_wParam, b.m_pEdit->m_lParam), std::make_pair(WPARAM{0}, LPARAM{5}));

  ops.calls.clear();
  doc.PlayPage(nullptr);
  EXPECT_EQ(ops.calls, (std::vector<Call>{{PageOp::Draw, QMK_TEXT, "end"}})) << "a \"//\" button is skipped";
  EXPECT_FALSE(hidden.m_bShown);
  // Nine objects give indexes 0 to 8, so 9 is one past the last, and the layer has moved on from 0
  // to 1. Playing again from there still returns 0.
  EXPECT_EQ(Position(), std::make_pair(1, 9)) << "past the end";
  EXPECT_EQ(doc.PlayPage(nullptr), 0);

  doc.m_bPagePresent = 0;
  EXPECT_EQ(doc.PlayPage(nullptr), -1);
}

TEST_F(PageWalk, AnImmediateScriptIsResumedByAPostAndAChoiceKeepsThePosition) {
  Add<CQMIFELSE>("now", QMK_IFELSE).m_strThen = "继续";
  doc.PlayPage(nullptr);
  EXPECT_EQ(view.Count(UM_RESUMESCRIPT), 0) << "posted, not sent";
  // Delivers the posted message; without a pump the count would stay 0.
  PumpFor(10);
  EXPECT_EQ(view.Count(UM_RESUMESCRIPT), 1);
  EXPECT_EQ(view.Count(UM_ARMSCRIPTWAIT), 0);

  for (SHORT l = 0; l < CSite::kLayers; ++l) doc.m_site.ClearLayer(l);
  // The position is an index into the layer, so it goes back to 0 with the new contents; otherwise
  // the walk could start past the choice.
  doc.m_site.m_nCurObject = 0;
  Add<CQMSelect>("choice", QMK_SELECT);
  Add<CQMText>("after", QMK_TEXT);
  // The nonzero answer holds the walk on the choice itself: the position stays 0, where a waiting
  // sound or script leaves it one further on.
  ops.answers["choice"] = 1;
  EXPECT_EQ(doc.PlayPage(nullptr), 0);
  EXPECT_EQ(Position(), std::make_pair(0, 0));
  EXPECT_EQ(ops.calls.size(), 1u) << "nothing after the choice";
}

TEST_F(PageWalk, ATimedSequenceShowsThePanelAndJumpsPastItsEnd) {
  Add<CQMText>("before", QMK_TEXT);
  Add<CQMTS>("ts", QMK_TS);
  Add<CQMText>("inside", QMK_TEXT);
  Add<CQMTSEnd>("tsend", QMK_TSEND);
  Add<CQMText>("after", QMK_TEXT);
  doc.PlayPage(nullptr);
  // The sequence starts at index 1 and its end marker is at 3, so the walk goes on at 4. "after"
  // is left for the next PlayPage.
  EXPECT_EQ(Position(), std::make_pair(0, 4));
  PumpFor(10);
  ASSERT_EQ(view.Count(UM_SHOWPLAYBACKPANEL), 1);
  for (const auto& [m, w, l] : view.got) {
    if (m == UM_SHOWPLAYBACKPANEL) {
      // Layer 0 and index 1 are the place of the sequence object, not the position 4 the walk has
      // jumped to.
      EXPECT_EQ(std::make_pair(w, l), std::make_pair(WPARAM{0}, LPARAM{1}));
    }
  }

  // Without an end marker the sequence owns the rest of the layer.
  doc.m_site.ClearLayer(0);
  doc.m_site.m_nCurObject = 0;
  Add<CQMTS>("ts", QMK_TS);
  Add<CQMText>("inside", QMK_TEXT);
  // Drops the drawing of "before" from the first half, so the empty check below speaks only of
  // "inside".
  ops.calls.clear();
  doc.PlayPage(nullptr);
  EXPECT_TRUE(ops.calls.empty());
  EXPECT_GE(doc.m_site.m_nCurLayer, doc.m_site.m_nLayers) << "the walk has ended";
}

// Twenty fillers f0 to f19 are listed, and the four beyond the server's sixteen places must stay
// unlinked. Only the number of links is checked, not which fillers have them.
TEST_F(PageWalk, AServerListingMoreNamesThanItsPlacesLinksSixteen) {
  std::string names;
  std::vector<CQMFiller*> fillers;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "f" + std::to_string(i);
    fillers.push_back(&Add<CQMFiller>(name.c_str(), QMK_FILLER));
    names += name + ";";
  }
  CQMFServer& server = Add<CQMFServer>("server", QMK_FSERVER);
  server.m_strNames = names.c_str();
  server.ParseNames();
  doc.PlayPage(nullptr);
  int linked = 0;
  for (CQMFiller* f : fillers) linked += f->m_pServer == &server;
  EXPECT_EQ(linked, CQMFServer::kMaxFillers);
}

// The position is the number of objects reached, so the repaint covers the indexes below it. At 4
// these are 0 to 3; index 2 is the script, which has nothing to repaint, leaving t0, t1 and t3.
TEST_F(PageWalk, TheRepaintStopsAtTheRunPosition) {
  Add<CQMText>("t0", QMK_TEXT);
  Add<CQMText>("t1", QMK_TEXT);
  Add<CQMIFELSE>("script", QMK_IFELSE);
  Add<CQMText>("t3", QMK_TEXT);
  Add<CQMText>("t4", QMK_TEXT);

  struct Case {
    int position;
    std::vector<std::string> repainted;
  } cases[] = {
      {0, {}},
      {2, {"t0", "t1"}},
      {3, {"t0", "t1"}},         // the script is the last object reached
      {4, {"t0", "t1", "t3"}},
      {5, {"t0", "t1", "t3", "t4"}},
  };
  for (const Case& c : cases) {
    // Set by hand, so each case tests the repaint alone without a walk before it.
    doc.m_site.m_nCurObject = c.position;
    ops.calls.clear();
    EXPECT_EQ(doc.RedrawPage(nullptr), 0);
    std::vector<std::string> repainted;
    for (const Call& call : ops.calls) repainted.push_back(call.name);
    EXPECT_EQ(repainted, c.repainted) << "position " << c.position;
  }
  doc.m_bPagePresent = 0;
  EXPECT_EQ(doc.RedrawPage(nullptr), -1);
}

TEST_F(PageWalk, AStepDoneAfterTheWalkEndedLeavesThePositionAndTheRepaintWhole) {
  // An answer server's action loads a page and then says its step is done:
  // the walk of the new page had already reached its end.
  Add<CQMText>("t0", QMK_TEXT);
  Add<CQMText>("t1", QMK_TEXT);
  doc.PlayPage(nullptr);
  const auto ended = Position();
  // Two more calls, so that a position creeping on by one each time would show. The repaint below
  // depends on it: a position fallen back into the layer would leave out t0 or t1.
  for (int again = 0; again < 2; ++again) doc.PlayPage(nullptr);
  EXPECT_EQ(Position(), ended);
  ops.calls.clear();
  doc.RedrawPage(nullptr);
  std::vector<std::string> repainted;
  for (const Call& call : ops.calls) repainted.push_back(call.name);
  EXPECT_EQ(repainted, (std::vector<std::string>{"t0", "t1"}));
}

TEST_F(PageWalk, TheActionStoreRepaintSkipsSwitchedOffObjectsAndStopsAtItsScriptLimit) {
  CSite& action = doc.m_siteAction;
  Add<CQMText>("off", QMK_TEXT, "//", &action);
  Add<CQMButton>("button", QMK_BUTTON, "", &action).m_strLabel = "//";
  Add<CQMText>("text", QMK_TEXT, "", &action);
  Add<CQMIFELSE>("script", QMK_IFELSE, "", &action);
  Add<CQMText>("late", QMK_TEXT, "", &action);
  // The page store is empty and at its start, so every recorded call comes from the action store.
  doc.m_site.m_nCurObject = 0;
  // The indexes are off 0, button 1, text 2, script 3, late 4; a limit of 3 shuts out the script
  // and everything after it.
  doc.m_nActionLimit = 3;
  doc.RedrawPage(nullptr);
  std::vector<std::string> repainted;
  for (const Call& call : ops.calls) repainted.push_back(call.name);
  // A page button passes the filter but has no repaint of its own here.
  EXPECT_EQ(repainted, (std::vector<std::string>{"text"}));
}

TEST_F(PageWalk, ADocumentRunInTheActionStoreGoesByKindAndStopsAtAWaitingScript) {
  const TempFolder temp("qm_action_run");
  // Builds one script line of a page file. The statement fills two neighbouring fields, so the
  // outcome does not hang on which of the two is run.
  auto script = [](const char* name, const char* statement, int step, const char* label) {
    return std::string("<QMIFELSE,") + name + ",0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0," + statement + "," + statement + "," +
           std::to_string(step) + "," + label + "></QMIFELSE>\r\n";
  };
  // Binary mode keeps each "\r\n" as written; text mode on Windows would turn it into "\r\r\n".
  std::ofstream(temp.Path() / "act.qmd", std::ios::binary)
      << "<mavlen_data>\r\n<Version>Ver=1.0</Version>\r\n</mavlen_data>\r\n"
      << "<QMWav,hello,0,0,0,0,0,1,0,,,,,,,$wav\\hello.wav,1,>\r\n"
      << script("skipped", "暂停", 2, "//") << script("goes", "继续", 3, "")
      << script("waits", "暂停", 4, "") << "<QMWav,late,0,0,0,0,0,1,0,,,,,,,$wav\\late.wav,5,>\r\n";
  app.m_strCurrentDocument = temp.Program("act.qmd");

  EXPECT_EQ(doc.RunActionStore(nullptr), 1) << "a waiting script stops the run";
  std::vector<std::string> run;
  for (const Call& call : ops.calls) run.push_back(call.name);
  EXPECT_EQ(run, (std::vector<std::string>{"hello"})) << "the scripts run themselves; nothing after the wait";
  // The indexes are hello 0, skipped 1, goes 2, waits 3. The limit is the index of the waiting
  // script, and the passed-over script still takes up a place.
  EXPECT_EQ(doc.m_nActionLimit, 3) << "a repaint stops at the waiting script";
  ASSERT_NE(doc.m_pEventRecord, nullptr);
  EXPECT_EQ(doc.m_pEventRecord->m_strName, CString("waits")) << "the \"//\" script was passed over";
  PumpFor(10);
  EXPECT_EQ(view.Count(UM_ARMSCRIPTWAIT), 1);

  app.m_strCurrentDocument = temp.Program("missing.qmd");
  EXPECT_EQ(doc.RunActionStore(nullptr), -1);
}

TEST_F(PageWalk, ReplacingTheStoreOfAWaitingScriptLeavesTheIdleScript) {
  CQMIFELSE& script = Add<CQMIFELSE>("wait", QMK_IFELSE);
  script.m_strElse = "暂停";
  doc.PlayPage(nullptr);
  doc.ArmScriptWait();
  ASSERT_EQ(doc.m_pEventRecord, &script);
  ASSERT_EQ(doc.m_bScriptWait, 1);
  // The load fails, but the old contents are gone all the same, and `script` with them: the
  // reference must not be used below. The event record has to fall back to the script the document
  // itself holds.
  EXPECT_EQ(doc.ReplaceStore(doc.m_site, "C:\\nowhere\\page.qmd"), -1);
  EXPECT_EQ(doc.m_pEventRecord, &doc.m_script);
  EXPECT_EQ(doc.m_pEventRecord->m_strName, kIdleScriptName);
  EXPECT_EQ(doc.m_bScriptWait, 0);
  EXPECT_EQ(ScriptTaskPass(doc), CUiTask::kGoOn) << "nothing freed is touched";
}

TEST(PopupStyles, BorderAndScrollStylesGiveTheWindowBits) {
  const DWORD base = WS_CHILD | WS_VISIBLE;
  // Scroll 1 gives the vertical bar, 2 the horizontal and 3 both. The last case has both numbers
  // outside their ranges and gets the plain child window.
  struct Case {
    int border, scroll;
    DWORD style, exStyle;
  } cases[] = {
      {0, 0, base, 0},
      {1, 0, base, WS_EX_CLIENTEDGE},
      {2, 3, base | WS_BORDER | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE},
      {3, 1, base | WS_BORDER | WS_VSCROLL, 0},
      {4, 2, base | WS_BORDER | WS_HSCROLL, WS_EX_STATICEDGE},
      {7, 9, base, 0},
  };
  for (const Case& c : cases) {
    // Both start at 0, so the base bits in the result must come from the function and not from the
    // caller.
    DWORD style = 0;
    DWORD exStyle = 0;
    CPageDocument::PopupWindowStyles(c.border, c.scroll, style, exStyle);
    EXPECT_EQ(style, c.style) << c.border << "," << c.scroll;
    EXPECT_EQ(exStyle, c.exStyle) << c.border << "," << c.scroll;
  }
}

// ---- the tasks -------------------------------------------------------------------

class PageTasks : public PageWalk {
 protected:
  void SetUp() override {
    PageWalk::SetUp();
    // DELAY sleeps its wait periods; the loop keeps running meanwhile.
    SetSleepHook([](DWORD ms) { PumpFor(static_cast<int>(ms)); });
    // Manual reset and not signalled at first: the event stays set after the task ends, and a wait
    // does not use it up.
    end = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Must be 1 before a test starts the script task, since clearing it is what ends the task.
    doc.m_bScriptRun = 1;
  }
  void TearDown() override {
    doc.m_bScriptRun = 0;
    doc.m_bAnimRun = 0;
    // Called for its effect: with the run flags cleared it lets the task end now, while the sleep
    // hook, the event and the document it uses still exist.
    task.IsAlive();
    SetSleepHook(nullptr);
    CloseHandle(end);
    PageWalk::TearDown();
  }
  // Puts the document where a walk stopped at a waiting script would leave it, without playing the
  // page. The event record names the script to run and the wait flag marks it as due.
  CQMIFELSE& WaitingScript(const char* statement) {
    CQMIFELSE& script = Add<CQMIFELSE>("s", QMK_IFELSE);
    script.m_bUnconditional = 1;
    script.m_strThen = statement;
    doc.m_pEventRecord = &script;
    doc.m_bScriptWait = 1;
    return script;
  }

  CUiTask task;
  HANDLE end = nullptr;
};

TEST_F(PageTasks, AFinishedScriptGivesOneStepDoneAfterItsPause) {
  WaitingScript("DELAY:300");  // answers 1, 1, then 0
  StartScriptTask(task, doc, end);
  // Twice the 300 ms pause, which leaves time for the last pass and for a wrong second message to
  // show.
  PumpFor(600);
  EXPECT_EQ(view.Count(UM_STEPDONE), 1);
  EXPECT_EQ(doc.m_pEventRecord, &doc.m_script);
  EXPECT_EQ(doc.m_bScriptWait, 0);
  EXPECT_TRUE(task.IsAlive());
}

TEST_F(PageTasks, AScriptThatChangedThePageResetsWithoutAPost) {
  WaitingScript("ACT_PU");
  StartScriptTask(task, doc, end);
  PumpFor(200);
  EXPECT_EQ(view.Count(UM_STEPDONE), 0);
  // The task lets go of the script as it does after a finished one; only the step-done message is
  // missing.
  EXPECT_EQ(doc.m_pEventRecord, &doc.m_script);
}

TEST_F(PageTasks, AStatementThatPostedItselfGetsNoSecondContinuation) {
  WaitingScript("标准错误对话框");
  StartScriptTask(task, doc, end);
  PumpFor(300);
  // The single message is the statement's own post; one more from the task would make 2.
  EXPECT_EQ(view.Count(UM_STEPDONE), 1);
}

TEST_F(PageTasks, ClearingTheRunFlagEndsTheTaskAtOnceAndSetsTheEndEvent) {
  WaitingScript("暂停");
  StartScriptTask(task, doc, end);
  PumpFor(120);
  EXPECT_EQ(task.GetExitCode(), STILL_ACTIVE);
  doc.m_bScriptRun = 0;
  // Nothing is pumped between clearing the flag and this call, so the task ends inside it. The
  // exit code and the event are checked only afterwards.
  EXPECT_FALSE(task.IsAlive()) << "no pass in progress: ended at once";
  EXPECT_EQ(task.GetExitCode(), 0u);
  // A timeout of 0 only polls, so the event must already be set.
  EXPECT_EQ(WaitForSingleObject(end, 0), WAIT_OBJECT_0);
  EXPECT_EQ(doc.m_pEventRecord, &doc.m_script);
}

// Only "ani" is marked running. The text and the idle animation are there to show that the task
// passes over them.
TEST_F(PageTasks, TheAnimationStepsRunningObjectsAtLeast95MsApart) {
  CQMAni& ani = Add<CQMAni>("ani", QMK_ANI);
  Add<CQMText>("text", QMK_TEXT);
  Add<CQMAni>("idle", QMK_ANI);
  ani.m_bRunning = 1;
  doc.m_bAnimRun = 1;
  app.m_bAnimObjects = 0;
  StartAnimationTask(task, doc);
  PumpFor(250);
  EXPECT_TRUE(ops.calls.empty()) << "nothing while the page has no moving objects";

  app.m_bAnimObjects = 1;
  PumpFor(500);
  // Asks for just two steps, though the time would allow about five, so a slow machine does not
  // fail the test; two are enough to measure one gap.
  ASSERT_GE(ops.calls.size(), 2u);
  for (size_t i = 0; i < ops.calls.size(); ++i) {
    EXPECT_EQ(ops.calls[i], (Call{PageOp::Step, QMK_ANI, "ani"}));
    if (i > 0) {
      // The times are in nanoseconds: 95 ms is 95,000,000. `calls` was never cleared in this test,
      // so both vectors share their indexes.
      EXPECT_GE(ops.times[i] - ops.times[i - 1], 95'000'000u);
    }
  }
  doc.m_bAnimRun = 0;
  EXPECT_FALSE(task.IsAlive());
  // Taken after the task has ended; 200 ms would have room for two more steps if it were still
  // running.
  const size_t steps = ops.calls.size();
  PumpFor(200);
  EXPECT_EQ(ops.calls.size(), steps);
}

}  // namespace
