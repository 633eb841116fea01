// Fill-in boxes on a headless host: their edit boxes, answers judged alone,
// into variables and through an answer server, the arithmetic fill-in's
// equations, the Tab order through the store's ring, and the drawn answers.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/EngineMessages.h"
#include "engine/FillerCheck.h"
#include "engine/FillerObjects.h"
#include "engine/Site.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "tests/media/controls/HostWindow.h"
#include "tests/support/TestText.h"

namespace {

class FillerTest : public ::testing::Test, public HostFixture {
 protected:
  CEngineApp app;
  CSite site{&app};
  std::map<CString, CString> variables;
  std::vector<CString> boxes;
  FillerHost fillerHost{[this](const CString& n, const CString& v) { variables[n] = v; },
                        [this](const CString& text) { boxes.push_back(text); }};

  FillerTest() { app.m_strWorkDir = "C:\\work"; }

  template <class T>
  T& Add(CRect rect, const char* name = "f", BYTE kind = QMK_FILLER) {
    auto object = std::make_unique<T>(&app);
    T& ref = *object;
    ref.m_rcObj = rect;
    ref.m_strName = name;
    ref.m_bShown = 1;
    ref.m_bHover = 0;
    site.AddObject(0, std::move(object), kind);
    return ref;
  }
  // Creates the box as the page walk does, naming the filler's place.
  void Create(CQMFiller& filler, int index) {
    CClientDC dc(&host);
    // Objects have no virtual behaviour: callers dispatch on the kind.
    if (auto* formula = dynamic_cast<CQMMFiller*>(&filler)) {
      formula->CreateEditBox(&dc);
    } else {
      filler.CreateEditBox(&dc);
    }
    filler.m_pEdit->m_wParam = 0;
    filler.m_pEdit->m_lParam = index;
  }
  // What the learner typed and entered.
  static void Answer(CQMFiller& filler, const char* gbk) { filler.m_pEdit->m_strText = gbk; }
  int Count(UINT message) {
    int n = 0;
    for (const auto& m : host.Take()) n += m.message == message ? 1 : 0;
    return n;
  }
};

TEST_F(FillerTest, CreateEditBoxResults) {
  CQMFiller& filler = Add<CQMFiller>(CRect(20, 30, 120, 55));
  CClientDC dc(&host);
  filler.m_bShown = 0;
  EXPECT_EQ(filler.CreateEditBox(&dc), 3);
  EXPECT_EQ(filler.m_bEditCreated, 0);
  filler.m_bShown = 1;
  filler.m_bHover = 1;
  EXPECT_EQ(filler.CreateEditBox(&dc), 1);
  EXPECT_EQ(filler.m_bEditCreated, 1);
  EXPECT_FALSE(filler.HasLiveEditBox());
  filler.m_bHover = 0;
  EXPECT_EQ(filler.CreateEditBox(&dc), 0);
  ASSERT_TRUE(filler.HasLiveEditBox());
  EXPECT_EQ(filler.CreateEditBox(&dc), -1);

  EXPECT_EQ(filler.m_hWnd, host.GetSafeHwnd());
  EXPECT_EQ(filler.m_editBox.GetDlgCtrlID(), 1201);
  EXPECT_EQ(filler.m_editBox.GetStyle() & 0xFFFF0000u, 0x50800000u);
  CRect rect;
  filler.m_editBox.GetWindowRect(&rect);
  host.ScreenToClient(&rect);
  EXPECT_EQ(rect, CRect(20, 30, 120, 55));
}

TEST_F(FillerTest, HoverBoxOpensUnderThePointerAndClosesWhenItLeaves) {
  Add<CQMFiller>(CRect(10, 10, 100, 30), "a");
  CQMFiller& filler = Add<CQMFiller>(CRect(20, 50, 120, 75), "b");
  filler.m_bHover = 1;
  CClientDC dc(&host);
  EXPECT_FALSE(filler.OpenHoverBox(&dc, 30, 60, 0, 1));  // the page has not built it yet
  EXPECT_EQ(filler.CreateEditBox(&dc), 1);
  EXPECT_FALSE(filler.OpenHoverBox(&dc, 5, 5, 0, 1));  // elsewhere
  ASSERT_TRUE(filler.OpenHoverBox(&dc, 30, 60, 0, 1));
  EXPECT_EQ(CWnd::GetFocus(), &filler.m_editBox);
  EXPECT_EQ(filler.m_editBox.m_lParam, 1);
  EXPECT_FALSE(filler.OpenHoverBox(&dc, 30, 60, 0, 1));  // already open

  CRect onScreen;
  filler.m_editBox.GetWindowRect(&onScreen);
  InjectMouseMove(onScreen.left + 5, onScreen.top + 5);
  Pump();
  InjectMouseMove(onScreen.left + 5, onScreen.bottom + 30);
  Pump();
  Pump();
  EXPECT_FALSE(filler.HasLiveEditBox());
  filler.m_nState = -1;  // a finished box stays closed
  EXPECT_FALSE(filler.OpenHoverBox(&dc, 30, 60, 0, 1));
}

TEST_F(FillerTest, AnswersJudgedAlone) {
  struct Case {
    const char* expected;
    const char* typed;
    int ignoreCase;
    int state;       // afterwards
    bool boxOpen;
    int loads;       // right action: LOAD:
    int runs;        // wrong action: CALL:
  };
  const Case cases[] = {
      {"apple", "apple", 0, -1, false, 1, 0},
      {"Apple", "apple", 0, 1, true, 0, 0},   // one wrong try of two
      {"Apple", "aPPLE", 1, -1, false, 1, 0}, // both upper-cased
      {"猫", "猫", 1, -1, false, 1, 0},
      // A trail byte that looks like a letter is not upper-cased: these differ.
      {"\x81\x61", "\x81\x41", 1, 1, true, 0, 0},
      {"cat", "", 0, 1, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed);
    site.ClearLayer(0);
    CQMFiller& filler = Add<CQMFiller>(CRect(10, 10, 100, 30));
    filler.m_strAnswer = c.expected;
    filler.m_bIgnoreCase = c.ignoreCase;
    filler.m_strRightAction = "LOAD:next.qmd";
    filler.m_strWrongAction = "CALL:hint.qmd";
    Create(filler, 0);
    Answer(filler, c.typed);
    host.Take();
    CheckFillerAnswer(site, fillerHost, 0, 0);
    Pump();
    EXPECT_EQ(filler.m_nState, c.state);
    EXPECT_EQ(filler.HasLiveEditBox(), c.boxOpen);
    const auto seen = host.Take();
    auto count = [&](UINT m) { return static_cast<int>(std::count_if(seen.begin(), seen.end(), [m](auto& s) { return s.message == m; })); };
    EXPECT_EQ(count(UM_LOADPAGE), c.loads);
    EXPECT_EQ(count(UM_RUNDOCUMENT), c.runs);
    if (c.loads) {
      EXPECT_EQ(app.m_strCurrentDocument, CString("C:\\work\\next.qmd"));
    }
  }
}

TEST_F(FillerTest, TriesRunOutIntoTheWrongAction) {
  CQMFiller& filler = Add<CQMFiller>(CRect(10, 10, 100, 30));
  filler.m_strAnswer = "dog";
  filler.m_strWrongAction = "CALL:hint.qmd";
  Create(filler, 0);
  Answer(filler, "cat");
  CheckFillerAnswer(site, fillerHost, 0, 0);
  Pump();
  EXPECT_EQ(Count(UM_RUNDOCUMENT), 0);
  EXPECT_EQ(filler.m_nState, 1);
  CheckFillerAnswer(site, fillerHost, 0, 0);
  Pump();
  EXPECT_EQ(Count(UM_RUNDOCUMENT), 1);
  EXPECT_EQ(filler.m_nState, -1);
  EXPECT_FALSE(filler.HasLiveEditBox());
  // A late second Enter of a finished box runs nothing again.
  CheckFillerAnswer(site, fillerHost, 0, 0);
  Pump();
  EXPECT_EQ(Count(UM_RUNDOCUMENT), 0);
}

TEST_F(FillerTest, NoTriesSetMeansTheLearnerMayAnswerAgainForEver) {
  CQMFiller& filler = Add<CQMFiller>(CRect(10, 10, 100, 30));
  filler.m_strAnswer = "dog";
  filler.m_strWrongAction = "CALL:hint.qmd";
  filler.m_nTries = 0;
  Create(filler, 0);
  Answer(filler, "cat");
  for (int i = 0; i < 5; ++i) CheckFillerAnswer(site, fillerHost, 0, 0);
  Pump();
  EXPECT_EQ(Count(UM_RUNDOCUMENT), 0);
  EXPECT_TRUE(filler.HasLiveEditBox());
  Answer(filler, "dog");
  CheckFillerAnswer(site, fillerHost, 0, 0);
  EXPECT_EQ(filler.m_nState, -1);
}

TEST_F(FillerTest, DollarAnswerGoesIntoTheVariableAndGoesToTheLabel) {
  CQMFiller& filler = Add<CQMFiller>(CRect(10, 10, 100, 30));
  filler.m_strAnswer = "$$name";
  filler.m_strRightAction = "goto: later ";
  CQMFiller& target = Add<CQMFiller>(CRect(10, 50, 100, 70), "g");
  target.m_strLabel = "later";
  target.m_nStep = 2;
  Create(filler, 0);
  Answer(filler, "李明");
  CheckFillerAnswer(site, fillerHost, 0, 0);
  Pump();
  EXPECT_EQ(variables["name"], CString("李明"));
  EXPECT_EQ(filler.m_nState, -1);
  EXPECT_EQ(site.m_nCurObject, 1);
  EXPECT_EQ(Count(UM_STEPDONE), 1);
}

TEST_F(FillerTest, ArithmeticEquations) {
  struct Case {
    const char* typed;
    const char* expected;
    int result;
  };
  const Case cases[] = {
      {"2(3+1)=8", "", 1},  {"3+4", "7", 1},      {"3+4=99", "7", 1},  // only the left side counts
      {"(1+2)(3+4)=21", "", 1}, {"2*3=7", "", 0}, {"1=1=1", "", -2},
      {"(1+2=3", "", -3},   {"3+4", "", -1},      {"10/4=2.5", "", 1},
      {"2(3)(4)=24", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CQMMFiller filler(&app);
    filler.m_strAnswer = c.expected;
    Answer(filler, c.typed);
    EXPECT_EQ(filler.Judge(), c.result);
  }
}

TEST_F(FillerTest, FormulaAnswerJudgedByItsEquation) {
  auto& filler = Add<CQMMFiller>(CRect(10, 10, 200, 40), "m", QMK_MFILLER);
  filler.m_strTemplate = "=";
  filler.m_strRightAction = "LOAD:next.qmd";
  Create(filler, 0);
  CString shown;
  filler.m_maskBox.GetWindowText(shown);
  EXPECT_EQ(shown, CString("="));
  EXPECT_EQ(CWnd::GetFocus(), &filler.m_maskBox);
  Answer(filler, "6*7=42");
  CheckFormulaAnswer(site, fillerHost, 0, 0);
  Pump();
  EXPECT_EQ(filler.m_nState, -1);
  EXPECT_EQ(Count(UM_LOADPAGE), 1);
}

TEST_F(FillerTest, ServerListsEndWithTheirSeparator) {
  struct Case {
    const char* names;
    int count;
  };
  const Case cases[] = {{"a;b;", 2}, {"a;b", 1}, {"ab", 0}, {"", 0}, {";", 1},
                        {"1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;", 16}};  // cut to the arrays
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    CQMFServer server(&app);
    server.m_bShown = 1;
    server.m_strNames = c.names;
    server.m_strAnswers = c.names;
    server.m_nFailed = 3;
    EXPECT_EQ(server.Draw(), 0);
    EXPECT_EQ(server.m_nCount, c.count);
    EXPECT_EQ(server.m_nFailed, 0);
    if (c.count >= 2) {
      EXPECT_EQ(server.m_names[1], server.m_answers[1]);
      EXPECT_EQ(server.m_names[0], CString(c.count == 2 ? "a" : "1"));
    }
  }
}

TEST_F(FillerTest, ServerQuestionWithSharedAnswers) {
  CQMFiller& a = Add<CQMFiller>(CRect(10, 10, 100, 30), "a");
  CQMFiller& b = Add<CQMFiller>(CRect(110, 10, 200, 30), "b");
  auto server = std::make_unique<CQMFServer>(&app);
  CQMFServer& s = *server;
  s.m_bShown = 1;
  s.m_nMode = 1;
  s.m_nTries = 2;
  s.m_strNames = "a;b;";
  s.m_strAnswers = "red;blue;";
  s.m_strAllRightAction = "LOAD:next.qmd";
  s.m_strWrongAction = "CALL:again.qmd";
  site.AddObject(0, std::move(server), QMK_FSERVER);
  s.Draw();
  for (CQMFiller* f : {&a, &b}) {
    f->m_pServer = &s;
    s.m_pFillers[static_cast<size_t>(s.IndexOf(f))] = f;
  }
  Create(a, 0);
  Create(b, 1);

  // Round one: the same answer twice; it counts once.
  Answer(a, "red");
  CheckFillerAnswer(site, fillerHost, 0, 0);
  Answer(b, "red");
  CheckFillerAnswer(site, fillerHost, 0, 1);
  Pump();
  EXPECT_EQ(s.m_results[0], 1);
  EXPECT_EQ(s.m_results[1], 0);  // reset for the next round
  EXPECT_EQ(s.m_nFailed, 1);
  EXPECT_EQ(Count(UM_RUNDOCUMENT), 1);
  EXPECT_FALSE(a.HasLiveEditBox());
  EXPECT_TRUE(b.HasLiveEditBox());  // a new box for the wrong one
  EXPECT_EQ(b.m_nState, 0);
  CClientDC dc(&host);
  EXPECT_EQ(a.DrawAnswer(&dc), 0);

  // Round two: the accepted answers were rebuilt, so "red" is taken again
  // only by the box already right; "blue" is still open.
  Answer(b, "blue");
  CheckFillerAnswer(site, fillerHost, 0, 1);
  Pump();
  EXPECT_EQ(s.m_results[1], 1);
  EXPECT_EQ(Count(UM_LOADPAGE), 1);
}

TEST_F(FillerTest, TabWalksTheRingInReadingOrder) {
  UseFillerEditBoxes(site);
  // Added out of order: the ring reads rows top to bottom, left to right.
  CQMFiller& third = Add<CQMFiller>(CRect(10, 60, 100, 80), "c");
  CQMFiller& second = Add<CQMFiller>(CRect(150, 10, 240, 30), "b");
  CQMFiller& first = Add<CQMFiller>(CRect(10, 10, 100, 30), "a");
  for (int i = 0; i < 3; ++i) Create(*site.GetFillerAt(0, static_cast<SHORT>(i)), i);
  FocusFirstFiller(site);
  EXPECT_EQ(CWnd::GetFocus(), &first.m_editBox);

  for (CQMFiller* next : {&second, &third, &first}) {
    host.Take();
    InjectKey(VK_TAB, true);
    InjectKey(VK_TAB, false);
    Pump();
    // The host hears the Tab and moves the focus, as the page's key handler does.
    for (const auto& m : host.Take())
      if (m.message == WM_KEYDOWN && m.wParam == VK_TAB) site.FocusNextFiller();
    EXPECT_EQ(CWnd::GetFocus(), &next->m_editBox);
  }
  // A finished box is passed over.
  second.CloseEditBox();
  site.FocusNextFiller();
  EXPECT_EQ(CWnd::GetFocus(), &third.m_editBox);
}

TEST_F(FillerTest, ANewFormulaBoxTakesTheFocusEvenFromABoxBeingTypedIn) {
  UseFillerEditBoxes(site);
  CQMFiller& first = Add<CQMFiller>(CRect(10, 10, 100, 30), "a");
  CQMFiller& second = Add<CQMFiller>(CRect(10, 60, 100, 80), "b");
  CQMMFiller& formula = Add<CQMMFiller>(CRect(10, 110, 100, 130), "m", QMK_MFILLER);
  formula.m_strTemplate = "?";
  Create(first, 0);
  Create(second, 1);
  second.m_pEdit->SetFocus();  // the learner clicked into the second box

  // A timed sequence's tick brings the formula box: it takes the focus.
  Create(formula, 2);
  ASSERT_TRUE(formula.HasLiveEditBox());
  EXPECT_EQ(CWnd::GetFocus(), formula.m_pEdit);
  // The page's own focus step leaves it with the box being typed in.
  second.m_pEdit->SetFocus();
  FocusFirstFiller(site, FocusedFillInBox());
  EXPECT_EQ(CWnd::GetFocus(), second.m_pEdit);
  // A pass that found nobody typing gives the first box the focus.
  FocusFirstFiller(site, nullptr);
  EXPECT_EQ(CWnd::GetFocus(), first.m_pEdit);
}

TEST_F(FillerTest, EnterInTheBoxNamesTheFiller) {
  Add<CQMFiller>(CRect(10, 10, 100, 30), "a");
  CQMFiller& b = Add<CQMFiller>(CRect(10, 40, 100, 60), "b");
  Create(b, 1);
  b.m_editBox.SetFocus();
  InjectText("ok");
  nowMs += 1000;
  InjectKey(VK_RETURN, true);
  Pump();
  const auto seen = host.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, UM_FILLERANSWER);
  EXPECT_EQ(seen[0].lParam, 1);
  EXPECT_EQ(b.TypedAnswer(), CString("ok"));
}

TEST_F(FillerTest, DrawnAnswers) {
  struct Case {
    int state;
    int showMode;
    int result;
    bool ink;
  };
  // Show modes other than 1 and 2 (a page's 0) never reveal the answer.
  for (const Case& c : {Case{0, 1, 1, false}, Case{-1, 1, 0, true}, Case{-1, 2, 0, true}, Case{-1, 0, 0, false},
                        Case{-1, 3, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.showMode);
    CQMFiller filler(&app);
    filler.m_rcObj = CRect(0, 0, 120, 30);
    filler.m_strAnswer = "WWW";
    filler.m_nShowMode = c.showMode;
    filler.m_nState = c.state;
    Answer(filler, c.showMode == 2 ? "MMM" : "");
    CClientDC dc(&host);
    dc.FillSolidRect(CRect(0, 0, 120, 30), RGB(255, 255, 255));
    EXPECT_EQ(filler.DrawAnswer(&dc), c.result);
    int dark = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) {
        const COLORREF p = dc.GetPixel(x, y);
        dark += GetRValue(p) + GetGValue(p) + GetBValue(p) < 200 ? 1 : 0;
      }
    EXPECT_EQ(dark > 0, c.ink);
  }
}

}  // namespace
