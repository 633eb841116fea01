// Invalidation and paint, erase, frames, composition of children in z-order,
// and presenting only what was drawn.

#include "tests/platform/ui/UiTestSupport.h"

namespace {

using PaintTest = HeadlessUi;

// Paints its invalid area in one colour.
class CColourWnd : public RecordingWnd {
 public:
  explicit CColourWnd(std::uint32_t pixel) : m_pixel(pixel) {}
  int paints = 0;
  int erases = 0;
  CRect lastPaint;

 protected:
  void OnPaint() override {
    ++paints;
    BOOL erased = FALSE;
    WindowBeginPaint(m_hWnd, &lastPaint, nullptr, &erased);
    FillClient(m_hWnd, lastPaint, m_pixel);
    WindowEndPaint(m_hWnd);
  }
  BOOL OnEraseBkgnd(CDC* dc) override {
    ++erases;
    return CWnd::OnEraseBkgnd(dc);
  }

 private:
  std::uint32_t m_pixel;
};

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

TEST_F(PaintTest, TopLevelWithChildrenPaintsAndComposesInZOrder) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0, nullptr, RGB(255, 0, 0)), "top",
                           WS_POPUP | WS_VISIBLE | WS_BORDER, CRect(30, 40, 230, 190), nullptr, 0));
  CColourWnd blue(kBlue), green(kGreen);
  ASSERT_TRUE(CreateChild(blue, top, CRect(10, 10, 110, 110), 1));
  ASSERT_TRUE(CreateChild(green, top, CRect(60, 60, 160, 140), 2));
  PumpFor(10);
  Surface image = ComposeWindowImage(top);
  ASSERT_EQ(image.Width(), 200);
  EXPECT_EQ(image.Pixel(0, 0), 0x000000u) << "the border";
  EXPECT_EQ(image.Pixel(1 + 20, 1 + 20), kBlue);
  EXPECT_EQ(image.Pixel(1 + 100, 1 + 100), kGreen) << "the later child is on top";
  EXPECT_EQ(image.Pixel(1 + 180, 1 + 10), kRed) << "the class background";

  blue.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // to the top
  green.ShowWindow(SW_HIDE);
  PumpFor(10);
  image = ComposeWindowImage(top);
  EXPECT_EQ(image.Pixel(1 + 100, 1 + 100), kBlue);
  EXPECT_EQ(image.Pixel(1 + 150, 1 + 130), kRed);

  // The screen shows the window at its place.
  Surface screen = ComposeScreenImage();
  ASSERT_EQ(screen.Width(), 1024);
  ASSERT_EQ(screen.Height(), 768);
  EXPECT_EQ(screen.Pixel(30 + 21, 40 + 21), kBlue);
  EXPECT_EQ(screen.Pixel(10, 10), 0x000000u);

  // A child moved out of the parent is clipped to the parent's client area.
  blue.MoveWindow(150, 100, 100, 100);
  PumpFor(10);
  image = ComposeWindowImage(top);
  EXPECT_EQ(image.Pixel(1 + 160, 1 + 110), kBlue);
  EXPECT_EQ(image.Pixel(199, 149), 0x000000u) << "the border stays";
}

TEST_F(PaintTest, InvalidationPaintsLaterAndUpdateWindowPaintsAtOnce) {
  CColourWnd wnd(kGreen);
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 50, 50)));
  PumpFor(10);
  ASSERT_EQ(wnd.paints, 1);
  EXPECT_EQ(wnd.erases, 1);
  wnd.InvalidateRect(CRect(5, 5, 10, 10), FALSE);
  wnd.InvalidateRect(CRect(20, 20, 25, 25), FALSE);
  EXPECT_EQ(wnd.paints, 1) << "painting waits for the loop";
  PumpFor(10);
  EXPECT_EQ(wnd.paints, 2) << "one paint for both rectangles";
  EXPECT_EQ(wnd.lastPaint, CRect(5, 5, 25, 25));
  EXPECT_EQ(wnd.erases, 1) << "no erase was asked for";
  wnd.Invalidate(TRUE);
  wnd.UpdateWindow();
  EXPECT_EQ(wnd.paints, 3);
  EXPECT_EQ(wnd.erases, 2);
  wnd.UpdateWindow();
  EXPECT_EQ(wnd.paints, 3) << "nothing left to paint";
}

TEST_F(PaintTest, PresentsOnlyWhenSomethingWasDrawn) {
  CColourWnd wnd(kGreen);
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 50, 50)));
  wnd.SetTimer(1, 10, nullptr);
  PumpFor(30);
  long long settled = PresentCount();
  PumpFor(50);  // timers fire, nothing draws
  EXPECT_EQ(PresentCount(), settled);
  wnd.Invalidate(FALSE);
  PumpFor(10);
  EXPECT_EQ(PresentCount(), settled + 1);
  FillClient(wnd, CRect(0, 0, 5, 5), kRed);  // direct drawing, as on a client DC
  PresentPendingDrawing();
  EXPECT_EQ(PresentCount(), settled + 2);
}

TEST_F(PaintTest, FramesTakeTheirSpaceFromTheClientArea) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    CSize client;
  } cases[] = {
      {WS_CHILD | WS_VISIBLE, 0, {100, 80}},
      {WS_CHILD | WS_VISIBLE | WS_BORDER, 0, {98, 78}},
      {WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, {96, 76}},
      {WS_CHILD | WS_VISIBLE | WS_BORDER, WS_EX_CLIENTEDGE, {94, 74}},
      {WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, {84, 64}},
      {WS_CHILD | WS_VISIBLE | WS_CAPTION, 0, {94, 56}},
  };
  CWnd top;
  ASSERT_TRUE(CreatePopup(top, CRect(0, 0, 300, 300)));
  for (const Case& c : cases) {
    CWnd child;
    ASSERT_TRUE(CreateChild(child, top, CRect(10, 20, 110, 100), 3, c.style, c.exStyle));
    CRect client, window;
    child.GetClientRect(&client);
    child.GetWindowRect(&window);
    EXPECT_EQ(client.Size(), c.client) << std::hex << c.style << " " << c.exStyle;
    EXPECT_EQ(window, CRect(10, 20, 110, 100));
    POINT origin{0, 0};
    child.ClientToScreen(&origin);
    EXPECT_EQ(origin.x - window.left, (100 - c.client.cx) / ((c.style & WS_VSCROLL) ? 100 : 2));
    child.ScreenToClient(&origin);
    EXPECT_EQ(CPoint(origin), CPoint(0, 0));
  }
}

TEST_F(PaintTest, MinimisedAndHiddenWindowsAreNotOnTheScreen) {
  CColourWnd wnd(kGreen);
  ASSERT_TRUE(CreatePopup(wnd, CRect(10, 10, 60, 60)));
  PumpFor(10);
  EXPECT_EQ(ComposeScreenImage().Pixel(20, 20), kGreen);
  wnd.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(wnd.IsIconic());
  EXPECT_EQ(wnd.Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
  EXPECT_EQ(ComposeScreenImage().Pixel(20, 20), 0u);
  wnd.ShowWindow(SW_RESTORE);
  EXPECT_EQ(ComposeScreenImage().Pixel(20, 20), kGreen);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

}  // namespace
