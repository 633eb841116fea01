#pragma once
// What the review records read of a lesson's word list: its row count and the
// text of a cell. The lesson's list control implements it.

#include "platform/base/CString.h"

// The columns of a lesson's word list, in order. Flags are "true" or "false";
// counts are decimal texts.
namespace WordColumn {
enum : int {
  Word = 0,
  Meaning = 1,
  Symbol = 2,
  SpellRecall = 3,    // the spelling is asked
  MeaningRecall = 4,  // the meaning is asked
  Mark = 5,           // marked as forgotten
  Shown = 6,          // times shown
  Right = 7,          // times answered right
  Degree = 8,         // the learner's rating
  TimeShown = 9,      // when last shown, or "0"
  BookName = 10,
  Count = 11,
};
}  // namespace WordColumn

class CWordListRows {
 public:
  virtual ~CWordListRows() = default;
  virtual int GetItemCount() const = 0;
  virtual CString GetItemText(int row, int column) const = 0;
};
