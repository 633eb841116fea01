// The scrollable prompt screen on the headless backend: scroll requests,
// the scroll buttons, the close report and keys.

#include "runtime/Dlgtmp1.h"

#include <algorithm>

#include "platform/os/Shell.h"
#include "tests/runtime/PromptScreenTest.h"

namespace {

using namespace prompt_test;

// A scroll message's wParam: the request and the thumb position.
WPARAM Request(UINT code, int position) {
  return MAKELONG(static_cast<WORD>(code), static_cast<WORD>(position));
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
  // The screen of `file` in a window of right x bottom, five pixels a line.
  void Open(CDlgtmp1& dlg, const char* file, short right = 100, short bottom = 60, short bars = 3) {
    dlg.m_strPromptFile = m_temp.Program(file);
    dlg.m_nRight = right;
    dlg.m_nBottom = bottom;
    dlg.m_nLineStep = 5;
    dlg.m_nScrollBars = bars;
    ASSERT_TRUE(dlg.CreateModeless());
  }
  static COLORREF PixelAt(CWnd& wnd, int x, int y) {
    CClientDC dc(&wnd);
    return dc.GetPixel(x, y);
  }
};

TEST_F(Dlgtmp1Test, ScrollRequestsGoToTheirPositionsWithinTheContent) {
  m_temp.Write("scroll.txt", kScrollFile);
  CDlgtmp1 dlg(&m_app);
  Open(dlg, "scroll.txt");
  // 240 x 120 content in 100 x 60: maxima 140 and 60, pages 75 and 45.
  struct Case {
    bool horizontal;
    int from;
    UINT code;
    UINT pos;
    int to;
  };
  const Case cases[] = {
      {false, 0, SB_LINEDOWN, 0, 5},
      {false, 20, SB_LINEUP, 0, 15},
      {false, 3, SB_LINEUP, 0, 0},  // clamped at the start
      {false, 0, SB_PAGEDOWN, 0, 45},
      {false, 45, SB_PAGEDOWN, 0, 60},  // clamped at the end
      {false, 50, SB_PAGEUP, 0, 5},
      {false, 0, SB_THUMBTRACK, 33, 33},
      {false, 0, SB_THUMBTRACK, 500, 60},
      {false, 10, SB_THUMBPOSITION, 40, 10},  // the end of a drag moves nothing
      {false, 10, SB_ENDSCROLL, 0, 10},
      {false, 40, SB_TOP, 0, 0},
      {false, 10, SB_BOTTOM, 0, 60},  // the whole remaining distance
      {true, 0, SB_LINERIGHT, 0, 5},
      {true, 0, SB_PAGERIGHT, 0, 75},
      {true, 100, SB_PAGERIGHT, 0, 140},
      {true, 70, SB_PAGELEFT, 0, 0},
      {true, 0, SB_RIGHT, 0, 140},
      {true, 70, SB_LEFT, 0, 0},
  };
  for (const Case& c : cases) {
    const UINT message = c.horizontal ? WM_HSCROLL : WM_VSCROLL;
    const short& position = c.horizontal ? dlg.m_nScrollX : dlg.m_nScrollY;
    const short& other = c.horizontal ? dlg.m_nScrollY : dlg.m_nScrollX;
    dlg.SendMessage(WM_HSCROLL, SB_LEFT, 0);
    dlg.SendMessage(WM_VSCROLL, SB_TOP, 0);
    dlg.SendMessage(message, Request(SB_THUMBTRACK, c.from), 0);
    ASSERT_EQ(position, c.from);
    dlg.SendMessage(message, Request(c.code, c.pos), 0);
    EXPECT_EQ(position, c.to) << "request " << c.code << " from " << c.from;
    EXPECT_EQ(dlg.GetScrollPos(c.horizontal ? SB_HORZ : SB_VERT), c.to);
    EXPECT_EQ(other, 0) << "the other axis stays";
  }
  dlg.DestroyWindow();

  // A picture smaller than its window scrolls nowhere.
  Open(dlg, "scroll.txt", 300, 200);
  EXPECT_EQ(dlg.m_nMaxScrollX, 0);
  EXPECT_EQ(dlg.m_nMaxScrollY, 0);
  for (UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM}) {
    dlg.SendMessage(WM_VSCROLL, code, 0);
    dlg.SendMessage(WM_HSCROLL, code, 0);
  }
  dlg.SendMessage(WM_VSCROLL, Request(SB_THUMBTRACK, 30), 0);
  EXPECT_EQ(dlg.m_nScrollX, 0);
  EXPECT_EQ(dlg.m_nScrollY, 0);
  dlg.DestroyWindow();
}

TEST_F(Dlgtmp1Test, AScrollButtonIsDrawnAndHitWhereItStandsOnTheWindow) {
  // Content rows of 10 pixels, each a colour of its own, so that the
  // scrolled content shows where it went.
  std::vector<std::uint32_t> rows;
  for (int i = 0; i < 12; ++i) rows.push_back(0x101010u * static_cast<std::uint32_t>(i + 1));
  m_temp.Write("back.bmp", SolidBmp(240, 10, rows));
  // The scroll button: 20 x 20 frames, the normal one key-coloured on top
  // (the page shows through) and red below.
  m_temp.Write("down.bmp", SolidBmp(20, 10, {0xB09BB0, 0xC00000, 0xFF0000, 0xFF0000, 0x800000, 0x800000}));
  std::string file = kScrollFile;
  file.replace(file.find("\\no.bmp"), 7, "\\down.bmp");
  m_temp.Write("scroll.txt", file);
  CDlgtmp1 dlg(&m_app);
  Open(dlg, "scroll.txt", 100, 60, 0);
  dlg.UpdateWindow();
  EXPECT_EQ(PixelAt(dlg, 5, 15), RGB(0xC0, 0, 0)) << "the scroll button in its normal look";
  EXPECT_EQ(PixelAt(dlg, 5, 5), RGB(0x10, 0x10, 0x10)) << "the page under it";

  dlg.SendMessage(WM_VSCROLL, Request(SB_THUMBTRACK, 30), 0);
  dlg.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  ASSERT_EQ(dlg.m_nScrollY, 25);
  EXPECT_EQ(PixelAt(dlg, 5, 15), RGB(0xC0, 0, 0)) << "drawn at the same window point";
  EXPECT_EQ(PixelAt(dlg, 5, 5), RGB(0x40, 0x40, 0x40)) << "the page now under it (content y 30)";
  EXPECT_EQ(PixelAt(dlg, 5, 32), RGB(0x60, 0x60, 0x60)) << "content row 5 (y 57), no old button picture";
  EXPECT_EQ(PixelAt(dlg, 50, 50), RGB(0x80, 0x80, 0x80)) << "content row 7 (y 75)";

  // Still hit there: one click, six lines.
  Press(dlg, 5, 5);
  EXPECT_EQ(dlg.m_nScrollY, 55);

  // Resting on it: one line a tick of timer 2; away from it, none.
  CRect window;
  dlg.GetWindowRect(&window);
  InjectMouseMove(window.left + 5, window.top + 5);
  PumpFor(5);
  dlg.SendMessage(WM_VSCROLL, SB_TOP, 0);
  for (int tick = 0; tick < 3; ++tick) dlg.SendMessage(WM_TIMER, 2, 0);
  EXPECT_EQ(dlg.m_nScrollY, 15);
  InjectMouseMove(window.left + 50, window.top + 50);
  PumpFor(5);
  dlg.SendMessage(WM_TIMER, 2, 0);
  EXPECT_EQ(dlg.m_nScrollY, 15);
  dlg.DestroyWindow();
}

TEST_F(Dlgtmp1Test, APointedButtonLightsPlaysItsSoundOnceAndShowsTheHandAndAnAnimationSteps) {
  m_temp.Write("anim.bmp", SolidBmp(80, 30, {0x0000C0, 0x0000FF, 0x000080}));
  m_temp.Write("hover.txt",
               "[mainmenu]\r\nbackbmpfile{\\back.bmp,0,0,0,1,none,,}\r\ngroupnumber{1}\r\nitemnumber{2}\r\n"
               "{h,\\yes.bmp,0,0,2,0,\\hover.mp3,none,note,0,0,0,80,30,none}\r\n"
               "{k,\\anim.bmp,0,30,4,1,none,none,note,0,0,3,0,0,30,80,60,none}\r\n");
  CDlgtmp1 dlg(&m_app);
  Open(dlg, "hover.txt", 100, 60, 0);
  dlg.UpdateWindow();
  const HCURSOR hand = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_PROMPT_HAND));
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_NE(hand, arrow);
  m_app.media.clear();
  for (int x : {10, 20, 30}) dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, 10));
  EXPECT_EQ(PixelAt(dlg, 5, 5), RGB(0, 0xFF, 0)) << "the hover frame";
  EXPECT_EQ(dlg.m_hCursor, hand);
  EXPECT_EQ(std::count_if(m_app.media.begin(), m_app.media.end(),
                          [](const CString& name) { return name.Right(9) == "hover.mp3"; }),
            1)
      << "once on entry";
  dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(90, 55));
  EXPECT_EQ(PixelAt(dlg, 5, 5), RGB(0, 0xC0, 0)) << "its normal frame again";
  EXPECT_EQ(dlg.m_hCursor, arrow);

  // The animated button, away from its rest state, steps a frame a tick.
  std::vector<COLORREF> frames;
  for (int tick = 0; tick < 4; ++tick) {
    dlg.SendMessage(WM_TIMER, 1, 0);
    frames.push_back(PixelAt(dlg, 5, 45));
  }
  EXPECT_EQ(frames, (std::vector<COLORREF>{RGB(0, 0, 0xC0), RGB(0, 0, 0xFF), RGB(0, 0, 0x80), RGB(0, 0, 0xC0)}));
  dlg.DestroyWindow();
}

// Four buttons of a 100 x 60 screen; each row of the table clicks one.
const char* kEndingsFile =
    "[mainmenu]\r\n"
    "backbmpfile{\\back.bmp,0,0,0,1,none,,}\r\n"
    "groupnumber{1}\r\n"
    "itemnumber{4}\r\n"
    "{x,\\no.bmp,0,0,2,0,none,none,note,0,0,0,30,30,EXIT&x}\r\n"
    "{y,\\no.bmp,30,0,2,0,none,none,note,0,30,0,60,30,ACT_y}\r\n"
    "{e,\\no.bmp,60,0,2,0,none,none,note,0,60,0,90,30,EXIT}\r\n"
    "{l,\\no.bmp,0,30,2,0,none,none,note,0,0,30,30,60,LINK_docs\\a b&c;'d'.txt}\r\n";

TEST_F(Dlgtmp1Test, EndingsReportToTheViewOrCloseTheScreen) {
  m_temp.Write("endings.txt", kEndingsFile);
  m_temp.Write("docs/a b&c;'d'.txt", "read me");
  std::vector<std::vector<std::string>> launched;
  SetShellLauncher([&](const std::vector<std::string>& argv, const std::string&) {
    launched.push_back(argv);
    return true;
  });
  struct Case {
    CPoint click;
    const char* answer;
    bool report;
  };
  const Case cases[] = {
      {{10, 10}, "x", true},
      {{40, 10}, "ACT_y", false},
      {{70, 10}, "", true},
      {{10, 40}, "", false},
  };
  for (bool withView : {true, false}) {
    for (const Case& c : cases) {
      ReportWnd view;
      ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
      CDlgtmp1 dlg(&m_app, withView ? &view : nullptr);
      Open(dlg, "endings.txt");
      dlg.m_strExitAnswer = "before";
      Press(dlg, c.click.x, c.click.y);
      PumpFor(20);
      EXPECT_EQ(dlg.m_strExitAnswer, CString(c.report || *c.answer ? c.answer : "before")) << c.click.x;
      EXPECT_EQ(view.reports.size(), withView && c.report ? 1u : 0u) << c.click.x;
      // Without a view the screen closes itself.
      EXPECT_EQ(dlg.IsWindowVisible() != 0, withView || !c.report) << c.click.x;
      if (dlg.GetSafeHwnd()) dlg.DestroyWindow();
      view.DestroyWindow();
    }
  }
  SetShellLauncher({});
  // A link goes under the screen's folder, as one argument, every time.
  ASSERT_EQ(launched.size(), 2u);
  for (const auto& argv : launched) {
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[1], m_temp.Host("docs/a b&c;'d'.txt"));
  }
}

TEST_F(Dlgtmp1Test, NoKeyClosesTheScrollableScreen) {
  UseFakeClock();
  m_temp.Write("scroll.txt", kScrollFile);
  ReportWnd view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  CDlgtmp1 dlg(&m_app, &view);
  Open(dlg, "scroll.txt");
  m_nowMs += 10000;
  dlg.SetFocus();
  for (UINT key : {VK_ESCAPE, VK_RETURN, VK_SPACE}) {
    InjectKey(key, true);
    InjectKey(key, false);
  }
  PumpFor(50);
  EXPECT_TRUE(dlg.GetSafeHwnd() && dlg.IsWindowVisible());
  EXPECT_EQ(dlg.m_bEscape, 0);
  EXPECT_TRUE(view.reports.empty());
  dlg.DestroyWindow();
  view.DestroyWindow();
}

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
