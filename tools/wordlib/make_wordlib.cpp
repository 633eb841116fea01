// make_wordlib STAGING ZAZ: writes the word library "wordlib.mdb" (encrypted
// with its password), the user list "userrec.mdb" and the blank learner
// database "adeef553" into the folder ZAZ, from the lists build_words.py left
// in STAGING (UTF-8):
//   words.tsv      word, meaning, symbol, clip offset, clip length (the senior-high book, in order)
//   books.tsv      book name, table, comma-separated word numbers into words.tsv
//   sentences.tsv  sentence number, word, sentence, meaning, clip name
// Each file is written under a temporary name and then moved into place, so
// an interrupted build leaves no half-written database.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionPool.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "tools/wordlib/DatabaseSchemas.h"

namespace {

// `tf600`, the filler words of the tests, draws word numbers 1 to 2000.
constexpr size_t kFillerWords = 2000;

struct Word {
  std::string word, meaning, symbol;  // code page 936
  long libindex = 0, bufferlength = 0;
};

struct Book {
  std::string name, table;  // code page 936
  std::vector<size_t> words;  // 1-based numbers into the word list
};

struct Sentence {
  long id = 0;
  std::string word, sentence, meaning, clip;  // code page 936
};

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::vector<std::vector<std::string>> ReadTsv(const std::filesystem::path& path, size_t columns) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path.string());
  std::vector<std::vector<std::string>> rows;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(Utf8ToGbk(field));
    if (fields.size() != columns) Fail(path.string() + ":" + std::to_string(number) + ": wrong number of fields");
    rows.push_back(std::move(fields));
  }
  return rows;
}

long Number(const std::string& text) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0) Fail("not a number: " + text);
  return value;
}

std::string ConnectionString(const std::string& hostPath, const std::string& password) {
  std::string s = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ToProgramPath(hostPath).str() + ";";
  if (!password.empty()) s += std::string("Jet OLEDB:Database Password=") + password;
  return s;
}

// Writes one database file: its tables, then the rows `fill` adds, in one transaction.
void WriteDatabase(const std::filesystem::path& target, const std::string& password,
                   const std::vector<std::string>& tables, const std::function<void(_ConnectionPtr&)>& fill) {
  const std::string temporary = target.string() + ".tmp";
  std::filesystem::remove(temporary);
  // The layer opens an empty file as a new database, keyed with the password.
  std::ofstream(temporary, std::ios::binary).close();
  {
    _ConnectionPtr conn;
    conn.CreateInstance("ADODB.Connection");
    conn->Open(_bstr_t(ConnectionString(temporary, password)), "", "", adModeUnknown);
    for (const std::string& sql : tables) conn->Execute(_bstr_t(sql), nullptr, adCmdText);
    conn->Execute("BEGIN", nullptr, adCmdText);
    fill(conn);
    conn->Execute("COMMIT", nullptr, adCmdText);
    // The file alone holds the database, without a log beside it.
    conn->Execute("PRAGMA journal_mode=DELETE", nullptr, adCmdText);
    conn->Close();
  }
  ado::CloseIdleConnections(temporary);
  std::filesystem::rename(temporary, target);
}

_RecordsetPtr OpenTable(_ConnectionPtr& conn, const std::string& table) {
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  rs->Open(_variant_t(table.c_str()), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  return rs;
}

void AddWords(_ConnectionPtr& conn, const std::string& table, const std::vector<Word>& words,
              const std::vector<size_t>& numbers) {
  _RecordsetPtr rs = OpenTable(conn, table);
  long id = 0;
  for (size_t n : numbers) {
    const Word& w = words.at(n - 1);
    rs->AddNew();
    rs->PutCollect("ID", _variant_t(++id));
    rs->PutCollect("word", _variant_t(w.word.c_str()));
    rs->PutCollect("meaning", _variant_t(w.meaning.c_str()));
    rs->PutCollect("symbol", _variant_t(w.symbol.c_str()));
    rs->Update();
  }
  rs->Close();
}

void AddSoundIndex(_ConnectionPtr& conn, const std::string& table, const std::vector<Word>& words) {
  _RecordsetPtr rs = OpenTable(conn, table);
  for (const Word& w : words) {
    rs->AddNew();
    rs->PutCollect("word", _variant_t(w.word.c_str()));
    rs->PutCollect("libindex", _variant_t(w.libindex));
    rs->PutCollect("bufferlength", _variant_t(w.bufferlength));
    rs->Update();
  }
  rs->Close();
}

void FillWordLibrary(_ConnectionPtr& conn, const std::vector<Word>& words, const std::vector<Book>& books,
                     const std::vector<Sentence>& sentences) {
  _RecordsetPtr index = OpenTable(conn, "书库索引");
  std::map<std::string, bool> written;
  for (const Book& book : books) {
    index->AddNew();
    index->PutCollect("书名", _variant_t(book.name.c_str()));
    index->PutCollect("单词数", _variant_t(static_cast<long>(book.words.size())));
    index->PutCollect("对应词库", _variant_t(book.table.c_str()));
    index->Update();
    if (written[book.table]) Fail("two books share the table " + GbkToUtf8(book.table));
    written[book.table] = true;
    conn->Execute(_bstr_t(wordlib::BookTable(book.table)), nullptr, adCmdText);
    conn->Execute(_bstr_t(wordlib::BookTableIndex(book.table)), nullptr, adCmdText);
    AddWords(conn, book.table, words, book.words);
  }
  index->Close();

  if (words.size() < kFillerWords) Fail("fewer words than tf600 needs");
  std::vector<size_t> fillers;
  for (size_t n = 1; n <= kFillerWords; ++n) fillers.push_back(n);
  AddWords(conn, "tf600", words, fillers);

  AddSoundIndex(conn, "soundindex", words);
  AddSoundIndex(conn, "soundindexmp3", words);

  _RecordsetPtr rs = OpenTable(conn, "sentence");
  std::vector<std::string> order;  // headwords in the order of their first sentence
  std::map<std::string, std::string> numbers;
  for (const Sentence& s : sentences) {
    rs->AddNew();
    rs->PutCollect("ID", _variant_t(s.id));
    rs->PutCollect("sentence", _variant_t(s.sentence.c_str()));
    rs->PutCollect("meaning", _variant_t(s.meaning.c_str()));
    rs->PutCollect("wavfilename", _variant_t(s.clip.c_str()));
    rs->Update();
    std::string& list = numbers[s.word];
    if (list.empty()) order.push_back(s.word);
    list += (list.empty() ? "" : ";") + std::to_string(s.id);
  }
  rs->Close();
  rs = OpenTable(conn, "headword");
  for (const std::string& word : order) {
    rs->AddNew();
    rs->PutCollect("headword", _variant_t(word.c_str()));
    rs->PutCollect("sentence", _variant_t(numbers[word].c_str()));
    rs->Update();
  }
  rs->Close();
}

int Run(const std::filesystem::path& staging, const std::filesystem::path& zaz) {
  std::vector<Word> words;
  for (auto& f : ReadTsv(staging / "words.tsv", 5)) {
    words.push_back({f[0], f[1], f[2], Number(f[3]), Number(f[4])});
  }
  std::vector<Book> books;
  for (auto& f : ReadTsv(staging / "books.tsv", 3)) {
    Book book{f[0], f[1], {}};
    std::stringstream split(f[2]);
    for (std::string n; std::getline(split, n, ',');) {
      size_t number = static_cast<size_t>(Number(n));
      if (number < 1 || number > words.size()) Fail("book " + GbkToUtf8(book.name) + ": no word " + n);
      book.words.push_back(number);
    }
    books.push_back(std::move(book));
  }
  std::vector<Sentence> sentences;
  for (auto& f : ReadTsv(staging / "sentences.tsv", 5)) {
    sentences.push_back({Number(f[0]), f[1], f[2], f[3], f[4]});
  }

  std::filesystem::create_directories(zaz);
  WriteDatabase(zaz / "wordlib.mdb", wordlib::kWordLibraryPassword, wordlib::WordLibraryTables(),
                [&](_ConnectionPtr& conn) { FillWordLibrary(conn, words, books, sentences); });
  WriteDatabase(zaz / "userrec.mdb", "", wordlib::UserListTables(), [](_ConnectionPtr&) {});
  // The default study settings row names the senior-high book in book order:
  // the blank database holds that index, so that a new learner's first
  // lesson has words before any book is chosen.
  WriteDatabase(zaz / "adeef553", "", wordlib::LearnerTables(), [&](_ConnectionPtr& conn) {
    _RecordsetPtr index = OpenTable(conn, "userindex");
    for (short id = 1; id <= static_cast<short>(words.size()); ++id) {
      index->AddNew();
      index->PutCollect("ID", _variant_t(id));
      index->PutCollect("SID", _variant_t(id));
      index->Update();
    }
    index->Close();
  });
  std::printf("make_wordlib: %zu words, %zu books, %zu sentences\n", words.size(), books.size(), sentences.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_wordlib STAGING ZAZ\n");
    return 2;
  }
  try {
    return Run(argv[1], argv[2]);
  } catch (const _com_error& e) {
    std::fprintf(stderr, "make_wordlib: %s\n", GbkToUtf8(e.Description().str()).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_wordlib: %s\n", e.what());
  }
  return 1;
}
