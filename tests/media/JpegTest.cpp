// JPEG files made here with the library's compressor, read back through the
// picture class; files that cannot be read leave the picture empty.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "media/Dib.h"
#include "media/JpegFile.h"
#include "platform/base/Encoding.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Writes rows top to bottom (RGB triplets or grey samples) at quality 100
// without colour subsampling.
std::vector<std::uint8_t> Compress(int w, int h, int components, const std::vector<std::uint8_t>& samples) {
  // Returns a complete JPEG file in memory. Samples are tightly packed, without row padding;
  // components is 1 for grey, 3 for RGB, and any other value is treated as CMYK, which needs four.
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The library's standard handler ends the process on an error, so a bad argument here stops the
  // whole test program.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 the library allocates the output itself and enlarges it as
  // needed.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // Picks the file's colour space from in_color_space, so that must be set first. It also resets
  // the component settings, so quality and sampling must come after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // By default colour is stored at half resolution, which would blend neighbouring pixels in a
  // picture three pixels wide.
  for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  int stride = w * info.input_components;
  while (info.next_scanline < info.image_height) {
    // The library takes a non-const row pointer but does not write to it when compressing.
    // next_scanline advances with each row written, which ends the loop.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + static_cast<size_t>(info.next_scanline) * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Writes out the remaining data and sets the final out and size, so the copy below must come
  // after it.
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  // Destroying the compressor does not release the memory buffer; that is left to the caller.
  free(out);
  return bytes;
}

class JpegRead : public ::testing::Test {
 protected:
  std::string Save(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::string path = (m_dir / name).string();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Must stay above m_dir, which is initialized from it.
  TempFolder m_temp{"qm_media_jpeg"};
  fs::path m_dir = m_temp.Path();
};

// JPEG loses a little even at quality 100, so channels are compared within 12 of 255.
bool Near(int a, int b) { return std::abs(a - b) <= 12; }

TEST_F(JpegRead, ColourPictureBecomesBottomUpBgrRows) {
  // Top row red, green, blue; bottom row white, black, grey.
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
  std::string path = Save("a.jpg", Compress(3, 2, 3, rgb));
  CDib dib;
  dib.LoadJpeg(path.c_str());
  ASSERT_NE(dib.m_pHeader, nullptr);
  EXPECT_EQ(dib.GetDimensions(), CSize(3, 2));
  EXPECT_EQ(dib.m_pHeader->biBitCount, 24);
  EXPECT_EQ(dib.m_pHeader->biXPelsPerMeter, 0);
  // Nine bytes a row padded to 12, two rows.
  EXPECT_EQ(dib.m_nImageSize, 24u);  // stride 12
  EXPECT_EQ(dib.m_nColors, 0);
  EXPECT_EQ(dib.m_hPal, nullptr);
  // The first stored row is the bottom row, each pixel blue, green, red.
  const BYTE* bottom = dib.m_pBits;
  const BYTE* top = dib.m_pBits + 12;
  for (int x = 0; x < 3; ++x)
    for (int c = 0; c < 3; ++c) {
      // The source is top-down RGB, so the bottom row starts at sample 9 and 2 - c swaps red and
      // blue: x = 1, c = 0 compares bottom[3] with rgb[14].
      EXPECT_TRUE(Near(bottom[x * 3 + c], rgb[9 + x * 3 + (2 - c)])) << x << " " << c;
      EXPECT_TRUE(Near(top[x * 3 + c], rgb[x * 3 + (2 - c)])) << x << " " << c;
    }
  EXPECT_EQ(bottom[9] | bottom[10] | bottom[11] | top[9] | top[10] | top[11], 0);  // pad bytes zero

  Canvas canvas(3, 2);
  dib.Draw(&canvas.dc, 0, 0, 3, 2);
  // Canvas pixels are 0xRRGGBB counted from the top left, so (0, 0) is the red pixel and (2, 1)
  // the grey one.
  std::uint32_t red = canvas.At(0, 0), grey = canvas.At(2, 1);
  EXPECT_TRUE(Near(static_cast<int>(red >> 16), 255) && Near(static_cast<int>(red & 0xFF), 0));
  EXPECT_TRUE(Near(static_cast<int>(grey >> 8 & 0xFF), 128));
}

TEST_F(JpegRead, GreyPictureGivesEqualChannels) {
  std::vector<std::uint8_t> grey;
  // Twenty samples from 0 to 228 in steps of 12.
  for (int i = 0; i < 20; ++i) grey.push_back(static_cast<std::uint8_t>(i * 12));
  std::string path = Save("g.jpg", Compress(5, 4, 1, grey));
  CDib dib;
  dib.LoadJpeg(path.c_str());
  ASSERT_NE(dib.m_pBits, nullptr);
  EXPECT_EQ(dib.m_pHeader->biBitCount, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      // Five pixels take 15 bytes, padded to 16.
      const BYTE* p = dib.m_pBits + y * 16 + x * 3;
      // Exact equality rather than Near: one grey sample supplies all three channels, so any loss
      // is the same in each.
      EXPECT_EQ(p[0], p[1]);
      EXPECT_EQ(p[1], p[2]);
    }
}

TEST_F(JpegRead, CmykPictureBecomesRgb) {
  // Inverted inks, as print programs store them: red, then white.
  std::vector<std::uint8_t> cmyk;
  // Inverted means 255 is no ink: no cyan, full magenta, full yellow and no black make red. Four
  // values of 255 leave the paper white.
  for (int i = 0; i < 8; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
  for (int i = 0; i < 8; ++i) cmyk.insert(cmyk.end(), {255, 255, 255, 255});
  std::string path = Save("k.jpg", Compress(8, 2, 4, cmyk));
  CDib dib;
  dib.LoadJpeg(path.c_str());
  ASSERT_NE(dib.m_pBits, nullptr);
  // Rows are bottom-up, and 8 x 3 = 24 bytes need no padding, so the red row is the second one.
  const BYTE* top = dib.m_pBits + 24;  // BGR of the first (red) row
  EXPECT_TRUE(Near(top[2], 255) && Near(top[1], 0) && Near(top[0], 0));
  const BYTE* bottom = dib.m_pBits;
  EXPECT_TRUE(Near(bottom[0], 255) && Near(bottom[1], 255) && Near(bottom[2], 255));
}

TEST_F(JpegRead, PictureCutInItsDataStillLoadsWholeAndQuietly) {
  std::vector<std::uint8_t> samples(64 * 64);
  // A restless pattern compresses badly, so most of the file is picture data and a cut at three
  // quarters falls there, not in the headers.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 37);
  std::vector<std::uint8_t> bytes = Compress(64, 64, 1, samples);
  bytes.resize(bytes.size() * 3 / 4);
  CDib dib;
  ::testing::internal::CaptureStderr();
  // The decoder's standard way of reporting damaged data is a line on stderr, which is why the
  // console is captured around this call.
  dib.LoadJpeg(Save("cut.jpg", bytes).c_str());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // no decoder warning on the console
  ASSERT_NE(dib.m_pHeader, nullptr);
  // The size comes from the intact header, so lost data must not shrink the picture.
  EXPECT_EQ(dib.GetDimensions(), CSize(64, 64));
}

TEST_F(JpegRead, FilesThatCannotBeReadLeaveThePictureEmpty) {
  std::vector<std::uint8_t> good = Compress(8, 8, 1, std::vector<std::uint8_t>(64, 90));
  std::vector<std::uint8_t> huge = good;
  // The frame header's height and width (after 0xFFC0, length and precision).
  for (size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // 0xEA60 is 60000. At three bytes a pixel that asks for 10,800,000,000 bytes, more than 32
      // bits can count, so the size must be refused before any rows are read.
      huge[i + 5] = huge[i + 7] = 0xEA;
      huge[i + 6] = huge[i + 8] = 0x60;
      break;
    }
  // Longer than the 255 characters a message may have, so the name must be shortened.
  std::string longName(400, 'n');
  struct Case {
    const char* name;
    std::string path;
    const char* text;     // the start of the message
    const char* caption;  // empty: the program's own
  };
  const Case cases[] = {
      {"missing", (m_dir / "none.jpg").string(), "JPEG :\nCan't open ", ""},
      {"long missing name", (m_dir / longName).string(), "JPEG :\nCan't open ", ""},
      {"garbage", Save("x.jpg", std::vector<std::uint8_t>(100, 0x41)), "Not a JPEG file", "JPEG Fatal Error"},
      {"empty", Save("e.jpg", {}), "", "JPEG Fatal Error"},
      {"cut in the header", Save("t.jpg", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)), "",
       "JPEG Fatal Error"},
      {"60000 x 60000", Save("h.jpg", huge), "JpegFile :\nOut of memory", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxCatcher boxes;
    CDib dib;
    // Starts from a real picture, so the null pointers below show that a failed load clears it.
    dib.Create24(2, 2);
    dib.LoadJpeg(c.path.c_str());
    EXPECT_EQ(dib.m_pHeader, nullptr);
    EXPECT_EQ(dib.m_pBits, nullptr);
    Canvas canvas(2, 2);
    EXPECT_FALSE(dib.Draw(&canvas.dc, 0, 0, 2, 2));
    ASSERT_EQ(boxes.texts.size(), 1u);
    // rfind from position 0 tests for a prefix; an empty text matches any message, for the cases
    // where the wording is the library's.
    EXPECT_EQ(boxes.texts[0].rfind(c.text, 0), 0u) << boxes.texts[0];
    EXPECT_LE(boxes.texts[0].size(), 255u);
    if (*c.caption) {
      EXPECT_EQ(boxes.captions[0], c.caption);
    }
  }
  BoxCatcher boxes;
  // Start at 9 so the zeros below prove that a failure sets both outputs.
  UINT w = 9, h = 9;
  EXPECT_EQ(JpegFile::ReadRGB((m_dir / longName).string().c_str(), &w, &h), nullptr);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(h, 0u);
  // A path too long for the text keeps its end, the file's name, after "...";
  // a double-byte character is never split.
  const std::string& text = boxes.texts.at(0);
  EXPECT_EQ(text.rfind("JPEG :\nCan't open ...", 0), 0u) << text;
  // Eleven letters and the line break: the end of the name survives the cut.
  EXPECT_EQ(text.substr(text.size() - 12), "nnnnnnnnnnn\n");
  // In GBK the second byte of 乗 is 0x5C, the code of a backslash. A search for the last separator
  // byte by byte would stop inside the character; the true separator is the one before the file
  // name.
  const std::string deep = (m_dir / "乗").string() + std::string(300, 'x') + "\\" + "图片乗.jpg";
  JpegFile::ReadRGB(deep.c_str(), &w, &h);
  const std::string& gbk = boxes.texts.at(1);
  // Twelve bytes in GBK: the backslash, three characters of two bytes, ".jpg" and the line break.
  EXPECT_EQ(gbk.substr(gbk.size() - 12), "\\图片乗.jpg\n") << gbk;
  EXPECT_LE(gbk.size(), 255u);
  EXPECT_TRUE(IsValidGbk(gbk)) << gbk;
}

TEST(JpegBuffers, RowOperations) {
  // Two rows of six bytes without padding.
  BYTE rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2
  EXPECT_TRUE(JpegFile::SwapRedBlue(rgb, 2, 2));
  EXPECT_EQ(rgb[0], 3);
  EXPECT_EQ(rgb[2], 1);
  EXPECT_TRUE(JpegFile::FlipRows(rgb, 6, 2));
  // After the swap the second row begins with 9, and the flip brings it to the front.
  EXPECT_EQ(rgb[0], 9);
  EXPECT_FALSE(JpegFile::SwapRedBlue(nullptr, 1, 1));
  EXPECT_FALSE(JpegFile::FlipRows(nullptr, 1, 1));
  UINT stride = 0;
  // Six bytes a row become 8, so bytes 6, 7, 14 and 15 are padding. PackRows must undo this
  // exactly.
  BYTE* aligned = JpegFile::MakeDwordAligned(rgb, 2, 2, &stride);
  ASSERT_NE(aligned, nullptr);
  EXPECT_EQ(stride, 8u);
  EXPECT_EQ(aligned[6] | aligned[7] | aligned[14] | aligned[15], 0);
  BYTE* packed = JpegFile::PackRows(aligned, 2, stride, 2);
  EXPECT_EQ(0, std::memcmp(packed, rgb, 12));
  // Both functions hand over a new array that the caller releases with delete[].
  delete[] aligned;
  delete[] packed;
}

}  // namespace
