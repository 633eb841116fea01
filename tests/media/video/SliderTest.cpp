// The sliders' reports to their parent, the painted slider, and the player's
// tool bar.

#include <gtest/gtest.h>

#include <fstream>

#include "media/video/Aviwindow.h"
#include "media/video/Slid.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/controls/BitmapResources.h"
#include "tests/media/video/VideoTestSupport.h"
#include "tests/platform/media/VideoFixture.h"

namespace {

// The parent: what arrived, and where the thumb was when it arrived.
class SliderParent : public CWnd {
 public:
  struct Report {
    UINT message;
    WPARAM wParam;
    int thumbAt;
  };
  std::vector<Report> reports;
  // Set by ClickTrack before the first mouse message. WindowProc reads the thumb through it, so no
  // report may come while it is null.
  CSliderCtrl* slider = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The position is read while the message is being handled, which tells a report sent before
    // the move from one sent after.
    if (message == UM_SLIDERPOS || message == UM_SLIDERDRAG) reports.push_back({message, wParam, slider->GetPos()});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class SliderTest : public MediaWindowTest {
 protected:
  void SetUp() override {
    MediaWindowTest::SetUp();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  }
  void TearDown() override {
    parent.DestroyWindow();
    MediaWindowTest::TearDown();
  }
  // Creates the slider and makes one press and release on it. A failed creation leaves only this
  // function; the caller's check for three reports then stops the test.
  template <typename Slider>
  void ClickTrack(Slider& slider) {
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 244, 32), &parent, 7));
    parent.slider = &slider;
    // A page is a fifth of the range, so the one click below lands on 200.
    slider.SetRange(0, 1000);
    // A click on the track right of the thumb moves it by a page.
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(230, 16));
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(230, 16));
  }
  SliderParent parent;
};

TEST_F(SliderTest, CSlidReportsAfterTheControlMovedCSlid2Before) {
  CSlid after;
  ClickTrack(after);
  ASSERT_EQ(parent.reports.size(), 3u);
  EXPECT_EQ(parent.reports[0].message, UM_SLIDERDRAG);
  EXPECT_EQ(parent.reports[0].wParam, 1u);
  EXPECT_EQ(parent.reports[0].thumbAt, 200);  // the page step happened first
  EXPECT_EQ(parent.reports[1].message, UM_SLIDERPOS);
  EXPECT_EQ(parent.reports[1].wParam, 200u);
  EXPECT_EQ(parent.reports[2].message, UM_SLIDERDRAG);
  EXPECT_EQ(parent.reports[2].wParam, 0u);
  // Removed before a second slider takes the same place and id in the parent.
  after.DestroyWindow();

  parent.reports.clear();
  CSlid2 before;
  ClickTrack(before);
  ASSERT_EQ(parent.reports.size(), 3u);
  EXPECT_EQ(parent.reports[0].message, UM_SLIDERDRAG);
  EXPECT_EQ(parent.reports[0].thumbAt, 0);  // told before the control moved
  EXPECT_EQ(parent.reports[1].message, UM_SLIDERPOS);
  EXPECT_EQ(parent.reports[1].wParam, 200u);
  EXPECT_EQ(parent.reports[2].wParam, 0u);
}

void WriteBmp(const std::string& path, int width, int height, std::uint32_t rgb) {
  // Bitmap rows are padded to a multiple of 4 bytes: width 11 gives 33, stored as 36, while width
  // 244 gives 732 and needs no padding.
  const int stride = (width * 3 + 3) / 4 * 4;
  // Starts as zeros, which serve as the row padding and as the header fields not set below, such
  // as compression 0 for plain pixels.
  std::string bytes(54 + static_cast<std::size_t>(stride) * height, '\0');
  auto put = [&bytes](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, static_cast<std::uint32_t>(bytes.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  // `put` writes the low byte first, which is the blue, green, red order of the file: 0x3060C0 is
  // stored as C0 60 30. A positive height means rows run bottom up, which makes no difference with
  // a single colour.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put(54 + static_cast<std::size_t>(y) * stride + x * 3, rgb, 3);
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(SliderTest, CSlid2PaintsItsTrackAndThumbBitmaps) {
  std::filesystem::create_directories(dir + "/res");
  WriteBmp(dir + "/res/bitmap148.bmp", 244, 32, 0x3060C0);
  WriteBmp(dir + "/res/bitmap147.bmp", 11, 21, 0xE0A020);
  SetBitmapResourceFolder(dir + "/res");
  CSlid2 slider;
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 244, 32), &parent, 7));
  slider.SetRange(0, 100);
  // Half way along, the thumb is clear of the corner pixel sampled for the track.
  slider.SetPos(50);
  slider.Invalidate(FALSE);
  // Paints at once, so the pixels can be read without running the loop.
  slider.UpdateWindow();
  CRect thumb;
  slider.GetThumbRect(&thumb);
  WindowDrawTarget t;
  ASSERT_TRUE(GetWindowDrawTarget(slider.m_hWnd, false, &t));
  {
    std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
    EXPECT_EQ(t.surface->Pixel(t.origin.x + 3, t.origin.y + 3), 0x3060C0u);
    CPoint c = thumb.CenterPoint();
    EXPECT_EQ(t.surface->Pixel(t.origin.x + c.x, t.origin.y + c.y), 0xE0A020u);
  }
  SetBitmapResourceFolder("");
}

TEST_F(SliderTest, ThePlayersToolBarPlaysAndItsSliderSeeks) {
  std::string path = dir + "/clip.avi";
  ASSERT_TRUE(WriteTestVideo(path, "avi", 25));
  CAviwindow player;
  player.m_strPath = path.c_str();
  player.m_nControlBar = 1;
  ASSERT_TRUE(player.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 182), &parent, 0));
  ASSERT_TRUE(player.CreateControlBar());
  CRect bar;
  player.ToolBar().GetWindowRect(&bar);
  player.ScreenToClient(&bar);
  // The control bar takes the bottom 62 rows: the tool bar lies from 120 to 150, and 32 rows stay
  // below it.
  EXPECT_EQ(bar, CRect(0, 182 - 62, 200, 182 - 32));
  EXPECT_EQ(player.ToolBar().GetCount(), 5);

  // The first button is play: the window opens its file and plays.
  CRect button;
  player.ToolBar().GetItemRect(0, &button);
  LPARAM at = MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y);
  player.ToolBar().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  player.ToolBar().SendMessage(WM_LBUTTONUP, 0, at);
  EXPECT_TRUE(player.Video().IsPlaying());

  // Letting the slider's thumb go seeks the video.
  player.Slider().SetRange(0, 1000);
  // The press turns dragging on and pages the thumb; the release turns it off and seeks. With the
  // range equal to the clip's 1000 ms, slider and video positions compare directly.
  player.Slider().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 16));
  EXPECT_TRUE(player.IsDragging());
  player.Slider().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(190, 16));
  EXPECT_FALSE(player.IsDragging());
  EXPECT_EQ(player.GetSeekPos(), player.Slider().GetPos());
  // The mixer clock is not advanced here, so playing does not carry the position past the seek.
  EXPECT_EQ(player.Video().GetPosition(), player.Slider().GetPos());
  // Rules out a match of 0 with 0 after a click that moved nothing.
  EXPECT_GT(player.Slider().GetPos(), 0);
  player.DestroyWindow();
}

}  // namespace
