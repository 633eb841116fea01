// Invalidation and paint, erase, frames, composition of children in z-order,
// and presenting only what was drawn.

#include <atomic>
#include <thread>

#include "platform/base/Clock.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using PaintTest = HeadlessUi;

// Paints its invalid area in one colour.
class CColourWnd : public RecordingWnd {
 public:
  explicit CColourWnd(std::uint32_t pixel) : m_pixel(pixel) {}
  // Stores the colour without invalidating, so pixels already on the surface keep the old colour
  // until the next paint. Tests use this to tell repainted pixels from untouched ones.
  void ChangeColour(std::uint32_t pixel) { m_pixel = pixel; }
  int paints = 0;
  int erases = 0;
  // The bounding box that the latest paint context reported, in client coordinates. It stays as it
  // was until OnPaint runs again.
  CRect lastPaint;

 protected:
  void OnPaint() override {
    ++paints;
    CPaintDC dc(this);
    lastPaint = dc.m_ps.rcPaint;
    CRect client;
    GetClientRect(&client);
    // The fill names the whole client area on purpose: what lands outside lastPaint is cut off by
    // the paint context, which is what the clipping test below depends on.
    dc.FillSolidRect(&client, PixelToColor(m_pixel));  // clipped to the paint area
  }
  BOOL OnEraseBkgnd(CDC* dc) override {
    ++erases;
    return CWnd::OnEraseBkgnd(dc);
  }

 private:
  std::uint32_t m_pixel;
};

// Surface pixels are 0xRRGGBB, while RGB() builds a COLORREF with red in the low byte. RGB(255, 0,
// 0) is 0x0000FF as a number and would equal kBlue, so the two kinds must go through PixelToColor
// or ColorToPixel before they are mixed.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

TEST_F(PaintTest, TopLevelWithChildrenPaintsAndComposesInZOrder) {
  CWnd top;
  // The red class brush paints whatever the children leave uncovered. WS_BORDER takes one pixel on
  // each side, which is why client points below are written as 1 + x when they are read from the
  // window image.
  ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(255, 0, 0))), "top",
                           WS_POPUP | WS_VISIBLE | WS_BORDER, CRect(30, 40, 230, 190), nullptr, 0));
  CColourWnd blue(kBlue), green(kGreen);
  // The children overlap from (60, 60) to (110, 110) in client coordinates. Point (20, 20) lies in
  // blue alone, (100, 100) in both and (180, 10) in neither, so each probe decides one case.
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
  // (150, 130) was covered by green alone. Hiding green must bring back the parent's background
  // there, not leave the old green pixels.
  EXPECT_EQ(image.Pixel(1 + 150, 1 + 130), kRed);

  // The screen shows the window at its place.
  Surface screen = ComposeScreenImage();
  ASSERT_EQ(screen.Width(), 1024);
  ASSERT_EQ(screen.Height(), 768);
  // Window left 30, plus 1 for the border, plus client 20 gives 51, and likewise 40 + 21 = 61
  // downwards.
  EXPECT_EQ(screen.Pixel(30 + 21, 40 + 21), kBlue);
  EXPECT_EQ(screen.Pixel(10, 10), 0x000000u);

  // A child moved out of the parent is clipped to the parent's client area.
  blue.MoveWindow(150, 100, 100, 100);
  PumpFor(10);
  image = ComposeWindowImage(top);
  // The child now reaches (250, 200) while the client area is 198 by 148. (160, 110) is inside
  // both; (199, 149) is the last pixel of the 200 by 150 window and belongs to its border.
  EXPECT_EQ(image.Pixel(1 + 160, 1 + 110), kBlue);
  EXPECT_EQ(image.Pixel(199, 149), 0x000000u) << "the border stays";
}

TEST_F(PaintTest, InvalidationPaintsLaterAndUpdateWindowPaintsAtOnce) {
  CColourWnd wnd(kGreen);
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 50, 50)));
  PumpFor(10);
  // Creation leaves the window invalid, and the first pump turns that into one paint with one
  // erase. The counts below build on this, so a failure here stops the test.
  ASSERT_EQ(wnd.paints, 1);
  EXPECT_EQ(wnd.erases, 1);
  wnd.InvalidateRect(CRect(5, 5, 10, 10), FALSE);
  wnd.InvalidateRect(CRect(20, 20, 25, 25), FALSE);
  EXPECT_EQ(wnd.paints, 1) << "painting waits for the loop";
  PumpFor(10);
  EXPECT_EQ(wnd.paints, 2) << "one paint for both rectangles";
  // The two small rectangles are reported as the box around both, (5, 5) to (25, 25), although the
  // area between them was never invalidated.
  EXPECT_EQ(wnd.lastPaint, CRect(5, 5, 25, 25));
  EXPECT_EQ(wnd.erases, 1) << "no erase was asked for";
  wnd.Invalidate(TRUE);
  // No pump runs between Invalidate and the checks, so the third paint must come from inside
  // UpdateWindow itself.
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
  // The first paint and its presentation must be over before the count is taken, or the exact
  // differences below would be off.
  long long settled = PresentCount();
  PumpFor(50);  // timers fire, nothing draws
  EXPECT_EQ(PresentCount(), settled);
  wnd.Invalidate(FALSE);
  PumpFor(10);
  EXPECT_EQ(PresentCount(), settled + 1);
  {
    CClientDC dc(&wnd);  // direct drawing shows without a message
    dc.FillSolidRect(0, 0, 5, 5, RGB(255, 0, 0));
  }
  // The loop isn't pumped between the drawing and the next check, so Sleep has to present the
  // pending drawing itself. The context's scope has already closed at this point.
  Sleep(1);  // an effect that draws and sleeps shows each step
  EXPECT_EQ(PresentCount(), settled + 2);

  // A worker's drawing wakes the loop, which presents it.
  std::atomic<bool> drawn{false};
  std::thread worker([&] {
    CClientDC dc(&wnd);
    dc.FillSolidRect(5, 5, 5, 5, RGB(0, 0, 255));
    drawn = true;
  });
  worker.join();
  // The worker is joined first, so its drawing is complete, and the loop then has to notice
  // drawing that came without a message. The count must be exactly one higher, since a second
  // presentation would step past settled + 3.
  EXPECT_TRUE(PumpUntil([&] { return PresentCount() == settled + 3; }));
  EXPECT_EQ(ComposeWindowImage(wnd).Pixel(6, 6), kBlue);
}

TEST_F(PaintTest, AContextThatDrawsNothingPresentsNothingAndADrawingPresentsOnlyItsBox) {
  CColourWnd wnd(kGreen);
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 200, 100)));
  CColourWnd child(kBlue);
  ASSERT_TRUE(CreateChild(child, wnd, CRect(100, 50, 150, 90), 7));
  PumpFor(30);
  long long presents = PresentCount();
  // A running total of presented pixels, so the tests compare differences. Presenting the whole
  // 200 by 100 window would add 20000, while the 36 by 36 box adds 1296.
  long long pixels = PresentedPixels();
  { CClientDC idle(&wnd); }  // a timer tick that finds nothing to redraw
  PumpFor(20);
  EXPECT_EQ(PresentCount(), presents);

  {
    CClientDC dc(&wnd);
    dc.FillSolidRect(10, 20, 36, 36, RGB(255, 0, 0));
  }
  PumpFor(10);
  EXPECT_EQ(PresentCount(), presents + 1);
  EXPECT_EQ(PresentedPixels(), pixels + 36 * 36);

  // A child's drawing is presented where the child lies in its top-level window.
  {
    CClientDC dc(&child);
    dc.FillSolidRect(0, 0, 4, 4, RGB(255, 255, 255));
  }
  PumpFor(10);
  EXPECT_EQ(PresentedPixels(), pixels + 36 * 36 + 16);
  Surface image = ComposeWindowImage(wnd);
  // The child's client origin is at (100, 50) in its parent, and neither window has a frame. Its 4
  // by 4 drawing therefore covers (100, 50) to (104, 54), and (101, 51) falls inside it.
  EXPECT_EQ(image.Pixel(101, 51), 0xFFFFFFu);
  EXPECT_EQ(image.Pixel(20, 30), 0xFF0000u);
}

TEST_F(PaintTest, PaintContextClipsToTheInvalidAreaAndReadsBack) {
  CColourWnd wnd(kGreen);
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 50, 50)));
  PumpFor(10);
  wnd.InvalidateRect(CRect(10, 10, 20, 20), FALSE);
  // The colour changes after the first paint and before the second, so red can appear only where
  // the second paint was allowed to draw.
  wnd.ChangeColour(kRed);
  wnd.UpdateWindow();
  Surface image = ComposeWindowImage(wnd);
  EXPECT_EQ(image.Pixel(15, 15), kRed);
  EXPECT_EQ(image.Pixel(25, 25), kGreen) << "outside the invalid area";
  // What was drawn can be read back through a window context.
  CClientDC window(&wnd);
  // GetPixel returns a COLORREF, hence the comparison with RGB() and not with kRed.
  EXPECT_EQ(window.GetPixel(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(WindowFromDC(window.m_hDC), wnd.m_hWnd);
}

TEST_F(PaintTest, FramesTakeTheirSpaceFromTheClientArea) {
  // Every case starts from a 100 by 80 window. A border costs 1 pixel per side, a client edge 2,
  // and both together 3. Scroll bars take 16 at the right and the bottom. The caption style takes
  // 3 per side and 18 more in height: 80 - 6 - 18 = 56.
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
    // The parent sits at the screen origin and has no frame, so the child's screen rectangle
    // equals the one it was created with, whatever its own frame takes.
    EXPECT_EQ(window, CRect(10, 20, 110, 100));
    POINT origin{0, 0};
    child.ClientToScreen(&origin);
    // Frames are even on both sides, so the client starts at half the lost width: (100 - 94) / 2 =
    // 3. Scroll bars take space at the far side alone, and dividing by 100 makes the expected
    // offset zero: (100 - 84) / 100 = 0.
    EXPECT_EQ(origin.x - window.left, (100 - c.client.cx) / ((c.style & WS_VSCROLL) ? 100 : 2));
    child.ScreenToClient(&origin);
    EXPECT_EQ(CPoint(origin), CPoint(0, 0));
  }
}

TEST_F(PaintTest, AClientEdgeFramesAllFourSidesAlike) {
  CWnd top;
  ASSERT_TRUE(CreatePopup(top, CRect(0, 0, 120, 100)));
  CColourWnd child(kGreen);
  ASSERT_TRUE(CreateChild(child, top, CRect(10, 10, 110, 90), 1, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE));
  PumpFor(10);
  Surface image = ComposeWindowImage(top);
  // The middle of each side, outer line then inner line: left, top, right, bottom.
  const CPoint sides[4][2] = {{{10, 50}, {11, 50}}, {{60, 10}, {60, 11}}, {{109, 50}, {108, 50}}, {{60, 89}, {60, 88}}};
  for (const auto& side : sides) {
    // Each side is compared with the left one instead of a fixed colour, so the edge colours may
    // change as long as the four sides agree. The check against green rules out the case where no
    // edge was drawn at all.
    EXPECT_EQ(image.Pixel(side[0].x, side[0].y), image.Pixel(sides[0][0].x, sides[0][0].y));
    EXPECT_EQ(image.Pixel(side[1].x, side[1].y), image.Pixel(sides[0][1].x, sides[0][1].y));
    EXPECT_NE(image.Pixel(side[0].x, side[0].y), kGreen);
  }
  EXPECT_EQ(image.Pixel(12, 50), kGreen) << "the client area starts inside the edge";
}

// Asks for one more paint from inside its first one, as animations do.
class CAgainWnd : public CColourWnd {
 public:
  CAgainWnd() : CColourWnd(kRed) {}

 protected:
  void OnPaint() override {
    CColourWnd::OnPaint();
    // This runs after the base OnPaint has returned and its paint context is gone, so ending that
    // paint can't swallow the new request. The test on the count keeps the window from repainting
    // without end.
    if (paints == 1) Invalidate(FALSE);
  }
};

TEST_F(PaintTest, InvalidatingInsidePaintPaintsAgain) {
  CAgainWnd wnd;
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 20, 20)));
  EXPECT_TRUE(PumpUntil([&] { return wnd.paints == 2; }));
  // A further pump gives a third paint the chance to show up, which the wait above would miss
  // because it stops at two.
  PumpFor(10);
  EXPECT_EQ(wnd.paints, 2);
}

TEST_F(PaintTest, RedrawingTheFrameKeepsTheClientArea) {
  CColourWnd wnd(kGreen);
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 80, 60), WS_POPUP | WS_VISIBLE | WS_CAPTION));
  PumpFor(10);
  wnd.SetWindowText("标题");
  PumpFor(10);
  Surface image = ComposeWindowImage(wnd);
  EXPECT_EQ(image.Pixel(40, 40), kGreen);
  // The new title changes the caption, which is outside the client area. A second paint here would
  // mean that redrawing the frame had invalidated the client.
  EXPECT_EQ(wnd.paints, 1);
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndChildrenAndRepaintsTheGap) {
  CColourWnd wnd(kGreen);
  ASSERT_TRUE(CreatePopup(wnd, CRect(0, 0, 60, 60)));
  CWnd child;
  ASSERT_TRUE(CreateChild(child, wnd, CRect(0, 40, 10, 50), 1));
  PumpFor(10);
  // Drawn straight onto the surface, without invalidating. A repaint over the band would fill it
  // with the window's own colour, so red that survives must have been moved by the scroll.
  FillClient(wnd, CRect(0, 20, 60, 30), kRed);  // a band to scroll up
  wnd.ChangeColour(kBlue);
  int paints = wnd.paints;
  wnd.ScrollWindow(0, -15);
  CRect childRect;
  child.GetWindowRect(&childRect);
  EXPECT_EQ(childRect.top, 25);
  wnd.UpdateWindow();
  EXPECT_EQ(wnd.paints, paints + 1);
  // Scrolling the 60 pixel high client up by 15 uncovers rows 45 to 59, and that strip alone
  // becomes invalid.
  EXPECT_EQ(wnd.lastPaint, CRect(0, 45, 60, 60));
  Surface image = ComposeWindowImage(wnd);
  // The band from rows 20 to 30 now lies at 5 to 15, so row 7 is red. Row 16 came from row 31 and
  // is still the first green. Row 50 is in the gap and was repainted in the new blue.
  EXPECT_EQ(image.Pixel(30, 7), kRed);
  EXPECT_EQ(image.Pixel(30, 16), kGreen);
  EXPECT_EQ(image.Pixel(30, 50), kBlue);
}

TEST_F(PaintTest, MinimisedAndHiddenWindowsAreNotOnTheScreen) {
  CColourWnd wnd(kGreen);
  ASSERT_TRUE(CreatePopup(wnd, CRect(10, 10, 60, 60)));
  PumpFor(10);
  EXPECT_EQ(ComposeScreenImage().Pixel(20, 20), kGreen);
  wnd.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(wnd.IsIconic());
  EXPECT_EQ(wnd.Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
  // No other window is open, so the place of the minimised one shows the bare black screen.
  EXPECT_EQ(ComposeScreenImage().Pixel(20, 20), 0u);
  wnd.ShowWindow(SW_RESTORE);
  EXPECT_EQ(ComposeScreenImage().Pixel(20, 20), kGreen);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

}  // namespace
