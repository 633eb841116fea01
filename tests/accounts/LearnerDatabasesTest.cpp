/*
 * Checks how a learner's database file is named, created and given its sign-in rows. Cases that
 * touch files build their own WorkFolder, run the accounts functions on its path, then look at the
 * result from outside: through the file system, by SQL run straight on the file, or through Rows,
 * which reads the userrecord table back. A database must be created before a sign-in row can be
 * added to it. Message boxes gather in folder.boxes, so a case can check what the user was told as
 * well as the returned flag.
 */
#include <gtest/gtest.h>


#include "accounts/LearnerDatabases.h"
#include "tests/accounts/WorkFolder.h"
#include "tests/support/TestText.h"

namespace {

// These functions only build text, so the folder C:\q need not exist. The word library's string is
// the plain one with one more property after the data source.
TEST(LearnerDatabases, ConnectionStringsAndPaths) {
  EXPECT_EQ(PlainConnectString("C:\\q\\zaz\\userrec.mdb"),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\q\\zaz\\userrec.mdb;");
  EXPECT_EQ(WordLibraryConnectString("C:\\q\\zaz\\wordlib.mdb"),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\q\\zaz\\wordlib.mdb;Jet OLEDB:Database "
            "Password=4873quivadren");
  EXPECT_EQ(LearnerDatabasePath("C:\\q", "张三"), "C:\\q\\zaz\\qmuser_张三.mdb");
  // The blank file has neither the "qmuser_" prefix nor the ".mdb" ending, so a scan for learner
  // files by name passes it over.
  EXPECT_EQ(BlankLearnerPath("C:\\q"), "C:\\q\\zaz\\adeef553");
  EXPECT_EQ(UserListPath("C:\\q"), "C:\\q\\zaz\\userrec.mdb");
  EXPECT_EQ(WordLibraryPath("C:\\q"), "C:\\q\\zaz\\wordlib.mdb");
}

// Length ends at 16: the 16-letter name passes and the 17-letter one fails, as does the empty one.
// Separators and wildcards are refused as characters, not as bytes, so 0x5C or 0x7C as the second
// half of a double-byte character is allowed. '#' is refused too; it separates the two names in a
// rename's in-between file name.
TEST(LearnerDatabases, UserNamesThatMakeSafeFileNames) {
  struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"tom", true},          {"张三", true},        {"\x95\x5C", true},  // '\' as a trail byte
      {"abcdefghijklmnop", true}, {"", false},      {"abcdefghijklmnopq", false},
      {"..\\..\\x", false},   {"..", false},        {"a/b", false},     {"a\\b", false},
      {"c:x", false},         {"a#b", false},       {"a\tb", false},
      {"a*b", false},         {"a?b", false},       {"a\"b", false},   {"a<b", false},
      {"a>b", false},         {"a|b", false},       {"   ", true},      // blanks are a name
      {"\x81\x7C", true},     // '|' as a trail byte
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUserName(c.name), c.valid) << c.name;
}

TEST(LearnerDatabases, CreateKeepsAFileOfThatNameAndRefusesEscapingNames) {
  WorkFolder folder;
  // A file of that name may be someone's records: it stays as it is.
  std::ofstream(folder.Zaz("qmuser_tom.mdb")) << "left over";
  EXPECT_FALSE(CreateLearnerDatabase(folder.work.c_str(), "tom"));
  std::ifstream leftover(folder.Zaz("qmuser_tom.mdb"));
  // Comparing the content, not just the file's existence, shows that the refused call neither
  // emptied nor replaced the file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(leftover), {}), "left over");
  std::filesystem::remove(folder.Zaz("qmuser_tom.mdb"));
  ASSERT_TRUE(CreateLearnerDatabase(folder.work.c_str(), "tom"));
  // Equal size points to a whole copy of the blank file; the sign-in row added next shows that the
  // copy also works as a database.
  EXPECT_EQ(std::filesystem::file_size(folder.Zaz("qmuser_tom.mdb")), std::filesystem::file_size(folder.Zaz("adeef553")));
  EXPECT_TRUE(AppendSignInRow(folder.work.c_str(), "tom"));

  // Both separators are tried, since program paths use '\' while the file system under the test
  // uses '/'.
  EXPECT_FALSE(CreateLearnerDatabase(folder.work.c_str(), "..\\..\\evil"));
  EXPECT_FALSE(CreateLearnerDatabase(folder.work.c_str(), "../evil"));
  EXPECT_FALSE(AppendSignInRow(folder.work.c_str(), "../evil"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.work)) {
    names.push_back(entry.path().lexically_relative(folder.work).string());
  }
  for (const std::string& name : names) EXPECT_EQ(name.find("evil"), std::string::npos) << name;
  // The walk above sees only what lies inside the work folder, so the place beside it needs its
  // own check.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.work).parent_path() / "evil.mdb"));
}

// One userrecord row. Rows fills it by position, so the order of these fields must match the order
// of the columns read there.
struct Row {
  std::string book, order, bookmark;
  short grouped, perGroup, words, group, position, forgotten, id;
};

// Reads the table in its own order over a connection of its own, closed before returning; the
// cases rely on a later sign-in coming after an earlier one.
std::vector<Row> Rows(const std::string& path) {
  _ConnectionPtr conn = Connect(path);
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  rs->Open("userrecord", conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  std::vector<Row> rows;
  for (; !rs->adoEOF; rs->MoveNext()) {
    // The sign-in time comes from the running clock, so it is only checked for being present and
    // is not kept in Row.
    EXPECT_NE(VariantToCString(rs->GetCollect("本次登陆时间")), "");
    rows.push_back({VariantToCString(rs->GetCollect("本次选择书库")).str(), VariantToCString(rs->GetCollect("出题顺序")).str(),
                    VariantToCString(rs->GetCollect("书签")).str(), rs->GetCollect("是否分组"), rs->GetCollect("每组题数"),
                    rs->GetCollect("总单词数"), rs->GetCollect("当前组"), rs->GetCollect("当前位置"),
                    rs->GetCollect("添加遗忘词"), rs->GetCollect("ID")});
  }
  rs->Close();
  conn->Close();
  return rows;
}

// The first sign-in finds no row to copy and takes built-in settings; the second takes its
// settings from the row already there.
TEST(LearnerDatabases, SignInRowsDefaultThenCopyTheSettingsRow) {
  WorkFolder folder;
  CString work = folder.work.c_str();
  ASSERT_TRUE(CreateLearnerDatabase(work, "tom"));
  ASSERT_TRUE(AppendSignInRow(work, "tom"));
  std::vector<Row> rows = Rows(folder.Zaz("qmuser_tom.mdb"));
  ASSERT_EQ(rows.size(), 1u);
  const Row& first = rows[0];
  EXPECT_EQ(first.book, "新课程标准&&Xkb");
  EXPECT_EQ(first.order, "按书中顺序");
  EXPECT_EQ(first.bookmark, "");
  EXPECT_EQ(std::vector<int>({first.grouped, first.perGroup, first.words, first.group, first.position, first.forgotten,
                              first.id}),
            std::vector<int>({1, 20, 3709, 1, 0, 0, 1}));

  // The copied settings are all moved off their first values, so a copy cannot be mistaken for a
  // fresh default. Position 7 is there to show the opposite: the next row has 0 again.
  Exec(folder.Zaz("qmuser_tom.mdb"),
       {"UPDATE userrecord SET 本次选择书库='四级词汇&&cet4', 出题顺序='随机', 是否分组=0, 每组题数=15, 总单词数=4, "
        "当前组=3, 当前位置=7, 书签='p12', 添加遗忘词=1"});
  ASSERT_TRUE(AppendSignInRow(work, "tom"));
  rows = Rows(folder.Zaz("qmuser_tom.mdb"));
  ASSERT_EQ(rows.size(), 2u);
  const Row& second = rows[1];
  EXPECT_EQ(second.book, "四级词汇&&cet4");
  EXPECT_EQ(second.order, "随机");
  EXPECT_EQ(second.bookmark, "p12");
  // 当前位置 and ID take the columns' defaults, whatever the row before held.
  EXPECT_EQ(std::vector<int>({second.grouped, second.perGroup, second.words, second.group, second.position,
                              second.forgotten, second.id}),
            std::vector<int>({0, 15, 4, 3, 0, 1, 0}));
  EXPECT_TRUE(folder.boxes.empty());
}

// Two failures with different boxes: no database file at all, and a database that opens but lacks
// the userrecord table.
TEST(LearnerDatabases, SignInFailuresAreShownAndReported) {
  WorkFolder folder;
  CString work = folder.work.c_str();
  EXPECT_FALSE(AppendSignInRow(work, "nobody"));  // no learner database
  ASSERT_EQ(folder.boxes.size(), 1u);
  EXPECT_NE(folder.boxes[0].find("|警告"), std::string::npos);

  Exec(folder.Zaz("qmuser_bad.mdb"), {"CREATE TABLE other (x INTEGER)"});
  EXPECT_FALSE(AppendSignInRow(work, "bad"));
  // The first failure's box is still in the list, so the newest one is read from the end.
  EXPECT_EQ(folder.boxes.back(), "无法打开userrecord表。|提示");
}

// A file left behind here would block a later sign-up, because CreateLearnerDatabase refuses a
// name whose file exists.
TEST(LearnerDatabases, CreateWithoutTheBlankFileFailsAndLeavesNoFile) {
  WorkFolder folder;
  std::filesystem::remove(folder.Zaz("adeef553"));
  EXPECT_FALSE(CreateLearnerDatabase(folder.work.c_str(), "tom"));
  EXPECT_FALSE(std::filesystem::exists(folder.Zaz("qmuser_tom.mdb")));
}

TEST(LearnerDatabases, ANameWhoseTrailByteIsABackslashMakesItsOwnFile) {
  WorkFolder folder;
  const CString name("\x9C\x5C");  // one character; its second byte is "\"
  ASSERT_TRUE(IsValidUserName(name));
  ASSERT_TRUE(CreateLearnerDatabase(folder.work.c_str(), name));
  EXPECT_TRUE(AppendSignInRow(folder.work.c_str(), name));
  size_t files = 0;
  // This iterator does not go into subfolders. If the 0x5C byte were taken for a separator, the
  // database would land one level down and the count would be 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder.work + "/zaz")) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("qmuser_", 0) == 0 && file.size() > 4 && file.substr(file.size() - 4) == ".mdb") ++files;
  }
  EXPECT_EQ(files, 1u) << "one file in the folder, not a folder named after the lead byte";
}

// Only the time and the book are given a value. The new row's zeros, instead of 1, 20 and 3709,
// show that the first sign-in's settings are not used once a row exists, even a damaged one.
TEST(LearnerDatabases, NullNumbersOfADamagedSettingsRowReadAsZero) {
  WorkFolder folder;
  ASSERT_TRUE(CreateLearnerDatabase(folder.work.c_str(), "tom"));
  Exec(folder.Zaz("qmuser_tom.mdb"), {"INSERT INTO userrecord (本次登陆时间, 本次选择书库) VALUES ('2026-01-01 10:00:00', 'x&&y')"});
  EXPECT_TRUE(AppendSignInRow(folder.work.c_str(), "tom"));
  const std::vector<Row> rows = Rows(folder.Zaz("qmuser_tom.mdb"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].book, "x&&y");
  EXPECT_EQ(std::vector<int>({rows[1].grouped, rows[1].perGroup, rows[1].words, rows[1].group, rows[1].forgotten}),
            std::vector<int>({0, 0, 0, 0, 0}));
  EXPECT_TRUE(folder.boxes.empty());
}

}  // namespace
