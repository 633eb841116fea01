// A notebook as the notebook screen walks it, over a learner database made
// by the test: opening rules, moves, the list, storing, deleting, clearing,
// switching, the renumbering on close, and the handlers after a failure.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/MessageBox.h"
#include "study/NotebookModel.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"
#include "tools/wordlib/DatabaseSchemas.h"
#include "tests/support/RecordBoxes.h"

namespace fs = std::filesystem;

namespace {

// notebook3 holds cat, dog, pig with IDs 5, 9, 12; notebook1 holds one word.
class NotebookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordMessageBoxes(boxes);
    fs::create_directories(dir.Host("zaz"));
    Make("四级词汇");
    workDir = dir.Program("");
    // The path is kept without a final backslash, as a plain folder name.
    workDir.TrimRight('\\');
  }
  void TearDown() override { SetMessageBoxHandler(nullptr); }

  // Builds the learner database from nothing. Without the record there are no study settings, and
  // without notebook3 both the table and its rows are left out, which gives the opening tests
  // their failures.
  void Make(const std::string& book, bool withRecord = true, bool withNotebook3 = true) {
    // SetUp has already made one, and a test that calls Make again needs the new tables to start
    // from an absent file.
    fs::remove(dir.Host("zaz/qmuser_li.mdb"));
    std::vector<std::string> sql;
    for (const std::string& t : wordlib::LearnerTables())
      if (withNotebook3 || t.find("notebook3 ") == std::string::npos) sql.push_back(t);
    if (withRecord) sql.push_back("INSERT INTO userrecord (本次选择书库) VALUES ('" + book + "')");
    if (withNotebook3)
      sql.push_back("INSERT INTO notebook3 (ID, word, meaning, symbol, note, bookname) VALUES "
                    "(5, 'cat', '猫', 'k;t', 'n1', 'b1'), (9, 'dog', '狗', 'dCg', 'n2', 'b2'), "
                    "(12, 'pig', '猪', 'pQg', 'n3', 'b3')");
    sql.push_back("INSERT INTO notebook1 (ID, word, meaning) VALUES (1, 'one', '一')");
    MakeDatabase(dir.Host("zaz/qmuser_li.mdb"), dir.Program("zaz\\qmuser_li.mdb"), sql);
  }
  // Reads through a connection of its own, so the result is what is stored in the database and not
  // what the model holds in memory. Rows come in table order, with numbers as text.
  std::vector<std::string> Column(const std::string& table, const std::string& column) {
    _ConnectionPtr conn = OpenConnection(dir.Program("zaz\\qmuser_li.mdb"));
    _RecordsetPtr rs = OpenTable(conn, table.c_str());
    std::vector<std::string> out;
    for (; !rs->adoEOF; rs->MoveNext()) out.push_back(VariantToCString(rs->GetCollect(column.c_str())).str());
    rs->Close();
    conn->Close();
    return out;
  }
  static std::vector<std::string> List(const CNotebookModel& m) {
    std::vector<std::string> out;
    for (const CString& w : m.m_list) out.push_back(w.str());
    return out;
  }

  DbFolder dir;
  CString workDir;
  std::vector<std::string> boxes;
};

// The accepted range is 1 to 8, and "3rd" shows that text after the digit is ignored. Everything
// else, including 0, 9 and "-2", falls back to notebook 1.
TEST(NotebookNumber, LeadingDigitsOrOne) {
  struct Case {
    const char* item;
    int number;
  } cases[] = {{"3", 3}, {"3rd", 3}, {"8", 8}, {"0", 1}, {"9", 1}, {"abc", 1}, {"", 1}, {"-2", 1}};
  for (const Case& c : cases) EXPECT_EQ(CNotebookModel::NotebookNumber(c.item), c.number) << c.item;
}

TEST_F(NotebookTest, OpensOnTheFirstRowWithEveryWordListed) {
  CNotebookModel m;
  ASSERT_TRUE(m.Open(workDir, "li", "3rd"));
  EXPECT_EQ(m.m_strTable, CString("notebook3"));
  EXPECT_EQ(m.m_nCount, 3);
  // Positions count from 1 and list entries from 0, so the first row is position 1 and selection
  // 0.
  EXPECT_EQ(m.m_nPosition, 1);
  EXPECT_EQ(m.m_strWord, CString("cat"));
  EXPECT_EQ(m.m_strSymbol, CString("k;t"));
  EXPECT_EQ(m.m_strMeaning, CString("猫"));
  EXPECT_EQ(m.m_strNote, CString("n1"));
  EXPECT_EQ(m.m_strBookName, CString("b1"));
  EXPECT_EQ(List(m), (std::vector<std::string>{"cat", "dog", "pig"}));
  EXPECT_EQ(m.m_nListSel, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(NotebookTest, MovesFollowThePositionAndItsLimits) {
  CNotebookModel m;
  ASSERT_TRUE(m.Open(workDir, "li", "3"));
  m.GoToPosition(3);
  EXPECT_EQ(m.m_strWord, CString("pig"));
  EXPECT_EQ(m.m_nListSel, 0) << "going to a position leaves the list";
  // With three rows, 4 and 0 are just outside either end; both are ignored rather than moved to
  // the nearest row.
  m.GoToPosition(4);
  EXPECT_EQ(m.m_nPosition, 3) << "outside the rows: the old position stays";
  m.GoToPosition(0);
  EXPECT_EQ(m.m_nPosition, 3);
  m.NextWord();
  EXPECT_EQ(m.m_strWord, CString("pig")) << "no row after the last";
  m.PrevWord();
  EXPECT_EQ(m.m_strWord, CString("dog"));
  // Unlike GoToPosition, the previous and next moves take the list selection along: position 2 is
  // entry 1.
  EXPECT_EQ(m.m_nListSel, 1);
  m.PrevWord();
  // The second call finds position 1 already reached and stays there.
  m.PrevWord();
  EXPECT_EQ(m.m_nPosition, 1);
  m.SelectListEntry(2);
  EXPECT_EQ(m.m_strWord, CString("pig"));
  EXPECT_EQ(m.m_nPosition, 3);
  m.NextWord();
  EXPECT_EQ(m.m_nPosition, 3);
}

// After the delete the position is still 3 with only two rows left, so it stands past the end and
// no word is shown. Going back from there leads to position 2, the new last row.
TEST_F(NotebookTest, DeletingTheLastRowLeavesNothingShownUntilPrevious) {
  CNotebookModel m;
  ASSERT_TRUE(m.Open(workDir, "li", "3"));
  m.GoToPosition(3);
  m.DeleteWord();
  EXPECT_EQ(m.m_nPosition, 3);
  EXPECT_EQ(m.m_nCount, 2);
  EXPECT_EQ(m.m_strWord, CString(""));
  EXPECT_EQ(List(m), (std::vector<std::string>{"cat", "dog"}));
  // Past the end: next, store and delete do nothing.
  m.NextWord();
  m.StoreNote("x", "y");
  m.DeleteWord();
  EXPECT_EQ(m.m_nCount, 2);
  m.PrevWord();
  EXPECT_EQ(m.m_nPosition, 2);
  EXPECT_EQ(m.m_strWord, CString("dog"));
  // Read from the database: neither the note "x" nor the second delete reached a row while the
  // position was past the end.
  EXPECT_EQ(Column("notebook3", "word"), (std::vector<std::string>{"cat", "dog"}));
  EXPECT_EQ(Column("notebook3", "note"), (std::vector<std::string>{"n1", "n2"}));
}

TEST_F(NotebookTest, DeletingInTheMiddleShowsTheNextWordAtTheSamePosition) {
  CNotebookModel m;
  ASSERT_TRUE(m.Open(workDir, "li", "3"));
  m.NextWord();
  m.DeleteWord();
  EXPECT_EQ(m.m_nPosition, 2);
  EXPECT_EQ(m.m_strWord, CString("pig"));
  // The note must land on "pig", which moved up to position 2, and not on a neighbour. It replaces
  // the book name as well.
  m.StoreNote("新的", "高中");
  EXPECT_EQ(Column("notebook3", "note"), (std::vector<std::string>{"n1", "新的"}));
  EXPECT_EQ(Column("notebook3", "bookname"), (std::vector<std::string>{"b1", "高中"}));
  m.PrevWord();
  EXPECT_EQ(m.m_strWord, CString("cat")) << "still on the displayed row after storing";
}

// An empty notebook has position 0, unlike one whose last row was deleted while others remain. It
// is reached here in two ways, by deleting the only row and by clearing three.
TEST_F(NotebookTest, TheOnlyRowDeletedOrAllClearedLeavesTheEmptyNotebook) {
  CNotebookModel m;
  ASSERT_TRUE(m.Open(workDir, "li", "1"));
  m.DeleteWord();
  EXPECT_EQ(m.m_nPosition, 0);
  EXPECT_EQ(m.m_nCount, 0);
  EXPECT_TRUE(Column("notebook1", "word").empty());
  // Switching still works from an empty notebook and loads the other table's rows.
  ASSERT_TRUE(m.SwitchNotebook(3));
  EXPECT_EQ(m.m_nCount, 3);
  m.ClearNotebook();
  EXPECT_EQ(m.m_nCount, 0);
  EXPECT_EQ(m.m_nPosition, 0);
  EXPECT_TRUE(m.m_list.empty());
  EXPECT_TRUE(Column("notebook3", "word").empty());
  // The empty notebook: nothing moves.
  m.GoToPosition(1);
  m.NextWord();
  m.PrevWord();
  EXPECT_EQ(m.m_nPosition, 0);
}

TEST_F(NotebookTest, ClosingNumbersTheRowsInTableOrder) {
  CNotebookModel m;
  ASSERT_TRUE(m.Open(workDir, "li", "3"));
  m.Close();
  // The IDs were 5, 9 and 12, so the gaps left by earlier deletes are closed in table order.
  EXPECT_EQ(Column("notebook3", "ID"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(NotebookTest, EndsUnseenWithoutStudySettingsOrWhileANotebookIsTheStudyBook) {
  // The first book names a notebook after "&&", and the second case has no record at all. In both
  // Open returns false and shows no message.
  struct Case {
    const char* book;
    bool record;
    bool seen;
  } cases[] = {{"单词卡2&&notebook2", true, false}, {"", false, false}, {"四级词汇", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    Make(c.book, c.record);
    CNotebookModel m;
    EXPECT_EQ(m.Open(workDir, "li", "3"), c.seen);
    if (!c.seen) {
      EXPECT_FALSE(m.IsOpen());
      // Closing a model that never opened must leave the table alone; a renumbering would turn 5,
      // 9, 12 into 1, 2, 3.
      m.Close();
      EXPECT_EQ(Column("notebook3", "ID"), (std::vector<std::string>{"5", "9", "12"})) << "nothing renumbered";
    }
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(NotebookTest, OpeningFailuresShowTheirMessageAndAnEmptyScreen) {
  CNotebookModel noDatabase;
  // Open returns true even though the database is missing: the result says whether the screen is
  // to be shown, not whether rows were loaded.
  EXPECT_TRUE(noDatabase.Open(workDir, "nobody", "3"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("警告1:", 0), 0u);
  EXPECT_EQ(noDatabase.m_nCount, 0);

  boxes.clear();
  // The database and its study settings are fine this time, and only the table is absent, so the
  // message is a different one.
  Make("四级词汇", true, false);
  CNotebookModel noTable;
  EXPECT_TRUE(noTable.Open(workDir, "li", "3"));
  EXPECT_EQ(boxes, std::vector<std::string>{"提示:无法打开该记事本。"});
  EXPECT_FALSE(noTable.IsOpen());
  // The notebook buttons still work.
  EXPECT_TRUE(noTable.SwitchNotebook(1));
  EXPECT_EQ(noTable.m_strWord, CString("one"));
}

TEST_F(NotebookTest, AfterAFailedSwitchEveryHandlerLeavesTheRowsAlone) {
  Make("四级词汇");
  {
    _ConnectionPtr conn = OpenConnection(dir.Program("zaz\\qmuser_li.mdb"));
    // Dropping the table makes the later switch to notebook 3 fail while the database itself still
    // opens. This connection is closed before the model opens its own.
    conn->Execute(_bstr_t("DROP TABLE notebook3"), nullptr, adCmdText);
    conn->Execute(_bstr_t("INSERT INTO notebook2 (ID, word, meaning) VALUES (7, 'a', 'b'), (8, 'c', 'd')"), nullptr,
                  adCmdText);
    conn->Close();
  }
  CNotebookModel m;
  ASSERT_TRUE(m.Open(workDir, "li", "2"));
  ASSERT_EQ(m.m_nCount, 2);
  boxes.clear();
  // The old rows stay on display after the failure, but the calls below must not act on them.
  EXPECT_FALSE(m.SwitchNotebook(3));
  EXPECT_EQ(boxes, std::vector<std::string>{"提示:无法打开该记事本3。"});
  EXPECT_EQ(m.m_nCount, 2) << "everything as it was";
  EXPECT_EQ(m.m_strWord, CString("a"));
  m.PrevWord();
  m.NextWord();
  m.GoToPosition(2);
  m.SelectListEntry(1);
  m.StoreNote("x", "y");
  m.DeleteWord();
  m.ClearNotebook();
  CString word, meaning;
  CNotebookModel::CExportWalk walk(m);
  // An export started in this state gets no words, although the count still says 2.
  EXPECT_FALSE(walk.Next(word, meaning));
  m.Close();
  // Both rows are there with IDs 7 and 8, so neither the delete nor the clear took effect and
  // Close didn't renumber them to 1 and 2.
  EXPECT_EQ(Column("notebook2", "ID"), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(m.m_strWord, CString("a"));
}

TEST_F(NotebookTest, AnExportWalksEveryRowAndComesBackToTheDisplayedOne) {
  CNotebookModel m;
  ASSERT_TRUE(m.Open(workDir, "li", "3"));
  // The walk starts with "dog" on display, a middle row, so that coming back to the first or last
  // row would be noticed.
  m.NextWord();
  std::vector<std::string> walked;
  {
    // The block limits the walk's lifetime: it has ended before the model is used again below.
    CNotebookModel::CExportWalk walk(m);
    EXPECT_EQ(walk.Count(), 3);
    CString word, meaning;
    while (walk.Next(word, meaning)) walked.push_back(word.str() + "=" + meaning.str());
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"cat=猫", "dog=狗", "pig=猪"}));
  m.StoreNote("after", "export");
  // The note went to "dog" and not to "pig", the last row the walk read, so the model was back on
  // the displayed row.
  EXPECT_EQ(Column("notebook3", "note"), (std::vector<std::string>{"n1", "after", "n3"}));
  m.NextWord();
  EXPECT_EQ(m.m_strWord, CString("pig"));
}

}  // namespace
