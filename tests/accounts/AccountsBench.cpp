// The learner's waits: confirming a book of 3709 words (and one eight times
// longer), the review records' save step at a group change, smart review over
// 3709 and 29672 review records, the due-word reminder filled with 500, 3709
// and 29672 words after the sign-in, and the book choice listing the demo's
// books and eight times as many.

#include <string>

#include <benchmark/benchmark.h>

#include "accounts/BookShelf.h"
#include "accounts/DlgNotify.h"
#include "accounts/DlgSelBook.h"
#include "accounts/DlgZNFX.h"
#include "accounts/DueWords.h"
#include "media/PrivateMessages.h"
#include "accounts/LearnerDatabases.h"
#include "accounts/PoLED.h"
#include "accounts/StudyChoice.h"
#include "platform/ado/ConnectionPool.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/ui/UiLoop.h"
#include "tests/accounts/AccountsTestSupport.h"
#include "tests/accounts/TestLearnerApp.h"
#include "tests/accounts/WorkFolder.h"

namespace {

constexpr int kWords = 3709;
constexpr int kLongBook = 8 * kWords;

// A word library whose book "大书" (table big) holds 3709 words (or `words`),
// and learner "tom" with a settings row and 3709 review records (or `records`).
struct BigFolder {
  explicit BigFolder(int words = kWords, int records = kWords) {
    const std::string n = std::to_string(words);
    Exec(folder.Zaz("wordlib.mdb"),
         {wordlib::BookTable("big"),
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + ") "
          "INSERT INTO big (ID, word, meaning) SELECT i, 'w' || ((i * 7919) % " + n + "), '意思' FROM n",
          "INSERT INTO 书库索引 VALUES ('大书', " + n + ", 'big')"},
         wordlib::kWordLibraryPassword);
    CreateLearnerDatabase(folder.work.c_str(), "tom");
    Exec(folder.Zaz("qmuser_tom.mdb"),
         {"INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组) "
          "VALUES ('新课程标准&&Xkb', '按书中顺序', 1, 20, 3709, 1)",
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(records) + ") "
          "INSERT INTO LED (word, degree, time0, nexttime) SELECT 'w' || i, i % 5, '2026-12-01 10:00:00', "
          "'2026-12-02 10:00:00' FROM n"});
    app.workDir = folder.work.c_str();
    app.userName = "tom";
  }
  WorkFolder folder;
  TestLearnerApp app;
};

// From OK to the choice stored. The dialog's book list has just read the
// word library, so its session waits in the pool, as in the program; with
// `closed` the library is opened anew with its key, as after a change of it.
void ConfirmBook(benchmark::State& state, bool closed, int words = kWords) {
  static const char* const orders[] = {"随机", "按书中顺序", "按字母多少", "按字典升序", "按字典逆序"};
  BigFolder big(words);
  CStudyChoice choice;
  choice.m_strWorkDir = big.folder.work.c_str();
  choice.m_strUserName = "tom";
  choice.m_strBookName = "大书";
  choice.m_strQuestionOrder = orders[state.range(0)];
  const std::string library = ToHostPath(WordLibraryPath(choice.m_strWorkDir));
  for (auto _ : state) {
    if (closed) ado::CloseIdleConnections(library);
    if (!choice.SaveStudyChoice()) state.SkipWithError("not stored");
  }
  state.SetLabel(GbkToUtf8(orders[state.range(0)]));
}
void BM_ConfirmBookOf3709Words(benchmark::State& state) { ConfirmBook(state, false); }
BENCHMARK(BM_ConfirmBookOf3709Words)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
void BM_ConfirmBookOf3709WordsLibraryClosed(benchmark::State& state) { ConfirmBook(state, true); }
BENCHMARK(BM_ConfirmBookOf3709WordsLibraryClosed)->Arg(0)->Unit(benchmark::kMillisecond);
// The same book eight times longer: the time grows with the words.
void BM_ConfirmBookOf29672Words(benchmark::State& state) { ConfirmBook(state, false, 8 * kWords); }
BENCHMARK(BM_ConfirmBookOf29672Words)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The save step of a 20-word group in a review, over 3709 records and
// eight times as many.
void BM_SaveGroupOf20OverRecords(benchmark::State& state) {
  BigFolder big(kWords, static_cast<int>(state.range(0)));
  big.app.studyKind = "复习";
  RowList list;
  for (int i = 0; i < 20; ++i) {
    const std::string word = "w" + std::to_string(i * 180 + 7);
    list.rows.push_back({word, "意思", "", "", "", "", "1", "1", "3", "2026-12-02 10:00:00"});
  }
  _ConnectionPtr conn = Connect(big.folder.Zaz("qmuser_tom.mdb"));
  for (auto _ : state) {
    CPoLED led;
    led.SetBookName("大书");
    led.SetConnection(conn);
    if (!led.UpdateWordRecord(&list)) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveGroupOf20OverRecords)->Arg(kWords)->Arg(kLongBook)->Unit(benchmark::kMillisecond);

// The review index over 3709 records in each order, and over eight times as
// many records.
void BM_ReviewIndexOfRecords(benchmark::State& state) {
  static const char* const orders[] = {"随机", "按学习时序", "按字母多少", "按字典升序", "按字典逆序"};
  BigFolder big(kWords, static_cast<int>(state.range(1)));
  CDlgZNFX dlg;
  dlg.m_filter = CReviewFilter{2, 0, 0, 0, 0};
  dlg.m_strOrder = orders[state.range(0)];
  for (auto _ : state) {
    if (!dlg.BuildReviewIndex()) state.SkipWithError("not written");
  }
  state.SetLabel(GbkToUtf8(orders[state.range(0)]));
}
BENCHMARK(BM_ReviewIndexOfRecords)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {kWords}})
    ->ArgsProduct({{0, 2}, {kLongBook}})
    ->Unit(benchmark::kMillisecond);

// Smart review opening with 3709 records listed, and eight times as many
// (headless window layer).
void BM_SmartReviewOpensWithRecords(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  if (!UiStartup(UiBackendKind::Headless)) {
    state.SkipWithError("no window layer");
    return;
  }
  {
    BigFolder big(kWords, records);
    for (auto _ : state) {
      CDlgZNFX dlg;
      dlg.m_filter.nMode = 2;
      dlg.Create(IDD_ZNFX);
      if (dlg.m_nTotal != records) state.SkipWithError("not listed");
      dlg.DestroyWindow();
    }
  }
  UiShutdown();
}
BENCHMARK(BM_SmartReviewOpensWithRecords)->Arg(kWords)->Arg(kLongBook)->Unit(benchmark::kMillisecond);

// A view stand-in that opens the reminder when the loader asks for it.
class ReminderHost : public CWnd {
 public:
  std::shared_ptr<CDueWordHandOver> handOver;
  CString workDir;
  std::unique_ptr<CDlgNotify> reminder;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != UM_SHOWREMINDER) return CWnd::WindowProc(message, wParam, lParam);
    reminder = std::make_unique<CDlgNotify>(workDir, handOver, this);
    reminder->Create(IDD_NOTIFY, this);
    return 0;
  }
};

// From the loader's start (the sign-in's OK) to the reminder holding all
// due words (500, a book's 3709 and eight times as many); the loop stays free
// for the main menu meanwhile.
void BM_ReminderFilledWithDueWords(benchmark::State& state) {
  const int due = static_cast<int>(state.range(0));
  UiStartup(UiBackendKind::Headless);
  {
    WorkFolder folder;
    CreateLearnerDatabase(folder.work.c_str(), "tom");
    Exec(folder.Zaz("qmuser_tom.mdb"),
         {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(due) + ") "
          "INSERT INTO LED (word, bookname, degree, nexttime) SELECT 'word' || i, 'book' || (i % 7), i % 5, "
          "'2020-01-01 10:00:00' FROM n"});
    for (auto _ : state) {
      ReminderHost host;
      host.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
      host.workDir = folder.work.c_str();
      DueWordLoaderParams params;
      params.workDir = folder.work.c_str();
      params.userName = "tom";
      params.hView = host.GetSafeHwnd();
      host.handOver = params.handOver;
      CDueWordLoader loader(std::move(params));
      for (int waited = 0; waited < 600000; ++waited) {
        if (host.reminder && host.reminder->m_listWords.GetCount() == due) break;
        PumpFor(1);
      }
      if (!host.reminder || host.reminder->m_listWords.GetCount() != due) state.SkipWithError("not filled");
      if (host.reminder) host.reminder->DestroyWindow();
      loader.Join();
      host.DestroyWindow();
    }
  }
  UiShutdown();
}
BENCHMARK(BM_ReminderFilledWithDueWords)->Arg(500)->Arg(kWords)->Arg(kLongBook)->Unit(benchmark::kMillisecond);

// The book choice opened to its lists: the demo's 99 books and eight notebooks
// of 3709 words each, and eight times as many books and words.
void BM_BookChoiceOpens(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  UiStartup(UiBackendKind::Headless);
  {
    BigFolder big(10, 0);
    const std::string books = std::to_string(99 * scale), words = std::to_string(kWords * scale);
    Exec(big.folder.Zaz("wordlib.mdb"),
         {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + books + ") "
          "INSERT INTO 书库索引 SELECT '书' || i, 10, 'big' FROM n"},
         wordlib::kWordLibraryPassword);
    std::vector<std::string> notebooks;
    for (int n = 1; n <= 8; ++n)
      notebooks.push_back("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + words + ") "
                          "INSERT INTO notebook" + std::to_string(n) + " (ID, word, meaning) SELECT i, 'w' || i, '意思' FROM n");
    Exec(big.folder.Zaz("qmuser_tom.mdb"), notebooks);
    for (auto _ : state) {
      CDlgSelBook dlg;
      dlg.Create(IDD_SELBOOK);
      state.PauseTiming();
      dlg.DestroyWindow();
      state.ResumeTiming();
    }
    state.counters["books"] = static_cast<double>(ListBookEntries(big.app.workDir, "tom").books.size());
  }
  UiShutdown();
}
BENCHMARK(BM_BookChoiceOpens)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
