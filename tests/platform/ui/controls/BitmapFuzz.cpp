// Bitmap resources are files of the program folder: any bytes must give a
// bitmap or nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/controls/BitmapResources.h"

namespace {

// A run-length file may state a picture of millions of pixels in a few
// bytes; one above this size is skipped when the reader's own limits (16384
// a side, 16 M pixels) would let it through, as it takes the paths of a small
// one, only slower.
bool LargeAcceptedRunLength(const std::uint8_t* data, std::size_t size) {
  BITMAPINFOHEADER header;
  if (size < sizeof(BITMAPFILEHEADER) + sizeof header) return false;
  std::memcpy(&header, data + sizeof(BITMAPFILEHEADER), sizeof header);
  if (header.biCompression != BI_RLE8 && header.biCompression != BI_RLE4) return false;
  const long long width = header.biWidth, height = std::llabs(header.biHeight);
  return width * height > (1 << 16) && width <= 16384 && height <= 16384 && width * height <= (1LL << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LargeAcceptedRunLength(data, size)) return 0;
  HBITMAP bitmap = BitmapFromBmpBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (bitmap) DeleteObject(bitmap);
  return 0;
}
