// The word-browsing lesson on a headless view: a word clicked to its example
// sentences drawn, the next group in word-by-word browsing from the command
// to the first word spoken (review save and clip cache included), and list
// browsing and the four-answer test opened on a group of a whole book, and
// of a book eight times as long.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/EngineApp.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/Wnd.h"
#include "study/QMTL5.h"
#include "study/QMTL6.h"
#include "study/QMTL7.h"
#include "study/QMTL8.h"
#include "study/QMTL9.h"
#include "study/WordList.h"
#include "tests/accounts/TestLearnerApp.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/study/TestDatabase.h"
#include "tests/support/BenchFolders.h"
#include "tools/wordlib/DatabaseSchemas.h"

namespace {

constexpr int kWords = 60;
constexpr int kClip = 6000;

// The application's media player: the first word of a group spoken ends the
// measured command.
class SpeakingApp : public CEngineApp {
 public:
  void PlayMediaFile(const CString& path) override {
    if (path.Find("listword") >= 0) ++spoken;
  }
  int spoken = 0;
};

// A work folder with `words` words in groups of `perGroup`, each with two
// example sentences and a clip, and a learner "li"; the word page of the demo.
class LessonFolder {
 public:
  explicit LessonFolder(int words = kWords, int perGroup = 20, int clip = kClip) {
    UiStartup(UiBackendKind::Headless);
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.Host("zaz/qmtpdata"));
    fs::copy_file(bench_folders::SourceFolder() / "data/program/zaz/qmtpdata/popwtext.qmd",
                  m_dir.Host("zaz/qmtpdata/popwtext.qmd"), fs::copy_options::overwrite_existing);
    std::ofstream(m_dir.Host("zaz/soundlib.lib"), std::ios::binary)
        << std::string(static_cast<size_t>(words) * static_cast<size_t>(clip), '\x55');
    const std::string n = std::to_string(words);
    const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + ") ";
    std::vector<std::string> lib = wordlib::WordLibraryTables();
    lib.push_back(wordlib::BookTable("Xkb"));
    lib.push_back(wordlib::BookTableIndex("Xkb"));
    lib.push_back(numbers + "INSERT INTO Xkb SELECT i, 'w' || i, '词义' || i, 'w;d' FROM n");
    lib.push_back(numbers + "INSERT INTO tf600 SELECT i, 'f' || i, 'fm' || i, 's' FROM n WHERE i <= 2000");
    for (const char* table : {"soundindex", "soundindexmp3"})
      lib.push_back(numbers + "INSERT INTO " + table + " SELECT 'w' || i, (i - 1) * " + std::to_string(clip) + ", " +
                    std::to_string(clip) + " FROM n");
    lib.push_back(numbers + "INSERT INTO headword SELECT 'w' || i, (2 * i) || ';' || (2 * i + 1) FROM n");
    lib.push_back(numbers + "INSERT INTO sentence SELECT s, "
                  "'An example sentence long enough to wrap onto a second line of the sentence list.', "
                  "'一个足够长的例句，在例句列表里换到第二行。', 's' || s FROM "
                  "(SELECT 2 * i AS s FROM n UNION ALL SELECT 2 * i + 1 FROM n)");
    std::vector<std::string> user = wordlib::LearnerTables();
    user.push_back("INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 当前位置, "
                   "书签, 添加遗忘词) VALUES ('b&&Xkb', '按书中顺序', 1, " + std::to_string(perGroup) + ", " + n +
                   ", 1, 1, '', 0)");
    user.push_back(numbers + "INSERT INTO userindex SELECT i, i FROM n");
    MakeTestDatabase(m_dir.Host("zaz/wordlib.mdb"), m_dir.Program("zaz\\wordlib.mdb"), lib,
                     wordlib::kWordLibraryPassword);
    MakeTestDatabase(m_dir.Host("zaz/qmuser_li.mdb"), m_dir.Program("zaz\\qmuser_li.mdb"), user);
    m_learner.workDir = m_dir.Program();
    m_learner.userName = "li";
    m_learner.iniPath = m_learner.workDir + "\\mavlen.ini";
    m_learner.studyKind = "初记";
    m_app.m_strWorkDir = m_learner.workDir;
    m_view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
  }
  ~LessonFolder() { UiShutdown(); }

  // A lesson of kind `Lesson` named `title`, started on the view.
  template <class Lesson>
  std::unique_ptr<Lesson> Start(const char* title) {
    m_title = title;
    auto lesson = std::make_unique<Lesson>(m_app, m_learner, &m_title);
    lesson->m_hView = m_view.m_hWnd;
    lesson->StartLesson();
    return lesson;
  }

  TempFolder m_dir;
  SpeakingApp m_app;
  TestLearnerApp m_learner;
  CWnd m_view;
  CString m_title;
};

// The senior-high book and one eight times as long; the long book's clips
// are shorter, so that its sound library stays small.
constexpr int kBook = 3709;
constexpr int kLongBook = 8 * kBook;
int ClipOf(int words) { return words > kBook ? 600 : kClip; }

void BM_WordClickToSentencesDrawn(benchmark::State& state) {
  LessonFolder folder;
  auto lesson = folder.Start<CQMTL5>("列表浏览");
  int row = 0;
  for (auto _ : state) {
    lesson->OnWordSelected(row);
    PaintNow(lesson->SentenceList()->m_hWnd);
    row = (row + 1) % 20;
  }
  lesson->RunCommand("QMTLEXIT");
}
BENCHMARK(BM_WordClickToSentencesDrawn)->Unit(benchmark::kMillisecond);

// Groups of 20 in a book of 60 words, of a whole book and of one eight times
// as long.
void BM_NextGroupWordByWordToFirstWordSpoken(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  LessonFolder folder(words, 20, ClipOf(words));
  auto lesson = folder.Start<CQMTL5>("逐词浏览");
  bool forward = true;
  for (auto _ : state) {
    // A word of the group was shown, so leaving it writes a review record.
    lesson->Rows().SetItemText(0, WordColumn::TimeShown, "2024-01-01 10:00:00");
    const int spoken = folder.m_app.spoken;
    lesson->RunCommand(forward ? "下一组" : "上一组");
    if (folder.m_app.spoken == spoken) state.SkipWithError("no word spoken");
    forward = !forward;
  }
  lesson->RunCommand("QMTLEXIT");
}
BENCHMARK(BM_NextGroupWordByWordToFirstWordSpoken)->Arg(kWords)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);

// A lesson started on one group of a whole book, to its first question (list
// browsing: its rows read and the clip of every word cut out for the list;
// word by word: its first word shown).
template <class Lesson>
void StartOnOneGroup(benchmark::State& state, const char* name) {
  const int words = static_cast<int>(state.range(0));
  LessonFolder folder(words, words, ClipOf(words));
  for (auto _ : state) {
    auto lesson = folder.Start<Lesson>(name);
    if (lesson->Rows().GetItemCount() != words) state.SkipWithError("the group is not the whole book");
    // The exit and the end of the lesson (which empties its clip cache) are
    // not part of the start.
    state.PauseTiming();
    lesson->RunCommand("QMTLEXIT");
    lesson.reset();
    state.ResumeTiming();
  }
}
void BM_OpenListBrowsingOnOneGroup(benchmark::State& s) { StartOnOneGroup<CQMTL5>(s, "列表浏览"); }
void BM_StartMeaningChoiceOnOneGroup(benchmark::State& s) { StartOnOneGroup<CQMTL6>(s, "选择词义"); }
BENCHMARK(BM_OpenListBrowsingOnOneGroup)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMeaningChoiceOnOneGroup)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);
void BM_StartWordChoiceOnOneGroup(benchmark::State& s) { StartOnOneGroup<CQMTL6>(s, "选择单词"); }
void BM_StartListeningTestOnOneGroup(benchmark::State& s) { StartOnOneGroup<CQMTL6>(s, "听力测试"); }
void BM_StartDictationOnOneGroup(benchmark::State& s) { StartOnOneGroup<CQMTL7>(s, "单词听写"); }
void BM_StartMissingLetterOnOneGroup(benchmark::State& s) { StartOnOneGroup<CQMTL8>(s, "单词拼写"); }
void BM_StartSmartSpellingOnOneGroup(benchmark::State& s) { StartOnOneGroup<CQMTL9>(s, "智能拼写"); }
void BM_StartWordByWordOnOneGroup(benchmark::State& s) { StartOnOneGroup<CQMTL5>(s, "逐词浏览"); }
BENCHMARK(BM_StartWordChoiceOnOneGroup)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartListeningTestOnOneGroup)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartDictationOnOneGroup)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMissingLetterOnOneGroup)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartSmartSpellingOnOneGroup)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWordByWordOnOneGroup)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);

// Review records emptied; the forgotten words emptied, or holding every word
// of the book.
void EmptyLearnerTables(LessonFolder& folder, bool forgotten = false) {
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  conn->Open(_bstr_t("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.m_dir.Program("zaz\\qmuser_li.mdb") +
                     ";"),
             "", "", adModeUnknown);
  conn->Execute(_bstr_t("DELETE FROM LED"), nullptr, adCmdText);
  conn->Execute(_bstr_t("DELETE FROM 遗忘词"), nullptr, adCmdText);
  if (forgotten)
    conn->Execute(_bstr_t("INSERT INTO 遗忘词 SELECT 'w' || ID, '词义', 's', 2 FROM userindex"), nullptr, adCmdText);
  conn->Close();
}

// A four-answer test whose group moves and end are open to the benchmark.
struct GroupTest : CQMTL6 {
  using CQMTL6::CQMTL6;
  using CQMTL6::ChangeGroup;
  using CQMTL6::LeaveTest;
  using CQMTL6::LoadTestGroup;
};

// Leaving a four-answer test on one group of a whole book with every word
// answered wrong (each added to the forgotten words) or right (each taken out
// of them, where all stood before): the marks into the forgotten words and
// every row into the review records, which start empty.
void BM_LeaveTestOnOneGroup(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  const bool right = state.range(1) != 0;
  LessonFolder folder(words, words, ClipOf(words));
  for (auto _ : state) {
    state.PauseTiming();
    EmptyLearnerTables(folder, right);
    auto lesson = folder.Start<GroupTest>("选择单词");
    for (int row = 0; row < words; ++row) {
      lesson->IncrementWordCounter(row, "出现");
      lesson->RecordAnswer(row, right);
    }
    state.ResumeTiming();
    lesson->LeaveTest();
    state.PauseTiming();
    lesson->RunCommand("QMTLEXIT");
    lesson.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LeaveTestOnOneGroup)
    ->ArgsProduct({{kBook, kLongBook}, {0, 1}})
    ->ArgNames({"words", "right"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Moving to the next group of 20 in a test, the marks and the review records
// of the group left saved, in a whole book and one eight times as long.
void BM_NextGroupOf20InTest(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  LessonFolder folder(words, 20, ClipOf(words));
  auto lesson = folder.Start<GroupTest>("选择单词");
  int group = 1;
  for (auto _ : state) {
    for (int row = 0; row < 20; ++row) lesson->RecordAnswer(row, row % 2 == 0);
    group = group % (words / 20) + 1;
    lesson->ChangeGroup(group);
  }
  lesson->RunCommand("QMTLEXIT");
}
BENCHMARK(BM_NextGroupOf20InTest)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);

// The group box's road in a test: the last group of a whole book and of one
// eight times as long loaded, nothing saved.
void BM_GroupBoxToLastGroupInTest(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  LessonFolder folder(words, 20, ClipOf(words));
  auto lesson = folder.Start<GroupTest>("选择单词");
  bool last = true;
  for (auto _ : state) {
    lesson->LoadTestGroup(last ? (words + 19) / 20 : 1);
    last = !last;
  }
  lesson->RunCommand("QMTLEXIT");
}
BENCHMARK(BM_GroupBoxToLastGroupInTest)->Arg(kBook)->Arg(kLongBook)->Unit(benchmark::kMillisecond);

}  // namespace
