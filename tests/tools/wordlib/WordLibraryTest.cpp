// The databases and sounds of the built program folder, read through the
// database layer with the program's own connection strings.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/DateTime.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/media/AudioDecoder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlainConnect = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;";
constexpr const char* kWordLibraryConnect =
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Jet OLEDB:Database Password=4873quivadren";

// The program folder the build made: this build's, or else the normal build's
// (a sanitizer build reads the folder the normal build made); run by hand
// from the source folder, build/program.
fs::path ProgramFolder() {
  std::vector<fs::path> candidates;
  if (const char* dir = std::getenv("QM_BINARY_DIR")) candidates.push_back(fs::path(dir) / "program");
  if (const char* dir = std::getenv("QM_SOURCE_DIR")) candidates.push_back(fs::path(dir) / "build" / "program");
  candidates.push_back(fs::path("build") / "program");
  for (const fs::path& p : candidates) {
    if (fs::exists(p / "zaz" / "wordlib.mdb")) return p;
  }
  return {};
}

fs::path SourceFolder() {
  const char* dir = std::getenv("QM_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

_ConnectionPtr Connect(const char* pattern, const fs::path& file) {
  CString connect;
  connect.Format(pattern, ToProgramPath(file.string()));
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  conn->Open(_bstr_t(connect), "", "", adModeUnknown);
  return conn;
}

_RecordsetPtr Table(const _ConnectionPtr& conn, const std::string& table) {
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  rs->Open(_variant_t(table.c_str()), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  return rs;
}

std::string Text(const _RecordsetPtr& rs, const char* field) { return VariantToCString(rs->GetCollect(field)).str(); }
long Long(const _RecordsetPtr& rs, const char* field) { return rs->GetCollect(field); }

bool IsNotation(const std::string& symbol) {
  for (unsigned char c : symbol) {
    if (c < 0x20 || c > 0x7E || (c >= 'A' && c <= 'Z')) return false;
  }
  return true;
}

struct BookWord {
  std::string word, meaning, symbol;
};

// The rows of a word book, checked on the way: IDs 1..n in table order,
// words and meanings present, symbols in the notation.
std::vector<BookWord> ReadBook(const _ConnectionPtr& conn, const std::string& table) {
  std::vector<BookWord> words;
  _RecordsetPtr rs = Table(conn, table);
  for (long id = 1; !rs->adoEOF; ++id, rs->MoveNext()) {
    BookWord w{Text(rs, "word"), Text(rs, "meaning"), Text(rs, "symbol")};
    EXPECT_EQ(Long(rs, "ID"), id) << GbkToUtf8(table) << " " << w.word;
    EXPECT_FALSE(w.word.empty() || w.meaning.empty() || w.symbol.empty()) << GbkToUtf8(table) << " row " << id;
    EXPECT_TRUE(IsNotation(w.symbol)) << w.word << " [" << w.symbol << "]";
    words.push_back(w);
  }
  return words;
}

// The senior-high book as data/words/xkb/ holds it, in code page 936.
std::vector<std::pair<std::string, std::string>> SourceBook() {
  std::vector<std::pair<std::string, std::string>> rows;
  std::set<fs::path> files;
  for (const auto& entry : fs::directory_iterator(SourceFolder() / "data" / "words" / "xkb")) files.insert(entry.path());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      size_t tab = line.find('\t');
      rows.emplace_back(line.substr(0, tab), Utf8ToGbk(line.substr(tab + 1)));
    }
  }
  return rows;
}

class WordLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    m_program = ProgramFolder();
    if (m_program.empty()) {
      GTEST_SKIP() << "build/program has not been built (cmake --build build --target program_wordlib)";
    }
    m_zaz = m_program / "zaz";
  }
  _ConnectionPtr Library() const { return Connect(kWordLibraryConnect, m_zaz / "wordlib.mdb"); }

  fs::path m_program, m_zaz;
};

TEST_F(WordLibrary, BooksHoldTheirCountedWordsNumberedFromOne) {
  _ConnectionPtr conn = Library();
  _RecordsetPtr index = Table(conn, "书库索引");
  ASSERT_GE(index->RecordCount, 4);
  // The first book's count is the one the book choice shows before any selection.
  EXPECT_EQ(Text(index, "书名"), "新英语课程标准");
  EXPECT_EQ(Long(index, "单词数"), 184);
  std::set<std::string> tables;
  for (; !index->adoEOF; index->MoveNext()) {
    const std::string name = Text(index, "书名"), table = Text(index, "对应词库");
    EXPECT_NE(name.rfind("单词卡", 0), 0u) << GbkToUtf8(name);
    EXPECT_TRUE(tables.insert(table).second) << GbkToUtf8(table);
    std::vector<BookWord> words = ReadBook(conn, table);
    EXPECT_EQ(static_cast<long>(words.size()), Long(index, "单词数")) << GbkToUtf8(name);
    std::set<std::string> distinct;
    for (const BookWord& w : words) EXPECT_TRUE(distinct.insert(w.word).second) << GbkToUtf8(name) << " " << w.word;
  }

  // The default study book: the senior-high book, word for word in the order of its source.
  index->MoveFirst();
  index->Find("书名=#新课程标准#");
  ASSERT_FALSE(index->adoEOF);
  EXPECT_EQ(Text(index, "对应词库"), "Xkb");
  EXPECT_EQ(Long(index, "单词数"), 3709);
  std::vector<BookWord> xkb = ReadBook(conn, "Xkb");
  auto source = SourceBook();
  ASSERT_EQ(xkb.size(), source.size());
  for (size_t i = 0; i < xkb.size(); ++i) {
    EXPECT_EQ(xkb[i].word, source[i].first);
    EXPECT_EQ(xkb[i].meaning, source[i].second) << xkb[i].word;
  }
  std::map<std::string, std::string> symbols;
  for (const BookWord& w : xkb) symbols[w.word] = w.symbol;
  // The notation: ae ";", eth "2", small capital i "6", theta "8", eng "9",
  // schwa "4", upsilon "0", stress "/" before its syllable, none in one syllable.
  EXPECT_EQ(symbols["cat"], "k;t");
  EXPECT_EQ(symbols["this"], "26s");
  EXPECT_EQ(symbols["thing"], "869");
  EXPECT_EQ(symbols["about"], "4/ba0t");

  // The test fillers: IDs from 1, at least 2000 of them.
  std::vector<BookWord> fillers = ReadBook(conn, "tf600");
  EXPECT_GE(fillers.size(), 2000u);
}

// Checks an MP3 stream made of whole frames of MPEG audio layer III, without
// a tag frame in front (a player that trusts a tag's frame count would stop
// a clip repeated back to back after its first copy), and decodes it.
// Returns its length in seconds, or -1 (also for a clip without sound).
double ClipSeconds(const std::string& clip, const fs::path& scratch) {
  static const int kBitrates[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  static const int kRates[4] = {44100, 48000, 32000, 0};
  const std::string head = clip.substr(0, 64);
  if (head.find("Xing") != std::string::npos || head.find("Info") != std::string::npos) return -1;
  size_t pos = 0;
  while (pos + 4 <= clip.size()) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(clip[pos + i]); };
    if (b(0) != 0xFF || (b(1) & 0xE0) != 0xE0 || (b(1) & 0x06) != 0x02) return -1;  // sync, layer III
    int version = (b(1) >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    if (version == 1) return -1;
    int bitrate = kBitrates[version == 3 ? 0 : 1][b(2) >> 4];
    int rate = kRates[(b(2) >> 2) & 3] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    if (bitrate == 0 || rate == 0) return -1;
    pos += (version == 3 ? 144 : 72) * bitrate * 1000 / rate + ((b(2) >> 1) & 1);
  }
  if (pos != clip.size()) return -1;

  {
    std::ofstream(scratch, std::ios::binary) << clip;
  }
  AudioDecoder decoder;
  if (!decoder.Open(scratch.string(), 0)) return -1;
  std::vector<float> buffer(2 * 4096);
  long frames = 0;
  float peak = 0;
  for (int n; (n = decoder.Read(buffer.data(), 4096)) > 0;) {
    frames += n;
    for (int i = 0; i < 2 * n; ++i) peak = std::max(peak, std::abs(buffer[i]));
  }
  if (peak < 0.05f) return -1;
  return static_cast<double>(frames) / decoder.OutputRate();
}

TEST_F(WordLibrary, EveryWordOfEveryBookHasAClipOfAShortMp3InBothIndexes) {
  std::string library;
  {
    std::ifstream in(m_zaz / "soundlib.lib", std::ios::binary);
    ASSERT_TRUE(in) << "no soundlib.lib";
    library.assign(std::istreambuf_iterator<char>(in), {});
  }
  _ConnectionPtr conn = Library();
  std::map<std::string, std::pair<long, long>> clips;
  for (const char* table : {"soundindex", "soundindexmp3"}) {
    std::map<std::string, std::pair<long, long>> rows;
    for (_RecordsetPtr rs = Table(conn, table); !rs->adoEOF; rs->MoveNext()) {
      long offset = Long(rs, "libindex"), length = Long(rs, "bufferlength");
      EXPECT_TRUE(offset >= 0 && length > 0 && offset + length <= static_cast<long>(library.size())) << Text(rs, "word");
      EXPECT_TRUE(rows.emplace(Text(rs, "word"), std::make_pair(offset, length)).second) << Text(rs, "word");
    }
    if (clips.empty()) {
      clips = rows;
    } else {
      EXPECT_EQ(rows, clips) << "the two sound indexes differ";
    }
  }
  // The program finds a word's clip with the layer's Find.
  _RecordsetPtr rs = Table(conn, "soundindex");
  rs->Find("word=#o'clock#");
  ASSERT_FALSE(rs->adoEOF);
  EXPECT_EQ(Long(rs, "libindex"), clips["o'clock"].first);

  std::set<std::string> words;
  for (_RecordsetPtr index = Table(conn, "书库索引"); !index->adoEOF; index->MoveNext()) {
    for (const BookWord& w : ReadBook(conn, Text(index, "对应词库"))) words.insert(w.word);
  }
  for (const BookWord& w : ReadBook(conn, "tf600")) words.insert(w.word);

  const TempFolder temp("wordclip");
  const fs::path scratch = temp.Path() / "clip.mp3";
  std::vector<std::string> list;
  for (const std::string& word : words) {
    auto it = clips.find(word);
    if (it == clips.end()) {
      ADD_FAILURE() << "no clip for " << word;
    } else if (it->second.first + it->second.second <= static_cast<long>(library.size())) {
      list.push_back(word);
    }
  }
  // Decoded on every core, each thread with its own scratch file.
  std::vector<double> seconds(list.size());
  const size_t threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (size_t t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      const fs::path file = temp.Path() / ("clip" + std::to_string(t) + ".mp3");
      for (size_t i = t; i < list.size(); i += threads) {
        const auto& [offset, length] = clips.at(list[i]);
        seconds[i] = ClipSeconds(library.substr(offset, length), file);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_TRUE(seconds[i] >= 0.2 && seconds[i] <= 3.0) << list[i] << ": " << seconds[i] << " s";
  }
  // The check itself: a clip twice over is one stream of twice the length;
  // a clip cut short, or with a tag in its first frame, is refused.
  const std::string first = library.substr(clips.begin()->second.first, clips.begin()->second.second);
  EXPECT_NEAR(ClipSeconds(first + first, scratch), 2 * ClipSeconds(first, scratch), 0.01);
  EXPECT_EQ(ClipSeconds(first.substr(0, first.size() - 1), scratch), -1);
  std::string tagged = first;
  tagged.replace(20, 4, "Info");
  EXPECT_EQ(ClipSeconds(tagged, scratch), -1);
  if (!seconds.empty()) {
    std::printf("%zu clips of %.2f to %.2f s\n", seconds.size(), *std::min_element(seconds.begin(), seconds.end()),
                *std::max_element(seconds.begin(), seconds.end()));
  }
}

TEST_F(WordLibrary, SentencesOfAtLeast500WordsWithTheirSounds) {
  _ConnectionPtr conn = Library();
  std::map<long, std::string> clipNames;
  for (_RecordsetPtr rs = Table(conn, "sentence"); !rs->adoEOF; rs->MoveNext()) {
    EXPECT_FALSE(Text(rs, "sentence").empty() || Text(rs, "meaning").empty());
    clipNames[Long(rs, "ID")] = Text(rs, "wavfilename");
  }
  std::set<std::string> xkb;
  for (const BookWord& w : ReadBook(conn, "Xkb")) xkb.insert(w.word);
  long headwords = 0;
  for (_RecordsetPtr rs = Table(conn, "headword"); !rs->adoEOF; rs->MoveNext(), ++headwords) {
    const std::string word = Text(rs, "headword"), numbers = Text(rs, "sentence");
    EXPECT_TRUE(xkb.count(word)) << word;
    // ";"-separated sentence numbers, each of a sentence that exists.
    size_t start = 0;
    do {
      size_t end = numbers.find(';', start);
      long id = std::atol(numbers.substr(start, end - start).c_str());
      EXPECT_TRUE(clipNames.count(id)) << word << ": " << numbers;
      start = end == std::string::npos ? end : end + 1;
    } while (start != std::string::npos);
  }
  EXPECT_GE(headwords, 500);
  for (const auto& [id, name] : clipNames) {
    fs::path clip = m_zaz / "sentwav" / (GbkToUtf8(name) + ".mp3");
    EXPECT_TRUE(fs::is_regular_file(clip) && fs::file_size(clip) > 0) << clip;
  }
}

// A lesson reads its group one word at a time by ID: each book needs an
// index on ID, or every word read scans the whole book.
TEST_F(WordLibrary, EveryBookHasAnIndexOnID) {
  _ConnectionPtr conn = Library();
  std::vector<std::string> books{"tf600"};
  for (_RecordsetPtr index = Table(conn, "书库索引"); !index->adoEOF; index->MoveNext())
    books.push_back(Text(index, "对应词库"));
  for (const std::string& book : books) {
    _RecordsetPtr rs;
    rs.CreateInstance("ADODB.Recordset");
    rs->Open(_variant_t(("select sql from sqlite_master where type='index' and tbl_name='" + book + "'").c_str()),
             conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdText);
    bool onID = false;
    for (; !rs->adoEOF; rs->MoveNext()) onID = onID || Text(rs, "sql").find("(ID)") != std::string::npos;
    EXPECT_TRUE(onID) << GbkToUtf8(book);
  }
}

TEST_F(WordLibrary, OpensOnlyWithItsPassword) {
  EXPECT_THROW(Connect(kPlainConnect, m_zaz / "wordlib.mdb"), _com_error);
  EXPECT_THROW(Connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Jet OLEDB:Database Password=4873quivadrem",
                       m_zaz / "wordlib.mdb"),
               _com_error);
  EXPECT_NO_THROW(Library());
}

// Every table the program opens, with every field of every row read.
TEST_F(WordLibrary, EveryDatabaseOfTheFolderReadsWithTheProgramsConnectionStrings) {
  struct Database {
    const char* file;
    const char* connect;
    std::vector<std::string> tables;
    std::set<std::string> filled;  // the tables that hold rows
  };
  std::vector<Database> databases = {
      {"wordlib.mdb", kWordLibraryConnect,
       {"书库索引", "Xkb", "tf600", "soundindex", "soundindexmp3", "headword", "sentence"},
       {"书库索引", "Xkb", "tf600", "soundindex", "soundindexmp3", "headword", "sentence"}},
      {"userrec.mdb", kPlainConnect, {"qmusers"}, {"qmusers"}},  // the demo account
      // The index of the default study settings row.
      {"adeef553", kPlainConnect, {"userrecord", "userindex", "userindex2", "LED", "遗忘词"}, {"userindex"}},
  };
  for (int n = 1; n <= 8; ++n) databases[2].tables.push_back("notebook" + std::to_string(n));
  for (const Database& db : databases) {
    _ConnectionPtr conn = Connect(db.connect, m_zaz / db.file);
    for (const std::string& table : db.tables) {
      SCOPED_TRACE(std::string(db.file) + " " + GbkToUtf8(table));
      _RecordsetPtr rs;
      ASSERT_NO_THROW(rs = Table(conn, table));
      EXPECT_EQ(rs->BOF && rs->adoEOF, db.filled.count(table) == 0);
      // Every column declared with one of Jet's types.
      for (long i = 0; i < rs->Fields->Count; ++i) {
        VARTYPE type = rs->Fields->GetItem(i)->GetType();
        EXPECT_TRUE(type == VT_I2 || type == VT_I4 || type == VT_DATE || type == VT_BSTR)
            << rs->Fields->GetItem(i)->GetName().str() << " " << type;
      }
      for (; !rs->adoEOF; rs->MoveNext()) {
        for (long i = 0; i < rs->Fields->Count; ++i) VariantToCString(rs->Fields->GetItem(i)->Value);
      }
    }
  }
}

// A learner's database starts as a copy of the blank one; the rows the
// program adds leave columns out and rely on their defaults.
TEST_F(WordLibrary, BlankLearnerDatabaseGivesTheDefaultsTheProgramReliesOn) {
  const TempFolder temp("learner");
  const fs::path learner = temp.Path() / "qmuser_test.mdb";
  fs::copy_file(m_zaz / "adeef553", learner);
  {
    _ConnectionPtr conn = Connect(kPlainConnect, learner);
    _RecordsetPtr rs = Table(conn, "userrecord");
    EXPECT_EQ(rs->Fields->GetItem("是否分组")->GetType(), VT_I2);
    EXPECT_EQ(rs->Fields->GetItem("本次登陆时间")->GetType(), VT_DATE);
    EXPECT_EQ(rs->Fields->GetItem("书签")->GetType(), VT_BSTR);
    rs->AddNew();
    rs->PutCollect("本次选择书库", _variant_t("新课程标准&&Xkb"));
    rs->PutCollect("总单词数", _variant_t((short)3709));
    rs->Update();
    rs = Table(conn, "userrecord");
    EXPECT_EQ((short)rs->GetCollect("当前位置"), 0);
    EXPECT_EQ(Text(rs, "书签"), "");
    EXPECT_EQ(Long(rs, "ID"), 0);
    EXPECT_EQ((short)rs->GetCollect("总单词数"), 3709);

    rs = Table(conn, "LED");
    EXPECT_EQ(rs->Fields->GetItem("degree")->GetType(), VT_I2);
    EXPECT_EQ(rs->Fields->GetItem("nexttime")->GetType(), VT_DATE);
    for (const char* word : {"able", "about"}) {
      rs->AddNew();
      rs->PutCollect("word", _variant_t(word));
      rs->Update();
    }
    rs = Table(conn, "LED");
    for (long id = 1; id <= 2; ++id, rs->MoveNext()) {
      EXPECT_EQ(Long(rs, "ID"), id);
      EXPECT_EQ((short)rs->GetCollect("degree"), 0);
      EXPECT_EQ((short)rs->GetCollect("aaccount"), 0);
      EXPECT_EQ((short)rs->GetCollect("caccount"), 0);
      EXPECT_EQ(Text(rs, "time0"), "");
    }
    EXPECT_EQ(Table(conn, "notebook3")->Fields->GetItem("date")->GetType(), VT_DATE);
    EXPECT_EQ(Table(conn, "遗忘词")->Fields->GetItem("fcount")->GetType(), VT_I2);
  }
}

// The book choice's series list jumps to fixed rows of the book index: each
// lands on the first book of its series.
TEST_F(WordLibrary, EachSeriesRowHoldsABookOfThatSeries) {
  _ConnectionPtr conn = Library();
  std::vector<std::string> names;
  for (_RecordsetPtr index = Table(conn, "书库索引"); !index->adoEOF; index->MoveNext()) {
    names.push_back(Text(index, "书名"));
  }
  ASSERT_GE(names.size(), 84u);
  const std::pair<int, const char*> rows[] = {
      {2, "新人教版高中英语"}, {7, "上海《英语》"}, {13, "《牛津英语》"}, {17, "外研社新课标高中英语"},
      {27, "2009年上海高考英语词汇"}, {29, "人教版高中课程标准实验教科书"}, {45, "《牛津高中英语》(江苏版)"},
      {56, "河北版《高中英语》"}, {70, "2010年高考英语词汇"}, {71, "2010年江苏高考英语词汇"},
      {72, "北师大高中新课改"}, {83, "北京2010高中会考词汇"}, {84, "《牛津英语》(上海版)"}};
  for (const auto& [row, series] : rows) {
    EXPECT_EQ(names[static_cast<size_t>(row - 1)].rfind(series, 0), 0u) << row << " " << GbkToUtf8(names[row - 1]);
  }
}

// The blank learner database holds the index of the default study settings
// row (the senior-high book in book order); the demo account comes first in
// the user list, with its notebooks and review records.
TEST_F(WordLibrary, BlankIndexAndTheDemoAccount) {
  _ConnectionPtr blank = Connect(kPlainConnect, m_zaz / "adeef553");
  long n = 0;
  for (_RecordsetPtr rs = Table(blank, "userindex"); !rs->adoEOF; rs->MoveNext()) {
    ++n;
    ASSERT_EQ(Long(rs, "ID"), n);
    ASSERT_EQ(Long(rs, "SID"), n);
  }
  EXPECT_EQ(n, 3709);

  _ConnectionPtr users = Connect(kPlainConnect, m_zaz / "userrec.mdb");
  _RecordsetPtr list = Table(users, "qmusers");
  ASSERT_FALSE(list->adoEOF);
  EXPECT_EQ(Text(list, "username"), "演示");
  _ConnectionPtr demo = Connect(kPlainConnect, m_zaz / GbkToUtf8("qmuser_演示.mdb"));
  auto rows = [&](const char* table) {
    long count = 0;
    for (_RecordsetPtr rs = Table(demo, table); !rs->adoEOF; rs->MoveNext()) ++count;
    return count;
  };
  EXPECT_EQ(rows("notebook1"), 8);
  EXPECT_EQ(rows("notebook2"), 5);
  std::map<long, int> degrees;
  int due = 0, later = 0;
  const std::string now = COleDateTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S").str();
  for (_RecordsetPtr rs = Table(demo, "LED"); !rs->adoEOF; rs->MoveNext()) {
    ++degrees[Long(rs, "degree")];
    (Text(rs, "nexttime") <= now ? due : later)++;
  }
  EXPECT_EQ(degrees[9], 2);
  EXPECT_GT(degrees[5], 0);
  EXPECT_GT(degrees[6], 0);
  EXPECT_GT(due, 0);
  EXPECT_GT(later, 0);
}

}  // namespace
