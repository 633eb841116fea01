// Failures around the learner's files that used to pass in silence: each
// row breaks one thing, runs the operation the learner starts, and checks
// the message the learner sees and that no empty or partial file is left.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "accounts/LearnerDatabases.h"
#include "platform/base/FileHooks.h"
#include "platform/base/MessageBox.h"
#include "runtime/panels/ProgressDlg.h"
#include "study/GroupWords.h"
#include "study/Mp3Export.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/study/TestDatabase.h"
#include "tools/wordlib/DatabaseSchemas.h"
#include "tests/support/RecordBoxes.h"

namespace fs = std::filesystem;

namespace {

class TwoWords : public CExportSource {
 public:
  int Count() override { return 2; }
  bool Next(CString& word, CString& meaning) override {
    static const char* const kWords[][2] = {{"cat", "猫"}, {"dog", "狗"}};
    if (m_next >= 2) return false;
    word = kWords[m_next][0];
    meaning = kWords[m_next++][1];
    return true;
  }

 private:
  int m_next = 0;
};

// A work folder: the sound library (byte i = i) with "cat" and "dog" in
// "soundindexmp3", book "cet4" with both words, and a learner's database
// whose study index names them; the export folder "out".
class LearnerFileFailures : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RecordMessageBoxes(boxes);
  }
  // The folders of one case, under `base`.
  void Build(const std::string& base) {
    m_base = base + "/";
    boxes.clear();
    fs::create_directories(Host("work/zaz"));
    fs::create_directories(Host("out"));
    std::string lib;
    for (int i = 0; i < 100; ++i) lib += static_cast<char>(i);
    std::ofstream(Host("work/zaz/soundlib.lib"), std::ios::binary) << lib;
    std::vector<std::string> library = wordlib::WordLibraryTables();
    library.push_back(wordlib::BookTable("cet4"));
    library.push_back("INSERT INTO cet4 (ID, word, meaning, symbol) VALUES (1, 'cat', '猫', 'k'), (2, 'dog', '狗', 'd')");
    library.push_back("INSERT INTO soundindexmp3 (word, libindex, bufferlength) VALUES ('cat', 10, 5), ('dog', 90, 10)");
    MakeTestDatabase(Host("work/zaz/wordlib.mdb"), Program("work\\zaz\\wordlib.mdb"), library, "4873quivadren");
    std::vector<std::string> learner = wordlib::LearnerTables();
    learner.push_back("INSERT INTO userindex (ID, SID) VALUES (1, 1), (2, 2)");
    MakeTestDatabase(Host("work/zaz/qmuser_tom.mdb"), Program("work\\zaz\\qmuser_tom.mdb"), learner);
    workDir = Program("work");
    out = Program("out");
  }
  std::string Host(const std::string& name) const { return m_temp.Host(m_base + name); }
  CString Program(const std::string& name) const {
    std::string path = m_base + name;
    for (char& c : path)
      if (c == '/') c = '\\';
    return m_temp.Program(path.c_str());
  }
  void TearDown() override {
    SetFileWriteFault(0);
    SetMessageBoxHandler(nullptr);
    ControlsTest::TearDown();
  }

  void Export() {
    TwoWords words;
    CProgressDlg progress;
    Mp3ExportSettings settings;
    settings.m_bClearFolder = 0;
    ExportWordsToFolder(workDir, out, settings, words, progress, nullptr, "警告");
  }
  // The words of the learner's first group of book `table`.
  std::vector<std::string> LoadBook(const char* table) {
    CLessonWordList list;
    CGroupWords loader(list);
    loader.m_strWorkDir = workDir;
    loader.m_strStudyKind = "初记";
    loader.m_strBookName = "四级词汇";
    loader.m_strBookTable = table;
    loader.m_nPerGroup = 20;
    loader.m_conn.CreateInstance("ADODB.Connection");
    loader.m_conn->Open(_bstr_t(PlainConnectString(workDir + "\\zaz\\qmuser_tom.mdb")), "", "", adModeUnknown);
    loader.LoadGroupWords(1);
    loader.m_conn->Close();
    std::vector<std::string> words;
    for (int row = 0; row < list.GetItemCount(); ++row) words.push_back(list.GetItemText(row, 0).str());
    if (loader.m_bLoadFailed) words.push_back("(failed)");
    return words;
  }
  // The export folder's entries, each with its size ("-" for a folder).
  std::vector<std::string> OutFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Host("out")))
      names.push_back(e.path().filename().string() + " " +
                      (e.is_directory() ? std::string("-") : std::to_string(fs::file_size(e.path()))));
    std::sort(names.begin(), names.end());
    return names;
  }

  CString workDir, out;
  std::vector<std::string> boxes;
  std::string m_base;
};

TEST_F(LearnerFileFailures, EachFailureSpeaksAndLeavesNoEmptyFile) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    std::function<std::vector<std::string>()> run;
    std::vector<std::string> boxes;
    std::vector<std::string> result;  // what the run gives: the words loaded, or the export folder
  } cases[] = {
      {"a book whose table is gone", [] {}, [&] { return LoadBook("gone"); }, {"提示:无法打开gone表。"}, {"(failed)"}},
      {"a book that can be read", [] {}, [&] { return LoadBook("cet4"); }, {}, {"cat", "dog"}},
      {"a folder that is no longer there", [&] { fs::remove_all(Host("out")); },
       [&] {
         Export();
         return std::vector<std::string>{fs::exists(Host("out")) ? "out made" : "no out"};
       },
       {"提示:无法打开文件夹%out。"}, {"no out"}},
      {"a full disk", [] { SetFileWriteFault(ENOSPC); },
       [&] {
         Export();
         return OutFiles();
       },
       {"提示:有2个单词未能生成MP3文件：磁盘已满。"}, {}},
      {"a cut sound library", [&] { fs::resize_file(Host("work/zaz/soundlib.lib"), 95); },
       [&] {
         Export();
         return OutFiles();
       },
       {"提示:有1个单词未能生成MP3文件：音库文件%work\\zaz\\soundlib.lib不完整。"}, {"cat.lrc 31", "cat.mp3 10"}},
      {"a folder in the way of a name", [&] { fs::create_directories(Host("out/cat.mp3")); },
       [&] {
         Export();
         return OutFiles();
       },
       {}, {"cat.mp3 -", "cat1.lrc 31", "cat1.mp3 10", "dog.lrc 31", "dog.mp3 20"}},
      {"a damaged learner's database",
       [&] {
         // Its first page overwritten, as a broken copy leaves it (a new file).
         const std::string path = Host("work/zaz/qmuser_tom.mdb");
         std::ifstream in(path, std::ios::binary);
         std::string bytes((std::istreambuf_iterator<char>(in)), {});
         in.close();
         bytes.replace(100, 3996, std::string(3996, 'Z'));
         fs::remove(path);
         std::ofstream(path, std::ios::binary) << bytes;
       },
       [&] {
         _ConnectionPtr conn;
         _RecordsetPtr rs;
         const bool opened = OpenLearnerSource(conn, rs, PlainConnectString(workDir + "\\zaz\\qmuser_tom.mdb"),
                                               "警告", "userrecord", adCmdTable, "无法打开userrecord表。");
         if (opened) conn->Close();
         return std::vector<std::string>{opened ? "opened" : "not opened"};
       },
       {"警告:数据库文件已损坏。"}, {"not opened"}},
  };
  int n = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build("case" + std::to_string(++n));
    SetFileWriteFault(0);
    c.breakIt();
    EXPECT_EQ(c.run(), c.result);
    // "%" in an expected text stands for the case's folder.
    for (std::string& box : c.boxes) {
      if (size_t at = box.find('%'); at != std::string::npos) box.replace(at, 1, Program("").str());
    }
    EXPECT_EQ(boxes, c.boxes);
  }
}

}  // namespace
