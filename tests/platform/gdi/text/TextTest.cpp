// Fonts, metrics and one-line text: heights, the fixed-width "宋体", the
// phonetic face, aliasing, alignment, rotation, clipping and outlines.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/gdi/text/FontEngine.h"
#include "tests/platform/gdi/text/TextTestSupport.h"

namespace {

TEST(FontMetrics, TheRequestDecidesThePixelHeight) {
  struct Case {
    const char* face;
    int height;
  } cases[] = {{"宋体", -12}, {"宋体", 16}, {"宋体", -24}, {"黑体", 18}, {"Arial", 20}, {"Arial", -20},
               {"Times New Roman", -13}, {"RAZI", 18}, {"Tahoma", 11}, {"", -15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    TEXTMETRIC tm = GetFontMetrics(Font(c.face, c.height));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    if (c.height > 0)
      EXPECT_EQ(tm.tmHeight, c.height);
    else
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
    EXPECT_EQ(MeasureGbkText(Font(c.face, c.height), "x").cy, tm.tmHeight);
  }
  // Chinese faces keep the em as the cell, as their layouts expect.
  EXPECT_EQ(GetFontMetrics(Font("宋体", 16)).tmInternalLeading, 0);
  EXPECT_EQ(GetFontMetrics(Font("宋体", 0)).tmHeight, 16);
}

TEST(FontMetrics, InkGrowsWithTheRequestedHeight) {
  int previous = 0;
  for (int em : {12, 16, 24, 48}) {
    Surface s = WhiteSurface(80, 80);
    DrawGbkText(s, kNoClip, 4, 4, Font("宋体", -em), "国", {});
    RECT ink = InkBox(s);
    int h = ink.bottom - ink.top;
    EXPECT_GE(h, em * 3 / 4) << em;
    EXPECT_LE(h, em) << em;
    EXPECT_GT(h, previous);
    previous = h;
  }
}

TEST(FontMetrics, SongtiAsciiIsFixedAtHalfTheEm) {
  for (int em : {12, 16, 24}) {
    LOGFONT lf = Font("宋体", -em);
    for (int c = 0x20; c < 0x7F; ++c) {
      char text[2] = {static_cast<char>(c), 0};
      ASSERT_EQ(MeasureGbkText(lf, text).cx, em / 2) << "em " << em << " char " << text;
    }
    EXPECT_EQ(MeasureGbkText(lf, "学习").cx, 2 * em);
    EXPECT_EQ(MeasureGbkText(Font("新宋体", -em), "Wi").cx, em);
    EXPECT_EQ(GetFontMetrics(lf).tmAveCharWidth, em / 2);
  }
  // The lessons' fonts: cell height with an average width.
  EXPECT_EQ(MeasureGbkText(Font("宋体", 16, 8), "Wil1").cx, 32);
  EXPECT_EQ(MeasureGbkText(Font("宋体", 22, 12), "Wil1").cx, 48);
  EXPECT_EQ(MeasureGbkText(Font("宋体", 22, 12), "汉").cx, 24);
  // Proportional faces are not fixed.
  EXPECT_NE(MeasureGbkText(Font("Arial", -16), "W").cx, MeasureGbkText(Font("Arial", -16), "i").cx);
}

TEST(FontMetrics, WidthScalesGlyphsHorizontally) {
  LOGFONT narrow = Font("Arial", 20, 5), wide = Font("Arial", 20, 14);
  EXPECT_EQ(GetFontMetrics(narrow).tmAveCharWidth, 5);
  EXPECT_LT(MeasureGbkText(narrow, "Hello").cx * 2, MeasureGbkText(wide, "Hello").cx);
  EXPECT_EQ(GetFontMetrics(narrow).tmHeight, GetFontMetrics(wide).tmHeight);
}

TEST(FontMetrics, BoldIsHeavierAndStyledTextStillMeasures) {
  Surface normal = WhiteSurface(120, 40), bold = WhiteSurface(120, 40);
  DrawGbkText(normal, kNoClip, 2, 2, Font("宋体", -16), "学习abc", {});
  DrawGbkText(bold, kNoClip, 2, 2, Font("宋体", -16, 0, FW_BOLD), "学习abc", {});
  EXPECT_GT(InkCount(bold), InkCount(normal) * 11 / 10);
  LOGFONT italic = Font("Arial", -16);
  italic.lfItalic = 1;
  EXPECT_GT(MeasureGbkText(italic, "abc").cx, 0);
}

TEST(PhoneticFace, CodesDrawAsIpaInDejaVuSans) {
  const char* codes = "ABCEFNQTVWZ'k[";
  const char32_t shown[] = U"æðɔəʃŋɪθʌʊʒˈk[";  // other bytes draw as themselves
  // Copies of the glyphs: a realised font lives only until the next request.
  auto glyph = [](const LOGFONT& lf, char32_t code, bool aliased) {
    std::lock_guard<std::mutex> guard(fontengine::FontLock());
    fontengine::RealFont& f = fontengine::Realise(lf);
    fontengine::Unit u{0, 1, code};
    return std::make_pair(f.Advance(u), f.Image(u, aliased));
  };
  for (bool aliased : {true, false}) {
    for (int i = 0; codes[i]; ++i) {
      SCOPED_TRACE(std::string(1, codes[i]));
      auto [advance, image] = glyph(Font("RAZI", 18, 9), static_cast<unsigned char>(codes[i]), aliased);
      auto [wantAdvance, want] = glyph(Font("Arial", 18, 9), shown[i], aliased);
      EXPECT_EQ(advance, wantAdvance);
      EXPECT_FALSE(image.coverage.empty());
      EXPECT_EQ(image.coverage, want.coverage);
      EXPECT_EQ(image.left, want.left);
      EXPECT_EQ(image.top, want.top);
    }
  }
}

TEST(PhoneticFace, KatDrawsAsBracketedKaet) {
  // The stored transcription "k;t" becomes the codes "[kAt]" (";" is the code
  // of æ); in "RAZI" they must equal "[k" + æ + "t]" drawn with DejaVu Sans.
  LOGFONT razi = Font("RAZI", 18, 9), sans = Font("Arial", 18, 9);
  Surface got = WhiteSurface(120, 30), want = WhiteSurface(120, 30);
  DrawGbkText(got, kNoClip, 3, 3, razi, "[kAt]", {});
  int pen = 3 + DrawGbkText(want, kNoClip, 3, 3, sans, "[k", {}).cx;
  {
    std::lock_guard<std::mutex> guard(fontengine::FontLock());
    fontengine::RealFont& f = fontengine::Realise(sans);
    fontengine::Unit ae{0, 1, U'æ'};
    const auto& image = f.Image(ae, true);
    int baseline = 3 + f.Metrics().tmAscent;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.coverage[static_cast<size_t>(y * image.width + x)])
          want.SetPixel(pen + image.left + x, baseline + image.top + y, 0);
    pen += f.Advance(ae);
  }
  DrawGbkText(want, kNoClip, pen, 3, sans, "t]", {});
  EXPECT_GT(InkCount(got), 50);
  EXPECT_EQ(got.Data()[0], 0xFFFFFFu);
  EXPECT_TRUE(std::equal(got.Data(), got.Data() + 120 * 30, want.Data()));
  EXPECT_EQ(MeasureGbkText(razi, "[kAt]").cx, pen - 3 + MeasureGbkText(sans, "t]").cx);
}

TEST(TextDrawing, AliasedTextIsTheColourOrUntouched) {
  Surface s = WhiteSurface(200, 40);
  TextPaint paint;
  paint.color = RGB(176, 155, 176);
  DrawGbkText(s, kNoClip, 2, 2, Font("宋体", -16), "单词 word 学习", paint);
  int ink = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      std::uint32_t p = s.Pixel(x, y);
      ASSERT_TRUE(p == 0xFFFFFF || p == ColorToPixel(paint.color)) << x << "," << y;
      ink += p != 0xFFFFFF;
    }
  EXPECT_GT(ink, 100);

  paint.aliased = false;
  Surface smooth = WhiteSurface(200, 40);
  DrawGbkText(smooth, kNoClip, 2, 2, Font("Arial", -16), "word", paint);
  bool blended = false;
  for (int i = 0; i < 200 * 40; ++i) {
    std::uint32_t p = smooth.Data()[i];
    blended = blended || (p != 0xFFFFFF && p != ColorToPixel(paint.color));
  }
  EXPECT_TRUE(blended);

  // A request for non-antialiased quality is aliased wherever it is drawn.
  LOGFONT crisp = Font("Arial", -16);
  crisp.lfQuality = NONANTIALIASED_QUALITY;
  Surface sharp = WhiteSurface(200, 40);
  DrawGbkText(sharp, kNoClip, 2, 2, crisp, "word", paint);
  for (int i = 0; i < 200 * 40; ++i)
    ASSERT_TRUE(sharp.Data()[i] == 0xFFFFFF || sharp.Data()[i] == ColorToPixel(paint.color));
}

TEST(TextDrawing, AlignmentNamesThePointOfTheText) {
  LOGFONT lf = Font("Arial", -20);
  TEXTMETRIC tm = GetFontMetrics(lf);
  const int width = MeasureGbkText(lf, "HH").cx;
  struct Case {
    UINT align;
    int left;       // where the cell starts
    int baseline;   // where the baseline is
  } cases[] = {{TA_TOP | TA_LEFT, 100, 50 + tm.tmAscent},
               {TA_BASELINE | TA_LEFT, 100, 50},
               {TA_BOTTOM | TA_LEFT, 100, 50 - tm.tmDescent},
               {TA_TOP | TA_RIGHT, 100 - width, 50 + tm.tmAscent},
               {TA_TOP | TA_CENTER, 100 - width / 2, 50 + tm.tmAscent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    Surface s = WhiteSurface(200, 100);
    TextPaint paint;
    paint.align = c.align;
    DrawGbkText(s, kNoClip, 100, 50, lf, "HH", paint);
    RECT ink = InkBox(s);
    EXPECT_EQ(ink.bottom, c.baseline);  // "H" sits on the baseline
    EXPECT_GE(ink.left, c.left);
    EXPECT_LE(ink.left, c.left + 3);
    EXPECT_LE(ink.right, c.left + width);
  }
}

TEST(TextDrawing, ClippedToTheRectangleAndTheSurface) {
  Surface s = WhiteSurface(60, 40);
  DrawGbkText(s, RECT{10, 10, 30, 20}, 0, 0, Font("宋体", -32), "国国国", {});
  RECT ink = InkBox(s);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.right, 30);
  EXPECT_LE(ink.bottom, 20);
  EXPECT_GT(InkCount(s), 0);
  // Far outside the surface: nothing happens, nothing breaks.
  DrawGbkText(s, kNoClip, -5000, 9000, Font("宋体", -200), "国", {});
  DrawGbkText(s, kNoClip, 50, 30, Font("宋体", -200), "国", {});
}

TEST(TextDrawing, UnderlineStrikeOutAndOpaqueBackground) {
  LOGFONT lf = Font("宋体", -16);
  lf.lfUnderline = 1;
  Surface s = WhiteSurface(100, 30);
  DrawGbkText(s, kNoClip, 0, 0, lf, "ab", {});
  TEXTMETRIC tm = GetFontMetrics(lf);
  bool line = false;
  for (int y = tm.tmAscent; y < tm.tmHeight; ++y) {
    bool full = true;
    for (int x = 0; x < 16; ++x) full = full && s.Pixel(x, y) == 0;
    line = line || full;
  }
  EXPECT_TRUE(line);
  EXPECT_EQ(s.Pixel(16, tm.tmAscent + 1), 0xFFFFFFu);

  lf.lfUnderline = 0;
  lf.lfStrikeOut = 1;
  Surface struck = WhiteSurface(100, 30);
  DrawGbkText(struck, kNoClip, 0, 0, lf, "  ", {});
  EXPECT_EQ(InkBox(struck).right, 16);

  TextPaint opaque;
  opaque.opaque = true;
  opaque.background = RGB(255, 195, 126);
  Surface filled = WhiteSurface(100, 30);
  DrawGbkText(filled, kNoClip, 10, 5, Font("宋体", -16), "a b", opaque);
  EXPECT_EQ(filled.Pixel(10, 5), ColorToPixel(RGB(255, 195, 126)));
  EXPECT_EQ(filled.Pixel(33, 20), ColorToPixel(RGB(255, 195, 126)));
  EXPECT_EQ(filled.Pixel(34, 20), 0xFFFFFFu);
  EXPECT_EQ(filled.Pixel(9, 5), 0xFFFFFFu);
}

TEST(TextDrawing, EscapementRotatesTheBaseline) {
  LOGFONT lf = Font("Arial", -20);
  lf.lfEscapement = lf.lfOrientation = 900;  // upwards
  Surface s = WhiteSurface(100, 200);
  DrawGbkText(s, kNoClip, 30, 150, lf, "WORD", {});
  RECT ink = InkBox(s);
  int width = MeasureGbkText(lf, "WORD").cx;
  EXPECT_GT(ink.bottom - ink.top, width - 6);
  EXPECT_LT(ink.right - ink.left, 22);
  EXPECT_LE(ink.bottom, 151);          // the text runs up from (30, 150)
  EXPECT_GE(ink.left, 30);             // the top of the cell faces left, so the glyphs lie right of x
  // A decoration glyph at an odd angle still draws.
  LOGFONT arrow = Font("Webdings", -31);  // 23 points
  arrow.lfEscapement = 450;
  Surface a = WhiteSurface(80, 80);
  DrawGbkText(a, kNoClip, 40, 40, arrow, "4", {});
  EXPECT_GT(InkCount(a), 60);
}

TEST(TextDrawing, LatinFacesFallBackForChineseAndSymbolFacesDraw) {
  Surface s = WhiteSurface(60, 40);
  DrawGbkText(s, kNoClip, 2, 2, Font("Tahoma", -20), "中", {});
  EXPECT_GT(InkCount(s), 40);
  EXPECT_EQ(MeasureGbkText(Font("Tahoma", -20), "中").cx, 20);
  for (const char* face : {"Webdings", "Wingdings"}) {
    for (const char* glyph : {"4", "5", "3", "6", "F", "G", "E", "H", "l", "O"}) {
      Surface g = WhiteSurface(40, 40);
      DrawGbkText(g, kNoClip, 4, 4, Font(face, 18, 10), glyph, {});
      EXPECT_GT(InkCount(g), 20) << face << " " << glyph;
    }
  }
  // A Wingdings byte above 0x7F is one character, not half of a Chinese one.
  EXPECT_EQ(MeasureGbkText(Font("Wingdings", -16), "\xFC\xFC").cx, 2 * MeasureGbkText(Font("Wingdings", -16), "\xFC").cx);
}

// Non-zero winding test of a point against contours.
bool Inside(const std::vector<std::vector<PointF>>& contours, double x, double y) {
  int winding = 0;
  for (const auto& c : contours)
    for (size_t i = 0; i < c.size(); ++i) {
      const PointF& a = c[i];
      const PointF& b = c[(i + 1) % c.size()];
      if ((a.y <= y) != (b.y <= y)) {
        double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        winding += (b.y > a.y) ? (cross > 0 ? 1 : 0) : (cross < 0 ? -1 : 0);
      }
    }
  return winding != 0;
}

TEST(TextOutline, ContoursCoverTheDrawnGlyphs) {
  for (int escapement : {0, 300}) {
    LOGFONT lf = Font("宋体", -40);
    lf.lfEscapement = escapement;
    Surface s = WhiteSurface(200, 120);
    TextPaint paint;
    paint.aliased = false;
    DrawGbkText(s, kNoClip, 20, 50, lf, "国A", paint);
    auto contours = GbkTextOutline(lf, 20, 50, "国A");
    ASSERT_GE(contours.size(), 3u);
    int solid = 0, inside = 0, outsideInk = 0;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) {
        bool in = Inside(contours, x + 0.5, y + 0.5);
        if (s.Pixel(x, y) == 0) {
          ++solid;
          inside += in;
        }
        if (in && s.Pixel(x, y) == 0xFFFFFF) ++outsideInk;
      }
    SCOPED_TRACE(escapement);
    EXPECT_GT(solid, 200);
    EXPECT_GE(inside * 100, solid * 95);
    EXPECT_LE(outsideInk * 100, solid * 5);
  }
  EXPECT_TRUE(GbkTextOutline(Font("宋体", -16), 0, 0, "  ").empty());
}

TEST(Fonts, RegisterFontFileAddsFamiliesAndRejectsOtherFiles) {
  std::string bogus = ::testing::TempDir() + "not-a-font.ttf";
  { std::ofstream(bogus) << "no font here"; }
  EXPECT_FALSE(RegisterFontFile(bogus));
  EXPECT_FALSE(RegisterFontFile(::testing::TempDir() + "missing.ttf"));
  std::remove(bogus.c_str());
  // A Latin name that otherwise maps to DejaVu Sans draws with the registered
  // file once it is registered (its average width is much wider).
  LOGFONT lf = Font("WenQuanYi Micro Hei", -30);
  const int before = GetFontMetrics(lf).tmAveCharWidth;
  EXPECT_EQ(before, GetFontMetrics(Font("Arial", -30)).tmAveCharWidth);
  ASSERT_TRUE(RegisterFontFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
  EXPECT_GT(GetFontMetrics(lf).tmAveCharWidth, before + 3);
}

}  // namespace

// Text on keyed pictures is aliased, text on windows smoothed; both come from
// one hinting of the outline, so that every glyph of a line keeps the stroke
// weight of its neighbours: the aliased glyph is the smoothed one cut at half
// coverage, give or take an edge pixel here and there, and never reaches a
// pixel the smoothed glyph leaves blank. (Hinting the aliased glyphs on their
// own snapped some stems to two pixels and left their neighbours at one.)
TEST(TextDrawing, AliasedGlyphsAreTheSmoothedOnesCutAtHalfCoverage) {
  auto at = [](const fontengine::GlyphImage& g, int x, int y) {
    const int gx = x - g.left, gy = y - g.top;
    return gx >= 0 && gy >= 0 && gx < g.width && gy < g.height ? g.coverage[static_cast<size_t>(gy * g.width + gx)] : 0;
  };
  for (const char* face : {"宋体", "黑体"}) {
    for (int height : {-14, -16, -18}) {
      std::lock_guard<std::mutex> guard(fontengine::FontLock());
      fontengine::RealFont& f = fontengine::Realise(Font(face, height));
      for (const fontengine::Unit& u : f.Decode("声音按钮按页表课件由文字组成")) {
        SCOPED_TRACE(testing::Message() << height << " U+" << std::hex << static_cast<int>(u.code));
        const fontengine::GlyphImage aliased = f.Image(u, true);
        const fontengine::GlyphImage& smooth = f.Image(u, false);
        int differ = 0, half = 0, offGlyph = 0;
        for (int y = height; y < -height; ++y) {
          for (int x = -2; x < 2 - height; ++x) {
            const bool ink = at(aliased, x, y) != 0, dark = at(smooth, x, y) >= 128;
            differ += ink != dark;
            half += dark;
            offGlyph += ink && at(smooth, x, y) == 0;
          }
        }
        EXPECT_GT(half, 10);
        EXPECT_LE(differ, half / 5) << "pixels where the two renderings part";
        EXPECT_EQ(offGlyph, 0);
      }
    }
  }
}

// A stroke narrower than one and a half pixels shows one pixel across in
// aliased text wherever it falls, so glyphs of one line ("按钮" beside "声音")
// keep one weight; no stroke is lost on the way.
TEST(TextDrawing, AliasedNarrowStrokesAreOnePixelAcrossAndNoneIsLost) {
  auto at = [](const fontengine::GlyphImage& g, int x, int y) {
    const int gx = x - g.left, gy = y - g.top;
    return gx >= 0 && gy >= 0 && gx < g.width && gy < g.height ? g.coverage[static_cast<size_t>(gy * g.width + gx)] : 0;
  };
  for (int height : {-12, -14, -16, -18}) {
    std::lock_guard<std::mutex> guard(fontengine::FontLock());
    fontengine::RealFont& f = fontengine::Realise(Font("宋体", height));
    for (const fontengine::Unit& u : f.Decode("这是一页课件由文字图片声音动画和按钮组成按页表点右下角的翻")) {
      SCOPED_TRACE(testing::Message() << height << " U+" << std::hex << static_cast<int>(u.code));
      const fontengine::GlyphImage aliased = f.Image(u, true);
      const fontengine::GlyphImage& smooth = f.Image(u, false);
      int doubled = 0, lost = 0;
      for (int y = height - 2; y < 4 - height; ++y) {
        for (int x = -4; x < 4 - height; ++x) {
          for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            const bool pair = at(aliased, x, y) && at(aliased, x + dx, y + dy) && !at(aliased, x - dx, y - dy) &&
                              !at(aliased, x + 2 * dx, y + 2 * dy);
            int across = 0;
            for (int k = -1; k <= 2; ++k) across += at(smooth, x + k * dx, y + k * dy);
            doubled += pair && across < 255 * 3 / 2;
          }
          const bool near = at(aliased, x, y) || at(aliased, x - 1, y) || at(aliased, x + 1, y) ||
                            at(aliased, x, y - 1) || at(aliased, x, y + 1);
          lost += at(smooth, x, y) >= 128 && !near;
        }
      }
      EXPECT_EQ(doubled, 0) << "narrow strokes two pixels across";
      EXPECT_EQ(lost, 0) << "dark pixels with no aliased pixel at or beside them";
    }
  }
}
