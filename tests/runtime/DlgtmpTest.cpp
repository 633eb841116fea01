// The prompt screen run modally on the headless backend: answers by injected
// clicks, the messages for missing files, placement, choice answers and keys.

#include "runtime/Dlgtmp.h"
#include "runtime/Dlgtmp1.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineApp.h"
#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/JpegTestFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class AnswerApp : public CEngineApp {
 public:
  std::vector<CString> parsed;
  void ParseAssignments(const CString& text) override { parsed.push_back(text); }
};

// A solid 24-bit BMP of `frames` equal frames stacked top to bottom.
std::string SolidBmp(int width, int frameHeight, std::vector<std::uint32_t> frames) {
  BmpSpec bmp;
  bmp.width = width;
  bmp.height = frameHeight * static_cast<int>(frames.size());
  const std::size_t stride = Stride(width, 24);
  bmp.bits.assign(stride * static_cast<std::size_t>(bmp.height), 0);
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = frames[static_cast<std::size_t>(y / frameHeight)];
      std::uint8_t* p = bmp.bits.data() + stride * static_cast<std::size_t>(bmp.height - 1 - y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
    }
  auto bytes = bmp.Build();
  return std::string(bytes.begin(), bytes.end());
}

// A yes/no screen: 240 x 120, YES at (20,70)-(100,100), NO at (140,70)-(220,100);
// a third button switches to the menu "second", whose only button ends it.
const char* kPromptFile =
    "确认。\r\n"
    "[mainmenu]\r\n"
    "backbmpfile{\\back.bmp,0,0,0,1,none,,//$YESNO=NO;}\r\n"
    "groupnumber{1}\r\n"
    "itemnumber{3}\r\n"
    "{是,\\yes.bmp,20,70,2,0,none,none,note//$YESNO=YES;,0,20,70,100,100,EXIT}\r\n"
    "{否,\\no.bmp,140,70,2,0,none,none,note//$YESNO=NO;,0,140,70,220,100,EXIT}\r\n"
    "{转,\\no.bmp,20,10,2,0,none,none,note,0,20,10,100,40,second}\r\n"
    "[second]\r\n"
    "backbmpfile{\\back.bmp,0,0,0,1,none,,}\r\n"
    "groupnumber{1}\r\n"
    "itemnumber{1}\r\n"
    "{好,\\yes.bmp,140,10,2,0,none,none,note//$YESNO=OK;,0,140,10,220,40,EXIT}\r\n";

class DlgtmpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UiStartup(UiBackendKind::Headless));
    EventLog::Open(m_temp.Host("events.log"));
    SetMessageBoxScriptMode(true, 0);  // every box is answered at once
    m_app.m_strProgramDir = m_temp.Program();
    m_app.m_strWorkDir = m_temp.Program();
    m_temp.Write("back.bmp", SolidBmp(240, 120, {0x204080}));
    m_temp.Write("yes.bmp", SolidBmp(80, 30, {0x00C000, 0x00FF00, 0x008000}));
    m_temp.Write("no.bmp", SolidBmp(80, 30, {0xC00000, 0xFF0000, 0x800000}));
    m_temp.Write("dlgyn.txt", kPromptFile);
  }
  void TearDown() override {
    if (m_task) RemoveUiTask(m_task);
    SetMessageBoxScriptMode(false);
    EventLog::Close();
    UiShutdown();
  }

  // Runs each step on the loop until it returns true, then the next one.
  void RunSteps(std::vector<std::function<bool()>> steps) {
    m_steps = std::move(steps);
    m_next = 0;
    m_task = AddUiTask(
        [this] {
          if (m_next < m_steps.size() && m_steps[m_next]()) ++m_next;
        },
        5);
  }
  // Runs the loop until `done` holds (a guard of seconds, not a measured time).
  static bool PumpUntil(const std::function<bool()>& done) {
    for (int waited = 0; waited < 5000 && !done(); waited += 5) PumpFor(5);
    return done();
  }
  static bool Shown(CDlgtmp& dlg) { return dlg.GetSafeHwnd() && dlg.IsWindowVisible(); }
  // A click at a point of the screen's client area.
  static void Click(CDlgtmp& dlg, int x, int y) {
    CRect r;
    dlg.GetWindowRect(&r);
    InjectMouseMove(r.left + x, r.top + y);
    InjectMouseButton(MouseButton::Left, true, r.left + x, r.top + y);
    InjectMouseButton(MouseButton::Left, false, r.left + x, r.top + y);
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    std::string text = m_temp.Read("events.log");
    size_t at = 0;
    while ((at = text.find("\tbox\t", at)) != std::string::npos) {
      at += 5;
      out.push_back(text.substr(at, text.find('\t', at) - at));
    }
    return out;
  }

  TempFolder m_temp;
  AnswerApp m_app;
  std::vector<std::function<bool()>> m_steps;
  size_t m_next = 0;
  UiTaskId m_task = 0;
};

TEST_F(DlgtmpTest, ClickedButtonsGiveTheirAnswer) {
  struct Case {
    std::vector<CPoint> clicks;
    const char* result;
  };
  const Case cases[] = {
      {{{60, 85}}, "YES"},
      {{{180, 85}}, "NO"},
      {{{10, 5}, {180, 85}}, "NO"},     // a click off every button changes nothing
      {{{60, 25}, {180, 25}}, "OK"},    // the other menu replaces the screen in place
  };
  for (const Case& c : cases) {
    CDlgtmp dlg(&m_app);
    dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
    std::vector<std::function<bool()>> steps{[&] { return Shown(dlg); }};
    for (CPoint p : c.clicks)
      steps.push_back([&dlg, p] {
        Click(dlg, p.x, p.y);
        return true;
      });
    RunSteps(steps);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strResult, CString(c.result));
    EXPECT_EQ(dlg.m_nInitStage, 7);
    RemoveUiTask(m_task);
    m_task = 0;
  }
  EXPECT_TRUE(Boxes().empty());
  // The screen text's assignments apply at start, the button's when clicked.
  ASSERT_FALSE(m_app.parsed.empty());
  EXPECT_EQ(m_app.parsed.front(), CString("$YESNO=NO;"));
}

TEST_F(DlgtmpTest, MissingFilesShowTheirMessageAndEndAtOnce) {
  struct Case {
    const char* promptFile;
    const char* background;  // the background written under this name, or not at all
    int stage;
    std::string box;  // UTF-8; the folder is put in front of the name
  };
  const Case cases[] = {
      {"missing.txt", "back.bmp", 1, "missing.txt"},
      {"dlgyn.txt", "", 3, "back.bmp"},
      {"dlgyn.txt", "back.jpg", 7, ""},  // the "jpg" twin stands in for the picture
  };
  for (const Case& c : cases) {
    std::filesystem::remove(m_temp.Host("back.bmp"));
    std::filesystem::remove(m_temp.Host("back.jpg"));
    std::string name = c.background;
    if (name == "back.bmp") m_temp.Write(name, SolidBmp(240, 120, {0x204080}));
    if (name == "back.jpg") m_temp.Write(name, JpegBytes(240, 120, 0x20, 0x40, 0x80));
    CDlgtmp dlg(&m_app);
    dlg.m_strPromptFile = m_temp.Program(c.promptFile);
    RunSteps({[&] { return Shown(dlg); },
              [&] {
                Click(dlg, 60, 85);
                return true;
              }});
    size_t before = Boxes().size();
    INT_PTR result = dlg.DoModal();
    RemoveUiTask(m_task);
    m_task = 0;
    EXPECT_EQ(dlg.m_nInitStage, c.stage) << c.promptFile;
    auto boxes = Boxes();
    if (c.box.empty()) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(boxes.size(), before);
      continue;
    }
    EXPECT_EQ(result, 2);
    ASSERT_EQ(boxes.size(), before + 1);
    CString path = m_temp.Program() + "\\" + c.box;
    if (c.stage == 3) path.MakeLower();  // the screen keeps its picture name lower-cased
    EXPECT_EQ(boxes.back(), U8(u8"文件") + GbkToUtf8(path.GetString()) + U8(u8"不能打开."));
  }
}

TEST_F(DlgtmpTest, ButtonsLightUnderThePointerAndDarkenWhenPressed) {
  CDlgtmp dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
  std::vector<COLORREF> seen;
  std::vector<BYTE> states;
  auto look = [&] {
    CClientDC dc(&dlg);
    seen.push_back(dc.GetPixel(60, 85));
    states.push_back(dlg.m_menu.GetButton(0, 0)->m_nState);
    return true;
  };
  CRect r;
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              // The first paint (background only) comes before the pointer.
              dlg.UpdateWindow();
              dlg.GetWindowRect(&r);
              InjectMouseMove(r.left + 60, r.top + 85);
              return true;
            },
            look,
            [&] {
              InjectMouseButton(MouseButton::Left, true, r.left + 60, r.top + 85);
              return true;
            },
            look,
            [&] {
              InjectMouseMove(r.left + 5, r.top + 5);
              return true;
            },
            look,
            [&] {
              Click(dlg, 180, 85);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Frames of the YES strip: normal, pointer over, pressed.
  EXPECT_EQ(seen, (std::vector<COLORREF>{RGB(0, 0xFF, 0), RGB(0, 0x80, 0), RGB(0, 0xC0, 0)}));
  EXPECT_EQ(states, (std::vector<BYTE>{CMenuItem::Over, CMenuItem::Pressed, CMenuItem::Normal}));
}

TEST_F(DlgtmpTest, ShownEditBoxGivesItsTextWhenTheScreenEnds) {
  CDlgtmp dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
  dlg.m_bHideEdit = 0;
  CRect edit;
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              dlg.GetDlgItem(IDC_PROMPT_EDIT)->GetWindowRect(&edit);
              dlg.GetDlgItem(IDC_PROMPT_EDIT)->SetFocus();
              InjectText(reinterpret_cast<const char*>(u8"张三"));
              return true;
            },
            [&] {
              Click(dlg, 60, 85);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_bEditShown, 1);
  EXPECT_EQ(edit.Size(), CSize(170, 20));
  EXPECT_EQ(dlg.m_strEdit, CString("张三"));
}

TEST_F(DlgtmpTest, PlacedByItsOffsetFromTheMainWindow) {
  struct Case {
    CRect main;
    CPoint offset;
    CPoint placed;
  };
  const Case cases[] = {
      {{100, 50, 900, 650}, {30, 40}, {130, 90}},
      {{0, 0, 800, 600}, {20, 0}, {20, 1}},  // never at the very top edge
      {{0, 0, 0, 0}, {0, 0}, {0, 1}},        // no main window: from the screen's corner
  };
  for (const Case& c : cases) {
    CWnd main;
    if (!c.main.IsRectEmpty()) {
      ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, c.main, nullptr, 0));
    }
    CDlgtmp dlg(&m_app);
    dlg.m_pMainWnd = main.GetSafeHwnd() ? &main : nullptr;
    dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
    dlg.m_nOffsetX = c.offset.x;
    dlg.m_nOffsetY = c.offset.y;
    CRect placed;
    RunSteps({[&] {
                if (!Shown(dlg)) return false;
                dlg.GetWindowRect(&placed);
                return true;
              },
              [&] {
                Click(dlg, 60, 85);
                return true;
              }});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    RemoveUiTask(m_task);
    m_task = 0;
    EXPECT_EQ(placed, CRect(c.placed.x, c.placed.y, c.placed.x + 240, c.placed.y + 120)) << "sized to the picture";
    if (main.GetSafeHwnd()) main.DestroyWindow();
  }
}

TEST_F(DlgtmpTest, AScreenReadsItsOwnFolderDrawsItsBackgroundInPlaceAndKeepsAChoiceChecked) {
  m_temp.Write("sub/back.bmp", SolidBmp(240, 120, {0x204080}));
  m_temp.Write("sub/radio.bmp", SolidBmp(80, 15, {0xC00000, 0xFF0000}));
  m_temp.Write("sub/yes.bmp", SolidBmp(80, 30, {0x00C000, 0x00FF00, 0x008000}));
  m_temp.Write("sub/choice.txt",
               "[mainmenu]\r\nbackbmpfile{\\back.bmp,10,5,0,1,none,,}\r\ngroupnumber{1}\r\nitemnumber{2}\r\n"
               "{甲,\\radio.bmp,20,70,5,0,none,none,note//$Ans=A;,0,20,70,100,85,none}\r\n"
               "{好,\\yes.bmp,140,70,2,0,none,none,note,0,140,70,220,100,EXIT}\r\n");
  CDlgtmp dlg(&m_app);
  dlg.m_strFolder = m_temp.Program("sub");
  dlg.m_strPromptFile = m_temp.Program("sub\\choice.txt");
  std::vector<COLORREF> seen;
  RunSteps({[&] { return Shown(dlg); },
            [&] {
              Click(dlg, 30, 75);
              return true;
            },
            [&] {
              // Covered and shown again: the paint alone draws it.
              dlg.Invalidate();
              dlg.UpdateWindow();
              CClientDC dc(&dlg);
              seen = {dc.GetPixel(30, 75), dc.GetPixel(12, 7), dc.GetPixel(5, 2)};
              Click(dlg, 150, 80);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(Boxes().empty()) << "every name was found under the screen's folder";
  EXPECT_EQ(m_app.m_strAnswer, CString("A"));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], RGB(0xFF, 0, 0)) << "the checked frame";
  EXPECT_EQ(seen[1], RGB(0x20, 0x40, 0x80)) << "the background from its own x and y";
  EXPECT_NE(seen[2], RGB(0x20, 0x40, 0x80)) << "nothing of it above and left of them";
}

TEST_F(DlgtmpTest, ChoiceButtonsSpellTheAnswer) {
  // Each step sets a button's kind and state as the click left it, then runs
  // its action; the answer is checked after every step.
  struct Step {
    BYTE kind;
    BYTE state;
    const char* note;
    const char* answer;
  };
  const std::vector<std::vector<Step>> runs = {
      {{5, CMenuItem::Checked, "x//$Ans=B;", "B"}, {5, CMenuItem::Normal, "x//$Ans=B;", " "}},
      {{6, CMenuItem::Checked, "//$Ans=A", "A   "},
       {6, CMenuItem::Checked, "//$Ans=C;", "A C "},
       {6, CMenuItem::Normal, "//$Ans=A;", "  C "}},
      {{6, CMenuItem::Checked, "//$Ans=Z;", "    "}},  // a letter without a place marks nothing
      {{5, CMenuItem::Checked, "no assignments", ""}},
  };
  for (const auto& run : runs) {
    m_app.m_strAnswer.Empty();
    CDlgtmp dlg(&m_app);
    CMenuItem button;
    for (const Step& s : run) {
      button.m_nPictureKind = s.kind;
      button.m_nState = s.state;
      button.m_strNote = s.note;
      dlg.RunItemAction(&button);
      EXPECT_EQ(m_app.m_strAnswer, CString(s.answer)) << s.note;
    }
  }
}

TEST_F(DlgtmpTest, YesNoValueRunsToTheSemicolonAfterTheAssignments) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {{"$Dir=a;$YESNO=YES;$Ans=1", "YES"}, {"$YESNO=NO", "NO"}, {"$Dir=b;", "keep"}};
  for (const auto& c : cases) {
    CDlgtmp dlg(&m_app);
    dlg.m_strResult = "keep";
    m_app.parsed.clear();
    dlg.ParseYesNo(c.text);
    EXPECT_EQ(dlg.m_strResult, CString(c.result));
    ASSERT_EQ(m_app.parsed.size(), 1u);
    EXPECT_EQ(m_app.parsed[0], CString(c.text));
  }
}

TEST_F(DlgtmpTest, KeysWaitUntilTheScreenSettled) {
  CDlgtmp dlg(&m_app);
  dlg.m_strPromptFile = m_temp.Program("dlgyn.txt");
  BOOL escapeEarly = 1;
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              dlg.m_nInitStage = 6;  // as if still starting: a key must be dropped
              InjectKey(VK_ESCAPE, true);
              InjectKey(VK_ESCAPE, false);
              return true;
            },
            [&] {
              escapeEarly = dlg.m_bEscape;
              dlg.m_nInitStage = 7;
              return GetTickCount() - dlg.m_dwOpenTick >= 200;
            },
            [&] {
              InjectKey(VK_ESCAPE, true);
              InjectKey(VK_ESCAPE, false);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(escapeEarly, 0);
  EXPECT_EQ(dlg.m_bEscape, 1);
}

TEST_F(DlgtmpTest, SoundSwitchFlipsBackOnTheSecondClick) {
  CDlgtmp dlg(&m_app);
  BYTE music = 0, wave = 1;
  std::vector<bool> played;
  dlg.m_switches = {&music, &wave, [&](bool on) { played.push_back(on); }};
  for (BYTE expected : {0, 1}) {
    dlg.DoSoundControl("ACT_SWAVCTRL");
    EXPECT_EQ(m_app.m_bSoundOn, expected);
  }
  dlg.DoSoundControl("ACT_RWAVCTRL");
  EXPECT_EQ(wave, 0);
  dlg.DoSoundControl("ACT_MIDICTRL");
  dlg.DoSoundControl("ACT_MIDICTRL");
  EXPECT_EQ(music, 0);
  EXPECT_EQ(played, (std::vector<bool>{true, false}));
}

// A window that counts the close reports of the scrollable screen.
class ReportWnd : public CWnd {
 public:
  std::vector<WPARAM> reports;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_TEMPLATEACTION) reports.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// 240 x 120 content in a 100 x 60 window: a scroll-down button at the
// window's top-left corner and a button that answers "B" and closes.
const char* kScrollFile =
    "[mainmenu]\r\n"
    "backbmpfile{\\back.bmp,0,0,0,1,none,,}\r\n"
    "groupnumber{1}\r\n"
    "itemnumber{2}\r\n"
    "{下,\\no.bmp,0,0,2,0,none,none,note,0,0,0,20,20,MM_VSCROLL_DOWN}\r\n"
    "{乙,\\yes.bmp,40,10,2,0,none,none,note//$YESNO=B;,0,40,10,90,40,EXIT&B}\r\n";

class Dlgtmp1Test : public DlgtmpTest {
 protected:
  static void Press(CWnd& wnd, int x, int y) {
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
};

TEST_F(Dlgtmp1Test, ScrollButtonsMoveTheContentAndStayInPlace) {
  m_temp.Write("scroll.txt", kScrollFile);
  ReportWnd view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  CDlgtmp1 dlg(&m_app, &view);
  dlg.m_strPromptFile = m_temp.Program("scroll.txt");
  dlg.m_nRight = 100;
  dlg.m_nBottom = 60;
  dlg.m_nLineStep = 5;
  dlg.m_nScrollBars = 0;
  ASSERT_TRUE(dlg.CreateModeless());
  CRect client;
  dlg.GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 100, 60));
  EXPECT_EQ(dlg.m_nMaxScrollY, 60);
  EXPECT_EQ(dlg.m_nPageY, 45);

  Press(dlg, 5, 5);  // six lines a click
  EXPECT_EQ(dlg.m_nScrollY, 30);
  Press(dlg, 5, 5);  // the button is still under the window's corner
  EXPECT_EQ(dlg.m_nScrollY, 60) << "clamped to the end";
  dlg.SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(dlg.m_nScrollY, 0);
  dlg.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(dlg.m_nScrollY, 60) << "the whole remaining distance";
  dlg.SendMessage(WM_VSCROLL, SB_TOP, 0);

  Press(dlg, 60, 25);
  EXPECT_TRUE(PumpUntil([&] { return !view.reports.empty(); }));
  EXPECT_EQ(dlg.m_strExitAnswer, CString("B"));
  EXPECT_EQ(dlg.m_strResult, CString("B"));
  EXPECT_EQ(view.reports, (std::vector<WPARAM>{1}));
  dlg.DestroyWindow();

  // Numbers that give no window still give one pixel.
  dlg.m_nRight = 0;
  dlg.m_nBottom = 0;
  ASSERT_TRUE(dlg.CreateModeless());
  dlg.GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 1, 1));
  dlg.DestroyWindow();

  // Made again for the next screen; a missing file says so and shows nothing.
  size_t before = Boxes().size();
  dlg.m_strPromptFile = m_temp.Program("none.txt");
  EXPECT_FALSE(dlg.CreateModeless() && dlg.IsWindowVisible());
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), before + 1);
  EXPECT_EQ(boxes.back(), U8(u8"menu文件") + GbkToUtf8(m_temp.Program("none.txt").GetString()) + U8(u8"不能打开."));
  if (dlg.GetSafeHwnd()) dlg.DestroyWindow();
  view.DestroyWindow();
}

}  // namespace
