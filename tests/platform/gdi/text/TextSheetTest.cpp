// A sheet of Chinese, English and phonetic text at 12, 16 and 24 pixels,
// aliased and smooth, for a person to look at. Set QM_TEXT_SHEET to a file
// name to have it written as a PNG.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "tests/platform/gdi/text/TextTestSupport.h"

namespace {

// Writes the surface as an 8-bit RGB image and returns false if the file can't be opened, libpng
// reports an error or closing fails.
bool WritePng(const Surface& s, const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, where setjmp then returns non-zero. It
  // has to be set before the first call that writes, and this branch releases what was opened
  // above.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.Width()), static_cast<png_uint_32>(s.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(s.Width()) * 3);
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      std::uint32_t p = s.Pixel(x, y);
      // The bytes are stored from the high one down: pixel 0x5032C8 becomes 80, 50, 200.
      row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only on closing, so a failure here counts as a failed write.
  return std::fclose(file) == 0;
}

TEST(TextSheet, RendersEveryFaceAtLearnerSizes) {
  Surface sheet = WhiteSurface(820, 560);
  const RECT clip{0, 0, 820, 560};
  struct Sample {
    const char* face;
    const char* text;
  } samples[] = {
      {"宋体", "我们每天学习英语单词：苹果、香蕉，认真复习。"},
      {"黑体", "单词量=3709 学习进度 下一课 确定 取消"},
      {"宋体", "The quick brown fox jumps over the lazy dog 0123456789"},
      {"Arial", "Tahoma: apple banana cherry 中文混排 English"},
      {"Times New Roman", "Serif: The learner reads every word aloud."},
      {"RAZI", "[kAt] ['Ap(E)l] [BQs] [FQp] [TQN] [lVv] [gWd] [plEZE]"},
  };
  int y = 6;
  for (int size : {12, 16, 24}) {
    for (const Sample& s : samples) {
      // Each sample is drawn twice on one row: aliased in black in the left column from x = 6,
      // smoothed in colour in the right one from 416.
      for (int aliased = 1; aliased >= 0; --aliased) {
        TextPaint paint;
        paint.aliased = aliased != 0;
        paint.color = aliased ? RGB(0, 0, 0) : RGB(80, 50, 200);
        int x = aliased ? 6 : 416;
        RECT box{x, y, x + 400, y + size + 4};
        DrawGbkDrawText(sheet, clip, Font(s.face, -size), s.text, box, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                        paint);
      }
      // A row takes the font size plus 4. The three blocks of six rows end at y = 6 + 102 + 126 +
      // 174 = 408, which leaves room for the glyphs and styled lines in the 560 rows of the sheet.
      y += size + 4;
    }
    y += 6;
  }
  // Decoration glyphs turned as the line ends turn them, and styled text.
  const char* glyphs[][2] = {{"Webdings", "4536"}, {"Wingdings", "FGEH"}, {"Wingdings", "lO"}};
  int x = 20;
  for (auto& g : glyphs) {
    for (const char* c = g[1]; *c; ++c) {
      // Angles are in tenths of a degree: level, 45 and 90. Ten glyphs at three angles take 10 *
      // (3 * 22 + 6) = 720 pixels, so the row ends at 740 of 820.
      for (int angle : {0, 450, 900}) {
        LOGFONT lf = Font(g[0], -31);  // 23 points
        lf.lfEscapement = lf.lfOrientation = angle;
        DrawGbkText(sheet, clip, x, y + 30, lf, std::string(1, *c), {});
        x += 22;
      }
      x += 6;
    }
  }
  y += 70;
  LOGFONT styled = Font("宋体", 22, 12);
  styled.lfUnderline = 1;
  DrawGbkText(sheet, clip, 6, y, styled, "下划线 underline", {});
  styled = Font("Arial", -20, 0, FW_BOLD);
  styled.lfItalic = 1;
  styled.lfStrikeOut = 1;
  DrawGbkText(sheet, clip, 260, y, styled, "Bold italic 粗斜体", {});
  styled = Font("宋体", -20, 0, FW_BOLD);
  styled.lfEscapement = 300;
  // Placed 20 lower than its neighbours because the text climbs at 30 degrees from its starting
  // point.
  DrawGbkText(sheet, clip, 500, y + 20, styled, "旋转 rotated", {});
  // A coarse check that the sheet isn't blank, made whether or not a file is asked for; the
  // details are left to the eye.
  EXPECT_GT(InkCount(sheet), 5000);
  if (const char* path = std::getenv("QM_TEXT_SHEET")) {
    EXPECT_TRUE(WritePng(sheet, path));
  }
}

}  // namespace
