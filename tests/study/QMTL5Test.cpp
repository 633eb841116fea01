// The word-browsing lesson's start and exit over a learner database and a
// word library made by the test; no view, so no windows or timers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "accounts/LearnerApp.h"
#include "engine/EngineApp.h"
#include "media/menu/MMenu.h"
#include "media/menu/MenuItem.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "study/QMTL5.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/study/TestLearner.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tools/wordlib/DatabaseSchemas.h"
#include "tests/support/RecordBoxes.h"

namespace fs = std::filesystem;

namespace {

// The word library's book "Xkb" holds w1..w2500; the study index is the book order.
class QMTL5Test : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordMessageBoxes(boxes);
    // Host names are UTF-8 on disk.
    const std::string progress = reinterpret_cast<const char*>(u8"zaz/bmp/选择");
    fs::create_directories(dir.Host(progress));
    std::ofstream(dir.Host(progress + "/e-progress.bmp"), std::ios::binary) << SolidBmp(20, 15, RGB(0, 128, 0));
    learner.workDir = dir.Program();
    learner.workDir.TrimRight('\\');
    app.m_strWorkDir = learner.workDir;
    std::vector<std::string> lib = wordlib::WordLibraryTables();
    lib.push_back(wordlib::BookTable("Xkb"));
    std::string words = "INSERT INTO Xkb (ID, word, meaning, symbol) VALUES ";
    for (int i = 1; i <= 2500; ++i) {
      const std::string n = std::to_string(i);
      words += (i > 1 ? ", (" : "(") + n + ", 'w" + n + "', 'm" + n + "', 's" + n + "')";
    }
    lib.push_back(words);
    MakeDatabase(dir.Host("zaz/wordlib.mdb"), dir.Program("zaz\\wordlib.mdb").str(), lib, wordlib::kWordLibraryPassword);
    MakeDatabase(dir.Host("zaz/qmuser_ann.mdb"), dir.Program("zaz\\qmuser_ann.mdb").str(), wordlib::LearnerTables());
    SetStudyIndex(55);
  }
  void TearDown() override { SetMessageBoxHandler(nullptr); }

  // Runs SQL on the learner's database.
  void Exec(const std::string& sql) {
    _ConnectionPtr conn = OpenConnection(dir.Program("zaz\\qmuser_ann.mdb").str());
    conn->Execute(_bstr_t(sql), nullptr, adCmdText);
    conn->Close();
  }
  // The study order as the book choice writes it: one index row per word of
  // the order, in the book's order.
  void SetStudyIndex(int words) {
    std::string index = "INSERT INTO userindex (ID, SID) VALUES ";
    for (int i = 1; i <= words; ++i) {
      const std::string n = std::to_string(i);
      index += (i > 1 ? ", (" : "(") + n + ", " + n + ")";
    }
    Exec("DELETE FROM userindex");
    Exec(index);
  }
  void AddSettingsRow(const std::string& values) {
    Exec("INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 当前位置, 书签, "
         "添加遗忘词) VALUES (" + values + ")");
  }
  std::string LastRow(const char* field) {
    _ConnectionPtr conn = OpenConnection(dir.Program("zaz\\qmuser_ann.mdb").str());
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open(_variant_t("userrecord"), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    rs->MoveLast();
    std::string value = VariantToCString(rs->GetCollect(field)).str();
    rs->Close();
    conn->Close();
    return value;
  }

  TempFolder dir;
  CEngineApp app;
  TestLearner learner;
  CString title = "列表浏览";
  std::vector<std::string> boxes;
};

TEST_F(QMTL5Test, StartReadsTheStudySettingsRow) {
  struct Case {
    const char* name;
    std::string row;  // empty: no row
    int orderWords;   // rows of the study index
    std::string book, table;
    int perGroup, groupCount, group;
    size_t bookmarks;
    int rows;
    std::string firstWord;
  } cases[] = {
      // An empty table: the default book of 55 words, not grouped, so one
      // block of 1000 (the table name matches without regard to case).
      {"defaults", "", 55, "默认书库", "XKB", 1000, 1, 1, 0, 55, "w1"},
      {"grouped, last group short", "'新课程标准&&Xkb', '按书中顺序', 1, 20, 55, 3, 4, '', 0", 55, "新课程标准", "Xkb",
       20, 3, 3, 0, 15, "w41"},
      {"ungrouped blocks", "'b&&Xkb', '按书中顺序', 0, 20, 2500, 3, 0, '', 0", 2500, "b", "Xkb", 1000, 3, 3, 0, 500,
       "w2001"},
      {"bookmarks", "'b&&Xkb', 'o', 1, 20, 55, 1, 0, '3,7,12,', 0", 55, "b", "Xkb", 20, 3, 1, 3, 20, "w1"},
      {"last bookmark without comma", "'b&&Xkb', 'o', 1, 20, 55, 1, 0, '3,7', 0", 55, "b", "Xkb", 20, 3, 1, 1, 20,
       "w1"},
      // A per-group count of 0 cannot form groups.
      {"per group 0", "'b&&Xkb', 'o', 1, 0, 55, 1, 0, '', 0", 55, "b", "Xkb", 1000, 1, 1, 0, 55, "w1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetStudyIndex(c.orderWords);
    Exec("DELETE FROM userrecord");
    if (!c.row.empty()) AddSettingsRow(c.row);
    CQMTL5 lesson(app, learner, &title);
    lesson.StartLesson();
    EXPECT_EQ(lesson.m_strBookName.str(), c.book);
    EXPECT_EQ(lesson.m_strBookTable.str(), c.table);
    EXPECT_EQ(lesson.m_nPerGroup, c.perGroup);
    EXPECT_EQ(lesson.m_nGroupCount, c.groupCount);
    EXPECT_EQ(lesson.m_nGroup, c.group);
    EXPECT_EQ(lesson.m_arrBookmarks.size(), c.bookmarks);
    EXPECT_EQ(lesson.m_nBookmark, c.bookmarks ? 0 : -1);
    EXPECT_EQ(lesson.Rows().GetItemCount(), c.rows);
    EXPECT_EQ(lesson.Rows().GetItemText(0, 0).str(), c.firstWord);
    EXPECT_EQ(lesson.m_nKind, kKindListBrowse);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(QMTL5Test, TheExitWritesTheGroupPositionAndBookmarksAndTearsDown) {
  struct ExitLesson : CQMTL5 {
    using CQMTL5::CQMTL5;
    using CQMTL5::Exit;
  };
  for (int run = 0; run < 2; ++run) {
    // Each sign-in appends a fresh settings row, which the exit then updates.
    AddSettingsRow("'b&&Xkb', 'o', 1, 20, 55, 2, 4, '3,7,12,', 0");
    ExitLesson lesson(app, learner, &title);
    lesson.StartLesson();
    // A second start in one run (the first did not reach the exit) reopens
    // the connection and reads the bookmarks afresh.
    lesson.StartLesson();
    EXPECT_EQ(lesson.m_arrBookmarks.size(), 3u);
    EXPECT_EQ(lesson.Rows().GetItemText(0, 0).str(), "w21");
    lesson.OnWordSelected(4);
    lesson.OnWordSelected(99);  // outside the list: the place stays
    EXPECT_EQ(lesson.m_nPos, 5);
    lesson.m_nGroup = 3;
    if (run == 1) lesson.m_arrBookmarks.clear();  // every bookmark removed
    lesson.Exit();
    EXPECT_EQ(lesson.m_conn->State, adStateClosed);
    EXPECT_EQ(LastRow("当前组"), "3");
    EXPECT_EQ(LastRow("当前位置"), "5");
    EXPECT_EQ(LastRow("书签"), run == 0 ? "3,7,12," : "");
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  // The settings were written, the speed within range.
  char speed[16] = {};
  GetPrivateProfileString("QMTL5", "speed", "", speed, sizeof speed, learner.GetIniPath());
  EXPECT_STREQ(speed, "3");
}

TEST_F(QMTL5Test, SettingsKeepTheSpeedInRangeAndSetTheRecallColumns) {
  AddSettingsRow("'b&&Xkb', 'o', 1, 20, 55, 1, 0, '', 0");
  struct Case {
    const char* section;
    int speed, spell, meaning;
  } cases[] = {
      {"[QMTL5]\nbworddelay=1\nbwmdelay=0\nspeed=7\n", 7, 1, 0},
      {"[QMTL5]\nspeed=0\nbwmdelay=1\n", 3, 0, 1},
      {"[other]\nx=1\n", 3, 0, 0},  // no section: every switch off, the speed 3
      {"[QMTL5]\nspeed=61\n", 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    std::ofstream(dir.Host("mavlen.ini"), std::ios::trunc) << c.section;
    CQMTL5 lesson(app, learner, &title);
    lesson.StartLesson();
    EXPECT_EQ(lesson.m_nSpeed, c.speed);
    EXPECT_EQ(lesson.m_bSpellRecall, c.spell);
    EXPECT_EQ(lesson.Rows().GetItemText(19, 3).str(), c.spell ? "true" : "false");
    EXPECT_EQ(lesson.Rows().GetItemText(19, 4).str(), c.meaning ? "true" : "false");
  }
}

TEST_F(QMTL5Test, TheSwitchButtonsShowTheSettingsAndTheSoundSwitchAnswersToEitherCaption) {
  AddSettingsRow("'b&&Xkb', 'o', 1, 20, 55, 1, 0, '', 0");
  // The lesson's page: one button per switch, the sound switch under both of
  // its captions, and a button that is no switch.
  const char* actions[] = {"ACT_读音", "ACT_发音", "ACT_音标", "ACT_大写", "ACT_拼写回想", "ACT_词义回想", "ACT_下一组"};
  struct Case {
    const char* section;
    std::vector<int> states;  // per button, in the order above
  } cases[] = {
      {"[QMTL5]\nbsound=1\nbsymbol=0\nbupcase=1\nbworddelay=0\nbwmdelay=1\n", {4, 4, 0, 4, 0, 4, 2}},
      {"[QMTL5]\nbsound=0\nbsymbol=1\nbupcase=0\nbworddelay=1\nbwmdelay=0\n", {0, 0, 4, 0, 4, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    std::ofstream(dir.Host("mavlen.ini"), std::ios::trunc) << c.section;
    CMMenu page;
    for (const char* action : actions) {
      auto* button = new CMenuItem();
      button->m_strAction = action;
      button->m_nState = 2;
      page.m_groups[0].push_back(button);
    }
    CQMTL5 lesson(app, learner, &title);
    lesson.m_pMenu = &page;
    lesson.StartLesson();
    std::vector<int> states;
    for (CMenuItem* button : page.m_groups[0]) states.push_back(button->m_nState);
    EXPECT_EQ(states, c.states);
    lesson.m_pMenu = nullptr;
  }
}

TEST_F(QMTL5Test, SmartReviewStartsFromTheReviewOrderWithoutBookmarksOrForgottenWords) {
  AddSettingsRow("'b&&Xkb', 'o', 1, 20, 55, 2, 4, '3,7,12,', 1");
  std::ofstream(dir.Host("mavlen.ini"), std::ios::trunc)
      << "[EBHS]\nwordorder=按学习时序\nbgroup=1\nwordnumber=2\ntotalnumber=3\n";
  Exec("INSERT INTO LED (ID, word, meaning, degree, bookname) VALUES (5, 'r5', 'm5', 3, 'x'), (6, 'r6', 'm6', 2, 'y')");
  Exec("INSERT INTO userindex2 (ID, SID) VALUES (1, 6), (2, 5), (3, 99)");
  learner.kind = "复习";
  CQMTL5 lesson(app, learner, &title);
  lesson.StartLesson();
  EXPECT_EQ(lesson.m_strBookName.str(), "智能复习");
  EXPECT_EQ(lesson.m_nGroup, 1);
  EXPECT_EQ(lesson.m_nGroupCount, 2);
  EXPECT_TRUE(lesson.m_arrBookmarks.empty());
  EXPECT_EQ(lesson.m_bAddForgotten, 0);
  ASSERT_EQ(lesson.Rows().GetItemCount(), 2);
  EXPECT_EQ(lesson.Rows().GetItemText(0, 0).str(), "r6");
  EXPECT_EQ(lesson.Rows().GetItemText(1, WordColumn::Degree).str(), "3");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(QMTL5Test, FailuresShowTheirMessageAndLeaveNothingOpen) {
  {
    Exec("DROP TABLE userrecord");
    CQMTL5 lesson(app, learner, &title);
    lesson.StartLesson();
    EXPECT_EQ(lesson.m_conn->State, adStateClosed);
    EXPECT_EQ(lesson.Rows().GetItemCount(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "提示:无法打开用户记录表。");
  }
  boxes.clear();
  {
    // The chosen book's table is gone: the learner is told, and no empty lesson starts.
    Exec(wordlib::LearnerTables()[0]);
    AddSettingsRow("'b&&gone', 'o', 1, 20, 55, 1, 0, '', 0");
    CQMTL5 lesson(app, learner, &title);
    lesson.StartLesson();
    EXPECT_FALSE(lesson.m_bStarted);
    EXPECT_EQ(lesson.Rows().GetItemCount(), 0);
    EXPECT_EQ(lesson.m_conn->State, adStateClosed);
    EXPECT_EQ(boxes, std::vector<std::string>{"提示:无法打开gone表。"});
    Exec("DROP TABLE userrecord");
  }
  boxes.clear();
  {
    // The table goes while the lesson runs: the exit says so and still tears the lesson down.
    Exec(wordlib::LearnerTables()[0]);
    AddSettingsRow("'b&&Xkb', 'o', 1, 20, 55, 1, 0, '', 0");
    struct ExitLesson : CQMTL5 {
      using CQMTL5::CQMTL5;
      using CQMTL5::Exit;
    };
    ExitLesson lesson(app, learner, &title);
    lesson.StartLesson();
    ASSERT_EQ(lesson.Rows().GetItemCount(), 20);
    lesson.m_conn->Execute(_bstr_t("DROP TABLE userrecord"), nullptr, adCmdText);
    lesson.Exit();
    EXPECT_EQ(lesson.m_conn->State, adStateClosed);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "提示:无法打开用户记录表。");
  }
}

}  // namespace
