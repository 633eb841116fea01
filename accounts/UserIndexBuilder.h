#pragma once
// Builds the learner's study index: table "userindex" of the learner's
// database, position (ID 1..n) to word number (SID, the source record's ID),
// in one of five question orders. The word-book selection dialog fills the
// members and calls BuildUserIndex when the learner confirms a book.

#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CUserIndexBuilder {
 public:
  CString m_strQuestionOrder;  // "按书中顺序", "按字典升序", "按字典逆序", "按字母多少" or "随机"
  CString m_strBookName;       // a notebook's entry begins with "单词卡"
  CString m_strTableName;      // the source word table
  short m_nWordCount = 0;      // words of the book
  CString m_strWorkDir;        // the work folder, as the program writes paths
  CString m_strUserName;

  // Reads the source, then empties and rewrites `indexTable` in one
  // transaction. Reports its failures in message boxes; FALSE then, with the
  // old index kept.
  BOOL BuildUserIndex(const char* indexTable = "userindex");

 protected:
  // The word numbers of the index in the chosen order, read from the book's
  // table (or the notebook's) before anything is written. FALSE after a
  // reported failure.
  BOOL ReadIndexSource(std::vector<_variant_t>& numbers);
  // Opens the learner's database for the index (failure shown as "警告8").
  BOOL OpenLearnerDatabase(_ConnectionPtr& connection, const char* failureCaption);
};
