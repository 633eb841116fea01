#pragma once
// Device-independent bitmaps: reading the pixels a header and bits describe
// (1, 4, 8, 16, 24 and 32 bits, bit fields, RLE4 and RLE8, bottom-up and
// top-down) and writing a surface back as such bits.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/Blit.h"
#include "platform/gdi/GdiTypes.h"

// Bytes in one row of a DIB: rows are padded to whole 32-bit words.
constexpr std::size_t DibStride(int width, int bitCount) {
  return ((static_cast<std::size_t>(width < 0 ? -width : width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
}

// Number of colour-table entries that follow a header.
int DibColorCount(const BITMAPINFOHEADER& h);

// Whether pixels of this depth and compression can be read at all.
bool DibDecodable(const BITMAPINFOHEADER& h);

// The pixels of a DIB, rows counted from the top of the picture. Scan lines
// [firstScan, firstScan + scanCount) (counted from the bottom for a bottom-up
// picture) are the ones the bits hold; the other rows have no pixels.
class DibSource : public PixelSource {
 public:
  // False when the header is not one that can be drawn. palette/paletteCount
  // give the entries that DIB_PAL_COLORS indexes refer to.
  bool Open(const BITMAPINFO* info, const void* bits, UINT usage, int firstScan = 0, int scanCount = -1,
            const PALETTEENTRY* palette = nullptr, int paletteCount = 0);

  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  bool TopDown() const { return m_topDown; }
  void ReadRow(int y, int x, int count, std::uint32_t* out, std::uint8_t* mask) const override;
  bool HasGaps() const override { return !m_rleMask.empty() || m_firstScan != 0 || m_scanCount != m_height; }

 private:
  void DecodeRle(const std::uint8_t* bits, std::size_t size, bool four);
  int MemoryRow(int y) const { return m_topDown ? y : m_height - 1 - y; }

  int m_width = 0;
  int m_height = 0;
  bool m_topDown = false;
  int m_bitCount = 0;
  DWORD m_compression = BI_RGB;
  std::size_t m_stride = 0;
  const std::uint8_t* m_bits = nullptr;
  int m_firstScan = 0;
  int m_scanCount = 0;
  std::uint32_t m_colors[256] = {};
  std::uint32_t m_masks[3] = {};
  int m_shifts[3] = {};
  int m_widths[3] = {};
  std::vector<std::uint32_t> m_rle;      // decoded run-length picture, rows from the top
  std::vector<std::uint8_t> m_rleMask;   // 0 where the runs skipped a pixel
};

// Writes rows [firstScan, firstScan + count) of a surface (counted as the
// header's height says) as uncompressed DIB rows. 1-, 4- and 8-bit rows take
// the nearest entry of the given colour table. Returns the number of rows
// written, 0 for a depth or compression it cannot write.
int WriteDibRows(const Surface& s, BITMAPINFOHEADER& header, int firstScan, int count, void* bits,
                 const RGBQUAD* table = nullptr, int tableCount = 0);
