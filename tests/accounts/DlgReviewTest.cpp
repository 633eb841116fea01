// The review-interval and smart-review dialogs, headless: what they show,
// what their buttons do, and what they write to the INI file and the review
// index.

#include <gtest/gtest.h>

#include <array>

#include "accounts/DlgSetEBHS.h"
#include "accounts/DlgZNFX.h"
#include "accounts/LearnerDatabases.h"
#include "platform/base/Clock.h"
#include "platform/base/Profile.h"
#include "platform/ui/controls/ListBox.h"
#include "tests/accounts/TestLearnerApp.h"
#include "tests/accounts/WorkFolder.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace {

using Six = std::array<int, 6>;

// Shared ground for both dialogs: a fixed clock, a new learner database for tom, and message boxes
// that are recorded in boxes and answered with IDOK, so no step has to wait for one.
class DlgReviewTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    // 2026-12-12 10:30:00 local time, whatever the zone.
    SetWallClockForTesting([] { return std::int64_t{0}; });
    // With the clock at 0, GetCurrentTime gives the local time of the epoch, so the distance to
    // want is the clock value in milliseconds that reads 10:30 locally. At UTC+8 the epoch reads
    // 08:00 and the shift comes out 8 hours smaller than at UTC.
    COleDateTime epoch = COleDateTime::GetCurrentTime();
    COleDateTime want(2026, 12, 12, 10, 30, 0);
    const std::int64_t shift = static_cast<std::int64_t>((want - epoch).GetTotalSeconds()) * 1000;
    SetWallClockForTesting([shift] { return shift; });
    ASSERT_TRUE(CreateLearnerDatabase(folder.work.c_str(), "tom"));
    app.workDir = folder.work.c_str();
    app.userName = "tom";
    app.iniPath = (folder.work + "/mavlen.ini").c_str();
  }
  void TearDown() override {
    SetWallClockForTesting(nullptr);
    ControlsTest::TearDown();
  }
  std::string Ini(const char* key) {
    char buffer[64] = {};
    GetPrivateProfileStringA("EBHS", key, "<none>", buffer, sizeof buffer, app.iniPath);
    return buffer;
  }
  void WriteIni(const std::string& text) { std::ofstream(folder.work + "/mavlen.ini") << text; }
  // Carriage returns are dropped so the expected texts hold with either line ending; a file that
  // does not exist reads as an empty text.
  std::string ReadIniFile() {
    std::ifstream in(folder.work + "/mavlen.ini");
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::erase(text, '\r');
    return text;
  }
  // The six day fields have consecutive control ids, 1027 to 1032, so 1029 in the tests is the
  // third day.
  static Six Days(CDialog& dlg) {
    Six days{};
    for (int n = 0; n < 6; ++n) days[static_cast<size_t>(n)] = static_cast<int>(dlg.GetDlgItemInt(1027 + n));
    return days;
  }
  static bool Shown(CDialog& dlg) { return dlg.m_hWnd && dlg.IsWindowVisible(); }
  static void Click(CDialog& dlg, UINT id) { static_cast<CButton*>(dlg.GetDlgItem(static_cast<int>(id)))->Click(); }

  WorkFolder folder;
  TestLearnerApp app;
  std::vector<std::string> boxes;
};

// The INI holds gaps, the dialog shows days: the first day is T0 + 1 and each later day adds the
// next gap. Days 3, 6, 11, 19, 32, 53 are therefore stored as 2, 3, 5, 8, 13, 21, and six absent
// keys show as six 1s.
TEST_F(DlgReviewTest, IntervalDialogShowsDaysFillsAndWritesIntervals) {
  CDlgSetEBHS dlg;
  Six atFirst{}, filled{}, afterBadFill{};
  std::vector<std::string> seen;
  // Steps are queued before DoModal, which blocks. One that returns false is tried again, so the
  // first waits until the dialog is visible.
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              atFirst = Days(dlg);
              Click(dlg, IDOK);  // absent keys: refused until the learner enters days
              return true;
            },
            [&] {
              dlg.SetDlgItemText(1027, "3");
              Click(dlg, IDC_FILL_FROM_FIRST);
              return true;
            },
            [&] {
              filled = Days(dlg);
              dlg.SetDlgItemText(1027, "1");
              Click(dlg, IDC_FILL_FROM_FIRST);
              return true;
            },
            [&] {
              afterBadFill = Days(dlg);
              // The first day goes back to 3 because 1 would itself be refused; 1028 still holds 6
              // from the earlier fill.
              dlg.SetDlgItemText(1027, "3");
              dlg.SetDlgItemText(1029, "6");  // equal to the day before
              Key(VK_RETURN);
              return true;
            },
            [&] {
              // Three messages so far; the total of four at the end then shows that 40000 raised
              // one and the accepted OK none.
              seen = boxes;
              dlg.SetDlgItemText(1029, "40000");
              Key(VK_RETURN);
              return true;
            },
            [&] {
              dlg.SetDlgItemText(1029, "11");
              Key(VK_RETURN);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(atFirst, (Six{1, 1, 1, 1, 1, 1})) << "absent keys read as 0";
  EXPECT_EQ(filled, (Six{3, 6, 11, 19, 32, 53}));
  EXPECT_EQ(afterBadFill[1], 6) << "a first day of 1 fills nothing";
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "请输入一个在 2 和 100 之间的整数。") << "OK on the days of absent keys";
  EXPECT_EQ(seen[1], "请输入一个在 2 和 100 之间的整数。");
  EXPECT_EQ(seen[2], "复习时间设置有问题，请重新设置。");
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[3], "请输入一个在 1 和 36500 之间的整数。");
  EXPECT_EQ(ReadIniFile(), "[EBHS]\nT0=2\nT1=3\nT2=5\nT3=8\nT4=13\nT5=21\n");
}

// Filling checks the first day only: 0 and -5 lie outside the range that OK demands, yet they are
// overwritten without a message.
TEST_F(DlgReviewTest, LaterDaysAreAnyIntegersThatFillingReplaces) {
  CDlgSetEBHS dlg;
  Six filled{};
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              dlg.SetDlgItemText(1027, "3");
              dlg.SetDlgItemText(1028, "0");
              dlg.SetDlgItemText(1029, "-5");
              Click(dlg, IDC_FILL_FROM_FIRST);
              return true;
            },
            [&] {
              filled = Days(dlg);
              Click(dlg, IDCANCEL);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(filled, (Six{3, 6, 11, 19, 32, 53}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DlgReviewTest, PresetDisablesTheDaysAndCancelWritesNothing) {
  // These gaps stand for days 2, 4, 7, 12, 20, 33, which differ from the preset from the second
  // day on, so the comparison below shows that the button replaced what was loaded.
  WriteIni("[EBHS]\nT0=1\nT1=2\nT2=3\nT3=5\nT4=8\nT5=13\n");
  CDlgSetEBHS dlg;
  Six preset{}, own{};
  bool fillEnabled = true, dayEnabled = true, enabledAgain = false;
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              Click(dlg, IDC_PRESET_SCHEDULE);
              return true;
            },
            [&] {
              preset = Days(dlg);
              fillEnabled = dlg.GetDlgItem(IDC_FILL_FROM_FIRST)->IsWindowEnabled();
              dayEnabled = dlg.GetDlgItem(1030)->IsWindowEnabled();
              Click(dlg, IDC_OWN_SCHEDULE);
              return true;
            },
            [&] {
              own = Days(dlg);
              enabledAgain = dlg.GetDlgItem(IDC_FILL_FROM_FIRST)->IsWindowEnabled() &&
                             dlg.GetDlgItem(1030)->IsWindowEnabled();
              Key(VK_ESCAPE);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(preset, (Six{2, 5, 10, 30, 60, 100}));
  EXPECT_FALSE(fillEnabled);
  EXPECT_FALSE(dayEnabled);
  EXPECT_EQ(own, preset) << "own days keep the days shown";
  EXPECT_TRUE(enabledAgain);
  EXPECT_EQ(ReadIniFile(), "[EBHS]\nT0=1\nT1=2\nT2=3\nT3=5\nT4=8\nT5=13\n");
}

// Review records around today 10:30: studied today at 08:00 and yesterday at
// 23:59:59; due now and due a second from now; degrees 0, 3, 4, 5, 6.
class SmartReviewTest : public DlgReviewTest {
 protected:
  // Insert order gives the record numbers that SID refers to: cat 1, a 2, dog 3, be 4,
  // antelopes-and-more-x 5. The last has no next time and a word too long for the list column.
  void SetUp() override {
    DlgReviewTest::SetUp();
    Exec(folder.Zaz("qmuser_tom.mdb"),
         {"INSERT INTO LED (word, degree, time0, nexttime) VALUES "
          "('cat', 0, '2026-12-12 08:00:00', '2026-12-13 08:00:00'), "
          "('a', 3, '2026-12-11 23:59:59', '2026-12-12 23:59:59'), "
          "('dog', 4, '2026-12-01 10:00:00', '2026-12-12 10:30:00'), "
          "('be', 5, '2026-12-01 10:00:00', '2026-12-12 10:30:01'), "
          "('antelopes-and-more-x', 6, '2026-12-01 10:00:00', NULL)"});
  }
  // Reads the stored index over a connection of its own. ID is the place in the review order, SID
  // the number of the learning record.
  std::vector<std::pair<int, int>> Index2() {
    _ConnectionPtr conn = Connect(folder.Zaz("qmuser_tom.mdb"));
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open("userindex2", conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    std::vector<std::pair<int, int>> rows;
    for (; !rs->adoEOF; rs->MoveNext()) rows.emplace_back(long(rs->GetCollect("ID")), long(rs->GetCollect("SID")));
    rs->Close();
    conn->Close();
    return rows;
  }
  static std::vector<std::string> Lines(CDialog& dlg) {
    std::vector<std::string> out;
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_REVIEW_LIST));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      out.push_back(text.str());
    }
    return out;
  }
  static bool Pressed(CDialog& dlg, UINT id) {
    return (static_cast<CButton*>(dlg.GetDlgItem(static_cast<int>(id)))->GetState() & BST_PUSHED) != 0;
  }
};

// Sorting by letter count gives a, be, cat, dog, antelopes-and-more-x, hence SIDs 2, 4, 1, 3, 5;
// cat and dog tie at three letters and stay in record order. The first order follows the record
// numbers, not time0, since a was studied before cat. Book order yields no rows, yet the call
// returns 1 and counts 5.
TEST_F(SmartReviewTest, OrdersOfTheReviewIndexWithTheTotalWritten) {
  struct {
    const char* order;
    std::vector<std::pair<int, int>> rows;
  } cases[] = {
      {"按学习时序", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"按字母多少", {{1, 2}, {2, 4}, {3, 1}, {4, 3}, {5, 5}}},
      {"按字典升序", {{1, 2}, {2, 5}, {3, 4}, {4, 1}, {5, 3}}},
      {"按字典逆序", {{1, 3}, {2, 1}, {3, 4}, {4, 5}, {5, 2}}},
      {"随机", {{1, 3}, {2, 5}, {3, 4}, {4, 2}, {5, 1}}},  // seed 1
      {"按书中顺序", {}},
  };
  for (const auto& c : cases) {
    CDlgZNFX dlg;
    dlg.m_filter = CReviewFilter{2, 0, 0, 0, 0};
    dlg.m_strOrder = c.order;
    // Seeding before each build fixes the random order, whatever earlier builds drew.
    srand(1);
    EXPECT_EQ(dlg.BuildReviewIndex(), 1) << c.order;
    EXPECT_EQ(Index2(), c.rows) << c.order;
    EXPECT_EQ(dlg.m_nTotal, 5) << c.order << ": every selected record counts, rows written or not";
  }
  // Nothing selected: the message, and the index as it was.
  CDlgZNFX dlg;
  // Mode 1 keeps the records due by now: dog at exactly 10:30:00 counts, be at 10:30:01 does not.
  // The last flag, bNoDegree4, is still 0, so dog with degree 4 stays in.
  dlg.m_filter = CReviewFilter{1, 1, 1, 1, 0};
  dlg.m_strOrder = "随机";
  EXPECT_EQ(dlg.BuildReviewIndex(), 1) << "dog is due";
  // Takes out dog, the one due record. The build then returns 0 and leaves the single row written
  // by the build before.
  dlg.m_filter.bNoDegree4 = 1;
  boxes.clear();
  EXPECT_EQ(dlg.BuildReviewIndex(), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"用户没有需要复习的记录。"});
  EXPECT_EQ(Index2().size(), 1u);
}

TEST_F(SmartReviewTest, TheDialogListsFiltersAndWritesItsChoicesOnOk) {
  // Must come before the dialog is constructed, as the constructor already reads the saved
  // choices.
  WriteIni("[EBHS]\nfxs=2\nwordorder=按字典升序\nchknj=0\nchknouse=0\nchkacq=0\nchkacqs=0\n");
  CDlgZNFX dlg;
  std::vector<std::string> all, filtered;
  bool todayPressedAtFirst = true, allPressedAtFirst = false, pressedAfterMode = true, pressedAfterFilter = false;
  bool degree4Checked = false, degree4Kept = false;
  RunSteps({[&] {
              if (!Shown(dlg)) return false;
              all = Lines(dlg);
              todayPressedAtFirst = Pressed(dlg, IDC_MODE_TODAY);
              allPressedAtFirst = Pressed(dlg, IDC_MODE_ALL);
              Click(dlg, IDC_NO_DEGREE3);
              return true;
            },
            [&] {
              degree4Checked = dlg.IsDlgButtonChecked(IDC_NO_DEGREE4) == BST_CHECKED;
              Click(dlg, IDC_NO_DEGREE3);
              return true;
            },
            [&] {
              degree4Kept = dlg.IsDlgButtonChecked(IDC_NO_DEGREE4) == BST_CHECKED;
              Click(dlg, IDC_MODE_TODAY);
              return true;
            },
            [&] {
              // A click on a mode leaves none of the three buttons pressed; the next filter click
              // brings the pressed state back, on the chosen mode.
              pressedAfterMode = Pressed(dlg, IDC_MODE_TODAY) || Pressed(dlg, IDC_MODE_DUE) || Pressed(dlg, IDC_MODE_ALL);
              Click(dlg, IDC_NO_DEGREE5);
              return true;
            },
            [&] {
              pressedAfterFilter = Pressed(dlg, IDC_MODE_TODAY);
              filtered = Lines(dlg);
              // Text that is no integer fails the data exchange: one message, and the dialog stays
              // open for the next step.
              dlg.SetDlgItemText(IDC_REVIEW_PER_GROUP, "x");
              Key(VK_RETURN);
              return true;
            },
            [&] {
              EXPECT_EQ(Ini("totalnumber"), "<none>") << "a failed exchange writes nothing";
              dlg.SetDlgItemText(IDC_REVIEW_PER_GROUP, "15");
              Key(VK_RETURN);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(all.size(), 5u);
  // The word fills a column of 20: cat gets 17 blanks, while the 20-character word is cut to its
  // first 15 characters, three dots and 2 blanks. A NULL next time shows as nothing.
  EXPECT_EQ(all[0], "cat                 2026-12-13 08:00:00");
  EXPECT_EQ(all[4], "antelopes-and-m...  ");
  EXPECT_FALSE(todayPressedAtFirst);
  EXPECT_TRUE(allPressedAtFirst);
  EXPECT_TRUE(degree4Checked) << "leaving out degree 3 leaves out degree 4";
  EXPECT_TRUE(degree4Kept) << "unchecking 1044 leaves 1043";
  EXPECT_FALSE(pressedAfterMode);
  EXPECT_TRUE(pressedAfterFilter);
  EXPECT_EQ(filtered, std::vector<std::string>{"cat                 2026-12-13 08:00:00"});
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "请输入一个整数。"), 1);
  // Keys already in the file keep their place and new ones are appended. The two filter keys at 1
  // come from the boxes left checked, degree 4 and degree 5; fxs=0 is today's mode.
  EXPECT_EQ(ReadIniFile(),
            "[EBHS]\nfxs=0\nwordorder=按字典升序\nchknj=1\nchknouse=0\nchkacq=1\nchkacqs=0\nwordnumber=15\n"
            "bgroup=1\ntotalnumber=1\n");
  EXPECT_EQ(Index2(), (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(SmartReviewTest, AbsentKeysReadAsNothingChosenAndCancelWritesNothing) {
  CDlgZNFX dlg;
  // Checked before DoModal to show that the constructor does the reading: an absent order becomes
  // a placeholder text, absent numbers become 0, which as a mode means studied today.
  EXPECT_EQ(dlg.m_strOrder, "<none>");
  EXPECT_EQ(dlg.m_filter.nMode, 0);
  EXPECT_EQ(dlg.m_filter.bNoDegree5, 0);
  EXPECT_EQ(dlg.m_filter.bNoDegree6, 0);
  std::vector<std::string> lines;
  RunSteps({[&] {
    if (!Shown(dlg)) return false;
    lines = Lines(dlg);
    Key(VK_ESCAPE);
    return true;
  }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(lines.size(), 1u) << "studied today: cat only";
  EXPECT_EQ(ReadIniFile(), "");
  EXPECT_TRUE(Index2().empty());

  // OK writes what was shown: no order (so no index rows) and no degree left out.
  CDlgZNFX again;
  RunSteps({[&] {
    if (!Shown(again)) return false;
    Click(again, IDOK);
    return true;
  }});
  EXPECT_EQ(again.DoModal(), IDOK);
  // The placeholder order is written as it stands and matches no known order, so the index stays
  // empty while the total still counts cat.
  EXPECT_EQ(ReadIniFile(),
            "[EBHS]\nwordnumber=20\nwordorder=<none>\nbgroup=1\ntotalnumber=1\nfxs=0\nchkacq=0\nchkacqs=0\n"
            "chknj=0\nchknouse=0\n");
  EXPECT_TRUE(Index2().empty());
}

TEST_F(SmartReviewTest, ADatabaseFailureClosesTheDialogAtOnce) {
  // The table can go only after SetUp has filled it. No steps are queued, so the dialog has to end
  // by itself.
  Exec(folder.Zaz("qmuser_tom.mdb"), {"DROP TABLE LED"});
  CDlgZNFX dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(boxes, std::vector<std::string>{"无法打开用户单词学习记录表。"});
}

}  // namespace
