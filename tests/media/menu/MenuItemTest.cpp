// Picture buttons: the frame each kind shows in each state, hit areas of
// every shape, blending with the page behind, the picture rule and sounds.

#include <gtest/gtest.h>

#include <memory>

#include "media/menu/MenuItem.h"
#include "tests/media/menu/MenuTestSupport.h"
#include "tests/support/JpegTestFile.h"
#include "tests/support/TestText.h"

namespace {

constexpr std::uint32_t kBlank = 0x123456;  // the canvas before drawing
const std::vector<std::uint32_t> kFrameColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
constexpr int kW = 6, kH = 4;  // frame size
constexpr int kX = 3, kY = 5;  // where the button is drawn

// The frame a drawn canvas shows at the button (1-based), 0 when nothing was
// drawn, -1 when the frame is not whole or spills outside its place.
int ShownFrame(const Canvas& c) {
  const std::uint32_t first = c.At(kX, kY);
  for (int y = kY; y < kY + kH; ++y)
    for (int x = kX; x < kX + kW; ++x)
      if (c.At(x, y) != first) return -1;
  if (c.At(kX, kY + kH) != kBlank || c.At(kX + kW, kY) != kBlank || c.At(kX, kY - 1) != kBlank) return -1;
  if (first == kBlank) return 0;
  for (std::size_t i = 0; i < kFrameColours.size(); ++i)
    if (first == kFrameColours[i]) return static_cast<int>(i) + 1;
  return -1;
}

class MenuItemTest : public ::testing::Test {
 protected:
  // A button of that kind over a strip of `frames` solid frames.
  std::unique_ptr<CMenuItem> Button(BYTE kind, int frames, BYTE state = 0, BYTE rest = 0, BYTE frameCount = 0,
                                    int extraTop = 0) {
    const std::vector<std::uint32_t> colours(kFrameColours.begin(), kFrameColours.begin() + frames);
    folder.Write("strip.bmp", SolidStrip(kW, kH, colours, extraTop, 0x777777));
    return std::make_unique<CMenuItem>(kind, state, rest, 0, frameCount, "b", folder.Program() + "\\strip.bmp", kX,
                                       kY, 0);
  }
  int DrawOnce(CMenuItem& b) {
    Canvas canvas(20, 20, kBlank);
    b.Draw(&canvas.dc);
    return ShownFrame(canvas);
  }

  TempFolder folder;
  BoxCatcher boxes;
};

TEST_F(MenuItemTest, EachKindShowsTheFrameOfEachState) {
  struct Row {
    BYTE kind;
    int frames;
    int expected[6];  // frame shown in states 0 to 5; 0 draws nothing
  };
  const Row rows[] = {
      {2, 3, {1, 2, 3, 0, 0, 0}},
      {3, 4, {1, 2, 3, 4, 0, 0}},
      {1, 2, {1, 0, 2, 0, 2, 0}},
      {5, 2, {1, 0, 2, 0, 2, 0}},
      {6, 2, {1, 0, 2, 0, 2, 0}},
      {0, 2, {0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    for (BYTE state = 0; state < 6; ++state) {
      SCOPED_TRACE(testing::Message() << "kind " << int(r.kind) << " state " << int(state));
      auto b = Button(r.kind, r.frames, state);
      EXPECT_EQ(DrawOnce(*b), r.expected[state]);
    }
  }
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MenuItemTest, RowsLeftOverAtTheTopAreNeverShown) {
  // 3 frames of 4 rows and 2 more rows on top: frames stay 4 rows high.
  for (BYTE state = 0; state < 3; ++state) {
    auto b = Button(2, 3, state, 0, 0, 2);
    EXPECT_EQ(DrawOnce(*b), state + 1);
  }
}

TEST_F(MenuItemTest, AnimatedStripStepsAndRestsOnItsFirstFrame) {
  auto b = Button(4, 3, 1, 0, 3);  // rest state 0, moving in state 1
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) shown.push_back(DrawOnce(*b));
  b->m_nState = 0;
  shown.push_back(DrawOnce(*b));
  shown.push_back(DrawOnce(*b));
  b->m_nState = 1;
  shown.push_back(DrawOnce(*b));
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 1, 1, 2}));

  auto single = Button(4, 1, 1, 0, 1);
  EXPECT_EQ(DrawOnce(*single), 1);
  EXPECT_EQ(DrawOnce(*single), 1);

  // A strip that claims no frames is drawn as one frame.
  auto none = Button(4, 1, 1, 0, 0);
  EXPECT_EQ(DrawOnce(*none), 1);
  EXPECT_EQ(DrawOnce(*none), 1);
}

TEST_F(MenuItemTest, MissingPictureIsReportedAndTheButtonDrawsNothing) {
  CMenuItem b(2, 0, 0, 0, 0, "b", folder.Program() + "\\Missing.BMP", kX, kY, 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  CString path = folder.Program() + "\\missing.bmp";
  path.MakeLower();
  CString expected;
  expected.Format("BMP文件%s不能打开.", path);
  EXPECT_EQ(CString(boxes.texts[0].c_str()), expected);
  EXPECT_EQ(DrawOnce(b), 0);
  // Kind 0 never looks for its picture.
  CMenuItem plain(0, 0, 0, 0, 0, "b", folder.Program() + "\\missing.bmp", kX, kY, 0);
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(MenuItemTest, PictureRuleTakesTheJpegTwinAndLowerCasesNames) {
  folder.Write("only.jpg", JpegBytes(8, 6, 200, 10, 10));
  CMenuItem twin(2, 0, 0, 0, 0, "b", folder.Program() + "\\Only.BMP", 0, 0, 0);
  EXPECT_EQ(twin.GetDimensions(), CSize(8, 6));

  folder.Write("shot.jpg", JpegBytes(5, 9, 10, 200, 10));
  CMenuItem upper(2, 0, 0, 0, 0, "b", folder.Program() + "\\SHOT.JPG", 0, 0, 0);
  EXPECT_EQ(upper.GetDimensions(), CSize(5, 9));

  // When both exist the name itself is read.
  folder.Write("both.bmp", SolidStrip(3, 2, {0xFF0000, 0x00FF00}));
  folder.Write("both.jpg", JpegBytes(8, 8, 0, 0, 0));
  CMenuItem both(1, 0, 0, 0, 0, "b", folder.Program() + "\\both.bmp", 0, 0, 0);
  EXPECT_EQ(both.GetDimensions(), CSize(3, 4));
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MenuItemTest, HitAreasOfEveryShape) {
  struct Probe {
    int x, y;
    bool inside;
  };
  struct Row {
    const char* name;
    BYTE shape;
    std::vector<POINT> points;
    std::vector<Probe> probes;
  };
  const Row rows[] = {
      {"rectangle", 0, {{10, 20}, {30, 40}}, {{10, 20, true}, {29, 39, true}, {30, 30, false}, {20, 40, false}, {9, 25, false}}},
      {"inverted rectangle", 0, {{30, 40}, {10, 20}}, {{10, 20, true}, {29, 39, true}, {30, 39, false}}},
      {"ellipse", 1, {{0, 0}, {40, 20}}, {{20, 10, true}, {1, 1, false}, {38, 18, false}, {2, 10, true}, {40, 10, false}}},
      // A U: the notch between the arms is outside.
      {"concave polygon", 2, {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},
       {{5, 20, true}, {25, 20, true}, {15, 20, false}, {15, 5, true}, {35, 5, false}}},
      // A pentagram filled even-odd: its centre is outside.
      {"pentagram", 2, {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {20, 90}}, {{50, 50, false}, {50, 10, true}, {10, 37, true}}},
      // Far off any page: kept within 16-bit coordinates, so it is made at once.
      {"huge triangle", 2, {{0, 0}, {2000000000, 0}, {0, 2000000000}}, {{10, 10, true}, {-1, 5, false}}},
      {"huge ellipse", 1, {{-2000000000, -2000000000}, {2000000000, 2000000000}}, {{0, 0, true}, {400, 300, true}}},
      {"shape 3", 3, {{0, 0}, {30, 0}, {30, 30}}, {{10, 5, false}, {0, 0, false}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CMenuItem b;
    b.m_nShape = r.shape;
    b.m_nPointCount = static_cast<BYTE>(r.points.size());
    for (std::size_t i = 0; i < r.points.size(); ++i) b.m_points[i] = r.points[i];
    b.MakeHitArea();
    for (const Probe& p : r.probes) EXPECT_EQ(b.HitTest(p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
  }
  CMenuItem empty;
  EXPECT_FALSE(empty.HitTest(0, 0));
}

constexpr std::uint32_t kKey = 0xB09BB0;  // RGB(176,155,176)

// Background pixel (x, y): unique per position.
std::uint32_t Back(int x, int y) { return 0x400000 | static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y); }

// Pixel (x, y) of a picture, y from the top.
std::uint32_t PixelOf(const CDib& dib, int x, int y) {
  const int h = dib.m_pHeader->biHeight;
  const BYTE* p = dib.m_pBits + Stride(dib.m_pHeader->biWidth, 24) * static_cast<std::size_t>(h - 1 - y) + 3 * x;
  return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

TEST_F(MenuItemTest, BlendingReplacesExactlyTheKeyPixelsByThePageBehind) {
  // Two frames of 4 x 3; the left half of each frame is key colour, and one
  // pixel is a near miss. Placed at (4, 1) over an 6 x 4 page, columns 2
  // and 3 lie outside the page.
  const int w = 4, h = 3;
  auto strip = Bmp24(w, 2 * h, [](int x, int y) -> std::uint32_t {
    if (x == 0 && y == 1) return 0xB09BB1;
    return x < 2 || x == 3 ? kKey : 0x00AA00;
  });
  folder.Write("key.bmp", strip);
  folder.Write("page.bmp", Bmp24(6, 4, Back));
  CMenuItem b(1, 0, 0, 0, 0, "b", folder.Program() + "\\key.bmp", 4, 1, 0);
  b.BlendWithBackground(folder.Program() + "\\page.bmp");

  for (int frame = 0; frame < 2; ++frame)
    for (int t = 0; t < h; ++t)
      for (int c = 0; c < w; ++c) {
        SCOPED_TRACE(testing::Message() << "frame " << frame << " row " << t << " column " << c);
        const std::uint32_t before = c == 0 && frame * h + t == 1 ? 0xB09BB1 : (c < 2 || c == 3 ? kKey : 0x00AA00);
        const int pageX = 4 + c, pageY = 1 + t;
        const bool replaced = before == kKey && pageX < 6 && pageY < 4;
        EXPECT_EQ(PixelOf(b, c, frame * h + t), replaced ? Back(pageX, pageY) : before);
      }

  // Blending again over another page starts from the file, not from the first blend.
  folder.Write("page2.bmp", Bmp24(6, 4, [](int, int) { return 0x0000EE; }));
  b.BlendWithBackground(folder.Program() + "\\page2.bmp");
  EXPECT_EQ(PixelOf(b, 1, 0), 0x0000EEu);
}

TEST_F(MenuItemTest, BlendingLeavesOtherDepthsAndMissingPagesAlone) {
  // An 8-bit strip whose palette holds the key colour.
  BmpLayout bmp;
  bmp.width = 4;
  bmp.height = 2;
  bmp.bitCount = 8;
  bmp.colorsUsed = 2;
  bmp.table = {RGBQUAD{176, 155, 176, 0}, RGBQUAD{0, 0, 0, 0}};
  bmp.bits.assign(Stride(4, 8) * 2, 0);
  folder.Write("eight.bmp", bmp.Build());
  folder.Write("page.bmp", Bmp24(8, 8, Back));
  CMenuItem eight(1, 0, 0, 0, 0, "b", folder.Program() + "\\eight.bmp", 0, 0, 0);
  eight.BlendWithBackground(folder.Program() + "\\page.bmp");
  ASSERT_NE(eight.m_pBits, nullptr);
  EXPECT_EQ(eight.m_pBits[0], 0);
  EXPECT_EQ(eight.m_pColorTable[0].rgbRed, 176);

  folder.Write("key.bmp", Bmp24(2, 2, [](int, int) { return kKey; }));
  CMenuItem b(1, 0, 0, 0, 0, "b", folder.Program() + "\\key.bmp", 0, 0, 0);
  b.BlendWithBackground(folder.Program() + "\\nothing.bmp");
  EXPECT_EQ(PixelOf(b, 0, 0), kKey);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(MenuItemTest, SoundsGoToThePlayerWhenTheSwitchIsOn) {
  SoundRecorder sounds;
  TestApp app;
  CMenuItem b;
  b.m_strHoverSound = "\\wav\\over.wav";
  b.m_strPressSound = "\\wav\\press.wav";
  b.PlayHoverSound(&app);
  b.PlayPressSound(&app);
  app.m_bSoundOn = 0;
  b.PlayHoverSound(&app);
  b.PlayPressSound(&app);
  app.m_bSoundOn = 1;
  b.m_strHoverSound = "none";
  b.m_strPressSound.Empty();
  b.PlayHoverSound(&app);
  b.PlayPressSound(&app);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"\\wav\\over.wav", "\\wav\\press.wav"}));
}

}  // namespace
