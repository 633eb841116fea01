// make_demo_learner PROGRAM: adds the demo account "演示" (empty password) to
// the user list of the program folder PROGRAM, through the program's own
// account code, and gives its learner's database two notebooks (8 and 5
// words) and review records written by the program's own review-record code:
// words first studied over the past weeks and reviewed on schedule since,
// some due now, some later, some rated 5 and 6, two past the end of the
// ladder. Times count back from the moment the tool runs.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounts/LearnerApp.h"
#include "accounts/LearnerDatabases.h"
#include "accounts/PoLED.h"
#include "accounts/UserAccounts.h"
#include "platform/ado/Ado.h"
#include "platform/base/Encoding.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/ui/WinApp.h"

namespace {

const char* const kDemoUser = "演示";

class DemoApp : public CWinApp, public CLearnerApp {
 public:
  CString GetWorkDir() const override { return workDir; }
  CString GetUserName() const override { return kDemoUser; }
  CString GetIniPath() const override { return workDir + "\\mavlen.ini"; }
  CString GetStudyKind() const override { return studyKind; }
  CString workDir, studyKind;
};

struct BookWord {
  CString word, meaning, symbol;
};

// A one-row word list as a lesson hands it to the review records.
class OneRow : public CWordListRows {
 public:
  OneRow(const BookWord& w, const CString& rating, const COleDateTime& studied, int times) : m_word(w) {
    m_rating = rating;
    m_time = studied.Format("%Y-%m-%d %H:%M:%S");
    m_times.Format("%d", times);
  }
  int GetItemCount() const override { return 1; }
  CString GetItemText(int, int column) const override {
    switch (column) {
      case 0: return m_word.word;
      case 1: return m_word.meaning;
      case 2: return m_word.symbol;
      case 6: return m_times;
      case 7: return m_times;
      case 8: return m_rating;
      case 9: return m_time;
      default: return CString();
    }
  }

 private:
  BookWord m_word;
  CString m_rating, m_time, m_times;
};

std::vector<BookWord> ReadBook(const CString& workDir, const char* table) {
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  conn->Open(_bstr_t(WordLibraryConnectString(WordLibraryPath(workDir))), "", "", adModeUnknown);
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  rs->Open(table, conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  std::vector<BookWord> words;
  for (; !rs->adoEOF; rs->MoveNext()) {
    words.push_back({VariantToCString(rs->GetCollect("word")), VariantToCString(rs->GetCollect("meaning")),
                     VariantToCString(rs->GetCollect("symbol"))});
  }
  rs->Close();
  conn->Close();
  return words;
}

void FillNotebook(const _ConnectionPtr& conn, int n, const std::vector<BookWord>& words, size_t first, size_t count) {
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  CString table;
  table.Format("notebook%d", n);
  rs->Open(_variant_t(table), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  for (size_t i = 0; i < count; ++i) {
    const BookWord& w = words.at(first + i);
    rs->AddNew();
    rs->PutCollect("ID", _variant_t(static_cast<short>(i + 1)));
    rs->PutCollect("word", _variant_t(w.word));
    rs->PutCollect("meaning", _variant_t(w.meaning));
    rs->PutCollect("symbol", _variant_t(w.symbol));
    rs->PutCollect("bookname", _variant_t("新英语课程标准"));
    rs->PutCollect("date", _variant_t(COleDateTime::GetCurrentTime()));
    rs->Update();
  }
  rs->Close();
}

// One save step of a lesson for one word.
void Save(DemoApp& app, const _ConnectionPtr& conn, const char* kind, const char* book, const OneRow& row) {
  app.studyKind = kind;
  CPoLED led;
  led.SetBookName(book);
  led.SetConnection(conn);
  if (!led.UpdateWordRecord(&row)) throw std::runtime_error("a review record was not written");
}

// A word first studied `daysAgo` days ago (at 19:00 plus a minute per
// word), then reviewed at each due time for `reviews` steps while that time
// has passed, rated `rating` at the last step.
void Study(DemoApp& app, const _ConnectionPtr& conn, const CPoLED& ladder, const char* book, const BookWord& w,
           int daysAgo, int reviews, const char* rating, int minute) {
  COleDateTime now = COleDateTime::GetCurrentTime();
  COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 19, minute % 60, 0);
  COleDateTime studied = today - COleDateTimeSpan(daysAgo, 0, 0, 0);
  Save(app, conn, "初记", book, OneRow(w, reviews == 0 ? rating : "2", studied, 1));
  for (int k = 1; k <= reviews; ++k) {
    COleDateTime due = ladder.NextReviewTime(studied, k - 1);
    if (due > now) break;
    studied = due;
    Save(app, conn, "复习", book, OneRow(w, k == reviews ? rating : "3", studied, k + 1));
  }
}

int Run(const std::string& program) {
  DemoApp app;
  app.workDir = ToProgramPath(program);
  AccountResult added = AddAccount(app.workDir, kDemoUser, "");
  if (added == AccountResult::NameTaken && DeleteAccount(app.workDir, kDemoUser, "") == AccountResult::Done) {
    added = AddAccount(app.workDir, kDemoUser, "");  // made again from the blank database
  } else if (added == AccountResult::DatabaseExists && DeleteFileA(LearnerDatabasePath(app.workDir, kDemoUser))) {
    // A user list written anew beside an earlier build's demo database.
    added = AddAccount(app.workDir, kDemoUser, "");
  }
  if (added != AccountResult::Done) {
    std::fprintf(stderr, "make_demo_learner: the demo account was not added (%d)\n", static_cast<int>(added));
    return 1;
  }
  std::vector<BookWord> basic = ReadBook(app.workDir, "Xyb");
  std::vector<BookWord> senior = ReadBook(app.workDir, "Xkb");
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  conn->Open(_bstr_t(PlainConnectString(LearnerDatabasePath(app.workDir, kDemoUser))), "", "", adModeUnknown);
  FillNotebook(conn, 1, basic, 40, 8);
  FillNotebook(conn, 2, basic, 60, 5);

  CPoLED ladder;  // the intervals of the demo INI file
  const char* ratings[] = {"2", "3", "4", "5", "6", "本次未评价"};
  int minute = 0;
  // The first book: 24 words over the past four weeks; those studied longest
  // ago are furthest up the ladder, those of the last days wait for a review.
  for (int i = 0; i < 24; ++i) {
    Study(app, conn, ladder, "新英语课程标准", basic.at(static_cast<size_t>(i)), 28 - i, 6 - i / 4,
          ratings[i % 6], minute++);
  }
  // The second book: 16 words of the last ten days, one or two reviews.
  for (int i = 0; i < 16; ++i) {
    Study(app, conn, ladder, "新课程标准", senior.at(static_cast<size_t>(100 + i)), 10 - i % 10, 1 + i % 2,
          ratings[(i + 2) % 6], minute++);
  }
  // Two words reviewed at every due time for over two months: all eight
  // slots used, then one more on-schedule review gives degree 9.
  for (int i = 0; i < 2; ++i) {
    Study(app, conn, ladder, "新课程标准", senior.at(static_cast<size_t>(200 + i)), 100, 8, "4", minute++);
  }
  conn->Close();
  std::printf("make_demo_learner: account %s with two notebooks and review records\n", GbkToUtf8(kDemoUser).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_learner PROGRAM\n");
    return 2;
  }
  try {
    return Run(argv[1]);
  } catch (const _com_error& e) {
    std::fprintf(stderr, "make_demo_learner: %s\n", GbkToUtf8(e.Description().str()).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_learner: %s\n", e.what());
  }
  return 1;
}
