// Drawing a picture whole, in parts and by alignment type.

#include <gtest/gtest.h>

#include "media/Dib.h"
#include "tests/media/PictureSupport.h"

namespace {

// Checks which picture pixels a draw copies and where they land, for whole, partial, aligned and
// masked drawing. A small picture whose colours encode their own position is drawn on a canvas of
// one plain colour; a test then counts the changed pixels and compares a few with the colour
// expected from the source position. The alignment geometry is also checked as bare numbers, apart
// from any drawing.
constexpr int W = 64, H = 48;

// Each pixel tells where it comes from: red 3x, green 5y (y from the top).
std::uint32_t Src(int x, int y) {
  // Within 64 x 48 the largest values are 63 * 3 = 189 and 47 * 5 = 235, so neither channel spills
  // into the next and no two pixels are alike. A larger picture would break this.
  return (static_cast<std::uint32_t>(x * 3) << 16) | (static_cast<std::uint32_t>(y * 5) << 8) | 77;
}

void MakePicture(CDib& dib, int w = W, int h = H) {
  ASSERT_TRUE(dib.Create24(w, h));
  std::size_t stride = Stride(w, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = Src(x, y);
      // Rows are stored bottom up, so the top row goes to memory row h - 1, and the bytes of a
      // pixel run blue, green, red.
      BYTE* q = dib.m_pBits + stride * static_cast<std::size_t>(h - 1 - y) + x * 3;
      q[0] = static_cast<BYTE>(p);
      q[1] = static_cast<BYTE>(p >> 8);
      q[2] = static_cast<BYTE>(p >> 16);
    }
}

// Counts pixels that no longer have the canvas's ground colour. Picture pixels have blue 77 and
// the ground has 0x56, which is 86, so a copied pixel is never missed.
int Changed(const Canvas& c) {
  int n = 0;
  for (int y = 0; y < c.surface.Height(); ++y)
    for (int x = 0; x < c.surface.Width(); ++x) n += c.At(x, y) != 0x123456;
  return n;
}

TEST(DibAligned, GeometryOfEveryType) {
  CDib dib;
  MakePicture(dib);
  // x 10, y 20, destination 6 x 4 (the cell), p1 5, p2 7, p3 3, zoom 1.
  struct Row {
    int type;
    int sx, sy, sw, sh, dx, dy;
  };
  // Source y counts from the bottom of the picture, destination y from the top. Type 8 takes 4
  // rows from 5 above the bottom, so its top row is 48 - 5 - 4 = 39 and it lands at 20 + 39 = 59.
  // A negative size means a mirrored strip, and the unknown type 50 gives an empty source and
  // leaves the destination as passed.
  const Row rows[] = {
      {1, 12, 0, 1, 48, 15, 20},   {2, 59, 0, 5, 48, 10, 20},   {3, 5, 0, 6, 48, 15, 20},
      {4, 9, 0, -4, 48, 15, 20},   {5, 27, 19, 10, 10, 37, 39}, {6, 53, 0, 6, 48, 63, 20},
      {7, 0, 39, 64, 4, 10, 25},   {8, 0, 5, 64, 4, 10, 59},    {9, 50, 32, 1, 4, 15, 32},
      {10, 27, 0, 6, 48, 37, 20},  {11, 37, 0, 6, 48, 47, 20},  {12, 0, 25, 64, 4, 10, 39},
      {13, 0, 19, 64, 4, 10, 45},  {14, 0, 35, 64, 1, 10, 25},  {15, 0, 43, 64, -3, 10, 25},
      {16, 57, 0, -6, 48, 66, 20}, {17, 5, 0, 2, 48, 15, 20},   {18, 11, 0, -6, 48, 15, 20},
      {19, 59, 0, 2, 48, 69, 20},  {102, 0, 0, 5, 48, 10, 20},  {103, 0, 0, 64, 5, 10, 20},
      {104, 0, 43, 64, 5, 10, 20}, {105, 0, 0, 5, 48, 10, 20},  {106, 59, 0, 5, 48, 10, 20},
      {107, 0, 43, 64, 5, 10, 20}, {108, 0, 0, 64, 5, 10, 20},  {50, 0, 0, 0, 0, 10, 20},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(dib.AlignedSourcePos(r.type, 5, 7, 3, 1.0f, 6, 4), CPoint(r.sx, r.sy));
    EXPECT_EQ(dib.AlignedSourceSize(6, 4, r.type, 5, 1.0f, 4), CSize(r.sw, r.sh));
    EXPECT_EQ(dib.AlignedDestPos(10, 20, r.type, 5, 3, 1.0f, 6, 4), CPoint(r.dx, r.dy));
  }
  int count = 0;
  // 16 * 6 is 96, so the split rounds down and 4 of the 100 are left over.
  EXPECT_EQ(CDib::SplitIntoBands(100, &count), 16);
  EXPECT_EQ(count, 6);
}

TEST(DibAligned, EachTypePutsTheRightPixelsInTheRightPlace) {
  CDib dib;
  MakePicture(dib);
  struct Probe {
    int type, w, h, p1, p2, p3;
    int dx, dy;  // a destination pixel
    int sx, sy;  // the picture pixel it shows (y from the top)
    int dx2, dy2, sx2, sy2;
  };
  // Most rows probe two opposite ends of the drawn area, so a shifted or mirrored copy fails on at
  // least one. In type 4 the source starts at 5 + 4 = 9 and runs left, so destination columns 15
  // to 18 show picture columns 8, 7, 6 and 5.
  const Probe probes[] = {
      {1, 1, 48, 5, 7, 0, 15, 20, 12, 0, 15, 67, 12, 47},
      {2, 5, 48, 5, 0, 0, 10, 20, 59, 0, 14, 67, 63, 47},
      {3, 1, 48, 5, 0, 0, 15, 20, 5, 0, 15, 67, 5, 47},
      {4, 4, 48, 5, 0, 0, 15, 20, 8, 0, 18, 20, 5, 0},  // mirrored band
      {5, 10, 10, 5, 0, 0, 37, 39, 27, 19, 46, 48, 36, 28},
      {6, 1, 48, 5, 0, 0, 68, 20, 58, 0, 68, 67, 58, 47},
      {7, 64, 1, 5, 0, 0, 10, 25, 0, 5, 73, 25, 63, 5},
      {8, 64, 1, 5, 0, 0, 10, 62, 0, 42, 73, 62, 63, 42},
      {10, 1, 48, 5, 0, 0, 37, 20, 27, 0, 37, 67, 27, 47},
      {11, 1, 48, 5, 0, 0, 47, 20, 37, 0, 47, 67, 37, 47},
      {12, 64, 1, 5, 0, 0, 10, 39, 0, 19, 73, 39, 63, 19},
      {13, 64, 1, 5, 0, 0, 10, 48, 0, 28, 73, 48, 63, 28},
      {14, 64, 1, 5, 7, 0, 10, 25, 0, 12, 73, 25, 63, 12},
      {15, 64, 3, 5, 0, 0, 10, 25, 0, 7, 10, 27, 0, 5},  // mirrored rows
      {16, 6, 48, 5, 0, 0, 66, 20, 56, 0, 71, 20, 51, 0},
      {17, 2, 48, 5, 0, 0, 15, 20, 5, 0, 16, 20, 6, 0},
      {18, 6, 48, 5, 0, 0, 15, 20, 10, 0, 20, 20, 5, 0},
      {19, 2, 48, 5, 0, 0, 69, 20, 59, 0, 70, 20, 60, 0},
      {102, 5, 48, 5, 0, 0, 10, 20, 0, 0, 14, 67, 4, 47},
      {103, 64, 5, 5, 0, 0, 10, 20, 0, 43, 73, 24, 63, 47},
      {104, 64, 5, 5, 0, 0, 10, 20, 0, 0, 73, 24, 63, 4},
      {106, 5, 48, 5, 0, 0, 10, 20, 59, 0, 14, 67, 63, 47},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.type);
    Canvas c(100, 80);
    ASSERT_TRUE(dib.DrawAligned(&c.dc, 10, 20, p.w, p.h, p.type, p.p1, p.p2, p.p3, 1.0f));
    // An exact count also proves that nothing was drawn outside the strip.
    EXPECT_EQ(Changed(c), p.w * p.h);
    EXPECT_EQ(c.At(p.dx, p.dy), Src(p.sx, p.sy));
    EXPECT_EQ(c.At(p.dx2, p.dy2), Src(p.sx2, p.sy2));
  }
  // A checkerboard cell of an odd row, shifted by half a cell.
  Canvas c(100, 80);
  // Column 2 and row 1 of 16 x 16 cells, offset 5: the source x is 2 * 16 + 5 + 8 = 45, the 8
  // being the half cell, and the source rows are 16 to 31. They land at x 10 + 5 and y 20 + 16.
  dib.DrawAlignedCell(&c.dc, 10, 20, 1, 16, 9, 5, 2, 1, 1.0f, 16, 16);
  EXPECT_EQ(Changed(c), 16);
  EXPECT_EQ(c.At(15, 36), Src(45, 16));
  EXPECT_EQ(c.At(15, 51), Src(45, 31));
  // Source strips that cross the picture's edge draw only what lies inside.
  Canvas edge(100, 80);
  // The strip asks for columns 60 to 69, but the picture ends at 63, so 4 columns of 48 rows
  // remain.
  dib.DrawAligned(&edge.dc, 0, 0, 10, 48, 3, 60, 0, 0, 1.0f);
  EXPECT_EQ(Changed(edge), 4 * 48);
  EXPECT_EQ(edge.At(63, 0), Src(63, 0));
}

TEST(DibAligned, MaskedDrawsCombineWithWhatIsThere) {
  CDib dib;
  MakePicture(dib);
  struct Case {
    int mode;
    std::uint32_t expected;
  };
  const std::uint32_t under = 0x0F0F0F;
  // Mode 1 combines by AND, 0 by OR, and 2 changes nothing yet still reports success. Src(5, 3) is
  // 0x0F0F4D, so blue tells them apart: 0x0D for AND, 0x4F for OR, and 0x4D if it were simply
  // copied.
  const Case cases[] = {{1, Src(5, 3) & under}, {0, Src(5, 3) | under}, {2, under}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    Canvas c(80, 60, under);
    EXPECT_TRUE(dib.DrawAlignedMasked(&c.dc, 0, 0, 1, 48, 3, 5, 0, 0, 1.0f, k.mode));
    EXPECT_EQ(c.At(5, 3), k.expected);
    EXPECT_EQ(c.At(6, 3), under);
    Canvas cell(80, 60, under);
    EXPECT_TRUE(dib.DrawAlignedCellMasked(&cell.dc, 0, 0, 1, 48, 3, 5, 0, 0, 1.0f, 1, 48, k.mode));
    EXPECT_EQ(cell.At(5, 3), k.expected);
  }
}

TEST(DibDraw, WholeStretchedAndInParts) {
  CDib dib;
  MakePicture(dib);
  Canvas c(140, 100);
  // Twice the size, so each picture pixel becomes a 2 x 2 block; the loop samples the block's
  // first and last pixel.
  ASSERT_TRUE(dib.Draw(&c.dc, 2, 1, 128, 96));
  EXPECT_EQ(Changed(c), 128 * 96);
  for (int y = 0; y < 48; y += 7)
    for (int x = 0; x < 64; x += 9) {
      EXPECT_EQ(c.At(2 + 2 * x, 1 + 2 * y), Src(x, y));
      EXPECT_EQ(c.At(3 + 2 * x, 2 + 2 * y), Src(x, y));
    }
  Canvas part(20, 20);
  // The part starts at column 10, 8 rows above the bottom, and is 4 x 3, so its top row is 48 - 8
  // - 3 = 37.
  ASSERT_TRUE(dib.DrawPart(&part.dc, 5, 6, 10, 8, 4, 3));
  EXPECT_EQ(Changed(part), 12);
  EXPECT_EQ(part.At(5, 6), Src(10, 37));
  EXPECT_EQ(part.At(8, 8), Src(13, 39));

  CDib empty;
  Canvas none(10, 10);
  // A picture without data makes the draws return false and leaves the canvas untouched.
  EXPECT_FALSE(empty.Draw(&none.dc, 0, 0, 10, 10));
  EXPECT_FALSE(empty.DrawAligned(&none.dc, 0, 0, 10, 10, 3, 0, 0, 0, 1.0f));
  EXPECT_EQ(Changed(none), 0);
}

}  // namespace
