// The test lessons' steps a learner waits for: the next group of a
// four-answer test, one question, and dictation from Enter to the next word
// spoken (the pause that shows the judged word left out), over a library and
// a learner made here.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "accounts/LearnerApp.h"
#include "engine/EngineApp.h"
#include "media/controls/Editf.h"
#include "platform/base/MessageBox.h"
#include "study/QMTL7.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/study/TestLearner.h"
#include "tools/wordlib/DatabaseSchemas.h"

namespace {

constexpr int kWords = 400;
constexpr int kClip = 6000;

// Book "Xkb" of kWords words with clips, tf600, and a learner in groups of 20.
class BenchFolder {
 public:
  BenchFolder() {
    SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    std::filesystem::create_directories(m_dir.Host("zaz"));
    std::ofstream(m_dir.Host("zaz/soundlib.lib"), std::ios::binary)
        << std::string(static_cast<size_t>(kWords) * kClip, '\x55');
    std::vector<std::string> lib = wordlib::WordLibraryTables();
    lib.push_back(wordlib::BookTable("Xkb"));
    std::vector<std::string> user = wordlib::LearnerTables();
    user.push_back(
        "INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 当前位置, 书签, 添加遗忘词) "
        "VALUES ('b&&Xkb', '按书中顺序', 1, 20, " + std::to_string(kWords) + ", 1, 0, '', 0)");
    for (int i = 1; i <= kWords; ++i) {
      const std::string n = std::to_string(i), w = "'w" + n + "'";
      lib.push_back("INSERT INTO Xkb (ID, word, meaning, symbol) VALUES (" + n + ", " + w + ", 'm" + n + "', 's')");
      lib.push_back("INSERT INTO tf600 (ID, word, meaning, symbol) VALUES (" + n + ", 'f" + n + "', 'fm" + n + "', 's')");
      for (const char* table : {"soundindex", "soundindexmp3"})
        lib.push_back(std::string("INSERT INTO ") + table + " VALUES (" + w + ", " + std::to_string((i - 1) * kClip) +
                      ", " + std::to_string(kClip) + ")");
      user.push_back("INSERT INTO userindex (ID, SID) VALUES (" + n + ", " + n + ")");
    }
    MakeDatabase(m_dir.Host("zaz/wordlib.mdb"), m_dir.Program("zaz\\wordlib.mdb"), lib, wordlib::kWordLibraryPassword);
    MakeDatabase(m_dir.Host("zaz/qmuser_li.mdb"), m_dir.Program("zaz\\qmuser_li.mdb"), user);
    m_learner.workDir = m_dir.Program("").c_str();
    m_learner.workDir.TrimRight('\\');
    m_learner.userName = "li";
    m_app.m_strWorkDir = m_learner.workDir;
  }
  CEngineApp m_app;
  TestLearner m_learner;
  DbFolder m_dir;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

struct Lesson : CQMTL7 {
  using CQMTL7::CQMTL7;
  using CQMTL7::ChangeGroup;
};

// "下一组" with 20 words: forgotten words, review save, group load, clip
// cache and the first question.
void BM_NextGroupOfTwenty(benchmark::State& state) {
  CString title = "选择词义";
  Lesson lesson(Folder().m_app, Folder().m_learner, &title);
  lesson.m_dwAnswerPauseMs = lesson.m_dwJudgedPauseMs = 0;
  lesson.StartTest();
  for (auto _ : state) {
    state.PauseTiming();
    while (!lesson.m_bFinished) lesson.CQMTL6::CheckAnswer(nullptr, "A");
    state.ResumeTiming();
    lesson.ChangeGroup(lesson.m_nGroup % lesson.m_nGroupCount + 1);
  }
  state.counters["questions"] = lesson.m_nQuestions;
}
BENCHMARK(BM_NextGroupOfTwenty)->Unit(benchmark::kMillisecond);

void BM_BuildQuestion(benchmark::State& state) {
  CString title = "选择词义";
  Lesson lesson(Folder().m_app, Folder().m_learner, &title);
  lesson.StartTest();
  for (auto _ : state) {
    lesson.m_nPos = 1;
    lesson.CQMTL6::BuildQuestion();
  }
  state.counters["questions"] = lesson.m_nQuestions;
}
BENCHMARK(BM_BuildQuestion)->Unit(benchmark::kMicrosecond);

// Enter in dictation to the next word handed to the player.
void BM_DictationEnterToNextWord(benchmark::State& state) {
  CString title = "单词听写";
  Lesson lesson(Folder().m_app, Folder().m_learner, &title);
  lesson.m_dwJudgedPauseMs = 0;
  lesson.StartDictation();
  for (auto _ : state) {
    if (lesson.m_bFinished) {
      state.PauseTiming();
      lesson.m_nPos = 1;
      lesson.m_bFinished = 0;
      lesson.BuildQuestion();
      state.ResumeTiming();
    }
    lesson.AnswerBox()->m_strText = "typed";
    lesson.OnAnswerEntered(nullptr);
  }
}
BENCHMARK(BM_DictationEnterToNextWord)->Unit(benchmark::kMillisecond);

}  // namespace
