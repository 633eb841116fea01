#include "platform/base/Encoding.h"

#include <gtest/gtest.h>

TEST(Encoding, RoundTripsAndMapsTheUserDefinedArea) {
  EXPECT_EQ(GbkToUtf8("\xD5\xC5\xC8\xFD"), "\xE5\xBC\xA0\xE4\xB8\x89");  // 张三
  EXPECT_EQ(Utf8ToGbk("\xE5\xBC\xA0\xE4\xB8\x89"), "\xD5\xC5\xC8\xFD");
  // AA C1 lies in the user-defined area; GB18030 maps it to U+E020.
  EXPECT_EQ(GbkToUtf32("\xAA\xC1"), std::u32string(1, U'\uE020'));
  EXPECT_EQ(GbkToUtf32("a\x9C\x5C"), (std::u32string{U'a', U'\u6DFA'}));  // 淺
}

TEST(Encoding, InvalidBytesGetADefinedResult) {
  EXPECT_EQ(GbkToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(GbkToUtf8("a\x81"), "a\xEF\xBF\xBD");  // truncated double-byte character
  EXPECT_FALSE(IsValidGbk("\x81"));
  EXPECT_TRUE(IsValidGbk("\xD5\xC5"));
  EXPECT_EQ(Utf8ToGbk("a\xC3"), "a?");
  EXPECT_EQ(GbkToUtf8(""), "");
}
