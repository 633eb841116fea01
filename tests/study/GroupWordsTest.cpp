// Groups of the study index loaded into a lesson's word list, from a word
// library and a learner database made by the test.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/MessageBox.h"
#include "platform/ui/controls/Clipboard.h"
#include "platform/ui/controls/GlobalMemory.h"
#include "study/GroupWords.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"
#include "tools/wordlib/DatabaseSchemas.h"

namespace fs = std::filesystem;

namespace {

// Loads groups of words through CGroupWords into a lesson's list and checks the rows, the loader's
// state and the messages shown. SetUp points the loader at a learner database and a work folder
// holding the word library; a test then sets the group size and calls LoadGroupWords with a
// starting position. The rating and notebook calls work on the rows that load left in the list, so
// they come after it. Loader fields keep their values between loads, so a test changes them step
// by step. Words returns one column of the list for comparison.
std::vector<std::string> Words(const CLessonWordList& list, int column = 0) {
  std::vector<std::string> words;
  for (int row = 0; row < list.GetItemCount(); ++row) words.push_back(list.GetItemText(row, column).str());
  return words;
}

// Book "cet4" holds w1..w5 (IDs 1..5), and so does notebook1; the study index
// positions 1..6 name the IDs 1, 2, 9 (no such word), 3, 4, 5.
class GroupWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers a box with IDOK in place of showing it and keeps it as "caption:text". The handler
    // holds a pointer to the fixture, so TearDown has to take it out before the fixture is gone.
    SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
      boxes.push_back(std::string(caption) + ":" + text);
      return IDOK;
    });
    fs::create_directories(dir.Host("zaz"));
    // The same records go into the book and into notebook1, so a group gives the same words from
    // either source.
    const std::string words = " (ID, word, meaning, symbol) VALUES (1, 'w1', 'm1', 's1'), (2, 'w2', 'm2', 's2'), "
                              "(3, 'w3', 'm3', 's3'), (4, 'w4', 'm4', 's4'), (5, 'w5', 'm5', 's5')";
    std::vector<std::string> lib = wordlib::WordLibraryTables();
    lib.push_back(wordlib::BookTable("cet4"));
    lib.push_back("INSERT INTO cet4" + words);
    MakeDatabase(dir.Host("zaz/wordlib.mdb"), dir.Program("zaz\\wordlib.mdb"), lib, wordlib::kWordLibraryPassword);
    std::vector<std::string> user = wordlib::LearnerTables();
    user.push_back("INSERT INTO notebook1" + words);
    user.push_back("INSERT INTO userindex (ID, SID) VALUES (1, 1), (2, 2), (3, 9), (4, 3), (5, 4), (6, 5)");
    MakeDatabase(dir.Host("zaz/user.mdb"), dir.Program("zaz\\user.mdb"), user);
    // This connection covers the learner's tables only; the word library is a separate file under
    // the work folder.
    loader.m_conn = OpenConnection(dir.Program("zaz\\user.mdb"));
    loader.m_strWorkDir = dir.Program("").c_str();
    loader.m_strWorkDir.TrimRight('\\');
    loader.m_strBookName = "四级词汇";
    loader.m_strBookTable = "cet4";
    // The study kind chooses the source: "初记" goes by userindex and the chosen book, "复习" by
    // userindex2 and the review records in LED.
    loader.m_strStudyKind = "初记";
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    loader.m_conn->Close();
  }
  // Uses the loader's own connection, so a change made here is there for its next load.
  void Exec(const std::string& sql) { loader.m_conn->Execute(_bstr_t(sql), nullptr, adCmdText); }

  DbFolder dir;
  // Must stay above loader, which is constructed from it; members are built in order of
  // declaration.
  CLessonWordList list;
  CGroupWords loader{list};
  std::vector<std::string> boxes;
};

TEST_F(GroupWordsTest, GroupsOfTheStudyIndex) {
  struct Case {
    const char* book;
    const char* table;
    // first is a 1-based position in the study index, not a group number. With 3 per group from
    // position 1, the load reads IDs 1, 2, 9 and 3, passes over 9 and ends with w1, w2, w3.
    int perGroup, first;
    std::vector<std::string> words;
  } cases[] = {
      {"四级词汇", "cet4", 3, 1, {"w1", "w2", "w3"}},        // a missing word takes no place
      {"四级词汇", "cet4", 3, 4, {"w3", "w4", "w5"}},
      {"四级词汇", "cet4", 4, 5, {"w4", "w5"}},              // the last group is partial
      {"四级词汇", "cet4", 6, 1, {"w1", "w2", "w3", "w4", "w5"}},  // grouping off: one group
      {"四级词汇", "cet4", 3, 7, {}},                        // past the end
      {"四级词汇", "CET4", 2, 1, {"w1", "w2"}},              // table names match without regard to case
      // A stored table name is a name, never a piece of the query: no such
      // table can be read, and the learner is told so.
      {"单词卡1", "notebook1] where 1=1 or [ID", 2, 1, {}},
      {"单词卡1", "notebook1 where ID>3 --", 2, 1, {}},
      // Last: the fill-flag checks below go on loading this notebook.
      {"单词卡1", "notebook1", 2, 2, {"w2", "w3"}},          // a notebook from the learner's database
  };
  for (const Case& c : cases) {
    loader.m_strBookName = c.book;
    loader.m_strBookTable = c.table;
    loader.m_nPerGroup = c.perGroup;
    // A leftover position, to show that a load sets it back to 1 even when it finds no words.
    loader.m_nPos = 9;
    loader.LoadGroupWords(c.first);
    EXPECT_EQ(Words(list), c.words) << c.table << " " << c.first;
    EXPECT_EQ(loader.m_nPos, 1);
    EXPECT_TRUE(list.m_bFillBack);
  }
  // Two boxes for the whole table of cases: a partial group or a start past the end is not
  // reported.
  EXPECT_EQ(boxes, (std::vector<std::string>{"提示:无法打开notebook1] where 1=1 or [ID表。",
                                             "提示:无法打开notebook1 where ID>3 --表。"}));
  EXPECT_EQ(loader.m_conn->State, adStateOpen);

  // A group that fills the list's window clears the fill flag.
  for (int id = 6; id <= 25; ++id) {
    std::string n = std::to_string(id);
    Exec("INSERT INTO notebook1 (ID, word) VALUES (" + n + ", 'n" + n + "')");
    // Positions run one ahead of the IDs because position 3 is taken by the missing ID 9, so IDs 6
    // to 25 go to positions 7 to 26.
    Exec("INSERT INTO userindex (ID, SID) VALUES (" + std::to_string(id + 1) + ", " + n + ")");
  }
  for (int perGroup : {19, 20}) {
    loader.m_nPerGroup = perGroup;
    loader.LoadGroupWords(1);
    EXPECT_EQ(list.GetItemCount(), perGroup);
    // The limit is 20 rows: 19 keep the flag set, 20 clear it.
    EXPECT_EQ(list.m_bFillBack, perGroup < 20);
  }
}

TEST_F(GroupWordsTest, RowColumnsAndBookmarks) {
  loader.m_nPerGroup = 2;
  loader.m_bSpellRecall = true;
  // 0 turns the bookmarks on and -1, used further down, turns them off. The 2 in the array then
  // sets column 5 of the second row to "true".
  loader.m_nBookmark = 0;
  loader.m_arrBookmarks = {2};
  loader.LoadGroupWords(1);
  ASSERT_EQ(list.GetItemCount(), 2);
  std::vector<std::string> rows;
  for (int row = 0; row < 2; ++row) {
    std::string text;
    // The closing "|" after each column makes empty ones visible: the last column, which holds the
    // book name in a review, is empty for a book's words.
    for (int column = 0; column < CLessonWordList::kColumns; ++column) text += list.GetItemText(row, column).str() + "|";
    rows.push_back(text);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"w1|m1|s1|true|false|false|0|0|本次未评价|0||",
                                            "w2|m2|s2|true|false|true|0|0|本次未评价|0||"}));
  loader.m_nBookmark = -1;  // no bookmark: marked positions are ignored
  loader.LoadGroupWords(1);
  EXPECT_EQ(Words(list, 5), (std::vector<std::string>{"false", "false"}));
}

TEST_F(GroupWordsTest, ForgottenWordsAreSharedOutOverTheGroups) {
  // "once" has count 1 and is not shared out; the seven words with a count of 2 or more are.
  Exec("INSERT INTO 遗忘词 (word, meaning, symbol, fcount) VALUES ('f1', 'a', 'b', 2), ('once', '', '', 1), "
       "('f2', '', '', 3), ('f3', '', '', 2), ('f4', '', '', 2), ('f5', '', '', 2), ('f6', '', '', 2), "
       "('f7', '', '', 2)");
  loader.m_nPerGroup = 1;
  loader.m_bAddForgotten = true;
  loader.m_nGroupCount = 3;
  std::vector<std::vector<std::string>> groups;
  // Position 3 names the missing word, so the starts go from 2 to 4 to give each load a new word
  // of the book.
  for (int first : {1, 2, 4, 5}) {
    loader.LoadGroupWords(first);
    groups.push_back(Words(list));
  }
  // Seven words over 3 groups give 7 / 3 rounded up, 3 a group. Successive loads take 3, 3 and the
  // last 1, and a fourth load finds none left.
  EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"w1", "f1", "f2", "f3"},
                                                           {"w2", "f4", "f5", "f6"},
                                                           {"w3", "f7"},
                                                           {"w4"}}));
  EXPECT_EQ(loader.m_nForgottenCount, 7);
  EXPECT_EQ(loader.m_nForgottenPerGroup, 3);
  loader.LoadGroupWords(1);
  EXPECT_EQ(list.GetItemText(0, 5), "false");
  EXPECT_EQ(list.GetItemText(0, 3), "false");

  // An empty study order has no groups: its load takes every forgotten word.
  loader.m_nGroupCount = 0;
  // The loads above moved the offset past the last forgotten word; without this reset there would
  // be nothing left to take.
  loader.m_nForgottenOffset = 0;
  Exec("DELETE FROM userindex");
  loader.LoadGroupWords(1);
  EXPECT_EQ(list.GetItemCount(), 7);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GroupWordsTest, ReviewGroupsComeFromTheReviewRecords) {
  Exec("INSERT INTO LED (word, meaning, symbol, bookname, aaccount, caccount, degree) VALUES "
       "('r1', 'm', 's', 'b1', 3, 2, 4), ('r2', 'm', 's', 'b2', 1, 0, 0)");
  // The SIDs name review records in study order: 2 gives r2, 99 has no record and is passed over,
  // 1 gives r1.
  Exec("INSERT INTO userindex2 (ID, SID) VALUES (1, 2), (2, 99), (3, 1)");
  loader.m_strStudyKind = "复习";
  loader.m_nPerGroup = 5;
  loader.m_bAddForgotten = true;
  loader.LoadGroupWords(1);
  ASSERT_EQ(Words(list), (std::vector<std::string>{"r2", "r1"}));
  std::string row;
  for (int column = 5; column < CLessonWordList::kColumns; ++column) row += list.GetItemText(1, column).str() + "|";
  // Columns 6 to 8 start from the record's aaccount, caccount and degree (3, 2, 4), where a new
  // word has "0", "0" and "本次未评价". Column 9 starts at "0" and column 10 names the book.
  EXPECT_EQ(row, "false|3|2|4|0|b1|");
}

TEST_F(GroupWordsTest, FailuresAreReportedAndLoadNothing) {
  loader.m_nPerGroup = 3;
  // A good load first, so that the list has rows which the failed load after it must clear.
  loader.LoadGroupWords(1);
  Exec("DROP TABLE userindex");
  loader.LoadGroupWords(1);
  EXPECT_EQ(list.GetItemCount(), 0);
  loader.m_strStudyKind = "复习";
  Exec("DROP TABLE userindex2");
  loader.LoadGroupWords(1);
  // userindex is already dropped at this point, yet the third box is the "警告" one: a missing
  // library is met before the study index is read.
  fs::remove(dir.Host("zaz/wordlib.mdb"));
  loader.m_strStudyKind = "初记";
  loader.LoadGroupWords(1);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "提示:无法打开userindex表。");
  EXPECT_EQ(boxes[1], "提示:无法打开userindex2表。");
  EXPECT_EQ(boxes[2].rfind("警告:", 0), 0u);
}

TEST_F(GroupWordsTest, StatisticsRatingAndNotebookTargets) {
  loader.m_nPerGroup = 2;
  loader.LoadGroupWords(1);
  loader.UpdateRowStats(1, true, true, 0, "");
  // The second call counts a showing without a right answer, so column 6 reaches 2 while column 7
  // stays at 1. Column 9 gets a 19-character time, not the text "now".
  loader.UpdateRowStats(1, true, false, 3, "now");
  EXPECT_EQ(list.GetItemText(1, 6), "2");
  EXPECT_EQ(list.GetItemText(1, 7), "1");
  EXPECT_EQ(list.GetItemText(1, 8), "3");
  EXPECT_EQ(list.GetItemText(1, 9).GetLength(), 19);
  // m_nPos counts from 1, so 2 rates row 1 and row 0 keeps its unrated text.
  loader.m_nPos = 2;
  loader.RateCurrentWord("AD无需记");
  EXPECT_EQ(list.GetItemText(1, 8), "6");
  loader.RateCurrentWord("AD不认识");
  EXPECT_EQ(list.GetItemText(1, 8), "6");
  EXPECT_EQ(list.GetItemText(0, 8), "本次未评价");

  // The buttons cover x from 729 to 788, both ends included. Points just outside that range, above
  // the first button, between two buttons or below the last give 0.
  struct Hit {
    int x, y, notebook;
  } hits[] = {{729, 112, 1}, {788, 161, 1}, {750, 163, 2}, {750, 215, 0}, {750, 500, 8},
              {750, 519, 0}, {728, 150, 0}, {789, 150, 0}, {750, 111, 0}};
  for (const Hit& h : hits) EXPECT_EQ(CGroupWords::HitNotebookButton(h.x, h.y), h.notebook) << h.x << "," << h.y;
}

TEST_F(GroupWordsTest, DroppedWordsGoIntoTheNotebookUnderThePoint) {
  loader.m_nPerGroup = 3;
  loader.LoadGroupWords(1);
  // Clears the words SetUp put there; otherwise w1 and w2 would count as already present and the
  // new IDs would not start at 1.
  Exec("DELETE FROM notebook1");
  // The number after "WordDrop" is a 0-based row of the list, and the point picks the notebook.
  // The drops build on each other: the third is refused because the first put w2 into notebook1,
  // while notebook8 still takes it.
  struct Drop {
    const char* text;
    CPoint point;
    bool added;
  } drops[] = {
      {"WordDrop1", {750, 130}, true},   // w2 into notebook1
      {"WordDrop0", {750, 130}, true},   // w1 into notebook1
      {"WordDrop1", {750, 130}, false},  // already there
      {"WordDrop1", {750, 500}, true},   // notebook8
      {"WordDrop2", {700, 130}, false},  // outside every target
      {"Word", {750, 130}, false},       // not a dragged row
      {"WordDrop7", {750, 130}, false},  // a row the list does not have
      {"WordDrop-1", {750, 130}, false},
  };
  for (const Drop& d : drops) {
    COleDataSource source;
    size_t length = strlen(d.text);
    // The block is exactly as long as the text, so the reader has to go by the block's size and
    // cannot look for an end mark.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length);  // no terminating NUL
    memcpy(GlobalLock(block), d.text, length);
    GlobalUnlock(block);
    source.CacheGlobalData(CF_TEXT, block);
    COleDataObject data;
    data.Attach(&source);
    EXPECT_EQ(loader.AddWordToNotebook(&data, DROPEFFECT_COPY, d.point), d.added) << d.text;
  }
  std::vector<std::string> rows;
  for (const char* table : {"notebook1", "notebook8"}) {
    for (_RecordsetPtr rs = OpenTable(loader.m_conn, table); !rs->adoEOF; rs->MoveNext()) {
      rows.push_back(std::string(table) + " " + VariantToCString(rs->GetCollect("ID")).str() + " " +
                     VariantToCString(rs->GetCollect("word")).str() + " " +
                     VariantToCString(rs->GetCollect("meaning")).str() + " " +
                     VariantToCString(rs->GetCollect("bookname")).str() + " " +
                     std::to_string(VariantToCString(rs->GetCollect("date")).GetLength()));
    }
  }
  // IDs count up separately in each notebook, in the order of the drops. The book name comes from
  // the loader, and the date is checked by its length because its value changes from run to run.
  EXPECT_EQ(rows, (std::vector<std::string>{"notebook1 1 w2 m2 四级词汇 19", "notebook1 2 w1 m1 四级词汇 19",
                                            "notebook8 1 w2 m2 四级词汇 19"}));
  // Nothing is attached to this object, so there is no text to read and the drop is refused. Like
  // the refusals above, it shows no message.
  COleDataObject empty;
  EXPECT_FALSE(loader.AddWordToNotebook(&empty, DROPEFFECT_COPY, CPoint(750, 130)));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
