// Word sound from a small library made by the test: a word library with the
// two index tables and a "soundlib.lib" of known bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineApp.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "study/DlgToMp3Set.h"
#include "study/SoundLibrary.h"
#include "study/WordSound.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"
#include "tests/support/RecordBoxes.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class RecordingApp : public CEngineApp {
 public:
  void PlayMediaFile(const CString& path) override { played.push_back(path.str()); }
  std::vector<std::string> played;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The library: 100 bytes, byte i = i. Clips: apple [10,20), pear [40,70),
// broken past the end.
class WordSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CWordSound::ForgetRememberedWord();
    RecordMessageBoxes(boxes);
    fs::create_directories(dir.Host("zaz"));
    std::string lib;
    for (int i = 0; i < 100; ++i) lib += static_cast<char>(i);
    std::ofstream(dir.Host("zaz/soundlib.lib"), std::ios::binary) << lib;
    std::vector<std::string> sql;
    for (const char* table : {"soundindex", "soundindexmp3"}) {
      sql.push_back(std::string("CREATE TABLE ") + table + " (word TEXT, libindex INTEGER, bufferlength INTEGER)");
      sql.push_back(std::string("INSERT INTO ") + table + " VALUES ('apple', 10, 10)");
      sql.push_back(std::string("INSERT INTO ") + table + " VALUES ('pear', 40, 30)");
      sql.push_back(std::string("INSERT INTO ") + table + " VALUES ('broken', 90, 20)");
      sql.push_back(std::string("INSERT INTO ") + table + " VALUES ('..', 10, 10)");
      sql.push_back(std::string("INSERT INTO ") + table + " VALUES ('a\\b', 10, 10)");
      sql.push_back(std::string("INSERT INTO ") + table + " VALUES ('before', -5, 10)");
      sql.push_back(std::string("INSERT INTO ") + table + " VALUES ('empty', 10, 0)");
    }
    MakeDatabase(dir.Host("zaz/wordlib.mdb"), dir.Program("zaz\\wordlib.mdb"), sql, "4873quivadren");
    app.m_strWorkDir = dir.Program("").c_str();
    app.m_strWorkDir.TrimRight('\\');
  }
  void TearDown() override { SetMessageBoxHandler(nullptr); }

  std::string Lib(int offset, int length) {
    std::string s;
    for (int i = offset; i < offset + length; ++i) s += static_cast<char>(i);
    return s;
  }

  DbFolder dir;
  RecordingApp app;
  std::vector<std::string> boxes;
};

TEST_F(WordSoundTest, PlaysTheClipOfAWordOrSaysWhyNot) {
  struct Case {
    const char* word;
    int result;
    int offset, length;  // expected content of word1.mp3 when played
  } cases[] = {
      {"apple", CWordSound::kPlayed, 10, 10},
      {"  pear ", CWordSound::kPlayed, 40, 30},  // trimmed for the lookup
      {"plum", CWordSound::kNoClip, 0, 0},
      {"broken", CWordSound::kBadClip, 0, 0},  // the row points past the end of the library
      {"before", CWordSound::kBadClip, 0, 0},  // a negative offset
      {"empty", CWordSound::kBadClip, 0, 0},   // a zero length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    CWordSound::ForgetRememberedWord();
    fs::remove(dir.Host("word1.mp3"));
    app.played.clear();
    CWordSound sound(app, app.m_strWorkDir);
    EXPECT_EQ(sound.PlayWordSound(c.word), c.result);
    if (c.result == CWordSound::kPlayed) {
      EXPECT_EQ(ReadAll(dir.Host("word1.mp3")), Lib(c.offset, c.length));
      EXPECT_EQ(app.played, (std::vector<std::string>{"word2.mp3", dir.Program("word1.mp3")}));
    } else {
      EXPECT_FALSE(fs::exists(dir.Host("word1.mp3")));
      EXPECT_TRUE(app.played.empty());
    }
  }
  EXPECT_TRUE(boxes.empty());
}

// A replay counts as played, so a test that skips unheard words does not
// skip a word the learner has just heard.
TEST_F(WordSoundTest, SameWordReplaysAsPlayedWithoutTheDatabaseEvenWithSoundOff) {
  CWordSound sound(app, app.m_strWorkDir);
  ASSERT_EQ(sound.PlayWordSound("apple"), CWordSound::kPlayed);
  fs::remove(dir.Host("zaz/wordlib.mdb"));
  sound.m_bSound = 0;
  app.played.clear();
  EXPECT_EQ(sound.PlayWordSound("apple"), CWordSound::kPlayed);
  EXPECT_EQ(app.played, (std::vector<std::string>{"word2.mp3", dir.Program("word1.mp3")}));
  // The shortcut compares the text as passed; a new word with sound off plays nothing.
  EXPECT_EQ(sound.PlayWordSound(" apple"), CWordSound::kSoundOff);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(WordSoundTest, AWordWithoutARowIsSearchedAgainAndLeavesTheRememberedWord) {
  CWordSound sound(app, app.m_strWorkDir);
  ASSERT_EQ(sound.PlayWordSound("apple"), CWordSound::kPlayed);
  app.played.clear();
  EXPECT_EQ(sound.PlayWordSound("plum"), CWordSound::kNoClip);
  fs::remove(dir.Host("zaz/wordlib.mdb"));
  // Searched again: the library is gone now, so the lookup itself fails.
  EXPECT_EQ(sound.PlayWordSound("plum"), CWordSound::kLibraryNotOpened);
  EXPECT_TRUE(app.played.empty());
  EXPECT_EQ(sound.PlayWordSound("apple"), CWordSound::kPlayed) << "still the remembered word";
}

TEST_F(WordSoundTest, WithoutAWorkFolderNothingIsWrittenOrDeletedAtTheRoot) {
  RecordingApp rootless;  // empty work folder
  CWordSound sound(rootless, app.m_strWorkDir);
  // The lookup fails before any file is touched (the word library is under the work folder).
  EXPECT_NE(sound.PlayWordSound("apple"), CWordSound::kPlayed);
  CListWordSounds cache(rootless);
  EXPECT_EQ(cache.CacheFolder(), CString(""));
  cache.ExtractListWordSounds({"apple"});
  cache.PlayListWordSound("apple");
  EXPECT_TRUE(rootless.played.empty());
  EmptyFolder("");
  EmptyFolder("\\");
}

TEST_F(WordSoundTest, FailuresAreReportedAndNothingPlays) {
  CWordSound missingLibrary(app, dir.Program("nowhere").c_str());
  fs::remove(dir.Host("zaz/wordlib.mdb"));
  EXPECT_EQ(missingLibrary.PlayWordSound("apple"), CWordSound::kNoSoundLibrary);
  EXPECT_TRUE(boxes.empty());

  CWordSound noDatabase(app, app.m_strWorkDir);
  EXPECT_EQ(noDatabase.PlayWordSound("apple"), CWordSound::kLibraryNotOpened);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("警告:", 0), 0u);
  EXPECT_TRUE(app.played.empty());
}

TEST_F(WordSoundTest, MissingIndexTableShowsItsMessage) {
  fs::remove(dir.Host("zaz/wordlib.mdb"));
  MakeDatabase(dir.Host("zaz/wordlib.mdb"), dir.Program("zaz\\wordlib.mdb"), {"CREATE TABLE other (x INTEGER)"},
               "4873quivadren");
  CWordSound sound(app, app.m_strWorkDir);
  EXPECT_EQ(sound.PlayWordSound("apple"), CWordSound::kIndexNotOpened);
  EXPECT_EQ(boxes, (std::vector<std::string>{"提示:无法打开音库记录表。"}));
  CListWordSounds cache(app);
  cache.ExtractListWordSounds({"apple"});
  EXPECT_EQ(boxes.back(), "提示:无法打开soundindexmp3。");
}

TEST_F(WordSoundTest, UnwritableClipGivesUpWithoutPlaying) {
  fs::create_directories(dir.Host("word1.mp3"));  // a folder where the file should be
  CWordSound sound(app, app.m_strWorkDir);
  sound.m_dwRetryWaitMs = 0;
  EXPECT_EQ(sound.PlayWordSound("apple"), CWordSound::kClipNotWritten);
  EXPECT_EQ(app.played, (std::vector<std::string>{"word2.mp3"}));
  fs::remove(dir.Host("word1.mp3"));
  // Not remembered: the next call tries again.
  EXPECT_EQ(sound.PlayWordSound("apple"), CWordSound::kPlayed);
}

TEST_F(WordSoundTest, CacheHoldsOneFilePerPlayableWordAndStaysInItsFolder) {
  // A missing cache folder is made.
  CListWordSounds cache(app);
  cache.ExtractListWordSounds({"apple"});
  EXPECT_TRUE(fs::exists(dir.Host("listword/apple.mp3")));
  std::ofstream(dir.Host("listword/stale.mp3")) << "old";
  fs::create_directories(dir.Host("listword/keep"));
  cache.ExtractListWordSounds({"apple", "pear", "apple", "plum", "broken", "before", "empty", "..", "a\\b", "what?"});
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir.Host("listword"))) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"apple.mp3", "keep", "pear.mp3"}));
  EXPECT_EQ(ReadAll(dir.Host("listword/apple.mp3")), Lib(10, 10));
  EXPECT_EQ(ReadAll(dir.Host("listword/pear.mp3")), Lib(40, 30));
  EXPECT_FALSE(fs::exists(dir.Host("..mp3")));
  EXPECT_FALSE(fs::exists(dir.Host("b.mp3")));

  app.played.clear();
  for (const char* w : {"pear", "a\\b", "..", "what?"}) cache.PlayListWordSound(w);
  EXPECT_EQ(app.played, (std::vector<std::string>{dir.Program("listword\\pear.mp3")}));
  app.played.clear();
  cache.m_bSound = 0;
  cache.PlayListWordSound("pear");
  EXPECT_TRUE(app.played.empty()) << "sound off";
  cache.EmptyCache();
  EXPECT_TRUE(fs::exists(dir.Host("listword/keep")));
  EXPECT_FALSE(fs::exists(dir.Host("listword/pear.mp3")));
  EXPECT_TRUE(boxes.empty());
}

// The cache folder made a link to a folder elsewhere: emptying it and
// filling it never reach through the link out of the program folder.
TEST_F(WordSoundTest, ACacheFolderThatIsALinkIsNeitherEmptiedNorFilled) {
  TempFolder elsewhere;
  elsewhere.Write("keep.txt", "mine");
  elsewhere.Write("song.mp3", "mine");
  fs::create_directory_symlink(elsewhere.Path(), dir.Host("listword"));
  CListWordSounds cache(app);
  cache.ExtractListWordSounds({"apple", "pear"});
  cache.EmptyCache();
  CDlgTOMP3SET::EmptyFolder(cache.CacheFolder());
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(elsewhere.Path())) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"keep.txt", "song.mp3"}));
  EXPECT_EQ(elsewhere.Read("song.mp3"), "mine");
  EXPECT_TRUE(fs::is_symlink(dir.Host("listword")));
}

TEST(CacheName, RejectsSeparatorsReservedCharactersAndDots) {
  for (const char* bad : {"a\\b", "a/b", "c:", "*", "?", "|", "<", ">", "\"", ".", ".."})
    EXPECT_FALSE(IsValidCacheName(bad)) << bad;
  // The last is a double-byte character whose trail byte is "\": not a separator.
  for (const char* good : {"apple", "ice-cream", "o'clock", "...x", "表", "\x81\x5C"}) EXPECT_TRUE(IsValidCacheName(good)) << good;
}

}  // namespace

namespace {

// A word of the demo library speaks: the temporary clip is the library's
// bytes at its index row. The work folder is a scratch copy, so the built
// program folder is only read.
TEST(DemoWordSound, AWordOfTheDemoLibraryIsCutFromItsSoundLibrary) {
  fs::path program;
  if (const char* d = std::getenv("QM_SOURCE_DIR")) program = fs::path(d) / "build" / "program";
  if (const char* d = std::getenv("QM_BINARY_DIR"); d && fs::exists(fs::path(d) / "program" / "zaz" / "soundlib.lib"))
    program = fs::path(d) / "program";
  if (program.empty() || !fs::exists(program / "zaz" / "soundlib.lib")) GTEST_SKIP() << "build/program has not been built";
  DbFolder work;
  fs::create_directories(work.Host("zaz"));
  fs::copy_file(program / "zaz" / "wordlib.mdb", work.Host("zaz/wordlib.mdb"));
  CString workDir = work.Program("").c_str();
  workDir.TrimRight('\\');
  CString soundDir = ToProgramPath(fs::absolute(program).string());

  _ConnectionPtr conn = OpenConnection((workDir + "\\zaz\\wordlib.mdb").str(), "4873quivadren");
  _RecordsetPtr index = OpenTable(conn, "soundindex");
  ASSERT_FALSE(index->adoEOF);
  CString word = VariantToCString(index->GetCollect("word"));
  long offset = index->GetCollect("libindex");
  long length = index->GetCollect("bufferlength");
  index->Close();
  conn->Close();

  RecordingApp app;
  app.m_strWorkDir = workDir;
  CWordSound::ForgetRememberedWord();
  CWordSound sound(app, soundDir);
  ASSERT_EQ(sound.PlayWordSound(word), CWordSound::kPlayed) << word;
  std::ifstream lib(program / "zaz" / "soundlib.lib", std::ios::binary);
  std::string clip(static_cast<size_t>(length), '\0');
  lib.seekg(offset).read(clip.data(), length);
  EXPECT_EQ(ReadAll(work.Host("word1.mp3")), clip);
}

}  // namespace

TEST_F(WordSoundTest, AWordAskedForWithoutTheSoundLibraryIsSaidNotSilent) {
  CListWordSounds cache(app);
  cache.ExtractListWordSounds({"pear"});
  app.played.clear();
  cache.SayWord("pear");
  EXPECT_EQ(app.played, (std::vector<std::string>{dir.Program("listword\\pear.mp3")}));
  EXPECT_TRUE(boxes.empty());

  app.played.clear();
  fs::remove(dir.Host("zaz/soundlib.lib"));
  cache.SayWord("pear");
  EXPECT_TRUE(app.played.empty());
  ASSERT_EQ(boxes.size(), 1u);
  const std::string said = "文件" + dir.Program("zaz\\soundlib.lib") + "不能打开.";
  EXPECT_EQ(boxes[0].substr(boxes[0].size() - said.size()), said);
  // With the learner's sound off there is nothing to say.
  cache.m_bSound = 0;
  cache.SayWord("pear");
  EXPECT_EQ(boxes.size(), 1u);
}

// The lookups of a list or an export find the row that one search from the top
// finds: the first of rows that differ in ASCII case only, none for a missing
// word, and two-byte characters compared whole (a trail byte is not a letter).
TEST(WordRows, FindTheRowThatASearchFromTheTopFinds) {
  DbFolder dir;
  const char* table = "soundindexmp3";
  std::vector<std::string> sql = {std::string("CREATE TABLE ") + table +
                                  " (word TEXT, libindex INTEGER, bufferlength INTEGER)"};
  const char* rows[][2] = {{"'Apple'", "1"}, {"'apple'", "2"},    {"NULL", "3"},        {"''", "4"},
                           {"'pear '", "5"}, {"'\x81\x41'", "6"}, {"'\x81\x61z'", "7"}, {"'PEAR'", "8"}};
  for (const auto& row : rows)
    sql.push_back(std::string("INSERT INTO ") + table + " VALUES (" + row[0] + ", " + row[1] + ", 1)");
  MakeDatabase(dir.Host("lib.mdb"), dir.Program("lib.mdb"), sql);
  _ConnectionPtr conn = OpenConnection(dir.Program("lib.mdb"));
  _RecordsetPtr index = OpenTable(conn, table);
  CWordRows lookups;
  for (const char* word : {"apple", "APPLE", "", "pear", "pear ", "Pear", "\x81\x41", "\x81\x61", "\x81\x61Z",
                           "\x81\x41Z", "plum", " apple", "apple", "\x81"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(word)));
    const bool searched = FindWordRow(index, word);
    const long searchedRow = searched ? static_cast<long>(index->GetCollect("libindex")) : 0;
    index->MoveLast();  // the lookup does not depend on where the last one left the index
    ASSERT_EQ(lookups.Seek(index, word), searched);
    if (searched) {
      EXPECT_EQ(static_cast<long>(index->GetCollect("libindex")), searchedRow);
    }
  }
  index->Close();
  conn->Close();
}
