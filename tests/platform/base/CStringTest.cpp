/*
 * Exercises CString on GBK text, where a character may take two bytes and the second can equal an
 * ASCII letter, comma or backslash. Case changes, searches, replacement and comparison must treat
 * such a pair as one unit, while lengths and positions still count bytes. Other tests cover
 * positions out of range, editing in place, formatting and direct writes to the buffer.
 */
#include "platform/base/CString.h"

#include <gtest/gtest.h>

#include "tests/support/TestText.h"

// "淺" is 0x9C 0x5C in GBK: its trail byte is "\". "螦" is 0xCE 0x5C. "薊" (0xCB 0x41)
// and "盇" (0xB1 0x41) have trail bytes that look like "A".
static const char kShallow[] = "\x9C\x5C";

TEST(CString, CaseChangesLeaveDoubleByteCharactersAlone) {
  struct Case {
    const char* in;
    const char* lower;
    const char* upper;
  } cases[] = {
      {"ABC def", "abc def", "ABC DEF"},
      {"\xCB\x41Z", "\xCB\x41z", "\xCB\x41Z"},          // trail byte 'A' stays
      {"a\xB1\x61" "b", "a\xB1\x61" "b", "A\xB1\x61" "B"},  // trail byte 'a' stays
      {"主界面\\X.BMP", "主界面\\x.bmp", "主界面\\X.BMP"},
      {"\xB1", "\xB1", "\xB1"},  // a lone lead byte at the end
  };
  for (const auto& c : cases) {
    CString lower(c.in), upper(c.in);
    EXPECT_EQ(lower.MakeLower(), CString(c.lower)) << c.in;
    EXPECT_EQ(upper.MakeUpper(), CString(c.upper)) << c.in;
  }
}

TEST(CString, SearchesStepOverTrailBytes) {
  CString path = CString("\\zaz\\") + kShallow + "x";
  EXPECT_EQ(path.ReverseFind('\\'), 4);  // not the trail byte at 6
  EXPECT_EQ(path.Find('\\', 1), 4);
  EXPECT_EQ(CString(kShallow).Find('\\'), -1);
  EXPECT_EQ(CString("\xCB\x41" "A").Find('A'), 2);
  EXPECT_EQ(CString("\xCB\x41" "A").Find("A"), 2);
  EXPECT_EQ(CString("a,b" "\x81\x2C" ",c").FindOneOf(","), 1);
  EXPECT_EQ(CString("ab").Find("abc"), -1);
  EXPECT_EQ(CString("abc").Find(""), 0);
  EXPECT_EQ(CString("abc").Find("c", 5), -1);
  // The bytes are 81 2C 'x' ',' 'y'. A bytewise search would stop at 1, and a bytewise Replace
  // would change two commas and spoil the first character.
  CString commas("\x81\x2C" "x,y");
  EXPECT_EQ(commas.Find(','), 3);
  EXPECT_EQ(commas.Replace(",", ";"), 1);
  EXPECT_EQ(commas, CString("\x81\x2C" "x;y"));
}

TEST(CString, SubstringsClampLikeTheFramework) {
  CString s("单词卡12");
  EXPECT_EQ(s.Left(6), CString("单词卡"));
  EXPECT_EQ(s.Right(2), CString("12"));
  EXPECT_EQ(s.Mid(6), CString("12"));
  // The negative start becomes 0 while the count stays 2, which gives the first two bytes, one
  // whole character.
  EXPECT_EQ(s.Mid(-3, 2), CString("\xB5\xA5"));
  EXPECT_EQ(s.Mid(20), CString());
  EXPECT_EQ(s.Left(-1), CString());
  EXPECT_EQ(s.Right(100), s);
  EXPECT_EQ(s.Mid(7, 100), CString("2"));
  EXPECT_EQ(s.GetAt(100), '\0');
}

TEST(CString, TrimRemoveInsertDelete) {
  CString s(" \t 你好 a \r\n");
  EXPECT_EQ(s.Trim(), CString("你好 a"));
  CString r("A, B ,C");
  EXPECT_EQ(r.Remove(' '), 2);
  EXPECT_EQ(r, CString("A,B,C"));
  CString t("xx12xx");
  EXPECT_EQ(t.TrimLeft('x').TrimRight("x"), CString("12"));
  CString i("ac");
  i.Insert(1, 'b');
  i.Insert(99, "d");
  EXPECT_EQ(i, CString("abcd"));
  i.Delete(1, 2);
  EXPECT_EQ(i, CString("ad"));
  i.Delete(5, 2);
  EXPECT_EQ(i, CString("ad"));
}

TEST(CString, FormatTakesCStringArguments) {
  CString name("notebook");
  CString s;
  s.Format("%s%d", name, 3);
  EXPECT_EQ(s, CString("notebook3"));
  // "abc" is padded to 18 columns with 15 spaces and two literal spaces follow, so 17 stand before
  // the last character.
  s.Format("%-18s  %s", "abc", CString("词"));
  EXPECT_EQ(s, CString("abc                 词"));
  s.AppendFormat("%d", 7);
  EXPECT_EQ(s.Right(1), CString("7"));
}

TEST(CString, CompareNoCaseFoldsAsciiOnly) {
  EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
  EXPECT_NE(CString("\xCB\x41").CompareNoCase("\xCB\x61"), 0);  // trail bytes are not letters
  // As raw bytes 'a' (97) is above 'B' (66); the order holds only because both are folded first.
  EXPECT_LT(CString("a").CompareNoCase("B"), 0);
  EXPECT_GT(CString("abc").Compare("ab"), 0);
}

TEST(CString, BufferAccess) {
  CString s;
  char* p = s.GetBuffer(10);
  p[0] = 'h';
  p[1] = 'i';
  p[2] = '\0';
  // Without an argument the length is found from the terminator, so p[2] must be set before this
  // call.
  s.ReleaseBuffer();
  EXPECT_EQ(s, CString("hi"));
  EXPECT_EQ(s.GetLength(), 2);
  s.GetBuffer(4);
  // A given length is used as it is, cutting "hi" to one byte.
  s.ReleaseBuffer(1);
  EXPECT_EQ(s, CString("h"));
}
