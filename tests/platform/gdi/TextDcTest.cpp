/*
 * Draws text through device contexts and judges it by the pixels, extents and positions that
 * result. A typical test starts from a white Canvas, selects a font with SelectSong, draws in
 * kInk, then counts exact colours or measures the ink with InkBox. Exact colours can be compared
 * because text on a memory context is aliased; the window test attaches a Surface directly and
 * looks for blended pixels instead. The path tests record letters as outlines and check filling
 * and clipping against each other. The font belongs to the test and has to outlive the drawing
 * done with it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/gdi/Canvas.h"

namespace {

constexpr COLORREF kInk = RGB(220, 20, 20);
constexpr COLORREF kPaper = RGB(255, 255, 255);

// Returns the smallest box around the pixels of exactly this colour, with right and bottom
// exclusive: a single pixel at (5, 6) gives (5, 6, 6, 7). The box starts inside out so that the
// first match sets all four edges. With no match it stays inside out and still satisfies bounds
// such as left >= 5 or right <= 77, so proof that something was drawn has to come from a pixel
// count.
CRect InkBox(Canvas& c, COLORREF ink) {
  CRect box(10000, 10000, -1, -1);
  for (int y = 0; y < c.Pixels().Height(); ++y)
    for (int x = 0; x < c.Pixels().Width(); ++x)
      if (c.At(x, y) == ink) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// The caller passes in the font because the context keeps using it after this returns. A negative
// height asks for an em of that many pixels, and the escapement, in tenths of a degree, also
// serves as the orientation. A failed ASSERT_TRUE leaves only this helper: the test is marked
// failed but runs on with the font the context had before.
void SelectSong(CDC& dc, CFont& font, int height, int escapement = 0) {
  ASSERT_TRUE(font.CreateFont(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "宋体"));
  dc.SelectObject(&font);
}

TEST(TextOnContexts, MemoryContextTextIsAliasedAndInsideItsExtent) {
  Canvas c(200, 40, kPaper);
  CFont font;
  SelectSong(c.dc, font, -16);
  c.dc.SetTextColor(kInk);
  c.dc.SetBkMode(TRANSPARENT);
  const CString text = "单词量=42";
  ASSERT_TRUE(c.dc.TextOut(5, 6, text));
  CSize extent = c.dc.GetTextExtent(text);
  EXPECT_EQ(extent.cy, 16);
  EXPECT_EQ(extent.cx, 3 * 16 + 3 * 8);  // three Chinese characters, three half-width ASCII
  // Ink and paper together account for all 8000 pixels, so no blended shade exists anywhere; this
  // is the check for aliasing.
  EXPECT_EQ(c.Count(kInk) + c.Count(kPaper), 200 * 40);
  EXPECT_GT(c.Count(kInk), 60);
  CRect box = InkBox(c, kInk);
  EXPECT_GE(box.left, 5);
  EXPECT_GE(box.top, 6);
  EXPECT_LE(box.right, 5 + extent.cx);
  EXPECT_LE(box.bottom, 6 + extent.cy);
}

// Lines of Latin words in the Chinese face stack one em apart: the descenders
// of one line and the ascenders of the next keep a blank row between them,
// and each letter stays inside its half-em cell.
TEST(TextOnContexts, LatinLinesOfTheChineseFaceKeepAGap) {
  for (int height : {-14, -16, -18, -24}) {
    SCOPED_TRACE(height);
    const int em = -height;
    // Each text gets a canvas of its own, so the ink boxes of two lines can be compared even if
    // their strokes would touch or overlap on a shared one.
    auto ink = [&](const char* text, int lineTop) {
      Canvas c(8 * em, 4 * em, kPaper);
      CFont font;
      SelectSong(c.dc, font, height);
      c.dc.SetTextColor(kInk);
      c.dc.SetBkMode(TRANSPARENT);
      CRect rect(0, lineTop, 8 * em, 4 * em);
      // The returned height is the line height. It equals the em, which is why the second line
      // below is placed at exactly em.
      EXPECT_EQ(c.dc.DrawText(CString(text), &rect, DT_LEFT | DT_NOPREFIX), em);
      return InkBox(c, kInk);
    };
    // The first text has descenders and the second has ascenders, the pair that comes closest
    // together.
    const CRect first = ink("gjyq", 0), second = ink("fhlk", em);
    // As bottom is exclusive, the difference is the number of blank rows: ink ending in row 14
    // gives bottom 15, and a next line starting in row 16 leaves row 15 blank.
    EXPECT_GE(second.top - first.bottom, 1) << "a blank row between the lines";
    for (const char* letter : {"g", "f", "h", "l", "W", "M"}) {
      SCOPED_TRACE(letter);
      const CRect box = ink(letter, 0);
      EXPECT_GE(box.left, 0);
      EXPECT_LE(box.right, em / 2);
    }
  }
}

// Lines of Chinese one em apart keep two blank rows between them, in both
// Chinese faces (with one, strokes reaching the edges of their cells made the
// lines of a paragraph look joined); their characters keep the em as their
// advance.
TEST(TextOnContexts, ChineseLinesKeepAGap) {
  const char* text = "我们每天学习英语单词按钮声音翻页表";
  for (const char* face : {"宋体", "黑体"}) {
    for (int height : {-12, -14, -16, -18, -24}) {
      SCOPED_TRACE(testing::Message() << face << " " << height);
      const int em = -height;
      auto ink = [&](int lineTop) {
        Canvas c(20 * em, 4 * em, kPaper);
        CFont font;
        // EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion can't be used in a lambda
        // that returns a value.
        EXPECT_TRUE(font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, face));
        c.dc.SelectObject(&font);
        c.dc.SetTextColor(kInk);
        c.dc.SetBkMode(TRANSPARENT);
        // The text has 17 characters of one em each, so the blank rows are not bought by changing
        // the advance. The canvas is 20 em wide and holds the whole line.
        EXPECT_EQ(c.dc.GetTextExtent(CString(text)).cx, 17 * em);
        c.dc.TextOut(0, lineTop, CString(text));
        return InkBox(c, kInk);
      };
      const CRect first = ink(0), second = ink(em);
      EXPECT_GE(second.top - first.bottom, 2) << "blank rows between the lines";
    }
  }
}

TEST(TextOnContexts, OpaqueBackgroundFillsTheCell) {
  Canvas c(100, 30, kPaper);
  CFont font;
  SelectSong(c.dc, font, -16);
  c.dc.SetTextColor(kInk);
  c.dc.SetBkColor(RGB(0, 0, 255));
  c.dc.TextOut(3, 3, CString("ab"));
  // Two half-width letters make a cell of 16 by 16 pixels. The sum is exact, so it fails both when
  // the background leaves a hole and when it spills out of the cell.
  EXPECT_EQ(c.Count(RGB(0, 0, 255)) + c.Count(kInk), 16 * 16);
  EXPECT_NE(c.At(3, 3), kPaper);
  EXPECT_EQ(c.At(3 + 16, 3), kPaper);
}

TEST(TextOnContexts, CurrentPositionAndDefaultFont) {
  Canvas c(200, 40, kPaper);
  // The default font of a context draws Chinese (the missing-picture message uses it).
  TEXTMETRIC tm{};
  // No font has been selected here, so the metrics and the text below come from the font a new
  // context starts with.
  ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight, 16);
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.TextOut(0, 0, CString("BMP文件a.bmp不能打开."));
  EXPECT_GT(c.Count(RGB(0, 0, 0)), 50);
  // With TA_UPDATECP, TextOut ignores the coordinates passed to it, starts at the current position
  // and moves that position on by the width of the text. The 0, 0 below therefore has no effect,
  // and y stays at 20.
  c.dc.SetTextAlign(TA_UPDATECP);
  c.dc.MoveTo(10, 20);
  c.dc.TextOut(0, 0, CString("ab"));
  EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(10 + c.dc.GetTextExtent(CString("ab")).cx, 20));
}

TEST(TextOnContexts, DrawTextFollowsTheWindowOrigin) {
  Canvas c(200, 60, kPaper);
  CFont font;
  SelectSong(c.dc, font, -16);
  c.dc.SetTextColor(kInk);
  c.dc.SetBkMode(TRANSPARENT);
  // Logical (100, 100) now falls on device (0, 0), so logical (110, 110) is device (10, 10).
  c.dc.SetWindowOrg(100, 100);
  CRect calc(110, 110, 300, 110);
  EXPECT_EQ(c.dc.DrawText(CString("单词"), &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX), 16);
  // DT_CALCRECT keeps the top left corner and fits the rest: two characters of 16 give 110 + 32 =
  // 142, and one line gives 110 + 16 = 126.
  EXPECT_EQ(calc, CRect(110, 110, 142, 126));
  CRect cell(110, 110, 210, 150);
  c.dc.DrawText(CString("单词"), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  CRect box = InkBox(c, kInk);  // device: the cell is (10, 10, 110, 50)
  // The text is 32 by 16 in a cell of 100 by 40, so the margins are (100 - 32) / 2 = 34 and (40 -
  // 16) / 2 = 12. The ink has to lie within 34 to 66 across and 12 to 28 down, counted from the
  // corner of the cell.
  EXPECT_GE(box.left, 10 + 34);
  EXPECT_LE(box.right, 10 + 66);
  EXPECT_GE(box.top, 10 + 12);
  EXPECT_LE(box.bottom, 10 + 28);
}

TEST(TextOnContexts, WindowTextIsSmoothedAndClipped) {
  Surface screen(120, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) screen.SetPixel(x, y, 0xFFFFFF);
  CDC dc;
  // The clip covers only the left half of the surface. Six characters of 24 pixels starting at x =
  // 2 would run to 146, so the text crosses the clip edge at 60.
  dc.AttachSurface(&screen, CPoint(0, 0), CRect(0, 0, 60, 40), nullptr);
  CFont font;
  SelectSong(dc, font, -24);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(2, 2, CString("单词单词单词"));
  int blended = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      std::uint32_t p = screen.Pixel(x, y);
      // The default text colour is black, so a pixel that is neither black nor white must be a
      // mixture of the two.
      blended += p != 0 && p != 0xFFFFFF;
      outside += x >= 60 && p != 0xFFFFFF;
    }
  EXPECT_GT(blended, 0);
  EXPECT_EQ(outside, 0);
}

// The letters of a path: filled, and used as a clip for a square.
TEST(TextPaths, SquareClippedToTextMatchesTheFilledText) {
  // Between BeginPath and EndPath the text is recorded as outlines instead of being painted. The
  // path stays in the context for the FillPath or SelectClipPath that follows.
  auto makePath = [](Canvas& c, CFont& font) {
    SelectSong(c.dc, font, -40);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.BeginPath();
    c.dc.TextOut(4, 4, CString("田A"));
    c.dc.EndPath();
  };
  Canvas filled(80, 50, kPaper), clipped(80, 50, kPaper);
  CFont f1, f2;
  makePath(filled, f1);
  EXPECT_EQ(filled.Count(kPaper), 80 * 50);  // recording drew nothing
  CBrush brush(kInk);
  filled.dc.SelectObject(&brush);
  filled.dc.SelectStockObject(NULL_PEN);
  filled.dc.SetPolyFillMode(WINDING);
  ASSERT_TRUE(filled.dc.FillPath());
  makePath(clipped, f2);
  clipped.dc.SetPolyFillMode(WINDING);
  ASSERT_TRUE(clipped.dc.SelectClipPath(RGN_AND));
  // The rectangle covers the whole canvas, so the clip alone shapes the result.
  clipped.dc.FillSolidRect(0, 0, 80, 50, kInk);
  clipped.dc.SelectClipRgn(nullptr);  // reading pixels outside the clip gives CLR_INVALID
  int ink = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 80; ++x) {
      ASSERT_EQ(filled.At(x, y), clipped.At(x, y)) << x << "," << y;
      ink += filled.At(x, y) == kInk;
    }
  EXPECT_GT(ink, 200);
  // The square of the character 田 has holes: its counters stay unpainted.
  EXPECT_LT(ink, 40 * 36);
}

TEST(TextPaths, HatchedTextOutlinedAndFilled) {
  Canvas solid(80, 50, kPaper), hatched(80, 50, kPaper);
  CFont f1, f2;
  for (Canvas* c : {&solid, &hatched}) {
    // The two contexts each keep their font selected after the loop, so each needs its own object,
    // living outside the loop.
    CFont& f = c == &solid ? f1 : f2;
    SelectSong(c->dc, f, -40);
    c->dc.SetBkMode(TRANSPARENT);
    c->dc.SetPolyFillMode(WINDING);
    c->dc.BeginPath();
    c->dc.TextOut(4, 4, CString("A"));
    c->dc.EndPath();
  }
  CBrush full(kInk);
  // The plain filled letter serves as a mask: it tells which pixels of the hatched canvas lie
  // inside the outline.
  solid.dc.SelectObject(&full);
  solid.dc.SelectStockObject(NULL_PEN);
  solid.dc.FillPath();
  CBrush hatch(HS_DIAGCROSS, kInk);
  CPen outline(PS_SOLID, 1, RGB(0, 0, 255));
  hatched.dc.SelectObject(&hatch);
  hatched.dc.SelectObject(&outline);
  ASSERT_TRUE(hatched.dc.StrokeAndFillPath());
  int lines = 0, gaps = 0, edges = hatched.Count(RGB(0, 0, 255));
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 80; ++x) {
      COLORREF h = hatched.At(x, y);
      if (h == kInk) {
        ++lines;
        EXPECT_EQ(solid.At(x, y), kInk) << "hatch outside the letter at " << x << "," << y;
      }
      // Outline pixels are blue and so count neither as lines nor as gaps. A gap is paper showing
      // where the mask has ink.
      if (h == kPaper && solid.At(x, y) == kInk) ++gaps;
    }
  EXPECT_GT(edges, 40);
  EXPECT_GT(lines, 10);
  EXPECT_GT(gaps, 10);  // transparent hatch gaps inside the letter
}

TEST(TextOnContexts, FontObjects) {
  CFont point;
  ASSERT_TRUE(point.CreatePointFont(120, "宋体"));
  LOGFONT lf{};
  ASSERT_EQ(point.GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
  // The size is in tenths of a point: 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels,
  // negative because it is an em height.
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_STREQ(lf.lfFaceName, "宋体");
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = dc.SelectObject(&point);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_hObject, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(dc.GetCurrentFont(), &point);
  EXPECT_EQ(dc.GetTextFace(), CString("宋体"));
  dc.SelectObject(old);
}

TEST(TextOnContexts, RotatedTextRunsUpwards) {
  Canvas c(60, 200, kPaper);
  CFont font;
  SelectSong(c.dc, font, -16, 900);
  c.dc.SetTextColor(kInk);
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.TextOut(20, 190, CString("abcdefgh"));
  CRect box = InkBox(c, kInk);
  EXPECT_GT(box.Height(), 3 * box.Width());
  EXPECT_LE(box.bottom, 191);
}

}  // namespace

namespace {

// Text under a clip that is not a rectangle changes only pixels inside it.
TEST(TextOnContexts, TextUnderAnEllipticClip) {
  Canvas c(120, 40, kPaper);
  CFont font;
  SelectSong(c.dc, font, -32);
  c.dc.SetTextColor(kInk);
  c.dc.SetBkMode(TRANSPARENT);
  CRgn ellipse;
  ellipse.CreateEllipticRgn(0, 0, 60, 40);
  c.dc.SelectClipRgn(&ellipse);
  c.dc.TextOut(0, 4, CString("单词单词"));
  // The clip is dropped before reading, since ink that leaked outside the ellipse would otherwise
  // read as CLR_INVALID and go unnoticed.
  c.dc.SelectClipRgn(nullptr);
  int inside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x)
      if (c.At(x, y) == kInk) {
        EXPECT_TRUE(ellipse.PtInRegion(x, y)) << x << "," << y;
        ++inside;
      }
  EXPECT_GT(inside, 50);
}

}  // namespace
