#pragma once
// Fonts and text for the drawing layer. A LOGFONT is realised on first use
// (faces looked up by name, see below) and kept in a cache keyed by the whole
// request together with its rendered glyphs, so callers pass LOGFONTs by value
// and never hold font objects. Text is GBK bytes; a double-byte character is
// one glyph. Every function is thread-safe.
//
// Faces: "宋体" and "新宋体" draw with WenQuanYi Micro Hei Mono (ASCII fixed at
// half the em); every other name with a non-ASCII byte, and the empty name,
// with WenQuanYi Micro Hei; Latin names with DejaVu Sans, Serif or Sans Mono
// by their kind; "RAZI" is the phonetic face (codes A B C E F N Q T V W Z '
// show as æ ð ɔ ə ʃ ŋ ɪ θ ʌ ʊ ʒ ˈ in DejaVu Sans, other bytes as themselves);
// "Webdings" and "Wingdings" map the codes the program uses to DejaVu
// symbols. A character a face lacks falls back to WenQuanYi, then DejaVu.
// Missing bold or italic styles are synthesised.
//
// Geometry: advances are whole pixels, so measuring and drawing agree, and do
// not depend on anti-aliasing. Chinese faces have a cell equal to the em (no
// internal leading), as the program's layouts expect.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/text/FontTypes.h"

// Makes a font file available by its family name(s), for faces beyond the map
// above. Returns false when the file cannot be read as a font.
bool RegisterFontFile(const std::string& path);

// The metrics of the font the request realises.
TEXTMETRIC GetFontMetrics(const LOGFONT& font);

// The extent of one line of text: the sum of the advances (plus `charExtra`
// after each character) by the cell height. Control characters are zero width.
SIZE MeasureGbkText(const LOGFONT& font, std::string_view gbk, int charExtra = 0);

// How text is painted.
struct TextPaint {
  COLORREF color = 0;
  // true: each pixel is the colour or left untouched (memory DCs, keyed
  // pictures); false: glyph edges are blended with what is below.
  bool aliased = true;
  // TA_LEFT/TA_CENTER/TA_RIGHT with TA_TOP/TA_BASELINE/TA_BOTTOM: the point
  // of the text that (x, y) names, along the (rotated) baseline.
  UINT align = TA_TOP | TA_LEFT;
  // Opaque background: the text's cell box is filled first (unrotated text).
  bool opaque = false;
  COLORREF background = 0xFFFFFF;
  int charExtra = 0;  // extra pixels after each character
};

// Draws one line of text (TextOut) at (x, y), clipped to `clip` and the
// surface; underline and strike-out come from the LOGFONT, rotation from its
// escapement. Returns the extent as MeasureGbkText gives it (for TA_UPDATECP:
// the current position moves by cx along the baseline).
SIZE DrawGbkText(Surface& surface, const RECT& clip, int x, int y, const LOGFONT& font,
                 std::string_view gbk, const TextPaint& paint);

// One laid-out line of DrawText: its text as it should be drawn with
// TA_TOP | TA_LEFT at (x, y) (prefix marks removed, ellipsis added, tabs
// expanded), and the pixel span, relative to x, of each prefixed character
// to underline.
struct TextLine {
  int x = 0;
  int y = 0;
  std::string text;
  std::vector<std::pair<int, int>> underlines;
};

// Lays out text in `rect` as DrawText does with `format` (DT_ flags). Calls
// `line` for each line to draw, unless DT_CALCRECT is given, in which case
// `rect` is widened or narrowed to the text (right and bottom move, left and
// top stay) and nothing is drawn. Returns the height of the text; with
// DT_VCENTER or DT_BOTTOM (single line) the offset from rect.top to the
// bottom of the text. Empty text gives 0.
int LayoutDrawText(const LOGFONT& font, std::string_view gbk, RECT& rect, UINT format,
                   const std::function<void(const TextLine&)>& line);

// DrawText onto a surface: LayoutDrawText, then each line drawn with
// DrawGbkText (paint.align is ignored) and prefix underlines, clipped to
// `clip` and, unless DT_NOCLIP, to `rect`. Returns as LayoutDrawText.
int DrawGbkDrawText(Surface& surface, const RECT& clip, const LOGFONT& font, std::string_view gbk,
                    RECT& rect, UINT format, const TextPaint& paint);

// The outline of one line of text placed as DrawGbkText with TA_TOP|TA_LEFT
// (or `align`) would place it: closed contours, curves flattened to lines,
// rotated by the escapement, in device pixels. Underline and strike-out add
// rectangles. For BeginPath/EndPath; fill with the non-zero or alternate rule.
std::vector<std::vector<PointF>> GbkTextOutline(const LOGFONT& font, int x, int y, std::string_view gbk,
                                                UINT align = TA_TOP | TA_LEFT, int charExtra = 0);
