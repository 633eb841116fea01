#pragma once
// Builds the learner's study index: table "userindex" of the learner's
// database, position (ID 1..n) to word number (SID, the source record's ID),
// in one of five question orders. The word-book selection dialog fills the
// members and calls BuildUserIndex when the learner confirms a book.

#include "platform/base/CString.h"

class CUserIndexBuilder {
 public:
  CString m_strQuestionOrder;  // "按书中顺序", "按字典升序", "按字典逆序", "按字母多少" or "随机"
  CString m_strBookName;       // a notebook's entry begins with "单词卡"
  CString m_strTableName;      // the source word table
  short m_nWordCount = 0;      // words of the book
  CString m_strWorkDir;        // the work folder, as the program writes paths
  CString m_strUserName;

  // Reports its failures itself in message boxes and always returns.
  void BuildUserIndex();
};
