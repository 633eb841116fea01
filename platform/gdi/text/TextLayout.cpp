// DrawText: prefix marks, hard and soft line breaks, the end ellipsis,
// alignment in the rectangle and the rectangle of DT_CALCRECT.

#include <algorithm>

#include "platform/gdi/text/FontEngine.h"
#include "platform/gdi/text/TextRenderer.h"

using fontengine::FontLock;
using fontengine::RealFont;
using fontengine::Realise;
using fontengine::Unit;

namespace {

constexpr int kTabChars = 8;  // tab stops every 8 average character widths

// A character of the text to lay out, after prefix marks are taken out.
struct Char {
  // The original GBK bytes are kept so that a line's text can be joined again without encoding
  // code back.
  std::string bytes;
  char32_t code;
  bool underlined;
  bool doubleByte;
};

bool IsSpace(const Char& c) { return c.code == ' ' || c.code == '\t'; }
bool IsBreak(const Char& c) { return c.code == '\r' || c.code == '\n'; }

// Characters a line should not start with, and characters it should not end with.
bool NoBreakBefore(char32_t c) {
  static const std::u32string closing = U"，。、；：？！）》」』】”’…,.;:?!)]}%";
  return closing.find(c) != std::u32string::npos;
}
bool NoBreakAfter(char32_t c) {
  static const std::u32string opening = U"（《「『【“‘([{";
  return opening.find(c) != std::u32string::npos;
}

// A lone '&' is dropped and marks the character after it; in "&&" the second arrives while mark is
// set, so it is kept as a plain '&'. "A&&B &C" gives "A&B C" with only the C underlined, and a
// lone '&' at the very end vanishes.
std::vector<Char> Characters(RealFont& font, std::string_view gbk, bool prefix) {
  std::vector<Unit> units = font.Decode(gbk);
  std::vector<Char> chars;
  chars.reserve(units.size());
  bool mark = false;
  for (const Unit& u : units) {
    if (prefix && u.length == 1 && u.code == '&' && !mark) {
      mark = true;
      continue;
    }
    chars.push_back({std::string(gbk.substr(u.offset, u.length)), u.code, mark && u.code != '&', u.length == 2});
    mark = false;
  }
  return chars;
}

// Refers to the font and the characters without owning them, so a Layout must not outlive either,
// nor be used once the font lock is released.
struct Layout {
  RealFont& font;
  const std::vector<Char>& chars;
  bool expandTabs;
  int tabWidth;
  int spaceWidth;

  // x is the pen position within the line and matters only to tabs: with stops every 64 pixels, a
  // tab at 70 is 58 wide and one exactly on a stop takes the full 64. The remainder needs tabWidth
  // above zero, which LayoutDrawText ensures.
  int Width(size_t i, int x) const {
    const Char& c = chars[i];
    if (c.code == '\t' && expandTabs) return tabWidth - x % tabWidth;
    Unit u{0, static_cast<std::uint8_t>(c.bytes.size()), c.code};
    return font.Advance(u);
  }
  bool CanBreakBefore(size_t i, size_t start) const {
    if (i <= start || IsSpace(chars[i])) return false;
    const Char& prev = chars[i - 1];
    if (IsSpace(prev)) return true;
    // Two single-byte neighbours without a blank stay together, which keeps Latin words and
    // numbers whole. One double-byte side is enough to allow a break, subject to the two
    // punctuation lists.
    if (!prev.doubleByte && !chars[i].doubleByte) return false;
    return !NoBreakBefore(chars[i].code) && !NoBreakAfter(prev.code);
  }
};

struct Line {
  size_t begin;
  size_t end;
};

// Splits [begin, end) into lines no wider than maxWidth, breaking after
// blanks and between double-byte characters. A word wider than the line
// stays whole.
void Wrap(const Layout& layout, size_t begin, size_t end, int maxWidth, std::vector<Line>& lines) {
  size_t start = begin;
  do {
    size_t i = start, lineEnd = end, lastBreak = start;
    int width = 0, content = 0;
    for (; i < end; ++i) {
      if (layout.CanBreakBefore(i, start)) {
        // Only a first word wider than the line gets here with content past the limit, as later
        // words go back to lastBreak. The line ends at once instead of taking more text.
        if (content > maxWidth) {
          lineEnd = i;
          break;
        }
        lastBreak = i;
      }
      int w = layout.Width(i, width);
      // Blanks are not tested against the limit, so they may hang past the edge. With 8-pixel
      // characters and maxWidth 50, "hello world" would reach 56 at the 'w', so the line ends at
      // lastBreak 6 and "world" is measured again from zero.
      if (!IsSpace(layout.chars[i])) {
        if (i > start && width + w > maxWidth && lastBreak > start) {
          lineEnd = lastBreak;
          break;
        }
        content = width + w;
      }
      width += w;
    }
    size_t visibleEnd = lineEnd;
    while (visibleEnd > start && IsSpace(layout.chars[visibleEnd - 1])) --visibleEnd;
    // Blanks before a soft break are cut off, but those at the end of the range stay and count in
    // the width used for alignment.
    lines.push_back({start, lineEnd == end ? lineEnd : visibleEnd});
    start = lineEnd;
    if (start < end)
      while (start < end && IsSpace(layout.chars[start])) ++start;
  } while (start < end);
}

}  // namespace

int LayoutDrawText(const LOGFONT& font, std::string_view gbk, RECT& rect, UINT format,
                   const std::function<void(const TextLine&)>& draw) {
  std::vector<TextLine> out;
  int result = 0;
  {
    // DrawGbkText takes this same non-recursive mutex, so the scope must close before draw is
    // called. The entries of out own their strings and need no font by then.
    std::lock_guard<std::mutex> guard(FontLock());
    RealFont& f = Realise(font);
    const TEXTMETRIC& tm = f.Metrics();
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    if (gbk.empty()) {
      if (format & DT_CALCRECT) {
        rect.right = rect.left;
        rect.bottom = rect.top;
      }
      return 0;
    }
    const std::vector<Char> chars = Characters(f, gbk, !(format & DT_NOPREFIX));
    Layout layout{f, chars, (format & DT_EXPANDTABS) != 0, std::max(1, kTabChars * tm.tmAveCharWidth),
                  f.Advance(Unit{0, 1, ' '})};
    const bool single = (format & DT_SINGLELINE) != 0;
    const int maxWidth = rect.right - rect.left;

    // Hard breaks (CR, LF or CR LF), then soft ones.
    std::vector<Line> lines;
    size_t begin = 0;
    for (size_t i = 0; i <= chars.size(); ++i) {
      bool atEnd = i == chars.size();
      // With DT_SINGLELINE the break characters stay inside the one range and are skipped when its
      // text is built, so "a\nb" comes out as "ab".
      if (!atEnd && (single || !IsBreak(chars[i]))) continue;
      if (atEnd && begin == i && !lines.empty()) break;  // a final break adds no line
      // An empty line between two hard breaks is stored as an empty range and still takes up a
      // line's height.
      if ((format & DT_WORDBREAK) && !single && i > begin)
        Wrap(layout, begin, i, maxWidth, lines);
      else
        lines.push_back({begin, i});
      if (atEnd) break;
      // Stepping over the LF makes CR LF one break; otherwise the LF would end an empty line of
      // its own.
      if (chars[i].code == '\r' && i + 1 < chars.size() && chars[i + 1].code == '\n') ++i;
      begin = i + 1;
      if (begin == chars.size()) break;
    }

    // Each line's text, with tabs expanded and the ellipsis where it overflows.
    Unit dot{0, 1, '.'};
    const int ellipsisWidth = 3 * f.Advance(dot);
    int widest = 0;
    out.reserve(lines.size());
    for (const Line& line : lines) {
      TextLine tl;
      int width = 0;
      std::vector<int> ends;  // width after each character
      std::vector<std::string> pieces;
      for (size_t i = line.begin; i < line.end; ++i) {
        const Char& c = chars[i];
        if (IsBreak(c)) continue;
        int w = layout.Width(i, width);
        std::string piece = c.bytes;
        if (c.code == '\t' && layout.expandTabs) {
          // A tab becomes whole spaces, rounded to the nearest count but at least one, and w is
          // reset to what they occupy. A 58-pixel tab with 8-pixel spaces gives (58 + 4) / 8 = 7
          // spaces, 56 pixels.
          int n = std::max(1, (w + layout.spaceWidth / 2) / std::max(1, layout.spaceWidth));
          piece.assign(static_cast<size_t>(n), ' ');
          w = n * layout.spaceWidth;
        }
        if (c.underlined) tl.underlines.push_back({width, width + w});
        width += w;
        ends.push_back(width);
        pieces.push_back(std::move(piece));
      }
      size_t keep = pieces.size();
      if ((format & DT_END_ELLIPSIS) && width > maxWidth) {
        // Finds the longest start that leaves room for the dots. Six 10-pixel characters in 50
        // pixels with 15-pixel dots keep three, since 30 + 15 fits and 40 + 15 does not. If even
        // the dots are too wide, they are drawn alone.
        keep = 0;
        while (keep < pieces.size() && ends[keep] + ellipsisWidth <= maxWidth) ++keep;
        width = (keep ? ends[keep - 1] : 0) + ellipsisWidth;
        const int cut = keep ? ends[keep - 1] : 0;
        // A span reaching past the cut belongs to a removed character, and its line would
        // otherwise appear under the dots.
        std::erase_if(tl.underlines, [cut](const std::pair<int, int>& s) { return s.second > cut; });
      }
      for (size_t i = 0; i < keep; ++i) tl.text += pieces[i];
      if (keep < pieces.size()) tl.text += "...";
      widest = std::max(widest, width);
      tl.x = width;  // the width until placed
      out.push_back(std::move(tl));
    }

    const int height = static_cast<int>(out.size()) * lineHeight;
    if (format & DT_CALCRECT) {
      rect.right = rect.left + widest;
      rect.bottom = rect.top + height;
      return height;
    }
    int y = rect.top;
    if (single && (format & DT_VCENTER)) y = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM)) y = rect.bottom - lineHeight;
    // A 16-pixel line centred in a 30-pixel rectangle starts at 7 and gives 23, not 16.
    result = single && (format & (DT_VCENTER | DT_BOTTOM)) ? y + lineHeight - rect.top : height;
    for (TextLine& tl : out) {
      const int width = tl.x;
      tl.x = (format & DT_CENTER) ? rect.left + (maxWidth - width) / 2
             : (format & DT_RIGHT) ? rect.right - width
                                   : rect.left;
      tl.y = y;
      y += lineHeight;
    }
  }
  // Outside the lock: the caller may measure or draw text itself.
  if (draw)
    for (const TextLine& tl : out) draw(tl);
  return result;
}

int DrawGbkDrawText(Surface& surface, const RECT& clip, const LOGFONT& font, std::string_view gbk, RECT& rect,
                    UINT format, const TextPaint& paint) {
  RECT bounds = clip;
  if (!(format & DT_NOCLIP)) {
    bounds.left = std::max(bounds.left, rect.left);
    bounds.top = std::max(bounds.top, rect.top);
    bounds.right = std::min(bounds.right, rect.right);
    bounds.bottom = std::min(bounds.bottom, rect.bottom);
  }
  TextPaint linePaint = paint;
  linePaint.align = TA_TOP | TA_LEFT;
  int underlineY = 0, thickness = 1;
  if (!(format & DT_NOPREFIX)) {
    // This lock is confined to the block because LayoutDrawText locks again. Without prefix marks
    // no underline spans arise, so the two values are not needed.
    std::lock_guard<std::mutex> guard(FontLock());
    RealFont& f = Realise(font);
    underlineY = f.Metrics().tmAscent + f.UnderlineOffset();
    thickness = f.LineThickness();
  }
  const std::uint32_t pixel = ColorToPixel(paint.color);
  return LayoutDrawText(font, gbk, rect, format, [&](const TextLine& line) {
    DrawGbkText(surface, bounds, line.x, line.y, font, line.text, linePaint);
    // Underlines come after the text, since an opaque background would paint over them. The
    // surface is checked too, because clip may reach beyond it.
    for (const auto& [from, to] : line.underlines)
      for (int y = line.y + underlineY; y < line.y + underlineY + thickness; ++y)
        for (int x = line.x + from; x < line.x + to; ++x)
          if (x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom && surface.Contains(x, y))
            surface.SetPixel(x, y, pixel);
  });
}
