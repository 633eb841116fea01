#pragma once
// What the tests and drills do with the marks and counters of a group:
// counting judged and right answers on a row, carrying the group's marks into
// the learner's table "遗忘词" (forgotten words), and topping a small group up
// to eight rows with filler words from the word library's "tf600".

#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/CString.h"
#include "study/LessonWordList.h"

// "出现" counts a judged answer (column 6) and stamps the time (column 9);
// "作对" counts a right answer (column 7); any other name does nothing.
void IncrementWordCounter(CLessonWordList& list, int row, const CString& name);

// For the first `rowCount` rows: "MEM" removes the word from 遗忘词, "FGT"
// adds it with fcount 1 or raises its fcount; other marks change nothing.
// When the table does not open: a message box and false; the connection
// stays open for the review save that follows. A database error later ends the pass with a message box and false;
// rows already carried over stay.
bool UpdateForgottenWords(const _ConnectionPtr& connection, const CLessonWordList& list, int rowCount);

// With 1..7 asked rows, appends 8 - rowCount filler rows drawn from tf600
// (distinct IDs 1..2000) after them and sets their entries of the question
// order to their own row numbers; the asked row count does not change. A
// drawn ID missing from the table is drawn again (a bounded number of
// times; then filling stops). False when the word library
// or the table does not open (after a message box).
bool LoadTf600Words(const CString& workDir, CLessonWordList& list, int rowCount, std::vector<int>& questionOrder);
