// Documents outside the format load without harm and keep what is sound.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/TextObjects.h"
#include "platform/base/Paths.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestText.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One whole element with body and closing tag. The rows cut copies of it at chosen places, so each
// row holds one sound element before the torn one.
const std::string kText = NumberedElement("QMText", 24) + "文字</QMText>\r\n";

TEST(BadDocuments, LoadWithoutHarmAndKeepWhatIsSound) {
  struct Row {
    const char* what;
    std::string bytes;
    int objects;
    bool cutShort;
  };
  // Whole elements up to 5 bytes before the limit, then one that straddles it.
  std::string over32k = kHeader10;
  // Counts the whole elements placed before the limit; that count is the number of objects the row
  // expects to survive.
  int fitting = 0;
  const std::string element = "<QMvar," + std::string(139, 'x') + ">\r\n";  // 150 bytes
  for (; over32k.size() + element.size() <= 32767 - 5; ++fitting) over32k += element;
  // Pads with spaces to exactly 32762 bytes, so only "<QMva" of the next element falls within the
  // first 32767 bytes. The loop never passes 32762, so the count given to append cannot go below
  // zero.
  over32k.append(32767 - 5 - over32k.size(), ' ');
  over32k += "<QMvar,cut>" + Repeat("<QMvar,after>", 100);

  // The name and the numbers 1 to 149 make 150 fields. The short element after them must still
  // load, hence two objects in its row.
  std::string manyFields = "<QMText";
  for (int i = 1; i < 150; ++i) manyFields += "," + std::to_string(i);
  manyFields += ">body</QMText><QMvar,next>";

  // A torn last element adds no object and sets the cut-short flag. An end between elements does
  // not set it, and neither do 300 elements, although only 255 of them are kept.
  const Row rows[] = {
      {"truncated in an element", kHeader10 + kText + kText.substr(0, 40), 1, true},
      {"truncated in a body", kHeader10 + kText + kText.substr(0, kText.size() - 6), 1, true},
      {"truncated in the header", kHeader10.substr(0, 30), 0, true},
      {"truncated between elements", kHeader10 + kText, 1, false},
      {"over 32 KB", over32k, fitting, true},
      {"300 elements", kHeader10 + Repeat("<QMvar,v>", 300), 255, false},
      {"150 fields", manyFields, 2, false},
      {"no closing tag", kHeader10 + kText + "<QMFiller,f>answer<QMvar,v>", 1, true},
      {"no closing tag of a body", kText + "<QMText2,t>never closed <QMvar,v>", 1, true},
  };
  ScratchFolder folder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new page for each row, so the count starts from nothing.
    PageFixture page;
    // Cut-short files also return 0; only m_bCutShort tells them apart.
    EXPECT_EQ(page.reader.LoadFile(folder.Write("bad.qmd", row.bytes)), 0);
    EXPECT_EQ(page.site.m_nCount[0], row.objects);
    EXPECT_EQ(page.reader.m_bCutShort, row.cutShort);
    EXPECT_LE(page.reader.m_strText.GetLength(), CInitCsite::kMaxFileBytes);
  }
}

TEST(BadDocuments, HundredFieldsAtMostAndTheBodyPastThemIsDropped) {
  std::string doc = "<QMText";
  // Field 0 is the element's name, so number i lands in field i: 99 is the last one kept, while
  // 100 to 149 and the body are dropped.
  for (int i = 1; i < 150; ++i) doc += "," + std::to_string(i);
  doc += ">body</QMText>";
  CInitCsite reader;
  reader.ParseText(CString(doc));
  ASSERT_EQ(reader.m_nRecords, 1);
  EXPECT_EQ(reader.m_records[0].size(), 100u);
  EXPECT_EQ(reader.Field(0, 99), "99");

  // A version-1.0 body inserted into a full record pushes the last field out.
  std::string ifElse = kHeader10 + "<QMIFELSE";
  // The name and 99 numbers fill the record exactly. The body goes in at field 19, so the old 19
  // moves to 20, 98 moves to 99 and 99 falls out.
  for (int i = 1; i < 100; ++i) ifElse += "," + std::to_string(i);
  ifElse += ">cond</QMIFELSE>";
  reader.ParseText(CString(ifElse));
  ASSERT_EQ(reader.m_nRecords, 1);
  EXPECT_EQ(reader.m_records[0].size(), 100u);
  EXPECT_EQ(reader.Field(0, 19), "cond");
  EXPECT_EQ(reader.Field(0, 99), "98");
}

TEST(BadDocuments, BinaryGarbageNeverCrashes) {
  // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
  std::mt19937 rng(12345);
  const std::string alphabet = "<>,/QMTextFilerIFELSE1.0$\\\r\n\x81\xfe\0";
  for (int round = 0; round < 200; ++round) {
    // Odd rounds start with a sound header, so the noise also reaches the parsing of elements
    // behind it.
    std::string bytes = round % 2 ? kHeader10 : "";
    const int length = static_cast<int>(rng() % 2000);
    for (int i = 0; i < length; ++i) {
      bytes += rng() % 3 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() & 0xFF);
    }
    PageFixture page;
    page.Load(bytes);
    EXPECT_LE(page.site.m_nCount[0], 255);
  }
}

// Every page of the demo program folder loads (skipped until the folder is built).
TEST(DemoPages, EveryPageOfTheProgramFolderLoads) {
  const char* binary = std::getenv("QM_BINARY_DIR");
  const std::filesystem::path program = std::filesystem::path(binary ? binary : "build") / "program";
  // A missing folder skips the test, because the demo program may not have been built.
  if (!std::filesystem::is_directory(program)) GTEST_SKIP() << "no program folder at " << program;
  int pages = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(program)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!entry.is_regular_file() || ext != ".qmd") continue;
    SCOPED_TRACE(entry.path().string());
    ++pages;
    PageFixture page;
    ASSERT_EQ(page.reader.LoadFile(ToProgramPath(entry.path().string())), 0);
    // LoadFile's 0 does not vouch for the header, so the text is parsed again for ParseText's own
    // result.
    EXPECT_EQ(page.reader.ParseText(page.reader.m_strText), 1) << "malformed header";
    EXPECT_GT(page.site.m_nCount[0], 0) << "a page without objects";
  }
  if (pages == 0) GTEST_SKIP() << "no pages in " << program;
}

}  // namespace
