/*
 * Checks the count AddFontResource returns: razi.ttf gives 1 by its name alone, in either letter
 * case and with or without a folder, while another file must exist and really be a font to give 1
 * and not 0.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/Fonts.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(FontsTest, PhoneticFontSucceedsUnloadedOtherFilesRegisterWhenTheyAreFonts) {
  TempFolder temp;
  EXPECT_EQ(AddFontResource("razi.ttf"), 1) << "never loaded, even when missing";
  EXPECT_EQ(AddFontResource("C:\\Fonts\\RAZI.TTF"), 1);
  EXPECT_EQ(AddFontResource(temp.Program("missing.ttf")), 0);
  temp.Write("notafont.ttf", "plain text");
  EXPECT_EQ(AddFontResource(temp.Program("notafont.ttf")), 0);
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Runs just where this font is installed; the copy is then asked for in another letter case.
  if (std::filesystem::exists(dejavu)) {
    std::filesystem::copy_file(dejavu, temp.Host("Mine.ttf"));
    EXPECT_EQ(AddFontResource(temp.Program("mine.TTF")), 1);
  }
}

}  // namespace
