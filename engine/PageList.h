#pragma once
// Page lists: text files that lay courseware pages out in rows and columns.
//   path=FOLDER        the page folder (first such line; "qmdata" without one)
//   sum=N              the number of rows (first such line after the folder)
//   ROW NAME NAME ...  a row: its number, then its pages, one blank apart
// A relative folder lies under the work folder.

#include "platform/base/CString.h"

// What reading a list for a row and column gives.
constexpr int kPageListFound = 0;          // also a row that is not listed: then no page
constexpr int kPageListRowPastSum = 11;    // the row is beyond "sum="
constexpr int kPageListNoSuchColumn = 12;  // the row has no page at that column

struct PageListPick {
  int result = kPageListFound;
  CString folder = "qmdata";  // as the list gives it
  CString page;               // empty when nothing was picked
};

// Picks the page at (row, column), both counted from 1, from the list's text.
PageListPick ReadPageList(const CString& text, int row, int column);

// The page's path: the folder (under the work folder unless it names a
// drive) + "\" + the page.
CString PageListPagePath(const CString& workDir, const PageListPick& pick);
