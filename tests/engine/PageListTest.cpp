// Reading page lists: the page folder, the row count, rows and columns.

#include <gtest/gtest.h>

#include "engine/PageList.h"

namespace {

TEST(PageList, PicksThePageAtTheRowAndColumn) {
  const char* list = "path=pages\r\nsum=3\r\n1 a.qmd\r\n2 b.qmd b2.qmd\r\n3x c.qmd\r\n3 d.qmd\r\n";
  struct Case {
    const char* text;
    int row, column;
    int result;
    const char* folder;
    const char* page;
  } cases[] = {
      {list, 1, 1, kPageListFound, "pages", "a.qmd"},
      {list, 2, 2, kPageListFound, "pages", "b2.qmd"},  // CRLF lines lose their CR
      {list, 3, 1, kPageListFound, "pages", "c.qmd"},   // "3x" reads as row 3: the first match counts
      {list, 4, 1, kPageListRowPastSum, "pages", ""},
      {list, 1, 2, kPageListNoSuchColumn, "pages", ""},
      {list, 1, 0, kPageListNoSuchColumn, "pages", ""},
      {"sum=9\n5 e.qmd\n", 5, 1, kPageListFound, "qmdata", "e.qmd"},  // no "path=": "qmdata"
      {"sum=9\n5 e.qmd\n", 6, 1, kPageListFound, "qmdata", ""},       // a row not listed: nothing
      {"7 f.qmd\n", 7, 1, kPageListFound, "qmdata", "f.qmd"},         // no "sum=": no limit
      {"path=p\n8\n8 g.qmd\n", 8, 1, kPageListFound, "p", "g.qmd"},   // a line without a blank is skipped
      {"", 1, 1, kPageListFound, "qmdata", ""},
  };
  for (const Case& c : cases) {
    const PageListPick pick = ReadPageList(c.text, c.row, c.column);
    EXPECT_EQ(pick.result, c.result) << c.text << " " << c.row << "," << c.column;
    EXPECT_EQ(pick.folder, c.folder) << c.text;
    EXPECT_EQ(pick.page, c.page) << c.text << " " << c.row << "," << c.column;
  }
}

TEST(PageList, ARelativeFolderLiesUnderTheWorkFolder) {
  PageListPick pick;
  pick.page = "a.qmd";
  pick.folder = "qmdata";
  EXPECT_EQ(PageListPagePath("C:\\w", pick), "C:\\w\\qmdata\\a.qmd");
  pick.folder = "\\lists";
  EXPECT_EQ(PageListPagePath("C:\\w", pick), "C:\\w\\lists\\a.qmd");
  pick.folder = "D:\\course";
  EXPECT_EQ(PageListPagePath("C:\\w", pick), "D:\\course\\a.qmd");
}

}  // namespace
