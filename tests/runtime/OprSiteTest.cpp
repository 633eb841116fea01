// The page performer on a hand-made page store in a headless window: which
// objects a press, a click and the pointer reach, the release states, the
// store-wide radio group, the button script, the hover edit box and Tab.

#include "runtime/OprSite.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineApp.h"
#include "engine/KindTable.h"
#include "engine/ScriptAnswers.h"
#include "engine/ScriptVariables.h"
#include "engine/Site.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"

namespace {

// Number variables by name; a missing one says so as the document's table does.
class FakeVariables : public CScriptVariables {
 public:
  std::map<std::string, float> numbers;
  bool GetVariable(const CString& name, CString& value, int& kind) const override {
    // Writes the number as text with %g, so 2.0 becomes "2", and sets kind to 1. An unknown name
    // leaves both outputs untouched.
    auto it = numbers.find(std::string(name));
    if (it == numbers.end()) return false;
    value.Format("%g", static_cast<double>(it->second));
    kind = 1;
    return true;
  }
  bool SetVariableNumber(const CString& name, const ScriptValue& value) override {
    auto it = numbers.find(std::string(name));
    // An assignment does not create a variable. An unknown name brings up the box and returns
    // false, which the script rows with "y" and "x " rely on.
    if (it == numbers.end()) {
      AfxMessageBox("变量不存在", MB_OK);
      return false;
    }
    it->second = value.m_fNumber;
    return true;
  }
  bool DeleteVariable(const CString&) override { return false; }
  bool DeleteVariablesOf(int) override { return true; }
};

class FakeApp : public CEngineApp {
 public:
  std::vector<std::string> assignments;
  void ParseAssignments(const CString& text) override { assignments.emplace_back(text); }
};

// Wires a performer to a real page store, a table of variables and a real window, then drives it
// with the coordinates of presses, releases and moves. Tests fill the store by hand and read the
// states of the buttons back.
class OprSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    // Each box is answered with IDOK at once and its text kept. The handler captures this fixture,
    // so TearDown has to take it out again.
    SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      m_boxes.emplace_back(text);
      return IDOK;
    });
    ASSERT_TRUE(m_view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    m_app.m_pVariables = &m_variables;
    m_performer.m_pSite = &m_site;
    m_performer.m_links = {&m_cueLevel, &m_pause};
  }
  void TearDown() override {
    // The page objects go while the window and the UI layer still exist, since a filler may own a
    // live edit box.
    m_site.ClearLayer(0);
    m_site.ClearLayer(1);
    m_view.DestroyWindow();
    SetMessageBoxHandler({});
    UiShutdown();
  }

  // A shown, drawn page button of the kind over the rectangle, on a layer.
  CQMButton& AddButton(int layer, SHORT kind, CRect rect, const char* script = "") {
    auto button = std::make_unique<CQMButton>(&m_app);
    button->m_nLayout = kind;
    button->m_rcButton = rect;
    // Both flags are needed: a shown button can be pressed, but only a drawn one reacts to the
    // pointer.
    button->m_bShown = button->m_bDrawn = 1;
    button->m_strScript = script;
    // Taken before the move hands the object to the store. The reference is good until ClearLayer
    // removes the layer.
    CQMButton& ref = *button;
    // The count has to cover the layer used, so layer 1 makes it 2. It never shrinks here.
    if (layer >= m_site.m_nLayers) m_site.m_nLayers = static_cast<SHORT>(layer + 1);
    m_site.AddObject(layer, std::move(button), QMK_BUTTON);
    return ref;
  }
  void Press(int x, int y) {
    CClientDC dc(&m_view);
    m_performer.OnLButtonDown(&dc, x, y);
  }
  std::string Release(int x, int y) {
    CClientDC dc(&m_view);
    // The action runs on release, which finds its button by the pressed state that OnLButtonDown
    // left. Without a press it answers "no any action".
    return std::string(m_performer.DoAction(&dc, x, y));
  }
  std::string Click(int x, int y) {
    Press(x, y);
    return Release(x, y);
  }
  void Move(int x, int y) {
    CClientDC dc(&m_view);
    m_performer.OnMouseMove(&dc, x, y);
  }

  FakeApp m_app;
  FakeVariables m_variables;
  CSite m_site{&m_app};
  COprSite m_performer{&m_app};
  CWnd m_view;
  short m_cueLevel = 5;
  CString m_pause;
  std::vector<std::string> m_boxes;
};

// Tests the three free functions on single objects, outside any store, to pin down which flags
// count for which kind.
TEST_F(OprSiteTest, QualificationTableByKindAndFlags) {
  struct Row {
    const char* what;
    std::function<std::unique_ptr<CPageObject>()> make;
    BYTE kind;
    bool press, hover;
  };
  auto wav = [this](SHORT button, BOOL shown) {
    auto o = std::make_unique<CQMWav>(&m_app);
    o->m_bButton = button;
    o->m_bShown = shown;
    return o;
  };
  auto avi = [this](SHORT mode, BOOL shown) {
    auto o = std::make_unique<CQMAVI>(&m_app);
    o->m_nDisplayMode = mode;
    o->m_bShown = shown;
    return o;
  };
  auto link = [this](BOOL shown) {
    auto o = std::make_unique<CQMLink>(&m_app);
    o->m_bShown = shown;
    return o;
  };
  auto button = [this](BOOL shown, BOOL drawn) {
    auto o = std::make_unique<CQMButton>(&m_app);
    o->m_bShown = shown;
    o->m_bDrawn = drawn;
    return o;
  };
  // Hovering is never wider than pressing. A sound needs its button flag for both and must be
  // shown to be hovered; a video is excluded by display mode 1; a link can be pressed even when
  // hidden; a page button needs shown to be pressed and drawn as well to be hovered.
  const Row rows[] = {
      {"sound shown as a button", [&] { return wav(1, 1); }, QMK_WAV, true, true},
      {"sound button not shown yet", [&] { return wav(1, 0); }, QMK_WAV, true, false},
      {"sound without a button", [&] { return wav(0, 1); }, QMK_WAV, false, false},
      {"video with a hidden player", [&] { return avi(0, 1); }, QMK_AVI, true, true},
      {"video shown at once", [&] { return avi(1, 1); }, QMK_AVI, false, false},
      {"hidden video window", [&] { return avi(2, 0); }, QMK_AVI, true, false},
      {"shown link", [&] { return link(1); }, QMK_LINK, true, true},
      {"hidden link: pressable, never lit", [&] { return link(0); }, QMK_LINK, true, false},
      {"page button shown and active", [&] { return button(1, 1); }, QMK_BUTTON, true, true},
      {"page button shown, not active", [&] { return button(1, 0); }, QMK_BUTTON, true, false},
      {"page button not shown", [&] { return button(0, 1); }, QMK_BUTTON, false, false},
      {"a filler carries no button", [&] { return std::make_unique<CQMFiller>(&m_app); }, QMK_FILLER, false, false},
      {"a text carries no button", [&] { return std::make_unique<CQMText>(&m_app); }, QMK_TEXT, false, false},
  };
  for (const Row& row : rows) {
    auto object = row.make();
    EXPECT_EQ(CanPress(*object, row.kind), row.press) << row.what;
    EXPECT_EQ(CanHover(*object, row.kind), row.hover) << row.what;
    // Depends on the kind alone. A sound with its button flag at 0 still carries the button
    // object, it just cannot be used.
    EXPECT_EQ(CarriedButton(*object, row.kind) != nullptr, row.kind != QMK_FILLER && row.kind != QMK_TEXT)
        << row.what;
  }
}

TEST_F(OprSiteTest, OverlappingButtonsAreBothPressedAndTheLowerLayerRuns) {
  CQMButton& low = AddButton(0, 2, CRect(0, 0, 50, 50), "//$Pause=low;");
  CQMButton& high = AddButton(1, 2, CRect(10, 10, 60, 60), "//$Pause=high;");
  // The point lies in both rectangles, and each layer is searched on its own, so both buttons go
  // to state 2.
  Press(20, 20);
  EXPECT_EQ(low.m_nState, 2);
  EXPECT_EQ(high.m_nState, 2);
  // Layers are searched from 0 upward and the search ends at the first pressed button, so the
  // script of layer 0 runs and the other does not.
  EXPECT_EQ(Release(20, 20), "doaction");
  EXPECT_EQ(m_pause, "low");
  EXPECT_EQ(low.m_nState, 1);
  EXPECT_EQ(high.m_nState, 2) << "only the first pressed button is released";
  EXPECT_EQ(Release(200, 200), "no any action");
}

TEST_F(OprSiteTest, ReleaseStatesByButtonKind) {
  struct Row {
    SHORT kind, before, after;
  };
  // Kinds 0 and 4 stay at the pressed state 2, kind 1 falls to 0, and kinds 2, 3 and 7 go to 1.
  // Kind 6 toggles between 0 and 4, so it has a row for each start.
  const Row rows[] = {{0, 0, 2}, {1, 0, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 2}, {6, 0, 4}, {6, 4, 0}, {7, 0, 1}};
  for (const Row& row : rows) {
    CQMButton& button = AddButton(0, row.kind, CRect(0, 0, 50, 50));
    button.m_nState = row.before;
    EXPECT_EQ(Click(5, 5), "doaction") << row.kind;
    EXPECT_EQ(button.m_nState, row.after) << "kind " << row.kind << " from " << row.before;
    // Removes the button before the next row puts another on the same spot; otherwise the first
    // one would keep taking the clicks.
    m_site.ClearLayer(0);
  }
}

TEST_F(OprSiteTest, ARadioButtonUnchecksTheCheckedRadiosOfEveryLayer) {
  CQMButton& a = AddButton(0, 5, CRect(0, 0, 50, 50));
  CQMButton& b = AddButton(1, 5, CRect(100, 0, 150, 50));
  CQMButton& c = AddButton(0, 5, CRect(200, 0, 250, 50));
  // A checked button of kind 6 in the same store, there to show that the group is made by kind and
  // not by state.
  CQMButton& check = AddButton(1, 6, CRect(300, 0, 350, 50));
  check.m_nState = 4;
  Click(105, 5);
  // Checking c on layer 0 has to uncheck b on layer 1, so the search for checked radios covers the
  // whole store and not just the clicked layer.
  Click(205, 5);
  EXPECT_EQ(b.m_nState, 0);
  EXPECT_EQ(c.m_nState, 4);
  Click(5, 5);
  EXPECT_EQ(a.m_nState, 4);
  EXPECT_EQ(c.m_nState, 0);
  EXPECT_EQ(check.m_nState, 4) << "check buttons are no part of the group";
  Click(5, 5);
  EXPECT_EQ(a.m_nState, 0) << "a checked radio pressed again lets go";
}

TEST_F(OprSiteTest, ADisabledButtonIsNeitherPressedNorRun) {
  CQMButton& button = AddButton(0, 3, CRect(0, 0, 50, 50), "//$Pause=ran;");
  // State 3 keeps the press from changing the button, and with no pressed button the release finds
  // nothing to run.
  button.m_nState = 3;
  EXPECT_EQ(Click(5, 5), "no any action");
  EXPECT_EQ(button.m_nState, 3);
  EXPECT_EQ(m_pause, "");
}

// A radio owns the whole answer, while check buttons share it with one place per letter.
// Unchecking writes a blank in both cases instead of shortening the text.
TEST_F(OprSiteTest, AnswerOfChoiceButtons) {
  // Radio: checked gives the value, unchecked a blank.
  CQMButton& radio = AddButton(0, 5, CRect(0, 0, 50, 50), "//$Ans=B;");
  Click(5, 5);
  EXPECT_EQ(std::string(m_app.m_strAnswer), "B");
  Click(5, 5);
  EXPECT_EQ(std::string(m_app.m_strAnswer), " ");
  EXPECT_EQ(radio.m_nState, 0);
  m_site.ClearLayer(0);

  // Check buttons A to D: A and C checked from an empty answer.
  m_app.m_strAnswer.Empty();
  const char* letters[] = {"//$Ans=A;", "//$Ans=B;", "//$Ans=C;", "//$Ans=D;"};
  // Buttons stand 60 apart, so the clicks at 5 and 125 hit A and C.
  for (int i = 0; i < 4; ++i) AddButton(0, 6, CRect(60 * i, 0, 60 * i + 50, 50), letters[i]);
  Click(5, 5);
  Click(125, 5);
  // A has place 0 and C place 2, and the places of B and D stay blank: "A C ". Unchecking C blanks
  // place 2 and leaves "A   ".
  EXPECT_EQ(std::string(m_app.m_strAnswer), "A C ");
  Click(125, 5);
  EXPECT_EQ(std::string(m_app.m_strAnswer), "A   ");

  // Values with no place in the answer change nothing.
  for (const char* value : {"", "Z", "1", "a"}) {
    CString answer = "A C ";
    ApplyChoiceAnswer(answer, 6, 4, value);
    EXPECT_EQ(std::string(answer), "A C ") << "value '" << value << "'";
  }
  CString shortAnswer = "A";
  ApplyChoiceAnswer(shortAnswer, 6, 4, "C");
  // "A" plus four blanks has five characters; C then goes to place 2, which gives "A C  ".
  EXPECT_EQ(std::string(shortAnswer), "A C  ") << "a short answer is padded with four blanks first";
}

// Runs each script through a click with x starting at 2, and checks the variable, the boxes and
// whether the $Pause part behind the assignment was still reached.
TEST_F(OprSiteTest, VariableAssignmentScripts) {
  struct Row {
    const char* script;
    float x;
    std::vector<std::string> boxes;
    const char* pause;
  };
  // Blanks after the colon are skipped, but one before "=" belongs to the name, so "x " is
  // unknown. An unexpected character gives error 1; a missing operand and a division by zero give
  // error 2. With the "=" missing, the rest of the script is dropped and $Pause stays empty.
  const Row rows[] = {
      {"//变量赋值:x=1+2;$Pause=9;", 3, {}, "9"},
      {"//变量赋值:  x=x*4;", 8, {}, ""},
      {"//变量赋值:x 1;$Pause=9;", 2, {"x 1变量赋值表达式错误,没有 '='."}, ""},
      {"//变量赋值:x=1);", 2, {"表达式错误1"}, ""},
      {"//变量赋值:x=1+;", 2, {"表达式错误2"}, ""},  // parsed, then short of an operand
      {"//变量赋值:x=1/0;", 2, {"表达式错误2"}, ""},
      {"//变量赋值:y=5;", 2, {"变量不存在"}, ""},
      {"//变量赋值:x =5;", 2, {"变量不存在"}, ""},  // the name keeps its blank
      {"no script", 2, {}, ""},
  };
  for (const Row& row : rows) {
    m_variables.numbers = {{"x", 2}};
    m_boxes.clear();
    m_pause.Empty();
    AddButton(0, 2, CRect(0, 0, 50, 50), row.script);
    Click(5, 5);
    EXPECT_EQ(m_variables.numbers["x"], row.x) << row.script;
    EXPECT_EQ(m_variables.numbers.count("y"), 0u) << row.script;
    EXPECT_EQ(m_boxes, row.boxes) << row.script;
    EXPECT_EQ(std::string(m_pause), row.pause) << row.script;
    m_site.ClearLayer(0);
  }
  ASSERT_FALSE(m_app.assignments.empty());
  // The slashes are taken off and nothing else, so ParseAssignments also sees the part that the
  // performer has already handled.
  EXPECT_EQ(m_app.assignments.front(), "变量赋值:x=1+2;$Pause=9;") << "the whole script goes to the assignments";
}

TEST_F(OprSiteTest, PointerOverLightsOneButtonPerLayerAndLeavesIt) {
  CQMButton& a = AddButton(0, 2, CRect(0, 0, 50, 50));
  CQMButton& b = AddButton(0, 2, CRect(100, 0, 150, 50));
  CQMButton& radio = AddButton(1, 5, CRect(0, 100, 50, 150));
  // Checked beforehand, because the pointer must not overwrite state 4 with the lit state 1.
  radio.m_nState = 4;
  Move(5, 5);
  EXPECT_EQ(a.m_nState, 1);
  EXPECT_EQ(m_site.m_nCurrent[0], 0);
  Move(105, 5);
  // Only one button per layer is lit, and m_nCurrent holds its index, so lighting b first puts a
  // back to 0.
  EXPECT_EQ(a.m_nState, 0);
  EXPECT_EQ(b.m_nState, 1);
  EXPECT_EQ(m_site.m_nCurrent[0], 1);
  Move(5, 105);
  EXPECT_EQ(b.m_nState, 0) << "leaving layer 0's button";
  EXPECT_EQ(m_site.m_nCurrent[0], -1);
  EXPECT_EQ(radio.m_nState, 4) << "a choice keeps its state under the pointer";
  EXPECT_EQ(m_site.m_nCurrent[1], 0);
  // Sets by hand the state of a checked radio that is being pressed, as if the pointer left before
  // the release.
  radio.m_nState = 5;
  Move(300, 300);
  EXPECT_EQ(radio.m_nState, 4) << "pressed while checked goes back to checked";
  EXPECT_EQ(m_site.m_nCurrent[1], -1);
}

TEST_F(OprSiteTest, AClearedLayerLeavesNoCurrentObject) {
  AddButton(0, 2, CRect(0, 0, 50, 50));
  Move(5, 5);
  ASSERT_EQ(m_site.m_nCurrent[0], 0);
  // Clearing must also reset the index, which would otherwise point at an object that is gone.
  m_site.ClearLayer(0);
  EXPECT_EQ(m_site.m_nCurrent[0], -1);
  // A text now at the old index has no button: the pointer leaving must not treat it as one.
  m_site.AddObject(0, std::make_unique<CQMText>(&m_app), QMK_TEXT);
  // Forces a stale index onto an object with no button, so that leaving has to check the kind
  // before it touches a state.
  m_site.m_nCurrent[0] = 0;
  Move(300, 300);
  EXPECT_EQ(m_site.m_nCurrent[0], -1);
}

TEST_F(OprSiteTest, TheHoverBoxOpensOverTheFillerInDeviceUnits) {
  auto filler = std::make_unique<CQMFiller>(&m_app);
  filler->m_rcObj = CRect(50, 100, 150, 124);
  filler->m_bShown = filler->m_bEditCreated = 1;
  CQMFiller& ref = *filler;
  m_site.AddObject(0, std::move(filler), QMK_FILLER);
  // Stands clear of the pointer used here. AddButton also raises the layer count to 1 if it is
  // still 0, which adding the filler directly does not do in this code.
  AddButton(0, 2, CRect(300, 0, 350, 50));

  {
    CClientDC dc(&m_view);
    // Page coordinates now lie 40 below device ones. The filler at y 100 to 124 has to get its box
    // at 60 to 84, while the pointer at 60,110 is still given in page coordinates.
    dc.SetWindowOrg(0, 40);  // a popup scrolled down by 40
    m_performer.OnMouseMove(&dc, 60, 110);
  }
  ASSERT_TRUE(ref.HasLiveEditBox());
  CRect rect;
  ref.m_pEdit->GetWindowRect(&rect);
  // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
  // compared with the view's.
  m_view.ScreenToClient(&rect);
  EXPECT_EQ(rect, CRect(50, 60, 150, 84));
  EXPECT_EQ(ref.m_pEdit->GetDlgCtrlID(), 1201);
  EXPECT_EQ(::GetFocus(), ref.m_pEdit->m_hWnd);
  EXPECT_EQ(ref.m_pEdit->m_wParam, 0u);
  EXPECT_EQ(ref.m_pEdit->m_lParam, 0);
  EXPECT_EQ(ref.m_pEdit->m_hTarget, m_view.m_hWnd);
  EXPECT_EQ(ref.m_hWnd, m_view.m_hWnd) << "the filler posts its loads to the same window";

  // A finished filler opens no box.
  ref.CloseEditBox();
  ref.m_nState = -1;
  // This point opened the box before, so only state -1 can be what keeps it closed now.
  Move(60, 110);
  EXPECT_FALSE(ref.HasLiveEditBox());
}

// Tab passes the focus around the ring of fillers, which the store keeps as objects are added. The
// hooks stand in for real edit boxes, so the order can be read as a list of names.
TEST_F(OprSiteTest, TabMovesAlongTheFillerRing) {
  std::vector<std::string> focused;
  m_site.m_focusHook.hasLiveEditBox = [](CQMFiller&) { return true; };
  m_site.m_focusHook.setFocus = [&](CQMFiller& f) { focused.emplace_back(f.m_strName); };
  m_performer.OnKeyDown(9, 1, 15);
  EXPECT_TRUE(focused.empty()) << "no filler, nothing happens";
  for (const char* name : {"f1", "f2"}) {
    auto filler = std::make_unique<CQMFiller>(&m_app);
    filler->m_strName = name;
    m_site.AddObject(0, std::move(filler), QMK_FILLER);
  }
  // Marks f1 as the holder of the focus. The first Tab moves to f2, and the second wraps past the
  // end of the ring to f1.
  for (FillerRingNode& node : m_site.m_fillerRing) node.m_bFocus = node.m_pFiller->m_strName == "f1";
  m_performer.OnKeyDown(13, 1, 28);
  EXPECT_TRUE(focused.empty()) << "other keys do nothing";
  m_performer.OnKeyDown(9, 1, 15);
  m_performer.OnKeyDown(9, 1, 15);
  EXPECT_EQ(focused, (std::vector<std::string>{"f2", "f1"}));
}

}  // namespace
