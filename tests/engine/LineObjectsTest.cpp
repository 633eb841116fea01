// Lines and shapes: the bitmap's rectangle, the transparent colour, pens of
// every style, width and cap, pen and fill brushes, the end glyphs and their
// quadrants, the effect that shows them, and the records they refuse.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/EngineMessages.h"
#include "engine/LineObjects.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/HeadlessView.h"
#include "tests/engine/ObjectTestSupport.h"
#include "tests/support/TestText.h"

namespace {

constexpr std::uint32_t kGround = 0x405060;
constexpr COLORREF kRed = RGB(200, 30, 40);
constexpr COLORREF kGreen = RGB(20, 160, 60);

template <class T>
void SetPoints(T& obj, std::vector<POINT> points) {
  obj.m_nPoints = static_cast<int>(points.size());
  for (size_t i = 0; i < points.size(); ++i) obj.m_points[i] = points[i];
}

// A line shown at once (effect 0), as it looks when its effect has ended.
struct LineCase {
  CQMLine line{nullptr};
  LineCase(std::vector<POINT> points, int width, COLORREF colour = kRed) {
    SetPoints(line, std::move(points));
    line.m_nWidth = width;
    line.m_crColor = colour;
    line.m_nEndCap = 2;
    line.m_strStartDecoration = "无修饰";
    line.m_strEndDecoration = "无修饰";
    line.m_effect = {0, 1, 0};
    line.m_bShown = 1;
  }
};

// Draws the object and ticks its effect to the end.
template <class T>
int Show(T& obj, Canvas& canvas) {
  const int result = obj.Draw(&canvas.dc);
  for (int tick = 0; tick < 1000 && obj.m_bEffectRunning; ++tick) obj.DrawWithEffect(&canvas.dc);
  return result;
}

// The colours on the canvas.
std::set<std::uint32_t> Colours(const Canvas& c) {
  std::set<std::uint32_t> s;
  for (int y = 0; y < c.surface.Height(); ++y)
    for (int x = 0; x < c.surface.Width(); ++x) s.insert(c.At(x, y));
  return s;
}

// Lengths of the runs of `pixel` and of other pixels along row y, from x0 to x1.
std::vector<int> Runs(const Canvas& c, int y, int x0, int x1, std::uint32_t pixel) {
  std::vector<int> runs;
  bool on = c.At(x0, y) == pixel;
  int length = 0;
  for (int x = x0; x < x1; ++x) {
    const bool here = c.At(x, y) == pixel;
    if (here != on) {
      runs.push_back(length);
      length = 0;
      on = here;
    }
    ++length;
  }
  runs.push_back(length);
  return runs;
}

// ---- the bitmap's rectangle ----------------------------------------------

TEST(LineGeometry, BoundingRectangle) {
  struct Case {
    const char* name;
    int type;
    std::vector<POINT> points;
    int width;
    const char* start;
    const char* end;
    CRect rect;
  } cases[] = {
      {"line grown by the pen", 0, {{10, 10}, {20, 30}}, 2, "无修饰", "无修饰", {8, 8, 22, 32}},
      {"corners in any order", 0, {{20, 30}, {10, 10}}, 2, "无修饰", "无修饰", {8, 8, 22, 32}},
      {"an arrow at the end", 0, {{10, 10}, {20, 30}}, 2, "无修饰", "箭头", {-4, -4, 34, 44}},
      {"a hand at the start, wide pen", 0, {{10, 10}, {20, 30}}, 8, "手", "无修饰", {-12, -12, 42, 52}},
      {"a dot, widest pen", 0, {{10, 10}, {20, 30}}, 12, "圆点", "无修饰", {-26, -26, 56, 66}},
      {"no pen width, decorated", 0, {{10, 10}, {20, 30}}, 0, "箭头", "箭头", {-4, -4, 34, 44}},
      {"polyline: every point", 1, {{50, 5}, {10, 40}, {30, 90}}, 1, "无修饰", "无修饰", {9, 4, 51, 91}},
      {"curve: every point", 2, {{0, 0}, {10, 60}, {70, 60}, {80, 0}}, 3, "无修饰", "无修饰", {-3, -3, 83, 63}},
      {"an unknown type: the empty box", 7, {{0, 0}, {10, 10}}, 1, "无修饰", "无修饰", {9999, 9999, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQMLine line(nullptr);
    line.m_nLineType = c.type;
    SetPoints(line, c.points);
    line.m_nWidth = c.width;
    line.m_strStartDecoration = c.start;
    line.m_strEndDecoration = c.end;
    EXPECT_EQ(line.BoundingRect(), c.rect);
  }
}

TEST(LineGeometry, AShapesBitmapIsItsRectangleGrownByHalfThePen) {
  CQMShape shape(nullptr);
  shape.m_rcObj = CRect(0, 0, 100, 50);
  SetPoints(shape, {{0, 0}, {100, 50}});
  shape.m_nWidth = 4;
  shape.m_strStartDecoration = shape.m_strEndDecoration = "无修饰";
  Canvas canvas(120, 80, kGround);
  EXPECT_EQ(shape.Draw(&canvas.dc), 0);
  EXPECT_EQ(shape.m_picEffect.m_rcObj, CRect(-3, -3, 103, 53));
  EXPECT_EQ(shape.m_picEffect.m_pSource->GetDimensions(), CSize(106, 56));
}

// ---- transparent colour --------------------------------------------------

TEST(LineKey, TheBackgroundIsTheTransparentColourAndOnlyTheLineShows) {
  struct Case {
    COLORREF colour;
    COLORREF key;
  } cases[] = {{RGB(255, 255, 255), RGB(0, 0, 0)}, {kRed, RGB(255, 255, 255)}, {RGB(0, 0, 0), RGB(255, 255, 255)},
               {RGB(176, 155, 176), RGB(255, 255, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    LineCase l({{10, 10}, {60, 40}}, 5, c.colour);
    l.line.m_strEndDecoration = "箭头";
    Canvas canvas(80, 60, kGround);
    Show(l.line, canvas);
    EXPECT_EQ(l.line.m_picEffect.m_crKey, c.key);
    // The bitmap's corner is the key; on the page only the ground and the line's colour show.
    const BYTE* corner = l.line.m_picEffect.m_pSource->m_pBits;
    EXPECT_EQ(RGB(corner[2], corner[1], corner[0]), c.key);
    EXPECT_EQ(Colours(canvas), (std::set<std::uint32_t>{kGround, Px(c.colour)}));
  }
}

// ---- pens ----------------------------------------------------------------

TEST(LinePens, WidthsAndCaps) {
  struct Case {
    int width, cap;
    CRect box;
  } cases[] = {
      {3, 2, {10, 19, 50, 22}},  // flat: the line's length, three rows
      {3, 0, {9, 19, 52, 22}},   // square: half the width more at each end
      {1, 2, {10, 20, 50, 21}},
      {6, 2, {10, 17, 50, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << " cap " << c.cap);
    LineCase l({{10, 20}, {50, 20}}, c.width);
    l.line.m_nEndCap = c.cap;
    Canvas canvas(70, 40, kGround);
    Show(l.line, canvas);
    EXPECT_EQ(canvas.BoxOfColour(Px(kRed)), c.box);
    EXPECT_EQ(canvas.Count([](std::uint32_t p) { return p == Px(kRed); }), c.box.Width() * c.box.Height());
  }
  // A round cap reaches past the end but leaves the corners of the square cap.
  LineCase round({{10, 20}, {50, 20}}, 6);
  round.line.m_nEndCap = 1;
  Canvas canvas(70, 40, kGround);
  Show(round.line, canvas);
  const CRect box = canvas.BoxOfColour(Px(kRed));
  EXPECT_LT(box.left, 10);
  EXPECT_GT(box.right, 50);
  EXPECT_EQ(canvas.At(box.left, box.top), kGround);
}

TEST(LinePens, StylesDashTheLine) {
  // Geometric dashes scale with the width: dash 3, dot 1 and gaps 1 pen width.
  struct Case {
    int style;
    std::vector<int> runs;  // on and off lengths along the line, repeated
  } cases[] = {
      {0, {}},
      {1, {6, 2}},
      {2, {2, 2}},
      {3, {6, 2, 2, 2}},
      {4, {6, 2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    LineCase l({{4, 10}, {100, 10}}, 2);
    l.line.m_nPenStyle = c.style;
    Canvas canvas(110, 20, kGround);
    Show(l.line, canvas);
    const std::vector<int> runs = Runs(canvas, 10, 4, 100, Px(kRed));
    if (c.runs.empty()) {
      EXPECT_EQ(runs, std::vector<int>{96});
      continue;
    }
    ASSERT_GT(runs.size(), c.runs.size() * 2);
    for (size_t i = 0; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], c.runs[i % c.runs.size()]) << i;
  }
}

TEST(LinePens, HatchedAndPatternedPenBrushes) {
  // A wide horizontal line with a horizontal hatch: whole rows of the line's
  // colour, the hatch's gaps painted white, which is the key, so the page shows.
  LineCase hatched({{10, 20}, {70, 20}}, 16);
  hatched.line.m_nPenBrush = 5;
  Canvas canvas(80, 40, kGround);
  Show(hatched.line, canvas);
  int lineRows = 0, groundRows = 0;
  for (int y = 12; y < 28; ++y) {
    const std::vector<int> runs = Runs(canvas, y, 10, 70, Px(kRed));
    if (runs.size() == 1 && canvas.At(10, y) == Px(kRed)) ++lineRows;
    if (runs.size() == 1 && canvas.At(10, y) == kGround) ++groundRows;
  }
  EXPECT_EQ(lineRows + groundRows, 16);
  EXPECT_EQ(lineRows, 2);  // every eighth row
  EXPECT_EQ(Colours(canvas), (std::set<std::uint32_t>{kGround, Px(kRed)}));

  // A patterned pen takes the pattern's own colours: its white is the key.
  SetBitmapResourceLoader([](UINT id) -> HBITMAP {
    if (id != 145) return nullptr;
    CBitmap b;
    b.CreateCompatibleBitmap(nullptr, 8, 8);
    Surface* s = b.GetSurface();
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) s->SetPixel(x, y, (x + y) % 2 ? 0x000000 : 0xFFFFFF);
    return static_cast<HBITMAP>(b.Detach());
  });
  LineCase patterned({{10, 20}, {70, 20}}, 8);
  patterned.line.m_nPenBrush = 7;
  Canvas second(80, 40, kGround);
  Show(patterned.line, second);
  SetBitmapResourceLoader({});
  EXPECT_EQ(Colours(second), (std::set<std::uint32_t>{kGround, 0x000000}));
  EXPECT_EQ(second.At(10, 17) == 0 ? 1 : 0, second.At(11, 17) == 0 ? 0 : 1);  // a checker
}

TEST(LinePens, PolylineAndCurve) {
  LineCase poly({{10, 10}, {60, 10}, {60, 50}}, 1);
  poly.line.m_nLineType = 1;
  Canvas canvas(80, 60, kGround);
  Show(poly.line, canvas);
  EXPECT_EQ(canvas.At(30, 10), Px(kRed));
  EXPECT_EQ(canvas.At(60, 30), Px(kRed));
  EXPECT_EQ(canvas.At(30, 30), kGround);

  // Four points make one curve; five make none, as the drawing layer wants 3k + 1.
  for (int n : {4, 5}) {
    SCOPED_TRACE(n);
    std::vector<POINT> points = {{10, 50}, {10, 10}, {70, 10}, {70, 50}, {75, 55}};
    points.resize(static_cast<size_t>(n));
    LineCase curve(points, 2);
    curve.line.m_nLineType = 2;
    Canvas c(90, 70, kGround);
    Show(curve.line, c);
    const CRect box = c.BoxOfColour(Px(kRed));
    if (n == 4) {
      EXPECT_EQ(c.At(40, 20), Px(kRed));  // the top of the curve
      EXPECT_EQ(c.At(40, 10), kGround);   // the control points are not on it
    } else {
      EXPECT_TRUE(box.IsRectEmpty());
    }
  }
}

// ---- shapes --------------------------------------------------------------

TEST(Shapes, KindsFillsAndOutlines) {
  struct Case {
    const char* name;
    int kind, fill;
    std::uint32_t centre, corner;
  } cases[] = {
      {"rectangle, solid", 0, 0, Px(kGreen), Px(kRed)},
      {"rectangle, hollow", 0, 9, kGround, Px(kRed)},
      {"rounded, solid", 1, 0, Px(kGreen), kGround},
      {"ellipse, solid", 2, 0, Px(kGreen), kGround},
      {"ellipse, hollow", 2, 9, kGround, kGround},
      {"unknown fill: solid", 0, 42, Px(kGreen), Px(kRed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQMShape shape(nullptr);
    shape.m_nLineType = c.kind;
    shape.m_rcObj = CRect(10, 10, 70, 50);
    SetPoints(shape, {{10, 10}, {70, 50}});
    shape.m_nWidth = 2;
    shape.m_crColor = kRed;
    shape.m_nFillStyle = c.fill;
    shape.m_crFill = kGreen;
    shape.m_strStartDecoration = shape.m_strEndDecoration = "无修饰";
    shape.m_bShown = 1;
    Canvas canvas(80, 60, kGround);
    EXPECT_EQ(Show(shape, canvas), 0);
    EXPECT_EQ(canvas.At(40, 30), c.centre);
    EXPECT_EQ(canvas.At(10, 10), c.corner);
    EXPECT_EQ(canvas.At(40, 10), Px(kRed));  // the middle of the top edge
    EXPECT_EQ(canvas.At(5, 5), kGround);
    const std::set<std::uint32_t> colours = Colours(canvas);
    for (std::uint32_t p : colours) EXPECT_TRUE(p == kGround || p == Px(kRed) || p == Px(kGreen)) << std::hex << p;
  }
}

TEST(Shapes, HatchedFillShowsThePageBetweenItsLines) {
  CQMShape shape(nullptr);
  shape.m_nLineType = 0;
  shape.m_rcObj = CRect(10, 10, 70, 50);
  SetPoints(shape, {{10, 10}, {70, 50}});
  shape.m_nWidth = 1;
  shape.m_crColor = kRed;
  shape.m_nFillStyle = 2;  // HS_CROSS
  shape.m_crFill = kGreen;
  shape.m_strStartDecoration = shape.m_strEndDecoration = "无修饰";
  Canvas canvas(80, 60, kGround);
  Show(shape, canvas);
  // Cross hatch: whole rows of the fill colour one in eight, and between them
  // the fill colour one column in eight; the rest shows the page.
  int wholeRows = 0;
  for (int y = 12; y < 48; ++y) {
    std::vector<int> columns;
    for (int x = 12; x < 68; ++x) {
      if (canvas.At(x, y) == Px(kGreen)) columns.push_back(x);
      else EXPECT_EQ(canvas.At(x, y), kGround);
    }
    if (columns.size() == 56) {
      ++wholeRows;
      continue;
    }
    ASSERT_EQ(columns.size(), 7u) << y;
    for (size_t i = 1; i < columns.size(); ++i) EXPECT_EQ(columns[i] - columns[i - 1], 8);
  }
  EXPECT_TRUE(wholeRows == 4 || wholeRows == 5) << wholeRows;
}

// ---- decorations ---------------------------------------------------------

TEST(LineDecorations, QuadrantsAndAngles) {
  struct Case {
    POINT second;
    int quadrant, angle;
  } cases[] = {
      {{-10, 10}, 0, 450},  // below and to the left
      {{10, 10}, 1, 450},   // below and to the right
      {{10, -10}, 2, 450},  // above and to the right
      {{-10, -10}, 3, 450}, // above and to the left
      {{-10, 0}, 0, 0},
      {{0, 10}, 1, 0},
      {{10, 0}, 2, 0},
      {{0, -10}, 3, 0},
      {{10, 5}, 1, 634},    // atan(2) / 1.57 x 900, truncated
      {{0, 0}, 0, 0},       // equal points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.second.x << "," << c.second.y);
    int angle = -1;
    EXPECT_EQ(CQMLine::DecorationAngle(POINT{0, 0}, c.second, &angle), c.quadrant);
    EXPECT_EQ(angle, c.angle);
  }
}

TEST(LineDecorations, GlyphFaceSizeAndOrigin) {
  struct Case {
    const char* decoration;
    int width, quadrant;
    const char* face;
    char glyph;
    int size;
    POINT origin;  // from a centre at (100, 100)
  } cases[] = {
      {"箭头", 2, 0, "Webdings", '4', 12, {94, 91}},
      {"箭头", 2, 1, "Webdings", '5', 12, {92, 90}},
      {"箭头", 8, 2, "Webdings", '3', 23, {84, 84}},
      {"箭头", 20, 3, "Webdings", '6', 36, {78, 80}},
      {"手", 1, 0, "Wingdings", 'F', 12, {97, 93}},
      {"手", 7, 1, "Wingdings", 'G', 22, {92, 76}},
      {"手", 12, 2, "Wingdings", 'E', 32, {65, 78}},
      {"手", 0, 3, "Wingdings", 'H', 12, {96, 97}},  // no width: the thinnest row
      {"圆点", 3, 0, "Wingdings", 'l', 12, {98, 92}},
      {"圆点", 11, 3, "Wingdings", 'l', 20, {91, 93}},
      {"圆点", 40, 1, "Wingdings", 'l', 32, {83, 68}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " " << c.quadrant);
    CQMLine line(nullptr);
    line.m_nWidth = c.width;
    line.m_strCurrentDecoration = c.decoration;
    POINT origin{};
    CString face;
    char glyph = 0;
    int size = 0;
    line.SetupDecoration(c.quadrant, POINT{100, 100}, &origin, &face, &glyph, &size);
    EXPECT_EQ(face, c.face);
    EXPECT_EQ(glyph, c.glyph);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(CPoint(origin), CPoint(c.origin));
  }
}

TEST(LineDecorations, EachGlyphPointsAwayFromItsLine) {
  // A line's pixels past its end point are the decoration's: the arrow, hand
  // or dot that lies beyond the end, in the line's colour only.
  struct Case {
    const char* decoration;
    POINT a, b;     // start and end
    CRect beyond;   // past the end, where only a decoration at the end draws
  } cases[] = {
      {"箭头", {20, 40}, {70, 40}, {72, 25, 90, 55}},  // pointing right
      {"箭头", {70, 40}, {20, 40}, {0, 25, 18, 55}},   // left
      {"箭头", {45, 70}, {45, 20}, {30, 0, 60, 20}},   // up
      {"箭头", {45, 10}, {45, 60}, {30, 62, 60, 80}},  // down
      {"手", {20, 40}, {70, 40}, {72, 25, 90, 55}},
      {"手", {45, 70}, {45, 20}, {30, 0, 60, 20}},
      {"圆点", {20, 40}, {70, 40}, {71, 25, 90, 55}},
      {"圆点", {45, 10}, {45, 60}, {30, 61, 60, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.b.x << "," << c.b.y);
    auto beyond = [&](const char* start, const char* end) {
      LineCase l({c.a, c.b}, 2);
      l.line.m_strStartDecoration = start;
      l.line.m_strEndDecoration = end;
      Canvas canvas(90, 80, kGround);
      Show(l.line, canvas);
      EXPECT_EQ(Colours(canvas), (std::set<std::uint32_t>{kGround, Px(kRed)}));
      int n = 0;
      for (int y = c.beyond.top; y < c.beyond.bottom; ++y)
        for (int x = c.beyond.left; x < c.beyond.right; ++x) n += canvas.At(x, y) == Px(kRed) ? 1 : 0;
      return n;
    };
    EXPECT_GT(beyond("无修饰", c.decoration), 8) << c.decoration;
    EXPECT_EQ(beyond(c.decoration, "无修饰"), 0);  // at the start it lies the other way
    EXPECT_EQ(beyond("无修饰", "无修饰"), 0);
  }
}

TEST(LineDecorations, GlyphFontsAreTurnedWithTheLine) {
  FontRequests fonts;
  LineCase l({{20, 20}, {60, 60}}, 2);
  l.line.m_strStartDecoration = "手";
  l.line.m_strEndDecoration = "箭头";
  Canvas canvas(90, 90, kGround);
  Show(l.line, canvas);
  ASSERT_EQ(fonts.seen.size(), 2u);
  EXPECT_STREQ(fonts.seen[0].lfFaceName, "Wingdings");
  EXPECT_STREQ(fonts.seen[1].lfFaceName, "Webdings");
  for (const LOGFONT& lf : fonts.seen) {
    EXPECT_EQ(lf.lfHeight, -16);  // 12 points at 96 pixels an inch
    EXPECT_EQ(lf.lfEscapement, 450);
    EXPECT_EQ(lf.lfOrientation, 450);
    EXPECT_EQ(lf.lfWeight, 300);
  }
}

// ---- the effect ----------------------------------------------------------

TEST(LineEffect, ShownThroughTheTransitionAndRepainted) {
  LineCase l({{10, 20}, {90, 20}}, 4);
  l.line.m_effect = {5, 1, 0};  // columns from the left, in a second
  Canvas canvas(100, 40, kGround);
  EXPECT_EQ(l.line.Draw(&canvas.dc), 0);
  EXPECT_EQ(canvas.BoxOfColour(Px(kRed)), CRect());  // nothing until the first tick
  EXPECT_EQ(l.line.Redraw(&canvas.dc), 1);          // the effect runs
  // 88 columns in steps of 9: a step every 111 ms, so every other tick.
  EXPECT_EQ(l.line.m_picEffect.m_nStepSize, 9);
  int ticks = 0;
  while (l.line.m_bEffectRunning && ticks < 100) {
    l.line.DrawWithEffect(&canvas.dc);
    ++ticks;
    if (ticks == 4) {
      const CRect part = canvas.BoxOfColour(Px(kRed));
      EXPECT_EQ(part, CRect(10, 18, 6 + 18, 22));  // two steps from the bitmap's left edge at 6
    }
  }
  EXPECT_EQ(ticks, 20);
  EXPECT_EQ(canvas.BoxOfColour(Px(kRed)), CRect(10, 18, 90, 22));
  EXPECT_EQ(l.line.DrawWithEffect(&canvas.dc), 0);  // no effect runs
  Canvas repaint(100, 40, kGround);
  EXPECT_EQ(l.line.Redraw(&repaint.dc), 0);
  EXPECT_EQ(repaint.BoxOfColour(Px(kRed)), CRect(10, 18, 90, 22));
  l.line.m_bShown = 0;
  EXPECT_EQ(l.line.Redraw(&repaint.dc), 1);
}

TEST(LineEffect, AWaitingLinePostsTheStepFinishedMessage) {
  HeadlessView view;
  ASSERT_TRUE(view.Open(100, 40));
  LineCase l({{10, 20}, {90, 20}}, 4);
  l.line.m_effect = {1, 1, 1};
  EXPECT_EQ(l.line.Draw(view.Dc()), 1);
  int ticks = 0;
  while (l.line.m_bEffectRunning && ticks++ < 100) {
    EXPECT_EQ(view.TakeMessages(UM_STEPDONE), 0);
    l.line.DrawWithEffect(view.Dc());
  }
  EXPECT_EQ(view.TakeMessages(UM_STEPDONE), 1);
}

// ---- records that make no line ----------------------------------------------

TEST(LineRecords, TooFewPointsOrAnUnknownKindDrawNothing) {
  struct Case {
    const char* name;
    bool shape;
    int type;
    std::vector<POINT> points;
  } cases[] = {
      {"line without points", false, 0, {}},
      {"line with one point", false, 0, {{5, 5}}},
      {"polyline with one point", false, 1, {{5, 5}}},
      {"curve without points", false, 2, {}},
      {"unknown line type", false, 3, {{5, 5}, {20, 20}}},
      {"shape with one corner", true, 0, {{5, 5}}},
      {"unknown shape", true, 3, {{5, 5}, {20, 20}}},
      {"far beyond any page", false, 0, {{0, 0}, {100000, 100000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CQMLine> obj = c.shape ? std::make_unique<CQMShape>(nullptr) : std::make_unique<CQMLine>(nullptr);
    obj->m_nLineType = c.type;
    SetPoints(*obj, c.points);
    obj->m_rcObj = CRect(5, 5, 20, 20);
    obj->m_nWidth = 2;
    obj->m_crColor = kRed;
    obj->m_strStartDecoration = obj->m_strEndDecoration = "箭头";
    obj->m_effect = {0, 1, 1};  // even a waiting one: the page must not wait for nothing
    obj->m_bShown = 1;
    Canvas canvas(40, 40, kGround);
    const int result = c.shape ? static_cast<CQMShape*>(obj.get())->Draw(&canvas.dc) : obj->Draw(&canvas.dc);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(obj->m_bPrepared);
    EXPECT_FALSE(obj->m_bEffectRunning);
    EXPECT_EQ(obj->DrawWithEffect(&canvas.dc), 0);
    EXPECT_EQ(obj->Redraw(&canvas.dc), 1);
    EXPECT_EQ(Colours(canvas), std::set<std::uint32_t>{kGround});
  }
}

TEST(CoordinateObjects, DrawNothing) {
  CQMCoor coor(nullptr);
  CQMCoorFunc func(nullptr);
  Canvas canvas(20, 20, kGround);
  EXPECT_EQ(coor.Draw(&canvas.dc), 3);
  EXPECT_EQ(func.Draw(&canvas.dc), 0);
  coor.m_bShown = func.m_bShown = 1;
  EXPECT_EQ(coor.Draw(&canvas.dc), 0);
  EXPECT_EQ(func.Draw(&canvas.dc), 0);
  EXPECT_EQ(Colours(canvas), std::set<std::uint32_t>{kGround});
}

}  // namespace
