// The four-answer tests, dictation, the missing-letter drill and smart
// spelling over a learner database and a word library made by the test; no
// view, so no windows: the answers are judged on a memory device context.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "accounts/LearnerApp.h"
#include "engine/EngineApp.h"
#include "media/controls/Editf.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/gdi/GdiClasses.h"
#include "study/QMTL8.h"
#include "study/QMTL9.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/study/TestLearner.h"
#include "tools/wordlib/DatabaseSchemas.h"

namespace fs = std::filesystem;

namespace {

// Opens the protected group operations to the tests.
template <typename Lesson>
struct Open : Lesson {
  using Lesson::Lesson;
  using Lesson::ChangeGroup;
  using Lesson::RestartGroup;
};

// A memory device context of the stage's size, white.
struct Canvas {
  // The white fill matters to the checks: ink is found by counting pixels of one colour or by
  // looking for what is not white, so a fresh canvas must start without either.
  Canvas() {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(800, 600, 1, 32, nullptr);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
  }
  // Right and bottom edges are excluded, so neighbouring rectangles share no pixel: a cell from 0
  // to 13 covers columns 0 to 12. The mask drops the top byte before the comparison, so `colour`
  // must be a plain RGB value with that byte 0.
  int Count(const CRect& area, COLORREF colour) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += (dc.GetPixel(x, y) & 0xFFFFFF) == colour;
    return n;
  }
  CDC dc;
  CBitmap bitmap;
};

// Book "Xkb" holds w1..w40 with meanings m1..m40 (w39 and w40 share m1);
// tf600 holds f1..f2000. The study index is the book order, in groups of 5.
class TestLessonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Boxes are answered with OK at once and kept as "caption:text", which is the form the tests
    // compare, for example "提示:无法打开tf600表。". A test that expects no trouble checks that the list
    // is still empty.
    SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
      boxes.push_back(std::string(caption) + ":" + text);
      return IDOK;
    });
    fs::create_directories(dir.Host("zaz/bmp/选择"));
    learner.workDir = dir.Program();
    // Paths are built as the work folder plus a backslash and a name, as the learner's settings
    // path is, so the folder itself must not end in one.
    learner.workDir.TrimRight('\\');
    app.m_strWorkDir = learner.workDir;
    std::vector<std::string> lib = wordlib::WordLibraryTables();
    lib.push_back(wordlib::BookTable("Xkb"));
    // Rows go into one INSERT as a growing list: the first adds "(1, 'w1', 'm1', 's1')", later
    // ones start with a comma, up to ", (40, 'w40', 'm1', 's40')". The index string grows in step,
    // so that ID and SID are the same number and the study order equals the book order.
    std::string words = "INSERT INTO Xkb (ID, word, meaning, symbol) VALUES ";
    std::string index = "INSERT INTO userindex (ID, SID) VALUES ";
    for (int i = 1; i <= 40; ++i) {
      const std::string n = std::to_string(i);
      const std::string meaning = i >= 39 ? "m1" : "m" + n;
      words += (i > 1 ? ", (" : "(") + n + ", 'w" + n + "', '" + meaning + "', 's" + n + "')";
      index += (i > 1 ? ", (" : "(") + n + ", " + n + ")";
    }
    lib.push_back(words);
    std::string fillers = "INSERT INTO tf600 (ID, word, meaning, symbol) VALUES ";
    for (int i = 1; i <= 2000; ++i) {
      const std::string n = std::to_string(i);
      fillers += (i > 1 ? ", (" : "(") + n + ", 'f" + n + "', 'fm" + n + "', 'fs" + n + "')";
    }
    lib.push_back(fillers);
    MakeDatabase(dir.Host("zaz/wordlib.mdb"), dir.Program("zaz\\wordlib.mdb").str(), lib, wordlib::kWordLibraryPassword);
    std::vector<std::string> user = wordlib::LearnerTables();
    user.push_back(index);
    // 40 words in groups of 5 make 8 groups, and the learner starts in group 1. Tests that need
    // another group or size update this single row before they start the lesson.
    user.push_back(
        "INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 当前位置, 书签, 添加遗忘词) "
        "VALUES ('b&&Xkb', '按书中顺序', 1, 5, 40, 1, 0, '', 0)");
    MakeDatabase(dir.Host("zaz/qmuser_ann.mdb"), dir.Program("zaz\\qmuser_ann.mdb").str(), user);
    // Pauses are logged by length, then `duringSleep` runs while the lesson is still inside its
    // pause; that is how a test sees a drawing that exists only between judging and the next
    // question. The check is needed because calling an empty std::function throws.
    SetSleepHook([this](DWORD ms) {
      slept.push_back(ms);
      if (duringSleep) duringSleep();
    });
  }
  // Both handlers capture this fixture, and googletest makes a new one for each test, so they must
  // be taken out before it is destroyed.
  void TearDown() override {
    SetSleepHook(nullptr);
    SetMessageBoxHandler(nullptr);
  }

  // Opens a new connection on each call; the caller closes it, so that what it wrote is done with
  // before a lesson reads the same file.
  _ConnectionPtr Learner() { return OpenConnection(dir.Program("zaz\\qmuser_ann.mdb").str()); }
  // The UPDATE has no WHERE because userrecord holds one row here. Leaving out the last two
  // arguments puts 5 words a group and 40 in total back, so a call sets all three values, not the
  // order alone. Call it before StartTest, which the tests rely on to pick the values up.
  void SetOrder(const char* order, int perGroup = 5, int total = 40) {
    _ConnectionPtr conn = Learner();
    conn->Execute(_bstr_t(CString("UPDATE userrecord SET 出题顺序='") + order + "', 每组题数=" +
                          std::to_string(perGroup).c_str() + ", 总单词数=" + std::to_string(total).c_str()),
                  nullptr, adCmdText);
    conn->Close();
  }
  // Keyed by word, so a word stored in two rows would appear once, with the later row's value. The
  // size of the map therefore counts different words, not records.
  std::map<std::string, std::string> Table(const char* table, const char* field) {
    _ConnectionPtr conn = Learner();
    std::map<std::string, std::string> rows;
    for (_RecordsetPtr rs = OpenTable(conn, table); !rs->adoEOF; rs->MoveNext())
      rows[VariantToCString(rs->GetCollect("word")).str()] = VariantToCString(rs->GetCollect(field)).str();
    conn->Close();
    return rows;
  }
  // The option letter whose text is the current row's answer.
  static CString RightLetter(const CQMTL6& lesson) { return lesson.m_strCorrect; }

  TempFolder dir;
  CEngineApp app;
  TestLearner learner;
  std::vector<std::string> boxes;
  std::vector<DWORD> slept;
  // Usually captures locals of the test by reference, so a test sets it back to nullptr when it is
  // done with them.
  std::function<void()> duringSleep;
};

TEST_F(TestLessonsTest, TheQuestionOrderLeavesNoRowInItsPlace) {
  CString title = "选择词义";
  CQMTL6 lesson(app, learner, &title);
  // Sizes start at 2 because a single question has nowhere else to go. Sorting a copy and finding
  // 0 to n-1 proves that no row is lost or doubled; the second check proves that each one moved.
  // For n = 3 only 1,2,0 and 2,0,1 pass.
  for (int n = 2; n <= 30; ++n)
    for (unsigned seed = 1; seed <= 40; ++seed) {
      srand(seed);
      lesson.m_nQuestions = n;
      lesson.ShuffleQuestionOrder();
      ASSERT_EQ(lesson.m_order.size(), static_cast<size_t>(n));
      std::vector<int> sorted = lesson.m_order;
      std::sort(sorted.begin(), sorted.end());
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
        ASSERT_NE(lesson.m_order[static_cast<size_t>(i)], i) << n << " " << seed;
      }
    }
}

TEST_F(TestLessonsTest, QuestionsOfferFourDifferentAnswersWithTheRightOneUnderItsLetter) {
  for (const char* kind : {"选择词义", "选择单词", "听力测试"}) {
    for (int n : {1, 3, 8, 20}) {
      SetOrder("按书中顺序", n);
      for (unsigned seed = 1; seed <= 15; ++seed) {
        SCOPED_TRACE(std::string(kind) + " N=" + std::to_string(n) + " seed " + std::to_string(seed));
        srand(seed);
        CString title = kind;
        CQMTL6 lesson(app, learner, &title);
        // Listening leaves out words whose play does not return 1, so a constant 1 keeps all n
        // questions in the test.
        lesson.m_playWord = [](const CString&) { return 1; };
        lesson.StartTest();
        ASSERT_EQ(lesson.m_nQuestions, n);
        // Groups below 8 words are filled up to 8 rows: n = 3 gives 3 words to ask and 5 fillers,
        // while n = 20 gets none. Without them n = 1 could not offer four different answers.
        ASSERT_EQ(lesson.Rows().GetItemCount(), std::max(n, 8));
        for (int q = 0; q < n; ++q) {
          const int row = lesson.CurrentRow();
          // Column 0 holds the word and column 1 its meaning. Choosing a word asks by meaning and
          // answers with column 0; the other two kinds do the reverse, so both lookups below
          // switch on the same flag.
          const bool words = lesson.m_nKind == kKindChooseWord;
          const CString correct = lesson.Rows().GetItemText(row, words ? 0 : 1);
          EXPECT_EQ(lesson.m_strQuestion, lesson.Rows().GetItemText(row, words ? 1 : 0));
          std::set<std::string> texts;
          for (const CString& option : lesson.m_strOptions) {
            EXPECT_FALSE(option.IsEmpty());
            texts.insert(option.str());
          }
          // A set drops equal texts, so four entries mean that no two options are the same.
          EXPECT_EQ(texts.size(), 4u);
          // The letter is turned into an index by its distance from 'A': "C" gives 2, the third
          // option.
          EXPECT_EQ(lesson.m_strOptions[static_cast<size_t>(lesson.m_strCorrect[0] - 'A')], correct);
          // The pause is set to 0 before each answer; otherwise the lesson would go through its
          // pause for each of the 3 × 32 × 15 questions.
          lesson.m_dwAnswerPauseMs = 0;
          lesson.CheckAnswer(nullptr, lesson.m_strCorrect);
        }
        EXPECT_EQ(lesson.m_nRight, n);
        EXPECT_EQ(lesson.m_bFinished, 1);
      }
    }
  }
  // The message is evaluated only if the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(TestLessonsTest, WordsSharingAMeaningAreNeverEachOthersDistractors) {
  // Group 8 holds w36..w40; w39 and w40 share w1's meaning "m1", which only
  // one of them can carry as the right answer.
  _ConnectionPtr conn = Learner();
  conn->Execute(_bstr_t("UPDATE userrecord SET 当前组=8"), nullptr, adCmdText);
  conn->Close();
  for (unsigned seed = 1; seed <= 30; ++seed) {
    // Distractors are drawn with rand(), so one run could miss a clash by luck; 30 seeds give
    // different draws of the same group.
    srand(seed);
    CString title = "选择词义";
    CQMTL6 lesson(app, learner, &title);
    lesson.m_dwAnswerPauseMs = 0;
    lesson.StartTest();
    while (!lesson.m_bFinished) {
      int shared = 0;
      for (const CString& option : lesson.m_strOptions) shared += option == "m1";
      EXPECT_LE(shared, 1);
      // A fixed letter is enough here, right or wrong, since each answer moves on to the next
      // question and the test looks only at the options.
      lesson.CheckAnswer(nullptr, "B");
    }
  }
}

TEST_F(TestLessonsTest, APoolWithTooFewDifferentTextsStillJudgesTheRightAnswerRight) {
  // Three words, two meanings, and no filler words to draw from.
  CString title = "选择词义";
  CQMTL6 lesson(app, learner, &title);
  lesson.m_dwAnswerPauseMs = 0;
  // The rows are put in by hand and StartTest is not called, so no fillers are added. InsertItem
  // returns the new row's index, which SetItemText then uses.
  CLessonWordList& rows = lesson.Rows();
  for (const char* word : {"a", "b", "c"}) rows.SetItemText(rows.InsertItem(rows.GetItemCount(), word), 1, "x");
  // The meanings are now x, x and y, so only two of the four options can be filled with different
  // texts and two stay empty, as counted below.
  rows.SetItemText(2, 1, "y");
  lesson.m_nQuestions = 3;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    srand(seed);
    lesson.ShuffleQuestionOrder();
    // Position, end flag and count are put back by hand because the answer at the end of the
    // previous round changed them. BuildQuestion comes after them, as it builds the question for
    // the current position.
    lesson.m_nPos = 1;
    lesson.m_bFinished = 0;
    lesson.m_nRight = 0;
    lesson.BuildQuestion();
    int empty = 0;
    for (const CString& option : lesson.m_strOptions) empty += option.IsEmpty();
    EXPECT_EQ(empty, 2);
    const CString correct = rows.GetItemText(lesson.CurrentRow(), 1);
    EXPECT_EQ(lesson.m_strOptions[static_cast<size_t>(lesson.m_strCorrect[0] - 'A')], correct);
    lesson.CheckAnswer(nullptr, lesson.m_strCorrect);
    EXPECT_EQ(lesson.m_nRight, 1);
  }
}

TEST_F(TestLessonsTest, ASmallGroupGetsFillersThatAreNeverAskedOrSaved) {
  SetOrder("按书中顺序", 3);
  srand(3);
  CString title = "选择单词";
  Open<CQMTL6> lesson(app, learner, &title);
  lesson.m_dwAnswerPauseMs = 0;
  lesson.StartTest();
  ASSERT_EQ(lesson.Rows().GetItemCount(), 8);
  EXPECT_EQ(lesson.m_nQuestions, 3);
  std::set<int> ids;
  for (int row = 3; row < 8; ++row) {
    // Filler words are "f" and their ID, so dropping the first letter gives the number: "f128"
    // becomes 128. Five different IDs in rows 3 to 7 show that no filler was drawn twice.
    const int id = std::stoi(lesson.Rows().GetItemText(row, 0).str().substr(1));
    EXPECT_TRUE(id >= 1 && id <= 2000);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 5u);
  while (!lesson.m_bFinished) {
    EXPECT_LT(lesson.CurrentRow(), 3);
    lesson.CheckAnswer(nullptr, "A");
  }
  // Leaving the group is what writes its records. Three of them, each starting with 'w', show that
  // the five fillers in the same list were passed over.
  lesson.ChangeGroup(2);
  const auto led = Table("LED", "aaccount");
  EXPECT_EQ(led.size(), 3u);
  for (const auto& [word, count] : led) EXPECT_EQ(word[0], 'w');
}

TEST_F(TestLessonsTest, APassOfAGroupCountsMarksAndSavesItsAnswers) {
  srand(5);
  CString title = "选择词义";
  Open<CQMTL6> lesson(app, learner, &title);
  lesson.m_dwAnswerPauseMs = 0;
  lesson.StartTest();
  ASSERT_EQ(lesson.m_nQuestions, 5);
  // Copied before the first answer, to be compared after the restart, which must not shuffle
  // again.
  const std::vector<int> order = lesson.m_order;
  const bool rightAnswers[] = {true, false, true, true, false};
  std::map<std::string, bool> judged;
  for (int q = 0; q < 5; ++q) {
    EXPECT_EQ(lesson.m_nPos, q + 1);
    const int row = lesson.CurrentRow();
    judged[lesson.Rows().GetItemText(row, 0).str()] = rightAnswers[q];
    // Picks a letter that is wrong for sure: "A", or "B" when "A" is the right one.
    const CString wrong = lesson.m_strCorrect == "A" ? "B" : "A";
    lesson.CheckAnswer(nullptr, rightAnswers[q] ? lesson.m_strCorrect : wrong);
    // Columns 5, 6 and 7 hold the mark, how often the word was asked and how often it was answered
    // right. They change in the row of the question just judged, whose number was taken before the
    // answer because CheckAnswer moves on.
    EXPECT_EQ(lesson.Rows().GetItemText(row, 5), rightAnswers[q] ? "MEM" : "FGT");
    EXPECT_EQ(lesson.Rows().GetItemText(row, 6), "1");
    EXPECT_EQ(lesson.Rows().GetItemText(row, 7), rightAnswers[q] ? "1" : "0");
    EXPECT_EQ(lesson.Rows().GetItemText(row, 9).GetLength(), 19);
  }
  EXPECT_EQ(lesson.m_nRight, 3);
  EXPECT_EQ(lesson.m_nWrong, 2);
  EXPECT_EQ(lesson.m_bFinished, 1);
  EXPECT_EQ(lesson.m_nPos, 6);
  // An answer after the end changes nothing.
  lesson.CheckAnswer(nullptr, "A");
  EXPECT_EQ(lesson.m_nRight + lesson.m_nWrong, 5);
  // "重做": the same order from the first question, counts at 0.
  lesson.RestartGroup();
  // The restart resets the lesson's own counts but not those in the rows: after a second pass the
  // records below show 2 askings for each word.
  EXPECT_EQ(lesson.m_order, order);
  EXPECT_EQ(lesson.m_nPos, 1);
  EXPECT_EQ(lesson.m_nRight + lesson.m_nWrong + lesson.m_bFinished, 0);
  for (int q = 0; q < 5; ++q) lesson.CheckAnswer(nullptr, lesson.m_strCorrect);
  // Into the next group: the last pass's marks go to the forgotten words and the records.
  lesson.ChangeGroup(2);
  EXPECT_EQ(lesson.m_nGroup, 2);
  EXPECT_EQ(lesson.Rows().GetItemText(0, 0), "w6");
  const auto shown = Table("LED", "aaccount");
  const auto right = Table("LED", "caccount");
  EXPECT_EQ(shown.size(), 5u);
  // The first pass had 3 right and 2 wrong, the second 5 right. A word right in both is saved with
  // 2 right answers of 2, a word missed at first with 1 of 2.
  for (const auto& [word, count] : shown) {
    EXPECT_EQ(count, "2") << word;
    EXPECT_EQ(right.at(word), judged[word] ? "2" : "1") << word;
  }
  // Empty although two words were missed in the first pass: the second pass overwrote their marks,
  // and the marks standing when the group is left decide.
  EXPECT_TRUE(Table("遗忘词", "fcount").empty());
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(TestLessonsTest, WithoutForgottenWordsTableTheRecordsAreStillSaved) {
  _ConnectionPtr conn = Learner();
  conn->Execute(_bstr_t("DROP TABLE 遗忘词"), nullptr, adCmdText);
  conn->Close();
  CString title = "选择词义";
  Open<CQMTL6> lesson(app, learner, &title);
  lesson.m_dwAnswerPauseMs = 0;
  lesson.StartTest();
  while (!lesson.m_bFinished) lesson.CheckAnswer(nullptr, "C");
  lesson.ChangeGroup(2);
  // Exactly one box, and the records are there all the same: the failure of the first save step
  // must not stop the second.
  EXPECT_EQ(boxes, std::vector<std::string>{"提示:无法打开遗忘词表。"});
  EXPECT_EQ(Table("LED", "aaccount").size(), 5u);
}

TEST_F(TestLessonsTest, ListeningSkipsWordsThatCannotBeHeard) {
  struct Case {
    const char* name;
    // Only a result of 1 gets a question asked in these cases; 0, 2 and -5 are passed over. In the
    // first case the third word is skipped, which leaves 4 questions of 5.
    std::vector<int> results;  // per question, in asking order
    int asked;
  } cases[] = {
      {"new, replayed, no clip", {1, 1, 2, 1, 1}, 4},
      {"nothing playable", {2, 2, 2, 2, 2}, 0},
      {"sound off", {0, 0, 0, 0, 0}, 0},
      {"last one unplayable", {1, 1, 1, 1, -5}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString title = "听力测试";
    CQMTL6 lesson(app, learner, &title);
    lesson.m_dwAnswerPauseMs = 0;
    size_t played = 0;
    // Results are handed out in order of the calls, and the last one repeats if more calls come,
    // so the index cannot run past the vector.
    lesson.m_playWord = [&](const CString&) { return c.results[std::min(played++, c.results.size() - 1)]; };
    lesson.StartTest();
    int asked = 0;
    while (!lesson.m_bFinished) {
      ++asked;
      lesson.CheckAnswer(nullptr, lesson.m_strCorrect);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(lesson.m_nRight, c.asked);
    // Skipped words use up their position too: the lesson ends at 6, one past the fifth, whether 4
    // questions were asked or none.
    EXPECT_EQ(lesson.m_nPos, 6);
  }
  // Many unplayable words end in a loop, not one call deeper per word.
  CString title = "听力测试";
  // 2000 rows with different meanings, none of which can be played. One call of BuildQuestion has
  // to pass over them all and stop at position 2001 with the end flag set.
  CQMTL6 lesson(app, learner, &title);
  lesson.m_nKind = kKindListening;
  CLessonWordList& rows = lesson.Rows();
  for (int i = 0; i < 2000; ++i) rows.SetItemText(rows.InsertItem(i, "w"), 1, CString(std::to_string(i).c_str()));
  lesson.m_nQuestions = 2000;
  lesson.m_playWord = [](const CString&) { return CWordSound::kNoSoundLibrary; };
  lesson.ShuffleQuestionOrder();
  lesson.m_nPos = 1;
  lesson.BuildQuestion();
  EXPECT_EQ(lesson.m_bFinished, 1);
  EXPECT_EQ(lesson.m_nPos, 2001);
}

TEST_F(TestLessonsTest, ListeningPlaysTheWordBeforeDrawingTheOptionEffects) {
  CString title = "听力测试";
  CQMTL6 lesson(app, learner, &title);
  // The generator starts afresh at the play: the four option effects follow it.
  lesson.m_playWord = [](const CString&) {
    srand(99);
    return 1;
  };
  lesson.StartTest();
  // This must be the fifth number after srand(99), the first four having gone to the options. Had
  // any of them been drawn before the play, the restart of the generator would have wiped it out
  // and an earlier number would come here.
  const int next = rand();
  srand(99);
  for (int effect = 0; effect < 4; ++effect) rand();
  EXPECT_EQ(next, rand());
}

TEST_F(TestLessonsTest, TheGroupBoxStartsTheGroupOverWithoutSavingItsMarks) {
  CString title = "选择词义";
  CQMTL6 lesson(app, learner, &title);
  lesson.m_dwAnswerPauseMs = 0;
  lesson.StartTest();
  // One wrong and one right answer leave both kinds of mark in the rows, so the reload has
  // something to lose and either table would show a save.
  lesson.CheckAnswer(nullptr, lesson.m_strCorrect == "A" ? "B" : "A");
  lesson.CheckAnswer(nullptr, lesson.m_strCorrect);
  lesson.OnGoToGroup();  // no box window: its empty text reloads the current group
  EXPECT_EQ(lesson.m_nGroup, 1);
  EXPECT_EQ(lesson.m_nPos, 1);
  EXPECT_EQ(lesson.m_nRight + lesson.m_nWrong + lesson.m_bFinished, 0);
  // Asked count back at 0: the rows were loaded anew, unlike a restart of the group, which keeps
  // them.
  EXPECT_EQ(lesson.Rows().GetItemText(lesson.CurrentRow(), 6), "0");
  EXPECT_TRUE(Table("LED", "aaccount").empty());
  EXPECT_TRUE(Table("遗忘词", "fcount").empty());
}

TEST_F(TestLessonsTest, AnEmptyGroupEndsAtOnceAndAMissingFillerTableIsReported) {
  _ConnectionPtr conn = Learner();
  conn->Execute(_bstr_t("DELETE FROM userindex"), nullptr, adCmdText);
  conn->Close();
  CString title = "选择词义";
  CQMTL6 lesson(app, learner, &title);
  // With no index rows the group has no words, so the lesson must be finished as soon as it
  // starts, with no question built.
  lesson.StartTest();
  EXPECT_EQ(lesson.m_nQuestions, 0);
  EXPECT_EQ(lesson.m_bFinished, 1);
  Canvas canvas;
  lesson.Draw(&canvas.dc);  // no bar, no division by zero

  // The library is changed between two starts of the same lesson object, so the second StartTest
  // has to read group size, index and fillers afresh. A group of 3 is chosen because it needs 5
  // fillers from the table that is now gone.
  _ConnectionPtr lib = OpenConnection(dir.Program("zaz\\wordlib.mdb").str(), wordlib::kWordLibraryPassword);
  lib->Execute(_bstr_t("DROP TABLE tf600"), nullptr, adCmdText);
  lib->Close();
  SetOrder("按书中顺序", 3);
  conn = Learner();
  conn->Execute(_bstr_t("INSERT INTO userindex (ID, SID) VALUES (1, 1), (2, 2), (3, 3)"), nullptr, adCmdText);
  conn->Close();
  boxes.clear();
  lesson.m_dwAnswerPauseMs = 0;
  lesson.StartTest();
  EXPECT_EQ(boxes, std::vector<std::string>{"提示:无法打开tf600表。"});
  EXPECT_EQ(lesson.m_nQuestions, 3);
  while (!lesson.m_bFinished) lesson.CheckAnswer(nullptr, lesson.m_strCorrect);
  // Three words with three different meanings can still be asked and judged without fillers, only
  // with fewer options than four.
  EXPECT_EQ(lesson.m_nRight, 3);
}

TEST_F(TestLessonsTest, TheJudgedAnswerIsOnShowDuringThePause) {
  CString title = "选择单词";
  CQMTL6 lesson(app, learner, &title);
  lesson.StartTest();
  for (bool right : {true, false}) {
    Canvas canvas;
    const COLORREF colour = right ? kRightColour : kWrongColour;
    int seen = 0;
    // Counted from inside the pause, while CheckAnswer is still running. The pause length is left
    // at its default here, and the log must show a single pause of 600 ms.
    duringSleep = [&] { seen = canvas.Count(CRect(193, 119, 648, 145), colour); };
    slept.clear();
    lesson.CheckAnswer(&canvas.dc, right ? lesson.m_strCorrect : CString(lesson.m_strCorrect == "A" ? "B" : "A"));
    EXPECT_EQ(slept, std::vector<DWORD>{600});
    EXPECT_GT(seen, 10) << right;
  }
  // The hook still refers to the canvas and counter of the last round, which are gone; clearing it
  // keeps a later pause from touching them.
  duringSleep = nullptr;
}

// ---- dictation ----------------------------------------------------------------------------

TEST_F(TestLessonsTest, DictationComparesTheWholeTextExactly) {
  // These values index the `typed` array below, so both must stay in the same order. For the word
  // "w3" they give "w3", "W3", "w3 " and an empty text.
  enum Typed { kSame, kCapital, kTrailingBlank, kEmpty };
  struct Case {
    Typed typed;
    int right, wrong;
  } cases[] = {{kSame, 1, 0}, {kCapital, 0, 1}, {kTrailingBlank, 0, 1}, {kEmpty, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CString title = "单词听写";
    CQMTL7 lesson(app, learner, &title);
    lesson.m_dwJudgedPauseMs = 0;
    lesson.m_playWord = [](const CString&) { return 1; };
    lesson.StartDictation();
    EXPECT_EQ(lesson.m_nKind, kKindDictation);
    const CString word = lesson.Rows().GetItemText(lesson.CurrentRow(), 0);
    const CString typed[] = {word, "W" + word.Mid(1), word + " ", ""};
    // There is no window, so the text is put straight into the box's string, where the lesson
    // reads it when Enter is handled.
    lesson.AnswerBox()->m_strText = typed[c.typed];
    lesson.OnAnswerEntered(nullptr);
    EXPECT_EQ(lesson.m_nRight, c.right);
    EXPECT_EQ(lesson.m_nWrong, c.wrong);
    // An empty box is not judged at all: no count changes and the position stays at 1, while a
    // right or wrong answer moves it to 2.
    EXPECT_EQ(lesson.m_nPos, c.right + c.wrong + 1);
  }
}

TEST_F(TestLessonsTest, DictationEndsAtOnceWhenNoWordCanBeHeardAndIgnoresEnterAfterTheEnd) {
  CString title = "单词听写";
  CQMTL7 lesson(app, learner, &title);
  lesson.m_dwJudgedPauseMs = 0;
  lesson.m_playWord = [](const CString&) { return 0; };
  lesson.StartDictation();
  EXPECT_EQ(lesson.m_bFinished, 1);
  EXPECT_EQ(lesson.m_nRight, 0);
  lesson.AnswerBox()->m_strText = "w1";
  lesson.OnAnswerEntered(nullptr);
  EXPECT_EQ(lesson.m_nRight + lesson.m_nWrong, 0);
  // No hints once the group is done.
  lesson.m_bShowMeaning = lesson.m_bShowSymbol = 1;
  // Both hints are switched on, so the empty area below can only come from the end flag, not from
  // the switches.
  Canvas canvas;
  lesson.Draw(&canvas.dc);
  EXPECT_EQ(canvas.Count(CRect(236, 210, 482, 290), RGB(0, 0, 0)), 0);
}

TEST_F(TestLessonsTest, HintSwitchesAreKeptInTheLessonsSection) {
  CString title = "单词听写";
  CQMTL7 lesson(app, learner, &title);
  lesson.m_playWord = [](const CString&) { return 1; };
  lesson.StartDictation();
  EXPECT_EQ(lesson.m_bShowMeaning + lesson.m_bShowSymbol, 0);
  lesson.m_bShowMeaning = 1;
  lesson.SaveSettings("QMTL7");
  // A second lesson for the same learner stands for the next visit; it shares no state with the
  // first but what was saved. Only the switch that was turned on may come back as 1.
  CQMTL7 next(app, learner, &title);
  next.m_playWord = [](const CString&) { return 1; };
  next.StartDictation();
  EXPECT_EQ(next.m_bShowMeaning, 1);
  EXPECT_EQ(next.m_bShowSymbol, 0);
  Canvas canvas;
  next.Draw(&canvas.dc);
  EXPECT_GT(canvas.Count(CRect(236, 210, 482, 239), RGB(0, 0, 0)), 0);  // the meaning hint
}

// ---- the missing-letter drill -------------------------------------------------------------

TEST_F(TestLessonsTest, TheDrillBlanksOnlyLettersAtCharacterStarts) {
  const std::vector<std::string> blankable = {"x-ray", "ice cream", "T-shirt", "ab", "\xD6\xD0x\xB9\xFA"};
  for (const std::string& word : blankable)
    for (int k = 0; k < static_cast<int>(word.size()); ++k) {
      // isalpha must not be given a negative value, and a plain char above 0x7F may be one, hence
      // the cast.
      const unsigned char c = static_cast<unsigned char>(word[static_cast<size_t>(k)]);
      bool letter = std::isalpha(c) != 0;
      // In this word the letter x stands at index 2 between two double-byte characters; bytes 0,
      // 1, 3 and 4 belong to those.
      if (word[0] == '\xD6' && k != 2) letter = false;  // inside the two Chinese characters
      EXPECT_EQ(CQMTL8::CanBlank(word.c_str(), k), letter) << word << " " << k;
    }
  // "中a": the trail byte 0xD0 is no letter, but "\xB0\x61" would make "a" look like one.
  EXPECT_FALSE(CQMTL8::CanBlank("\xB0\x61", 1));
}

TEST_F(TestLessonsTest, TheDrillSkipsWordsWithoutLettersAndRedrawsAFirstBlankInAlphabeticalOrder) {
  CString title = "单词拼写";
  CQMTL8 lesson(app, learner, &title);
  lesson.m_dwJudgedPauseMs = 0;
  lesson.StartTypingDrill();
  CLessonWordList& rows = lesson.Rows();
  rows.DeleteAllItems();
  for (const char* word : {"1990", "\xD6\xD0\xB9\xFA", "a", "x-ray"}) rows.InsertItem(rows.GetItemCount(), word);
  lesson.m_nQuestions = 4;
  // The identity order makes position p ask row p - 1, so ending at position 4 means that "x-ray"
  // was reached. The three words before it were passed over, "a" among them although it is a
  // letter.
  lesson.m_order = {0, 1, 2, 3};
  for (const char* order : {"按书中顺序", "按字典升序"}) {
    lesson.m_strOrder = order;
    for (unsigned seed = 1; seed <= 200; ++seed) {
      srand(seed);
      lesson.m_nPos = 1;
      lesson.m_bFinished = 0;
      lesson.BuildQuestion();
      ASSERT_EQ(lesson.m_nPos, 4);
      ASSERT_NE(lesson.m_nBlank, 1);
      // The same draws by hand: a first 0 is drawn again in the alphabetical order.
      srand(seed);
      // "x-ray" has 5 bytes, so draws are taken modulo 5, and index 1, the hyphen, is drawn again.
      // In the alphabetical order a first 0 is replaced by one more draw, which stands even if it
      // is 0 too; this makes a blank at the first letter rarer.
      int k;
      do {
        k = rand() % 5;
        if (k == 0 && std::string(order) == "按字典升序") k = rand() % 5;
      } while (k == 1);
      ASSERT_EQ(lesson.m_nBlank, k) << order << " " << seed;
    }
  }
}

TEST_F(TestLessonsTest, TheDrillPacesKeysAndTakesOnlyTheExactLetter) {
  LONGLONG now = 0;
  // The drill reads its time from `now`, which the test sets by hand, so the pacing is exact and
  // nothing really waits.
  PerformanceCounter counter{[&now] { return now; }, 1000, [](DWORD) {}};
  CString title = "单词拼写";
  CQMTL8 lesson(app, learner, &title, nullptr, counter);
  lesson.m_dwJudgedPauseMs = 0;
  lesson.StartTypingDrill();
  // Tells whether the key was judged, right or wrong, by the sum of both counts; a key that is
  // ignored leaves the sum as it was.
  auto press = [&](LONGLONG at, char key) {
    now = at;
    const int before = lesson.m_nRight + lesson.m_nWrong;
    lesson.OnChar(static_cast<unsigned char>(key), 1, 0, nullptr);
    return lesson.m_nRight + lesson.m_nWrong > before;
  };
  const char expected = lesson.m_chExpected;
  EXPECT_FALSE(press(1044, expected));  // too soon, and the wait goes on from 0
  EXPECT_TRUE(press(1046, static_cast<char>(std::toupper(expected))));  // taken, and wrong: case counts
  EXPECT_EQ(lesson.m_nWrong, 1);
  // 2100 is 1054 after the last key taken, so the time would allow it; only the character is
  // refused.
  EXPECT_FALSE(press(2100, '-'));  // not a letter
  // The expected letter is read again because the wrong answer before has moved the drill to
  // another word.
  EXPECT_TRUE(press(3200, lesson.m_chExpected));
  EXPECT_EQ(lesson.m_nRight, 1);
}

TEST_F(TestLessonsTest, TheTypedLetterLandsAtTheBlank) {
  CString title = "单词拼写";
  CQMTL8 lesson(app, learner, &title);
  lesson.m_playWord = [](const CString&) { return 1; };
  lesson.StartTypingDrill();
  // A longer word, so that the blank may stand anywhere.
  srand(4);
  // The loaded words have one letter and a digit, so their blank can stand only at 0. The question
  // is built again for the new text, with the generator seeded so that the blank is the same on
  // each run.
  lesson.Rows().SetItemText(lesson.CurrentRow(), 0, "banana");
  lesson.BuildQuestion();
  Canvas canvas;
  lesson.Draw(&canvas.dc);
  // Read after Draw: the width of the letters before the blank, which is 0 exactly when the first
  // letter is blanked.
  CSize prefix = lesson.m_sizePrefix;
  EXPECT_EQ(prefix.cx == 0, lesson.m_nBlank == 0);
  Canvas judged;
  int seen = 0;
  // Where the typed letter should begin: the word's left edge plus the width before the blank. The
  // 12 columns from here must hold its ink, and nothing left of them may have its colour, which
  // would mean the letter was drawn too early in the word.
  const int x = lesson.m_rcWord.left + prefix.cx + 1;
  duringSleep = [&] { seen = judged.Count(CRect(x, 260, x + 12, 300), kRightColour); };
  lesson.CheckAnswer(&judged.dc, lesson.Rows().GetItemText(lesson.CurrentRow(), 0));
  EXPECT_GT(seen, 5);
  EXPECT_EQ(judged.Count(CRect(0, 0, x, 600), kRightColour), 0);
  duringSleep = nullptr;
}

// ---- smart spelling -----------------------------------------------------------------------

TEST_F(TestLessonsTest, SmartSpellingQueuesMissedWordsFurtherOn) {
  CString title = "智能拼写";
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    srand(seed);
    CQMTL9 lesson(app, learner, &title);
    lesson.m_dwRightPauseMs = lesson.m_dwMissPauseMs = 0;
    lesson.StartSpelling();
    ASSERT_EQ(lesson.m_queue.size(), 5u);
    // Queue entries are row numbers. The front is the word being asked; it leaves the queue when
    // it is spelled right.
    const short first = lesson.m_queue.front();
    const CString word = lesson.m_strWord;
    lesson.CheckAnswer(nullptr, "nonsense");
    ASSERT_EQ(lesson.m_queue.size(), 6u);
    EXPECT_EQ(lesson.m_queue.front(), first);
    // The missed word stays in front and a copy goes in 3 or 4 places further on. With rows 0 to 4
    // a miss of 0 gives 0,1,2,0,3,4 or 0,1,2,3,0,4.
    EXPECT_TRUE(lesson.m_queue[3] == first || lesson.m_queue[4] == first);
    lesson.CheckAnswer(nullptr, "again wrong");  // the same presentation: no second copy
    EXPECT_EQ(lesson.m_queue.size(), 6u);
    lesson.CheckAnswer(nullptr, "  " + word + " ");
    // Spell right until the copy comes back, then miss it again.
    while (lesson.m_queue.front() != first) lesson.CheckAnswer(nullptr, lesson.m_strWord);
    // From 0,1,2,0,3,4 the right answers leave 0,3,4, so `left` is 3. A second miss adds two
    // copies, and both places lie past the end, so they are appended at 3 and 4.
    const size_t left = lesson.m_queue.size();
    lesson.CheckAnswer(nullptr, "wrong");
    std::vector<size_t> copies;
    for (size_t i = 1; i < lesson.m_queue.size(); ++i)
      if (lesson.m_queue[i] == first) copies.push_back(i);
    // The queue is short: both copies are clamped to its end.
    EXPECT_EQ(copies, (std::vector<size_t>{left, left + 1}));
    EXPECT_EQ(lesson.Rows().GetItemText(first, 5), "2");
  }
  // With a long queue the second miss places its copies at 4..6 and 10..18 after.
  srand(9);
  CQMTL9 lesson(app, learner, &title);
  lesson.m_dwRightPauseMs = lesson.m_dwMissPauseMs = 0;
  lesson.StartSpelling();
  // 40 entries leave room for both places, the furthest being 6 + 18 = 24, so nothing is clamped.
  // Row 0 in front with "1" in its miss column makes this its second miss, and the flag is set by
  // hand because no new question was presented.
  lesson.m_queue.assign(40, 1);
  lesson.m_queue[0] = 0;
  lesson.Rows().SetItemText(0, 5, "1");
  lesson.m_bRequeueAllowed = 1;
  lesson.RequeueWord();
  std::vector<size_t> copies;
  for (size_t i = 1; i < lesson.m_queue.size(); ++i)
    if (lesson.m_queue[i] == 0) copies.push_back(i);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_TRUE(copies[0] >= 4 && copies[0] <= 6) << copies[0];
  EXPECT_TRUE(copies[1] - copies[0] >= 10 && copies[1] - copies[0] <= 18) << copies[1];
}

TEST_F(TestLessonsTest, SmartSpellingCountsAPassAndBoundsItsQueue) {
  CString title = "智能拼写";
  CQMTL9 lesson(app, learner, &title);
  lesson.m_dwRightPauseMs = lesson.m_dwMissPauseMs = 0;
  lesson.StartSpelling();
  for (int q = 0; q < 5; ++q) {
    // Each right answer takes one entry out and adds one to the count, so with no misses their sum
    // stays 5.
    EXPECT_EQ(lesson.m_queue.size() + lesson.m_nRight, 5u);
    EXPECT_EQ(lesson.m_nRight + 1, q + 1);
    lesson.CheckAnswer(nullptr, lesson.m_strWord);
  }
  EXPECT_EQ(lesson.m_bFinished, 1);
  EXPECT_TRUE(lesson.m_queue.empty());

  // One word missed 30 times over: the queue stays within its bound.
  CQMTL9 stubborn(app, learner, &title);
  stubborn.m_dwRightPauseMs = stubborn.m_dwMissPauseMs = 0;
  stubborn.StartSpelling();
  const short first = stubborn.m_queue.front();
  for (int miss = 0; miss < 30; ++miss) {
    // A presentation allows one requeue only; setting the flag again makes each of the 30 misses
    // count as a new one. At two copies a miss from the second on, the 5 words would grow to 5 + 1
    // + 58 = 64 entries, well past the bound.
    stubborn.m_bRequeueAllowed = 1;
    stubborn.CheckAnswer(nullptr, "wrong");
    EXPECT_LE(stubborn.m_queue.size(), 50u);
    EXPECT_EQ(stubborn.m_queue.front(), first);
  }
  // The miss count goes on rising even when the queue can take no more copies.
  EXPECT_EQ(stubborn.Rows().GetItemText(first, 5), "30");
}

TEST_F(TestLessonsTest, TheDrillsKeepTheLastWordOnShowUnderTheBooksName) {
  // The rightmost inked column of the title line, where the book's name "b" stands.
  auto titleEnd = [](Canvas& canvas) {
    // Stays 0 if nothing is drawn there, which the lower limit checked below would catch.
    int end = 0;
    for (int y = 15; y < 45; ++y)
      for (int x = 175; x < 500; ++x)
        if ((canvas.dc.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) end = std::max(end, x);
    return end;
  };
  CString title = "智能拼写";
  CQMTL9 spelling(app, learner, &title);
  spelling.m_dwRightPauseMs = spelling.m_dwMissPauseMs = 0;
  spelling.StartSpelling();
  while (!spelling.m_bFinished) spelling.CheckAnswer(nullptr, spelling.m_strWord);
  Canvas spelled;
  spelling.Draw(&spelled.dc);
  EXPECT_GT(spelled.Count(CRect(230, 255, 410, 270), RGB(0, 0, 0)), 0) << "the last meaning";
  const int end = titleEnd(spelled);
  // The name is the single letter "b" starting at 175, so its ink must end within 18 pixels.
  // Anything longer in the title line would reach further right.
  EXPECT_TRUE(end > 175 && end < 175 + 18) << end;

  title = "单词拼写";
  CQMTL8 drill(app, learner, &title);
  drill.m_playWord = [](const CString&) { return 1; };
  drill.StartTypingDrill();
  while (!drill.m_bFinished) drill.CheckAnswer(nullptr, drill.Rows().GetItemText(drill.CurrentRow(), 0));
  Canvas drilled;
  drill.Draw(&drilled.dc);
  EXPECT_GT(drilled.Count(CRect(216, 262, 500, 300), RGB(0, 0, 0)), 0) << "the last blanked word";
  EXPECT_LT(titleEnd(drilled), 175 + 18);
}

TEST_F(TestLessonsTest, SmartSpellingIgnoresCaseUnlessTheSwitchIsOn) {
  CString title = "智能拼写";
  for (int caseSensitive : {0, 1}) {
    CQMTL9 lesson(app, learner, &title);
    lesson.m_dwRightPauseMs = lesson.m_dwMissPauseMs = 0;
    lesson.StartSpelling();
    // In this lesson this switch makes the comparison mind case, whatever its name says; dictation
    // uses the same field for its meaning hint.
    lesson.m_bShowMeaning = caseSensitive;
    CString upper = lesson.m_strWord;
    upper.MakeUpper();
    // The blank and the tab around the word are trimmed before the comparison, so for "w1" only
    // the difference between "W1" and "w1" decides.
    lesson.CheckAnswer(nullptr, " " + upper + "\t");
    EXPECT_EQ(lesson.m_nRight, caseSensitive ? 0 : 1);
  }
}

TEST_F(TestLessonsTest, TheLetterCheckMarksWrongAndMissingLettersInRed) {
  CString title = "智能拼写";
  CQMTL9 lesson(app, learner, &title);
  lesson.m_strWord = "apple";
  Canvas canvas;
  // Letters are compared place by place, not aligned: a and p match, then l stands against p and e
  // against l, and the fifth letter is missing. Cells 0 and 1 are therefore normal and 2 to 4 red.
  lesson.DrawLetterCheck(&canvas.dc, "aple");
  const int top = lesson.m_rcAnswer.bottom - 36;
  // Letters stand in cells 13 pixels wide from the left edge of the answer area; cell 2 covers
  // columns 26 to 38.
  auto cell = [&](int i, COLORREF colour) {
    return canvas.Count(CRect(lesson.m_rcAnswer.left + 13 * i, top, lesson.m_rcAnswer.left + 13 * i + 13, top + 26),
                        colour);
  };
  // Colour values hold blue, green, red from the high byte down, so 0x0000FF is pure red.
  const COLORREF normal = 0x370537, red = 0x0000FF;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Both colours are checked in each cell, so a letter drawn in the wrong colour, or in both,
    // fails as well as a missing one.
    EXPECT_EQ(cell(i, normal) > 0, i < 2);
    EXPECT_EQ(cell(i, red) > 0, i >= 2);
  }
}

}  // namespace
