/*
 * Compares what shapes paint with what regions contain, and pins down which pixels the edges of
 * shapes cover. Ellipses and polygons are drawn on a Canvas and checked through ExpectSameAsRegion
 * against a region made from the same coordinates. The path tests record a shape between BeginPath
 * and EndPath, then clip to it or stroke and fill it. The last tests spell out rows of pixels for
 * pens of several widths and styles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/gdi/Canvas.h"

namespace {

constexpr COLORREF kInk = RGB(200, 30, 30);
constexpr COLORREF kPaper = RGB(255, 255, 255);

// Every pixel of the canvas is painted exactly where the region holds it.
void ExpectSameAsRegion(Canvas& canvas, CRgn& region, COLORREF ink) {
  // Counts the pixels in the region, so that an empty region and a blank canvas do not pass as
  // agreeing.
  int painted = 0;
  for (int y = 0; y < canvas.Pixels().Height(); ++y)
    for (int x = 0; x < canvas.Pixels().Width(); ++x) {
      bool in = region.PtInRegion(x, y);
      // ASSERT leaves this function at the first mismatch, but the calling test goes on with its
      // next shape.
      ASSERT_EQ(canvas.At(x, y) == ink, in) << x << "," << y;
      painted += in;
    }
  EXPECT_GT(painted, 0);
}

TEST(Regions, EllipseDrawnAgreesWithEllipticRegion) {
  const RECT boxes[] = {{3, 4, 40, 30}, {5, 5, 6, 6}, {2, 2, 12, 12}, {1, 7, 44, 14}, {10, 1, 17, 34}, {0, 0, 2, 3}};
  for (const RECT& b : boxes) {
    SCOPED_TRACE(testing::Message() << b.left << "," << b.top << "," << b.right << "," << b.bottom);
    Canvas canvas(48, 36, kPaper);
    // Outline and interior share one ink, because the region covers both.
    CPen pen(PS_SOLID, 1, kInk);
    CBrush brush(kInk);
    canvas.dc.SelectObject(&pen);
    canvas.dc.SelectObject(&brush);
    canvas.dc.Ellipse(&b);
    CRgn region;
    ASSERT_TRUE(region.CreateEllipticRgnIndirect(&b));
    ExpectSameAsRegion(canvas, region, kInk);
    // The region's box is the rectangle it was made from.
    CRect box;
    EXPECT_NE(region.GetRgnBox(&box), NULLREGION);
    EXPECT_EQ(box, CRect(b));
  }
}

TEST(Regions, PolygonFilledAgreesWithPolygonRegion) {
  // The third shape winds round an inner rectangle, (10,10) to (30,26), in the same direction as
  // its outer edge. Like the star's centre it is enclosed twice: an even count is outside under
  // ALTERNATE, and a count other than zero is inside under WINDING.
  const std::vector<POINT> shapes[] = {
      {{5, 5}, {40, 8}, {22, 33}},
      {{24, 2}, {30, 32}, {4, 12}, {44, 12}, {18, 32}},  // a star: its centre is outside under ALTERNATE
      {{2, 2}, {46, 2}, {46, 34}, {2, 34}, {2, 10}, {30, 10}, {30, 26}, {10, 26}, {10, 10}, {2, 10}},
  };
  for (int mode : {ALTERNATE, WINDING}) {
    for (const auto& pts : shapes) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << pts.size() << " points");
      Canvas canvas(48, 36, kPaper);
      CBrush brush(kInk);
      canvas.dc.SelectObject(&brush);
      // With no pen only the fill is drawn; an outline would add pixels that the region does not
      // hold.
      canvas.dc.SelectStockObject(NULL_PEN);
      canvas.dc.SetPolyFillMode(mode);
      canvas.dc.Polygon(pts.data(), static_cast<int>(pts.size()));
      CRgn region;
      ASSERT_TRUE(region.CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), mode));
      ExpectSameAsRegion(canvas, region, kInk);
    }
  }
  CRgn star;
  const auto& s = shapes[1];
  star.CreatePolygonRgn(s.data(), static_cast<int>(s.size()), ALTERNATE);
  EXPECT_FALSE(star.PtInRegion(24, 17));
  CRgn wound;
  wound.CreatePolygonRgn(s.data(), static_cast<int>(s.size()), WINDING);
  EXPECT_TRUE(wound.PtInRegion(24, 17));
}

TEST(Regions, Combinations) {
  struct Case {
    int mode;
    bool in[4];  // (1,1) only in a; (6,6) in both; (11,11) only in b; (20,20) in neither
    int kind;
  } cases[] = {
      {RGN_AND, {false, true, false, false}, SIMPLEREGION},
      {RGN_OR, {true, true, true, false}, COMPLEXREGION},
      {RGN_XOR, {true, false, true, false}, COMPLEXREGION},
      {RGN_DIFF, {true, false, false, false}, COMPLEXREGION},
      {RGN_COPY, {true, true, false, false}, SIMPLEREGION},
  };
  const POINT probes[] = {{1, 1}, {6, 6}, {11, 11}, {20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CRgn a, b, r;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // CombineRgn stores its result in a region that already exists, so r is created empty first.
    r.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(r.CombineRgn(&a, &b, c.mode), c.kind);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.PtInRegion(probes[i]), c.in[i]) << i;
  }
  CRgn a;
  a.CreateRectRgn(0, 0, 10, 10);
  a.OffsetRgn(5, 5);
  CRect box;
  EXPECT_EQ(a.GetRgnBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(5, 5, 15, 15));
  // Right and bottom edges are outside: the box 5 to 15 ends with pixel 14.
  EXPECT_FALSE(a.PtInRegion(15, 15));
  EXPECT_TRUE(a.PtInRegion(14, 14));
}

TEST(Regions, FillRgnFollowsTheWindowOrigin) {
  Canvas canvas(20, 20, kPaper);
  CRgn r;
  r.CreateRectRgn(5, 5, 8, 8);
  CBrush brush(kInk);
  canvas.dc.SetWindowOrg(2, 2);
  canvas.dc.FillRgn(&r, &brush);
  // FillRgn takes the region in logical coordinates: with the origin at (2, 2), logical 5 to 8 is
  // device 3 to 6, a square of 3 * 3 pixels. Count goes through the same origin, so it looks at
  // device columns -2 to 17, which still include the square.
  EXPECT_EQ(canvas.Count(kInk), 9);
  EXPECT_EQ(canvas.dc.GetPixel(5, 5), kInk);
  canvas.dc.SetWindowOrg(0, 0);
  EXPECT_EQ(canvas.At(3, 3), kInk);
}

// A square of solid colour drawn while clipped to a path fills exactly the path.
TEST(Paths, SquareFilledWhileClippedToAPath) {
  Canvas canvas(48, 36, kPaper);
  const POINT triangle[] = {{4, 30}, {24, 2}, {44, 30}};
  ASSERT_TRUE(canvas.dc.BeginPath());
  canvas.dc.Polygon(triangle, 3);
  EXPECT_EQ(canvas.Count(kPaper), 48 * 36);  // recording draws nothing
  ASSERT_TRUE(canvas.dc.EndPath());
  ASSERT_TRUE(canvas.dc.SelectClipPath(RGN_AND));
  // The fill covers the whole canvas, so the clip alone decides which pixels change.
  canvas.dc.FillSolidRect(0, 0, 48, 36, kInk);
  CRgn region;
  region.CreatePolygonRgn(triangle, 3, ALTERNATE);
  ExpectSameAsRegion(canvas, region, kInk);
  EXPECT_FALSE(canvas.dc.FillPath());  // the path was used up
}

TEST(Paths, StrokeAndFillWithHatchBrushAndPen) {
  Canvas canvas(48, 36, kPaper);
  CBrush hatch(HS_DIAGCROSS, kInk);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
  canvas.dc.SelectObject(&hatch);
  canvas.dc.SelectObject(&pen);
  // Leaves the gaps between hatch lines as they are; in OPAQUE mode they would take the background
  // colour.
  canvas.dc.SetBkMode(TRANSPARENT);
  canvas.dc.BeginPath();
  canvas.dc.Rectangle(8, 8, 40, 30);
  canvas.dc.EndPath();
  ASSERT_TRUE(canvas.dc.StrokeAndFillPath());
  // Outline on the path's edges (right and bottom at r - 1, b - 1).
  EXPECT_EQ(canvas.Row(8, 6, 42, RGB(0, 0, 255)), "..################################..");
  EXPECT_EQ(canvas.At(39, 20), RGB(0, 0, 255));
  // Inside: the hatch lines in the brush colour, the gaps untouched.
  int hatchPixels = canvas.Count(kInk);
  EXPECT_GT(hatchPixels, 0);
  EXPECT_EQ(canvas.At(23, 23), kInk);    // 23 % 8 == 7 == 23 % 8: the forward diagonal
  EXPECT_EQ(canvas.At(20, 21), kPaper);
  // The three colours add up to the whole canvas, so no pixel has a fourth one.
  EXPECT_EQ(canvas.Count(kPaper) + hatchPixels + canvas.Count(RGB(0, 0, 255)), 48 * 36);
}

TEST(Shapes, RectanglePixelRules) {
  struct Case {
    const char* name;
    bool pen;
    int width;
    // The box runs from 3 to 17. A one-pixel pen draws on columns 3 and 16, the last one inside
    // it. Without a pen the fill ends at 15. A five-pixel pen reaches two pixels to either side of
    // the same edges, 1 to 5 and 14 to 18, leaving 6 to 13 for the brush.
    const char* row;  // row 10, columns 0..19
  } cases[] = {
      {"one-pixel pen", true, 1, "...#bbbbbbbbbbbb#..."},
      {"no pen: one pixel less", false, 1, "...bbbbbbbbbbbbb...."},
      {"five-pixel pen centred on the edge", true, 5, ".#####bbbbbbbb#####."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(20, 20, kPaper);
    CPen pen(PS_SOLID, c.width, RGB(0, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    canvas.dc.SelectObject(&brush);
    if (c.pen) canvas.dc.SelectObject(&pen);
    else canvas.dc.SelectStockObject(NULL_PEN);
    canvas.dc.Rectangle(3, 3, 17, 17);
    std::string row;
    for (int x = 0; x < 20; ++x) {
      COLORREF v = canvas.At(x, 10);
      row += v == RGB(0, 0, 0) ? '#' : v == RGB(0, 0, 255) ? 'b' : '.';
    }
    EXPECT_EQ(row, c.row);
  }
}

TEST(Shapes, HollowBrushAndRoundRect) {
  Canvas canvas(40, 40, kPaper);
  canvas.dc.SelectStockObject(HOLLOW_BRUSH);
  CPen pen(PS_SOLID, 1, kInk);
  canvas.dc.SelectObject(&pen);
  // The corner ellipse is 16 wide and high, so each corner curves over 8 pixels and the middle of
  // each side, such as (20, 2), stays straight. The edges lie on 2 and 37.
  canvas.dc.RoundRect(2, 2, 38, 38, 16, 16);
  EXPECT_EQ(canvas.At(20, 20), kPaper);
  EXPECT_EQ(canvas.At(20, 2), kInk);
  EXPECT_EQ(canvas.At(2, 20), kInk);
  EXPECT_EQ(canvas.At(2, 2), kPaper);   // the corner is rounded off
  EXPECT_EQ(canvas.At(37, 37), kPaper);
  EXPECT_EQ(canvas.At(37, 20), kInk);
  // Styled outline: dashes along the same edge.
  Canvas dashed(40, 40, kPaper);
  CPen dash(PS_DASH, 1, kInk);
  dashed.dc.SelectObject(&dash);
  dashed.dc.SetBkMode(TRANSPARENT);
  dashed.dc.Rectangle(2, 2, 38, 38);
  // A dash is 18 pixels and a gap 6. The row has 36 pixels, so the second dash is cut after 12.
  EXPECT_EQ(dashed.Row(2, 2, 38, kInk), "##################......############");
}

}  // namespace
