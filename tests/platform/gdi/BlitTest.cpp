/*
 * Draws on small in-memory canvases and window surfaces and compares single pixels or colour
 * counts with results worked out by hand. The raster operation tests run each mode over all
 * combinations of its input bits; the others cover stretching, overlapping copies, brushes,
 * clipping, window origins and the focus rectangle. A test selects its brush, pen, mode or clip
 * into the context first, as the drawing calls take them from there, and then reads the bitmap or
 * surface back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/gdi/Canvas.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Rop3Case {
  const char* name;
  DWORD rop;
  // Works on single bits: true stands for a white pixel and false for a black one.
  std::function<bool(bool, bool, bool)> expect;  // pattern, source, destination
};

// Column i of an 8-pixel row holds pattern bit (i >> 2), source bit (i >> 1)
// and destination bit (i & 1); each raster operation must give its formula.
TEST(RasterOperations, TernaryTruthTable) {
  const Rop3Case cases[] = {
      {"SRCCOPY", SRCCOPY, [](bool, bool s, bool) { return s; }},
      {"SRCPAINT", SRCPAINT, [](bool, bool s, bool d) { return s || d; }},
      {"SRCAND", SRCAND, [](bool, bool s, bool d) { return s && d; }},
      {"SRCINVERT", SRCINVERT, [](bool, bool s, bool d) { return s != d; }},
      {"SRCERASE", SRCERASE, [](bool, bool s, bool d) { return s && !d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](bool, bool s, bool) { return !s; }},
      {"NOTSRCERASE", NOTSRCERASE, [](bool, bool s, bool d) { return !(s || d); }},
      {"MERGECOPY", MERGECOPY, [](bool p, bool s, bool) { return p && s; }},
      {"MERGEPAINT", MERGEPAINT, [](bool, bool s, bool d) { return !s || d; }},
      {"PATCOPY", PATCOPY, [](bool p, bool, bool) { return p; }},
      {"PATPAINT", PATPAINT, [](bool p, bool s, bool d) { return p || !s || d; }},
      {"PATINVERT", PATINVERT, [](bool p, bool, bool d) { return p != d; }},
      {"DSTINVERT", DSTINVERT, [](bool, bool, bool d) { return !d; }},
      {"BLACKNESS", BLACKNESS, [](bool, bool, bool) { return false; }},
      {"WHITENESS", WHITENESS, [](bool, bool, bool) { return true; }},
  };
  // White has every colour bit set and black has none, so one pixel carries one bit of the truth
  // table through all channels.
  auto colorOf = [](bool on) { return on ? kWhite : kBlack; };
  for (const Rop3Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each operation, because the blit overwrites the destination bits.
    Canvas dst(8, 1), src(8, 1), pat(8, 1);
    for (int i = 0; i < 8; ++i) {
      // Column 5 is 101 in binary: pattern white, source black, destination white. SRCERASE
      // (source and not destination) must give black there, PATPAINT white.
      pat.dc.SetPixel(i, 0, colorOf(i & 4));
      src.dc.SetPixel(i, 0, colorOf(i & 2));
      dst.dc.SetPixel(i, 0, colorOf(i & 1));
    }
    // The pattern bitmap is as wide as the destination, so column i of the brush falls on column i
    // of the row.
    CBrush brush(&pat.bitmap);
    dst.dc.SelectObject(&brush);
    ASSERT_TRUE(dst.dc.BitBlt(0, 0, 8, 1, &src.dc, 0, 0, c.rop));
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(dst.At(i, 0), colorOf(c.expect(i & 4, i & 2, i & 1))) << "column " << i;
  }
}

// Operations work bit by bit on every channel, which masks rely on.
TEST(RasterOperations, WorkOnEachBitOfEachChannel) {
  // The three blits build on each other. AND gives 0x0F & 0x33 = 0x03, 0xF0 & 0x3C = 0x30 and 0x55
  // & 0xAA = 0. OR with the source then gives the source itself, and XOR of equal values gives
  // black.
  Canvas dst(1, 1, RGB(0x0F, 0xF0, 0x55)), src(1, 1, RGB(0x33, 0x3C, 0xAA));
  dst.dc.BitBlt(0, 0, 1, 1, &src.dc, 0, 0, SRCAND);
  EXPECT_EQ(dst.At(0, 0), RGB(0x03, 0x30, 0x00));
  dst.dc.BitBlt(0, 0, 1, 1, &src.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(dst.At(0, 0), RGB(0x33, 0x3C, 0xAA));
  dst.dc.BitBlt(0, 0, 1, 1, &src.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 0));
}

struct Rop2Case {
  int mode;
  std::function<bool(bool, bool)> expect;  // pen, destination
};

TEST(RasterOperations, BinaryModesOfPens) {
  const Rop2Case cases[] = {
      {R2_BLACK, [](bool, bool) { return false; }},      {R2_NOTMERGEPEN, [](bool p, bool d) { return !(p || d); }},
      {R2_MASKNOTPEN, [](bool p, bool d) { return !p && d; }}, {R2_NOTCOPYPEN, [](bool p, bool) { return !p; }},
      {R2_MASKPENNOT, [](bool p, bool d) { return p && !d; }}, {R2_NOT, [](bool, bool d) { return !d; }},
      {R2_XORPEN, [](bool p, bool d) { return p != d; }},    {R2_NOTMASKPEN, [](bool p, bool d) { return !(p && d); }},
      {R2_MASKPEN, [](bool p, bool d) { return p && d; }},   {R2_NOTXORPEN, [](bool p, bool d) { return p == d; }},
      {R2_NOP, [](bool, bool d) { return d; }},              {R2_MERGENOTPEN, [](bool p, bool d) { return !p || d; }},
      {R2_COPYPEN, [](bool p, bool) { return p; }},          {R2_MERGEPENNOT, [](bool p, bool d) { return p || !d; }},
      {R2_MERGEPEN, [](bool p, bool d) { return p || d; }},  {R2_WHITE, [](bool, bool) { return true; }},
  };
  for (const Rop2Case& c : cases) {
    for (bool pen : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pen " << pen);
      // Column 0 stays black and column 1 turns white, so one line meets both destination bits and
      // the loop over pens supplies the other input.
      Canvas canvas(2, 1, kBlack);
      canvas.dc.SetPixel(1, 0, kWhite);
      CPen p(PS_SOLID, 1, pen ? kWhite : kBlack);
      canvas.dc.SelectObject(&p);
      // SetROP2 returns the mode it replaces, which for a new context is R2_COPYPEN.
      EXPECT_EQ(canvas.dc.SetROP2(c.mode), R2_COPYPEN);
      canvas.dc.MoveTo(0, 0);
      // LineTo leaves out its end point, so the line runs to 2 to cover columns 0 and 1.
      canvas.dc.LineTo(2, 0);
      EXPECT_EQ(canvas.At(0, 0), c.expect(pen, false) ? kWhite : kBlack);
      EXPECT_EQ(canvas.At(1, 0), c.expect(pen, true) ? kWhite : kBlack);
    }
  }
}

TEST(Blits, StretchAndMirror) {
  Canvas src(3, 1);
  src.dc.SetPixel(0, 0, RGB(255, 0, 0));
  src.dc.SetPixel(1, 0, RGB(0, 255, 0));
  src.dc.SetPixel(2, 0, RGB(0, 0, 255));
  struct Case {
    // Start and width in the destination, then start and width in the source.
    int x, w, xs, ws;
    const char* expect;  // r, g, b per destination column, '.' untouched
  } cases[] = {
      {0, 6, 0, 3, "rrggbb"},
      {0, 3, 0, 3, "rgb..."},
      {3, -3, 0, 3, "bgr..."},   // negative destination width mirrors
      {0, 3, 3, -3, "bgr..."},   // negative source width mirrors
      {3, -3, 3, -3, "rgb..."},  // both negative: no mirror
      {0, 3, 1, 3, "gb...."},    // source beyond the bitmap is not read
      {0, 6, -3, 6, "...rgb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    // White is none of the source colours, so a column the blit leaves alone shows up as '.'.
    Canvas dst(6, 2, kWhite);
    // With x 3 and width -3 the blit covers columns 2 down to 0, so the red source column 0 lands
    // in column 2 and the row reads "bgr...". Source start -3 with width 6 leaves columns 0 to 2
    // without a source pixel, and they stay untouched.
    dst.dc.StretchBlt(c.x, 0, c.w, 2, &src.dc, c.xs, 0, c.ws, 1, SRCCOPY);
    std::string got;
    for (int x = 0; x < 6; ++x) {
      // Row 1 exists only through the stretch from one source row to two, so reading it checks the
      // height as well.
      COLORREF v = dst.At(x, 1);
      got += v == RGB(255, 0, 0) ? 'r' : v == RGB(0, 255, 0) ? 'g' : v == RGB(0, 0, 255) ? 'b' : '.';
    }
    EXPECT_EQ(got, c.expect);
  }
}

TEST(Blits, OverlappingCopyWithinOneBitmap) {
  Canvas c(6, 1, kBlack);
  for (int x = 0; x < 4; ++x) c.dc.SetPixel(x, 0, RGB(x * 10 + 10, 0, 0));
  // Source columns 0 to 3 and destination columns 2 to 5 share 2 and 3. A plain copy from left to
  // right would overwrite column 2 before reading it, and column 4 would get 10 instead of 30.
  c.dc.BitBlt(2, 0, 4, 1, &c.dc, 0, 0, SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(c.At(x + 2, 0), RGB(x * 10 + 10, 0, 0));
}

TEST(Blits, PatBltWithStockAndHatchBrushes) {
  Canvas c(16, 8, kBlack);
  c.dc.SelectStockObject(WHITE_BRUSH);
  c.dc.PatBlt(0, 0, 16, 8, PATCOPY);
  EXPECT_EQ(c.Count(kWhite), 16 * 8);
  c.dc.SelectStockObject(BLACK_BRUSH);
  c.dc.PatBlt(4, 2, 4, 4, PATCOPY);
  EXPECT_EQ(c.Count(kBlack), 16);
  EXPECT_EQ(c.At(4, 2), kBlack);
  EXPECT_EQ(c.At(8, 2), kWhite);
  // Inverting swaps the two counts: the 4 by 4 black square becomes the only white.
  c.dc.PatBlt(0, 0, 16, 8, DSTINVERT);
  EXPECT_EQ(c.Count(kWhite), 16);
  // A hatch brush: lines in its colour, the rest in the background colour.
  CBrush hatch(HS_CROSS, RGB(255, 0, 0));
  c.dc.SelectObject(&hatch);
  c.dc.SetBkColor(RGB(0, 0, 255));
  c.dc.PatBlt(0, 0, 16, 8, PATCOPY);
  // Two vertical lines of 8 and one horizontal line of 16, crossing twice.
  EXPECT_EQ(c.Count(RGB(255, 0, 0)), 30);
  // The background colour must fill the other 98 of the 128 pixels, leaving nothing of the earlier
  // drawing.
  EXPECT_EQ(c.Count(RGB(0, 0, 255)), 16 * 8 - 30);
}

// A context on a window's surface: drawing lands at the window's origin,
// stays inside its rectangle, follows the window origin and marks the surface.
TEST(WindowContext, OriginClipAndDirtyMark) {
  Surface screen(40, 30);
  // Reading the mark also clears it, so a mark found after FillRect comes from that call.
  screen.TakeDirty();
  CDC dc;
  // The origin and the clip rectangle are both in surface coordinates; the right and bottom edges,
  // 20 and 15, lie outside.
  dc.AttachSurface(&screen, CPoint(10, 5), CRect(10, 5, 20, 15), nullptr);
  EXPECT_EQ(dc.GetSurface(), &screen);
  CBrush red(RGB(255, 0, 0));
  // Reaches past the window on all four sides, so only the clip can keep the rest of the surface
  // clean.
  CRect all(-100, -100, 100, 100);
  dc.FillRect(&all, &red);
  EXPECT_TRUE(screen.TakeDirty());
  int inside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // The surface keeps red in the high byte, 0xFF0000, while a COLORREF has it in the low one.
      bool painted = screen.Pixel(x, y) == 0xFF0000;
      EXPECT_EQ(painted, x >= 10 && x < 20 && y >= 5 && y < 15) << x << "," << y;
      inside += painted;
    }
  EXPECT_EQ(inside, 100);
  // Logical (3, 2) now falls on the window's corner, which is (10, 5) on the surface.
  dc.SetWindowOrg(3, 2);
  dc.SetPixel(3, 2, RGB(0, 255, 0));
  EXPECT_EQ(screen.Pixel(10, 5), 0x00FF00u);
  CPoint p(5, 5);
  // Device coordinates count from the window's corner and not the surface's: (5, 5) less (3, 2) is
  // (2, 3).
  dc.LPtoDP(&p);
  EXPECT_EQ(p, CPoint(2, 3));
  dc.DPtoLP(&p);
  EXPECT_EQ(p, CPoint(5, 5));
  // Read back from the window into a memory bitmap.
  Canvas copy(10, 10, kBlack);
  // Back to zero, so that source (0, 0) of the copy is the window's corner, where the green pixel
  // is.
  dc.SetWindowOrg(0, 0);
  copy.dc.BitBlt(0, 0, 10, 10, &dc, 0, 0, SRCCOPY);
  EXPECT_EQ(copy.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(copy.At(9, 9), RGB(255, 0, 0));
}

TEST(WindowContext, ClipRegionsAndSaveRestore) {
  Canvas c(10, 10, kBlack);
  CRgn left;
  left.CreateRectRgn(0, 0, 5, 10);
  EXPECT_EQ(c.dc.SelectClipRgn(&left), SIMPLEREGION);
  // Saves the clip to the left half, which RestoreDC must bring back after the exclusion.
  int saved = c.dc.SaveDC();
  // Taking the upper 5 rows off the 5 by 10 half leaves one 5 by 5 rectangle, hence still a simple
  // region.
  EXPECT_EQ(c.dc.ExcludeClipRect(0, 0, 5, 5), SIMPLEREGION);
  CRect box;
  c.dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 5, 5, 10));
  c.dc.FillSolidRect(0, 0, 10, 10, kWhite);
  EXPECT_EQ(c.Count(kWhite), 25);
  EXPECT_TRUE(c.dc.RestoreDC(saved));
  c.dc.FillSolidRect(0, 0, 10, 10, kWhite);
  // The restored half has 5 * 10 pixels, including the 25 that were already white.
  EXPECT_EQ(c.Count(kWhite), 50);
  // A null region lifts the clip, so the next fill reaches all 100 pixels.
  c.dc.SelectClipRgn(nullptr);
  c.dc.FillSolidRect(0, 0, 10, 10, kWhite);
  EXPECT_EQ(c.Count(kWhite), 100);
}

}  // namespace

namespace {

TEST(Blits, FocusRectangleInvertsAndComesOff) {
  Canvas c(10, 8, RGB(0, 0, 0));
  CRect r(1, 1, 9, 7);
  c.dc.DrawFocusRect(&r);
  // Every other pixel of the edge is inverted, from x = 1 to 7; the right edge at 9 is outside the
  // rectangle.
  EXPECT_EQ(c.Row(1, 0, 10, RGB(255, 255, 255)), ".#.#.#.#..");
  EXPECT_EQ(c.At(4, 4), RGB(0, 0, 0));
  // Inverting the same pixels again restores them, so all 10 * 8 are black.
  c.dc.DrawFocusRect(&r);
  EXPECT_EQ(c.Count(RGB(0, 0, 0)), 80);
  // A bitmap resource comes through the resource layer's loader.
  SetBitmapResourceLoader([](UINT id) { return id == 145 ? CreateCompatibleBitmap(nullptr, 8, 8) : nullptr; });
  CBitmap pattern, missing;
  EXPECT_TRUE(pattern.LoadBitmap(145));
  // The loader gives null for this id, and LoadBitmap passes that on as failure.
  EXPECT_FALSE(missing.LoadBitmap(146));
  // The loader stays installed beyond this test unless it is taken out here.
  SetBitmapResourceLoader(nullptr);
}

}  // namespace
