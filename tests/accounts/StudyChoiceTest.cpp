/*
 * Runs SaveStudyChoice and ListBookEntries on real databases in a temporary work folder. Saving
 * resolves the chosen book to a table and word count, rewrites the newest userrecord row and
 * builds userindex; the tests read both tables back over a new connection. The rule behind the
 * failure cases is that a refused choice changes neither table. Message boxes are collected in the
 * work folder object as "text|caption", so a test can also tell a reported failure from a silent
 * one.
 */
#include <gtest/gtest.h>

#include "accounts/BookShelf.h"
#include "accounts/LearnerDatabases.h"
#include "accounts/StudyChoice.h"
#include "tests/accounts/WorkFolder.h"
#include "tests/support/TestText.h"

namespace {

// One userrecord row. The defaulted comparison covers every field, so a test that compares rows
// notices a change in a column it was not about.
struct Settings {
  std::string book, order, bookmark;
  int grouped, perGroup, words, group, position, forgotten;
  bool operator==(const Settings&) const = default;
};

// GoogleTest finds this through the argument's namespace and prints with it when a comparison
// fails. Book and order appear as byte counts: "四级词汇&&cet4" in two-byte characters shows as 14b.
void PrintTo(const Settings& s, std::ostream* os) {
  *os << s.book.size() << "b " << s.order.size() << "o [" << s.bookmark << "] " << s.grouped << ' ' << s.perGroup << ' '
      << s.words << ' ' << s.group << ' ' << s.position << ' ' << s.forgotten;
}

// A learner with a user record of three rows, oldest first: book A
// (四级词汇) in book order with bookmark "a", then book B twice, the last
// row in group 5 at position 9.
class StudyChoice : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the test body, and the table-driven tests call it again for
  // each case. Only the learner is new each time; the word library in the folder is shared, so
  // books added to it stay for later cases.
  void SetUp() override {
    // Each call makes a fresh learner, so a table of cases can start over.
    m_user = "tom" + std::to_string(++m_runs);
    ASSERT_TRUE(CreateLearnerDatabase(folder.work.c_str(), m_user.c_str()));
    Exec(Learner(),
         {"INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 当前位置, 书签, 添加遗忘词) "
          "VALUES ('四级词汇&&cet4', '按书中顺序', 1, 20, 4, 2, 3, 'a', 0), "
          "('B&&tb', '随机', 1, 20, 9, 1, 0, 'b1', 0), ('B&&tb', '随机', 1, 20, 9, 5, 9, 'b2', 0)",
          "INSERT INTO notebook5 (ID, word) VALUES (1, 'x'), (2, 'y')"});
    choice.m_strWorkDir = folder.work.c_str();
    choice.m_strUserName = m_user.c_str();
    choice.m_strBookName = "四级词汇";
    choice.m_strQuestionOrder = "按书中顺序";
    choice.m_bGrouped = FALSE;
    choice.m_nPerGroup = 10;
    choice.m_bAddForgotten = TRUE;
  }
  std::string Learner() const { return folder.Zaz("qmuser_" + m_user + ".mdb"); }

  // Opens its own connection, so it sees what has been stored and not what the object under test
  // holds in memory. Rows come in table order, which the tests take as oldest first.
  std::vector<Settings> Rows() {
    _ConnectionPtr conn = Connect(Learner());
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open("userrecord", conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    std::vector<Settings> rows;
    for (; !rs->adoEOF; rs->MoveNext()) {
      rows.push_back({VariantToCString(rs->GetCollect("本次选择书库")).str(), VariantToCString(rs->GetCollect("出题顺序")).str(),
                      VariantToCString(rs->GetCollect("书签")).str(), rs->GetCollect("是否分组"),
                      rs->GetCollect("每组题数"), rs->GetCollect("总单词数"), rs->GetCollect("当前组"),
                      rs->GetCollect("当前位置"), rs->GetCollect("添加遗忘词")});
    }
    rs->Close();
    conn->Close();
    return rows;
  }
  long IndexRows() {
    _ConnectionPtr conn = Connect(Learner());
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    // A server-side dynamic cursor may report RecordCount as -1; the client cursor holds the rows
    // and can count them.
    rs->CursorLocation = adUseClient;
    rs->Open("userindex", conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    long n = rs->RecordCount;
    rs->Close();
    conn->Close();
    return n;
  }

  WorkFolder folder;
  CStudyChoice choice;
  std::string m_user;
  int m_runs = 0;
};

// A bookmark is looked for in all the rows, not just the newest, and must match both book and
// order. A random order starts without one even when book and order match.
TEST_F(StudyChoice, KeepsTheBookmarkOnlyForTheSameBookInTheSameOrder) {
  struct {
    const char* book;
    const char* order;
    const char* table;  // of a notebook's rows before the choice, or nullptr
    const char* bookmark;
  } cases[] = {
      {"四级词汇", "按书中顺序", nullptr, "a"},  // found in the oldest row
      {"四级词汇", "随机", nullptr, ""},
      {"四级词汇", "按字典升序", nullptr, ""},
      {"B", "随机", "UPDATE userrecord SET 本次选择书库='B&&cet4'", ""},  // stored order random too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    SetUp();
    // The update gives each row the name under which book B will be stored. Two rows then match in
    // book and order and carry bookmarks b1 and b2, so only the random order explains the empty
    // result.
    if (c.table) Exec(Learner(), {c.table});
    if (std::string(c.book) == "B") Exec(folder.Zaz("wordlib.mdb"), {"INSERT INTO 书库索引 VALUES ('B', 4, 'cet4')"},
                                         wordlib::kWordLibraryPassword);
    std::vector<Settings> before = Rows();
    choice.m_strBookName = c.book;
    choice.m_strQuestionOrder = c.order;
    ASSERT_TRUE(choice.SaveStudyChoice());
    std::vector<Settings> after = Rows();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    // The newest row is overwritten in place, so the count stays at three. The group goes back to
    // 1, while position 9 is left over from the old row because saving does not touch it.
    EXPECT_EQ(after[2], (Settings{std::string(c.book) + "&&cet4", c.order, c.bookmark, 0, 10, 4, 1, 9, 1}));
    EXPECT_EQ(IndexRows(), 4);
    EXPECT_EQ(choice.m_strWordCount, "4");
  }
}

// The name "单词卡5" leads to table notebook5, and the word count is the number of its rows, here the
// two that SetUp put in.
TEST_F(StudyChoice, NotebookEntryStoresItsTableAndRowCount) {
  choice.m_strBookName = "单词卡5";
  ASSERT_TRUE(choice.SaveStudyChoice());
  Settings last = Rows().back();
  EXPECT_EQ(last.book, "单词卡5&&notebook5");
  EXPECT_EQ(last.words, 2);
  EXPECT_EQ(choice.m_strWordCount, "2");
  EXPECT_TRUE(folder.boxes.empty());
}

// An empty book or notebook is refused without a message; the other cases show one box. A
// userrecord without rows fails like a missing table, since there is no newest row to overwrite.
TEST_F(StudyChoice, StoresNothingWhenTheChoiceCannotBeResolved) {
  struct {
    const char* book;
    const char* sql;  // run on the learner's database first, or nullptr
    int perGroup;
    const char* box;  // the message shown, or "" for none
  } cases[] = {
      {"空书", nullptr, 10, ""},
      {"单词卡6", nullptr, 10, ""},  // an empty notebook
      {"没有的书", nullptr, 10, "书库索引中没有这本书。|提示"},
      {"四级词汇", nullptr, 0, "每组题数应在1到32767之间。|提示"},
      {"四级词汇", "DELETE FROM userrecord", 10, "无法打开用户记录表。|提示"},
      {"四级词汇", "DROP TABLE userrecord", 10, "无法打开用户记录表。|提示"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.book);
    SetUp();
    if (c.sql) Exec(Learner(), {c.sql});
    folder.boxes.clear();
    // Rows() is skipped for the cases that run SQL, because one of them drops the table it would
    // open.
    std::vector<Settings> before = c.sql ? std::vector<Settings>() : Rows();
    choice.m_strBookName = c.book;
    choice.m_nPerGroup = c.perGroup;
    EXPECT_FALSE(choice.SaveStudyChoice());
    if (!c.sql) {
      EXPECT_EQ(Rows(), before);
    }
    EXPECT_EQ(IndexRows(), 0);
    EXPECT_EQ(folder.boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
  }
}

TEST_F(StudyChoice, AFailingIndexBuildStoresNeitherTheRowNorTheIndex) {
  // Each book breaks one rule: its table does not exist, it claims 9 words where cet4 has 4, or it
  // has more than 32767 words. The last has only three words, but word number 32768 is one more
  // than a signed 16-bit value holds.
  Exec(folder.Zaz("wordlib.mdb"),
       {"INSERT INTO 书库索引 VALUES ('缺表', 4, 'nosuch'), ('短表', 9, 'cet4'), ('大书', 40000, 'cet4'), "
        "('大号', 3, 'far')",
        wordlib::BookTable("far"),
        "INSERT INTO far (ID, word, meaning) VALUES (32766, 'a', 'x'), (32767, 'bb', 'x'), (32768, 'ccc', 'x')"},
       wordlib::kWordLibraryPassword);
  struct {
    const char* book;
    const char* order;
    const char* sql;  // run on the learner's database first, or nullptr
    const char* box;
  } cases[] = {
      {"缺表", "按书中顺序", nullptr, "无法打开词库表。|提示"},
      {"短表", "按字典升序", nullptr, "词库表中的单词少于书库的单词数。|提示"},
      {"大书", "按书中顺序", nullptr, "单词数超过32767，无法建立学习索引。|提示"},
      // Word numbers the index would store past 16 bits.
      {"大号", "按字母多少", nullptr, "单词编号超过32767，无法建立学习索引。|提示"},
      {"大号", "按字典逆序", nullptr, "单词编号超过32767，无法建立学习索引。|提示"},
      {"四级词汇", "按书中顺序",
       "CREATE TRIGGER refuse BEFORE INSERT ON userindex WHEN NEW.ID = 3 BEGIN SELECT RAISE(ABORT, 'no'); END",
       "no|警告"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.book);
    SetUp();
    // This old index row must still be the only one after the failure. The trigger in the last
    // case refuses the third insert, so the two rows written before it have to be undone as well.
    Exec(Learner(), {"INSERT INTO userindex (ID, SID) VALUES (1, 77)"});
    if (c.sql) Exec(Learner(), {c.sql});
    folder.boxes.clear();
    std::vector<Settings> before = Rows();
    choice.m_strBookName = c.book;
    choice.m_strQuestionOrder = c.order;
    EXPECT_FALSE(choice.SaveStudyChoice());
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(IndexRows(), 1);
    EXPECT_EQ(folder.boxes, std::vector<std::string>{c.box});
  }
}

}  // namespace

namespace {

TEST(BookShelf, BooksInTableOrderThenNotebooksOfSixWordsOrMore) {
  WorkFolder folder;
  ASSERT_TRUE(CreateLearnerDatabase(folder.work.c_str(), "tom"));
  const std::string learner = folder.Zaz("qmuser_tom.mdb");
  auto fill = [&](int notebook, int rows) {
    for (int i = 1; i <= rows; ++i) {
      Exec(learner, {"INSERT INTO notebook" + std::to_string(notebook) + " (ID, word) VALUES (" + std::to_string(i) +
                     ", 'w" + std::to_string(i) + "')"});
    }
  };
  fill(2, 5);
  fill(3, 6);
  fill(8, 9);
  fill(5, 7);
  // With seven rows notebook5 would be listed. A notebook table that is missing is passed over: no
  // box is shown and the list still counts as complete.
  Exec(learner, {"DROP TABLE notebook5"});
  CBookEntries entries = ListBookEntries(folder.work.c_str(), "tom");
  EXPECT_TRUE(entries.bComplete);
  std::vector<std::string> names;
  for (const CString& b : entries.books) names.push_back(b.str());
  EXPECT_EQ(names, (std::vector<std::string>{"四级词汇", "空书", "单词卡3", "单词卡8"}));
  EXPECT_TRUE(folder.boxes.empty());

  // Without the learner's database: the books, and the failure shown.
  entries = ListBookEntries(folder.work.c_str(), "nobody");
  EXPECT_EQ(entries.books.size(), 2u);
  EXPECT_FALSE(entries.bLearnerOpened);
  ASSERT_EQ(folder.boxes.size(), 1u);
  // Only the caption is matched, as the text before it comes from the failed open.
  EXPECT_NE(folder.boxes[0].find("|警告6"), std::string::npos);
}

// The whole title has to match, brackets and edition included: "牛津英语" alone gives 0, the answer
// for a title without a fixed row.
TEST(BookShelf, SeriesStartAtFixedRows) {
  EXPECT_EQ(SeriesPosition("《新人教版高中英语》"), 2);
  EXPECT_EQ(SeriesPosition("北京2010高中会考词汇"), 83);
  EXPECT_EQ(SeriesPosition("《牛津英语》(上海版)"), 84);
  EXPECT_EQ(SeriesPosition("牛津英语"), 0);
}

}  // namespace
