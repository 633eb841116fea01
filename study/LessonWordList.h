#pragma once
// The rows of a lesson's current group: eleven text columns per row (word,
// meaning, symbol, spell and meaning recall flags, mark, shown and right
// counts, degree, time shown, book name). The list control draws them; the
// loaders, the answer checks and the review records work on them here.

#include <array>
#include <vector>

#include "accounts/WordListRows.h"
#include "platform/base/CString.h"

class CLessonWordList : public CWordListRows {
 public:
  static constexpr int kColumns = WordColumn::Count;
  using Row = std::array<CString, kColumns>;

  int GetItemCount() const override { return static_cast<int>(m_rows.size()); }
  // Empty text for a row or column outside the list.
  CString GetItemText(int row, int column) const override;
  // False when the row or column is outside the list.
  bool SetItemText(int row, int column, const CString& text);
  // Inserts an empty row before `row` (clamped to the list) with the word in
  // column 0; returns its index.
  int InsertItem(int row, const CString& word);
  void DeleteAllItems() { m_rows.clear(); }

  // Set while the list holds fewer rows than fill its window, so the control
  // paints the empty part.
  bool m_bFillBack = false;

 private:
  bool Valid(int row, int column) const {
    return row >= 0 && row < GetItemCount() && column >= 0 && column < kColumns;
  }
  std::vector<Row> m_rows;
};
