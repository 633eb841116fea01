// Drawing a picture: whole and stretched, a block at 1:1, and the aligned
// draws that cut a strip or block out of the picture and place it by type.
// Source y counts rows from the bottom row of the picture.

#include <algorithm>

#include "media/Dib.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiApi.h"

namespace {

// Expressions with the zoom are computed in floating point and truncated
// toward zero when they become coordinates.
// Values beyond the int range (a zoom near 0) are held at its ends.
int T(double v) {
  // The negated test also catches NaN, which fails every comparison and ends as -2147483647
  // instead of reaching the cast.
  if (!(v > -2147483647.0)) return v > 0 ? 2147483647 : -2147483647;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

}  // namespace

void CDib::DecodeRuns() {
  // Set before any early return, so a picture that cannot be fully decoded is not tried again on
  // each draw. Decoded replaces it only when all rows are complete.
  m_runs = Runs::HaveGaps;
  DibSource source;
  if (!m_pBits || !source.Open(Info(), m_pBits, DIB_RGB_COLORS)) return;
  const int w = source.Width(), h = source.Height();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    std::fill(mask.begin(), mask.end(), 1);
    // Row y is stored at h - 1 - y, which makes the buffer bottom-up to match the positive height
    // in m_runHeader: with h = 3, row 0 goes last. An entry left at 0 in the mask marks a skipped
    // pixel and ends the decoding.
    source.ReadRow(y, 0, w, pixels.data() + static_cast<std::size_t>(h - 1 - y) * w, mask.data());
    if (std::find(mask.begin(), mask.end(), 0) != mask.end()) return;
  }
  // At 32 bits a row is a multiple of 4 bytes, so the packed w * h array needs no padding.
  m_runHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  m_runPixels = std::move(pixels);
  m_runs = Runs::Decoded;
}

const BITMAPINFO* CDib::DrawInfo() {
  bool runs = m_pHeader && (m_pHeader->biCompression == BI_RLE8 || m_pHeader->biCompression == BI_RLE4);
  if (!runs) return Info();
  if (m_runs == Runs::NotDecoded) DecodeRuns();
  return m_runs == Runs::Decoded ? reinterpret_cast<const BITMAPINFO*>(&m_runHeader) : Info();
}

const void* CDib::DrawBits() {
  // Asking DrawInfo which header it chose keeps header and bits paired. It also makes the draw
  // calls independent of the order in which their arguments are evaluated, since either method
  // triggers the decoding.
  return DrawInfo() == reinterpret_cast<const BITMAPINFO*>(&m_runHeader) ? static_cast<const void*>(m_runPixels.data())
                                                                        : m_pBits;
}

BOOL CDib::Draw(CDC* dc, int x, int y, int width, int height) {
  if (!m_pHeader) return FALSE;
  if (m_hPal) ::SelectPalette(dc, m_hPal, TRUE);
  ::StretchDIBits(dc, x, y, width, height, 0, 0, m_pHeader->biWidth, m_pHeader->biHeight, DrawBits(),
                  DrawInfo(), DIB_RGB_COLORS, SRCCOPY);
  return TRUE;
}

BOOL CDib::DrawPart(CDC* dc, int x, int y, int xs, int ys, int width, int height) {
  ::StretchDIBits(dc, x, y, width, height, xs, ys, width, height, DrawBits(), DrawInfo(), DIB_RGB_COLORS, SRCCOPY);
  return TRUE;
}

CPoint CDib::AlignedSourcePos(int type, int p1, int p2, int p3, float zoom, int cw, int ch) const {
  if (!m_pHeader) return CPoint(0, 0);
  const int W = m_pHeader->biWidth, H = m_pHeader->biHeight;
  // p1 is an offset in destination pixels and k is the same offset in source pixels: p1 = 30 at
  // zoom 2 gives k = 15.
  const double z = zoom, k = p1 / z;
  switch (type) {
    case 1: return CPoint(T((p1 + p2) / z), 0);
    case 2: return CPoint(T(W - k), 0);
    case 3: return CPoint(T(k), 0);
    // Starts at the far edge of the strip because AlignedSourceSize gives a negative width, which
    // mirrors it. With W = 300 and k = 40, the strip runs from 60 back to 40, like the back of a
    // turning page.
    case 4: return CPoint(T(k + W / 15), 0);
    case 5: return CPoint(T(W / 2 - k), T(H / 2 - k));
    case 6: return CPoint(T(W - k - cw), 0);
    case 7: return CPoint(0, T(H - k - ch));
    case 8: return CPoint(0, T(k));
    case 9: {
      double sx = k + p2 * cw;
      if (p3 % 2 != 0) {
        // Odd rows of cells are shifted by half a cell: cw = 16 gives 8. A cell width of 0, as the
        // checkerboard passes for its left edge, adds no shift.
        int half = cw / 2 != 0 ? (cw + 1) / 2 : T(z * cw / 2);
        sx += half / z;
      }
      // Cell rows count from the top while source y counts from the bottom: with H = 160 and ch =
      // 16, row 0 starts at 144 and row 1 at 128.
      return CPoint(T(sx), H - ch * (p3 + 1));
    }
    case 10: return CPoint(T(W / 2 - k), 0);
    case 11: return CPoint(T(k + W / 2), 0);
    case 12: return CPoint(0, T(k + H / 2 - ch));
    case 13: return CPoint(0, T(H / 2 - k));
    // The row one strip high that lies p2 + p1 rows below the top.
    case 14: return CPoint(0, T(H - p2 / z - k - T(1 / z)));
    case 15: return CPoint(0, T(H - k));
    case 16: return CPoint(T((W - W / 30) - k), 0);
    case 17: return CPoint(T(k), 0);
    case 18: return CPoint(T(k + W / 10), 0);
    case 19: return CPoint(T(W - k), 0);
    case 102: case 103: case 105: case 108: return CPoint(0, 0);
    // Takes the top p1 rows, since y grows upwards from the bottom row; p1 is not divided by the
    // zoom here.
    case 104: case 107: return CPoint(0, H - p1);
    case 106: return CPoint(W - p1, 0);
    default: return CPoint(0, 0);
  }
}

CSize CDib::AlignedSourceSize(int w, int h, int type, int p1, float zoom, int ch) const {
  if (!m_pHeader) return CSize(0, 0);
  const int W = m_pHeader->biWidth, H = m_pHeader->biHeight;
  const double z = zoom;
  switch (type) {
    // One destination column covers 1 / z source columns, so at zoom 0.5 it is made from 2.
    case 1: return CSize(T(1 / z), H);
    case 2: return CSize(T(p1 / z), H);
    case 3: case 6: case 10: case 11: return CSize(w, H);
    case 4: return CSize(-(W / 15), H);
    case 5: return CSize(2 * p1, 2 * p1);
    case 7: case 8: case 12: case 13: return CSize(W, h);
    case 9: return CSize(T(1 / z), ch);
    case 14: return CSize(W, T(1 / z));
    // The negative height flips the strip vertically, and its source position is therefore the
    // edge that the strip extends down from.
    case 15: return CSize(W, -(H / 15));
    case 16: case 18: return CSize(-(W / 10), H);
    case 17: case 19: return CSize(T(2 / z), H);
    case 102: case 105: case 106: return CSize(T(p1 / z), H);
    case 103: case 104: case 107: case 108: return CSize(W, p1);
    default: return CSize(0, 0);
  }
}

CPoint CDib::AlignedDestPos(int x, int y, int type, int p1, int p3, float zoom, int cw, int ch) const {
  const int W = m_pHeader ? m_pHeader->biWidth : 0, H = m_pHeader ? m_pHeader->biHeight : 0;
  const double z = zoom;
  switch (type) {
    case 1: case 3: case 4: case 17: case 18: return CPoint(x + p1, y);
    case 2: case 102: case 103: case 104: case 105: case 106: case 107: case 108: return CPoint(x, y);
    case 5: return CPoint(W / 2 + x - p1, H / 2 + y - p1);
    // Measured from the right edge of the zoomed picture: x = 0, z = 2, W = 100, p1 = 10 and cw =
    // 1 give 189, matching source column 94.
    case 6: return CPoint(T(x + z * W - p1 - cw), y);
    case 7: case 14: case 15: return CPoint(x, y + p1);
    case 8: return CPoint(x, T(y + z * H - p1 - ch));
    case 9: return CPoint(x + p1, T(y + z * (p3 * ch)));
    case 10: return CPoint(T(x + z * W / 2 - p1), y);
    case 11: return CPoint(T(p1 + x + z * W / 2), y);
    case 12: return CPoint(x, T(y + z * H / 2 - p1));
    case 13: return CPoint(x, T(p1 + y + z * H / 2 - ch));
    case 16: return CPoint(T(x + z * (W - W / 20) - p1), y);
    case 19: return CPoint(T(x + z * W - p1), y);
    default: return CPoint(x, y);
  }
}

// Returns the fixed band size and counts whole bands only: a length of 100 gives 6 and leaves 4
// over. The blinds loop up to and including that count, so the rest is still covered.
int CDib::SplitIntoBands(int length, int* count) {
  if (count) *count = length / 16;
  return 16;
}

BOOL CDib::DrawAlignedRop(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3, float zoom,
                          int cw, int ch, DWORD rop) {
  if (!m_pHeader) return FALSE;
  // The zoom is a divisor in the helpers below; the negated test turns away NaN as well as zero
  // and negative values.
  if (!(zoom > 0.0f)) return TRUE;  // no zoom: nothing to place
  if (m_hPal) ::SelectPalette(dc, m_hPal, TRUE);
  ::SetStretchBltMode(dc, COLORONCOLOR);
  // The three helpers describe one piece, as source corner, source size and destination corner, so
  // a type must be handled consistently in all of them.
  CPoint src = AlignedSourcePos(type, p1, p2, p3, zoom, cw, ch);
  CSize size = AlignedSourceSize(width, height, type, p1, zoom, ch);
  CPoint dst = AlignedDestPos(x, y, type, p1, p3, zoom, cw, ch);
  ::StretchDIBits(dc, dst.x, dst.y, width, height, src.x, src.y, size.cx, size.cy, DrawBits(), DrawInfo(),
                  DIB_RGB_COLORS, rop);
  return TRUE;
}

BOOL CDib::DrawAligned(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3, float zoom) {
  return DrawAlignedRop(dc, x, y, width, height, type, p1, p2, p3, zoom, width, height, SRCCOPY);
}

BOOL CDib::DrawAlignedMasked(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3,
                             float zoom, int rasterMode) {
  if (rasterMode != 0 && rasterMode != 1) return TRUE;
  // Mode 1 ANDs, so white source pixels keep the destination and black ones clear it; mode 0 ORs,
  // so black source pixels leave it unchanged.
  return DrawAlignedRop(dc, x, y, width, height, type, p1, p2, p3, zoom, width, height,
                        rasterMode == 1 ? SRCAND : SRCPAINT);
}

BOOL CDib::DrawAlignedCell(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3, float zoom,
                           int cellWidth, int cellHeight) {
  // The cell size is passed apart from the drawn size because a piece can be smaller than its
  // cell, such as a column 1 pixel wide in a cell of 16.
  return DrawAlignedRop(dc, x, y, width, height, type, p1, p2, p3, zoom, cellWidth, cellHeight, SRCCOPY);
}

BOOL CDib::DrawAlignedCellMasked(CDC* dc, int x, int y, int width, int height, int type, int p1, int p2, int p3,
                                 float zoom, int cellWidth, int cellHeight, int rasterMode) {
  // Other modes return before the header is looked at, so they report success even for an empty
  // picture.
  if (rasterMode != 0 && rasterMode != 1) return TRUE;
  return DrawAlignedRop(dc, x, y, width, height, type, p1, p2, p3, zoom, cellWidth, cellHeight,
                        rasterMode == 1 ? SRCAND : SRCPAINT);
}
