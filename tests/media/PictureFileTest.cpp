// Finding a picture by the ".jpg" twin rule and reading it by its name:
// ".jpg" as JPEG, anything else as BMP.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/PictureFile.h"
#include "tests/media/PictureSupport.h"
#include "tests/support/JpegTestFile.h"
#include "tests/support/TempFolder.h"

namespace {

// A plain picture at the layout's default depth, which the row size here takes to be 24 bits: 3 x
// 2 needs two rows of 12 bytes.
std::vector<std::uint8_t> Bmp(int w, int h) {
  BmpLayout layout;
  layout.width = w;
  layout.height = h;
  layout.bits.assign(Stride(w, 24) * static_cast<std::size_t>(h), 0x40);
  return layout.Build();
}

// Names and contents are crossed on purpose: a JPEG called .bmp and a BMP called .jpg must both
// fail, since the reader is chosen by the name and does not fall back to the other format.
TEST(PictureFile, TheNamePicksTheReader) {
  const TempFolder temp("qm_picture");
  temp.Write("photo.jpg", JpegBytes(6, 5, 200, 10, 10));
  temp.Write("jpeg.bmp", JpegBytes(6, 5, 200, 10, 10));
  temp.Write("bitmap.jpg", Bmp(3, 2));
  temp.Write("plain.bmp", Bmp(4, 4));
  temp.Write("noise.jpg", std::string("not a picture"));
  // Writing a file below it makes folder.bmp a directory, a name that exists but cannot be read as
  // a picture.
  temp.Write("folder.bmp/inside", std::string("x"));
  BoxCatcher boxes;  // the BMP reader reports a file that is no BMP
  struct Row {
    const char* name;
    bool loads;
    LONG width, height;
  };
  const Row rows[] = {
      {"photo.jpg", true, 6, 5},   {"plain.bmp", true, 4, 4},     {"jpeg.bmp", false, 0, 0},
      {"bitmap.jpg", false, 0, 0}, {"noise.jpg", false, 0, 0},    {"missing.bmp", false, 0, 0},
      {"folder.bmp", false, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CDib dib;
    // Loaded afresh for each row, so null bits after a failure show that the old picture was
    // dropped.
    ASSERT_TRUE(LoadPicture(dib, temp.Program("plain.bmp")));  // a picture held before is replaced
    EXPECT_EQ(LoadPicture(dib, temp.Program(row.name)), row.loads);
    EXPECT_EQ(dib.m_pBits != nullptr, row.loads);
    if (row.loads) {
      EXPECT_EQ(dib.GetDimensions(), CSize(row.width, row.height));
    }
  }
  EXPECT_FALSE(boxes.texts.empty());
}

TEST(PictureFile, TheJpgTwinStandsInForAMissingName) {
  const TempFolder temp("qm_picture");
  temp.Write("both.bmp", Bmp(2, 2));
  temp.Write("both.jpg", JpegBytes(2, 2, 0, 0, 0));
  temp.Write("twin.jpg", JpegBytes(2, 2, 0, 0, 0));
  // An existing file wins over its twin, the twin is used when the name is missing, and the result
  // is empty when there is neither.
  const struct {
    const char* name;
    const char* found;  // "" when neither exists
  } rows[] = {{"both.bmp", "both.bmp"}, {"twin.bmp", "twin.jpg"}, {"none.bmp", ""}};
  for (const auto& row : rows) {
    const CString expected = *row.found ? temp.Program(row.found) : CString();
    EXPECT_EQ(FindPicture(temp.Program(row.name)), expected) << row.name;
  }
  // An empty name gives an empty result too.
  EXPECT_EQ(FindPicture(""), CString());
}

}  // namespace
