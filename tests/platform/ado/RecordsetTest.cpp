/*
 * Tests the record set on its own: searching, moving, editing, deleting and failing. The fixture
 * gives each test a fresh database and an open connection, and the test opens tables on it and
 * follows the current row through BOF, EOF and back. Edits are collected by PutCollect and written
 * by Update or by a move, so several tests open the table again, or use a second connection, to
 * tell what was stored from what the record set remembers.
 */
#include <gtest/gtest.h>

#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"

namespace {

class RecordsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> schema = LearnerSchema();
    schema.push_back("CREATE TABLE qmusers (username TEXT, password TEXT, createtime DATETIME)");
    // Bob and bob differ only in case, so a search that ignores case must stop at the earlier one,
    // whose password is p2.
    schema.push_back("INSERT INTO qmusers VALUES ('alice', 'p1', '2010-11-24 09:30:00'), "
                     "('Bob', 'p2', '2010-11-25 10:00:00'), ('张三', 'p3', '2010-11-26 11:00:00'), "
                     "('bob', 'p4', '2010-11-27 12:00:00')");
    // The gaps make a row's ID differ from its position, and 10 sorts before 5 as text, which
    // shows whether numbers are compared as numbers.
    schema.push_back("INSERT INTO notebook1 (ID, word) VALUES (1, 'one'), (2, 'two'), (5, 'five'), (10, 'ten')");
    MakeDatabase(m_folder.Host("db.mdb"), m_folder.Program("db.mdb"), schema);
    m_conn = OpenConnection(m_folder.Program("db.mdb"));
  }

  // Declared before m_conn and therefore destroyed after it, so the fixture's connection is
  // released before the folder.
  DbFolder m_folder;
  _ConnectionPtr m_conn;
};

// A value may stand between # signs or single quotes. LIKE uses Jet's wildcards, * for a run of
// characters and ? for one, and <> stops at the first row that differs.
TEST_F(RecordsetTest, FindFormsCompareValues) {
  _RecordsetPtr rs = OpenTable(m_conn, "qmusers");
  struct Case {
    const char* criterion;
    const char* found;  // password of the row found, or "" for EOF
  } cases[] = {
      {"username=#alice#", "p1"},
      {"username='alice'", "p1"},
      {"username = 'ALICE'", "p1"},  // ASCII case ignored, as Jet does
      {"USERNAME=#bob#", "p2"},      // so "Bob" comes first
      {"username=#张三#", "p3"},
      {"username=#nobody#", ""},
      {"username<>#alice#", "p2"},
      {"username LIKE 'ali*'", "p1"},
      {"username like '?ob'", "p2"},
      {"createtime=#2010-11-25 10:00:00#", "p2"},
      {"createtime=#2010-11-25 10:0:0#", "p2"},  // compared as dates, not as texts
      {"createtime>#2010-11-25 10:00:00#", "p3"},
  };
  for (const Case& c : cases) {
    // The previous search left the record set on its match or at EOF, so each case starts again
    // from the first row.
    rs->MoveFirst();
    rs->Find(c.criterion, 0, adSearchForward);
    if (*c.found) {
      ASSERT_FALSE(rs->adoEOF) << c.criterion;
      EXPECT_EQ(VariantToCString(rs->GetCollect("password")), CString(c.found)) << c.criterion;
    } else {
      EXPECT_TRUE(rs->adoEOF) << c.criterion;
    }
  }
  // Unlike a value that isn't there, an unknown field or a criterion without a comparison is an
  // error.
  EXPECT_THROW(rs->Find("nofield=#x#"), _com_error);
  EXPECT_THROW(rs->Find("username"), _com_error);
}

TEST_F(RecordsetTest, FindOnNumbersSkipsAndSearchesBothWays) {
  _RecordsetPtr rs = OpenTable(m_conn, "notebook1");
  // The column's type decides the comparison, so quotes, # signs, blanks and a decimal form of 5
  // make no difference.
  for (const char* criterion : {"ID=#5#", "ID=5", "ID='5'", "ID=#5.0#", "ID = 5"}) {
    rs->MoveFirst();
    rs->Find(criterion);
    ASSERT_FALSE(rs->adoEOF) << criterion;
    EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "five") << criterion;
  }
  // Numerically, not as text ("10" > "5" only as a number).
  rs->MoveFirst();
  rs->Find("ID>#5#");
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "ten");
  rs->MoveFirst();
  // Text that is no number matches no row, and the search ends at EOF without an error.
  rs->Find("ID=#abc#");
  EXPECT_TRUE(rs->adoEOF);

  // The search starts at the current row; skip 1 starts after it.
  rs->MoveFirst();
  // Every ID is above 0, so the result shows just where the search began: skipping one row from
  // the first gives two. The next search skips nothing and stays there.
  rs->Find("ID>#0#", 1);
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "two");
  rs->Find("ID>#0#", 0);
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "two");
  rs->MoveLast();
  // Starting at ten and going back, 10 and 5 fail and 2 is the first ID below 5.
  rs->Find("ID<#5#", 0, adSearchBackward);
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "two");
  // A backward search without a match ends at BOF, where a forward one ends at EOF.
  rs->Find("ID<#1#", 0, adSearchBackward);
  EXPECT_TRUE(rs->BOF);
  EXPECT_FALSE(rs->adoEOF);
  // The bookmark names the first row as the start, so the search doesn't depend on the BOF
  // position left by the one before.
  rs->Find("ID=#10#", 0, adSearchForward, _variant_t(static_cast<int>(adBookmarkFirst)));
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "ten");
}

TEST_F(RecordsetTest, DelimitersInsideValuesAreHarmless) {
  _RecordsetPtr rs = OpenTable(m_conn, "qmusers");
  const char* names[] = {"a#b", "it's", "x' OR '1'='1", "#", "semi;colon\""};
  for (const char* name : names) {
    rs->AddNew();
    rs->PutCollect("username", name);
    rs->Update();
  }
  for (const char* name : names) {
    rs->MoveFirst();
    // The name goes in without escaping. For a#b the criterion is username=#a#b#, so the value has
    // to run to the last # and not to the next one.
    rs->Find(_bstr_t("username=#") + name + "#");
    ASSERT_FALSE(rs->adoEOF) << name;
    EXPECT_EQ(VariantToCString(rs->GetCollect("username")), CString(name));
  }
  rs->MoveFirst();
  // Between single quotes, a doubled quote stands for one.
  rs->Find("username='it''s'");
  EXPECT_EQ(VariantToCString(rs->GetCollect("username")), "it's");
  rs->MoveFirst();
  // The whole text between the # signs is one value. As a condition it would be split at OR; as a
  // name it matches no row.
  rs->Find("username=#x' OR '1'='2#");
  EXPECT_TRUE(rs->adoEOF);
  // Four users from the fixture and five added here.
  EXPECT_EQ(rs->GetRecordCount(), 9);
  // Nothing was run as SQL: the table still holds every row.
  EXPECT_EQ(OpenTable(m_conn, "qmusers")->GetRecordCount(), 9);
}

TEST_F(RecordsetTest, EmptyTableMovesAndEdits) {
  _RecordsetPtr rs = OpenTable(m_conn, "userrecord");
  EXPECT_TRUE(rs->BOF && rs->adoEOF);
  EXPECT_EQ(rs->GetRecordCount(), 0);
  // Moves and searches on an empty table do nothing and raise nothing; reading a value, further
  // down, is an error because there is no current row.
  rs->MoveFirst();
  rs->MoveNext();
  rs->Move(3, _variant_t(static_cast<int>(adBookmarkFirst)));
  rs->Find("ID=#1#");
  EXPECT_TRUE(rs->BOF && rs->adoEOF);
  EXPECT_THROW(rs->GetCollect("ID"), _com_error);

  // The sign-in's first row; the columns not set take their defaults.
  DATE now = 40506.0 + 9.5 / 24;
  rs->AddNew();
  // An OLE date counts days, with the time as a fraction: 40506 is 24 November 2010 and 9.5 / 24
  // is 9:30.
  rs->PutCollect("本次登陆时间", _variant_t(now, VT_DATE));
  rs->PutCollect("本次选择书库", "新课程标准&&Xkb");
  rs->PutCollect("出题顺序", "按书中顺序");
  rs->PutCollect("是否分组", _variant_t(static_cast<short>(1)));
  rs->PutCollect("每组题数", _variant_t(static_cast<short>(20)));
  rs->PutCollect("总单词数", _variant_t(static_cast<short>(3709)));
  rs->PutCollect("当前组", _variant_t(static_cast<short>(1)));
  rs->PutCollect("添加遗忘词", _variant_t(static_cast<short>(0)));
  rs->PutCollect("ID", _variant_t(static_cast<short>(1)));
  rs->Update();
  // After Update the added row is the current one.
  EXPECT_FALSE(rs->BOF || rs->adoEOF);
  // The default can be read straight after Update, without opening the table again, and in the
  // column's own type. 书签 has no default and is null.
  EXPECT_EQ(rs->GetCollect("当前位置").vt, VT_I2);
  EXPECT_EQ(static_cast<short>(rs->GetCollect("当前位置")), 0);
  EXPECT_EQ(rs->GetCollect("书签").vt, VT_NULL);
  EXPECT_EQ(VariantToCString(rs->GetCollect("书签")), "");
  rs->Close();

  rs = OpenTable(m_conn, "userrecord");
  rs->MoveLast();
  EXPECT_EQ(rs->GetCollect("本次登陆时间").vt, VT_DATE);
  // The time falls on a whole second, so it survives being stored and read back.
  EXPECT_DOUBLE_EQ(rs->GetCollect("本次登陆时间").date, now);
  EXPECT_EQ(rs->GetCollect("总单词数").vt, VT_I2);
  EXPECT_EQ(static_cast<short>(rs->Fields->GetItem("总单词数")->Value), 3709);
  // The value was put as a short, but the column is INTEGER and gives back a long.
  EXPECT_EQ(rs->GetCollect("ID").vt, VT_I4);
  EXPECT_EQ(VariantToCString(rs->Fields->Item["出题顺序"]->Value), "按书中顺序");
}

TEST_F(RecordsetTest, ValuesTakeTheColumnTypeAndAreStoredAsTheProgramReadsThem) {
  _RecordsetPtr rs = OpenTable(m_conn, "notebook1");
  rs->AddNew();
  rs->PutCollect("ID", "11");                                 // text into SMALLINT
  rs->PutCollect("word", _variant_t(42));                     // number into TEXT
  rs->PutCollect("date", _variant_t(40506.0 + 0.75));         // an OLE date number into DATETIME
  rs->PutCollect("note", "\x81\x30\xFF\xFE\x80 raw");         // not convertible from GB18030
  rs->Fields->GetItem("meaning")->Value = _variant_t("意思");
  // Text that is no number is refused when it is put. The 11 put before stays pending, and Update
  // stores it.
  EXPECT_THROW(rs->PutCollect("ID", "eleven"), _com_error);
  rs->Update();
  rs->Close();

  // SQLite's typeof tells how a value is stored, which the record set's own conversion would hide.
  rs = OpenQuery(m_conn, "select typeof(ID) AS a, typeof(word) AS b, date, typeof(note) AS c, meaning from notebook1 "
                         "where ID = 11");
  ASSERT_EQ(rs->GetRecordCount(), 1);
  EXPECT_EQ(VariantToCString(rs->GetCollect("a")), "integer");
  EXPECT_EQ(VariantToCString(rs->GetCollect("b")), "text");
  EXPECT_EQ(VariantToCString(rs->GetCollect("date")), "2010-11-24 18:00:00");
  // Bytes that can't be converted to UTF-8 are kept as they are in a blob, so reading them later,
  // at the end of this test, gives the same bytes back.
  EXPECT_EQ(VariantToCString(rs->GetCollect("c")), "blob");
  EXPECT_EQ(VariantToCString(rs->GetCollect("meaning")), "意思");

  rs = OpenTable(m_conn, "notebook1");
  rs->Find("ID=#11#");
  ASSERT_FALSE(rs->adoEOF);
  // Opened as a table, the same row comes back in the types its columns declare: 11 as a short and
  // 42 as text.
  EXPECT_EQ(rs->GetCollect("ID").vt, VT_I2);
  EXPECT_EQ(rs->GetCollect("word").vt, VT_BSTR);
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "42");
  EXPECT_EQ(rs->GetCollect("date").vt, VT_DATE);
  EXPECT_EQ(rs->GetCollect("note").Text(), std::string("\x81\x30\xFF\xFE\x80 raw"));
}

TEST_F(RecordsetTest, AddedRowsAreFoundAndEditsGoThroughAtOnce) {
  _RecordsetPtr rs = OpenTable(m_conn, "遗忘词", true);
  rs->AddNew();
  rs->PutCollect("word", "Forget");
  rs->PutCollect("meaning", "忘记");
  rs->PutCollect("fcount", _variant_t(static_cast<short>(1)));
  rs->Update();
  rs->MoveFirst();
  // The row was added through this record set and is found without opening it again, also in
  // another case.
  rs->Find("word=#forget#");
  ASSERT_FALSE(rs->adoEOF);
  // Reads 1 and puts 2. The outer cast is needed because adding to a short gives an int, which
  // would make a variant of another type.
  rs->PutCollect("fcount", _variant_t(static_cast<short>(static_cast<short>(rs->GetCollect("fcount")) + 1)));
  rs->Update();

  // Another connection sees both writes while this record set stays open.
  _ConnectionPtr other = OpenConnection(m_folder.Program("db.mdb"));
  _RecordsetPtr seen = OpenTable(other, "遗忘词");
  ASSERT_EQ(seen->GetRecordCount(), 1);
  EXPECT_EQ(VariantToCString(seen->GetCollect("meaning")), "忘记");
  EXPECT_EQ(static_cast<short>(seen->GetCollect("fcount")), 2);

  // A move stores a pending edit; CancelUpdate drops one.
  rs->PutCollect("symbol", "fE'get");
  // Moving to the first row stores the pending symbol, even though this is already the only row.
  rs->MoveFirst();
  rs->PutCollect("fcount", _variant_t(static_cast<short>(9)));
  rs->CancelUpdate();
  // CancelUpdate drops the 9, and the stored 2 is readable again.
  EXPECT_EQ(static_cast<short>(rs->GetCollect("fcount")), 2);
  rs->Close();
  rs = OpenTable(m_conn, "遗忘词");
  EXPECT_EQ(VariantToCString(rs->GetCollect("symbol")), "fE'get");
  EXPECT_EQ(static_cast<short>(rs->GetCollect("fcount")), 2);
}

TEST_F(RecordsetTest, DeleteRemovesTheRowAndMovesOn) {
  _RecordsetPtr rs = OpenTable(m_conn, "notebook1");
  rs->Find("ID=#2#");
  rs->Delete(adAffectCurrent);
  // The row is removed by Delete itself; the Update after it finds nothing pending and does no
  // harm.
  rs->Update();
  EXPECT_THROW(rs->GetCollect("word"), _com_error);  // the deleted row is gone
  // The position stays in the gap the row left, so MoveNext goes to five, the row that followed
  // it, and doesn't skip it.
  rs->MoveNext();
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "five");
  rs->MovePrevious();
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "one");
  EXPECT_EQ(rs->GetRecordCount(), 3);

  // Deleting the last row leaves EOF.
  rs->MoveLast();
  rs->Delete(adAffectCurrent);
  rs->Update();
  EXPECT_TRUE(rs->adoEOF);
  rs->MoveNext();
  EXPECT_TRUE(rs->adoEOF);
  // EOF is no dead end: a move to the last row finds five, which is last now.
  rs->MoveLast();
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "five");
  EXPECT_EQ(Column(OpenTable(m_conn, "notebook1"), "word"), (std::vector<std::string>{"one", "five"}));

  // Deleting every row leaves BOF and EOF.
  rs->MoveFirst();
  // Since Delete leaves a gap and MoveNext steps to the row after it, the loop reaches both
  // remaining rows.
  while (!rs->adoEOF) {
    rs->Delete(adAffectCurrent);
    rs->Update();
    rs->MoveNext();
  }
  EXPECT_TRUE(rs->BOF && rs->adoEOF);
  EXPECT_EQ(OpenTable(m_conn, "notebook1")->GetRecordCount(), 0);
}

TEST_F(RecordsetTest, MovesKeepInsertionOrderAndCountFromTheFirstRow) {
  _RecordsetPtr rs = OpenTable(m_conn, "notebook1");
  EXPECT_EQ(Column(rs, "ID"), (std::vector<std::string>{"1", "2", "5", "10"}));
  // The offset counts from the bookmarked row: first plus 2 is the third row, ID 5.
  rs->Move(2, _variant_t(static_cast<int>(adBookmarkFirst)));
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "five");
  rs->Move(-1);
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "two");
  // A move past the last row stops at EOF without an error, and the move by -10 from there stops
  // at BOF.
  rs->Move(10);
  EXPECT_TRUE(rs->adoEOF);
  rs->Move(-10);
  EXPECT_TRUE(rs->BOF);
  // BOF lies before the first row, so one step forward lands on it.
  rs->MoveNext();
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "one");
  rs->MovePrevious();
  // The step before already reached BOF; a further one stays there.
  rs->MovePrevious();
  EXPECT_TRUE(rs->BOF);
  EXPECT_FALSE(rs->adoEOF);
}

TEST_F(RecordsetTest, ClosedObjectsAndMisuseFailWithADescription) {
  _RecordsetPtr rs;
  // The pointer holds no object yet, and using it throws a _com_error instead of crashing.
  EXPECT_THROW(rs->MoveFirst(), _com_error);  // never created
  rs.CreateInstance("ADODB.Recordset");
  // A record set that isn't open supports nothing, and asking is no error.
  EXPECT_FALSE(rs->Supports(adAddNew));
  try {
    rs->Open("nosuchtable", m_conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    FAIL() << "opened a missing table";
  } catch (const _com_error& e) {
    EXPECT_NE(std::string(e.Description()).find("nosuchtable"), std::string::npos);
  }
  // The failed open left the object closed, so it can be used again. Opening it a second time
  // while open is an error.
  rs->Open("notebook1", m_conn, adOpenDynamic, adLockOptimistic, adCmdTable);
  EXPECT_THROW(rs->Open("notebook1", m_conn, adOpenDynamic, adLockOptimistic, adCmdTable), _com_error);
  EXPECT_TRUE(rs->Supports(adAddNew));
  m_conn->Close();
  // The rows were read: reading goes on, writing needs the connection.
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "one");
  // Putting a value needs no connection, so the failure comes with Update. The value is then
  // dropped, and the row reads one again.
  rs->PutCollect("word", "uno");
  EXPECT_THROW(rs->Update(), _com_error);
  EXPECT_EQ(VariantToCString(rs->GetCollect("word")), "one");
}

}  // namespace

namespace {

// Rows written one after another reuse their statements, which hold nothing
// between rows: another session writes in between, and the table can be
// dropped while the record set's connection stays open.
TEST_F(RecordsetTest, RowWritesOfARecordSetLeaveTheTableFreeBetweenThem) {
  _RecordsetPtr rs = OpenTable(m_conn, "notebook1");
  _ConnectionPtr other = OpenConnection(m_folder.Program("db.mdb"));
  for (int id = 20; id < 23; ++id) {
    rs->AddNew();
    rs->PutCollect("ID", _variant_t(static_cast<short>(id)));
    rs->PutCollect("word", _variant_t("added"));
    rs->Update();
    // After Update the new row is current, even with rows from the other connection arriving in
    // between.
    EXPECT_EQ(static_cast<long>(rs->GetCollect("ID")), id);
    // A statement of the record set left unfinished would still lock the file and make this write
    // fail. The IDs 30 to 32 keep clear of 20 to 22.
    other->Execute(_bstr_t("INSERT INTO notebook1 (ID, word) VALUES (" + std::to_string(id + 10) + ", 'other')"),
                   nullptr, adCmdText);
  }
  rs->MoveFirst();
  rs->PutCollect("word", _variant_t("uno"));
  rs->Update();
  rs->Close();
  // Three added, three other and the first row, changed to uno, make 7.
  _RecordsetPtr count = OpenQuery(other, "SELECT COUNT(*) AS n FROM notebook1 WHERE word IN ('added', 'other', 'uno')");
  EXPECT_EQ(static_cast<long>(count->GetCollect("n")), 7);
  count->Close();
  // The other connection and its record set are closed first, so that the drop depends on the
  // writing connection alone.
  other->Close();
  // SQLite refuses to drop a table while a statement on the connection is still running. A row
  // write that kept its statement active would make this throw and fail the test.
  m_conn->Execute("DROP TABLE notebook1", nullptr, adCmdText);
  m_conn->Close();
}

}  // namespace
