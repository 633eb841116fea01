// Pictures from files: any header and bits drawn, stretched and mirrored
// must stay inside the buffers they were given.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiApi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(BITMAPINFOHEADER) + 8) return 0;
  const std::size_t infoSize = sizeof(BITMAPINFOHEADER) + 256 * 4 + 12;
  std::vector<std::uint8_t> info(data, data + std::min(size, infoSize));
  info.resize(infoSize, 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  h->biSize = 40;
  // Keep pictures small so that a run is quick.
  h->biWidth = h->biWidth % 64;
  h->biHeight = h->biHeight % 64;
  std::int16_t extents[4];
  std::memcpy(extents, data + size - 8, 8);
  std::size_t rows = static_cast<std::size_t>(h->biHeight < 0 ? -h->biHeight : h->biHeight);
  // A picture of any other depth is refused before its bits are read: one
  // byte is all it gets, where its stated size would cost megabytes a run.
  const bool drawable = h->biBitCount == 1 || h->biBitCount == 4 || h->biBitCount == 8 || h->biBitCount == 16 ||
                        h->biBitCount == 24 || h->biBitCount == 32;
  std::size_t need = drawable ? DibStride(h->biWidth, h->biBitCount) * rows : 0;
  std::vector<std::uint8_t> bits(need > 0 ? need : 1, 0x5A);
  std::size_t skip = sizeof(BITMAPINFOHEADER);
  std::size_t have = size > skip + 8 ? size - skip - 8 : 0;
  if (h->biCompression == BI_RLE8 || h->biCompression == BI_RLE4) {
    bits.assign(data + skip, data + skip + have);
    bits.push_back(0);
    h->biSizeImage = static_cast<DWORD>(have);
  } else {
    std::memcpy(bits.data(), data + skip, std::min(have, bits.size()));
  }
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&dc, 48, 48);
  dc.SelectObject(&bm);
  dc.StretchDIBits(extents[0] % 64, extents[1] % 64, extents[2] % 96, extents[3] % 96, extents[1] % 80,
                   extents[0] % 80, extents[3] % 96, extents[2] % 96, bits.data(),
                   reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  return 0;
}
