// Word sound, the clip cache, opening a notebook (its records alone, and the
// screen up to its first drawing) and exports of a hundred words and of a
// whole book, timed over libraries and databases made here.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/EngineApp.h"
#include "platform/base/Encoding.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/UiLoop.h"
#include "runtime/panels/ProgressDlg.h"
#include "study/DlgNBook.h"
#include "study/Mp3Export.h"
#include "study/NotebookModel.h"
#include "study/WordSound.h"
#include "tests/media/PictureSupport.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/ScratchTrash.h"
#include "tools/wordlib/DatabaseSchemas.h"

namespace {

constexpr int kWords = 500;
constexpr int kClip = 6000;  // about a second and a half at 32 kbit/s

// A work folder with a library of `words` clips, both index tables, and a
// learner "li" whose notebook1 holds every word.
class BenchFolder {
 public:
  explicit BenchFolder(int words = kWords, int clip = kClip) {
    std::filesystem::create_directories(m_dir.Host("zaz"));
    std::string lib(static_cast<size_t>(words) * static_cast<size_t>(clip), '\x55');
    std::ofstream(m_dir.Host("zaz/soundlib.lib"), std::ios::binary) << lib;
    const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                std::to_string(words - 1) + ") ";
    std::vector<std::string> sql;
    std::vector<std::string> user = wordlib::LearnerTables();
    user.push_back("INSERT INTO userrecord (本次选择书库) VALUES ('四级词汇')");
    for (const char* table : {"soundindex", "soundindexmp3"}) {
      sql.push_back(std::string("CREATE TABLE ") + table + " (word TEXT, libindex INTEGER, bufferlength INTEGER)");
      sql.push_back(numbers + "INSERT INTO " + table + " SELECT 'w' || i, i * " + std::to_string(clip) + ", " +
                    std::to_string(clip) + " FROM n");
    }
    user.push_back(numbers + "INSERT INTO notebook1 (ID, word, meaning, symbol) SELECT i + 1, 'w' || i, '词义', 'w;d' FROM n");
    MakeDatabase(m_dir.Host("zaz/wordlib.mdb"), m_dir.Program("zaz\\wordlib.mdb"), sql, "4873quivadren");
    MakeDatabase(m_dir.Host("zaz/qmuser_li.mdb"), m_dir.Program("zaz\\qmuser_li.mdb"), user);
    m_app.m_strWorkDir = m_dir.Program("").c_str();
    m_app.m_strWorkDir.TrimRight('\\');
  }
  CEngineApp m_app;
  DbFolder m_dir;
};

BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// A new word each time: the lookup, the clip cut out and written, the player told.
void BM_PlayNewWord(benchmark::State& state) {
  BenchFolder& f = Folder();
  CWordSound sound(f.m_app, f.m_app.m_strWorkDir);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sound.PlayWordSound(CString(("w" + std::to_string(i++ % 2)).c_str())));
}
BENCHMARK(BM_PlayNewWord)->Unit(benchmark::kMillisecond);

void BM_PlayRepeatedWord(benchmark::State& state) {
  BenchFolder& f = Folder();
  CWordSound sound(f.m_app, f.m_app.m_strWorkDir);
  sound.PlayWordSound("w1");
  for (auto _ : state) benchmark::DoNotOptimize(sound.PlayWordSound("w1"));
}
BENCHMARK(BM_PlayRepeatedWord)->Unit(benchmark::kMillisecond);

void BM_FillCacheOfTwenty(benchmark::State& state) {
  BenchFolder& f = Folder();
  CListWordSounds cache(f.m_app);
  std::vector<CString> group;
  for (int i = 0; i < 20; ++i) group.push_back(CString(("w" + std::to_string(i * 7)).c_str()));
  for (auto _ : state) cache.ExtractListWordSounds(group);
}
BENCHMARK(BM_FillCacheOfTwenty)->Unit(benchmark::kMillisecond);

void BM_OpenNotebookOf500(benchmark::State& state) {
  BenchFolder& f = Folder();
  for (auto _ : state) {
    CNotebookModel model;
    benchmark::DoNotOptimize(model.Open(f.m_app.m_strWorkDir, "li", "1"));
    model.Close();
  }
}
BENCHMARK(BM_OpenNotebookOf500)->Unit(benchmark::kMillisecond);

// The notebook screen ends as soon as it has been drawn once, without the
// renumbering of its exit, so that every run opens the same notebook.
class DrawnOnce : public CDlgNBook {
 public:
  using CDlgNBook::CDlgNBook;

 protected:
  void OnPaint() override {
    CDlgNBook::OnPaint();
    m_bDrawn = true;
    EndDialog(IDOK);
  }

 public:
  bool m_bDrawn = false;
};

// A notebook of a whole book's 3709 words and of eight times as many, opened
// and closed (its rows renumbered on the way out).
void BM_OpenAndCloseNotebookOfBook(benchmark::State& state) {
  BenchFolder f(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) {
    CNotebookModel model;
    benchmark::DoNotOptimize(model.Open(f.m_app.m_strWorkDir, "li", "1"));
    model.Close();
  }
}
BENCHMARK(BM_OpenAndCloseNotebookOfBook)->Arg(3709)->Arg(8 * 3709)->Unit(benchmark::kMillisecond);

// The notebook screen's steps over a notebook that long: a list entry
// chosen near the end, a note stored, the next word, a word deleted.
void BM_NotebookStepsOfBook(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  BenchFolder f(words, 1);
  CNotebookModel model;
  model.Open(f.m_app.m_strWorkDir, "li", "1");
  for (auto _ : state) {
    model.SelectListEntry(static_cast<int>(model.m_list.size()) - 2);
    model.StoreNote("笔记", "书");
    model.NextWord();
    model.DeleteWord();
  }
  model.Close();
}
BENCHMARK(BM_NotebookStepsOfBook)->Arg(3709)->Arg(8 * 3709)->Unit(benchmark::kMillisecond);

// A notebook that long cleared ("清空"), record by record.
void BM_ClearNotebookOfBook(benchmark::State& state) {
  const int words = static_cast<int>(state.range(0));
  BenchFolder f(words, 1);
  const std::string user = f.m_dir.Host("zaz/qmuser_li.mdb");
  for (auto _ : state) {
    state.PauseTiming();
    {
      _ConnectionPtr conn = OpenConnection(f.m_dir.Program("zaz\\qmuser_li.mdb"));
      conn->Execute(_bstr_t(("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                             std::to_string(words - 1) +
                             ") INSERT INTO notebook1 (ID, word, meaning, symbol) SELECT i + 1, 'w' || i, '词义', "
                             "'w;d' FROM n WHERE (SELECT count(*) FROM notebook1) = 0")
                                .c_str()),
                    nullptr, adCmdText);
      conn->Close();
    }
    CNotebookModel model;
    model.Open(f.m_app.m_strWorkDir, "li", "1");
    state.ResumeTiming();
    if (!model.ClearNotebook()) state.SkipWithError("not cleared");
    state.PauseTiming();
    model.Close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ClearNotebookOfBook)->Arg(3709)->Arg(8 * 3709)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the screen's creation to its first drawing, picture and word included.
void ShowNotebook(benchmark::State& state, BenchFolder& f, int words) {
  std::filesystem::create_directories(f.m_dir.Host("zaz/bmp"));
  std::ofstream(f.m_dir.Host("zaz/bmp/笔记本管理.bmp"), std::ios::binary) << FlatBmpFile(800, 600);
  UiStartup(UiBackendKind::Headless);
  for (auto _ : state) {
    DrawnOnce screen(f.m_app.m_strWorkDir, "li", "1");
    benchmark::DoNotOptimize(screen.DoModal());
    // A screen that ended unseen would time nothing worth knowing.
    if (!screen.m_bDrawn || screen.m_model.m_nCount != words) state.SkipWithError("the notebook was not drawn");
  }
  UiShutdown();
}
void BM_ShowNotebookOf500(benchmark::State& state) { ShowNotebook(state, Folder(), kWords); }
BENCHMARK(BM_ShowNotebookOf500)->Unit(benchmark::kMillisecond);
void BM_ShowNotebookOfBook(benchmark::State& state) {
  BenchFolder f(static_cast<int>(state.range(0)), 1);
  ShowNotebook(state, f, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ShowNotebookOfBook)->Arg(3709)->Arg(8 * 3709)->Unit(benchmark::kMillisecond);

class FirstWords : public CExportSource {
 public:
  explicit FirstWords(int n) : m_n(n) {}
  int Count() override { return m_n; }
  bool Next(CString& word, CString& meaning) override {
    if (m_next >= m_n) return false;
    word = CString(("w" + std::to_string(m_next++)).c_str());
    meaning = "词义";
    return true;
  }

 private:
  int m_n;
  int m_next = 0;
};

// Exports the first `words` words of the folder's library into a folder
// outside the work folder (which the export refuses), emptied each time; a
// message shown ends the benchmark with it.
void ExportFirstWords(benchmark::State& state, BenchFolder& f, int words) {
  UiStartup(UiBackendKind::Headless);
  std::string shown;
  SetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    shown = text;
    return IDOK;
  });
  DbFolder outside;
  std::filesystem::create_directories(outside.Host("out"));
  const CString out = outside.Program("out").c_str();
  for (auto _ : state) {
    // Each round clears the last one's files into a trash of the bench's own,
    // emptied first so that every round finds it alike.
    state.PauseTiming();
    ScratchTrash();
    state.ResumeTiming();
    FirstWords source(words);
    CProgressDlg progress;
    ExportWordsToFolder(f.m_app.m_strWorkDir, out, {}, source, progress, nullptr, "警告");
    if (!shown.empty()) {
      state.SkipWithError(GbkToUtf8(shown).c_str());
      break;
    }
  }
  SetMessageBoxHandler(nullptr);
  UiShutdown();
}

void BM_ExportHundredWords(benchmark::State& state) { ExportFirstWords(state, Folder(), 100); }
BENCHMARK(BM_ExportHundredWords)->Unit(benchmark::kMillisecond);

// A whole book of 3709 words, each with its clip and lyrics, into an emptied
// folder: bound by the files written once each lookup costs the same.
void BM_ExportWholeBookOf3709(benchmark::State& state) {
  BenchFolder book(3709);
  ExportFirstWords(state, book, 3709);
}
BENCHMARK(BM_ExportWholeBookOf3709)->Unit(benchmark::kMillisecond);

// Eight times the words of that book: the time should grow with the words,
// about eightfold, not with the words already in the folder.
void BM_ExportWholeBookOf29672(benchmark::State& state) {
  BenchFolder book(8 * 3709);
  ExportFirstWords(state, book, 8 * 3709);
}
BENCHMARK(BM_ExportWholeBookOf29672)->Unit(benchmark::kMillisecond);

}  // namespace

