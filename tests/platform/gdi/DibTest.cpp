/*
 * Draws one small picture in many bitmap encodings and compares the canvas pixel by pixel with the
 * index table it was made from. Encode and EncodeRle get a header from MakeHeader, colours from
 * PutTable, and then fill in the bits; a test draws the result on a grey Canvas. The GetDIBits
 * tests draw first, read the pixels back, and compare the bytes or draw them again. The last test
 * covers bitmaps made directly from such data, including a section whose memory the test and a
 * context share.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/gdi/Canvas.h"

namespace {

// Channels are 0 or 255, so 5- and 6-bit formats lose nothing and results can be compared exactly.
// One-bit pictures use just the first two entries, black and red.
constexpr COLORREF kColors[8] = {RGB(0, 0, 0),     RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                 RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 255)};
// Not one of kColors, so a pixel still grey after a draw was left alone.
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr int kW = 5, kH = 3;
// Colour indexes of a 5 x 3 picture, top row first.
constexpr int kPicture[kH][kW] = {{1, 2, 3, 4, 5}, {6, 7, 0, 1, 2}, {3, 3, 3, 7, 0}};

// info holds the 40-byte header with the masks or colour table right behind it. Copies are deep,
// so a test can alter a copy and keep the original. Pointers from Info and Header last until info
// is reallocated.
struct Dib {
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t> bits;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
};

int Colors(int bitCount) { return bitCount == 1 ? 2 : 8; }
// The modulo folds the picture into the colours used at that depth, just as Encode does: index 2
// becomes 2 % 2 = 0, black, at one bit and stays green at the others.
COLORREF Expected(int bitCount, int x, int y) { return kColors[kPicture[y][x] % Colors(bitCount)]; }

// tableEntries counts 4-byte slots behind the header: 8 give 40 + 32 = 72 bytes. Masks and colours
// are written there later without a bounds check, so enough must be reserved here.
Dib MakeHeader(int bitCount, DWORD compression, bool topDown, int tableEntries) {
  Dib d;
  d.info.assign(40 + 4 * static_cast<size_t>(tableEntries), 0);
  BITMAPINFOHEADER& h = d.Header();
  h.biSize = 40;
  h.biWidth = kW;
  h.biHeight = topDown ? -kH : kH;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = compression;
  return d;
}

void PutTable(Dib& d, int count) {
  for (int i = 0; i < count; ++i) {
    RGBQUAD q{GetBValue(kColors[i]), GetGValue(kColors[i]), GetRValue(kColors[i]), 0};
    std::memcpy(d.info.data() + 40 + 4 * i, &q, 4);
  }
  // Zero would mean a full table, 256 entries at 8 bits, while only 8 are stored.
  d.Header().biClrUsed = static_cast<DWORD>(count);
}

// The picture in an uncompressed format, encoded here independently of the reader.
Dib Encode(int bitCount, DWORD compression, bool topDown) {
  int table = bitCount <= 8 ? Colors(bitCount) : 0;
  Dib d = MakeHeader(bitCount, compression, topDown, table + (compression == BI_BITFIELDS ? 3 : 0));
  if (table) PutTable(d, table);
  if (compression == BI_BITFIELDS) {
    DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(d.info.data() + 40, masks, 12);
  }
  // Rows are rounded up to 4 bytes: at 24 bits (120 + 31) / 32 = 4 words, so 15 bytes of pixels
  // take 16.
  size_t stride = ((kW * bitCount + 31) / 32) * 4;
  d.bits.assign(stride * kH, 0xEE);  // padding bytes are not looked at
  for (int y = 0; y < kH; ++y) {
    // Bottom-up storage puts picture row 0 last, at buffer row 3 - 1 - 0 = 2.
    std::uint8_t* row = d.bits.data() + stride * static_cast<size_t>(topDown ? y : kH - 1 - y);
    for (int x = 0; x < kW; ++x) {
      int index = kPicture[y][x] % Colors(bitCount);
      COLORREF c = kColors[index];
      int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      switch (bitCount) {
        case 1:
          // The buffer is filled with 0xEE, so a byte is cleared at its first pixel before bits
          // are ORed in. The leftmost pixel is the highest bit: the top row folds to 1 0 1 0 1 and
          // gives 0xA8.
          if (x % 8 == 0) row[x / 8] = 0;
          row[x / 8] |= static_cast<std::uint8_t>(index << (7 - x % 8));
          break;
        case 4:
          if (x % 2 == 0) row[x / 2] = static_cast<std::uint8_t>(index << 4);
          else row[x / 2] |= static_cast<std::uint8_t>(index);
          break;
        case 8: row[x] = static_cast<std::uint8_t>(index); break;
        case 16: {
          // Green has six bits under the masks and five without, which also moves red: yellow is
          // 0xFFE0 with masks and 0x7FE0 without.
          int v = compression == BI_BITFIELDS ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                              : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
          row[2 * x] = static_cast<std::uint8_t>(v & 0xFF);
          row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        }
        case 24: row[3 * x] = static_cast<std::uint8_t>(b); row[3 * x + 1] = static_cast<std::uint8_t>(g); row[3 * x + 2] = static_cast<std::uint8_t>(r); break;
        case 32: row[4 * x] = static_cast<std::uint8_t>(b); row[4 * x + 1] = static_cast<std::uint8_t>(g); row[4 * x + 2] = static_cast<std::uint8_t>(r); row[4 * x + 3] = 0; break;
      }
    }
  }
  return d;
}

// Run-length streams of the picture, written by hand. The top row starts
// with a skip of two pixels, which must stay untouched.
Dib EncodeRle(bool four) {
  Dib d = MakeHeader(four ? 4 : 8, four ? BI_RLE4 : BI_RLE8, false, 8);
  PutTable(d, 8);
  if (four) {
    // A pair is a count and a byte whose nibbles alternate: 0x02 0x70 is 7 then 0. After a 0x00
    // byte, 0 ends the line, 1 ends the picture, 2 moves right and up by the next two bytes, and a
    // larger number copies that many pixels literally. Literal data is padded to an even number of
    // bytes: five nibbles take three bytes and one of padding.
    d.bits = {0x03, 0x33, 0x02, 0x70, 0x00, 0x00,                    // bottom row: 3 3 3 | 7 0
              0x00, 0x05, 0x67, 0x01, 0x20, 0x00, 0x00, 0x00,        // absolute 6 7 0 1 2, padded
              0x00, 0x02, 0x02, 0x00, 0x00, 0x03, 0x34, 0x50,        // skip 2, absolute 3 4 5
              0x00, 0x01};
  } else {
    d.bits = {0x03, 0x03, 0x01, 0x07, 0x01, 0x00, 0x00, 0x00,        // bottom row
              0x00, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00,
              0x00, 0x02, 0x02, 0x00, 0x00, 0x03, 0x03, 0x04, 0x05, 0x00,
              0x00, 0x01};
  }
  d.Header().biSizeImage = static_cast<DWORD>(d.bits.size());
  return d;
}

struct FormatCase {
  int bitCount;
  DWORD compression;
  bool topDown;
};

TEST(StretchDIBits, EveryFormatOneToOne) {
  const FormatCase cases[] = {
      {1, BI_RGB, false},  {4, BI_RGB, false},  {8, BI_RGB, false},        {16, BI_RGB, false},
      {16, BI_BITFIELDS, false}, {24, BI_RGB, false}, {32, BI_RGB, false}, {1, BI_RGB, true},
      {4, BI_RGB, true},   {8, BI_RGB, true},   {24, BI_RGB, true},        {32, BI_RGB, true},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, compression " << c.compression << (c.topDown ? " top-down" : " bottom-up"));
    Dib d = Encode(c.bitCount, c.compression, c.topDown);
    // One spare pixel on each side of the target shows any write outside it.
    Canvas canvas(kW + 2, kH + 2, kGrey);
    canvas.dc.SetStretchBltMode(COLORONCOLOR);
    EXPECT_EQ(canvas.dc.StretchDIBits(1, 1, kW, kH, 0, 0, kW, kH, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY), kH);
    for (int y = 0; y < kH + 2; ++y)
      for (int x = 0; x < kW + 2; ++x) {
        bool inside = x >= 1 && x <= kW && y >= 1 && y <= kH;
        EXPECT_EQ(canvas.At(x, y), inside ? Expected(c.bitCount, x - 1, y - 1) : kGrey) << x << "," << y;
      }
  }
}

TEST(StretchDIBits, RunLengthPicturesLeaveSkippedPixels) {
  for (bool four : {false, true}) {
    SCOPED_TRACE(four ? "RLE4" : "RLE8");
    Dib d = EncodeRle(four);
    Canvas canvas(kW, kH, kGrey);
    ASSERT_EQ(canvas.dc.StretchDIBits(0, 0, kW, kH, 0, 0, kW, kH, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY), kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        EXPECT_EQ(canvas.At(x, y), (y == 0 && x < 2) ? kGrey : kColors[kPicture[y][x]]) << x << "," << y;
    // A stream cut short draws what it has and reads nothing beyond.
    Dib cut = d;
    // Nine bytes stop inside an instruction: after the first of three literal bytes in RLE4, after
    // a lone 0x00 in RLE8. Giving up the spare capacity lets a memory checker notice a read past
    // the end.
    cut.bits.resize(9);
    cut.bits.shrink_to_fit();
    cut.Header().biSizeImage = 9;
    Canvas other(kW, kH, kGrey);
    EXPECT_EQ(other.dc.StretchDIBits(0, 0, kW, kH, 0, 0, kW, kH, cut.bits.data(), cut.Info(), DIB_RGB_COLORS, SRCCOPY), kH);
    EXPECT_EQ(other.At(0, kH - 1), kColors[3]);
    // Without a stated size there is no safe end to the runs.
    cut.Header().biSizeImage = 0;
    EXPECT_EQ(other.dc.StretchDIBits(0, 0, kW, kH, 0, 0, kW, kH, cut.bits.data(), cut.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
  }
}

// Source rectangles: y counts from the bottom of a bottom-up picture, negative
// extents mirror, and parts outside the picture are not drawn.
TEST(StretchDIBits, SourceRectanglesMirrorsAndClipping) {
  Dib d = Encode(24, BI_RGB, false);
  auto pic = [](int x, int y) { return (x < 0 || y < 0 || x >= kW || y >= kH) ? kGrey : kColors[kPicture[y][x]]; };
  struct Case {
    const char* name;
    int x, y, w, h, xs, ys, ws, hs;
    std::function<COLORREF(int, int)> expect;  // destination pixel -> colour
  } cases[] = {
      {"whole", 0, 0, kW, kH, 0, 0, kW, kH, pic},
      {"bottom row", 0, 0, kW, 1, 0, 0, kW, 1, [&](int x, int y) { return y == 0 ? pic(x, kH - 1) : kGrey; }},
      {"top two rows", 0, 0, kW, 2, 0, 1, kW, 2, [&](int x, int y) { return y < 2 ? pic(x, y) : kGrey; }},
      {"mirrored source width", 0, 0, kW, kH, kW, 0, -kW, kH, [&](int x, int y) { return pic(kW - 1 - x, y); }},
      {"mirrored destination width", kW, 0, -kW, kH, 0, 0, kW, kH, [&](int x, int y) { return pic(kW - 1 - x, y); }},
      {"mirrored source height", 0, 0, kW, kH, 0, kH, kW, -kH, [&](int x, int y) { return pic(x, kH - 1 - y); }},
      {"doubled", 0, 0, 2 * kW, 2 * kH, 0, 0, kW, kH, [&](int x, int y) { return pic(x / 2, y / 2); }},
      {"source past the right edge", 0, 0, kW, kH, 3, 0, kW, kH, [&](int x, int y) { return x < 2 ? pic(x + 3, y) : kGrey; }},
      {"source below the bottom", 0, 0, kW, kH, 0, -1, kW, kH, [&](int x, int y) { return y < 2 ? pic(x, y + 1) : kGrey; }},
      {"destination off the canvas", -3, -1, kW, kH, 0, 0, kW, kH, [&](int x, int y) { return pic(x + 3, y + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(2 * kW, 2 * kH, kGrey);
    canvas.dc.StretchDIBits(c.x, c.y, c.w, c.h, c.xs, c.ys, c.ws, c.hs, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    for (int y = 0; y < 2 * kH; ++y)
      for (int x = 0; x < 2 * kW; ++x) EXPECT_EQ(canvas.At(x, y), c.expect(x, y)) << x << "," << y;
  }
}

TEST(StretchDIBits, MasksThroughAndAndPaint) {
  // The masked draw of keyed pictures: the mask (black where the picture is,
  // white elsewhere) with SRCAND, then the picture (black where transparent) with SRCPAINT.
  Dib d = Encode(24, BI_RGB, false);
  Dib mask = d, image = d;
  for (size_t i = 0; i < d.bits.size(); ++i) {
    mask.bits[i] = 0;
    image.bits[i] = d.bits[i];
  }
  size_t stride = 16;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (kPicture[y][x] == 7) {  // white is the key colour here
        std::uint8_t* m = mask.bits.data() + stride * static_cast<size_t>(kH - 1 - y) + 3 * static_cast<size_t>(x);
        std::uint8_t* p = image.bits.data() + stride * static_cast<size_t>(kH - 1 - y) + 3 * static_cast<size_t>(x);
        // White in the mask keeps the background under AND, and black in the image adds nothing
        // under OR. At other pixels the mask clears to black and the OR puts the colour in.
        m[0] = m[1] = m[2] = 0xFF;
        p[0] = p[1] = p[2] = 0;
      }
  Canvas canvas(kW, kH, RGB(176, 155, 176));
  // The mask has to go first: drawn after the picture, its black would wipe out the colours just
  // painted.
  canvas.dc.StretchDIBits(0, 0, kW, kH, 0, 0, kW, kH, mask.bits.data(), mask.Info(), DIB_RGB_COLORS, SRCAND);
  canvas.dc.StretchDIBits(0, 0, kW, kH, 0, 0, kW, kH, image.bits.data(), image.Info(), DIB_RGB_COLORS, SRCPAINT);
  // The block effects draw the same a column at a time, each column read from its own place.
  Canvas columns(kW, kH, RGB(176, 155, 176));
  for (int x = kW - 1; x >= 0; --x) {
    columns.dc.StretchDIBits(x, 0, 1, kH, x, 0, 1, kH, mask.bits.data(), mask.Info(), DIB_RGB_COLORS, SRCAND);
    columns.dc.StretchDIBits(x, 0, 1, kH, x, 0, 1, kH, image.bits.data(), image.Info(), DIB_RGB_COLORS, SRCPAINT);
  }
  for (Canvas* drawn : {&canvas, &columns})
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        EXPECT_EQ(drawn->At(x, y), kPicture[y][x] == 7 ? RGB(176, 155, 176) : kColors[kPicture[y][x]]) << x << "," << y;
}

TEST(StretchDIBits, RejectsHeadersItCannotDraw) {
  Dib d = Encode(24, BI_RGB, false);
  Canvas canvas(kW, kH, kGrey);
  auto draw = [&](const Dib& dib) {
    return canvas.dc.StretchDIBits(0, 0, kW, kH, 0, 0, kW, kH, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
  };
  Dib small = d;
  small.Header().biSize = 12;
  Dib depth = d;
  depth.Header().biBitCount = 7;
  Dib compression = d;
  compression.Header().biCompression = BI_RLE8;
  Dib width = d;
  width.Header().biWidth = 0;
  for (const Dib* bad : {&small, &depth, &compression, &width}) EXPECT_EQ(draw(*bad), 0);
  EXPECT_EQ(canvas.dc.StretchDIBits(0, 0, kW, kH, 0, 0, kW, kH, nullptr, d.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
  // A refused call must not have drawn anything: all 15 pixels are still grey.
  EXPECT_EQ(canvas.Count(kGrey), kW * kH);
}

TEST(SetDIBitsToDevice, DrawsTheGivenScanLines) {
  Dib d = Encode(8, BI_RGB, false);
  Canvas canvas(kW, kH, kGrey);
  // Only scan lines 1 and 2 (from the bottom) are in the buffer.
  size_t stride = 8;
  EXPECT_EQ(SetDIBitsToDevice(&canvas.dc, 0, 0, kW, kH, 0, 0, 1, 2, d.bits.data() + stride, d.Info(), DIB_RGB_COLORS), 2);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) EXPECT_EQ(canvas.At(x, y), y == 2 ? kGrey : kColors[kPicture[y][x]]);
}

TEST(GetDIBits, ReadsBackBottomUpPaddedRows) {
  Dib d = Encode(24, BI_RGB, false);
  Canvas canvas(kW, kH, kGrey);
  canvas.dc.StretchDIBits(0, 0, kW, kH, 0, 0, kW, kH, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  EXPECT_GT(GetDIBits(&canvas.dc, canvas.bitmap, 0, kH, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.bmiHeader.biWidth, kW);
  EXPECT_EQ(info.bmiHeader.biHeight, kH);
  // The call above, with depth 0 and no buffer, only described the bitmap. Now the wanted format
  // is set, and a second call without a buffer reports its size, 3 * 16 = 48 bytes.
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  EXPECT_GT(GetDIBits(&canvas.dc, canvas.bitmap, 0, kH, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 16u * kH);
  std::vector<std::uint8_t> bits(16 * kH, 0xAB);
  EXPECT_EQ(GetDIBits(&canvas.dc, canvas.bitmap, 0, kH, bits.data(), &info, DIB_RGB_COLORS), kH);
  for (size_t i = 0; i < bits.size(); ++i) {
    if (i % 16 == 15) continue;  // row padding
    EXPECT_EQ(bits[i], d.bits[i]) << i;
  }
  // Compressed output is not offered: the caller is told it cannot be done.
  info.bmiHeader.biBitCount = 8;
  info.bmiHeader.biCompression = BI_RLE8;
  EXPECT_EQ(GetDIBits(&canvas.dc, canvas.bitmap, 0, kH, nullptr, &info, DIB_RGB_COLORS), 0);
}

TEST(GetDIBits, IndexedRowsUseTheGivenColourTable) {
  for (int bitCount : {1, 4, 8}) {
    SCOPED_TRACE(bitCount);
    Dib d = Encode(bitCount, BI_RGB, false);
    Canvas canvas(kW, kH, kGrey);
    canvas.dc.StretchDIBits(0, 0, kW, kH, 0, 0, kW, kH, d.bits.data(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    Dib back = d;
    // Wipe the copied pixels, so that a call that wrote nothing could not pass.
    std::fill(back.bits.begin(), back.bits.end(), 0xCD);
    ASSERT_EQ(GetDIBits(&canvas.dc, canvas.bitmap, 0, kH, back.bits.data(),
                        reinterpret_cast<BITMAPINFO*>(back.info.data()), DIB_RGB_COLORS), kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        Canvas again(1, 1, kGrey);
        again.dc.StretchDIBits(0, 0, 1, 1, x, kH - 1 - y, 1, 1, back.bits.data(), back.Info(), DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(again.At(0, 0), Expected(bitCount, x, y)) << x << "," << y;
      }
  }
}

TEST(DibBitmaps, SectionAndInitialisedBitmap) {
  Dib d = Encode(24, BI_RGB, false);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, d.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  ASSERT_NE(bits, nullptr);
  std::memcpy(bits, d.bits.data(), d.bits.size());
  {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(&dc, section);
    EXPECT_EQ(dc.GetPixel(0, 0), kColors[kPicture[0][0]]);
    dc.SetPixel(0, 0, RGB(10, 20, 30));
    SelectObject(&dc, old);
  }
  // The top row is last in memory, at byte 32. The SetPixel above appears here with no copy step,
  // blue first. This has to be read before DeleteObject, which ends the life of the memory.
  const std::uint8_t* top = static_cast<std::uint8_t*>(bits) + 16 * (kH - 1);
  EXPECT_EQ(top[0], 30);
  EXPECT_EQ(top[1], 20);
  EXPECT_EQ(top[2], 10);
  EXPECT_TRUE(DeleteObject(section));

  CBitmap bm;
  bm.Attach(CreateDIBitmap(nullptr, &d.Info()->bmiHeader, CBM_INIT, d.bits.data(), d.Info(), DIB_RGB_COLORS));
  BITMAP info{};
  ASSERT_EQ(bm.GetBitmap(&info), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmWidth, kW);
  EXPECT_EQ(info.bmHeight, kH);
  // The surface counts rows from the top, unlike the data it was filled from.
  EXPECT_EQ(PixelToColor(bm.GetSurface()->Pixel(4, 0)), kColors[kPicture[0][4]]);
}

}  // namespace
