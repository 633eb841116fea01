#pragma once
// What the word-book selection offers: the books of the word library's book
// index in table order, then the learner's notebooks of at least 6 words
// ("单词卡N"), and the textbook series with the fixed rows of the book index
// each starts at.

#include <vector>

#include "platform/base/CString.h"

struct CBookSeries {
  const char* name;
  int position;  // 1-based row of the book index
};

extern const CBookSeries kBookSeries[13];

// The series' 1-based book-list position; 0 for a name that is none of them.
int SeriesPosition(const CString& name);

struct CBookEntries {
  std::vector<CString> books;  // the book index, then the notebooks
  // FALSE after a reported failure: the books listed so far stay, and
  // without the learner's database there are no notebooks.
  BOOL bComplete = FALSE;
  BOOL bLearnerOpened = FALSE;
};

// Failures are shown as the selection dialog shows them: the word library's
// error description followed by its path with "警告5", "无法打开书库索引表。",
// the learner's database with "警告6"; a notebook table that does not open is
// left out without a message.
CBookEntries ListBookEntries(const CString& workDir, const CString& userName);
