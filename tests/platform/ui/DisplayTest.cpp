// The x11 backend on a real X display (Xvfb when no display is set): a window
// opens, synthesised clicks and keys reach it, and what the display shows of
// it equals its surface.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/platform/ui/XProbe.h"

namespace {

class CClickWnd : public RecordingWnd {
 public:
  CPoint lastDown{-1, -1};

 protected:
  void OnPaint() override {
    CRect paint;
    WindowBeginPaint(m_hWnd, &paint, nullptr, nullptr);
    FillClient(m_hWnd, CRect(0, 0, 60, 40), 0x20C040);
    WindowEndPaint(m_hWnd);
  }
  void OnLButtonDown(UINT, CPoint point) override {
    lastDown = point;
    FillClient(m_hWnd, CRect(point.x - 3, point.y - 3, point.x + 3, point.y + 3), 0xC02020);
  }
};

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
      if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no display and no Xvfb: skipped";
      m_xvfb = StartXvfb();
      if (!m_xvfb) GTEST_SKIP() << "Xvfb did not start: skipped";
    }
    if (!UiStartup(UiBackendKind::Display)) GTEST_SKIP() << "the display did not open: skipped";
    m_started = true;
    m_probe = XProbe::Open();
    ASSERT_NE(m_probe, nullptr);
  }
  void TearDown() override {
    m_probe.reset();
    if (m_started) UiShutdown();
    StopXvfb(m_xvfb);
  }

  std::unique_ptr<XProbe> m_probe;
  int m_xvfb = 0;
  bool m_started = false;
};

bool SamePixels(const Surface& a, const Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() == 0) return false;
  return std::equal(a.Data(), a.Data() + static_cast<size_t>(a.Width()) * a.Height(), b.Data());
}

TEST_F(DisplayTest, WindowOpensTakesAClickAndShowsItsSurface) {
  CClickWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 60, 200))), "qm-display-probe",
                           WS_POPUP | WS_VISIBLE | WS_BORDER, CRect(50, 60, 170, 140), nullptr, 0));
  unsigned long xw = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xw = m_probe->FindWindow("qm-display-probe")) != 0; })) << "the window is on the display";
  PumpFor(100);
  m_probe->Click(xw, 31, 21);  // client (30, 20), behind the 1-pixel border
  ASSERT_TRUE(PumpUntil([&] { return wnd.lastDown.x >= 0; })) << "the click arrived";
  EXPECT_EQ(wnd.lastDown, CPoint(30, 20));
  PumpFor(100);

  Surface shown = m_probe->Screenshot(xw, 120, 80);
  Surface surface = ComposeWindowImage(wnd);
  EXPECT_TRUE(SamePixels(shown, surface));
  EXPECT_EQ(shown.Pixel(31, 21), 0xC02020u);
  EXPECT_EQ(shown.Pixel(100, 70), 0x1E3CC8u);
}

TEST_F(DisplayTest, KeysBringTheirCodesAndTheirTextAndTwoQuickClicksADoubleClick) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, nullptr, ::CreateSolidBrush(RGB(200, 200, 200))),
                           "qm-display-keys", WS_POPUP | WS_VISIBLE, CRect(40, 40, 140, 100), nullptr, 0));
  unsigned long xw = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xw = m_probe->FindWindow("qm-display-keys")) != 0; }));
  PumpFor(100);  // the first image is shown, and the input method opened after it

  m_probe->Key(xw, "a", false);
  m_probe->Key(xw, "b", true);
  m_probe->Key(xw, "Return", false);
  m_probe->Key(xw, "KP_1", false);
  ASSERT_TRUE(PumpUntil([&] { return wnd.Of(WM_KEYUP).size() >= 4; }));
  std::vector<WPARAM> downs, chars;
  for (auto& r : wnd.Of(WM_KEYDOWN)) downs.push_back(r.wParam);
  for (auto& r : wnd.Of(WM_CHAR)) chars.push_back(r.wParam);
  EXPECT_EQ(downs, (std::vector<WPARAM>{'A', 'B', VK_RETURN, VK_NUMPAD0 + 1}));
  ASSERT_GE(chars.size(), 2u);
  EXPECT_EQ(chars[0], WPARAM('a'));
  EXPECT_EQ(chars[1], WPARAM('B'));

  m_probe->Click(xw, 10, 10);
  m_probe->Click(xw, 11, 10);
  ASSERT_TRUE(PumpUntil([&] { return wnd.Of(WM_LBUTTONUP).size() >= 2; }));
  EXPECT_EQ(wnd.Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(wnd.Of(WM_LBUTTONDBLCLK).size(), 1u);
}

// The pointer leaving the program's windows for a place outside them is heard
// there: the layer knows where it is, and a window it comes back to first hears
// that it was elsewhere.
TEST_F(DisplayTest, ThePointerLeavingEveryWindowIsKnownToHaveLeft) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(200, 200, 200))),
                           "qm-display-leave", WS_POPUP | WS_VISIBLE, CRect(40, 40, 140, 100), nullptr, 0));
  ASSERT_TRUE(PumpUntil([&] { return m_probe->FindWindow("qm-display-leave") != 0; }));
  PumpFor(100);
  m_probe->MovePointer(60, 50);
  ASSERT_TRUE(PumpUntil([&] { return !wnd.Of(WM_MOUSEMOVE).empty(); })) << "the pointer came in";
  m_probe->MovePointer(400, 300);
  POINT at{};
  ASSERT_TRUE(PumpUntil([&] { return ::GetCursorPos(&at) && at.x == 400; })) << "the pointer left";
  EXPECT_EQ(at.y, 300);
  wnd.received.clear();
  m_probe->MovePointer(70, 60);
  ASSERT_TRUE(PumpUntil([&] { return wnd.Of(WM_MOUSEMOVE).size() >= 2; }));
  std::vector<CPoint> heard;
  for (auto& m : wnd.Of(WM_MOUSEMOVE)) heard.push_back(CPoint(m.lParam));
  EXPECT_EQ(heard, (std::vector<CPoint>{{-32768, -32768}, {30, 20}}));
}

// The loop reads the connection only when something may be waiting. A click
// that the connection read along while it sent a present (a small box goes
// straight out, a large one waits for a reply) is in no socket any more,
// and must still arrive without any other wake-up.
TEST_F(DisplayTest, AClickReadAlongWithAPresentStillArrives) {
  for (const CRect place : {CRect(20, 20, 120, 120), CRect(20, 20, 320, 260)}) {
    CClickWnd wnd;
    const CString title = place.Width() < 128 ? "qm-display-small" : "qm-display-large";
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 60, 200))), title,
                             WS_POPUP | WS_VISIBLE, place, nullptr, 0));
    unsigned long xw = 0;
    ASSERT_TRUE(PumpUntil([&] { return (xw = m_probe->FindWindow(title.GetString())) != 0; }));
    PumpFor(100);
    for (int round = 0; round < 3; ++round) {
      const int x = 10 + round;
      m_probe->Click(xw, x, 30);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the click is on the program's socket
      FillClient(wnd.m_hWnd, CRect(CPoint(0, 0), place.Size()), 0x102030u * static_cast<unsigned>(round + 1));
      PresentPendingDrawing();
      ASSERT_TRUE(PumpUntil([&] { return wnd.lastDown.x == x; }, 2000)) << title.GetString() << ", round " << round;
    }
    wnd.DestroyWindow();
  }
}

}  // namespace
