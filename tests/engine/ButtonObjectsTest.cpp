// Page buttons: the hit area, what a click does for every action and "ACT_"
// word (messages to the window of the device context, prompt screens, page
// paths, the desktop, the application's recording calls), a missing picture;
// and the popup object's frame brush and the window it owns.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ActionObjects.h"
#include "engine/EngineMessages.h"
#include "engine/QMButton.h"
#include "engine/ShellOpen.h"
#include "engine/Site.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/Wnd.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/support/TestText.h"

namespace {

// A window that keeps the private messages it handles, sent or posted.
class RecordingWnd : public CWnd {
 public:
  // In order of arrival. Sent messages land here during the click, posted ones only once
  // Received() dispatches them.
  std::vector<UINT> received;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Messages below WM_USER, such as those of creation and painting, are left out, so the lists
    // compared hold private messages alone. Everything still goes on to the base class.
    if (message >= WM_USER) received.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The application's recording and playback calls, as names.
class RecordingApp : public CEngineApp {
 public:
  std::vector<std::string> calls;
  // Returns 1, yet the "ACT_PLAYMS" row expects 0 from the click: this value must not become the
  // click's result.
  int PlayMS() override {
    calls.push_back("PlayMS");
    return 1;
  }
  BOOL StartRecording(const CString& path) override {
    calls.push_back("StartRecording(" + path.str() + ")");
    return TRUE;
  }
  void StopRecording() override { calls.push_back("StopRecording"); }
  void PlayRecording() override { calls.push_back("PlayRecording"); }
  void PlayRecordingWait() override { calls.push_back("PlayRecordingWait"); }
};

struct ClickFixture : ::testing::Test {
  // Declared before the window so that the UI is running when the constructor creates it. Each
  // test asserts it first.
  bool started = UiStartup(UiBackendKind::Headless);
  RecordingWnd view;
  CDC dc;
  RecordingApp app;
  std::vector<std::string> screens;  // file @ x,y
  std::vector<std::string> opened;   // operation file show
  HWND openedBy = nullptr;

  // Sets up a visible window, a device context tied to it, and recorders for prompt screens and
  // desktop calls. The context carries the view's handle, which is how a click finds the window to
  // send its messages to.
  ClickFixture() {
    view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
    WindowDrawTarget target;
    if (GetWindowDrawTarget(view.GetSafeHwnd(), false, &target))
      dc.AttachSurface(target.surface, target.origin, target.clip, view.GetSafeHwnd());
    app.m_strWorkDir = "C:\\w";
    app.m_runPromptScreen = [this](const CString& file, int x, int y) {
      screens.push_back(file.str() + " @ " + std::to_string(x) + "," + std::to_string(y));
    };
    // Stands in for the desktop, so nothing is really opened. It returns 42 because ShellExecute
    // reports success with values above 32.
    SetShellExecuteHook([this](HWND owner, LPCSTR op, LPCSTR file, LPCSTR params, LPCSTR dir, int show) {
      openedBy = owner;
      EXPECT_EQ(params, nullptr);
      EXPECT_EQ(dir, nullptr);
      opened.push_back(std::string(op) + " " + file + " " + std::to_string(show));
      return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
    });
  }
  // The hook captures this fixture, so it has to be removed before the fixture goes. The window is
  // destroyed while the UI is still running.
  ~ClickFixture() override {
    SetShellExecuteHook({});
    view.DestroyWindow();
    UiShutdown();
  }
  // Handles what was posted to the view, so that it joins what was sent.
  std::vector<UINT> Received() {
    MSG msg;
    while (PeekMessage(&msg, view.GetSafeHwnd(), 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    std::vector<UINT> all;
    // The swap leaves the view's list empty, so the next call reports only newer messages.
    all.swap(view.received);
    return all;
  }
};

TEST_F(ClickFixture, EveryActionDoesWhatItNamesAndReturnsItsResult) {
  ASSERT_TRUE(started);
  // Every row that starts with "ACT_" expects this message first, even when the word after it is
  // unknown.
  const UINT stop = UM_STOPSCRIPT;
  // One click and all it may cause. Fields left out default to nothing, and that is checked too: a
  // row without a screen fails if one is shown. "LOAD:" and "CALL:" work in all upper or all lower
  // case but not mixed, while "LINK_" and "ACT_" need upper case.
  struct Case {
    const char* action;
    int result;
    std::vector<UINT> messages;
    std::vector<std::string> calls;
    const char* page = "";    // current page path afterwards
    const char* screen = "";  // prompt screen shown
    const char* open = "";    // handed to the desktop
  } cases[] = {
      {"标准正确对话框", 0, {}, {}, "", "C:\\w\\dlgcorrect.txt @ 30,40"},
      {"标准错误对话框", 0, {}, {}, "", "C:\\w\\dlgwrong.txt @ 30,40"},
      {"标准正确对话框 ", 0, {}, {}},  // compared whole
      {"LOAD:qmdata\\p2.qmd", 1, {UM_LOADPAGE}, {}, "C:\\w\\qmdata\\p2.qmd"},
      {"load:\\p3.qmd", 1, {UM_LOADPAGE}, {}, "C:\\w\\p3.qmd"},
      {"CALL:more.qmd", 0, {UM_RUNDOCUMENT}, {}, "C:\\w\\more.qmd"},
      {"call:more.qmd", 0, {UM_RUNDOCUMENT}, {}, "C:\\w\\more.qmd"},
      {"Load:p.qmd", 0, {}, {}},
      {"LINK_help\\readme.txt", 0, {}, {}, "", "", "open C:\\w\\help\\readme.txt 5"},
      {"link_readme.txt", 0, {}, {}},
      {"ACT_ZSD", 0, {stop, UM_ZSD}, {}},
      {"ACT_PLAYMS", 0, {stop}, {"PlayMS"}},
      {"ACT_RECRES", 0, {stop}, {"StartRecording()"}},
      {"ACT_STOPRES", 0, {stop}, {"StopRecording"}},
      {"ACT_CTRESMS", 0, {stop}, {"PlayRecording"}},
      {"ACT_PLAYRES", 0, {stop}, {"PlayRecordingWait"}},
      {"ACT_QMD", 2, {stop, UM_LOADQMD}, {}},
      {"ACT_QMDT", 2, {stop, UM_LOADPAGELIST}, {}},
      {"ACT_PD", 2, {stop, UM_PAGEDOWN}, {}},
      {"ACT_PAGEDOWN", 2, {stop, UM_PAGEDOWN}, {}},
      {"ACT_PU", 2, {stop, UM_PAGEUP}, {}},
      {"ACT_PAGEUP", 2, {stop, UM_PAGEUP}, {}},
      {"ACT_CR", 2, {stop, UM_COLUMNRIGHT}, {}},
      {"ACT_CRIGHT", 2, {stop, UM_COLUMNRIGHT}, {}},
      {"ACT_CL", 2, {stop, UM_COLUMNLEFT}, {}},
      {"ACT_CLEFT", 2, {stop, UM_COLUMNLEFT}, {}},
      {"ACT_pd", 0, {stop}, {}},  // words are compared case-sensitively
      {"ACT_PDX", 0, {stop}, {}},
      {"ACT_", 0, {stop}, {}},
      {"act_PD", 0, {}, {}},
      {"none", 0, {}, {}},
      {"", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    CQMButton button(&app);
    // The prompt screen opens at the button's top left corner, hence "30,40" in the expected text.
    button.m_rcButton = CRect(30, 40, 130, 80);
    button.m_strAction = c.action;
    // The application and the recorders serve all rows, so what the previous row left must be
    // cleared before the click.
    app.calls.clear();
    app.m_strCurrentDocument.Empty();
    screens.clear();
    opened.clear();
    EXPECT_EQ(button.OnClick(&dc), c.result);
    // Called after the click, since posted messages such as a page load are not in the list until
    // they are dispatched.
    EXPECT_EQ(Received(), c.messages);
    EXPECT_EQ(app.calls, c.calls);
    EXPECT_EQ(app.m_strCurrentDocument, c.page);
    EXPECT_EQ(screens, *c.screen ? std::vector<std::string>{c.screen} : std::vector<std::string>{});
    EXPECT_EQ(opened, *c.open ? std::vector<std::string>{c.open} : std::vector<std::string>{});
    if (*c.open) {
      EXPECT_EQ(openedBy, view.GetSafeHwnd());
    }
  }
}

TEST_F(ClickFixture, WithoutWindowApplicationOrScreenAClickStillReturnsItsResult) {
  ASSERT_TRUE(started);
  CDC detached;
  // One action of each kind, run without an application and with either no context or one that has
  // no window.
  for (const char* action : {"LOAD:", "ACT_PD", "ACT_PLAYRES", "标准错误对话框", "LINK_", "CALL:x"}) {
    SCOPED_TRACE(action);
    CQMButton orphan(nullptr);
    orphan.m_strAction = action;
    // Works out the result from the letters: "LO" gives 1 for "LOAD:", and "PD" after "ACT_" gives
    // 2. "ACT_PLAYRES" has "PL" there and gives 0, like the rest.
    const int expected = action[0] == 'L' && action[1] == 'O' ? 1 : action[4] == 'P' && action[5] == 'D' ? 2 : 0;
    EXPECT_EQ(orphan.OnClick(nullptr), expected);
    EXPECT_EQ(orphan.OnClick(&detached), expected);
  }
  // The fixture's view is still open, so this shows that a click without a window does not pick
  // another one to send to.
  EXPECT_TRUE(Received().empty());
}

TEST(PageButton, HitTestCoversTheRectangleWithoutItsRightAndBottomEdges) {
  CQMButton button(nullptr);
  button.m_rcButton = CRect(10, 20, 110, 60);
  // The rectangle runs from 10 to 110 and from 20 to 60, so (109, 59) is the last point inside,
  // and x = 110 or y = 60 already misses.
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{10, 20, true}, {109, 59, true}, {60, 40, true}, {110, 40, false},
               {60, 60, false}, {9, 40, false}, {60, 19, false}};
  for (const Case& c : cases) EXPECT_EQ(button.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  // A new button has an empty rectangle, which holds no point, not even its own corner.
  CQMButton empty(nullptr);
  EXPECT_FALSE(empty.HitTest(0, 0));
}

TEST(PageButton, AMissingPictureLeavesTheButtonUndrawnUntilTheFileIsThere) {
  ScratchFolder folder;
  CQMButton button(nullptr);
  button.m_strPicture = folder.ProgramPath("later.bmp");
  button.m_nLayout = 2;
  button.m_bShown = 1;
  button.m_nPicX = 2;
  button.m_nPicY = 3;
  Canvas canvas(40, 40, 0x111111);
  // Starts from a mode other than copy, to show that Draw sets copy mode even when it finds no
  // picture.
  canvas.dc.SetROP2(R2_XORPEN);
  button.Draw(&canvas.dc);
  EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(canvas.Count([](std::uint32_t p) { return p != 0x111111; }), 0);

  // A layout-2 picture of 90 rows: state 0 is its top 30 rows.
  folder.Write("later.bmp", BmpBytes(8, 90, [](int, int y) { return y < 30 ? 0xAA0000u : 0x0000AAu; }));
  // The same button draws once the file exists, so a failed load must not be remembered as final.
  button.Draw(&canvas.dc);
  // The strip is 8 wide and 90 / 3 = 30 high; placed at (2, 3) it ends at 10 and 33.
  EXPECT_EQ(canvas.BoxOfColour(0xAA0000), CRect(2, 3, 10, 33));
  EXPECT_EQ(canvas.Count([](std::uint32_t p) { return p == 0x0000AA; }), 0);
}

TEST(PageButton, ALayoutFourButtonSetsTheAnimationFlagWhenLoaded) {
  for (int layout : {2, 4}) {
    // A new page for each layout, because the flag belongs to the application and would carry over
    // from one to the next.
    PageFixture page;
    page.Load(kHeader10 + NumberedElement("QMButton", 17, {{6, std::to_string(layout)}}));
    ASSERT_NE(page.At<CQMButton>(0), nullptr);
    EXPECT_EQ(page.app.m_bAnimObjects, layout == 4 ? 1 : 0) << layout;
  }
}

// ---- popup object ----------------------------------------------------------

TEST(PopupObject, TheFrameStyleChoosesTheBrushColour) {
  // A COLORREF holds blue, green and red from high byte to low, so 0xFFFF00 is cyan and 0x640500
  // is a dark blue. Styles outside the listed range, tried here with -1 and 10, give white.
  struct Case {
    int style;
    COLORREF colour;
  } cases[] = {{0, 0xFFFFFF}, {1, 0xC0C0C0}, {2, 0xFFFF00}, {3, 0x640500}, {4, 0x7D7D7D},
               {5, 0xC0C0C0}, {6, 0xFFFFFF}, {7, 0x000000}, {8, 0x000000}, {9, 0x000000},
               {10, 0xFFFFFF}, {-1, 0xFFFFFF}};
  // One object goes through all the styles, so each call after the first has an earlier brush to
  // replace.
  CQMPopwnd popup(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    popup.m_nFrameStyle = c.style;
    const HGDIOBJ before = popup.m_brFrame.GetSafeHandle();
    popup.CreateFrameBrush();
    ASSERT_NE(popup.m_brFrame.GetSafeHandle(), nullptr);
    LOGBRUSH lb{};
    ASSERT_NE(popup.m_brFrame.GetLogBrush(&lb), 0);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(lb.lbColor, c.colour);
    // The old brush is gone: its handle no longer describes a brush.
    if (before && before != popup.m_brFrame.GetSafeHandle()) {
      // Checked only when the handle changed, since a new brush may be given the old one's value.
      // GetObjectType returns 0 for a handle that names no object.
      EXPECT_EQ(GetObjectType(before), 0u);
    }
  }
}

// Counts live windows in an integer owned by the test, which must outlive the window because the
// destructor writes to it.
struct CountedWindow : CPopupWindow {
  explicit CountedWindow(int* alive) : alive(alive) { ++*alive; }
  ~CountedWindow() override { --*alive; }
  int* alive;
};

TEST(PopupObject, ThePopupWindowGoesWithTheObjectAndItsLayer) {
  int alive = 0;
  {
    CQMPopwnd popup(nullptr);
    popup.m_pPopup = std::make_unique<CountedWindow>(&alive);
    popup.CreateFrameBrush();
    // Making the brush leaves the window alone; only the end of this scope destroys it, through
    // the popup's owning pointer.
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);

  PageFixture page;
  page.Load(kHeader10 + NumberedElement("QMPopwnd", 22));
  auto* popup = page.At<CQMPopwnd>(0);
  ASSERT_NE(popup, nullptr);
  // Loading the element creates no window, so the one set next is the only one counted.
  EXPECT_EQ(popup->m_pPopup, nullptr);
  popup->m_pPopup = std::make_unique<CountedWindow>(&alive);
  // Clearing the layer destroys the popup along with its window, so the pointer to it must not be
  // used after this.
  page.site.ClearLayer(0);
  EXPECT_EQ(alive, 0);
}

}  // namespace
