// Example sentences from a small word library made by the test, and from the
// demo program folder when it has been built.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "study/ExampleSentences.h"
#include "tests/platform/ado/AdoTestSupport.h"
#include "tests/support/TestText.h"
#include "tests/support/RecordBoxes.h"

namespace fs = std::filesystem;

namespace {

// One pixel per byte keeps widths readable.
int ByteWidth(const CString& text) { return text.GetLength(); }

// The library made here links two tables: a headword's sentence field holds numbers split by
// semicolons, and each number is an ID in the sentence table. Tests load a word through
// CExampleSentences and compare the rows it leaves in m_rows.
class ExampleSentencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordMessageBoxes(boxes);
    fs::create_directories(dir.Host("zaz"));
    // Twenty numbers that run 2, 3, 1, 2 and so on up to 3, so the list is long but repeats only
    // the three sentences that exist.
    std::string many;
    for (int i = 1; i <= 20; ++i) many += std::to_string(i % 3 + 1) + ";";
    MakeDatabase(dir.Host("zaz/wordlib.mdb"), dir.Program("zaz\\wordlib.mdb"),
                 {"CREATE TABLE headword (headword TEXT, sentence TEXT)",
                  "CREATE TABLE sentence (ID INTEGER, sentence TEXT, meaning TEXT, wavfilename TEXT)",
                  "INSERT INTO headword VALUES ('apple', '2;1;')", "INSERT INTO headword VALUES ('pear', '3;99;1')",
                  "INSERT INTO headword VALUES ('plum', '')", "INSERT INTO headword VALUES ('fig', '" + many + "')",
                  "INSERT INTO sentence VALUES (1, 'I eat an apple.', 'x', 's1')",
                  "INSERT INTO sentence VALUES (2, 'Apples are red.', 'y', 's2')",
                  "INSERT INTO sentence VALUES (3, 'A pear.', NULL, NULL)"},
                 "4873quivadren");
    // The folder is kept without a closing backslash, the same form to which the demo test joins
    // "\\zaz\\wordlib.mdb".
    workDir = dir.Program("").c_str();
    workDir.TrimRight('\\');
  }
  void TearDown() override { SetMessageBoxHandler(nullptr); }

  // A row becomes one string, text then wave file. The text already holds the sentence, a line
  // break and the meaning, so a sentence without a meaning still ends in "\r\n".
  static std::vector<std::string> Rows(const CExampleSentences& s) {
    std::vector<std::string> rows;
    for (const SentenceRow& r : s.m_rows) rows.push_back(r.strText.str() + "|" + r.strWavFile.str());
    return rows;
  }

  DbFolder dir;
  CString workDir;
  std::vector<std::string> boxes;
};

// Order comes from the word's own list, not from the IDs: "2;1;" puts sentence 2 first. "PEAR"
// finds pear, so case doesn't matter.
TEST_F(ExampleSentencesTest, ListsTheSentencesOfAWordInItsOrder) {
  struct Case {
    const char* word;
    std::vector<std::string> rows;
  } cases[] = {
      {"apple", {"Apples are red.\r\ny|s2", "I eat an apple.\r\nx|s1"}},  // trailing ";" ends the list
      {"PEAR", {"A pear.\r\n|", "I eat an apple.\r\nx|s1"}},              // unknown 99 skipped; null as empty
      {"plum", {}},
      {"grape", {}},
  };
  // One object serves all the words, so plum and grape also check that a load clears the rows of
  // the word before. A word with no numbers and a word that isn't in the table both end with no
  // rows and no message.
  CExampleSentences sentences(workDir, ByteWidth);
  for (const Case& c : cases) {
    sentences.LoadExampleSentences(c.word);
    EXPECT_EQ(Rows(sentences), c.rows) << c.word;
  }
  // Every number of a long list is kept.
  sentences.LoadExampleSentences("fig");
  // Repeated numbers are not merged: three different sentences give twenty rows.
  EXPECT_EQ(sentences.m_rows.size(), 20u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ExampleSentencesTest, SameRowLoadsOnceUntilAnotherRowIsClicked) {
  CExampleSentences sentences(workDir, ByteWidth);
  sentences.OnWordSelected(0, "apple");
  EXPECT_EQ(sentences.m_rows.size(), 2u);
  // Emptying the rows by hand leaves a mark: they stay empty if the next call is skipped and fill
  // up if it loads.
  sentences.m_rows.clear();
  sentences.OnWordSelected(0, "apple");
  EXPECT_TRUE(sentences.m_rows.empty());
  // Only the last row is remembered, so a visit to row 1 is enough to make row 0 load again.
  sentences.OnWordSelected(1, "pear");
  sentences.OnWordSelected(0, "apple");
  EXPECT_EQ(sentences.m_rows.size(), 2u);
  // A reloaded word list puts another word on the remembered row.
  sentences.ForgetSelection();
  // Row 0 was also the last one selected, so this load depends on the selection having been
  // forgotten.
  sentences.OnWordSelected(0, "pear");
  EXPECT_EQ(Rows(sentences).front(), "A pear.\r\n|");
}

TEST_F(ExampleSentencesTest, MissingTablesAndDatabaseShowTheirMessages) {
  CExampleSentences sentences(dir.Program("nowhere").c_str(), ByteWidth);
  sentences.LoadExampleSentences("apple");
  // Stops the test here if no box came, because the next line reads the first entry. The rfind
  // from position 0 is a test for the prefix only.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("警告:", 0), 0u);

  // The old file is removed first so that the new library holds just the tables listed, here
  // without the sentence table.
  fs::remove(dir.Host("zaz/wordlib.mdb"));
  MakeDatabase(dir.Host("zaz/wordlib.mdb"), dir.Program("zaz\\wordlib.mdb"),
               {"CREATE TABLE headword (headword TEXT, sentence TEXT)", "INSERT INTO headword VALUES ('apple', '1')"},
               "4873quivadren");
  CExampleSentences noSentenceTable(workDir, ByteWidth);
  noSentenceTable.LoadExampleSentences("apple");
  EXPECT_EQ(boxes.back(), "提示:无法打开sentence表。");
  fs::remove(dir.Host("zaz/wordlib.mdb"));
  MakeDatabase(dir.Host("zaz/wordlib.mdb"), dir.Program("zaz\\wordlib.mdb"), {"CREATE TABLE other (x INTEGER)"},
               "4873quivadren");
  // The same object loads again after the file was replaced and reports the new state. With both
  // tables absent the last message is the one about headword, so none about sentence follows it.
  noSentenceTable.LoadExampleSentences("apple");
  EXPECT_EQ(boxes.back(), "提示:无法打开headword表。");
  EXPECT_TRUE(noSentenceTable.m_rows.empty());
}

// With ByteWidth a text of n letters is n wide, so the case numbers are widths. A larger total
// need not mean more lines: 453 and 10 give one, 456 and 0 give two. Two empty texts still take
// one line.
TEST(SentenceLines, CountsWrappedLinesOfBothTexts) {
  CExampleSentences sentences("", ByteWidth);
  struct Case {
    int sentence, meaning, lines;
  } cases[] = {{912, 100, 4}, {453, 10, 1}, {456, 0, 2}, {455, 455, 2}, {0, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(sentences.LinesOf(CString(std::string(c.sentence, 'x').c_str()), CString(std::string(c.meaning, 'y').c_str())),
              c.lines)
        << c.sentence << " " << c.meaning;
  }
}

TEST(SentenceNumbers, SplitsAtSemicolons) {
  EXPECT_EQ(SplitSentenceNumbers("3;1;2"), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(SplitSentenceNumbers("3;1;"), (std::vector<int>{3, 1}));
  // An empty part between semicolons counts as 0 and keeps its place, while a closing semicolon
  // adds nothing.
  EXPECT_EQ(SplitSentenceNumbers("3;;5"), (std::vector<int>{3, 0, 5}));
  EXPECT_EQ(SplitSentenceNumbers(""), (std::vector<int>{}));
}

// The demo library: some word of a book has sentences, and each is listed.
TEST(DemoSentences, AWordOfTheDemoLibraryHasItsSentencesListed) {
  fs::path program;
  // Both variables are tried and the loop doesn't stop at a hit, so the source folder's build wins
  // when both hold a library.
  for (const char* var : {"QM_BINARY_DIR", "QM_SOURCE_DIR"}) {
    if (const char* d = std::getenv(var)) {
      fs::path p = fs::path(d) / (std::string(var) == "QM_BINARY_DIR" ? "program" : "build/program");
      if (fs::exists(p / "zaz" / "wordlib.mdb")) program = p;
    }
  }
  if (program.empty()) GTEST_SKIP() << "build/program has not been built";
  CString workDir = ToProgramPath(fs::absolute(program).string());
  _ConnectionPtr conn = OpenConnection((workDir + "\\zaz\\wordlib.mdb").str(), "4873quivadren");
  _RecordsetPtr heads = OpenTable(conn, "headword");
  CString word;
  size_t expected = 0;
  // Stops at the first word with at least one number. If there is none, word stays empty and the
  // assertion below reports it.
  for (; !heads->adoEOF; heads->MoveNext()) {
    expected = SplitSentenceNumbers(VariantToCString(heads->GetCollect("sentence"))).size();
    if (expected > 0) {
      word = VariantToCString(heads->GetCollect("headword"));
      break;
    }
  }
  heads->Close();
  conn->Close();
  ASSERT_FALSE(word.IsEmpty()) << "no word of the demo library has sentences";
  CExampleSentences sentences(workDir, ByteWidth);
  sentences.LoadExampleSentences(word);
  // Unknown numbers are skipped when loading, so equal counts mean that every number of this word
  // has its sentence.
  EXPECT_EQ(sentences.m_rows.size(), expected) << word;
  // An index of 1 or more means there is text before the line break. A missing break gives -1 and
  // fails too.
  for (const SentenceRow& r : sentences.m_rows) EXPECT_GE(r.strText.Find("\r\n"), 1) << r.strText;
  EXPECT_GT(sentences.RowHeight(), 0);
}

}  // namespace
