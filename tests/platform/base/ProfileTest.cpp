/*
 * Reads and writes INI files through the profile functions and compares the results byte for byte.
 * Most tests put a file into a fresh folder, call the functions with a path in the program's form,
 * and then look at the returned text or at the whole file on disk. The cases cover lookup and
 * truncation, listing of names, edits that leave other lines alone, odd or missing files, and
 * writers on several threads.
 */
#include "platform/base/Profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace {

// Shared input of the read, list and write tests, whose expected texts repeat it nearly line by
// line. The blanks around "=", the quotes, the empty line and the comment between keys each serve
// a case, so changing one means changing the expectations too.
const char kIni[] =
    "; settings\r\n"
    "[EBHS]\r\n"
    "T0 = 1 \r\n"
    "T1=\"  2 \"\r\n"
    "name=随机\r\n"
    "\r\n"
    "[switch_flag]\r\n"
    "mid_flag=1\r\n"
    "; a comment between keys\r\n"
    "sound_flag='0'\r\n";

std::string Read(const char* section, const char* key, const char* def, DWORD size, const CString& path) {
  // Holds at least one byte even for size 0, and is filled with 'x' so that a terminator found
  // later was written by the call.
  std::vector<char> buffer(size ? size : 1, 'x');
  DWORD n = GetPrivateProfileStringA(section, key, def, buffer.data(), size, path);
  // With size 0 there is no room for a terminator, so only the returned count is given back, as
  // "(0)" for a count of 0.
  if (size == 0) return "(" + std::to_string(n) + ")";
  EXPECT_EQ(n, std::strlen(buffer.data())) << key;
  return buffer.data();
}

TEST(Profile, ReadsWithTheWindowsRules) {
  TempFolder dir;
  dir.Write("mavlen.ini", kIni);
  const CString ini = dir.Program("MAVLEN.INI");
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    DWORD size;
    std::string expected;
  } cases[] = {
      {"EBHS", "T0", "<none>", 64, "1"},
      {"ebhs", "t0", "<none>", 64, "1"},            // names in any case
      {"EBHS", "T1", "<none>", 64, "  2 "},         // quotes stripped, blanks inside kept
      {"switch_flag", "sound_flag", "<none>", 64, "0"},
      {"EBHS", "name", "<none>", 64, "随机"},        // GBK bytes untouched
      {"EBHS", "name", "<none>", 3, "\xCB\xE6"},    // cut to size - 1
      {"EBHS", "T9", "<none>", 64, "<none>"},       // missing key: the default as given
      {"QMTL5", "T0", " <none> ", 64, " <none> "},  // missing section
      {"EBHS", "T9", "<none>", 4, "<no"},           // the default is cut too
      {"EBHS", "T9", nullptr, 64, ""},
      {"EBHS", "T0", "<none>", 1, ""},
      {"EBHS", "T0", "<none>", 0, "(0)"},
      {"EBHS", "; settings", "<none>", 64, "<none>"},  // comments are not keys
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.section, c.key, c.def, c.size, ini), c.expected) << c.key;

  // A missing file reads defaults.
  EXPECT_EQ(Read("EBHS", "T0", "<none>", 64, dir.Program("none.ini")), "<none>");
  EXPECT_EQ(GetPrivateProfileIntA("EBHS", "T0", 7, ini), 1u);
  EXPECT_EQ(GetPrivateProfileIntA("EBHS", "T9", 7, ini), 7u);
  // The key exists but its text has no leading digits, so the result is 0. The default 7 is only
  // for a key that is missing.
  EXPECT_EQ(GetPrivateProfileIntA("EBHS", "name", 7, ini), 0u);
}

TEST(Profile, ListsSectionsAndKeys) {
  TempFolder dir;
  dir.Write("a.ini", kIni);
  const CString ini = dir.Program("a.ini");
  char buffer[64];
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, ini);
  // The count covers the NUL after each name but not the one closing the list: 5 bytes for "EBHS"
  // and 12 for "switch_flag" make 17, and n + 1 takes in the last NUL as the 18th.
  EXPECT_EQ(std::string(buffer, n + 1), std::string("EBHS\0switch_flag\0\0", 18));
  n = GetPrivateProfileStringA("EBHS", nullptr, "", buffer, sizeof buffer, ini);
  EXPECT_EQ(std::string(buffer, n + 1), std::string("T0\0T1\0name\0\0", 12));
  // A list that does not fit is cut to size - 2 characters and still ends in two NULs: 8 bytes
  // hold "EBHS", its NUL, "s" and the two closing ones.
  n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 8, ini);
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(std::string(buffer, 8), std::string("EBHS\0s\0\0", 8));
}

TEST(Profile, WritesKeepEveryOtherLine) {
  TempFolder dir;
  dir.Write("mavlen.ini", kIni);
  const CString ini = dir.Program("mavlen.ini");
  EXPECT_TRUE(WritePrivateProfileStringA("ebhs", "t1", "5", ini));            // changed in place
  // The new key goes after the last key of the section, before the empty line that parts it from
  // the next one.
  EXPECT_TRUE(WritePrivateProfileStringA("EBHS", "T2", "8", ini));            // added to its section
  EXPECT_TRUE(WritePrivateProfileStringA("QMTL5", "order", "随机", ini));      // new section at the end
  EXPECT_TRUE(WritePrivateProfileStringA("switch_flag", "mid_flag", nullptr, ini));  // key deleted
  // Deleting a key that is not there succeeds and leaves the file as it is.
  EXPECT_TRUE(WritePrivateProfileStringA("EBHS", "missing", nullptr, ini));
  EXPECT_EQ(dir.Read("mavlen.ini"),
            "; settings\r\n"
            "[EBHS]\r\n"
            "T0 = 1 \r\n"
            "T1=5\r\n"
            "name=随机\r\n"
            "T2=8\r\n"
            "\r\n"
            "[switch_flag]\r\n"
            "; a comment between keys\r\n"
            "sound_flag='0'\r\n"
            "[QMTL5]\r\n"
            "order=随机\r\n");
  EXPECT_EQ(Read("QMTL5", "ORDER", "<none>", 64, ini), "随机");

  // The section goes up to the next header, with the empty line that ended it.
  EXPECT_TRUE(WritePrivateProfileStringA("EBHS", nullptr, nullptr, ini));  // section deleted
  EXPECT_EQ(dir.Read("mavlen.ini"),
            "; settings\r\n"
            "[switch_flag]\r\n"
            "; a comment between keys\r\n"
            "sound_flag='0'\r\n"
            "[QMTL5]\r\n"
            "order=随机\r\n");
}

TEST(Profile, CreatesFilesAndSurvivesOddInput) {
  TempFolder dir;
  const CString ini = dir.Program("new.ini");
  EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "v", ini));
  EXPECT_EQ(dir.Read("new.ini"), "[S]\r\nk=v\r\n");

  // A last line without a line end, LF-only lines, and a 10 KB line.
  const std::string longValue(10 * 1024, 'w');
  dir.Write("odd.ini", "[A]\nlong=" + longValue + "\nx=1");
  const CString odd = dir.Program("odd.ini");
  // A value longer than 10,000 characters must come back whole, so lines have no small fixed
  // limit.
  EXPECT_EQ(Read("A", "long", "", 20000, odd), longValue);
  EXPECT_EQ(Read("A", "long", "", 16, odd), std::string(15, 'w'));
  // The unfinished last line "x=1" has to get a line end first, or the new key would be glued to
  // it. CR and LF inside the value become one blank each, so a value cannot spill into a second
  // line.
  EXPECT_TRUE(WritePrivateProfileStringA("A", "y", "line\r\nbreak", odd));
  EXPECT_EQ(dir.Read("odd.ini"), "[A]\nlong=" + longValue + "\nx=1\r\ny=line  break\r\n");

  // A folder where the file is expected, or a missing folder, fails cleanly.
  dir.Write("folder.ini/x", "");
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", dir.Program("folder.ini")));
  EXPECT_EQ(Read("S", "k", "<none>", 64, dir.Program("folder.ini")), "<none>");
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", dir.Program("no\\such.ini")));
  // The failed write must not have made the missing folder.
  EXPECT_FALSE(dir.Exists("no"));
}

TEST(Profile, ConcurrentWritersLoseNothing) {
  TempFolder dir;
  const CString ini = dir.Program("shared.ini");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        CString key;
        // Every thread and round gives its own key, 4 * 10 in all, so a writer that undid
        // another's change would leave fewer than 40.
        key.Format("k%d_%d", t, i);
        WritePrivateProfileStringA("S", key, "1", ini);
      }
    });
  }
  for (auto& th : threads) th.join();
  char buffer[4096];
  DWORD n = GetPrivateProfileStringA("S", nullptr, "", buffer, sizeof buffer, ini);
  int keys = 0;
  // Each listed name ends in one NUL and n leaves out the closing one, so the NULs counted are the
  // keys.
  for (DWORD i = 0; i < n; ++i) keys += buffer[i] == '\0';
  EXPECT_EQ(keys, 40);
}

}  // namespace
