/*
 * Tests the change from Jet's SQL to SQLite's, first as text and then by its effect. The first
 * test compares translated queries word for word, along with the table name the translation
 * reports. The fixture then builds a learner's database with a book table, runs queries through a
 * record set and compares the rows. The two halves belong together: the added rowid and the table
 * name go with the record sets that can be written back, and queries naming their columns get
 * neither and are read-only.
 */
#include <gtest/gtest.h>

#include "platform/ado/JetSql.h"
#include "platform/base/Encoding.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"

namespace {

TEST(JetSql, TranslatesDateLiteralsOrderAndQuoting) {
  // A select of * from one table gains rowid as its first column and as the last sort key, since
  // SQLite promises no order without one; rows with equal keys so keep their table order. Text
  // comparisons and sort columns get COLLATE NOCASE, because Jet ignores case. A date such as
  // #2010-11-24 0:0:0# becomes '2010-11-24 00:00:00', padded so that comparing texts also compares
  // times, while '#1#' inside quotes stays as it is.
  struct Case {
    const char* jet;
    const char* sqlite;  // UTF-8 here: the translation's output
    // Empty for the query that names its columns, which gets no rowid either.
    const char* table;
  } cases[] = {
      {"SELECT * FROM Xkb", "SELECT rowid, * FROM \"Xkb\" ORDER BY rowid", "Xkb"},
      {"SELECT * FROM Xkb ORDER BY word ", "SELECT rowid, * FROM \"Xkb\" ORDER BY word COLLATE NOCASE, rowid ",
       "Xkb"},
      {"SELECT * FROM Xkb order by word DESC", "SELECT rowid, * FROM \"Xkb\" order by word COLLATE NOCASE DESC, rowid ",
       "Xkb"},
      {"Select * from LED where (Time0 >= #2010-11-24 0:0:0# ) and (degree >=0) ",
       "Select rowid, * from \"LED\" where (Time0 >= '2010-11-24 00:00:00' COLLATE NOCASE ) and (degree >=0)  "
       "ORDER BY rowid",
       "LED"},
      {"select * from [my table] where a='#1#' and b=\"it's\" and c like 'x'",
       "select rowid, * from \"my table\" where a='#1#' COLLATE NOCASE and b='it''s' COLLATE NOCASE and c like 'x' "
       "ORDER BY rowid",
       "my table"},
      {"select word, meaning from Xkb order by meaning, word desc",
       "select word, meaning from Xkb order by meaning COLLATE NOCASE, word COLLATE NOCASE desc ", ""},
  };
  for (const Case& c : cases) {
    ado::TranslatedQuery q = ado::TranslateQuery(c.jet);
    EXPECT_EQ(q.sql, c.sqlite) << c.jet;
    EXPECT_EQ(q.table, c.table) << c.jet;
  }
  // The query goes in as GBK, and the table name comes out as UTF-8.
  EXPECT_EQ(ado::TranslateQuery("SELECT * FROM 遗忘词 WHERE fcount > 1 ").table, GbkToUtf8("遗忘词"));
  // A statement with no date or text literal to convert passes through unchanged, without a rowid
  // or an order.
  EXPECT_EQ(ado::TranslateStatement("DELETE FROM userindex"), "DELETE FROM userindex");
  // A literal between # signs that can't be read as a date is refused, as is the unclosed quote in
  // the next line, before SQLite sees the text.
  EXPECT_THROW(ado::TranslateQuery("select * from LED where Time0 > #yesterday#"), _com_error);
  EXPECT_THROW(ado::TranslateQuery("select * from LED where word = 'open"), _com_error);
}

// Every SQL text the program runs, on a learner's database and a book table,
// with the rows Jet returns for it.
class ProgramSql : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so the deletes and edits of one test don't reach
  // another.
  void SetUp() override {
    std::vector<std::string> schema = LearnerSchema();
    schema.push_back("CREATE TABLE Xkb (ID SMALLINT, word TEXT, meaning TEXT, symbol TEXT)");
    // Mixed case tests the sorting: by word the IDs come as 2, 4, 1, 5, 3, with Apple before apple
    // because it was inserted first. Sorted by bytes, the capitals would come first and Banana2
    // would stand before apple.
    const char* words[] = {"banana", "Apple", "cherry", "apple", "Banana2"};
    for (int i = 0; i < 5; ++i) {
      schema.push_back("INSERT INTO Xkb VALUES (" + std::to_string(i + 1) + ", '" + words[i] + "', '义', 's')");
    }
    // ID, degree, Time0, nexttime
    schema.push_back("INSERT INTO LED (ID, word, degree, Time0, nexttime) VALUES "
                     "(1, 'a', 0, '2010-11-24 08:00:00', '2010-11-24 09:30:00'),"
                     "(2, 'b', 5, '2010-11-24 08:00:00', '2010-11-24 09:00:00'),"
                     "(3, 'c', 1, '2010-11-23 23:59:59', '2010-11-24 09:30:01'),"
                     "(4, 'd', 6, '2010-11-24 00:00:00', NULL),"
                     "(5, 'e', 2, '2010-11-20 10:00:00', '2010-11-21 10:00:00'),"
                     "(6, 'f', -1, '2010-11-24 10:00:00', '2010-11-21 10:00:00')");
    schema.push_back("INSERT INTO 遗忘词 VALUES ('one', '一', 's', 1), ('two', '二', 's', 2), ('three', '三', 's', 3)");
    schema.push_back("INSERT INTO userindex VALUES (1, 3), (2, 1)");
    schema.push_back("INSERT INTO userrecord (本次选择书库, ID) VALUES ('新课程标准&&Xkb', 1)");
    MakeDatabase(m_folder.Host("qmuser_张三.mdb"), Path(), schema);
  }
  std::string Path() const { return m_folder.Program("qmuser_张三.mdb"); }

  DbFolder m_folder;
};

TEST_F(ProgramSql, EveryQueryReturnsWhatJetWould) {
  // The due query returns IDs 1 and 5. Row 1 is due at exactly 09:30:00, which <= includes; row 3
  // is due one second later. Row 2 has degree 5, row 4 has no next time, and row 6 has degree -1.
  // For the query on Time0, row 4 at midnight counts as today and row 3, at 23:59:59 the day
  // before, doesn't.
  struct Case {
    const char* sql;
    const char* field;
    std::vector<std::string> values;
  } cases[] = {
      {"SELECT * FROM Xkb", "ID", {"1", "2", "3", "4", "5"}},
      // Jet sorts without regard to case; equal keys keep the table order.
      {"SELECT * FROM Xkb ORDER BY word ", "ID", {"2", "4", "1", "5", "3"}},
      {"SELECT * FROM Xkb order by word DESC", "ID", {"3", "5", "1", "2", "4"}},
      {"select * from Xkb where ID=4", "word", {"apple"}},
      {"select * from Xkb where word = 'APPLE'", "ID", {"2", "4"}},
      {"select * from LED where ID=3", "word", {"c"}},
      {"select * from userrecord", "本次选择书库", {"新课程标准&&Xkb"}},
      {"SELECT * FROM 遗忘词 WHERE fcount > 1 ", "word", {"two", "three"}},
      // Due now at 9:30 on 24 November 2010, ratings 5 and 6 left out.
      {"Select * from LED where nexttime is not null and (nexttime <= #2010-11-24 09:30:00#) and (degree >=0) "
       "and (degree<>5) and (degree<>6) ",
       "ID",
       {"1", "5"}},
      // Studied today: the literal's time is not zero-padded.
      {"Select * from LED where (Time0 >= #2010-11-24 0:0:0# ) and (degree >=0) ", "ID", {"1", "2", "4"}},
      {"Select * from LED where (degree >=0) and (degree<>5) and (degree<>6) and (degree<>4) and (degree<>3) "
       " ORDER BY word ",
       "word",
       {"a", "c", "e"}},
      {"Select * from LED where (Time0 >= #2010-11-24 0:0:0# ) and (degree >=0)  order by word DESC", "word",
       {"d", "b", "a"}},
  };
  _ConnectionPtr conn = OpenConnection(Path());
  for (const Case& c : cases) {
    _RecordsetPtr rs = OpenQuery(conn, c.sql);
    EXPECT_EQ(Column(rs, c.field), c.values) << c.sql;
    // Reading to the end must not change the count.
    EXPECT_EQ(rs->GetRecordCount(), static_cast<LONG>(c.values.size())) << c.sql;
    rs->Close();
  }
  _variant_t affected;
  conn->Execute("DELETE FROM userindex", &affected, adCmdText);
  // SetUp put two rows into userindex.
  EXPECT_EQ(static_cast<long>(affected), 2);
  EXPECT_EQ(OpenTable(conn, "userindex")->GetRecordCount(), 0);
  // Deleting from a table that is already empty is no error.
  conn->Execute("DELETE FROM userindex2", nullptr, adCmdText);
  conn->Close();
}

TEST_F(ProgramSql, AQueryOnOneTableWritesBackAndOthersAreReadOnly) {
  _ConnectionPtr conn = OpenConnection(Path());
  _RecordsetPtr rs = OpenQuery(conn, "SELECT * FROM 遗忘词 WHERE fcount > 1 ");
  EXPECT_TRUE(rs->Supports(adAddNew));
  // The query's first row is two, so its fcount goes from 2 to 7. The edit must reach that row of
  // the table, not the first row of the table, which is one.
  rs->PutCollect("fcount", _variant_t(static_cast<short>(7)));
  rs->Update();
  rs->Close();
  EXPECT_EQ(Column(OpenQuery(conn, "select * from 遗忘词 where fcount = 7"), "word"), std::vector<std::string>{"two"});

  // This reads a single table as well; naming its columns instead of using * is what makes it
  // read-only. Searching needs no way back to the table and stays supported.
  _RecordsetPtr joined = OpenQuery(conn, "select word, fcount from 遗忘词 order by word");
  EXPECT_FALSE(joined->Supports(adAddNew));
  EXPECT_TRUE(joined->Supports(adFind));
  EXPECT_THROW(joined->AddNew(), _com_error);
  EXPECT_EQ(Column(joined, "word"), (std::vector<std::string>{"one", "three", "two"}));
}

}  // namespace
