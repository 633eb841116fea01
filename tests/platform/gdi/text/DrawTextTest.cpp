// DrawText layout on mixed Chinese and English: wrapping, the end ellipsis,
// DT_CALCRECT, alignment in the rectangle, prefixes, and clipping.

#include <gtest/gtest.h>

#include "tests/platform/gdi/text/TextTestSupport.h"
#include "tests/support/TestText.h"

namespace {

// "宋体" at 16 pixels: ASCII 8 wide, Chinese 16, lines 16 high.
const LOGFONT kSong = Font("宋体", -16);

// What one layout call produced: its return value, the rectangle as the call left it, and the
// lines in the order they were handed to the callback.
struct Laid {
  int result;
  RECT rect;
  std::vector<TextLine> lines;
};

// Runs the layout without a surface. The rectangle is copied into the result and the copy is
// passed on, so a change made under DT_CALCRECT shows in Laid::rect while the caller's values stay
// as they were.
Laid Lay(std::string_view text, RECT rect, UINT format, const LOGFONT& font = kSong) {
  Laid out{0, rect, {}};
  out.result = LayoutDrawText(font, text, out.rect, format, [&](const TextLine& l) { out.lines.push_back(l); });
  return out;
}

std::vector<CString> Texts(const Laid& laid) {
  std::vector<CString> texts;
  for (const TextLine& l : laid.lines) texts.emplace_back(l.text);
  return texts;
}

TEST(DrawTextLayout, WordBreakWrapsEnglishAtBlanksAndChineseAnywhere) {
  // At width 80, "good morning" needs 96 and breaks at the blank, which is dropped; "morning 早" is
  // 56 + 8 + 16 = 80 and just fits. At width 64, "我们学习" would fit, but "，" would then start the
  // next line, so "习" moves down with it. A final line break adds no line, while two in a row
  // leave an empty one.
  struct Case {
    const char* text;
    int width;
    std::vector<CString> lines;
  } cases[] = {
      {"我们学习English单词", 64, {"我们学习", "English", "单词"}},
      {"good morning 早上好", 80, {"good", "morning 早", "上好"}},
      {"one two three", 64, {"one two", "three"}},
      {"我们学习，单词。", 64, {"我们学", "习，单", "词。"}},  // no line starts with "，" or "。"
      {"extraordinarily long", 40, {"extraordinarily", "long"}},  // a long word stays whole
      {"第一行\r\n第二行\nthird", 200, {"第一行", "第二行", "third"}},
      {"ends with a break\n", 400, {"ends with a break"}},
      {"a\n\nb", 400, {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text));
    Laid laid = Lay(c.text, {10, 20, 10 + c.width, 200}, DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_EQ(Texts(laid), c.lines);
    // The result is the height of all lines, even where they run past the bottom of the rectangle.
    EXPECT_EQ(laid.result, 16 * static_cast<int>(c.lines.size()));
    for (size_t i = 0; i < laid.lines.size(); ++i) {
      EXPECT_EQ(laid.lines[i].x, 10);
      EXPECT_EQ(laid.lines[i].y, 20 + 16 * static_cast<int>(i));
    }
  }
}

TEST(DrawTextLayout, CalcRectFitsTheTextAndDrawsNothing) {
  int calls = 0;
  // The width of 64 is the limit for wrapping; the height of zero is only a starting value. The
  // three lines give 3 * 16 = 48, and so a bottom of 20 + 48 = 68.
  RECT r{10, 20, 74, 20};
  int h = LayoutDrawText(kSong, "我们学习English单词", r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX,
                         [&](const TextLine&) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(h, 48);
  EXPECT_EQ(CRect(r), CRect(10, 20, 10 + 64, 68));  // "我们学习" is the widest line
  RECT narrow{0, 0, 20, 0};  // narrower than a word: the words decide the width
  // No callback is needed when only measuring. "hello" is 40 wide and can't be broken, so the
  // right edge grows from 20 to 40, yet the Chinese still wraps at 20, one character to a line,
  // which makes three lines.
  LayoutDrawText(kSong, "hello 单词", narrow, DT_CALCRECT | DT_WORDBREAK, nullptr);
  EXPECT_EQ(CRect(narrow), CRect(0, 0, 40, 48));

  // A single line ignores the one-pixel width it is given and reports its full 80.
  Laid single = Lay("Hello 世界", {5, 5, 6, 6}, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(CRect(single.rect), CRect(5, 5, 5 + 6 * 8 + 32, 5 + 16));
  EXPECT_EQ(single.result, 16);

  // Of the 50 pixels the dots take 24, leaving 26: three letters use 24, and 24 + 24 = 48.
  Laid ellipsis = Lay("Hello 世界", {0, 0, 50, 16}, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(ellipsis.rect.right, 48);  // "Hel..." as it would be drawn

  // Empty text has no lines, so right and bottom collapse onto left and top.
  Laid empty = Lay("", {3, 4, 50, 60}, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(CRect(empty.rect), CRect(3, 4, 3, 4));
  EXPECT_EQ(empty.result, 0);
}

TEST(DrawTextLayout, EndEllipsisCutsAtWholeCharacters) {
  // The full text "单词English" is 2 * 16 + 7 * 8 = 88 wide. At 87 the dots take 24 of it and leave
  // 63, enough for "单词Eng" at 56 but not for another letter. When even the dots don't fit, as at
  // width 10, they are still drawn alone. With word breaking, only a line holding a word that is
  // too long is cut, and the next line goes on after that whole word.
  struct Case {
    const char* text;
    int width;
    UINT format;
    std::vector<CString> lines;
  } cases[] = {
      {"单词English", 50, DT_SINGLELINE, {"单..."}},
      {"单词English", 87, DT_SINGLELINE, {"单词Eng..."}},
      {"单词English", 88, DT_SINGLELINE, {"单词English"}},  // exactly fits
      {"单词English", 120, DT_SINGLELINE, {"单词English"}},  // fits: untouched
      {"abcdefgh", 60, DT_SINGLELINE | DT_NOCLIP, {"abcd..."}},  // works with NOCLIP
      {"abc", 10, DT_SINGLELINE, {"..."}},
      {"extraordinarily long 词", 64, DT_WORDBREAK, {"extra...", "long 词"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text));
    Laid laid = Lay(c.text, {0, 0, c.width, 16}, c.format | DT_END_ELLIPSIS | DT_NOPREFIX);
    EXPECT_EQ(Texts(laid), c.lines);
  }
}

TEST(DrawTextLayout, AlignsInTheRectangle) {
  // "ab中" is 32 wide in a 100 x 40 rectangle at (10, 20).
  struct Case {
    UINT format;
    int x, y, result;
  } cases[] = {
      {DT_SINGLELINE, 10, 20, 16},
      {DT_SINGLELINE | DT_CENTER, 10 + 34, 20, 16},
      {DT_SINGLELINE | DT_RIGHT, 110 - 32, 20, 16},
      {DT_SINGLELINE | DT_VCENTER, 10, 20 + 12, 28},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 110 - 32, 60 - 16, 40},
      {DT_VCENTER | DT_WORDBREAK, 10, 20, 16},  // centring needs a single line
      {0x8925, 10 + 34, 20 + 12, 28},           // the lists' centred cells
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Laid laid = Lay("ab中", {10, 20, 110, 60}, c.format);
    // Fatal, because the checks below index the first line.
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_EQ(laid.lines[0].x, c.x);
    EXPECT_EQ(laid.lines[0].y, c.y);
    EXPECT_EQ(laid.result, c.result);
  }
}

TEST(DrawTextLayout, PrefixMarksUnderlineUnlessNoPrefix) {
  Laid marked = Lay("&File 文件", {0, 0, 200, 20}, DT_SINGLELINE);
  ASSERT_EQ(marked.lines.size(), 1u);
  EXPECT_EQ(CString(marked.lines[0].text), CString("File 文件"));
  ASSERT_EQ(marked.lines[0].underlines.size(), 1u);
  // The mark is removed from the text, and the underline covers the 8 pixels of the "F" that
  // followed it.
  EXPECT_EQ(marked.lines[0].underlines[0], std::make_pair(0, 8));

  // A doubled mark becomes one literal "&", and a mark with nothing after it disappears; neither
  // underlines anything.
  Laid doubled = Lay("a&&b&", {0, 0, 200, 20}, DT_SINGLELINE);
  EXPECT_EQ(CString(doubled.lines[0].text), CString("a&b"));
  EXPECT_TRUE(doubled.lines[0].underlines.empty());

  Laid plain = Lay("&File", {0, 0, 200, 20}, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(CString(plain.lines[0].text), CString("&File"));
}

TEST(DrawTextLayout, ExpandsTabsToStops) {
  // Tab stops every 8 average widths: 64 pixels.
  Laid laid = Lay("ab\tc", {0, 0, 300, 20}, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
  EXPECT_EQ(laid.rect.right, 64 + 8);
  Laid drawn = Lay("ab\tc", {0, 0, 300, 20}, DT_SINGLELINE | DT_EXPANDTABS);
  // The line handed to the callback already contains the room for the tab: measured as ordinary
  // text it has the same 72 pixels as the calculated rectangle.
  EXPECT_EQ(MeasureGbkText(kSong, drawn.lines[0].text).cx, 72);
}

TEST(DrawTextOnSurface, ClipsToTheRectangleUnlessNoClip) {
  const char* text = "学习English单词学习English单词";
  Surface clipped = WhiteSurface(200, 100), loose = WhiteSurface(200, 100);
  // The rectangle is exactly one line high, so of the wrapped text only the first line may show
  // when clipped.
  RECT r{20, 20, 80, 36};
  DrawGbkDrawText(clipped, kNoClip, kSong, text, r, DT_WORDBREAK | DT_NOPREFIX, {});
  RECT ink = InkBox(clipped);
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.top, 20);
  EXPECT_LE(ink.right, 80);
  EXPECT_LE(ink.bottom, 36);
  DrawGbkDrawText(loose, kNoClip, kSong, text, r, DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP, {});
  // Lines start at 20, 36 and 52, so ink below 52 means that at least the third line was drawn.
  EXPECT_GT(InkBox(loose).bottom, 52);  // the later lines run on below

  // A prefix mark is underlined under its character only.
  Surface marked = WhiteSurface(100, 30);
  RECT m{0, 0, 100, 30};
  DrawGbkDrawText(marked, kNoClip, kSong, "&x  y", m, DT_SINGLELINE, {});
  const int underline = GetFontMetrics(kSong).tmAscent + 1;
  for (int x = 0; x < 8; ++x) EXPECT_EQ(marked.Pixel(x, underline), 0u) << x;
  // Columns 8 to 23 are the two blanks after "x"; the check stops before "y", whose own strokes
  // could reach this row.
  for (int x = 8; x < 24; ++x) EXPECT_EQ(marked.Pixel(x, underline), 0xFFFFFFu) << x;
}

}  // namespace
