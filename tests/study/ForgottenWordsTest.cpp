// Counters on word-list rows, the learner's forgotten words and the filler
// rows of small groups, over small databases made by the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "accounts/WordRecordIndex.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"
#include "study/ForgottenWords.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"
#include "tools/wordlib/DatabaseSchemas.h"
#include "tests/support/RecordBoxes.h"

namespace fs = std::filesystem;

namespace {

using Marks = std::vector<std::pair<std::string, std::string>>;  // word, mark

// Runs the row counters, the forgotten-word update and the filler loader against small databases
// and checks what they leave behind. SetUp makes a learner database and opens it. The tests build
// rows with Group, pass them to the code under test, then read the result back from the list's
// cells or from the table through Forgotten. Message boxes are recorded in boxes, so an empty
// boxes is itself a check that nothing was reported. SetUp makes no word library, so a filler load
// that should succeed needs MakeWordLibrary first.
class ForgottenWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordMessageBoxes(boxes);
    fs::create_directories(dir.Host("zaz"));
    MakeDatabase(dir.Host("zaz/user.mdb"), dir.Program("zaz\\user.mdb"), wordlib::LearnerTables());
    learner = OpenConnection(dir.Program("zaz\\user.mdb"));
    workDir = dir.Program("").c_str();
    workDir.TrimRight('\\');
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    if (learner->State) learner->Close();
  }

  // Fills columns 0, 1, 2 and 5 (word, meaning, symbol, mark) and leaves the others unset. Meaning
  // and symbol are derived from the word, so "cat" gives "m-cat" and "s-cat", and a record in the
  // table can be traced to the row that wrote it.
  static CLessonWordList Group(const Marks& marks) {
    CLessonWordList list;
    for (const auto& [word, mark] : marks) {
      int row = list.InsertItem(list.GetItemCount(), word.c_str());
      list.SetItemText(row, 1, ("m-" + word).c_str());
      list.SetItemText(row, 2, ("s-" + word).c_str());
      list.SetItemText(row, 5, mark.c_str());
    }
    return list;
  }
  // "word meaning symbol fcount" of every record, in table order.
  std::vector<std::string> Forgotten() {
    std::vector<std::string> rows;
    // The table is read without sorting, so the expected lists in the tests also fix the order of
    // adding: a word removed and added again moves to the end.
    for (_RecordsetPtr rs = OpenTable(learner, "遗忘词"); !rs->adoEOF; rs->MoveNext()) {
      rows.push_back(VariantToCString(rs->GetCollect("word")).str() + " " +
                     VariantToCString(rs->GetCollect("meaning")).str() + " " +
                     VariantToCString(rs->GetCollect("symbol")).str() + " " +
                     VariantToCString(rs->GetCollect("fcount")).str());
    }
    return rows;
  }
  // Word, meaning and symbol carry the record's ID ("w12", "m12", "s12"), which lets a test
  // recover the ID from a filler's word and check that its columns come from one record.
  void MakeWordLibrary(int tf600Rows) {
    std::vector<std::string> sql = wordlib::WordLibraryTables();
    std::string insert = "INSERT INTO tf600 (ID, word, meaning, symbol) VALUES ";
    for (int id = 1; id <= tf600Rows; ++id) {
      std::string n = std::to_string(id);
      insert += (id > 1 ? ", (" : "(") + n + ", 'w" + n + "', 'm" + n + "', 's" + n + "')";
    }
    // With 0 rows the statement would end after VALUES, which is not valid SQL, so it is left out.
    if (tf600Rows > 0) sql.push_back(insert);
    MakeDatabase(dir.Host("zaz/wordlib.mdb"), dir.Program("zaz\\wordlib.mdb"), sql, wordlib::kWordLibraryPassword);
  }

  // Declared before learner, so the folder object is destroyed after the connection pointer.
  DbFolder dir;
  _ConnectionPtr learner;
  CString workDir;
  std::vector<std::string> boxes;
};

TEST_F(ForgottenWordsTest, CountersCountJudgedAndRightAnswers) {
  CLessonWordList list = Group({{"cat", "false"}});
  list.SetItemText(0, 6, "0");
  list.SetItemText(0, 7, "0");
  list.SetItemText(0, 9, "0");
  // The steps add up on one row: "作对" raises column 7 alone, "出现" raises column 6 and stamps
  // column 9, and another name changes nothing. Once set, the stamp stays, so the later steps
  // expect it too.
  struct Step {
    const char* name;
    const char* shown;
    const char* right;
    bool stamped;
  } steps[] = {
      {"作对", "0", "1", false}, {"出现", "1", "1", true}, {"出现", "2", "1", true},
      {"作对", "2", "2", true},  {"其他", "2", "2", true},
  };
  for (const Step& s : steps) {
    IncrementWordCounter(list, 0, s.name);
    EXPECT_EQ(list.GetItemText(0, 6), s.shown) << s.name;
    EXPECT_EQ(list.GetItemText(0, 7), s.right) << s.name;
    EXPECT_EQ(list.GetItemText(0, 9) != "0", s.stamped) << s.name;
  }
  EXPECT_EQ(list.GetItemText(0, 9).GetLength(), 19);  // "YYYY-MM-DD HH:MM:SS"
  IncrementWordCounter(list, 5, "出现");                // a row outside the list
  EXPECT_EQ(list.GetItemCount(), 1);
}

// "FGT" adds a word with count 1 or raises its count. "MEM" removes the record whatever its count,
// so 2 goes to no record and not to 1. The marks "false" and "true" leave the table alone.
TEST_F(ForgottenWordsTest, GroupPassesRaiseLowerAndRemoveForgottenWords) {
  struct Case {
    const char* what;
    std::vector<Marks> passes;
    std::vector<std::string> table;
  } cases[] = {
      {"wrong three passes", {{{"cat", "FGT"}}, {{"cat", "FGT"}}, {{"cat", "FGT"}}}, {"cat m-cat s-cat 3"}},
      {"then right once", {{{"cat", "FGT"}}, {{"cat", "FGT"}}, {{"cat", "MEM"}}}, {}},
      {"right but never forgotten", {{{"dog", "FGT"}}, {{"cat", "MEM"}}}, {"dog m-dog s-dog 1"}},
      {"not asked", {{{"cat", "FGT"}, {"dog", "false"}}, {{"cat", "false"}, {"dog", "true"}}}, {"cat m-cat s-cat 1"}},
      {"twice in a group of an empty table", {{{"cat", "FGT"}, {"cat", "FGT"}}}, {"cat m-cat s-cat 2"}},
      {"mixed", {{{"a", "FGT"}, {"b", "FGT"}, {"c", "FGT"}}, {{"b", "MEM"}, {"c", "FGT"}, {"d", "FGT"}}},
       {"a m-a s-a 1", "c m-c s-c 2", "d m-d s-d 1"}},
  };
  for (const Case& c : cases) {
    learner->Execute(_bstr_t("DELETE FROM 遗忘词"), nullptr, adCmdText);
    // Passes of one case build on each other, as the table is emptied only between cases.
    for (const Marks& pass : c.passes) EXPECT_TRUE(UpdateForgottenWords(learner, Group(pass), int(pass.size())));
    EXPECT_EQ(Forgotten(), c.table) << c.what;
  }
  // A group longer than the first few searches: later words are found
  // through the table read once, with the adds and removals of the pass.
  learner->Execute(_bstr_t("DELETE FROM 遗忘词"), nullptr, adCmdText);
  // The first pass has scans + 5 rows, "Cat" included, so it goes past the scan limit. The
  // expected counts below need scans to be at least 3, since f2 must be among the words repeated
  // in the second pass.
  const int scans = CWordRecordIndex::kScansBeforeIndex, words = scans + 4;
  Marks first{{"Cat", "FGT"}}, second;
  for (int i = 0; i < words; ++i) first.push_back({"f" + std::to_string(i), "FGT"});
  for (int i = 0; i < scans; ++i) second.push_back({"f" + std::to_string(i), "FGT"});
  // These rows come after the first scans rows of the pass. "CAT" raises "Cat" to 2 and "cat" then
  // removes and adds it again, so words match without regard to case. f0 is removed and added
  // again, f1 is removed for good, and "F2" raises f2 from 2 to 3.
  second.insert(second.end(), {{"CAT", "FGT"}, {"f0", "MEM"}, {"f0", "FGT"}, {"f1", "MEM"}, {"cat", "MEM"},
                               {"cat", "FGT"}, {"F2", "FGT"}});
  for (const Marks& pass : {first, second}) EXPECT_TRUE(UpdateForgottenWords(learner, Group(pass), int(pass.size())));
  std::vector<std::string> expected;
  for (int i = 2; i < words; ++i) {
    const std::string w = "f" + std::to_string(i);
    expected.push_back(w + " m-" + w + " s-" + w + (i == 2 ? " 3" : i < scans ? " 2" : " 1"));
  }
  // Both were added again after their removal, so they stand last with count 1, and "cat" has the
  // spelling of the row that added it back.
  expected.insert(expected.end(), {"f0 m-f0 s-f0 1", "cat m-cat s-cat 1"});
  EXPECT_EQ(Forgotten(), expected);
  // Rows past the group's row count (filler rows) are never carried over.
  learner->Execute(_bstr_t("DELETE FROM 遗忘词"), nullptr, adCmdText);
  EXPECT_TRUE(UpdateForgottenWords(learner, Group({{"cat", "FGT"}, {"w9", "FGT"}}), 1));
  EXPECT_EQ(Forgotten(), std::vector<std::string>{"cat m-cat s-cat 1"});
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ForgottenWordsTest, MissingTableIsReportedAndKeepsTheConnectionForTheReviewSave) {
  learner->Execute(_bstr_t("DROP TABLE 遗忘词"), nullptr, adCmdText);
  EXPECT_FALSE(UpdateForgottenWords(learner, Group({{"cat", "FGT"}}), 1));
  EXPECT_EQ(boxes, std::vector<std::string>{"提示:无法打开遗忘词表。"});
  // The save of the group's review records runs on the same connection next.
  ASSERT_EQ(learner->State, adStateOpen);
  learner->Execute(_bstr_t("INSERT INTO LED (word) VALUES ('cat')"), nullptr, adCmdText);
  EXPECT_FALSE(OpenTable(learner, "LED")->adoEOF);
}

TEST_F(ForgottenWordsTest, ADatabaseErrorMidwayStopsAndKeepsTheWordsCarriedOver) {
  // x must already be in the table, so that its "MEM" row has a record to remove before the error
  // comes.
  learner->Execute(_bstr_t("INSERT INTO 遗忘词 (word, fcount) VALUES ('x', 1)"), nullptr, adCmdText);
  // The trigger refuses c alone. ABORT undoes just the failing statement, so a stays added and x
  // stays removed, while d, after the error, is not reached.
  learner->Execute(_bstr_t("CREATE TRIGGER refuse_c BEFORE INSERT ON 遗忘词 WHEN NEW.word = 'c' "
                           "BEGIN SELECT RAISE(ABORT, 'full'); END"),
                   nullptr, adCmdText);
  EXPECT_FALSE(UpdateForgottenWords(learner, Group({{"a", "FGT"}, {"x", "MEM"}, {"c", "FGT"}, {"d", "FGT"}}), 4));
  EXPECT_EQ(boxes, std::vector<std::string>{"警告:full"});
  EXPECT_EQ(Forgotten(), std::vector<std::string>{"a m-a s-a 1"});
}

TEST_F(ForgottenWordsTest, SmallGroupsAreToppedUpToEightWithDistinctFillers) {
  MakeWordLibrary(2000);
  srand(7);
  for (int n : {0, 1, 5, 7, 8, 9}) {
    Marks marks;
    for (int i = 0; i < n; ++i) marks.push_back({"g" + std::to_string(i), "false"});
    CLessonWordList list = Group(marks);
    // The order starts with n entries of -1. The load has to lengthen it for the fillers, and each
    // new entry must hold its own row number.
    std::vector<int> order(static_cast<size_t>(n), -1);
    EXPECT_TRUE(LoadTf600Words(workDir, list, n, order));
    // Groups of 1 to 7 words grow to 8. An empty group stays empty, and groups of 8 or 9 are left
    // as they are.
    int expected = (n >= 1 && n <= 7) ? 8 : n;
    ASSERT_EQ(list.GetItemCount(), expected) << n;
    std::set<std::string> fillers;
    for (int row = n; row < expected; ++row) {
      std::string word = list.GetItemText(row, 0).str();
      int id = std::stoi(word.substr(1));
      EXPECT_TRUE(id >= 1 && id <= 2000) << word;
      fillers.insert(word);
      EXPECT_EQ(list.GetItemText(row, 1), ("m" + word.substr(1)).c_str());
      EXPECT_EQ(list.GetItemText(row, 2), ("s" + word.substr(1)).c_str());
      std::vector<std::string> stats;
      for (int col = 5; col <= 9; ++col) stats.push_back(list.GetItemText(row, col).str());
      EXPECT_EQ(stats, (std::vector<std::string>{"", "0", "0", "本次未评价", "0"}));
      EXPECT_EQ(order[static_cast<size_t>(row)], row);
    }
    // The set drops repeats, so the sizes agree only when the fillers differ: a group of 5 needs 3
    // distinct words.
    EXPECT_EQ(int(fillers.size()), expected - n) << n;
    for (int row = 0; row < n; ++row) EXPECT_EQ(list.GetItemText(row, 0), ("g" + std::to_string(row)).c_str());
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ForgottenWordsTest, FillerFailures) {
  CLessonWordList list = Group({{"cat", "false"}});
  std::vector<int> order(1);
  EXPECT_FALSE(LoadTf600Words(workDir, list, 1, order));  // no word library
  ASSERT_EQ(boxes.size(), 1u);
  // Only the caption is compared, as a prefix; the text after it is left open.
  EXPECT_EQ(boxes[0].rfind("警告:", 0), 0u);

  // IDs the table lacks are drawn again: a table of 200 rows still fills
  // the group; one of 3 rows fills what it can and never hangs the draw.
  MakeWordLibrary(200);
  // 200 has to come first, because the second round cuts the same table down to IDs 1 to 3.
  for (int rows : {200, 3}) {
    if (rows == 3) {
      _ConnectionPtr lib = OpenConnection(dir.Program("zaz\\wordlib.mdb"), wordlib::kWordLibraryPassword);
      lib->Execute(_bstr_t("DELETE FROM tf600 WHERE ID > 3"), nullptr, adCmdText);
      lib->Close();
    }
    boxes.clear();
    srand(11);
    CLessonWordList small = Group({{"cat", "false"}});
    EXPECT_TRUE(LoadTf600Words(workDir, small, 1, order));
    // One word plus 7 fillers makes 8. With 3 records left the limit is 1 + 3 = 4, and fewer are
    // accepted because the draw may not hit all three.
    if (rows == 200) EXPECT_EQ(small.GetItemCount(), 8);
    else EXPECT_LE(small.GetItemCount(), 4);
    std::set<std::string> fillers;
    for (int row = 1; row < small.GetItemCount(); ++row) fillers.insert(small.GetItemText(row, 0).str());
    EXPECT_EQ(int(fillers.size()), small.GetItemCount() - 1);
    // Too few words for a full group is not an error: the load returns true and shows no message.
    EXPECT_TRUE(boxes.empty());
  }

  _ConnectionPtr lib = OpenConnection(dir.Program("zaz\\wordlib.mdb"), wordlib::kWordLibraryPassword);
  // Here the library opens but lacks its table, which gives a "提示" box naming the table, unlike
  // the "警告" box for a library that is not there.
  lib->Execute(_bstr_t("DROP TABLE tf600"), nullptr, adCmdText);
  lib->Close();
  EXPECT_FALSE(LoadTf600Words(workDir, list, 1, order));
  EXPECT_EQ(boxes, std::vector<std::string>{"提示:无法打开tf600表。"});
}

}  // namespace
