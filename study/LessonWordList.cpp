/*
 * Keeps the lesson's rows in one vector: Valid guards reads and writes before the casts to size_t,
 * and an insert moves the rows after it up one index.
 */
#include "study/LessonWordList.h"

CString CLessonWordList::GetItemText(int row, int column) const {
  return Valid(row, column) ? m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)] : CString();
}

bool CLessonWordList::SetItemText(int row, int column, const CString& text) {
  if (!Valid(row, column)) return false;
  m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
  return true;
}

int CLessonWordList::InsertItem(int row, const CString& word) {
  if (row < 0) row = 0;
  if (row > GetItemCount()) row = GetItemCount();
  Row fresh;
  fresh[0] = word;
  m_rows.insert(m_rows.begin() + row, fresh);
  return row;
}
