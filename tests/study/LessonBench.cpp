// The word-browsing lesson on a headless view: a word clicked to its example
// sentences drawn, and the next group in word-by-word browsing from the
// command to the first word spoken (review save and clip cache included).

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/EngineApp.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/Wnd.h"
#include "study/QMTL5.h"
#include "study/WordList.h"
#include "tests/accounts/TestLearnerApp.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/study/TestDatabase.h"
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

// A work folder with kWords words in groups of 20, each with two example
// sentences and a clip, and a learner "li"; the word page of the demo.
class LessonFolder {
 public:
  LessonFolder() {
    UiStartup(UiBackendKind::Headless);
    namespace fs = std::filesystem;
    fs::create_directories(m_dir.Host("zaz/qmtpdata"));
    const char* source = std::getenv("QM_SOURCE_DIR");
    fs::copy_file(fs::path(source ? source : ".") / "data/program/zaz/qmtpdata/popwtext.qmd",
                  m_dir.Host("zaz/qmtpdata/popwtext.qmd"), fs::copy_options::overwrite_existing);
    std::ofstream(m_dir.Host("zaz/soundlib.lib"), std::ios::binary)
        << std::string(static_cast<size_t>(kWords) * kClip, '\x55');
    std::vector<std::string> lib = wordlib::WordLibraryTables();
    lib.push_back(wordlib::BookTable("Xkb"));
    std::vector<std::string> user = wordlib::LearnerTables();
    user.push_back("INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 当前位置, "
                   "书签, 添加遗忘词) VALUES ('b&&Xkb', '按书中顺序', 1, 20, 60, 1, 1, '', 0)");
    for (int i = 1; i <= kWords; ++i) {
      const std::string n = std::to_string(i);
      lib.push_back("INSERT INTO Xkb VALUES (" + n + ", 'w" + n + "', '词义" + n + "', 'w;d')");
      lib.push_back("INSERT INTO soundindexmp3 VALUES ('w" + n + "', " + std::to_string((i - 1) * kClip) + ", " +
                    std::to_string(kClip) + ")");
      lib.push_back("INSERT INTO headword VALUES ('w" + n + "', '" + std::to_string(2 * i) + ";" +
                    std::to_string(2 * i + 1) + "')");
      for (int s : {2 * i, 2 * i + 1})
        lib.push_back("INSERT INTO sentence VALUES (" + std::to_string(s) +
                      ", 'An example sentence long enough to wrap onto a second line of the sentence list.', "
                      "'一个足够长的例句，在例句列表里换到第二行。', 's" + std::to_string(s) + "')");
      user.push_back("INSERT INTO userindex VALUES (" + n + ", " + n + ")");
    }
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

  TempFolder m_dir;
  SpeakingApp m_app;
  TestLearnerApp m_learner;
  CWnd m_view;
};

void BM_WordClickToSentencesDrawn(benchmark::State& state) {
  LessonFolder folder;
  CString title = "列表浏览";
  CQMTL5 lesson(folder.m_app, folder.m_learner, &title);
  lesson.m_hView = folder.m_view.m_hWnd;
  lesson.StartLesson();
  int row = 0;
  for (auto _ : state) {
    lesson.OnWordSelected(row);
    PaintNow(lesson.SentenceList()->m_hWnd);
    row = (row + 1) % 20;
  }
  lesson.RunCommand("QMTLEXIT");
}
BENCHMARK(BM_WordClickToSentencesDrawn)->Unit(benchmark::kMillisecond);

void BM_NextGroupWordByWordToFirstWordSpoken(benchmark::State& state) {
  LessonFolder folder;
  CString title = "逐词浏览";
  CQMTL5 lesson(folder.m_app, folder.m_learner, &title);
  lesson.m_hView = folder.m_view.m_hWnd;
  lesson.StartLesson();
  bool forward = true;
  for (auto _ : state) {
    // A word of the group was shown, so leaving it writes a review record.
    lesson.Rows().SetItemText(0, WordColumn::TimeShown, "2024-01-01 10:00:00");
    const int spoken = folder.m_app.spoken;
    lesson.RunCommand(forward ? "下一组" : "上一组");
    if (folder.m_app.spoken == spoken) state.SkipWithError("no word spoken");
    forward = !forward;
  }
  lesson.RunCommand("QMTLEXIT");
}
BENCHMARK(BM_NextGroupWordByWordToFirstWordSpoken)->Unit(benchmark::kMillisecond);

}  // namespace
