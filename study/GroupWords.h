#pragma once
// Loads a lesson's current group into its word list: the words at study
// positions first.. of the study index ("userindex") read from the chosen
// book (a word-library table, or a notebook of the learner's database), with
// a share of the forgotten words appended on request; in review, the words at
// review positions of "userindex2" read from the review records. Also the
// statistics columns of a row, the familiarity rating and the notebook drop
// targets.

#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/ui/controls/DragDrop.h"
#include "study/LessonWordList.h"

class CGroupWords {
 public:
  explicit CGroupWords(CLessonWordList& list) : m_list(list) {}

  // Empties the list and loads the group that starts at study position
  // `first`; words without a book row are skipped and the next index rows
  // fill their places. A book table that cannot be read shows "无法打开…表。";
  // it and the other failures show a message box, leave the list empty and
  // set m_bLoadFailed. m_nPos becomes 1.
  void LoadGroupWords(int first);
  void LoadReviewGroupWords(int first);

  // Counts a shown word (column 6) or a right answer (column 7), sets the
  // degree (column 8) when not 0, and stamps column 9 when time is "now".
  void UpdateRowStats(int row, bool addShown, bool addRight, int degree, const CString& time);
  // A familiarity caption ("AD有印象".."AD无需记") rates the current row.
  void RateCurrentWord(const CString& caption);
  // The notebook (1..8) whose target holds the view point, or 0.
  static int HitNotebookButton(int x, int y);
  // Adds the word of a dragged list row ("WordDrop" + row number as plain
  // text) to the notebook under the drop point, unless the notebook already
  // holds it. True when a record was added.
  bool AddWordToNotebook(COleDataObject* data, DROPEFFECT effect, CPoint point);

  CString m_strWorkDir;       // the work folder, as the program writes paths
  CString m_strStudyKind;     // "复习" loads from the review order
  CString m_strBookName;      // a notebook's name begins with "单词卡"
  CString m_strBookTable;     // the book's word table
  _ConnectionPtr m_conn;      // the learner's database
  int m_nPerGroup = 0;
  bool m_bSpellRecall = false;
  bool m_bMeaningRecall = false;
  int m_nBookmark = -1;
  std::vector<int> m_arrBookmarks;  // study positions marked in the book
  bool m_bAddForgotten = false;
  int m_nGroupCount = 0;
  int m_nForgottenCount = 0;
  int m_nForgottenPerGroup = 0;
  int m_nForgottenOffset = 0;  // reset by the lesson's start only
  int m_nPos = 1;
  // The last load ended in a message: the group is no lesson.
  bool m_bLoadFailed = false;

  // Rows below which the list paints its empty part.
  static constexpr int kFillRows = 20;

 private:
  void AppendForgottenWords();
  void FinishLoad();
  // Says that the table cannot be read and empties the list.
  void TableUnreadable(const CString& table);
  CLessonWordList& m_list;
};
