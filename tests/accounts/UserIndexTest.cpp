/*
 * Tests how CUserIndexBuilder turns a book and a question order into the rows of userindex. For
 * the sorted orders ID is the place in the sequence and SID the number of the word asked there;
 * for the random order SID is the next word after ID, and the rows form one closed ring. The
 * fixture keeps its own connection to the learner database open and reads the index through it
 * after each build. The failure tests check that the old index survives whole.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "accounts/UserIndexBuilder.h"
#include "platform/ado/Ado.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"
#include "tools/wordlib/DatabaseSchemas.h"

namespace {

using Rows = std::vector<std::pair<int, int>>;

// The password is given only for the word library; the learner database is opened without one.
_ConnectionPtr Connect(const std::string& path, const char* password = nullptr) {
  std::string s = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
  if (password) s += std::string("Jet OLEDB:Database Password=") + password;
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  conn->Open(_bstr_t(s), "", "", adModeUnknown);
  return conn;
}

void Exec(const _ConnectionPtr& conn, const std::string& sql) { conn->Execute(_bstr_t(sql), nullptr, adCmdText); }

// A work folder with the word library (book "cet4") and the learner database
// of user "tom" (notebook1 holds the same words), each word list in table
// order cat (ID 1), a (2), dog (3), be (4), ant (5); userindex starts with a
// stale row.
class StudyIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(m_work + "/zaz");
    // The files are created empty first so that the connections have something to open; the tables
    // are then made through SQL.
    std::ofstream(m_work + "/zaz/wordlib.mdb").close();
    std::ofstream(m_work + "/zaz/qmuser_tom.mdb").close();
    const char* words = "INSERT INTO %s (ID, word) VALUES (1, 'cat'), (2, 'a'), (3, 'dog'), (4, 'be'), (5, 'ant')";
    _ConnectionPtr lib = Connect(m_work + "/zaz/wordlib.mdb", wordlib::kWordLibraryPassword);
    Exec(lib, wordlib::BookTable("cet4"));
    CString insert;
    insert.Format(words, "cet4");
    Exec(lib, insert.str());
    lib->Close();
    learner = Connect(m_work + "/zaz/qmuser_tom.mdb");
    for (const std::string& sql : wordlib::LearnerTables()) Exec(learner, sql);
    insert.Format(words, "notebook1");
    Exec(learner, insert.str());
    // The stale row tells the outcomes apart: a successful build must remove it, and a failed one
    // must leave exactly this row.
    Exec(learner, "INSERT INTO userindex (ID, SID) VALUES (1, 77)");
    builder.m_strWorkDir = m_work.c_str();
    builder.m_strUserName = "tom";
    builder.m_strBookName = "四级词汇";
    builder.m_strTableName = "cet4";
    builder.m_nWordCount = 5;
    // The handler is global and captures this fixture, so TearDown has to take it out before the
    // fixture is destroyed.
    SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
      boxes.push_back(std::string(text) + "|" + caption);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    learner->Close();
  }
  // Returns rows in table order without sorting them, so the comparisons also check the order in
  // which the index was written.
  Rows Index() {
    Rows rows;
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open("userindex", learner.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    for (; !rs->adoEOF; rs->MoveNext()) rows.emplace_back(long(rs->GetCollect("ID")), long(rs->GetCollect("SID")));
    return rows;
  }

  TempFolder m_folder{"userindex"};
  // Built from m_folder, which must be declared before it.
  std::string m_work = m_folder.Host();
  _ConnectionPtr learner;
  CUserIndexBuilder builder;
  std::vector<std::string> boxes;
};

// Words of equal length keep their table order: cat, dog and ant follow a and be as 1, 3, 5. The
// random row set reads as a ring, 1 to 3 to 4 to 2 to 5 and back to 1. The order "按学习时序" succeeds
// but leaves the index empty.
TEST_F(StudyIndex, OrdersOfAFiveWordBook) {
  struct Case {
    const char* order;
    Rows rows;
  } cases[] = {
      {"按书中顺序", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"按字母多少", {{1, 2}, {2, 4}, {3, 1}, {4, 3}, {5, 5}}},
      {"按字典升序", {{1, 2}, {2, 5}, {3, 4}, {4, 1}, {5, 3}}},
      {"按字典逆序", {{1, 3}, {2, 1}, {3, 4}, {4, 5}, {5, 2}}},
      {"随机", {{1, 3}, {2, 5}, {3, 4}, {4, 2}, {5, 1}}},  // seed 1
      {"按学习时序", {}},
  };
  for (const Case& c : cases) {
    for (const char* book : {"四级词汇", "单词卡1"}) {
      builder.m_strQuestionOrder = c.order;
      builder.m_strBookName = book;
      // 0xB5 is the first byte of "单词卡1" in the GBK encoding of these literals, which tells the
      // notebook from the book.
      builder.m_strTableName = book[0] == '\xb5' ? "notebook1" : "cet4";
      // Seeded before each build, since the expected random rows hold only for the first numbers
      // after seed 1; the second book would otherwise get a different ring.
      srand(1);
      EXPECT_TRUE(builder.BuildUserIndex());
      EXPECT_EQ(Index(), c.rows) << c.order << " " << book;
    }
  }
  EXPECT_TRUE(boxes.empty());
}

// Compared byte by byte, the capital C would put China before a. Ignoring case it comes fifth,
// between cat and dog.
TEST_F(StudyIndex, DictionaryOrdersIgnoreCase) {
  _ConnectionPtr lib = Connect(m_work + "/zaz/wordlib.mdb", wordlib::kWordLibraryPassword);
  Exec(lib, "INSERT INTO cet4 (ID, word) VALUES (6, 'China')");
  lib->Close();
  builder.m_nWordCount = 6;
  builder.m_strQuestionOrder = "按字典升序";
  ASSERT_TRUE(builder.BuildUserIndex());
  EXPECT_EQ(Index(), (Rows{{1, 2}, {2, 5}, {3, 4}, {4, 1}, {5, 6}, {6, 3}}));
}

TEST_F(StudyIndex, TheIndexTableIsAParameter) {
  builder.m_strQuestionOrder = "按字典逆序";
  ASSERT_TRUE(builder.BuildUserIndex("userindex2"));
  // Building into another table must leave userindex alone, stale row included. The first row of
  // userindex2 is word 3, dog, the last word in the dictionary.
  EXPECT_EQ(Index(), (Rows{{1, 77}}));
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  rs->Open("userindex2", learner.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  ASSERT_FALSE(rs->adoEOF);
  EXPECT_EQ(long(rs->GetCollect("SID")), 3);
}

TEST_F(StudyIndex, RandomOrderIsOneCycleThroughTheBook) {
  builder.m_strQuestionOrder = "随机";
  builder.m_nWordCount = 6;  // the random order does not read the source
  srand(7);
  builder.BuildUserIndex();
  EXPECT_EQ(Index(), (Rows{{1, 3}, {2, 5}, {3, 6}, {4, 2}, {5, 1}, {6, 4}}));
  for (int seed = 1; seed <= 20; ++seed) {
    // Seeds 1 to 19 give books of 1 to 9 words, with a single word at seed 9, and seed 20 gives
    // one of 10000.
    builder.m_nWordCount = static_cast<short>(seed == 20 ? 10000 : seed % 9 + 1);
    srand(static_cast<unsigned>(seed));
    builder.BuildUserIndex();
    Rows rows = Index();
    ASSERT_EQ(rows.size(), static_cast<size_t>(builder.m_nWordCount));
    std::map<int, int> next;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].first, static_cast<int>(i) + 1);
      next[rows[i].first] = rows[i].second;
    }
    // Follows the ring from word 1 until it comes back. Fewer steps than words would mean several
    // smaller rings, with some words never reached. The bound on steps ends the walk if it runs
    // into a ring without word 1.
    int at = 1, steps = 0;
    do {
      at = next[at];
      ++steps;
    } while (at != 1 && steps <= builder.m_nWordCount);
    EXPECT_EQ(steps, builder.m_nWordCount) << "seed " << seed;
  }
}

// The 70-byte word is added before the 64-byte one, so if both counted as equally long, table
// order would leave 6 ahead of 7. The expected rows have 7 first.
TEST_F(StudyIndex, WordsOf64BytesAndMoreSortByTheirLengthToo) {
  _ConnectionPtr lib = Connect(m_work + "/zaz/wordlib.mdb", wordlib::kWordLibraryPassword);
  Exec(lib, "INSERT INTO cet4 (ID, word) VALUES (6, '" + std::string(70, 'x') + "'), (7, '" + std::string(64, 'y') +
                "'), (8, 'ox')");
  lib->Close();
  builder.m_strQuestionOrder = "按字母多少";
  builder.m_nWordCount = 8;
  builder.BuildUserIndex();
  EXPECT_EQ(Index(), (Rows{{1, 2}, {2, 4}, {3, 8}, {4, 1}, {5, 3}, {6, 5}, {7, 7}, {8, 6}}));
}

TEST_F(StudyIndex, EmptyBookLeavesAnEmptyIndex) {
  builder.m_nWordCount = 0;
  for (const char* order : {"随机", "按书中顺序", "按字母多少", "按字典升序", "按字典逆序"}) {
    builder.m_strQuestionOrder = order;
    // Put back before each build so that each order has something to clear. The first time round
    // it joins the row from SetUp, so both have to go.
    Exec(learner, "INSERT INTO userindex (ID, SID) VALUES (1, 77)");
    builder.BuildUserIndex();
    EXPECT_EQ(Index(), Rows{}) << order;
  }
}

// cet4 holds five words, so counts of 6 and 7 ask for more than the table can give; cet6 was not
// created at all. The cases share one fixture, so the stale row also has to outlast the failures
// before it.
TEST_F(StudyIndex, FailuresKeepTheOldIndex) {
  struct Case {
    const char* order;
    const char* table;
    short count;
    const char* box;
  } cases[] = {
      {"按书中顺序", "cet6", 4, "无法打开词库表。|提示"},
      {"按字母多少", "cet4", 6, "词库表中的单词少于书库的单词数。|提示"},
      {"按字典升序", "cet4", 7, "词库表中的单词少于书库的单词数。|提示"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    builder.m_strQuestionOrder = c.order;
    builder.m_strTableName = c.table;
    builder.m_nWordCount = c.count;
    EXPECT_FALSE(builder.BuildUserIndex());
    EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.order;
    EXPECT_EQ(Index(), (Rows{{1, 77}})) << c.order;
  }
  boxes.clear();
  std::filesystem::remove(m_work + "/zaz/wordlib.mdb");
  builder.BuildUserIndex();
  ASSERT_EQ(boxes.size(), 1u);
  // The message text comes from the failed open, so only the start of the caption is checked.
  EXPECT_NE(boxes[0].find("|警告7"), std::string::npos);
  EXPECT_EQ(Index(), (Rows{{1, 77}}));
}

TEST_F(StudyIndex, MissingIndexTableIsReported) {
  Exec(learner, "DROP TABLE userindex");
  builder.m_strQuestionOrder = "按书中顺序";
  EXPECT_FALSE(builder.BuildUserIndex());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("|警告9"), std::string::npos);
}

// By the third insert the old row has been replaced by two new ones or is about to be; either way
// the refusal must bring back the index as it was, with the database's own message in the box.
TEST_F(StudyIndex, AWriteRefusedHalfwayKeepsTheOldIndexWhole) {
  Exec(learner,
       "CREATE TRIGGER refuse_third BEFORE INSERT ON userindex WHEN NEW.ID = 3 "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  builder.m_strQuestionOrder = "按书中顺序";
  EXPECT_FALSE(builder.BuildUserIndex());
  EXPECT_EQ(boxes, std::vector<std::string>{"refused|警告"});
  EXPECT_EQ(Index(), (Rows{{1, 77}}));
}

}  // namespace
