// Bitmap files of the program folder: a header's size is believed only as far
// as the file and the picture limits allow.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "platform/ui/controls/BitmapResources.h"

namespace {

// A BMP file of a run-length picture of the given size whose data is one
// end-of-picture mark, whatever the size says.
std::string RunLengthBmp(int width, int height, WORD bitCount = 8, DWORD compression = BI_RLE8) {
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = bitCount;
  info.biCompression = compression;
  info.biSizeImage = 2;
  info.biClrUsed = 256;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info + 256 * sizeof(RGBQUAD);
  file.bfSize = file.bfOffBits + 2;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  bytes.append(256 * sizeof(RGBQUAD), '\0');
  bytes.append("\0\1", 2);
  return bytes;
}

TEST(BitmapResourcesTest, AHeaderBeyondThePictureLimitsIsRefused) {
  struct Case {
    int width, height;
    bool loads;
  } cases[] = {
      {64, 64, true},
      {2048, 2048, true},
      {4097, 4096, false},    // past 16 M pixels, the most a picture may have
      {16384, 16384, false},  // within the side limit, but a gigabyte of pixels
      {8192, -4096, false},
      {16385, 1, false},
  };
  for (const Case& c : cases) {
    HBITMAP bitmap = BitmapFromBmpBytes(RunLengthBmp(c.width, c.height));
    EXPECT_EQ(bitmap != nullptr, c.loads) << c.width << " x " << c.height;
    if (bitmap) DeleteObject(bitmap);
  }
}

TEST(BitmapResourcesTest, ADepthOrCompressionNoReaderKnowsIsRefused) {
  struct Case {
    WORD bitCount;
    DWORD compression;
    bool loads;
  } cases[] = {
      {8, BI_RLE8, true},
      {4, BI_RLE4, true},
      {8, BI_RLE4, false},
      {24, BI_RLE8, false},
      {8, 9, false},  // no compression has this number
      {7, BI_RLE8, false},
  };
  for (const Case& c : cases) {
    HBITMAP bitmap = BitmapFromBmpBytes(RunLengthBmp(64, 64, c.bitCount, c.compression));
    EXPECT_EQ(bitmap != nullptr, c.loads) << c.bitCount << " bits, compression " << c.compression;
    if (bitmap) DeleteObject(bitmap);
  }
}

// A 16-bit picture with colour masks whose file carries `dataBytes` of pixels.
std::string MaskedBmp(int width, int height, size_t dataBytes) {
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 16;
  info.biCompression = BI_BITFIELDS;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info + 3 * sizeof(DWORD);
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  for (DWORD mask : {DWORD{0xF800}, DWORD{0x07E0}, DWORD{0x001F}}) bytes.append(reinterpret_cast<const char*>(&mask), 4);
  bytes.append(dataBytes, '\x7f');
  return bytes;
}

TEST(BitmapResourcesTest, AMaskedPictureNeedsAllItsRowsInTheFile) {
  // Rows of 14 pixels take 28 bytes each.
  for (auto [height, bytes, loads] : {std::tuple{2, size_t{56}, true}, {2, size_t{55}, false}, {1, size_t{6}, false}}) {
    HBITMAP bitmap = BitmapFromBmpBytes(MaskedBmp(14, height, bytes));
    EXPECT_EQ(bitmap != nullptr, loads) << height << " rows in " << bytes << " bytes";
    if (bitmap) DeleteObject(bitmap);
  }
}

}  // namespace
