// The document format: header rules, element scan, bodies, and the file
// reader and writer.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ActionObjects.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestText.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// Turns the reader's records into plain strings, so one EXPECT_EQ compares a whole document and a
// failure prints its fields. Field 0 of a record is the tag name, and the fields between commas
// follow it.
Records RecordsOf(const CInitCsite& reader) {
  Records out;
  for (const CRecord& r : reader.m_records) {
    std::vector<std::string> fields;
    for (const CString& f : r) fields.push_back(f.str());
    out.push_back(fields);
  }
  return out;
}

// The version goes in directly after "Ver=". The reader keeps three characters of it, so "1.05"
// comes back as "1.0".
std::string Header(const std::string& version) {
  return "<mavlen_data>\r\n<Version>Ver=" + version + "</Version>\r\n</mavlen_data>\r\n";
}

// One document and what ParseText makes of it. A result of 1 means the header was accepted or
// there was none, which gives version "0.0"; 0 means a malformed header, and then `records` must
// be empty.
struct ParseRow {
  const char* what;
  std::string text;
  int result;
  const char* version;
  Records records;
};

TEST(DocumentFormat, ParseTable) {
  const std::vector<std::string> e24(25, "");
  // Traced by example: "<QMBmp,,a,>" splits into the tag and the fields "", "a" and "", so a
  // trailing comma still makes a field. A body becomes a field of its own after the attributes.
  // For "<QMFiller,n>b</QMFiller>" the attributes are first padded with empty fields so that "b"
  // lands at index 6. The zero-byte row passes its length, 19, because a string built from the
  // bare literal would stop at the zero.
  const ParseRow rows[] = {
      {"no header", "<QMText,a,,>hi</QMText><Foo,a,,>", 1, "0.0",
       {{"QMText", "a", "", "", "hi"}, {"Foo", "a", "", ""}}},
      {"header", Header("1.0") + "<QMBmp,x>", 1, "1.0", {{"QMBmp", "x"}}},
      {"header tag with more text before its >", "<mavlen_data id=1><Version>Ver=1.0</Version></mavlen_data><QMBmp>",
       1, "1.0", {{"QMBmp"}}},
      {"no </mavlen_data>", "<mavlen_data><Version>Ver=1.0</Version><QMBmp,x>", 0, "", {}},
      {"no <Version>", "<mavlen_data>Ver=1.0</Version></mavlen_data><QMBmp,x>", 0, "", {}},
      {"<Version> after the header", "<mavlen_data></mavlen_data><Version>Ver=1.0</Version><QMBmp,x>", 0, "", {}},
      {"no </Version>", "<mavlen_data><Version>Ver=1.0</mavlen_data><QMBmp,x>", 0, "", {}},
      {"Ver= after </Version>", "<mavlen_data><Version></Version>Ver=1.0</mavlen_data><QMBmp,x>", 0, "", {}},
      {"version of three characters", Header("1.05") + "<QMFiller,n>b</QMFiller>", 1, "1.0",
       {{"QMFiller", "n", "", "", "", "", "b"}}},
      {"version 2.0 has no filler body", Header("2.0") + "<QMFiller,n>b</QMFiller>", 1, "2.0",
       {{"QMFiller", "n"}, {"/QMFiller"}}},
      {"elements inside the header are no objects",
       "<mavlen_data><QMBmp,in><Version>Ver=1.0</Version></mavlen_data><QMBmp,out>", 1, "1.0", {{"QMBmp", "out"}}},
      {"empty and trailing fields", "<QMBmp,,a,>", 1, "0.0", {{"QMBmp", "", "a", ""}}},
      {"a field may hold <", "<Q<M,a<b>", 1, "0.0", {{"Q<M", "a<b"}}},
      {"empty element", "<>", 1, "0.0", {{""}}},
      {"body with brackets and commas", "<QMText,a>x<y>,z\r\n</QMText>", 1, "0.0", {{"QMText", "a", "x<y>,z\r\n"}}},
      {"if-else body goes in as field 19", Header("1.0") + "<QMIFELSE,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,a,b,c>C</QMIFELSE>",
       1, "1.0",
       {{"QMIFELSE", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
         "C", "a", "b", "c"}}},
      {"tail of a masked filler", "<QMMFiller,n>x,y,the text, more</QMMFiller>", 1, "0.0",
       {{"QMMFiller", "n", "x", "y", "the text, more"}}},
      {"masked filler commas are looked for before its closing tag only",
       "<QMMFiller,n>x</QMMFiller><QMBmp,a,b>", 1, "0.0", {{"QMMFiller", "n", "x", "", ""}, {"QMBmp", "a", "b"}}},
      {"text between elements", "junk\r\n<QMBmp,a>more, junk\r\n<QMBmp,b>tail", 1, "0.0", {{"QMBmp", "a"}, {"QMBmp", "b"}}},
      {"a < without > ends the list", "<QMBmp,a><QMBmp,b", 1, "0.0", {{"QMBmp", "a"}}},
      {"a missing closing tag ends the list", "<QMBmp,a><QMText,t>no end <QMBmp,b>", 1, "0.0", {{"QMBmp", "a"}}},
      {"text ends at a zero byte", std::string("<QMBmp,a>\0<QMBmp,b>", 19), 1, "0.0", {{"QMBmp", "a"}}},
      {"GBK text in fields", "<QMBmp,图片,表>", 1, "0.0", {{"QMBmp", "图片", "表"}}},
  };
  for (const ParseRow& row : rows) {
    SCOPED_TRACE(row.what);
    // A new reader for each row keeps records and version of one document from leaking into the
    // next.
    CInitCsite reader;
    EXPECT_EQ(reader.ParseText(CString(row.text)), row.result);
    // The version is compared only after a good header; the records below are compared either way,
    // which proves that a bad header yields no objects.
    if (row.result == 1) {
      EXPECT_EQ(reader.m_strVersion, row.version);
    }
    EXPECT_EQ(RecordsOf(reader), row.records);
    EXPECT_EQ(reader.m_nRecords, static_cast<int>(row.records.size()));
  }
}

// The body sits right behind the last attribute, however many there are. With last = 24 the tag
// and attributes fill indexes 0 to 24, the body is at 25 and the record has 26 fields; with last =
// 26 the body is at 27.
TEST(DocumentFormat, BodyIndexIsTheNumberOfCommaFields) {
  for (int last : {24, 26}) {
    CInitCsite reader;
    reader.ParseText(CString(NumberedElement("QMText", last) + "body</QMText>"));
    ASSERT_EQ(reader.m_nRecords, 1);
    EXPECT_EQ(reader.m_records[0].size(), static_cast<size_t>(last + 2));
    EXPECT_EQ(reader.Field(0, last + 1), "body");
  }
}

// A failed load must still clear the page. The store is filled first, since an empty one would
// pass these checks without any clearing.
TEST(DocumentFormat, LoadFileThatCannotBeOpenedLeavesTheStoreEmpty) {
  ScratchFolder folder;
  PageFixture page;
  ASSERT_EQ(page.reader.LoadFile(folder.Write("a.qmd", "<QMBmp,a><QMBmp,b>")), 0);
  ASSERT_EQ(page.site.m_nCount[0], 2);
  // Moves the current index off -1, so that finding -1 after the failed load shows it was reset.
  page.site.m_nCurrent[0] = 1;

  // A second reader on the same store: the objects it clears were built by the first one, so
  // clearing can't depend on the reader's own records.
  CInitCsite again;
  again.m_pSite = &page.site;
  EXPECT_EQ(again.LoadFile(folder.ProgramPath("missing.qmd")), -1);
  EXPECT_EQ(page.site.m_nCount[0], 0);
  EXPECT_EQ(page.site.m_nCurrent[0], -1);
  EXPECT_EQ(page.site.GetObjectAt(0, 0).first, nullptr);
  // A folder is no document either.
  EXPECT_EQ(again.LoadFile(CString(folder.path().string())), -1);
}

// LoadFile returns 0 for success and -1 for failure, unlike ParseText, where 0 is the malformed
// header. A bad header is therefore no load error, just a page without objects.
TEST(DocumentFormat, MalformedHeaderOpensAsAnEmptyPage) {
  ScratchFolder folder;
  PageFixture page;
  EXPECT_EQ(page.reader.LoadFile(folder.Write("h.qmd", "<mavlen_data><QMBmp,a>")), 0);
  EXPECT_EQ(page.site.m_nCount[0], 0);
}

TEST(DocumentFormat, SaveFileWritesTheLoadedTextBackUpToTheFirstZeroByte) {
  ScratchFolder folder;
  const std::string text = Header("1.0") + "<QMText,中文>正文\r\n</QMText>\r\n";
  PageFixture page;
  // The explicit length of 10, one zero byte and nine characters, keeps the tail in the string;
  // without it nothing would follow the text and the cut would go untested.
  ASSERT_EQ(page.reader.LoadFile(folder.Write("in.qmd", text + std::string("\0<QMBmp,x>", 10))), 0);
  ASSERT_EQ(page.reader.SaveFile(folder.ProgramPath("out.qmd")), 0);
  EXPECT_EQ(folder.Read("out.qmd"), text);
  // Saving doesn't create a folder that isn't there; it fails with -1.
  EXPECT_EQ(page.reader.SaveFile(folder.ProgramPath("no-such-folder\\out.qmd")), -1);
}

// The inner block destroys the reader before the store is looked at, so the built object must
// belong to the store and not to the reader.
TEST(DocumentFormat, ReaderKeepsNoObjects) {
  CEngineApp app;
  CSite site(&app);
  {
    CInitCsite reader;
    reader.m_pSite = &site;
    reader.ParseText("<QMvar,a>");
    reader.BuildObjects();
  }
  ASSERT_EQ(site.m_nCount[0], 1);
  EXPECT_EQ(dynamic_cast<CQMvar*>(site.GetObjectAt(0, 0).first)->m_strName, "a");
}

}  // namespace
