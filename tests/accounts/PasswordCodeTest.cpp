#include <gtest/gtest.h>

#include "accounts/PasswordCode.h"
#include "platform/base/Numbers.h"
#include "tests/support/TestText.h"

namespace {

struct PasswordCase {
  const char* password;
  int key;  // expected header key
};

// Keys: low five bits of the signed byte sum, plus 1; "? " sums to 95, whose
// key 32 is its own space byte, so the key moves on to 1.
const PasswordCase kPasswords[] = {
    {"", 1},
    {"a", 97 % 32 + 1},
    {"abc", 294 % 32 + 1},
    {"? ", 1},
    {"123456789012", (49 + 50 + 51 + 52 + 53 + 54 + 55 + 56 + 57 + 48 + 49 + 50) % 32 + 1},
    {"abcdefghijklmnop", 0},  // 16 bytes, the longest
    {"密码", 0},              // GBK: bytes above 0x7F count as negative
    {"\x95\x5C\x01x", 0},     // a double-byte character with a '\' trail byte, a control byte
};

TEST(CodePassword, StoredFormHasHeaderAndReadsBack) {
  for (unsigned seed : {1u, 7u, 12345u}) {
    srand(seed);
    for (const PasswordCase& c : kPasswords) {
      SCOPED_TRACE(c.password);
      CString password(c.password);
      CString stored = CodePassword(password, 1);
      ASSERT_EQ(stored.GetLength(), 32);
      const unsigned char* s = reinterpret_cast<const unsigned char*>(stored.GetString());
      int n = password.GetLength();
      EXPECT_EQ(s[16], n + 1);
      int row = s[24] - 3;
      if (n == 0) {
        EXPECT_EQ(row, 10);
      } else {
        EXPECT_TRUE(row >= 0 && row < n);
      }
      EXPECT_TRUE(s[6] >= 1 && s[6] <= 32);
      if (c.key != 0) {
        EXPECT_EQ(s[6], c.key);
      }
      EXPECT_EQ(CodePassword(stored, 0), password);
    }
  }
}

TEST(CodePassword, FillerIsPrintableAndVaries) {
  srand(3);
  CString a = CodePassword("abc", 1), b = CodePassword("abc", 1);
  EXPECT_NE(a, b);
  for (int i = 0; i < 32; ++i) {
    if (i == 6 || i == 16 || i == 24) continue;
    unsigned char c = static_cast<unsigned char>(a[i]);
    bool filler = c >= 35 && c <= 124;
    bool carried = c == ('a' ^ a[6]) || c == ('b' ^ a[6]) || c == ('c' ^ a[6]);
    EXPECT_TRUE(filler || carried) << i;
  }
}

TEST(CodePassword, RefusesWhatItCannotHold) {
  EXPECT_EQ(CodePassword("abcdefghijklmnopq", 1), "");  // 17 bytes: the position rows hold 16
  CString badRow(std::string(32, 'A'));                    // row 'A' - 3 = 62
  const char* malformed[] = {"", "short", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};
  for (const char* m : malformed) EXPECT_EQ(CodePassword(m, 0), "") << m;
  EXPECT_EQ(CodePassword(badRow, 0), "");
}

}  // namespace
