// The statements of the conditional object: which one Run picks from the
// event flags, and what each statement does to the run position, the
// variables, the current page path and the messages posted to the windows.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ActionObjects.h"
#include "engine/EngineMessages.h"
#include "engine/QMButton.h"
#include "engine/Site.h"
#include "engine/TextObjects.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"
#include "tests/engine/FakeVariables.h"
#include "tests/support/TestText.h"

namespace {

// Keeps the assignment texts instead of carrying them out, so a test can check exactly what was
// handed over.
struct RecordingApp : CEngineApp {
  void ParseAssignments(const CString& text) override { assignments.push_back(text.str()); }
  std::vector<std::string> assignments;
};

struct Prompt {
  std::string file;
  int x;
  int y;
  bool operator==(const Prompt&) const = default;
};

// The object under test is wired to two windows so that the receiver of a message can be told:
// popup is its own target, view is the application's main view. Boxes, sleeps and prompt screens
// end up in vectors.
class ScriptStatement : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend has to run before a window is created, and the windows have to exist before
    // their handles are copied below. A failed assertion here skips the test body.
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT type) {
      boxes.push_back(text);
      // Statements may show plain OK boxes only; a box with another set of buttons fails the test
      // that caused it.
      EXPECT_EQ(type & MB_TYPEMASK, MB_OK);
      return IDOK;
    });
    SetSleepHook([this](DWORD ms) { sleeps.push_back(ms); });
    app.m_strWorkDir = "C:\\w";
    app.m_pVariables = &variables;
    app.m_hMainView = view.GetSafeHwnd();
    app.m_runPromptScreen = [this](const CString& file, int x, int y) { prompts.push_back({file.str(), x, y}); };
    obj.m_rcObj = CRect(40, 60, 200, 100);
    obj.m_pSite = &site;
    obj.m_hWnd = popup.GetSafeHwnd();
  }
  void TearDown() override {
    // The windows go before the backend they were created on is shut down.
    popup.DestroyWindow();
    view.DestroyWindow();
    UiShutdown();
  }

  // The private messages queued for a window, in order; they are taken off the queue.
  std::vector<UINT> Posted(CWnd& wnd) {
    // Reading removes the messages, so each call reports what was posted since the last one. The
    // range starts at WM_USER to leave out system messages such as WM_PAINT.
    std::vector<UINT> out;
    MSG msg;
    while (PeekMessage(&msg, wnd.GetSafeHwnd(), WM_USER, 0x7FFF, PM_REMOVE)) out.push_back(msg.message);
    return out;
  }

  template <class T>
  T& Add(int layer, int step, const char* label, BYTE kind) {
    auto object = std::make_unique<T>(&app);
    // The reference is taken before the pointer is moved away. The site owns the object from then
    // on, so the reference is good only as long as the site keeps it.
    T& ref = *object;
    ref.m_nStep = step;
    ref.m_strLabel = label;
    site.AddObject(layer, std::move(object), kind);
    return ref;
  }

  int RunStatement(const char* statement) {
    // RunScript takes a string it may rewrite, as it does for "#name", so it needs a named copy
    // and not the literal.
    CString s = statement;
    return obj.RunScript(s);
  }

  CWnd view;
  CWnd popup;
  // Declared before site and obj because both are built with its address; members are destroyed in
  // reverse order, so it also outlives them.
  RecordingApp app;
  FakeVariables variables;
  CSite site{&app};
  CQMIFELSE obj{&app};
  std::vector<std::string> boxes;
  std::vector<DWORD> sleeps;
  std::vector<Prompt> prompts;
};

TEST_F(ScriptStatement, ResultsPathsAndPostedMessages) {
  // Results seen here: 0 lets the run go on, 1 holds it at the statement, and 2 goes with loading
  // a page or an ACT_ move. toTarget is what popup receives, toView what the main view receives.
  struct Row {
    const char* statement;
    int result;
    std::vector<UINT> toTarget;
    std::vector<UINT> toView;
    const char* document;  // the current page path afterwards
  };
  // LOAD and CALL accept all capitals or all small letters but not "Load", and a path gets one
  // backslash after the work directory whether or not it brings its own. ACT_PDX still returns 2
  // because of its ACT_ prefix, but posts nothing.
  const Row rows[] = {
      {"继续", 0, {}, {}, ""},
      {"暂停", 1, {}, {}, ""},
      {"暂停一下", 1, {}, {}, ""},  // keywords compare their own length only
      {"LOAD:\\pages\\a.qmd", 2, {UM_LOADPAGE}, {}, "C:\\w\\pages\\a.qmd"},
      {"load:pages\\a.qmd", 2, {UM_LOADPAGE}, {}, "C:\\w\\pages\\a.qmd"},
      {"Load:pages\\a.qmd", 0, {}, {}, ""},
      {"CALL:act.qmd", 0, {UM_RUNDOCUMENT}, {}, "C:\\w\\act.qmd"},
      {"call:\\act.qmd", 0, {UM_RUNDOCUMENT}, {}, "C:\\w\\act.qmd"},
      {"POPUP:p.qmd", 0, {}, {}, ""},
      {"ACT_PD", 2, {}, {UM_PAGEDOWN}, ""},
      {"ACT_PAGEDOWN", 2, {}, {UM_PAGEDOWN}, ""},
      {"ACT_PU", 2, {}, {UM_PAGEUP}, ""},
      {"ACT_PAGEUP", 2, {}, {UM_PAGEUP}, ""},
      {"ACT_CL", 2, {}, {UM_COLUMNLEFT}, ""},
      {"ACT_CLEFT", 2, {}, {UM_COLUMNLEFT}, ""},
      {"ACT_CR", 2, {}, {UM_COLUMNRIGHT}, ""},
      {"ACT_CRIGHT", 2, {}, {UM_COLUMNRIGHT}, ""},
      {"ACT_PDX", 2, {}, {}, ""},
      {"act_pd", 0, {}, {}, ""},
      {"标准正确对话框", 0, {}, {}, ""},
      {"标准错误对话框", 0, {UM_STEPDONE}, {}, ""},
      {"标准正确对话框 ", 0, {}, {}, ""},
      {"anything", 0, {}, {}, ""},
      {"", 0, {}, {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.statement);
    // Without this the path of an earlier LOAD or CALL would still stand in the rows that expect
    // none.
    app.m_strCurrentDocument.Empty();
    EXPECT_EQ(RunStatement(row.statement), row.result);
    EXPECT_EQ(Posted(popup), row.toTarget);
    EXPECT_EQ(Posted(view), row.toView);
    EXPECT_EQ(app.m_strCurrentDocument, CString(row.document));
  }
  // Two prompts for the whole table: the row with a blank after the dialog's name adds none, so
  // that name has to match in full, unlike the keywords.
  EXPECT_EQ(prompts, (std::vector<Prompt>{{"C:\\w\\dlgcorrect.txt", 40, 90}, {"C:\\w\\dlgwrong.txt", 40, 90}}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(app.assignments.empty());
}

TEST_F(ScriptStatement, WithoutWindowsOrApplicationNothingBreaks) {
  obj.m_hWnd = nullptr;
  app.m_hMainView = nullptr;
  for (const char* s : {"LOAD:a.qmd", "CALL:a.qmd", "ACT_PD", "标准错误对话框"}) RunStatement(s);
  MSG msg;
  // A null window handle covers the messages of every window of this thread and those posted to
  // the thread itself, so a post to a null target would show up too.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, 0x7FFF, PM_REMOVE));

  // A temporary object without application or page store: no variables, no paths.
  CQMIFELSE bare(nullptr);
  // LOAD and ACT_PU return 2 even when there is nothing to load into or post to: the result
  // follows from the statement, not from its effect.
  const std::pair<const char*, int> statements[] = {
      {"LOAD:a.qmd", 2}, {"GOTO:x", 0}, {"#v", 0}, {"变量赋值:v=1", 0}, {"删除变量:v", 0},
      {"标准正确对话框", 0}, {"继续//$Dir=a", 0}, {"ACT_PU", 2}};
  for (const auto& [text, result] : statements) {
    CString statement = text;
    EXPECT_EQ(bare.RunScript(statement), result) << text;
  }
  // The one box comes from the assignment; deleting an unknown variable is silent. This has to be
  // checked before the conditions below, because an unknown name in a condition shows a box of its
  // own.
  EXPECT_EQ(boxes, std::vector<std::string>{"变量不存在"});
  EXPECT_FALSE(bare.EvalCondition("v>1"));
  EXPECT_TRUE(bare.EvalCondition("2>1"));
}

TEST_F(ScriptStatement, JumpsCallsAndReturnsMoveTheRunPosition) {
  // The step, not the place in the layer, decides where a jump lands: the position becomes step
  // minus 1. "btn" is stored third but has step 5, so a jump to it gives object 4.
  Add<CQMText>(0, 1, "start", QMK_TEXT);
  Add<CQMIFELSE>(0, 2, "loop", QMK_IFELSE);
  Add<CQMButton>(0, 5, "btn", QMK_BUTTON).m_strName = "named";
  Add<CQMText>(0, 4, "twice", QMK_TEXT);
  Add<CQMText>(0, 9, "twice", QMK_TEXT);
  Add<CQMText>(1, 3, "upper", QMK_TEXT);
  Add<CQMText>(1, 5, "start2", QMK_TEXT);
  Add<CQMText>(2, 1, "start2", QMK_TEXT);
  // Steps below 1 are refused; a step past layer 0 (which holds 5) is taken,
  // and the walk then ends the page.
  Add<CQMText>(2, 0, "zero", QMK_TEXT);
  Add<CQMText>(2, -3, "minus", QMK_TEXT);
  Add<CQMText>(2, 7, "past", QMK_TEXT);
  Add<CQMText>(2, 5, "past", QMK_TEXT);  // found second: the first match decides

  struct Row {
    const char* statement;
    int layer, object;  // the current position afterwards, from (1, 7)
  };
  // A jump lands on layer 0 whatever layer holds the label: "upper" is on layer 1 with step 3 and
  // leads to (0, 2). Blanks and tabs around the label are dropped, and its case counts. Refused
  // jumps leave (1, 7) as it was.
  const Row rows[] = {
      {"goto:loop  ", 0, 1},   {"GOTO: \tbtn", 0, 4},  {"GOTO:named", 1, 7},  // a button by its label only
      {"GOTO:twice", 0, 3},    {"GOTO:upper", 0, 2},   {"GOTO:start2", 0, 4},  // the lower layer wins
      {"GOTO:nothing", 1, 7},  {"GoTo:loop", 1, 7},    {"GOTO:Loop", 1, 7},
      {"GOTO:zero", 1, 7},     {"GOTO:minus", 1, 7},   {"GOTO:past", 0, 6},
      {"ENDD", 1, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.statement);
    // Set for each row, since a successful jump changes both numbers. Neither is the result of a
    // jump in this table, so an untouched position can be recognised.
    site.m_nCurLayer = 1;
    site.m_nCurObject = 7;
    EXPECT_EQ(RunStatement(row.statement), 0);
    EXPECT_EQ(site.m_nCurLayer, row.layer);
    EXPECT_EQ(site.m_nCurObject, row.object);
  }

  // From layer 0, ENDD moves to layer 1 and keeps the object number. The row above shows that on
  // layer 1 it changes nothing.
  site.m_nCurLayer = 0;
  site.m_nCurObject = 3;
  RunStatement("endd");
  EXPECT_EQ(site.m_nCurLayer, 1);
  EXPECT_EQ(site.m_nCurObject, 3);

  // The page walk stands on the object after the CALLFOR object (layer 2 here).
  site.m_nCurLayer = 2;
  site.m_nCurObject = 6;
  EXPECT_EQ(RunStatement("CALLFOR: loop"), 0);
  EXPECT_EQ(std::make_pair(site.m_nCurLayer, site.m_nCurObject), std::make_pair(0, 1));
  // The object number is saved as it stands, because the walk is already one past the caller. The
  // layer is saved as 0 although the call came from layer 2, so ENDCALL returns to layer 0.
  EXPECT_EQ(std::make_pair(site.m_nSavedLayer, site.m_nSavedObject), std::make_pair(0, 6));
  site.m_nCurObject = 4;  // the walk went on inside the called stretch
  EXPECT_EQ(RunStatement("ENDCALL"), 0);
  EXPECT_EQ(std::make_pair(site.m_nCurLayer, site.m_nCurObject), std::make_pair(0, 6));

  for (const char* s : {"callfor:nothing", "CALLFOR:zero"}) {
    SCOPED_TRACE(s);
    // Only the layer is set; object 6 is left from the ENDCALL above. A refused call must keep
    // both the position and the saved return point.
    site.m_nCurLayer = 1;
    RunStatement(s);  // no match, or a step below 1: nothing changes
    EXPECT_EQ(std::make_pair(site.m_nSavedLayer, site.m_nSavedObject), std::make_pair(0, 6));
    EXPECT_EQ(std::make_pair(site.m_nCurLayer, site.m_nCurObject), std::make_pair(1, 6));
  }
  // A call past the layer's end saves the position, and the walk ends the page.
  site.m_nCurLayer = 0;
  site.m_nCurObject = 3;
  EXPECT_EQ(RunStatement("CALLFOR:past"), 0);
  EXPECT_EQ(std::make_pair(site.m_nSavedLayer, site.m_nSavedObject), std::make_pair(0, 3));
  // Layer 0 holds five objects, numbers 0 to 4, so object 6 lies past its end.
  EXPECT_EQ(std::make_pair(site.m_nCurLayer, site.m_nCurObject), std::make_pair(0, 6));

  obj.m_pSite = nullptr;  // no page store: the jumps do nothing
  for (const char* s : {"GOTO:loop", "CALLFOR:loop", "ENDCALL", "ENDD"}) EXPECT_EQ(RunStatement(s), 0);
}

TEST_F(ScriptStatement, DelayCountsWaitPeriods) {
  std::vector<int> results;
  // The same statement is run again and again, as long as it returns 1. The count lives in the
  // object's m_nDelay between the runs, so the calls have to go to the same object.
  for (int i = 0; i < 10; ++i) results.push_back(RunStatement("DELAY:1000"));
  // 1000 gives ten counts, one per 100. Each run uses one up: nine runs return 1 and the tenth,
  // which reaches zero, returns 0.
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  // Every counted run sleeps 50, the last one included.
  EXPECT_EQ(sleeps, std::vector<DWORD>(10, 50));

  sleeps.clear();
  // 50 is less than one count, so the statement is over at once and does not sleep. A negative or
  // unreadable number ends the same way.
  EXPECT_EQ(RunStatement("DELAY:50"), 0);
  EXPECT_EQ(RunStatement("delay:-500"), 0);
  EXPECT_EQ(RunStatement("DELAY:abc"), 0);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(obj.m_nDelay, 0);  // a negative wait leaves no countdown behind

  // Cut short, the countdown stays with the object and the next DELAY goes on with it.
  for (int i = 0; i < 3; ++i) RunStatement("DELAY:1000");
  // Three of the ten counts are used, which leaves seven.
  EXPECT_EQ(obj.m_nDelay, 7);
  int calls = 0;
  while (RunStatement("DELAY:200") == 1) ++calls;
  // The 200 is ignored while a count is left: of the seven runs six return 1 and the seventh
  // returns 0. Only then does DELAY:200 start its own count of two, seen below as 1 and then 0.
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(obj.m_nDelay, 0);
  EXPECT_EQ(RunStatement("DELAY:200"), 1);
  EXPECT_EQ(RunStatement("DELAY:200"), 0);
}

TEST_F(ScriptStatement, AssignmentsAndDeletes) {
  variables.DefineVariable("n", "2.000000", 1, 0);
  variables.DefineVariable("t", "ab", 0, 0);
  variables.DefineVariable("k", "x", 0, 0);
  struct Row {
    const char* statement;
    const char* box;   // the message shown, if any
    const char* n;     // the values afterwards ("" when gone)
    const char* t;
  };
  // The rows build on each other, so their order matters. The kind of the variable shapes the
  // stored value: n=3 times 2.5 is 7.5, kept in the text variable as "7", while the text "12.5"
  // becomes "12.500000" in the number variable. In "t=n=12.5" the expression is the comparison
  // n=12.5, which is true, so t gets "1".
  const Row rows[] = {
      {"变量赋值:n=n+1", nullptr, "3.000000", "ab"},
      {"变量赋值:  t=t+\"c\"", nullptr, "3.000000", "abc"},
      {"变量赋值:t=n*2.5", nullptr, "3.000000", "7"},
      {"变量赋值:n=\"12.5\"", nullptr, "12.500000", "7"},
      {"变量赋值:t=n=12.5", nullptr, "12.500000", "1"},  // the name ends at the first "="
      {"变量赋值:n", "变量赋值表达式错误,没有 '='.", "12.500000", "1"},
      {"变量赋值:n=nosuch", "表达式错误1", "12.500000", "1"},
      {"变量赋值:n=1+", "表达式错误2", "12.500000", "1"},
      {"变量赋值:n=1/0", "表达式错误2", "12.500000", "1"},
      {"变量赋值:n =1", "变量不存在", "12.500000", "1"},  // the name keeps its blank
      {"变量赋值:missing=1", "变量不存在", "12.500000", "1"},
      {"删除变量: n", nullptr, "", "1"},
      {"删除变量:n", nullptr, "", "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.statement);
    boxes.clear();
    // A failed assignment also returns 0: the user sees the box, the variable keeps its value and
    // the run goes on.
    EXPECT_EQ(RunStatement(row.statement), 0);
    EXPECT_EQ(boxes, row.box ? std::vector<std::string>{row.box} : std::vector<std::string>{});
    CString value;
    int kind = 0;
    // A variable that is gone is read as an empty string, which is how the delete rows are
    // checked.
    EXPECT_EQ(variables.GetVariable("n", value, kind) ? value : CString(), CString(row.n));
    EXPECT_EQ(variables.GetVariable("t", value, kind) ? value : CString(), CString(row.t));
  }
  CString value;
  int kind = 0;
  EXPECT_TRUE(variables.GetVariable("k", value, kind));  // the others untouched
}

TEST_F(ScriptStatement, AssignmentsAfterSlashesAndStatementsFromVariables) {
  // The part after the slashes is handed over in one piece; the ";" between assignments is not
  // split here.
  EXPECT_EQ(RunStatement("继续//$Dir=abc;$Cha=1"), 0);
  EXPECT_EQ(RunStatement("LOAD:a.qmd//$QMD=b"), 2);
  EXPECT_EQ(app.m_strCurrentDocument, CString("C:\\w\\a.qmd//$QMD=b"));  // the statement is not shortened
  EXPECT_EQ(app.assignments, (std::vector<std::string>{"$Dir=abc;$Cha=1", "$QMD=b"}));
  // Takes the LOAD message above off the queue, which would otherwise be counted in the check
  // further down.
  Posted(popup);

  variables.DefineVariable("next", "LOAD:p.qmd", 0, 0);
  // A statement is taken from text variables only. This one has the number kind, so "#num" below
  // finds the name and still does nothing.
  variables.DefineVariable("num", "LOAD:q.qmd", 1, 0);
  obj.m_strThen = "#next";
  obj.m_bUnconditional = 1;
  EXPECT_EQ(obj.Run(nullptr), 2);
  EXPECT_EQ(obj.m_strThen, CString("LOAD:p.qmd"));  // rewritten for good
  EXPECT_EQ(app.m_strCurrentDocument, CString("C:\\w\\p.qmd"));
  // Changing the variable has no effect any more, because the first Run replaced "#next" in
  // m_strThen. Both runs load the page, hence two messages below.
  variables.SetVariable("next", "继续");
  EXPECT_EQ(obj.Run(nullptr), 2);  // the stored text runs, not the variable
  EXPECT_EQ(Posted(popup), (std::vector<UINT>{UM_LOADPAGE, UM_LOADPAGE}));

  for (const char* s : {"#num", "#nosuch", "#"}) {
    SCOPED_TRACE(s);
    CString statement = s;
    EXPECT_EQ(obj.RunScript(statement), 0);
    // A reference that cannot be resolved stays as written, unlike "#next" above.
    EXPECT_EQ(statement, CString(s));
  }
  EXPECT_TRUE(Posted(popup).empty());
}

TEST_F(ScriptStatement, RunPicksTheStatementFromTheEventFlags) {
  // Bits for this table only. They are spread over the object's separate members below, so their
  // values mean nothing to the engine.
  enum Flag { LeftUp = 1, Mouse2 = 2, Moved = 4, RightDown = 8, Mouse5 = 16, AnyKey = 32, Enter = 64, Esc = 128, Space = 256 };
  struct Row {
    const char* what;
    int selected;  // selectors, as the flags; AnyMouse for the any-mouse selector
    int flags;
    bool all;
    bool holds;
  };
  // Lies above the nine flags, which together make 0x1FF, so one number can hold this selector as
  // well.
  constexpr int AnyMouse = 512;
  // Without "all", one selected event that was seen is enough; with it, each selected event must
  // have been seen. With nothing selected the first rule therefore never holds and the second
  // always does. The any-mouse selector takes the place of the single mouse selectors but still
  // combines with the keys.
  const Row rows[] = {
      {"defaults, nothing seen", LeftUp | AnyKey, 0, false, false},
      {"defaults, a key", LeftUp | AnyKey, AnyKey, false, true},
      {"defaults, a click", LeftUp | AnyKey, LeftUp, false, true},
      {"any mouse, a move", AnyMouse, Moved, false, true},
      {"any mouse, mouse flag 5", AnyMouse, Mouse5, false, true},
      {"any mouse, a key", AnyMouse, AnyKey, false, false},
      {"any mouse overrides the others", AnyMouse | RightDown, 0, false, false},
      {"Enter only, another key", Enter, AnyKey, false, false},
      {"Enter only, Enter", Enter, AnyKey | Enter, false, true},
      {"Esc or Space, Space", Esc | Space, Space, false, true},
      {"mouse flag 2", Mouse2, Mouse2, false, true},
      {"right button, left seen", RightDown, LeftUp, false, false},
      {"nothing selected, any", 0, 0x1FF, false, false},
      {"all: nothing selected", 0, 0, true, true},
      {"all: click and key, click only", LeftUp | AnyKey, LeftUp, true, false},
      {"all: click and key, both", LeftUp | AnyKey, LeftUp | AnyKey, true, true},
      {"all: Enter and Esc, Enter", Enter | Esc, Enter, true, false},
      {"all: any mouse and Space", AnyMouse | Space, RightDown | Space, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new object for each row keeps flags from carrying over, and every selector is set below,
    // so the constructor's defaults do not matter.
    CQMIFELSE o(&app);
    // The two statements return 0 and 1, which makes the result of Run show the branch taken.
    o.m_strThen = "继续";
    o.m_strElse = "暂停";
    o.m_bCombineAll = row.all;
    o.m_bSelAnyMouse = (row.selected & AnyMouse) != 0;
    o.m_bSelLeftUp = (row.selected & LeftUp) != 0;
    o.m_bSelMouse2 = (row.selected & Mouse2) != 0;
    o.m_bSelMoved = (row.selected & Moved) != 0;
    o.m_bSelRightDown = (row.selected & RightDown) != 0;
    o.m_bSelMouse5 = (row.selected & Mouse5) != 0;
    o.m_bSelAnyKey = (row.selected & AnyKey) != 0;
    o.m_bSelEnter = (row.selected & Enter) != 0;
    o.m_bSelEsc = (row.selected & Esc) != 0;
    o.m_bSelSpace = (row.selected & Space) != 0;
    o.m_bLeftUp = (row.flags & LeftUp) != 0;
    o.m_bMouse2 = (row.flags & Mouse2) != 0;
    o.m_bMoved = (row.flags & Moved) != 0;
    o.m_bRightDown = (row.flags & RightDown) != 0;
    o.m_bMouse5 = (row.flags & Mouse5) != 0;
    o.m_bAnyKey = (row.flags & AnyKey) != 0;
    o.m_bEnter = (row.flags & Enter) != 0;
    o.m_bEsc = (row.flags & Esc) != 0;
    o.m_bSpace = (row.flags & Space) != 0;
    EXPECT_EQ(o.Run(nullptr), row.holds ? 0 : 1);
    // Run works out m_bAnyMouse from the five mouse flags, whether or not the any-mouse selector
    // is set. Key flags do not count.
    EXPECT_EQ(o.m_bAnyMouse != 0, (row.flags & (LeftUp | Mouse2 | Moved | RightDown | Mouse5)) != 0);
  }
}

TEST_F(ScriptStatement, RunWithExpressionsAndTheTargetWindow) {
  variables.DefineVariable("score", "80.000000", 1, 0);
  CQMIFELSE o(&app);
  o.m_bUseExpression = 1;
  // Both branches return 0 here, so the posted UM_STEPDONE is what shows that the first one ran.
  o.m_strThen = "标准错误对话框";
  o.m_strElse = "继续";
  o.m_bLeftUp = 1;  // event flags are not looked at in this mode

  o.m_strCondition = "score>=60";
  EXPECT_EQ(o.Run(popup.GetSafeHwnd()), 0);
  EXPECT_EQ(o.m_hWnd, popup.GetSafeHwnd());
  // Run takes over the window passed to it only while it has none, so the message goes to popup
  // again and not to view.
  EXPECT_EQ(o.Run(view.GetSafeHwnd()), 0);  // the first window stays the target
  EXPECT_EQ(Posted(popup), (std::vector<UINT>{UM_STEPDONE, UM_STEPDONE}));
  EXPECT_TRUE(Posted(view).empty());

  o.m_strCondition = "score<60";
  EXPECT_EQ(o.Run(nullptr), 0);
  o.m_strCondition = "score+";
  // An expression that fails counts as false: the box appears and the other statement runs, so
  // nothing is posted.
  EXPECT_EQ(o.Run(nullptr), 0);
  EXPECT_TRUE(Posted(popup).empty());
  EXPECT_EQ(boxes, std::vector<std::string>{"表达式错误22"});

  // Takes precedence over the expression: 80<60 is false, yet the first statement runs. With a
  // null argument its message still goes to the window kept from the first Run.
  o.m_bUnconditional = 1;
  o.m_strCondition = "score<60";
  EXPECT_EQ(o.Run(nullptr), 0);
  EXPECT_EQ(Posted(popup), std::vector<UINT>{UM_STEPDONE});
}

}  // namespace
