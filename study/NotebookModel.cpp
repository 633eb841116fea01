/*
 * Browses and edits one notebook table at a time through a single ADO record set, whose cursor
 * normally rests on the displayed row. Open first uses that record set to look at userrecord, then
 * points it at the notebook, and ReadNotebook fills the word list and shows row 1. m_nPosition
 * counts rows from 1, m_nListSel from 0. A search moves the shared cursor, so it ends either by
 * showing the row found or by going back through ReturnToDisplayedRow. Close renumbers the rows
 * before the connection goes.
 */
#include "study/NotebookModel.h"

#include <algorithm>

#include "accounts/LearnerDatabases.h"
#include "accounts/WriteBatch.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"

namespace {

CString TextOf(const _RecordsetPtr& rs, const char* name) { return VariantToCString(rs->GetCollect(name)); }

}  // namespace

CNotebookModel::CNotebookModel() {
  m_conn.CreateInstance("ADODB.Connection");
  m_rs.CreateInstance("ADODB.Recordset");
}

// Errors are swallowed because an exception leaving a destructor ends the program. The ID
// renumbering is not done here, only in Close().
CNotebookModel::~CNotebookModel() {
  try {
    if (IsOpen()) m_rs->Close();
    if (m_conn && m_conn->State == adStateOpen) m_conn->Close();
  } catch (const _com_error&) {
  }
}

int CNotebookModel::NotebookNumber(const CString& item) {
  // atoi reads the leading digits and gives 0 for text without any, so "3" yields 3, while "", "0"
  // and "12" all yield 1.
  int n = atoi(item);
  return n < 1 || n > 8 ? 1 : n;
}

// True does not promise an open notebook: the failures that show a message return it too. False,
// without a message, means that userrecord has no rows or that its last row names a notebook as
// the study book.
bool CNotebookModel::Open(const CString& workDir, const CString& userName, const CString& positionItem) {
  m_nNotebook = NotebookNumber(positionItem);
  m_strTable.Format("notebook%d", m_nNotebook);
  try {
    m_conn->Open(_bstr_t(PlainConnectString(LearnerDatabasePath(workDir, userName))), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(static_cast<const char*>(e.Description()), "警告1");
    return true;
  }
  try {
    m_rs->Open(_variant_t("userrecord"), m_conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    Warn("无法打开userrecord。", "提示");
    return true;
  }
  bool seen = true;
  if (m_rs->BOF && m_rs->adoEOF) {
    seen = false;
  } else {
    try {
      m_rs->MoveLast();
      // A notebook chosen as the study book is not edited behind the lesson's back.
      if (TextOf(m_rs, "本次选择书库").Left(6) == "单词卡") seen = false;
    } catch (const _com_error&) {
    }
  }
  // The same record set opens the notebook table next, and ADO refuses to open one that is still
  // open.
  m_rs->Close();
  if (!seen) {
    m_conn->Close();
    return false;
  }
  if (!OpenTable(m_strTable)) {
    Warn("无法打开该记事本。", "提示");
    return true;
  }
  ReadNotebook();
  return true;
}

bool CNotebookModel::OpenTable(const CString& table) {
  if (!m_conn || m_conn->State != adStateOpen) return false;
  try {
    // Must be set while the record set is closed. A client-side cursor knows its RecordCount, on
    // which ReadNotebook relies.
    m_rs->CursorLocation = adUseClient;
    m_rs->Open(_variant_t(table), m_conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    return false;
  }
  return true;
}

void CNotebookModel::ClearDisplayed() {
  m_strWord = m_strMeaning = m_strSymbol = m_strNote = m_strBookName = "";
}

void CNotebookModel::ReadDisplayedRow() {
  m_strWord = TextOf(m_rs, "word");
  m_strMeaning = TextOf(m_rs, "meaning");
  m_strSymbol = TextOf(m_rs, "symbol");
  m_strNote = TextOf(m_rs, "note");
  m_strBookName = TextOf(m_rs, "bookname");
}

void CNotebookModel::ReadNotebook() {
  // ADO reports -1 when it cannot tell the count; max turns that into an empty notebook.
  m_nCount = m_rs->BOF && m_rs->adoEOF ? 0 : std::max(0L, static_cast<long>(m_rs->RecordCount));
  if (m_nCount == 0) {
    ClearDisplayed();
    m_nPosition = 0;
    return;
  }
  m_rs->MoveFirst();
  ReadDisplayedRow();
  m_nPosition = 1;
  // Appends to m_list, so an earlier list has to be emptied first, and runs the cursor off the
  // end, hence the second MoveFirst.
  for (; !m_rs->adoEOF; m_rs->MoveNext()) m_list.push_back(TextOf(m_rs, "word"));
  m_rs->MoveFirst();
  m_strWord = TextOf(m_rs, "word");
  m_nListSel = 0;
}

void CNotebookModel::ReturnToDisplayedRow() {
  if (!IsOpen() || m_nCount < 1) return;
  if (OnRow()) {
    // The offset is taken from the first row, not from the cursor: position 3 moves 2 rows on from
    // row 1.
    m_rs->Move(m_nPosition - 1, adBookmarkFirst);
  } else {
    // Past the end: after the last row.
    m_rs->MoveLast();
    m_rs->MoveNext();
  }
}

bool CNotebookModel::GoToPosition(int requested) {
  if (m_nCount < 1 || !IsOpen()) return false;
  if (requested < 1 || requested > m_nCount) return false;  // the old position stays
  m_rs->MoveFirst();
  m_rs->Move(requested - 1, adBookmarkFirst);
  ReadDisplayedRow();
  m_nPosition = requested;
  return true;
}

bool CNotebookModel::PrevWord() {
  // Also works past the end: after row 5 of 5 is deleted, m_nPosition is still 5, and MovePrevious
  // lands on row 4.
  if (m_nCount < 1 || m_nPosition <= 1 || !IsOpen()) return false;
  m_rs->MovePrevious();
  ReadDisplayedRow();
  --m_nPosition;
  m_nListSel = m_nPosition - 1;
  return true;
}

bool CNotebookModel::NextWord() {
  if (m_nPosition >= m_nCount || m_nCount < 1 || !OnRow()) return false;
  m_rs->MoveNext();
  ReadDisplayedRow();
  ++m_nPosition;
  m_nListSel = m_nPosition - 1;
  return true;
}

bool CNotebookModel::SelectListEntry(int index) {
  if (!IsOpen() || index < 0 || index >= static_cast<int>(m_list.size())) return false;
  CString word = m_list[static_cast<size_t>(index)];
  m_nListSel = index;
  // Find searches from the current row onward, so a word above the displayed row would be missed
  // without this.
  m_rs->MoveFirst();
  m_rs->Find(_bstr_t("word=#" + word + "#"), 0, adSearchForward);
  if (m_rs->adoEOF) {
    // No such row (any more): the displayed row stays, and so does the record set.
    ReturnToDisplayedRow();
    return false;
  }
  // Holds because ReadNotebook filled the list in row order: entry 0 is row 1.
  m_nPosition = index + 1;
  ReadDisplayedRow();
  return true;
}

bool CNotebookModel::StoreNote(const CString& note, const CString& bookName) {
  // The displayed texts change even when no row can take them and the answer is false.
  m_strNote = note;
  m_strBookName = bookName;
  if (m_nCount < 1 || !OnRow()) return false;
  m_rs->MoveFirst();
  m_rs->Find(_bstr_t("word=#" + m_strWord + "#"), 0, adSearchForward);
  if (!m_rs->adoEOF) {
    m_rs->PutCollect("note", _variant_t(note));
    m_rs->PutCollect("bookname", _variant_t(bookName));
    m_rs->Update();
  }
  ReturnToDisplayedRow();
  return true;
}

bool CNotebookModel::DeleteWord() {
  if (m_nCount < 1 || !OnRow()) return false;
  auto entry = std::find(m_list.begin(), m_list.end(), m_strWord);
  if (entry != m_list.end()) m_list.erase(entry);
  m_rs->Delete(adAffectCurrent);
  m_rs->Update();
  // The next row moves into the deleted one's place, so m_nPosition stays: deleting row 3 of 5
  // shows the old row 4 as row 3 of 4. Deleting the last row leaves the position one past the
  // count and the display blank.
  m_rs->MoveNext();
  --m_nCount;
  if (!m_rs->adoEOF && m_nPosition <= m_nCount) {
    ReadDisplayedRow();
  } else {
    ClearDisplayed();
    if (m_nCount == 0) m_nPosition = 0;
  }
  return true;
}

bool CNotebookModel::ClearNotebook() {
  if (m_nCount <= 0 || !IsOpen()) return false;
  ClearList();
  // From the last row, in one transaction: a delete from the front would
  // move every row after it in the record set, a notebook of thousands of
  // words thousands of times over.
  CWriteBatch batch(m_conn);
  for (m_rs->MoveLast(); !(m_rs->adoEOF && m_rs->BOF); m_rs->MoveLast()) {
    m_rs->Delete(adAffectCurrent);
    m_rs->Update();
  }
  batch.Commit();
  m_nCount = 0;
  m_nPosition = 0;
  ClearDisplayed();
  return true;
}

bool CNotebookModel::SwitchNotebook(int n) {
  if (IsOpen()) m_rs->Close();
  m_strTable.Format("notebook%d", n);
  if (!OpenTable(m_strTable)) {
    CString text;
    text.Format("无法打开该记事本%d。", n);
    Warn(text, "提示");
    return false;
  }
  // Emptied only once the new table is open, and before ReadNotebook appends its words.
  ClearList();
  ReadNotebook();
  return true;
}

void CNotebookModel::Close() {
  ClearList();
  if (m_nCount > 0 && IsOpen()) {
    // IDs are rewritten as 1, 2, 3 and so on in row order, so deleted words leave no gaps.
    short id = 1;
    for (m_rs->MoveFirst(); !m_rs->adoEOF; m_rs->MoveNext()) {
      m_rs->PutCollect("ID", _variant_t(id++));
      m_rs->Update();
    }
  }
  if (IsOpen()) m_rs->Close();
  if (m_conn && m_conn->State == adStateOpen) m_conn->Close();
}

// Walks the model's own record set, so the displayed row loses the cursor until
// ReturnToDisplayedRow is called. The first call goes to the first row, later ones step before
// reading; at the end no further step is tried, since MoveNext there raises an error.
bool CNotebookModel::CExportWalk::Next(CString& word, CString& meaning) {
  _RecordsetPtr& rs = m_model.m_rs;
  if (!m_started) {
    m_started = true;
    if (!m_model.IsOpen() || (rs->BOF && rs->adoEOF)) return false;
    rs->MoveFirst();
  } else if (!rs->adoEOF) {
    rs->MoveNext();
  }
  if (rs->adoEOF) return false;
  word = TextOf(rs, "word");
  meaning = TextOf(rs, "meaning");
  return true;
}
