/*
 * Writes a small looping GIF with giflib, then checks how the animation code loads, times,
 * composes and draws it. The first two tests load the file into a CGifAnimation and query it by
 * time in milliseconds or by frame index, with no window involved. The last one gives the same
 * file to a CGif89a control, moves time on with the shared AudioMixer clock and reads the host
 * surface back. Since the frame on show may lag behind the clock, that test polls ShownFrame
 * before it looks at pixels.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/media/AnimatedGif.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace {

HWND kPage = reinterpret_cast<HWND>(0x40);
constexpr std::uint32_t kBlue = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00;

// An 8×8 GIF that plays twice: all blue (100 ms); a red 4×4 square at (0, 0)
// that is cleared to the background afterwards (300 ms); a green 2×2 square
// at (6, 6) with a transparent corner (a delay of 0: shown for 100 ms).
void WriteTestGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  ASSERT_NE(gif, nullptr);
  GifColorType colors[4] = {{0, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 255, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  // The 89a version has to be chosen before the screen descriptor, because giflib writes the file
  // header there; the loop and graphics control extensions belong to 89a.
  EGifSetGifVersion(gif, true);
  ASSERT_EQ(EGifPutScreenDesc(gif, 8, 8, 8, 0, map), GIF_OK);
  // Sub-block id 1, then the repeat count as a little-endian 16-bit number: 1 repeat after the
  // first showing, hence the two plays expected from Plays().
  unsigned char loop[3] = {1, 1, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
  EGifPutExtensionBlock(gif, 3, loop);
  EGifPutExtensionTrailer(gif);
  struct Part {
    int left, top, size, delay, disposal, color;
  };
  // Delays are in hundredths of a second, so 10 and 30 are 100 ms and 300 ms.
  const Part parts[] = {
      {0, 0, 8, 10, DISPOSE_DO_NOT, 1}, {0, 0, 4, 30, DISPOSE_BACKGROUND, 2}, {6, 6, 2, 0, DISPOSE_DO_NOT, 3}};
  for (const Part& p : parts) {
    // Index 0 is transparent in the green part alone, whose top left pixel is written as 0 below.
    GraphicsControlBlock control{p.disposal, false, p.delay, p.color == 3 ? 0 : NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphics control extension applies to the image that follows it, so it goes out before the
    // image descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    ASSERT_EQ(EGifPutImageDesc(gif, p.left, p.top, p.size, p.size, false, nullptr), GIF_OK);
    for (int y = 0; y < p.size; ++y) {
      GifPixelType row[8];
      for (int x = 0; x < p.size; ++x)
        row[x] = static_cast<GifPixelType>(p.color == 3 && x == 0 && y == 0 ? 0 : p.color);
      EGifPutLine(gif, row, p.size);
    }
  }
  // giflib keeps its own copy of the colour map from the screen descriptor, so this one is still
  // ours to free.
  GifFreeMapObject(map);
  ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

class AnimatedGifTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    path = dir + "/anim.gif";
    WriteTestGif(path);
  }
  std::string path;
};

TEST_F(AnimatedGifTest, FramesFollowTheirDelaysAndLoops) {
  CGifAnimation gif;
  ASSERT_TRUE(gif.Load(path));
  EXPECT_EQ(gif.FrameCount(), 3);
  EXPECT_EQ(gif.Plays(), 2);
  EXPECT_EQ(gif.CycleMs(), 500);
  // One cycle is 100 + 300 + 100 = 500 ms. 650 ms is 150 ms into the second play, so frame 1; 5000
  // ms lies past both plays and stays on the last frame.
  const std::pair<int, int> expected[] = {{0, 0},   {99, 0},  {100, 1}, {399, 1}, {400, 2},
                                          {499, 2}, {500, 0}, {650, 1}, {999, 2}, {5000, 2}};
  for (auto [ms, frame] : expected) EXPECT_EQ(gif.FrameAt(ms), frame) << ms << " ms";
  EXPECT_FALSE(gif.FinishedAt(999));
  EXPECT_TRUE(gif.FinishedAt(1000));
  // The result is a point in time, not a remainder: frame 1 runs from 100 to 400 ms.
  EXPECT_EQ(gif.NextChangeMs(120), 400);
}

TEST_F(AnimatedGifTest, FramesAreComposedWithTheirDisposal) {
  CGifAnimation gif;
  ASSERT_TRUE(gif.Load(path));
  // Frames are stored row by row, 8 pixels wide: (1, 1) is index 9 and (7, 7) is index 63.
  auto at = [](int x, int y) { return static_cast<std::size_t>(y * 8 + x); };
  EXPECT_EQ(gif.Pixels(1)[at(1, 1)], kRed);
  EXPECT_EQ(gif.Pixels(1)[at(5, 5)], kBlue);  // drawn over the first frame
  // The red square was cleared to the background: transparent in frame 2.
  EXPECT_FALSE(gif.Opaque(2)[at(1, 1)]);
  EXPECT_EQ(gif.Pixels(2)[at(5, 5)], kBlue);
  EXPECT_EQ(gif.Pixels(2)[at(7, 7)], kGreen);
  EXPECT_EQ(gif.Pixels(2)[at(6, 6)], kBlue);  // the green square's transparent corner
}

TEST_F(AnimatedGifTest, ControlDrawsTheRunningAnimationIntoItsWindow) {
  CGif89a control;
  ASSERT_TRUE(control.Create(kPage, RECT{20, 30, 40, 50}, 0));
  control.SetProperty(9, path.c_str());
  control.SetProperty(5, 50L);
  ASSERT_TRUE(control.Play());
  // Gives the control up to 500 × 10 ms, about 5 s, to show the frame, and returns as soon as it
  // does.
  auto waitFor = [&](int frame) {
    for (int i = 0; i < 500 && control.ShownFrame() != frame; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return control.ShownFrame() == frame;
  };
  ASSERT_TRUE(waitFor(0));
  // The host puts the page's client area at (10, 10) of its surface.
  auto pixel = [&](int x, int y) {
    // The control sits at (20, 30) in the page, so its pixel (0, 0) is (30, 40) on the surface.
    // The lock keeps the read apart from drawing by others who hold it.
    std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
    return host.surface.Pixel(10 + 20 + x, 10 + 30 + y);
  };
  {
    std::lock_guard<std::recursive_mutex> hold(SurfaceLock());
    // Column 9 is inside the 20-pixel-wide control but outside the 8-pixel-wide picture, so
    // drawing the whole control area would destroy this mark.
    host.surface.SetPixel(10 + 20 + 9, 10 + 30, 0x123456);  // the page beside the picture
  }
  EXPECT_EQ(pixel(1, 1), kBlue);
  AudioMixer::Instance().AdvanceMs(100);
  ASSERT_TRUE(waitFor(1));
  EXPECT_EQ(pixel(1, 1), kRed);
  // 100 + 300 ms brings the clock to 400 ms, where frame 2 begins.
  AudioMixer::Instance().AdvanceMs(300);
  ASSERT_TRUE(waitFor(2));
  EXPECT_EQ(pixel(1, 1), 0u);  // cleared to what lay under the picture, not left red
  EXPECT_EQ(pixel(7, 7), kGreen);
  EXPECT_EQ(pixel(9, 0), 0x123456u);  // outside the picture: untouched
  control.DestroyWindow();
  EXPECT_EQ(control.ShownFrame(), -1);
  CGif89a missing;
  missing.Create(kPage, RECT{0, 0, 8, 8}, 0);
  missing.SetProperty(9, (dir + "/none.gif").c_str());
  EXPECT_FALSE(missing.Play());
}

}  // namespace
