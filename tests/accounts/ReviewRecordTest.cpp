/*
 * Checks how a lesson's word list becomes the learner's review records and when a word falls due
 * next. Save sets the study kind, book and connection, then runs UpdateWordRecord; Records reads
 * the LED table back by word. The table lives through a whole case, so later saves build on
 * earlier ones. Save names an ini file that the cases do not write, so the default intervals T0 to
 * T5 hold: 1, 2, 3, 5, 8 and 13 days.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "accounts/PoLED.h"
#include "platform/base/MessageBox.h"
#include "tests/accounts/AccountsTestSupport.h"
#include "tests/accounts/TestLearnerApp.h"
#include "tests/support/TestText.h"

namespace {

// One word-list row: word, meaning, symbol, three unused columns, appeared,
// correct, rating, study time.
std::vector<std::string> Row(const std::string& word, const std::string& time, const std::string& rating = "本次未评价",
                             const std::string& appeared = "0", const std::string& correct = "0") {
  // Meaning and symbol are made from the word ("apple-意思", "[apple]"), so a case can tell which
  // row a stored field came from. The defaults describe a word not rated this time, with both
  // counters at 0.
  return {word, word + "-意思", "[" + word + "]", "", "", "", appeared, correct, rating, time};
}

// Reads through at(), so a misspelled column name throws instead of adding an empty field that
// might match an expected "".
struct Record {
  std::map<std::string, std::string> f;
  const std::string& operator[](const std::string& name) const { return f.at(name); }
};

// Every LED record by word, its fields as text.
std::map<std::string, Record> Records(const LearnerDatabase& db) {
  // A slot not yet filled reads as "", which is what the cases compare with.
  static const char* const names[] = {"word", "symbol", "meaning", "bookname", "aaccount", "caccount", "degree",
                                      "time0", "time1", "time2", "time3", "time4", "time5", "time6", "time7",
                                      "nexttime"};
  std::map<std::string, Record> out;
  _RecordsetPtr rs = db.Table("LED");
  for (; !rs->adoEOF; rs->MoveNext()) {
    Record r;
    for (const char* n : names) r.f[n] = VariantToCString(rs->GetCollect(n)).str();
    // Keyed by the exact word: two records of the same word would fold into one entry here, so a
    // case about duplicates has to count the table's rows itself.
    out[r["word"]] = r;
  }
  return out;
}

// The test framework builds a new fixture for each case, so each starts with its own database and
// application object.
class ReviewRecords : public ::testing::Test {
 protected:
  // Runs one save step as a lesson does.
  // Runs one save step as a lesson does, in the lesson's order of calls; the
  // study kind is the application's.
  int Save(const RowList& list, const char* kind, const char* book = "四级&&cet4") {
    app.iniPath = db.File("none.ini").c_str();
    app.studyKind = kind;
    // A new CPoLED for each save, as for a separate lesson; what an earlier save did is seen
    // through the table.
    CPoLED led;
    led.SetBookName(book);
    led.SetConnection(db.Connection());
    return led.UpdateWordRecord(&list);
  }
  int Save(const std::vector<std::string>& row, const char* kind) {
    RowList list;
    list.rows = {row};
    return Save(list, kind);
  }
  TestLearnerApp app;
  LearnerDatabase db;
};

// A missing key keeps its default, and keys outside [EBHS] do not count. A key that is present is
// read as a leading number: "7days" gives 7, "abc" and an empty value give 0, "-2" stays negative,
// and 99999999999 stops at 2147483647.
TEST(ReviewIntervals, DefaultsAndOverridesFromTheIniFile) {
  LearnerDatabase db;
  struct Case {
    const char* ini;
    int t[6];
  } cases[] = {
      {nullptr, {1, 2, 3, 5, 8, 13}},
      {"[EBHS]\nOther=4\n[Else]\nT0=9\n", {1, 2, 3, 5, 8, 13}},
      {"[EBHS]\nT0=4\nT2=7days\nT3=abc\nT5=-2\n", {4, 2, 7, 0, 8, -2}},
      {"[EBHS]\nT0=\nT1=+6\nT4=99999999999\n", {0, 6, 3, 5, 2147483647, 13}},
  };
  for (const Case& c : cases) {
    std::string path = db.File("mavlen.ini");
    // The cases share one path, so the earlier file goes first; the "no file" case really has
    // none.
    std::filesystem::remove(path);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // CPoLED is built on the next line.
    if (c.ini) std::ofstream(path) << c.ini;
    CPoLED led(CString(path.c_str()));
    for (int n = 0; n < 6; ++n) EXPECT_EQ(led.GetInterval(n), c.t[n]) << (c.ini ? c.ini : "no file") << " T" << n;
  }
}

// Slot 0 adds T0, one day: 30 March becomes 31 March. Slot 5 adds 13 days and gives 12 April. The
// time of day, 21:15:07, is carried over unchanged.
TEST(ReviewIntervals, NextReviewTimeAddsWholeDaysOfTheSlot) {
  LearnerDatabase db;
  CPoLED led(CString(db.File("none.ini").c_str()));
  COleDateTime d(2026, 3, 30, 21, 15, 7);
  // Slots 6 and 7 (the 6th and 7th reviews) keep the last interval.
  const char* expected[] = {"2026-03-31 21:15:07", "2026-04-01 21:15:07", "2026-04-02 21:15:07",
                            "2026-04-04 21:15:07", "2026-04-07 21:15:07", "2026-04-12 21:15:07",
                            "2026-04-12 21:15:07", "2026-04-12 21:15:07"};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(led.NextReviewTime(d, k).Format("%Y-%m-%d %H:%M:%S").str(), expected[k]) << k;
}

// In a table that already has records, a review ignores unknown words; an empty table takes them
// even for the review kind. Rows with time "0" or an unreadable time are skipped without failing
// the save, so four rows give two records and the result is still 1.
TEST_F(ReviewRecords, EmptyTableTakesEveryStudiedRowAsNewWhateverTheKind) {
  RowList list;
  list.rows = {Row("apple", "2026-05-01 10:00:00", "3", "4", "2"), Row("bank", "0"),
               Row("cat", "2026-05-01 10:05:00", "本次未评价", "1", "1"), Row("dog", "not a time")};
  ASSERT_EQ(Save(list, "复习"), 1);
  auto r = Records(db);
  ASSERT_EQ(r.size(), 2u);  // bank was not studied; dog's time does not read
  const Record& apple = r["apple"];
  EXPECT_EQ(apple["symbol"], "[apple]");
  EXPECT_EQ(apple["meaning"], "apple-意思");
  EXPECT_EQ(apple["bookname"], "四级&&cet4");
  EXPECT_EQ(apple["aaccount"], "4");
  EXPECT_EQ(apple["caccount"], "2");
  EXPECT_EQ(apple["degree"], "3");
  EXPECT_EQ(apple["time0"], "2026-05-01 10:00:00");
  EXPECT_EQ(apple["time1"], "");
  // Studied on 1 May at 10:00, plus T0 of one day.
  EXPECT_EQ(apple["nexttime"], "2026-05-02 10:00:00");
  EXPECT_EQ(r["cat"]["degree"], "0");  // unrated keeps the table's default
}

// This book name is not stored: the record's bookname stays empty, where an ordinary book such as
// "四级&&cet4" is kept in full.
TEST_F(ReviewRecords, SmartReviewRecordsHaveNoBookName) {
  RowList list;
  list.rows = {Row("apple", "2026-05-01 10:00:00")};
  ASSERT_EQ(Save(list, "复习", "智能复习"), 1);
  EXPECT_EQ(Records(db)["apple"]["bookname"], "");
}

// When a known word comes again as a first study, its counters, times and due time stay. Only a
// rating given this time replaces the old one, so apple goes from 2 to 5 while the unrated bank
// keeps 4.
TEST_F(ReviewRecords, FirstStudyOfAKnownWordOnlyChangesARatingGivenThisTime) {
  RowList first;
  first.rows = {Row("apple", "2026-05-01 10:00:00", "2", "3", "1"), Row("bank", "2026-05-01 10:00:00", "4")};
  ASSERT_EQ(Save(first, "初记"), 1);
  RowList again;
  again.rows = {Row("APPLE", "2026-05-09 08:00:00", "5", "9", "9"), Row("bank", "2026-05-09 08:00:00"),
                Row("cat", "2026-05-09 08:00:00", "6")};
  ASSERT_EQ(Save(again, "初记"), 1);
  auto r = Records(db);
  // Three records, not four: "APPLE" was matched to "apple" without regard to letter case.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r["apple"]["degree"], "5");
  EXPECT_EQ(r["apple"]["aaccount"], "3");
  EXPECT_EQ(r["apple"]["time0"], "2026-05-01 10:00:00");
  EXPECT_EQ(r["apple"]["time1"], "");
  EXPECT_EQ(r["apple"]["nexttime"], "2026-05-02 10:00:00");
  EXPECT_EQ(r["bank"]["degree"], "4");
  EXPECT_EQ(r["cat"]["time0"], "2026-05-09 08:00:00");
  EXPECT_EQ(r["cat"]["degree"], "6");
}

// The first save fills the table, so the rule for an empty table no longer applies. After that, a
// review of the unknown bank and a save of the known apple under the kind "复习0" both report
// success and change nothing.
TEST_F(ReviewRecords, OtherKindsAndUnknownWordsInAReviewWriteNothing) {
  ASSERT_EQ(Save(Row("apple", "2026-05-01 10:00:00"), "初记"), 1);
  ASSERT_EQ(Save(Row("bank", "2026-05-03 10:00:00"), "复习"), 1);
  ASSERT_EQ(Save(Row("apple", "2026-05-03 10:00:00", "4", "7", "7"), "复习0"), 1);
  auto r = Records(db);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r["apple"]["aaccount"], "0");
  EXPECT_EQ(r["apple"]["time1"], "");
}

// Due times are wall-clock dates plus whole days: a change to summer time
// inside the ladder (8 March 2026 in the second zone) moves no due hour.
class ReviewLadder : public ReviewRecords, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    const char* old = getenv("TZ");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    m_oldTz = old ? old : "";
    // Kept apart from the text, so that a TZ that was set but empty is restored as such and one
    // that was absent is removed again.
    m_hadTz = old != nullptr;
    setenv("TZ", GetParam(), 1);
    // Makes the C library take up the new zone now.
    tzset();
  }
  // The zone belongs to the whole process; left changed, it would reach the tests that run after
  // this one.
  void TearDown() override {
    if (m_hadTz) {
      setenv("TZ", m_oldTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::string m_oldTz;
  bool m_hadTz = false;
};

// One zone without summer time, and one where it starts on the second Sunday of March and ends on
// the first Sunday of November.
INSTANTIATE_TEST_SUITE_P(Zones, ReviewLadder, ::testing::Values("UTC0", "EST5EDT,M3.2.0,M11.1.0"));

// The steps depend on one another: each review is judged against the due time the step before it
// left, so they cannot be reordered or run alone. The next due time counts from the moment of
// study, not from the old due time: due on 12 January but studied on the 20th, the word is next
// due on the 28th, 8 days later.
TEST_P(ReviewLadder, OnScheduleReviewsClimbTheLadderThenRateNine) {
  ASSERT_EQ(Save(Row("apple", "2026-01-01 09:00:00"), "初记"), 1);
  struct Step {
    const char* studied;
    const char* rating;
    const char* slot;  // the slot filled, or null
    const char* next;
    const char* degree;
  } steps[] = {
      {"2026-01-02 09:00:00", "2", "time1", "2026-01-04 09:00:00", "2"},  // + T1
      {"2026-01-04 07:01:00", "本次未评价", "time2", "2026-01-07 07:01:00", "2"},  // 1 h 59 min early
      {"2026-01-07 10:00:00", "3", "time3", "2026-01-12 10:00:00", "3"},  // + T3
      {"2026-01-20 10:00:00", "4", "time4", "2026-01-28 10:00:00", "4"},  // late: still a step
      {"2026-01-28 10:00:00", "4", "time5", "2026-02-10 10:00:00", "4"},  // + T5
      {"2026-02-10 10:00:00", "5", "time6", "2026-02-23 10:00:00", "5"},  // past the ladder: T5 again
      {"2026-02-23 10:00:00", "5", "time7", "2026-03-08 10:00:00", "5"},
      {"2026-03-08 10:00:00", "3", nullptr, "2026-03-08 10:00:00", "9"},  // every slot used: kept as it is
  };
  int n = 0;
  for (const Step& s : steps) {
    std::string count = std::to_string(++n);
    ASSERT_EQ(Save(Row("apple", s.studied, s.rating, count, "1"), "复习"), 1);
    Record r = Records(db)["apple"];
    // The last step has no slot to check. With time7 filled, the due time stays at 8 March and the
    // rating becomes 9, although the lesson gave 3.
    if (s.slot) {
      EXPECT_EQ(r[s.slot], s.studied) << s.studied;
    }
    EXPECT_EQ(r["nexttime"], s.next) << s.studied;
    EXPECT_EQ(r["degree"], s.degree) << s.studied;
    EXPECT_EQ(r["aaccount"], count) << s.studied;  // the lesson's totals, not added
    EXPECT_EQ(r["time0"], "2026-01-01 09:00:00");
  }
}

// The margin is less than two hours: 07:00 for a word due at 09:00 is too early, while the
// ladder's step at 07:01 counts.
TEST_F(ReviewRecords, ReviewTwoHoursEarlyOnlyUpdatesCountersAndRating) {
  ASSERT_EQ(Save(Row("apple", "2026-01-01 09:00:00", "2"), "初记"), 1);
  // Due 2026-01-02 09:00:00.
  const char* early[] = {"2026-01-02 07:00:00", "2026-01-01 12:00:00"};
  for (const char* t : early) {
    ASSERT_EQ(Save(Row("apple", t, "4", "6", "5"), "复习"), 1);
    Record r = Records(db)["apple"];
    EXPECT_EQ(r["time1"], "") << t;
    EXPECT_EQ(r["nexttime"], "2026-01-02 09:00:00") << t;
    EXPECT_EQ(r["degree"], "4") << t;
    // The same totals are saved in both rounds; 6 after the second, not 12, shows that the
    // counters are replaced and not summed.
    EXPECT_EQ(r["aaccount"], "6") << t;
    EXPECT_EQ(r["caccount"], "5") << t;
  }
}

// Both ways to get 0: an empty list, which needs no table change, and a missing table, which is
// also told to the user in a box.
TEST_F(ReviewRecords, NothingToSaveOrNoTableReturnsZero) {
  RowList empty;
  EXPECT_EQ(Save(empty, "初记"), 0);
  db.Connection()->Execute("DROP TABLE LED", nullptr, adCmdText);
  std::vector<std::string> boxes;
  // Stands in for the real box, which would wait for an answer. It refers to the local list, so it
  // must be taken out again before the case ends.
  SetMessageBoxHandler([&](HWND, const char* text, const char* caption, UINT) {
    boxes.push_back(std::string(text) + "|" + caption);
    return IDOK;
  });
  EXPECT_EQ(Save(Row("apple", "2026-01-01 09:00:00"), "初记"), 0);
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"无法打开用户词汇表。|提示"});
}

// Neither apple row finds a record from an earlier save, so the second must be matched to the one
// the first has just made. The first row's rating, 3, is the one that stays.
TEST_F(ReviewRecords, AWordTwiceInTheFirstListGetsOneRecord) {
  RowList list;
  list.rows = {Row("apple", "2026-05-01 10:00:00", "3"), Row("bank", "2026-05-01 10:00:00"),
               Row("apple", "2026-05-01 10:02:00", "5")};
  ASSERT_EQ(Save(list, "初记"), 1);
  auto r = Records(db);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r["apple"]["degree"], "3");
  // Records would hide a second apple behind the first, so the table's rows are counted directly.
  _RecordsetPtr rs = db.Table("LED");
  int rows = 0;
  for (; !rs->adoEOF; rs->MoveNext()) ++rows;
  EXPECT_EQ(rows, 2);
}

// With a readable due time of 2 January 09:00, a review at 10:00 on 1 January would be 23 hours
// early and fill no slot. Without one it counts as a step: time1 is filled, and T1 of two days
// gives 3 January.
TEST_F(ReviewRecords, AnUnreadableDueTimeCountsAsOnSchedule) {
  ASSERT_EQ(Save(Row("apple", "2026-01-01 09:00:00"), "初记"), 1);
  for (const char* damaged : {"NULL", "''", "'garbage'"}) {
    // Emptying time1 along with the due time makes it the next free slot again, so the three
    // rounds start from the same state.
    db.Connection()->Execute(_bstr_t(std::string("UPDATE LED SET time1 = NULL, nexttime = ") + damaged), nullptr,
                             adCmdText);
    // Long before the stored due time would be: a step all the same.
    ASSERT_EQ(Save(Row("apple", "2026-01-01 10:00:00", "2"), "复习"), 1);
    Record r = Records(db)["apple"];
    EXPECT_EQ(r["time1"], "2026-01-01 10:00:00") << damaged;
    EXPECT_EQ(r["nexttime"], "2026-01-03 10:00:00") << damaged;
  }
}

TEST_F(ReviewRecords, ADatabaseErrorMidwayStopsAndKeepsTheRowsWritten) {
  // Puts one record in the table first, so the list below does not meet an empty table.
  ASSERT_EQ(Save(Row("seed", "2026-01-01 09:00:00"), "初记"), 1);
  // Lets the table grow to three records: seed, a and b go in, and the insert of c is refused with
  // the text "full".
  db.Connection()->Execute(
      "CREATE TRIGGER refuse_third BEFORE INSERT ON LED WHEN (SELECT count(*) FROM LED) >= 3 "
      "BEGIN SELECT RAISE(ABORT, 'full'); END",
      nullptr, adCmdText);
  std::vector<std::string> boxes;
  SetMessageBoxHandler([&](HWND, const char* text, const char* caption, UINT) {
    boxes.push_back(std::string(text) + "|" + caption);
    return IDOK;
  });
  RowList list;
  list.rows = {Row("a", "2026-01-02 09:00:00"), Row("b", "2026-01-02 09:00:00"), Row("c", "2026-01-02 09:00:00"),
               Row("d", "2026-01-02 09:00:00")};
  // The result is 0 although a and b were written: nothing is rolled back.
  EXPECT_EQ(Save(list, "初记"), 0);
  SetMessageBoxHandler(nullptr);
  // Exactly one box, carrying the database's own text. Going on to d would have met the trigger
  // again and shown a second.
  EXPECT_EQ(boxes, std::vector<std::string>{"full|警告"});
  auto r = Records(db);
  EXPECT_EQ(r.size(), 3u);
  EXPECT_EQ(r.count("b"), 1u);
  EXPECT_EQ(r.count("c"), 0u);
}

}  // namespace
