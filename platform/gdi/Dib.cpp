/*
 * Converts between device-independent bitmap memory and 0x00RRGGBB pixels, in both directions.
 * DibSource::Open checks a header, finds the bit masks or colour table that go with it and, for
 * run-length data, decodes the whole picture at once; ReadRow then serves spans from that decoded
 * picture or straight from the caller's bits. Those bits are not copied, so outside the run-length
 * case they must outlive the source. WriteDibRows goes the other way, packing surface rows into
 * the header's depth.
 */
#include "platform/gdi/Dib.h"

#include <algorithm>
#include <cstring>

namespace {

// Tested before DecodeRle sizes its buffers from width times height. 16384 x 16384 is exactly 1 <<
// 28 and still passes.
constexpr long long kMaxPixels = 1LL << 28;

std::uint32_t QuadToPixel(const RGBQUAD& q) {
  return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (static_cast<std::uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

// Finds the lowest set bit and the length of the run of ones above it: 0x7C00 gives shift 10 and
// width 5. An empty mask must return early, as the first loop would find no bit to stop at; its
// width of 0 makes Expand yield 0.
void MaskShape(std::uint32_t mask, int& shift, int& width) {
  shift = 0;
  width = 0;
  if (!mask) return;
  while (!((mask >> shift) & 1)) ++shift;
  while (shift + width < 32 && ((mask >> (shift + width)) & 1)) ++width;
}

// A channel of `width` bits scaled to 8 bits.
std::uint32_t Expand(std::uint32_t v, int width) {
  if (width <= 0) return 0;
  if (width >= 8) return v >> (width - 8);
  // Repeats the bits until at least 8 are filled, then keeps the top 8, so full scale reaches 255.
  // For width 5, v = 31 becomes 1023 and 1023 >> 2 = 255; v = 16 becomes 528 and gives 132.
  std::uint32_t r = 0;
  for (int have = 0; have < 8; have += width) r = (r << width) | v;
  int total = ((8 + width - 1) / width) * width;
  return (r >> (total - 8)) & 0xFF;
}

}  // namespace

// Above 8 bits the table is optional, so biClrUsed = 0 means no entries; at 8 bits or fewer it
// means a full table, such as 16 entries for 4 bits. The caps keep Open within the 256 slots of
// m_colors.
int DibColorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return static_cast<int>(std::min<DWORD>(h.biClrUsed, 256));
  int full = 1 << h.biBitCount;
  if (h.biClrUsed == 0) return full;
  return static_cast<int>(std::min<DWORD>(h.biClrUsed, static_cast<DWORD>(full)));
}

bool DibDecodable(const BITMAPINFOHEADER& h) {
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  return h.biCompression == BI_RGB || (h.biCompression == BI_RLE8 && h.biBitCount == 8) ||
         (h.biCompression == BI_RLE4 && h.biBitCount == 4) ||
         (h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32));
}

bool DibSource::Open(const BITMAPINFO* info, const void* bits, UINT usage, int firstScan, int scanCount,
                     const PALETTEENTRY* palette, int paletteCount) {
  if (!info || !bits) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
  // The most negative height has no positive 32-bit counterpart, so the negation below would
  // overflow.
  if (h.biHeight == -2147483647 - 1) return false;
  // Members are overwritten from here on, before the remaining checks, so the source is usable
  // only after a true return.
  m_width = h.biWidth;
  m_height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (static_cast<long long>(m_width) * m_height > kMaxPixels) return false;
  m_topDown = h.biHeight < 0;
  m_bitCount = h.biBitCount;
  m_compression = h.biCompression;
  if (!DibDecodable(h)) return false;
  m_stride = DibStride(m_width, m_bitCount);
  m_bits = static_cast<const std::uint8_t*>(bits);
  // The range is clamped to the picture, and a negative scanCount means all rows from firstScan
  // on. With height 100, firstScan 90 and scanCount 20, 10 rows remain.
  m_firstScan = std::clamp(firstScan, 0, m_height);
  m_scanCount = scanCount < 0 ? m_height - m_firstScan : std::min(scanCount, m_height - m_firstScan);

  const std::uint8_t* table = reinterpret_cast<const std::uint8_t*>(info) + h.biSize;
  if (m_compression == BI_BITFIELDS) {
    // A header of 52 bytes or more holds the three masks itself, at offset 40. A shorter one is
    // followed by them, which pushes the colour table 12 bytes further.
    const std::uint32_t* masks = reinterpret_cast<const std::uint32_t*>(
        h.biSize >= 52 ? reinterpret_cast<const std::uint8_t*>(info) + 40 : table);
    for (int i = 0; i < 3; ++i) std::memcpy(&m_masks[i], masks + i, sizeof(std::uint32_t));
    if (h.biSize < 52) table += 12;
  } else if (m_bitCount == 16) {
    m_masks[0] = 0x7C00; m_masks[1] = 0x03E0; m_masks[2] = 0x001F;
  } else if (m_bitCount == 32) {
    m_masks[0] = 0xFF0000; m_masks[1] = 0xFF00; m_masks[2] = 0xFF;
  }
  for (int i = 0; i < 3; ++i) MaskShape(m_masks[i], m_shifts[i], m_widths[i]);

  if (m_bitCount <= 8) {
    // Entries beyond the stored table, and palette indexes with nothing behind them, stay black
    // instead of keeping colours from an earlier Open.
    std::fill(std::begin(m_colors), std::end(m_colors), 0);
    int n = DibColorCount(h);
    for (int i = 0; i < n; ++i) {
      if (usage == DIB_PAL_COLORS) {
        std::uint16_t index;
        std::memcpy(&index, table + 2 * i, 2);
        if (palette && index < paletteCount)
          m_colors[i] = (static_cast<std::uint32_t>(palette[index].peRed) << 16) |
                        (static_cast<std::uint32_t>(palette[index].peGreen) << 8) | palette[index].peBlue;
      } else {
        RGBQUAD q;
        std::memcpy(&q, table + 4 * i, sizeof q);
        m_colors[i] = QuadToPixel(q);
      }
    }
  }
  // ReadRow chooses its path by whether m_rle is empty, so a reused source must drop the old
  // picture first.
  m_rle.clear();
  m_rleMask.clear();
  if (m_compression == BI_RLE8 || m_compression == BI_RLE4) {
    // Runs carry no row lengths, so the stated size is what bounds the read.
    if (h.biSizeImage == 0) return false;
    DecodeRle(m_bits, h.biSizeImage, m_compression == BI_RLE4);
  }
  return true;
}

// Expands the runs into m_rle using m_colors, so Open fills the colour table first. Pixels the
// runs skip keep mask 0. Truncated data ends the loop early and leaves the rest unset.
void DibSource::DecodeRle(const std::uint8_t* p, std::size_t size, bool four) {
  m_rle.assign(static_cast<size_t>(m_width) * m_height, 0);
  m_rleMask.assign(m_rle.size(), 0);
  int x = 0, row = 0;  // row in memory order
  // Pixels outside the picture are dropped but still advance x, so an overlong run neither wraps
  // to the next row nor writes out of bounds.
  auto put = [&](int index) {
    if (x >= 0 && x < m_width && row >= 0 && row < m_height) {
      size_t at = static_cast<size_t>(MemoryRow(row)) * m_width + x;
      m_rle[at] = m_colors[index & 0xFF];
      m_rleMask[at] = 1;
    }
    ++x;
  };
  size_t i = 0;
  while (i + 1 < size && row < m_height) {
    int n = p[i], c = p[i + 1];
    i += 2;
    if (n > 0) {
      for (int k = 0; k < n; ++k) put(four ? ((k & 1) ? (c & 0x0F) : (c >> 4)) : c);
      continue;
    }
    // A zero count introduces an escape: 0 ends the row, 1 ends the picture, 2 moves right and
    // onward by the next two bytes, and larger values announce that many literal pixels.
    if (c == 0) { x = 0; ++row; continue; }
    if (c == 1) break;
    if (c == 2) {
      if (i + 1 >= size) break;
      x += p[i];
      row += p[i + 1];
      i += 2;
      continue;
    }
    size_t bytes = four ? (static_cast<size_t>(c) + 1) / 2 : static_cast<size_t>(c);
    if (i + bytes > size) break;
    for (int k = 0; k < c; ++k) {
      int b = p[i + (four ? k / 2 : k)];
      put(four ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
    }
    // Literal data is padded to an even length. Five 4-bit pixels take 3 bytes, so 4 are skipped.
    i += (bytes + 1) & ~static_cast<size_t>(1);
  }
}

// The caller keeps y within the height and x + count within the width; neither is checked here.
void DibSource::ReadRow(int y, int x, int count, std::uint32_t* out, std::uint8_t* mask) const {
  int m = MemoryRow(y);
  if (!m_rle.empty()) {
    size_t at = static_cast<size_t>(y) * m_width + x;
    std::memcpy(out, m_rle.data() + at, static_cast<size_t>(count) * 4);
    if (mask) std::memcpy(mask, m_rleMask.data() + at, static_cast<size_t>(count));
    return;
  }
  if (m < m_firstScan || m >= m_firstScan + m_scanCount) {
    std::fill(out, out + count, 0);
    if (mask) std::fill(mask, mask + count, 0);
    return;
  }
  // The buffer begins at scan m_firstScan, not at scan 0, so the offset is relative to it.
  const std::uint8_t* row = m_bits + static_cast<size_t>(m - m_firstScan) * m_stride;
  switch (m_bitCount) {
    case 24: {
      const std::uint8_t* p = row + static_cast<size_t>(x) * 3;
      for (int i = 0; i < count; ++i, p += 3)
        out[i] = (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
      return;
    }
    case 32:
      if (m_compression == BI_RGB) {
        const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
        for (int i = 0; i < count; ++i, p += 4)
          out[i] = (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        return;
      }
      // 32-bit pixels with explicit masks share the mask-and-expand loop of the 16-bit case.
      [[fallthrough]];
    case 16:
      for (int i = 0; i < count; ++i) {
        std::uint32_t v = 0;
        if (m_bitCount == 16) {
          const std::uint8_t* p = row + static_cast<size_t>(x + i) * 2;
          v = p[0] | (static_cast<std::uint32_t>(p[1]) << 8);
        } else {
          std::memcpy(&v, row + static_cast<size_t>(x + i) * 4, 4);
        }
        std::uint32_t r = Expand((v & m_masks[0]) >> m_shifts[0], m_widths[0]);
        std::uint32_t g = Expand((v & m_masks[1]) >> m_shifts[1], m_widths[1]);
        std::uint32_t b = Expand((v & m_masks[2]) >> m_shifts[2], m_widths[2]);
        out[i] = (r << 16) | (g << 8) | b;
      }
      return;
    default:
      for (int i = 0; i < count; ++i) {
        // Leftmost pixels sit in the highest bits. At 1 bit, column 10 is byte 1, shifted right by
        // 7 - 2 = 5.
        int col = x + i, index;
        if (m_bitCount == 8) index = row[col];
        else if (m_bitCount == 4) index = (row[col / 2] >> ((col & 1) ? 0 : 4)) & 0x0F;
        else index = (row[col / 8] >> (7 - (col & 7))) & 1;
        out[i] = m_colors[index];
      }
      return;
  }
}

// Compares squared RGB distances; on a tie the lowest index wins, and an exact match ends the
// search.
static int NearestIndex(std::uint32_t pixel, const RGBQUAD* table, int count) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < count; ++i) {
    long dr = table[i].rgbRed - static_cast<long>((pixel >> 16) & 0xFF);
    long dg = table[i].rgbGreen - static_cast<long>((pixel >> 8) & 0xFF);
    long db = table[i].rgbBlue - static_cast<long>(pixel & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// Rows the surface does not cover are still written, as zeros, and count in the result. The buffer
// must hold count strides, with its first row being firstScan.
int WriteDibRows(const Surface& s, BITMAPINFOHEADER& h, int firstScan, int count, void* bits, const RGBQUAD* table,
                 int tableCount) {
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && h.biBitCount == 32)) return 0;
  bool indexed = h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8;
  if (indexed && (!table || tableCount <= 0)) return 0;
  if (!indexed && h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32) return 0;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == -2147483647 - 1) return 0;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  bool topDown = h.biHeight < 0;
  size_t stride = DibStride(h.biWidth, h.biBitCount);
  firstScan = std::clamp(firstScan, 0, height);
  count = std::clamp(count, 0, height - firstScan);
  auto* out = static_cast<std::uint8_t*>(bits);
  for (int i = 0; i < count; ++i) {
    int scan = firstScan + i;
    // Bottom-up scans count from the last row: with height 10, scan 0 is row 9.
    int y = topDown ? scan : height - 1 - scan;
    std::uint8_t* row = out + static_cast<size_t>(i) * stride;
    // The 1- and 4-bit cases OR pixels into shared bytes, so the row must start at zero; this also
    // clears the padding.
    std::memset(row, 0, stride);
    if (y < 0 || y >= s.Height()) continue;
    const std::uint32_t* src = s.Row(y);
    int w = std::min<int>(h.biWidth, s.Width());
    if (indexed) {
      // A masked pixel cannot equal this value, so the first one is looked up; later repeats reuse
      // the previous index.
      std::uint32_t lastPixel = 0xFFFFFFFF;
      int index = 0;
      for (int x = 0; x < w; ++x) {
        std::uint32_t v = src[x] & 0xFFFFFF;
        if (v != lastPixel) index = NearestIndex(v, table, tableCount);
        lastPixel = v;
        if (h.biBitCount == 8) row[x] = static_cast<std::uint8_t>(index);
        else if (h.biBitCount == 4) row[x / 2] |= static_cast<std::uint8_t>(index << ((x & 1) ? 0 : 4));
        else row[x / 8] |= static_cast<std::uint8_t>((index & 1) << (7 - (x & 7)));
      }
      continue;
    }
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = src[x];
      std::uint8_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
      if (h.biBitCount == 24) {
        row[x * 3] = b; row[x * 3 + 1] = g; row[x * 3 + 2] = r;
      } else if (h.biBitCount == 32) {
        row[x * 4] = b; row[x * 4 + 1] = g; row[x * 4 + 2] = r; row[x * 4 + 3] = 0;
      } else {
        // Keeps the top 5 bits per channel: (255, 128, 0) becomes 0x7E00, stored low byte first as
        // 00 7E.
        std::uint16_t p = static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        row[x * 2] = static_cast<std::uint8_t>(p & 0xFF);
        row[x * 2 + 1] = static_cast<std::uint8_t>(p >> 8);
      }
    }
  }
  return count;
}
