// Arbitrary text, formats and font requests through DrawText and TextOut.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/gdi/text/TextRenderer.h"

// The first eight bytes choose the font, format, rectangle and paint, and the rest is the text;
// shorter input is skipped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  static const char* const faces[] = {"", "Arial", "RAZI", "Wingdings", "Courier New", "Times New Roman"};
  LOGFONT lf{};
  // Read as signed, so that both cell heights and em heights occur, as well as zero.
  lf.lfHeight = static_cast<std::int8_t>(data[0]);
  lf.lfWidth = data[1] % 40;
  lf.lfEscapement = (data[2] % 8) * 450;
  lf.lfWeight = data[3] & 1 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = data[3] & 2;
  lf.lfUnderline = data[3] & 4;
  lf.lfStrikeOut = data[3] & 8;
  std::strcpy(lf.lfFaceName, faces[(data[3] >> 4) % 6]);
  const UINT format = data[4] | (data[5] << 8);
  const int width = data[6], height = data[7];
  std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);

  Surface surface(64, 48);
  const RECT clip{0, 0, 64, 48};
  // The left edge lies outside the surface, and width or height may be zero.
  RECT rect{-4, 2, -4 + width, 2 + height};
  TextPaint paint;
  paint.aliased = data[2] & 0x80;
  paint.opaque = data[2] & 0x40;
  DrawGbkDrawText(surface, clip, lf, text, rect, format & ~DT_TABSTOP, paint);
  paint.align = data[5];
  // The cut counts bytes, so it can split a two-byte character.
  DrawGbkText(surface, clip, 10, 20, lf, text.substr(0, 64), paint);
  GbkTextOutline(lf, 3, 4, text.substr(0, 16));
  return 0;
}
