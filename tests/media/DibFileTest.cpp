// Reading and writing BMP files: every depth the picture class accepts,
// top-down files, run-length files, round trips, and files that lie.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "media/Dib.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/TempFolder.h"

namespace {

// Widens a 5-bit channel to 8 bits by repeating its top three bits at the bottom, so 0 stays 0 and
// 31 becomes 248 | 7 = 255; a plain shift would stop at 248. The input must be below 32.
std::uint32_t Expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }
// The 6-bit counterpart: 63 becomes 252 | 3 = 255, and 32 becomes 130, where Expand5 turns the
// matching 16 into 132.
std::uint32_t Expand6(std::uint32_t v) { return (v << 2) | (v >> 4); }

// RGBQUAD lists blue, green, red, reserved, so Entry(1) is blue 53, green 91, red 37. The
// multipliers are odd, so the 256 possible indices give 256 different values in each channel and a
// wrong index shows up as a wrong colour.
RGBQUAD Entry(int i) {
  return RGBQUAD{static_cast<BYTE>(i * 53 % 256), static_cast<BYTE>(i * 91 % 256), static_cast<BYTE>(i * 37 % 256), 0};
}
// The entry as 0xRRGGBB, the form Canvas::At is compared with: EntryPixel(1) is 0x255B35.
std::uint32_t EntryPixel(int i) {
  RGBQUAD q = Entry(i);
  return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

// One row of the depth table. Bits, LayoutFor and Expected derive their results from it, so the
// file and the pixels expected of it stay in step.
struct Depth {
  const char* name;
  int bitCount;
  DWORD compression;
  int entries;                 // colour-table entries written
  // Red, green, blue channel masks; filled in just for the BI_BITFIELDS rows and empty otherwise.
  std::vector<DWORD> masks;
};

// The picture every depth test draws: index (x + 2y) mod entries for indexed
// depths, channels from x and y for the others (y counted from the top).
int IndexAt(int x, int y, int entries) { return (x + 2 * y) % entries; }
// These three must stay below 32 to fit five bits. On the 5 x 3 picture they reach 13, 16 and 12;
// a picture wider than 11 or taller than 5 would overflow into the neighbouring channel.
std::uint32_t R5(int x, int) { return static_cast<std::uint32_t>(x * 3 + 1); }
std::uint32_t G5(int, int y) { return static_cast<std::uint32_t>(y * 7 + 2); }
std::uint32_t B5(int x, int y) { return static_cast<std::uint32_t>((x + y) * 2); }

// The colour a pixel should have once drawn, as 0xRRGGBB. It is worked out from x and y without
// looking at the file bytes, so a slip in row order or bit packing cannot cancel itself out.
std::uint32_t Expected(const Depth& d, int x, int y) {
  if (d.bitCount <= 8) return EntryPixel(IndexAt(x, y, d.entries));
  // Green has six bits here, so G5 is doubled to use the wider range. At y = 2 that is 32, which
  // widens to 130, while the 5-5-5 case below gives 132; mixing up the two formats therefore
  // fails.
  if (d.bitCount == 16 && d.compression == BI_BITFIELDS)  // 5-6-5
    return (Expand5(R5(x, y)) << 16) | (Expand6(G5(x, y) * 2) << 8) | Expand5(B5(x, y));
  if (d.bitCount == 16) return (Expand5(R5(x, y)) << 16) | (Expand5(G5(x, y)) << 8) | Expand5(B5(x, y));
  // True colour needs no widening: pixel (4, 2) is red 170, green 125, blue 30, or 0xAA7D1E. The
  // formula holds while x is at most 6 and y at most 4; beyond that a channel passes 255.
  return (static_cast<std::uint32_t>(x * 40 + 10) << 16) | (static_cast<std::uint32_t>(y * 60 + 5) << 8) |
         static_cast<std::uint32_t>(x * 7 + y);
}

// Rows of the picture in file order (bottom-up unless topDown).
std::vector<std::uint8_t> Bits(const Depth& d, int w, int h, bool topDown) {
  // Rows are padded to four bytes, so five pixels at 24 bits take 16 bytes, not 15.
  std::size_t stride = Stride(w, d.bitCount);
  // Must start as zeros: the 4-bit and 1-bit cases OR their pixels in, and the padding is never
  // written afterwards although the tests compare it too.
  std::vector<std::uint8_t> bits(stride * h, 0);
  for (int y = 0; y < h; ++y) {
    // y counts from the top of the picture. In a bottom-up file of three rows, y = 0 therefore
    // lands in the last stored row, 2.
    std::uint8_t* row = bits.data() + stride * static_cast<std::size_t>(topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      if (d.bitCount <= 8) {
        int i = IndexAt(x, y, d.entries);
        if (d.bitCount == 8) row[x] = static_cast<std::uint8_t>(i);
        // Two pixels share a byte, the left one in the high half: x = 0 is shifted by 4, x = 1 by
        // 0.
        if (d.bitCount == 4) row[x / 2] |= static_cast<std::uint8_t>(i << ((x & 1) ? 0 : 4));
        // Eight pixels share a byte with the leftmost in bit 7, so x = 4 goes to bit 3.
        if (d.bitCount == 1) row[x / 8] |= static_cast<std::uint8_t>(i << (7 - (x & 7)));
      } else if (d.bitCount == 16) {
        // Pixel (4, 2) has channels 13, 16 and 12, giving 0x6C0C as 5-6-5 (green doubled to 32)
        // and 0x360C as 5-5-5.
        std::uint32_t v = d.compression == BI_BITFIELDS ? (R5(x, y) << 11) | ((G5(x, y) * 2) << 5) | B5(x, y)
                                                        : (R5(x, y) << 10) | (G5(x, y) << 5) | B5(x, y);
        // Low byte first, as BMP stores its numbers.
        row[x * 2] = static_cast<std::uint8_t>(v);
        row[x * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
      } else {
        // The file keeps blue, green, red, so the low byte of 0xRRGGBB goes first. At 32 bits the
        // fourth byte stays 0.
        std::uint32_t p = Expected(d, x, y);
        int n = d.bitCount / 8;
        row[x * n] = static_cast<std::uint8_t>(p);
        row[x * n + 1] = static_cast<std::uint8_t>(p >> 8);
        row[x * n + 2] = static_cast<std::uint8_t>(p >> 16);
      }
    }
  }
  return bits;
}

// Builds a consistent file description for a depth; tests that want a faulty or unusual file
// change single fields of the result before calling Build.
BmpLayout LayoutFor(const Depth& d, int w, int h, bool topDown) {
  BmpLayout s;
  s.width = w;
  // A negative height is how a BMP header says that its rows run from the top down.
  s.height = topDown ? -h : h;
  s.bitCount = d.bitCount;
  s.compression = d.compression;
  s.masks = d.masks;
  for (int i = 0; i < d.entries; ++i) s.table.push_back(Entry(i));
  // Fewer entries than the depth allows are announced in colours-used.
  if (d.bitCount <= 8 && d.entries < (1 << d.bitCount)) s.colorsUsed = static_cast<DWORD>(d.entries);
  s.bits = Bits(d, w, h, topDown);
  return s;
}

// The file object is gone when this returns, yet callers go on to use the header, bits and
// palette, so the picture must hold everything it needs itself.
BOOL ReadBytes(CDib& dib, const std::vector<std::uint8_t>& bytes) {
  MemoryFile f(bytes);
  return dib.Read(&f);
}

// Other tests pick rows by position: kDepths[3] is the full 8-bit table and kDepths[4] the
// 20-colour one. Add new depths at the end, or those tests silently change their subject.
const Depth kDepths[] = {
    {"1-bit", 1, BI_RGB, 2, {}},
    {"4-bit", 4, BI_RGB, 16, {}},
    {"4-bit, 5 colours", 4, BI_RGB, 5, {}},
    {"8-bit", 8, BI_RGB, 256, {}},
    {"8-bit, 20 colours", 8, BI_RGB, 20, {}},
    {"16-bit 5-5-5", 16, BI_RGB, 0, {}},
    {"16-bit 5-6-5 masks", 16, BI_BITFIELDS, 0, {0xF800, 0x07E0, 0x001F}},
    {"24-bit", 24, BI_RGB, 0, {}},
    {"32-bit", 32, BI_RGB, 0, {}},
    {"32-bit masks", 32, BI_BITFIELDS, 0, {0xFF0000, 0xFF00, 0xFF}},
};

TEST(DibRead, EveryDepthBottomUpAndTopDownDrawsItsPixels) {
  // Five pixels do not fill a whole number of bytes at 4 or 1 bit, and most depths need padding at
  // this width. With three rows, a flip has a middle row that must stay put.
  const int w = 5, h = 3;
  for (const Depth& d : kDepths) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(d.name) + (topDown ? " top-down" : " bottom-up"));
      CDib dib;
      ASSERT_TRUE(ReadBytes(dib, LayoutFor(d, w, h, topDown).Build()));
      // Top-down files are turned bottom-up on load.
      EXPECT_EQ(dib.GetDimensions(), CSize(w, h));
      // The count comes from colours-used when the header gives one: the 5-colour file must report
      // 5, not the 16 that four bits allow.
      EXPECT_EQ(dib.m_nColors, d.entries);
      EXPECT_EQ(dib.m_nImageSize, Stride(w, d.bitCount) * h);
      if (d.entries) {
        ASSERT_NE(dib.m_hPal, nullptr);
        // With a null buffer GetPaletteEntries copies nothing and returns the number of entries in
        // the palette.
        EXPECT_EQ(GetPaletteEntries(dib.m_hPal, 0, 0, nullptr), static_cast<UINT>(d.entries));
      } else {
        EXPECT_EQ(dib.m_hPal, nullptr);
      }
      // Both file orders are compared with the bottom-up bytes, so a top-down file passes only if
      // its rows were really reversed in memory, padding included.
      EXPECT_EQ(0, std::memcmp(dib.m_pBits, Bits(d, w, h, false).data(), dib.m_nImageSize));
      Canvas c(w, h);
      ASSERT_TRUE(dib.Draw(&c.dc, 0, 0, w, h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(c.At(x, y), Expected(d, x, y)) << x << "," << y;
    }
  }
}

TEST(DibRead, SmallPictureSizesFollowTheHeader) {
  // 3 x 2 at 24 bits with image size 0: rows of 9 bytes padded to 12.
  BmpLayout s;
  s.width = 3;
  s.height = 2;
  // Two rows of 12 bytes.
  s.bits.assign(24, 7);
  // Zero is accepted for uncompressed rows because the size follows from width, height and depth.
  // Run-length files get no such allowance; the refusal cases further down check that.
  s.sizeImage = 0;
  CDib dib;
  ASSERT_TRUE(ReadBytes(dib, s.Build()));
  EXPECT_EQ(dib.m_nImageSize, 24u);
  EXPECT_EQ(dib.m_nColors, 0);
  EXPECT_EQ(dib.m_hPal, nullptr);
  EXPECT_EQ(CDib().GetDimensions(), CSize(0, 0));
}

// A 4 x 2 picture in runs: bottom row one run of index 1, top row 2 3 2 3 in
// absolute mode.
std::vector<std::uint8_t> Rle8Bits() { return {4, 1, 0, 0, 0, 4, 2, 3, 2, 3, 0, 1}; }

BmpLayout Rle8Layout() {
  BmpLayout s;
  s.width = 4;
  s.height = 2;
  s.bitCount = 8;
  s.compression = BI_RLE8;
  s.colorsUsed = 4;
  for (int i = 0; i < 4; ++i) s.table.push_back(Entry(i));
  // The runs, bottom row first: {4, 1} is four pixels of index 1, {0, 0} ends the row, {0, 4, 2,
  // 3, 2, 3} copies four indices as they are, and {0, 1} ends the picture.
  s.bits = Rle8Bits();
  return s;
}

TEST(DibRead, RunLengthFilesKeepTheirRunsAndDraw) {
  CDib dib;
  ASSERT_TRUE(ReadBytes(dib, Rle8Layout().Build()));
  EXPECT_EQ(dib.m_pHeader->biCompression, BI_RLE8);
  // The size is that of the runs, 12 bytes, not the 8 bytes the decoded rows would take.
  EXPECT_EQ(dib.m_nImageSize, Rle8Bits().size());
  EXPECT_EQ(0, std::memcmp(dib.m_pBits, Rle8Bits().data(), dib.m_nImageSize));
  Canvas c(4, 2);
  dib.Draw(&c.dc, 0, 0, 4, 2);
  const int top[] = {2, 3, 2, 3};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(c.At(x, 0), EntryPixel(top[x]));
    EXPECT_EQ(c.At(x, 1), EntryPixel(1));
  }

  BmpLayout four;
  four.width = 4;
  four.height = 1;
  four.bitCount = 4;
  four.compression = BI_RLE4;
  for (int i = 0; i < 16; ++i) four.table.push_back(Entry(i));
  // At four bits a run alternates the two halves of its colour byte: {4, 0x12} draws 1 2 1 2.
  // Reading into the same dib also checks that the earlier picture is replaced.
  four.bits = {4, 0x12, 0, 1};
  ASSERT_TRUE(ReadBytes(dib, four.Build()));
  Canvas c4(4, 1);
  dib.Draw(&c4.dc, 0, 0, 4, 1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(c4.At(x, 0), EntryPixel(x % 2 ? 2 : 1));

  // Runs that overrun the rows, jump past the picture or stop mid-run draw
  // what lies inside and nothing else.
  BmpLayout wild = Rle8Layout();
  // A run of 255 on a row of 4, a jump by 200 columns and 200 rows, a run of 3 at that place, an
  // end of row, then a literal stretch announcing 9 indices with two bytes left.
  wild.bits = {255, 1, 0, 2, 200, 200, 3, 2, 0, 0, 0, 9, 1, 2};
  ASSERT_TRUE(ReadBytes(dib, wild.Build()));
  Canvas cw(4, 2);
  dib.Draw(&cw.dc, 0, 0, 4, 2);
  // The bottom row was filled before the jump, so it must show index 1 from end to end.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(cw.At(x, 1), EntryPixel(1));
}

TEST(DibRead, SectionsTakeUncompressedFilesOnly) {
  // Collects the message boxes shown while it exists, so it has to be set up before the call that
  // is expected to fail.
  BoxCatcher boxes;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CDib dib;
  MemoryFile rle(Rle8Layout().Build());
  EXPECT_FALSE(dib.ReadSection(&rle, &dc));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "ReadSection error");
  // A refused file leaves no half-loaded header behind.
  EXPECT_EQ(dib.m_pHeader, nullptr);

  const Depth& d = kDepths[4];  // 8-bit, 20 colours
  // A top-down file, so the comparison below also shows that the section path reverses the rows.
  MemoryFile top(LayoutFor(d, 5, 3, true).Build());
  ASSERT_TRUE(dib.ReadSection(&top, &dc));
  EXPECT_NE(dib.m_hSection, nullptr);
  // A section's bits are allocated by GDI together with the bitmap and go away with it; the
  // picture must not claim them as a buffer of its own.
  EXPECT_EQ(dib.m_nBitsOwner, 0);
  EXPECT_EQ(0, std::memcmp(dib.m_pBits, Bits(d, 5, 3, false).data(), dib.m_nImageSize));
  Canvas c(5, 3);
  dib.Draw(&c.dc, 0, 0, 5, 3);
  EXPECT_EQ(c.At(4, 2), Expected(d, 4, 2));
}

// Reads a built file, writes it out, reads the result again, and compares the two pictures in
// memory rather than the two files, whose layout may differ by the gap.
TEST(DibWrite, WriteThenReadGivesTheSamePicture) {
  for (const Depth& d : kDepths) {
    SCOPED_TRACE(d.name);
    BmpLayout s = LayoutFor(d, 5, 3, false);
    s.gap = 6;  // dropped on writing
    CDib first;
    ASSERT_TRUE(ReadBytes(first, s.Build()));
    MemoryFile out;
    ASSERT_TRUE(first.Write(&out));
    const auto& bytes = out.Bytes();
    DWORD fileSize, offset;
    // The file size sits at byte 2 and the offset of the bits at byte 10, neither at a multiple of
    // four in a way a DWORD pointer could rely on, hence memcpy.
    std::memcpy(&fileSize, bytes.data() + 2, 4);
    std::memcpy(&offset, bytes.data() + 10, 4);
    EXPECT_EQ(fileSize, bytes.size());
    // 14 + 40 bytes of headers, then four bytes for each colour or mask: 54 + 80 = 134 for 20
    // colours, 54 + 12 = 66 for the 5-6-5 masks. A gap carried over would add 6.
    EXPECT_EQ(offset, 54 + 4 * static_cast<DWORD>(d.entries) + 4 * static_cast<DWORD>(d.masks.size()));
    CDib second;
    ASSERT_TRUE(ReadBytes(second, bytes));
    EXPECT_EQ(0, std::memcmp(first.m_pHeader, second.m_pHeader, 40 + first.TableBytes()));
    // Stops the test on a mismatch, because the comparison after it reads this many bytes from
    // both pictures.
    ASSERT_EQ(first.m_nImageSize, second.m_nImageSize);
    EXPECT_EQ(0, std::memcmp(first.m_pBits, second.m_pBits, first.m_nImageSize));
  }
  // The same through an archive.
  CDib dib, back;
  ASSERT_TRUE(ReadBytes(dib, LayoutFor(kDepths[3], 5, 3, false).Build()));
  MemoryFile file;
  {
    // The inner block matters: CArchive buffers its output, and its destructor passes the rest to
    // the file. Loading before that could find a short file.
    CArchive ar(&file, CArchive::store);
    dib.Serialize(ar);
  }
  // Storing left the position at the end of the data.
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  back.Serialize(ar);
  ASSERT_NE(back.m_pHeader, nullptr);
  EXPECT_EQ(0, std::memcmp(dib.m_pBits, back.m_pBits, dib.m_nImageSize));
  // Calling Serialize directly stores no class record, so the class name and schema that MFC
  // writes with an object are checked separately here.
  EXPECT_STREQ(back.GetRuntimeClass()->m_lpszClassName, "CDib");
  EXPECT_EQ(back.GetRuntimeClass()->m_wSchema, 0u);
}

TEST(DibRead, FilesThatLieAreRefusedAndLeaveThePictureEmpty) {
  // The acceptable starting point: three rows of 12 bytes at the layout's default size and depth.
  // The cases change a field or a few bytes of it, so the refusal can be pinned on that change.
  auto valid = [] {
    BmpLayout s;
    s.bits.assign(Stride(4, 24) * 3, 9);
    return s;
  };
  // The same with a full colour table, 256 entries for 8 bits or 16 for 4, and rows of 4 bytes.
  auto indexed = [](int bits) {
    BmpLayout s;
    s.bitCount = bits;
    for (int i = 0; i < (1 << bits); ++i) s.table.push_back(Entry(i));
    s.bits.assign(Stride(4, bits) * 3, 1);
    return s;
  };
  struct Case {
    const char* name;
    // Built when the case runs, not when the table is made. The lambdas hold valid and indexed by
    // reference, so the table must not outlive them.
    std::function<std::vector<std::uint8_t>()> bytes;
  };
  // Some of the sums: offset 54 + 80 leaves room for 20 entries where 256 are due; 54 + 30 bytes
  // hold 30 of the 36 bytes of rows; 16384 x 16384 at 24 bits needs 805,306,368 bytes; the lowest
  // height, -2147483648, has no positive counterpart in 32 bits, so it cannot simply be negated.
  const Case cases[] = {
      {"under 14 bytes", [&] { auto s = valid(); s.truncateTo = 10; return s.Build(); }},
      {"empty file", [&] { return std::vector<std::uint8_t>{}; }},
      {"wrong signature", [&] { auto b = valid().Build(); b[0] = 'X'; return b; }},
      {"108-byte header", [&] { auto s = valid(); s.headerSize = 108; return s.Build(); }},
      {"124-byte header", [&] { auto s = valid(); s.headerSize = 124; return s.Build(); }},
      {"offset of the bits 20", [&] { auto s = valid(); s.offsetOverride = 20; return s.Build(); }},
      {"offset of the bits 10", [&] { auto s = valid(); s.offsetOverride = 10; return s.Build(); }},
      {"offset past the end", [&] { auto s = valid(); s.offsetOverride = 100000; return s.Build(); }},
      {"table does not fit before the bits", [&] { auto s = indexed(8); s.offsetOverride = 54 + 4 * 20; return s.Build(); }},
      {"colours used 0xFFFFFFFF", [&] { auto s = indexed(8); s.colorsUsed = 0xFFFFFFFF; return s.Build(); }},
      {"colours used 300 at 24 bits", [&] { auto s = valid(); s.colorsUsed = 300; return s.Build(); }},
      {"colours used 17 at 4 bits", [&] { auto s = indexed(4); s.colorsUsed = 17; return s.Build(); }},
      {"image size below the rows", [&] { auto s = valid(); s.sizeImage = 10; return s.Build(); }},
      {"file shorter than the bits", [&] { auto s = valid(); s.truncateTo = 54 + 30; return s.Build(); }},
      {"image size past the end", [&] { auto s = valid(); s.sizeImage = 1 << 30; return s.Build(); }},
      {"width 0", [&] { auto s = valid(); s.width = 0; return s.Build(); }},
      {"negative width", [&] { auto s = valid(); s.width = -4; return s.Build(); }},
      {"height 0", [&] { auto s = valid(); s.height = 0; s.sizeImage = 0; return s.Build(); }},
      {"width 100000", [&] { auto s = valid(); s.width = 100000; return s.Build(); }},
      {"16384 x 16384", [&] { auto s = valid(); s.width = s.height = 16384; s.sizeImage = 0; return s.Build(); }},
      {"lowest height", [&] { auto s = valid(); s.height = -2147483647 - 1; return s.Build(); }},
      {"bit count 3", [&] { auto s = valid(); s.bitCount = 3; return s.Build(); }},
      {"bit fields at 24 bits", [&] { auto s = valid(); s.compression = BI_BITFIELDS; return s.Build(); }},
      {"compression 4", [&] { auto s = valid(); s.compression = 4; return s.Build(); }},
      {"runs with image size 0", [&] { auto s = Rle8Layout(); s.sizeImage = 0; return s.Build(); }},
      {"runs past the end", [&] { auto s = Rle8Layout(); s.sizeImage = 5000; return s.Build(); }},
      {"runs top-down", [&] { auto s = Rle8Layout(); s.height = -2; return s.Build(); }},
      {"runs at 4 bits marked 8", [&] { auto s = Rle8Layout(); s.compression = BI_RLE4; return s.Build(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the count below covers that case alone. It must be one message,
    // neither none nor several.
    BoxCatcher boxes;
    CDib dib;
    ASSERT_TRUE(ReadBytes(dib, valid().Build()));  // a failed read also drops the old picture
    EXPECT_FALSE(ReadBytes(dib, c.bytes()));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Read Bmp error.");
    EXPECT_EQ(dib.m_pHeader, nullptr);
    EXPECT_EQ(dib.m_pBits, nullptr);
    EXPECT_EQ(dib.m_hPal, nullptr);
    EXPECT_EQ(dib.GetDimensions(), CSize(0, 0));
    Canvas canvas(4, 3);
    // On an empty picture Draw reports failure while DrawPart reports success; callers may depend
    // on either, so both results are fixed here.
    EXPECT_FALSE(dib.Draw(&canvas.dc, 0, 0, 4, 3));
    EXPECT_TRUE(dib.DrawPart(&canvas.dc, 0, 0, 0, 0, 4, 3));
    // The canvas still has its starting colour, so neither call painted anything.
    EXPECT_EQ(canvas.At(0, 0), 0x123456u);
  }
}

TEST(DibBlank, BlankPicturesSlicesAndNewHeaders) {
  CDib blank;
  ASSERT_TRUE(blank.Create24(300, 20));
  EXPECT_EQ(blank.m_pHeader->biXPelsPerMeter, 2834);
  // 300 pixels take 900 bytes, already a multiple of four, so there is no padding.
  EXPECT_EQ(blank.m_nImageSize, 900u * 20);
  CDib slice;
  // The second argument divides the width: 300 / 4 = 75. The narrower rows need padding of their
  // own, 225 bytes rounded up to 228.
  ASSERT_TRUE(slice.CreateSliceOf(&blank, 4));
  EXPECT_EQ(slice.GetDimensions(), CSize(75, 20));
  EXPECT_EQ(slice.m_pHeader->biBitCount, 24);
  EXPECT_EQ(slice.m_nImageSize, Stride(75, 24) * 20);
  EXPECT_FALSE(slice.CreateSliceOf(&blank, 0));
  // 300 / 301 is 0 in whole numbers, and a picture without width is refused. As with a failed
  // read, the slice held before is dropped.
  EXPECT_FALSE(slice.CreateSliceOf(&blank, 301));  // 0 wide
  EXPECT_EQ(slice.m_pHeader, nullptr);

  // A slice of an indexed picture gets its own copy of the table.
  CDib indexed;
  ASSERT_TRUE(ReadBytes(indexed, LayoutFor(kDepths[4], 5, 3, false).Build()));
  ASSERT_TRUE(slice.CreateSliceOf(&indexed, 2));
  EXPECT_EQ(slice.m_nColors, 20);
  // 20 entries of four bytes.
  EXPECT_EQ(0, std::memcmp(slice.m_pColorTable, indexed.m_pColorTable, 80));
  EXPECT_EQ(GetPaletteEntries(slice.m_hPal, 0, 0, nullptr), 20u);

  // This constructor sets up a header and a table for 4 bits, 16 colours, but no bits. The calls
  // below depend on that order: no device bitmap until CreateDibSection has supplied bits, and no
  // second section afterwards.
  CDib made(8, 4, 4);
  EXPECT_EQ(made.m_nColors, 16);
  EXPECT_EQ(made.m_pBits, nullptr);
  EXPECT_EQ(made.m_pHeader->biClrUsed, 16u);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  EXPECT_EQ(made.CreateDeviceBitmap(&dc), nullptr);  // no bits yet
  ASSERT_NE(made.CreateDibSection(&dc), nullptr);
  EXPECT_NE(made.m_pBits, nullptr);
  EXPECT_EQ(made.CreateDibSection(&dc), nullptr);  // has bits already
  EXPECT_FALSE(made.CreateHalftone(&dc));           // has a colour table
  // The palette made here is what ApplyPalette then realizes; a 24-bit picture has none of its
  // own.
  EXPECT_TRUE(blank.CreateHalftone(&dc));
  EXPECT_GT(blank.ApplyPalette(&dc, FALSE), 0u);

  // Run-length encoding is beyond a true-colour device; 24-bit pictures and
  // sections never qualify.
  BoxCatcher boxes;
  // These two are turned down without a message, the third with one. Checking that the list is
  // empty in between keeps the cases apart.
  EXPECT_FALSE(blank.Compress(&dc, TRUE));
  EXPECT_FALSE(made.Compress(&dc, TRUE));
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(indexed.Compress(&dc, TRUE));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Unable to compress this DIB");
  // A failed attempt leaves the picture uncompressed and usable.
  EXPECT_EQ(indexed.m_pHeader->biCompression, BI_RGB);
}

TEST(DibMapped, SavedPictureLivesInItsFileAndOpensAgain) {
  namespace fs = std::filesystem;
  // Declared first and so destroyed last, after the pictures that may still have a file in this
  // folder mapped.
  const TempFolder temp("qm_media_mapped");
  const fs::path dir = temp.Path();
  std::string path = (dir / "pic.bmp").string();
  CDib dib;
  ASSERT_TRUE(ReadBytes(dib, LayoutFor(kDepths[4], 5, 3, false).Build()));
  // A copy, taken before SaveMapped, because m_pBits is later written through and then freed.
  std::vector<std::uint8_t> bits(dib.m_pBits, dib.m_pBits + dib.m_nImageSize);
  ASSERT_TRUE(dib.SaveMapped(path.c_str()));
  EXPECT_NE(dib.m_pMapView, nullptr);
  // The bits now lie in the view of the file, so this assignment reaches the disk. The copy gets
  // the same change below, and reopening must show it.
  dib.m_pBits[0] = 7;  // changes the file
  dib.Free();
  bits[0] = 7;

  CDib mapped;
  ASSERT_TRUE(mapped.OpenMapped(path.c_str(), TRUE));
  EXPECT_EQ(mapped.m_nColors, 20);
  ASSERT_EQ(mapped.m_nImageSize, bits.size());
  EXPECT_EQ(0, std::memcmp(mapped.m_pBits, bits.data(), bits.size()));
  // Lets go of the file before it is changed through stdio.
  mapped.Free();

  BoxCatcher boxes;
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  // Overwrites the first byte of the BM signature; the rest of the file stays as it was.
  std::fputc('X', f);
  std::fclose(f);
  EXPECT_FALSE(mapped.OpenMapped(path.c_str(), TRUE));
  // A file of no bytes cannot be mapped at all and gets a message of its own.
  std::FILE* empty = std::fopen((dir / "empty.bmp").string().c_str(), "wb");
  std::fclose(empty);
  EXPECT_FALSE(mapped.OpenMapped((dir / "empty.bmp").string().c_str(), TRUE));
  // Headers that lie about the table or the bits.
  BmpLayout lying = LayoutFor(kDepths[4], 5, 3, false);
  // 255 entries would take 1020 bytes, but the table holds 20 entries, 80 bytes.
  lying.colorsUsed = 255;
  std::string liar = (dir / "liar.bmp").string();
  auto bytes = lying.Build();
  std::FILE* out = std::fopen(liar.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  EXPECT_FALSE(mapped.OpenMapped(liar.c_str(), TRUE));
  EXPECT_EQ(mapped.m_pHeader, nullptr);
  // Three refusals, three messages, in the order of the calls above.
  ASSERT_EQ(boxes.texts.size(), 3u);
  EXPECT_EQ(boxes.texts[0], "Invalid bitmap file");
  EXPECT_EQ(boxes.texts[1], "Empty bitmap file");
  EXPECT_EQ(boxes.texts[2], "Invalid bitmap file");
}

}  // namespace
