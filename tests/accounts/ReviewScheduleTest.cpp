/*
 * Checks the arithmetic that turns six review intervals into day numbers and back, their storage
 * in an ini file, and the SQL and list text made for a smart review. The day functions work on
 * plain arrays of six, so the tests pass pointers into a Six and compare whole arrays. The query
 * is checked as text against a fixed clock, and then by running it on a learner database and
 * comparing the words that come back.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "accounts/ReviewSchedule.h"
#include "accounts/SmartReviewQuery.h"
#include "platform/base/Profile.h"
#include "tests/accounts/AccountsTestSupport.h"
#include "tests/support/TestText.h"

namespace {

using Six = std::array<int, 6>;

// The first day is the first interval plus one, and each later day adds its interval to the day
// before: 1, 2, 3 gives 2, 2+2=4, 4+3=7. Six zero intervals therefore give day 1 six times.
TEST(ReviewDays, DaysAndIntervalsBothWays) {
  struct {
    Six intervals, days;
  } cases[] = {
      {{1, 2, 3, 5, 8, 13}, {2, 4, 7, 12, 20, 33}},
      {{1, 3, 5, 20, 30, 40}, {2, 5, 10, 30, 60, 100}},
      {{0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    Six days{}, intervals{};
    DaysFromIntervals(c.intervals.data(), days.data());
    EXPECT_EQ(days, c.days);
    IntervalsFromDays(c.days.data(), intervals.data());
    EXPECT_EQ(intervals, c.intervals);
  }
  Six preset;
  std::copy(std::begin(kPresetIntervals), std::end(kPresetIntervals), preset.begin());
  EXPECT_EQ(preset, (Six{1, 3, 5, 20, 30, 40}));
}

TEST(ReviewDays, FillFromTheFirstDayAndTheRisingRule) {
  Six intervals{}, days{};
  // In both fills the first interval is the day minus one, the second is the day itself, and each
  // later one is the sum of the two before it: day 3 gives 2, 3, 5, 8, 13, 21.
  IntervalsFromFirstDay(2, intervals.data());
  EXPECT_EQ(intervals, (Six{1, 2, 3, 5, 8, 13}));
  IntervalsFromFirstDay(3, intervals.data());
  EXPECT_EQ(intervals, (Six{2, 3, 5, 8, 13, 21}));
  DaysFromIntervals(intervals.data(), days.data());
  EXPECT_EQ(days, (Six{3, 6, 11, 19, 32, 53}));
  EXPECT_TRUE(DaysRiseStrictly(days.data()));
  Six equal{2, 4, 4, 12, 20, 33};
  EXPECT_FALSE(DaysRiseStrictly(equal.data()));
  Six falling{2, 4, 7, 12, 20, 19};
  EXPECT_FALSE(DaysRiseStrictly(falling.data()));
}

TEST(ReviewDays, IntervalsReadAndWrittenInTheIniFile) {
  LearnerDatabase db;  // for its folder
  std::string ini = db.File("mavlen.ini");
  Six t{};
  ReadReviewIntervals(ini.c_str(), t.data());
  EXPECT_EQ(t, (Six{1, 2, 3, 5, 8, 13})) << "absent keys keep the schedule in force";
  // The keys count from zero, so T1 and T3 land in elements 1 and 3. Zero and negative values are
  // read as they stand.
  std::ofstream(ini) << "[EBHS]\nT1=0\nT3=-4\nfxs=1\n";
  ReadReviewIntervals(ini.c_str(), t.data());
  EXPECT_EQ(t, (Six{1, 0, 3, -4, 8, 13}));
  Six written{2, 3, 5, 8, 13, 21};
  WriteReviewIntervals(ini.c_str(), written.data());
  ReadReviewIntervals(ini.c_str(), t.data());
  EXPECT_EQ(t, written);
  char fxs[8] = {};
  // Writing the intervals must leave the other key of the same section alone.
  GetPrivateProfileStringA("EBHS", "fxs", "", fxs, sizeof fxs, ini.c_str());
  EXPECT_STREQ(fxs, "1");
}

TEST(SmartReview, QueryTextOfModesAndFilters) {
  COleDateTime now(2010, 11, 24, 9, 30, 0);
  // A default filter already leaves out degrees 5 and 6, so only the mode is set here.
  CReviewFilter due;
  due.nMode = 1;
  EXPECT_EQ(SmartReviewQuery(due, now),
            "Select * from LED where nexttime is not null and (nexttime <= #2010-11-24 09:30:00#) and (degree >=0) "
            "and (degree<>5) and (degree<>6) ");
  CReviewFilter today{0, 0, 1, 0, 1};
  EXPECT_EQ(SmartReviewQuery(today, now),
            "Select * from LED where (Time0 >= #2010-11-24 0:0:0# ) and (degree >=0) and (degree<>4) and (degree<>3) ");
  CReviewFilter other{3, 0, 0, 0, 0};
  EXPECT_EQ(SmartReviewQuery(other, now), "Select * from LED where (degree >=0) ");
}

TEST(SmartReview, TheRecordsEachModeAndFilterSelects) {
  LearnerDatabase db;
  // The times sit on a limit or one second from it: 23:59:59 is before today's midnight, 10:30:00
  // is due at a clock of 10:30:00, and 10:30:01 is not. Degrees 3 to 6 belong to one word each, so
  // the missing word shows which flag acted: the four flags leave out 5, 3, 6 and 4, in that
  // order.
  db.Connection()->Execute(
      "INSERT INTO LED (word, degree, time0, nexttime) VALUES "
      "('today8', 0, '2026-12-12 08:00:00', '2026-12-13 08:00:00'), "
      "('yesterday', 3, '2026-12-11 23:59:59', '2026-12-12 23:59:59'), "
      "('duenow', 4, '2026-12-01 10:00:00', '2026-12-12 10:30:00'), "
      "('duesoon', 5, '2026-12-01 10:00:00', '2026-12-12 10:30:01'), "
      "('never', 6, '2026-12-01 10:00:00', NULL)",
      nullptr, adCmdText);
  COleDateTime now(2026, 12, 12, 10, 30, 0);
  struct {
    CReviewFilter filter;
    std::vector<std::string> words;
  } cases[] = {
      {{0, 0, 0, 0, 0}, {"today8"}},
      {{1, 0, 0, 0, 0}, {"duenow"}},
      {{2, 0, 0, 0, 0}, {"today8", "yesterday", "duenow", "duesoon", "never"}},
      {{2, 1, 0, 0, 0}, {"today8", "yesterday", "duenow", "never"}},
      {{2, 0, 1, 0, 0}, {"today8", "duenow", "duesoon", "never"}},
      {{2, 0, 0, 1, 0}, {"today8", "yesterday", "duenow", "duesoon"}},
      {{2, 0, 0, 0, 1}, {"today8", "yesterday", "duesoon", "never"}},
      {{2, 1, 1, 1, 1}, {"today8"}},
  };
  for (const auto& c : cases) {
    CString query = SmartReviewQuery(c.filter, now);
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open(_variant_t(query), db.Connection().GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdText);
    std::vector<std::string> words;
    for (; !rs->adoEOF; rs->MoveNext()) words.push_back(VariantToCString(rs->GetCollect("word")).str());
    EXPECT_EQ(words, c.words) << query.str();
  }
}

// Two blanks follow the 18 bytes. A word of 19 bytes is cut to 15 plus three dots; where byte 15
// would be the first half of a two-byte character, the cut falls at 14 and a blank makes up the
// width.
TEST(SmartReview, ListLinesKeepTheirFirstColumn18BytesWide) {
  struct {
    const char* word;
    const char* line;
  } cases[] = {
      {"apple", "apple               2026-12-12 10:30:00"},
      {"abcdefghijklmnopqr", "abcdefghijklmnopqr  2026-12-12 10:30:00"},
      {"abcdefghijklmnopqrs", "abcdefghijklmno...  2026-12-12 10:30:00"},
      {"abcdefghijklmn中文x", "abcdefghijklmn...   2026-12-12 10:30:00"},  // no half character
      {"", "                    2026-12-12 10:30:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReviewListLine(c.word, "2026-12-12 10:30:00"), c.line) << c.word;
}

}  // namespace
