// The text objects on a device context: the font they ask for, the colour
// and place of the pixels they cover (never glyph shapes), the artistic
// text's fills, its white-text key and its effect, and the text-output helper.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/TextObjects.h"
#include "platform/gdi/GdiClasses.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/support/TestText.h"

namespace {

constexpr std::uint32_t kGround = 0x405060;

// Runs the artistic text's effect to its end; the number of ticks taken.
int RunEffect(CQMText2& text, CDC* dc) {
  int ticks = 0;
  while (text.m_bEffectRunning && ticks < 10000) {
    text.DrawWithEffect(dc);
    ++ticks;
  }
  return ticks;
}

TEST(TextObject, DrawsInTheDocumentsFontColourAndRectangle) {
  PageFixture page;
  page.Load(kHeader10 + "<QMText,t,20,30,300,90,255,16777215,1,0,1,-24,0,0,0,700,0,0,0,134,0,0,0,2,黑体,1,>单词 word</QMText>");
  auto* text = page.At<CQMText>(0);
  ASSERT_NE(text, nullptr);
  text->m_bShown = 1;
  Canvas c(400, 200, kGround);
  FontRequests fonts;
  EXPECT_EQ(text->Draw(&c.dc), 0);
  ASSERT_EQ(fonts.seen.size(), 1u);
  EXPECT_EQ(fonts.seen[0].lfHeight, -24);
  EXPECT_EQ(fonts.seen[0].lfWeight, 700);
  EXPECT_EQ(fonts.seen[0].lfCharSet, 134);
  EXPECT_STREQ(fonts.seen[0].lfFaceName, "黑体");
  // Red letters, left and top aligned in the rectangle, about one em high.
  const CRect red = c.BoxOfColour(0xFF0000);
  ASSERT_FALSE(red.IsRectEmpty());
  EXPECT_TRUE(CRect(20, 30, 300, 90).PtInRect(red.TopLeft()));
  EXPECT_LE(red.right, 300);
  EXPECT_LT(red.left, 26);
  EXPECT_LT(red.top, 40);
  EXPECT_GE(red.Height(), 12);
  EXPECT_LE(red.bottom, 30 + 30);
  // Nothing drawn outside the rectangle.
  const CRect touched = c.BoxOf([](std::uint32_t p) { return p != kGround; });
  EXPECT_GE(touched.left, 20);
  EXPECT_GE(touched.top, 30);
  EXPECT_LE(touched.right, 300);
  EXPECT_LE(touched.bottom, 90);
}

TEST(TextObject, AlignmentFlagsPlaceTheText) {
  struct Case {
    UINT format;
    int expectLeftThird;  // 0 left, 1 middle, 2 right
    int expectRow;        // 0 top, 1 middle, 2 bottom
  } cases[] = {
      {DT_LEFT | DT_SINGLELINE, 0, 0},
      {DT_CENTER | DT_SINGLELINE | DT_VCENTER, 1, 1},
      {DT_RIGHT | DT_SINGLELINE | DT_BOTTOM, 2, 2},
  };
  for (const Case& k : cases) {
    CQMText text(nullptr);
    text.m_bShown = 1;
    text.m_rcObj = CRect(0, 0, 300, 90);
    text.m_strText = "abc";
    text.m_nFormat = k.format;
    text.m_crText = RGB(0, 0, 255);
    Canvas c(300, 90, kGround);
    ASSERT_EQ(text.Draw(&c.dc), 0);
    const CRect box = c.BoxOfColour(0x0000FF);
    ASSERT_FALSE(box.IsRectEmpty()) << k.format;
    EXPECT_EQ(box.CenterPoint().x / 100, k.expectLeftThird) << k.format;
    EXPECT_EQ(box.CenterPoint().y / 30, k.expectRow) << k.format;
  }
}

TEST(TextObject, HiddenDrawsNothing) {
  CQMText text(nullptr);
  text.m_rcObj = CRect(0, 0, 100, 40);
  text.m_strText = "hidden";
  Canvas c(100, 40, kGround);
  FontRequests fonts;
  EXPECT_EQ(text.Draw(&c.dc), 3);
  EXPECT_TRUE(fonts.seen.empty());
  EXPECT_EQ(c.Count([](std::uint32_t p) { return p != kGround; }), 0);
}

// "&" is printed, not taken as the prefix of an underlined letter: in the
// fixed-width face three characters take three cells.
TEST(TextObject, AmpersandIsPrinted) {
  CQMText text(nullptr);
  text.m_bShown = 1;
  text.m_rcObj = CRect(0, 0, 200, 40);
  text.m_lfFont.lfHeight = -20;
  text.m_strText = "W&W";
  Canvas c(200, 40, kGround);
  text.Draw(&c.dc);
  const CRect ink = c.BoxOfColour(0x000000);
  EXPECT_GT(ink.Width(), 2 * 10 + 4);  // more than two half-em cells
}

TEST(TextObject, WordWrapBreaksLinesInANarrowRectangle) {
  int heights[2] = {0, 0};
  for (int wrap = 0; wrap < 2; ++wrap) {
    CQMText text(nullptr);
    text.m_bShown = 1;
    text.m_rcObj = CRect(0, 0, 70, 200);
    text.m_lfFont.lfHeight = -16;
    text.m_strText = "one two three 四五六七八九";
    text.m_bWordWrap = wrap;
    Canvas c(300, 200, kGround);
    text.Draw(&c.dc);
    heights[wrap] = c.BoxOfColour(0x000000).Height();
  }
  EXPECT_LE(heights[0], 18);
  EXPECT_GE(heights[1], 3 * 16);
}

TEST(ExpressionObject, DrawsNothing) {
  CQMExpression expression(nullptr);
  expression.m_bShown = 1;
  expression.m_rcObj = CRect(0, 0, 100, 40);
  expression.m_strText = "1+1";
  Canvas c(100, 40, kGround);
  FontRequests fonts;
  EXPECT_EQ(expression.Draw(&c.dc), 0);
  EXPECT_TRUE(fonts.seen.empty());
  EXPECT_EQ(c.Count([](std::uint32_t p) { return p != kGround; }), 0);
}

void SetUpArt(CQMText2& art, COLORREF colour, int fillStyle = 0) {
  art.m_bShown = 1;
  art.m_rcObj = CRect(10, 10, 210, 70);
  art.m_lfFont.lfHeight = -40;
  art.m_lfFont.lfWeight = 700;
  art.m_lfFont.lfFaceName = "黑体";
  art.m_crText = colour;
  art.m_nFillStyle = fillStyle;
  art.m_strText = "ABC 词";
  art.m_nEffect = 5;
  art.m_nEffectDuration = 1;
}

TEST(ArtText, RevealsItsLettersOverWhatIsBelow) {
  struct Case {
    COLORREF colour;
  } cases[] = {{RGB(200, 30, 30)}, {RGB(255, 255, 255)}, {RGB(0, 0, 0)}};
  for (const Case& k : cases) {
    CQMText2 art(nullptr);
    SetUpArt(art, k.colour);
    Canvas c(220, 80, kGround);
    EXPECT_EQ(art.Draw(&c.dc), 0);
    EXPECT_EQ(art.m_picEffect.m_crKey, k.colour == 0xFFFFFF ? 0x000000u : 0xFFFFFFu);
    // Nothing shows before the first tick; then the letters come in from the left.
    EXPECT_EQ(c.Count([](std::uint32_t p) { return p != kGround; }), 0);
    for (int i = 0; i < 3; ++i) art.DrawWithEffect(&c.dc);
    const CRect early = c.BoxOfColour(Px(k.colour));
    const int ticks = RunEffect(art, &c.dc);
    EXPECT_GT(ticks, 2);
    const CRect letters = c.BoxOfColour(Px(k.colour));
    ASSERT_FALSE(letters.IsRectEmpty()) << k.colour;
    EXPECT_LT(early.right, letters.right) << k.colour;
    EXPECT_TRUE(CRect(10, 10, 210, 70).PtInRect(letters.TopLeft()));
    // The rendering's background (white, or black for white text) is keyed out:
    // every pixel is the text colour or the ground it was drawn over.
    EXPECT_EQ(c.Count([&](std::uint32_t p) { return p != kGround && p != Px(k.colour); }), 0) << k.colour;
    EXPECT_EQ(art.Redraw(&c.dc), 0);
  }
}

TEST(ArtText, FontIsTurnedByTheAngle) {
  CQMText2 art(nullptr);
    SetUpArt(art, RGB(0, 0, 200));
  art.m_nAngle = 30;
  Canvas c(220, 80, kGround);
  FontRequests fonts;
  art.Draw(&c.dc);
  ASSERT_EQ(fonts.seen.size(), 1u);
  EXPECT_EQ(fonts.seen[0].lfEscapement, 300);
  EXPECT_EQ(fonts.seen[0].lfOrientation, 300);
  EXPECT_EQ(fonts.seen[0].lfClipPrecision, CLIP_LH_ANGLES);
  EXPECT_EQ(fonts.seen[0].lfHeight, -40);
}

// Patterned fills ask the resources for their bitmap; unknown styles draw solid.
TEST(ArtText, FillStylesUseTheirBrushes) {
  std::vector<UINT> asked;
  SetBitmapResourceLoader([&](UINT id) -> HBITMAP {
    asked.push_back(id);
    const std::uint8_t rows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    return CreateBitmap(8, 8, 1, 1, rows);
  });
  struct Case {
    int style;
    std::vector<UINT> bitmaps;
    bool solid;  // every letter pixel in the text colour
  } cases[] = {{0, {}, true}, {12, {}, true}, {7, {145}, false}, {8, {146}, false}, {2, {}, false}, {9, {}, false}};
  int solidCount = 0;
  for (const Case& k : cases) {
    asked.clear();
    CQMText2 art(nullptr);
    SetUpArt(art, RGB(0, 0, 200), k.style);
    art.m_nEffect = 0;
    Canvas c(220, 80, kGround);
    art.Draw(&c.dc);
    RunEffect(art, &c.dc);
    EXPECT_EQ(asked, k.bitmaps) << k.style;
    const int ink = c.Count([](std::uint32_t p) { return p == 0x0000C8; });
    EXPECT_GT(ink, 0) << k.style;
    if (k.style == 0) solidCount = ink;
    if (k.solid) {
      EXPECT_EQ(ink, solidCount) << k.style;
    } else {
      // Hatched, patterned and hollow letters leave holes: the ground shows through.
      EXPECT_LT(ink, solidCount) << k.style;
    }
  }
  SetBitmapResourceLoader({});
}

// Gradient bands: the switched channel varies over the letters, the others
// keep the text colour's.
TEST(ArtText, GradientVariesTheSwitchedChannel) {
  CQMText2 art(nullptr);
    SetUpArt(art, RGB(0, 40, 80));
  art.m_bGradRed = 1;
  art.m_nEffect = 0;
  Canvas c(220, 80, kGround);
  art.Draw(&c.dc);
  RunEffect(art, &c.dc);
  std::vector<int> reds;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 220; ++x) {
      const std::uint32_t p = c.At(x, y);
      if (p == kGround) continue;
      EXPECT_EQ(p & 0xFFFF, 0x2850u) << x << "," << y;
      reds.push_back(static_cast<int>(p >> 16));
    }
  ASSERT_FALSE(reds.empty());
  EXPECT_GT(*std::max_element(reds.begin(), reds.end()) - *std::min_element(reds.begin(), reds.end()), 30);
}

TEST(ArtText, WaitFlagHiddenAndRedrawResults) {
  Canvas c(220, 80, kGround);
  CQMText2 noWait(nullptr);
    SetUpArt(noWait, RGB(0, 0, 200));
  EXPECT_EQ(noWait.Redraw(&c.dc), 1);  // not prepared yet
  EXPECT_EQ(noWait.Draw(&c.dc), 0);
  EXPECT_EQ(noWait.Redraw(&c.dc), 1);  // effect still runs
  CQMText2 wait(nullptr);
    SetUpArt(wait, RGB(0, 0, 200));
  wait.m_bEffectWait = 1;
  EXPECT_EQ(wait.Draw(&c.dc), 1);
  CQMText2 hidden(nullptr);
    SetUpArt(hidden, RGB(0, 0, 200));
  hidden.m_bShown = 0;
  hidden.m_bEffectWait = 1;
  Canvas untouched(220, 80, kGround);
  EXPECT_EQ(hidden.Draw(&untouched.dc), 3);
  EXPECT_EQ(hidden.m_bEffectRunning, 0);
  EXPECT_EQ(hidden.DrawWithEffect(&untouched.dc), 0);
  EXPECT_EQ(hidden.Redraw(&untouched.dc), 1);
  EXPECT_EQ(untouched.Count([](std::uint32_t p) { return p != kGround; }), 0);
}

TEST(TextOutput, SymbolsAskForATallerFont) {
  struct Case {
    const char* text;
    bool tall;
  } cases[] = {{"Φ", true}, {"\xAA\xC1", true}, {"\xAA\xC2", true}, {"a", false}, {"ΦΦ", false}};
  for (const Case& k : cases) {
    CCOut out;
    out.m_crText = RGB(0, 128, 0);
    Canvas c(100, 40, kGround);
    FontRequests fonts;
    const int width = out.DrawText(5, 5, k.text, &c.dc);
    ASSERT_EQ(fonts.seen.size(), 1u);
    const LOGFONT& lf = fonts.seen[0];
    EXPECT_EQ(lf.lfHeight, k.tall ? 18 : 16) << k.text;
    EXPECT_EQ(lf.lfWeight, 300);
    EXPECT_EQ(lf.lfCharSet, 134);
    EXPECT_EQ(lf.lfPitchAndFamily, 2);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    EXPECT_GT(width, 0) << k.text;
    if (std::strcmp(k.text, "a") == 0 || std::strcmp(k.text, "Φ") == 0) {
      const CRect ink = c.BoxOfColour(0x008000);
      ASSERT_FALSE(ink.IsRectEmpty()) << k.text;
      EXPECT_GE(ink.left, 5);
      EXPECT_LE(ink.right, 5 + width);
    }
  }
}

}  // namespace
