// The link, choice and erase objects: link targets by keyword (shell opens,
// page loads and calls, the popup page's parent), choice questions answered
// on a stand-in prompt screen (tries, blanks, cancels, actions), and the
// eraser's copy of the background picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ActionObjects.h"
#include "engine/EngineMessages.h"
#include "engine/TextObjects.h"
#include "engine/PageDocument.h"
#include "engine/ShellOpen.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/Wnd.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/JpegTestFile.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/support/TestText.h"

namespace {

// Runs link, choice and erase objects on a headless window layer and judges them by return codes,
// window messages, recorded hook calls and drawn pixels. Windows owns the layer and the windows;
// ShellCalls and Screens put recorders where the desktop and the prompt screens would be; Canvas
// supplies a drawing context that can belong to a window, and a link takes its window from that
// context. Table tests share one Windows object across their cases, so each case removes the
// messages it caused before the next one counts. The hooks point back at their recorder, which
// must therefore live as long as objects are run. The erase tests need no windows and compare the
// canvas pixel by pixel with a computed picture.
constexpr std::uint32_t kGround = 0x203040;

// A window that keeps the private messages sent to it.
class RecordingWnd : public CWnd {
 public:
  // Holds numbers from WM_USER up only, so creation and paint traffic stays out and the whole list
  // can be compared with one expected message.
  std::vector<UINT> received;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_USER) received.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The view, and a popup page window inside a holder, on the headless layer.
struct Windows {
  // Declared first because members are initialised in order: the layer has to be started before
  // the window members and the creation calls in the constructor.
  bool started = UiStartup(UiBackendKind::Headless);
  CWnd view;
  RecordingWnd holder;
  CWnd popup;

  Windows() {
    view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
    holder.CreateEx(0, nullptr, "holder", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
    // A child of the holder, so that a page shown in it has a parent window to which a call can be
    // sent.
    popup.Create(nullptr, "Overlapped", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 90), &holder, 0);
  }
  // Windows go in the reverse of their creation order, the child before its holder, and the layer
  // is shut down only after the last of them.
  ~Windows() {
    popup.DestroyWindow();
    holder.DestroyWindow();
    view.DestroyWindow();
    UiShutdown();
  }
  // Removes the queued messages of that number for the window; how many there were.
  static int Take(HWND wnd, UINT message) {
    // The same number is the lower and upper filter bound, so other messages stay queued. Sent
    // messages bypass the queue and are not counted here; RecordingWnd catches those.
    MSG msg;
    int n = 0;
    while (PeekMessage(&msg, wnd, message, message, PM_REMOVE)) ++n;
    return n;
  }
};

struct ShellCall {
  HWND owner;
  std::string operation, file;
  // Tell whether a pointer was passed at all; an empty string would also count as true.
  bool parameters, directory;
  int show;
};

// Records what would be handed to the desktop while it lives.
struct ShellCalls {
  std::vector<ShellCall> calls;
  ShellCalls() {
    SetShellExecuteHook([this](HWND owner, LPCSTR op, LPCSTR file, LPCSTR params, LPCSTR dir, int show) {
      // A std::string cannot be built from a null pointer, so a missing operation or file is kept
      // as an empty string.
      calls.push_back({owner, op ? op : "", file ? file : "", params != nullptr, dir != nullptr, show});
      // ShellExecute reports success with a value above 32, so 42 reads as a successful open.
      return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
    });
  }
  // Takes the hook out again, since it holds a pointer to this object and its list.
  ~ShellCalls() { SetShellExecuteHook({}); }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const ShellCall& c : calls) files.push_back(c.file);
    return files;
  }
};

// Stand-ins for the prompt screens: screens that ask take the scripted
// answers in turn; screens that only show just close.
struct Screens {
  // The text becomes the application's answer string; the two numbers are handed back as the
  // screen's outcome. The defaults stand for a screen closed with an answer, while the cancel test
  // uses result 2.
  struct Answer {
    const char* text;
    int result = 1;
    int stage = 7;
  };
  CEngineApp* app;
  std::vector<Answer> answers;
  // Runs on through the whole script and is not reset between questions or runs.
  size_t next = 0;
  std::vector<std::string> shown;        // file names, without their folder
  std::vector<CPoint> places;
  std::vector<CString> answerOnEntry;  // the answer string as each choice screen opened

  // Both hooks capture this object and stay on the application after it is gone, so the
  // application must not open a prompt screen beyond its lifetime.
  explicit Screens(CEngineApp* a, std::vector<Answer> script = {}) : app(a), answers(std::move(script)) {
    app->m_runPromptScreen = [this](const CString& file, int x, int y) { Record(file, x, y); };
    app->m_askPromptScreen = [this](const CString& file, int x, int y) {
      Record(file, x, y);
      // Noted before the scripted text overwrites it, which shows what the choice left in the
      // string before asking.
      answerOnEntry.push_back(app->m_strAnswer);
      // A used-up or empty script acts like a cancelled screen instead of reading past the end of
      // the answers.
      if (next >= answers.size()) return PromptScreenRun{2, 7};
      const Answer& a = answers[next++];
      app->m_strAnswer = a.text;
      return PromptScreenRun{a.result, a.stage};
    };
  }
  void Record(const CString& file, int x, int y) {
    // Without a backslash ReverseFind gives -1, so Mid(0) keeps the whole name. For "C:\w\a.txt"
    // it gives 4, and Mid(5) leaves "a.txt".
    shown.emplace_back(file.Mid(file.ReverseFind('\\') + 1).GetString());
    places.emplace_back(x, y);
  }
};

// The work folder has no closing backslash, so "sub.qmd" and "\sub.qmd" must both become
// "C:\w\sub.qmd".
CEngineApp MakeApp() {
  CEngineApp app;
  app.m_strWorkDir = "C:\\w";
  return app;
}

// ---- links ---------------------------------------------------------------

TEST(LinkObject, RunsItsTargetByKeyword) {
  Windows w;
  ASSERT_TRUE(w.started);
  struct Case {
    const char* target;
    // 1 only for a page load; opens, calls and unknown targets give 0.
    int result;
    std::vector<std::string> opened;
    int loads, runs;
    const char* document;  // the current page path afterwards
  } cases[] = {
      {"OPEN:notes\\a.txt", 0, {"notes\\a.txt"}, 0, 0, ""},
      {"open:b.txt", 0, {"b.txt"}, 0, 0, ""},
      {"Open:b.txt", 0, {}, 0, 0, ""},
      {"http://example.com/x", 0, {"http://example.com/x"}, 0, 0, ""},
      {"Mailto:me@example.com", 0, {"Mailto:me@example.com"}, 0, 0, ""},
      {"mailto:me@example.com", 0, {}, 0, 0, ""},
      {"HTTP://example.com", 0, {}, 0, 0, ""},
      {"LOAD:qmdata\\page1.qmd", 1, {}, 1, 0, "C:\\w\\qmdata\\page1.qmd"},
      {"load:\\qmdata\\p.qmd", 1, {}, 1, 0, "C:\\w\\qmdata\\p.qmd"},
      {"CALL:sub.qmd", 0, {}, 0, 1, "C:\\w\\sub.qmd"},
      {"call:\\sub.qmd", 0, {}, 0, 1, "C:\\w\\sub.qmd"},
      {"POPUP:pop.qmd", 0, {}, 0, 0, ""},
      {"Load:x.qmd", 0, {}, 0, 0, ""},
      {"", 0, {}, 0, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.target);
    CEngineApp app = MakeApp();
    ShellCalls shell;
    // Made for the view, so its context leads the link to that window; the messages are then
    // looked for there.
    Canvas c(50, 50, kGround, w.view);
    CQMLink link(&app);
    link.m_strTarget = k.target;
    link.m_bShown = 1;
    EXPECT_EQ(link.Run(&c.dc), k.result);
    EXPECT_EQ(link.m_hWnd, w.view.GetSafeHwnd());
    EXPECT_EQ(shell.Files(), k.opened);
    for (const ShellCall& call : shell.calls) {
      EXPECT_EQ(call.owner, w.view.GetSafeHwnd());
      EXPECT_EQ(call.operation, "open");
      EXPECT_FALSE(call.parameters || call.directory);
      EXPECT_EQ(call.show, SW_SHOW);
    }
    EXPECT_EQ(Windows::Take(w.view, UM_LOADPAGE), k.loads);
    EXPECT_EQ(Windows::Take(w.view, UM_RUNDOCUMENT), k.runs);
    // Loads and calls write the full path for the receiver of the message to read; shell opens
    // leave it empty.
    EXPECT_EQ(app.m_strCurrentDocument, CString(k.document));
  }
}

TEST(LinkObject, HiddenLinkTakesTheWindowAndDoesNothingElse) {
  Windows w;
  CEngineApp app = MakeApp();
  ShellCalls shell;
  Canvas c(50, 50, kGround, w.view);
  for (const char* target : {"LOAD:a.qmd", "http://example.com", "OPEN:a.txt"}) {
    CQMLink link(&app);
    link.m_strTarget = target;
    // The shown flag is left at its starting value. The window is taken before that flag is
    // tested, so even a hidden link knows its window afterwards.
    EXPECT_EQ(link.Run(&c.dc), 3) << target;
    EXPECT_EQ(link.m_hWnd, w.view.GetSafeHwnd());
  }
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_EQ(Windows::Take(w.view, UM_LOADPAGE), 0);
  EXPECT_TRUE(app.m_strCurrentDocument.IsEmpty());
}

TEST(LinkObject, CallOnAPopupPageIsSentToTheWindowHoldingIt) {
  Windows w;
  CEngineApp app = MakeApp();
  Canvas c(50, 50, kGround, w.popup);
  CQMLink link(&app);
  link.m_bShown = 1;
  link.m_strTarget = "CALL:more.qmd";
  EXPECT_EQ(link.Run(&c.dc), 0);
  // The holder's own window procedure has already seen the message although no queue was pumped:
  // the call is sent, not posted.
  EXPECT_EQ(w.holder.received, std::vector<UINT>{UM_RUNDOCUMENT});
  EXPECT_EQ(Windows::Take(w.popup, UM_RUNDOCUMENT), 0);
  EXPECT_EQ(app.m_strCurrentDocument, CString("C:\\w\\more.qmd"));
  // A page load on the popup page still goes to the popup page itself.
  link.m_strTarget = "LOAD:next.qmd";
  EXPECT_EQ(link.Run(&c.dc), 1);
  EXPECT_EQ(Windows::Take(w.popup, UM_LOADPAGE), 1);
  // Still the one message from the call, so the load did not reach the holder as well.
  EXPECT_EQ(w.holder.received.size(), 1u);
}

TEST(LinkObject, WithoutAWindowOrApplicationNothingIsPostedAndNothingBreaks) {
  Canvas c(50, 50, kGround);  // a context of no window
  CQMLink link(nullptr);
  link.m_bShown = 1;
  link.m_strTarget = "LOAD:a.qmd";
  // The result follows from the keyword alone, whether or not there is a window to post to.
  EXPECT_EQ(link.Run(&c.dc), 1);
  link.m_strTarget = "CALL:a.qmd";
  EXPECT_EQ(link.Run(&c.dc), 0);
  link.m_strTarget = "http://example.com";  // no desktop hook installed
  EXPECT_EQ(link.Run(&c.dc), 0);
}

TEST(LinkObject, ReadFromADocumentItIsHitOnItsButton) {
  PageFixture page;
  // The closing "4" and "top" of the second record become its step and its label; the first record
  // leaves both out. The text between the tags becomes the link's text.
  page.Load(kHeader10 + "<QMLink,go,10,20,110,60,shown,LOAD:a.qmd>下一页</QMLink>"
                        "<QMLink,back,0,0,40,30,,CALL:b.qmd,4,top>返回</QMLink>");
  CQMLink* go = page.At<CQMLink>(0);
  CQMLink* back = page.At<CQMLink>(1);
  ASSERT_TRUE(go && back);
  EXPECT_EQ(go->m_strTarget, CString("LOAD:a.qmd"));
  EXPECT_EQ(go->m_strText, CString("下一页"));
  EXPECT_EQ(back->m_strText, CString("返回"));
  EXPECT_EQ(back->m_nStep, 4);
  EXPECT_EQ(back->m_strLabel, CString("top"));
  // The left and top edges belong to the button, the right and bottom edges do not: with the
  // rectangle 10,20,110,60 the point 109,59 hits, while x 110 or y 60 misses.
  struct Hit {
    int x, y;
    bool inside;
  } hits[] = {{10, 20, true}, {109, 59, true}, {110, 40, false}, {50, 60, false}, {9, 30, false}};
  for (const Hit& h : hits) EXPECT_EQ(go->m_button.HitTest(h.x, h.y), h.inside) << h.x << "," << h.y;
  // Hit testing only asks; it must not leave the button in another state.
  EXPECT_EQ(go->m_button.m_nState, 0);
}

// ---- choice questions ------------------------------------------------------

TEST(ChoiceObject, AsksUntilRightOrOutOfTries) {
  Windows w;
  // Each wrong answer uses up one try. With 2 tries and "B" expected, "A" and "C" give ask, wrong,
  // ask, wrong, and then the question is over. Blanks do not count, so " B" matches "B" and "A C "
  // matches "AC", but small and capital letters differ. With 0 tries no screen opens, yet the
  // question still ends as answered.
  struct Case {
    const char* name;
    SHORT multiple, tries;
    const char* expected;
    std::vector<Screens::Answer> answers;
    std::vector<std::string> shown;
    int result;
  } cases[] = {
      {"two wrong answers", 0, 2, "B", {{"A"}, {"C"}},
       {"dlgsselect.txt", "dlgwrong.txt", "dlgsselect.txt", "dlgwrong.txt"}, 0},
      {"right at once", 0, 2, "B", {{"B"}}, {"dlgsselect.txt", "dlgcorrect.txt"}, 0},
      {"right at the second try", 0, 3, "B", {{"A"}, {" B"}},
       {"dlgsselect.txt", "dlgwrong.txt", "dlgsselect.txt", "dlgcorrect.txt"}, 0},
      {"checked A and C", 1, 2, "AC", {{"A C "}}, {"dlgmselect.txt", "dlgcorrect.txt"}, 0},
      {"letters compared exactly", 0, 1, "b", {{"B"}}, {"dlgsselect.txt", "dlgwrong.txt"}, 0},
      {"no tries", 0, 0, "B", {}, {}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CEngineApp app = MakeApp();
    Screens screens(&app, k.answers);
    CQMSelect choice(&app);
    choice.m_bShown = 1;
    choice.m_bMultiple = k.multiple;
    choice.m_nTries = k.tries;
    choice.m_strAnswer = k.expected;
    // These two texts are fixed action names that select the dlgcorrect.txt and dlgwrong.txt
    // screens. They are compared as they stand, so they must not be translated or trimmed.
    choice.m_strRightAction = "标准正确对话框";
    choice.m_strWrongAction = "标准错误对话框";
    choice.m_rcObj = CRect(120, 80, 300, 200);
    EXPECT_EQ(choice.Run(w.view), k.result);
    EXPECT_EQ(screens.shown, k.shown);
    EXPECT_EQ(choice.m_bAnswered, 1);
    // The string is set back to one blank before each screen, so an answer left from the try
    // before cannot be taken for a new one.
    for (const CString& entry : screens.answerOnEntry) EXPECT_EQ(entry, CString(" "));
    // Question and verdict screens both open at the top left corner of the object's rectangle.
    for (const CPoint& p : screens.places) EXPECT_EQ(p, CPoint(120, 80));
    // Asked to the end: the next run asks nothing.
    EXPECT_EQ(choice.Run(w.view), -1);
    EXPECT_EQ(screens.shown.size(), k.shown.size());
  }
}

TEST(ChoiceObject, TheAnswerLosesItsBlanks) {
  CEngineApp app = MakeApp();
  Screens screens(&app, {{"A C "}});
  CQMSelect choice(&app);
  choice.m_bShown = 1;
  choice.m_strAnswer = "AC";
  EXPECT_EQ(choice.Run(nullptr), 0);
  // The blanks are removed from the application's string itself, so whoever reads it after the
  // question sees the cleaned answer.
  EXPECT_EQ(app.m_strAnswer, CString("AC"));
}

TEST(ChoiceObject, ACancelledScreenLeavesTheQuestionOpen) {
  struct Case {
    // For a cancelled screen the stage decides the result: 7 gives 1, the others tried give 0.
    int stage, result;
  } cases[] = {{7, 1}, {3, 0}, {0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stage);
    CEngineApp app = MakeApp();
    Screens screens(&app, {{" ", 2, k.stage}});
    CQMSelect choice(&app);
    choice.m_bShown = 1;
    choice.m_strAnswer = "A";
    choice.m_strWrongAction = "标准错误对话框";
    EXPECT_EQ(choice.Run(nullptr), k.result);
    EXPECT_EQ(choice.m_bAnswered, 0);
    // No dlgwrong.txt follows: a cancel is not judged as a wrong answer and does not lead to
    // another try.
    EXPECT_EQ(screens.shown, std::vector<std::string>{"dlgsselect.txt"});
  }
}

TEST(ChoiceObject, WithoutAPromptScreenNothingIsAsked) {
  CEngineApp app = MakeApp();
  CQMSelect choice(&app);
  choice.m_bShown = 1;
  choice.m_strAnswer = "A";
  // Neither prompt hook is installed. The question counts as not asked, so it stays open for a
  // later run.
  EXPECT_EQ(choice.Run(nullptr), 0);
  EXPECT_EQ(choice.m_bAnswered, 0);
}

TEST(ChoiceObject, HiddenOrAnsweredAsksNothing) {
  Windows w;
  CEngineApp app = MakeApp();
  Screens screens(&app, {{"A"}});
  CQMSelect choice(&app);
  EXPECT_EQ(choice.Run(w.view), 3);
  // Unlike a link, a hidden choice returns before it takes the window; an answered one, below,
  // takes it first and then returns -1.
  EXPECT_EQ(choice.m_hWnd, nullptr);
  choice.m_bShown = 1;
  choice.m_bAnswered = 1;
  EXPECT_EQ(choice.Run(w.view), -1);
  EXPECT_EQ(choice.m_hWnd, w.view.GetSafeHwnd());
  EXPECT_TRUE(screens.shown.empty());
}

TEST(ChoiceObject, ActionsLoadAndCallPagesThroughTheFirstWindow) {
  Windows w;
  CEngineApp app = MakeApp();
  Screens screens(&app, {{"A"}, {"B"}});
  CQMSelect choice(&app);
  choice.m_bShown = 1;
  choice.m_nTries = 2;
  choice.m_strAnswer = "B";
  choice.m_strWrongAction = "CALL:hint.qmd";
  choice.m_strRightAction = "LOAD:\\next.qmd";
  choice.Run(w.view);
  choice.m_bAnswered = 0;  // as the page walk does with the autoplay permit
  // The window of the first run keeps the messages.
  EXPECT_EQ(choice.Run(w.holder), 1);
  EXPECT_EQ(Windows::Take(w.view, UM_RUNDOCUMENT), 1);
  EXPECT_EQ(Windows::Take(w.view, UM_LOADPAGE), 1);
  EXPECT_EQ(Windows::Take(w.holder, UM_LOADPAGE), 0);
  // Both actions write the same path string, so the later load has replaced the path of hint.qmd.
  EXPECT_EQ(app.m_strCurrentDocument, CString("C:\\w\\next.qmd"));
}

TEST(ChoiceObject, AWrongAnswerThatLoadsAPageEndsTheQuestion) {
  Windows w;
  CEngineApp app = MakeApp();
  // Only "A" is used: the load returns 1, which ends the asking with two tries left and still
  // marks the question answered.
  Screens screens(&app, {{"A"}, {"B"}, {"C"}});
  CQMSelect choice(&app);
  choice.m_bShown = 1;
  choice.m_nTries = 3;
  choice.m_strAnswer = "D";
  choice.m_strWrongAction = "LOAD:again.qmd";
  EXPECT_EQ(choice.Run(w.view), 1);
  EXPECT_EQ(screens.shown, std::vector<std::string>{"dlgsselect.txt"});
  EXPECT_EQ(choice.m_bAnswered, 1);
  EXPECT_EQ(Windows::Take(w.view, UM_LOADPAGE), 1);
}

// The page walk replaces a question's answered flag with the autoplay permit
// before each run: a walk that comes back to it with the permit 0 (a "goto:"
// before it, continued by the step-finished message) asks it again, one with
// the permit 1 does not; the repaint goes on past a question asked to the end.
TEST(ChoiceObject, TheWalkAsksAgainWhenItComesBackWithThePermit0) {
  Windows w;
  CEngineApp app = MakeApp();
  Screens screens(&app, {{"B"}, {"B"}, {"B"}});
  // The question is really asked; the text after it only counted.
  struct CountedDraws : CPageObjectOps {
    int Apply(PageOp op, CPageObject& o, BYTE kind, CDC* dc, HWND view) override {
      // The choice goes through the standard operations and so opens its scripted screen;
      // everything else reports 0 without drawing, which lets the walk go on.
      if (kind == QMK_SELECT) return Standard().Apply(op, o, kind, dc, view);
      ++draws;
      return 0;
    }
    int draws = 0;
  } ops;
  CPageDocument doc(&app);
  doc.m_pOps = &ops;
  doc.m_hView = w.view.GetSafeHwnd();
  // The page is put together by hand instead of being loaded, so the mark that a page is present
  // has to be set here.
  doc.m_bPagePresent = 1;
  auto owned = std::make_unique<CQMSelect>(&app);
  // Taken before the pointer is moved into the site; the object itself stays where it is, so the
  // reference remains good.
  CQMSelect& choice = *owned;
  choice.m_strAnswer = "B";
  doc.m_site.AddObject(0, std::move(owned), QMK_SELECT);
  doc.m_site.AddObject(0, std::make_unique<CQMText>(&app), QMK_TEXT);

  // Permits 0, 0, 1, 0 give totals of 1, 2, 2 and 3 screens. Every answer is right at once and no
  // right action is set, so a question that is asked adds exactly one screen.
  struct Walk {
    BYTE permit;
    size_t asked;  // screens shown so far
  } walks[] = {{0, 1}, {0, 2}, {1, 2}, {0, 3}};
  for (const Walk& walk : walks) {
    doc.m_site.m_nCurLayer = doc.m_site.m_nCurObject = 0;  // the walk comes back to the question
    doc.m_bAutoVideo = walk.permit;
    EXPECT_EQ(doc.PlayPage(nullptr), 0);
    EXPECT_EQ(screens.shown.size(), walk.asked) << "permit " << int(walk.permit);
    EXPECT_EQ(choice.m_bAnswered, 1);
    // Cleared after the walk, so that only the draws of the repaint are counted.
    ops.draws = 0;
    doc.RedrawPage(nullptr);
    EXPECT_EQ(ops.draws, 1) << "the text after the answered question is repainted";
  }
}

TEST(ChoiceObject, JudgeRunsOneAction) {
  Windows w;
  // The fixed names must match exactly: one trailing blank turns the action into an unknown one,
  // which does nothing and returns 0.
  struct Case {
    const char* action;
    int result;
    std::vector<std::string> shown;
    int loads, runs;
  } cases[] = {
      {"标准正确对话框", 0, {"dlgcorrect.txt"}, 0, 0},
      {"标准错误对话框", 0, {"dlgwrong.txt"}, 0, 0},
      {"标准正确对话框 ", 0, {}, 0, 0},
      {"load:p.qmd", 1, {}, 1, 0},
      {"call:p.qmd", 0, {}, 0, 1},
      {"POPUP:p.qmd", 0, {}, 0, 0},
      {"http://example.com", 0, {}, 0, 0},
      {"", 0, {}, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.action);
    CEngineApp app = MakeApp();
    Screens screens(&app);
    ShellCalls shell;
    CQMSelect choice(&app);
    // Set by hand because Judge is called directly, without the Run that would otherwise take the
    // window.
    choice.m_hWnd = w.view;
    choice.m_rcObj = CRect(7, 9, 20, 20);
    EXPECT_EQ(choice.Judge(k.action), k.result);
    EXPECT_EQ(screens.shown, k.shown);
    for (const CPoint& p : screens.places) EXPECT_EQ(p, CPoint(7, 9));
    EXPECT_EQ(Windows::Take(w.view, UM_LOADPAGE), k.loads);
    EXPECT_EQ(Windows::Take(w.view, UM_RUNDOCUMENT), k.runs);
    // An address is opened only as a link target; as a choice action it does nothing.
    EXPECT_TRUE(shell.calls.empty());
  }
}

// ---- erase objects ---------------------------------------------------------

std::uint32_t Background(int x, int y) {
  // Red grows by 5 per column and green by 7 per row, so within the 40 by 30 picture each pixel
  // has its own colour and a shifted copy is noticed. Pixel 39,29 is 0xC3CB40. None of them equals
  // kGround, whose red 0x20 is no multiple of 5.
  return static_cast<std::uint32_t>(((x * 5) & 0xFF) << 16 | ((y * 7) & 0xFF) << 8 | 0x40);
}

// Whether every pixel inside `r` shows the background at the same place and
// every pixel outside it is still the ground.
::testing::AssertionResult ErasedExactly(const Canvas& c, const CRect& r) {
  // The whole surface is scanned, so paint outside the rectangle fails too. An empty rectangle
  // contains no point and thus asks for an untouched canvas.
  for (int y = 0; y < c.surface.Height(); ++y)
    for (int x = 0; x < c.surface.Width(); ++x) {
      const bool inside = r.PtInRect(CPoint(x, y));
      const std::uint32_t want = inside ? Background(x, y) : kGround;
      if (c.At(x, y) != want)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << c.At(x, y);
    }
  return ::testing::AssertionSuccess();
}

TEST(EraseObject, RepaintsTheBackgroundUnderItsRectangle) {
  ScratchFolder folder;
  CEngineApp app = MakeApp();
  app.m_strDefaultBackBmp = folder.Write("back.bmp", BmpBytes(40, 30, Background));
  struct Case {
    // The visible part is the rectangle cut to the 40 by 30 picture: 30,20,50,45 leaves
    // 30,20,40,30. The picture is neither stretched nor moved to the rectangle's corner.
    CRect rect, visible;
  } cases[] = {
      {CRect(5, 4, 15, 12), CRect(5, 4, 15, 12)},
      {CRect(0, 0, 40, 30), CRect(0, 0, 40, 30)},
      {CRect(30, 20, 50, 45), CRect(30, 20, 40, 30)},  // reaches past the picture
      {CRect(-6, -3, 4, 5), CRect(0, 0, 4, 5)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.rect.left << "," << k.rect.top);
    // Larger than the picture, so the area beyond the picture's edge can be seen to keep the
    // ground colour.
    Canvas c(60, 50, kGround);
    CQMErase erase(&app);
    erase.m_rcObj = k.rect;
    erase.m_bShown = 1;
    EXPECT_EQ(erase.Draw(&c.dc), 0);
    EXPECT_TRUE(ErasedExactly(c, k.visible));
  }
}

TEST(EraseObject, HiddenDrawsNothing) {
  ScratchFolder folder;
  CEngineApp app = MakeApp();
  app.m_strDefaultBackBmp = folder.Write("back.bmp", BmpBytes(40, 30, Background));
  Canvas c(40, 30, kGround);
  CQMErase erase(&app);
  erase.m_rcObj = CRect(0, 0, 40, 30);
  EXPECT_EQ(erase.Draw(&c.dc), 3);
  EXPECT_TRUE(ErasedExactly(c, CRect()));
}

// A held path equal to the background still draws when no picture is held:
// the record's own path seeds the held path.
TEST(EraseObject, FollowsTheBackgroundPath) {
  ScratchFolder folder;
  CEngineApp app = MakeApp();
  const CString first = folder.Write("first.bmp", BmpBytes(40, 30, Background));
  // Plain green, a colour the first picture does not contain, so one pixel is enough to tell which
  // file was drawn.
  const CString second = folder.Write("second.bmp", BmpBytes(40, 30, [](int, int) { return 0x00FF00u; }));
  app.m_strDefaultBackBmp = first;
  Canvas c(40, 30, kGround);
  CQMErase erase(&app);
  erase.m_strPicture = first;
  erase.m_rcObj = CRect(2, 2, 10, 10);
  erase.m_bShown = 1;
  EXPECT_EQ(erase.Draw(&c.dc), 0);
  EXPECT_TRUE(ErasedExactly(c, CRect(2, 2, 10, 10)));
  app.m_strDefaultBackBmp = second;
  EXPECT_EQ(erase.Draw(&c.dc), 0);
  EXPECT_EQ(c.At(5, 5), 0x00FF00u);
  // The held path is kept in small letters, so anything compared with it has to be lowered first.
  EXPECT_EQ(erase.m_strPicture, CString(second).MakeLower());
}

TEST(EraseObject, MissingBackgroundIsReportedAtEveryDrawUntilItAppears) {
  ScratchFolder folder;
  CEngineApp app = MakeApp();
  app.m_strDefaultBackBmp = folder.ProgramPath("later.bmp");
  CQMErase erase(&app);
  erase.m_rcObj = CRect(4, 6, 30, 20);
  erase.m_bShown = 1;
  // The second round shows that a failed load is not remembered as done: the same object tries
  // again and reports again.
  for (int i = 0; i < 2; ++i) {
    // Wide enough for the message to run past the object's right edge at 30, since it is not cut
    // to the rectangle.
    Canvas c(300, 40, kGround);
    EXPECT_EQ(erase.Draw(&c.dc), -1);
    const CRect message = c.BoxOf([](std::uint32_t p) { return p != kGround; });
    EXPECT_FALSE(message.IsRectEmpty());
    EXPECT_GE(message.left, 4);
    EXPECT_GE(message.top, 6);
    EXPECT_GT(message.right, 30) << "the message names the file";
  }
  folder.Write("later.bmp", BmpBytes(40, 30, Background));
  Canvas c(40, 30, kGround);
  // The same object succeeds once the file exists; nothing had to be reset after the failures.
  EXPECT_EQ(erase.Draw(&c.dc), 0);
  EXPECT_TRUE(ErasedExactly(c, CRect(4, 6, 30, 20)));
}

TEST(EraseObject, AJpgBackgroundInCapitalsIsReadAsJpeg) {
  ScratchFolder folder;
  CEngineApp app = MakeApp();
  // Written in small letters but asked for in capitals, so both finding the file and choosing the
  // JPEG reader by its ending must ignore case.
  folder.Write("back.jpg", JpegBytes(40, 30, 0, 200, 0));
  app.m_strDefaultBackBmp = folder.ProgramPath("BACK.JPG");
  Canvas c(40, 30, kGround);
  CQMErase erase(&app);
  erase.m_rcObj = CRect(10, 10, 20, 20);
  erase.m_bShown = 1;
  EXPECT_EQ(erase.Draw(&c.dc), 0);
  const std::uint32_t p = c.At(15, 15);
  // JPEG is lossy, so the green of 200 is checked by limits instead of an exact value.
  EXPECT_LT(p >> 16, 20u);
  EXPECT_GT((p >> 8) & 0xFF, 180u);
  EXPECT_EQ(c.At(5, 5), kGround);
}

TEST(EraseObject, AnUnreadableBackgroundDrawsNothing) {
  ScratchFolder folder;
  CEngineApp app = MakeApp();
  app.m_strDefaultBackBmp = folder.Write("broken.bmp", "BM not a picture");
  Canvas c(40, 30, kGround);
  CQMErase erase(&app);
  erase.m_rcObj = CRect(0, 0, 40, 30);
  erase.m_bShown = 1;
  // A file that exists but cannot be decoded gives 0 and no message, unlike a missing file, which
  // gives -1 and draws its message.
  EXPECT_EQ(erase.Draw(&c.dc), 0);
  EXPECT_TRUE(ErasedExactly(c, CRect()));
}

}  // namespace
