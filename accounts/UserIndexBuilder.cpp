/*
 * Turns a book's or notebook's word table into a list of word numbers and writes it to the
 * learner's database. BuildUserIndex has ReadIndexSource finish that list and close the source
 * before it opens the learner's database and writes in one transaction, so a failed read leaves
 * the old index untouched. The question order decides both the query and whether the rows are read
 * at all.
 */
#include "accounts/UserIndexBuilder.h"

#include <algorithm>

#include "accounts/IndexOrders.h"
#include "accounts/LearnerDatabases.h"
#include "platform/base/MessageBox.h"

BOOL CUserIndexBuilder::ReadIndexSource(std::vector<_variant_t>& numbers) {
  _ConnectionPtr sourceConnection;
  _RecordsetPtr source;
  if (FAILED(sourceConnection.CreateInstance("ADODB.Connection")) ||
      FAILED(source.CreateInstance("ADODB.Recordset"))) {
    return FALSE;
  }
  bool notebook = m_strBookName.Left(6) == "单词卡";
  // A negative count becomes 0 and yields no rows. The count is a short, so the numbers 1..n below
  // fit one too.
  const int n = std::max<int>(m_nWordCount, 0);
  CString connect = WordLibraryConnectString(notebook ? LearnerDatabasePath(m_strWorkDir, m_strUserName)
                                                      : WordLibraryPath(m_strWorkDir));
  try {
    sourceConnection->Open(_bstr_t(connect), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告7");
    return FALSE;
  }
  CString query = "SELECT * FROM " + m_strTableName;
  if (m_strQuestionOrder == "按字典升序") query += " ORDER BY word ";
  if (m_strQuestionOrder == "按字典逆序") query += " order by word DESC";
  try {
    source->Open(_variant_t(query), sourceConnection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdText);
  } catch (const _com_error&) {
    Warn("无法打开词库表。", "提示");
    sourceConnection->Close();
    return FALSE;
  }
  std::vector<CIndexSourceRow> rows;
  BOOL read = TRUE;
  // The table has been opened even for orders that skip its rows, so one that cannot be opened
  // still stops the build.
  if (OrderReadsWords(m_strQuestionOrder)) {
    try {
      // With a count of 20, a table of 25 gives its first 20 in query order; one of 18 fails the
      // check below.
      for (; static_cast<int>(rows.size()) < n && !source->adoEOF; source->MoveNext()) {
        rows.push_back({source->GetCollect("ID"), VariantToCString(source->GetCollect("word"))});
      }
    } catch (const _com_error& e) {
      Warn(e.Description(), "警告");
      read = FALSE;
    }
    // A table shorter than the book's count would index words that are not
    // there: the old index is kept instead.
    if (read && static_cast<int>(rows.size()) < n) {
      Warn("词库表中的单词少于书库的单词数。", "提示");
      read = FALSE;
    }
    if (read) read = CheckIndexNumbers(rows);
  } else {
    // The other orders number the book's words 1..n without reading them.
    for (int i = 1; i <= n; ++i) rows.push_back({_variant_t(static_cast<short>(i)), CString()});
  }
  // A notebook's source is the learner's own database, so it is closed before BuildUserIndex opens
  // that file to write.
  source->Close();
  sourceConnection->Close();
  if (read) numbers = OrderIndexRows(m_strQuestionOrder, "按书中顺序", rows);
  return read;
}

// On success the connection is left open for the caller to close.
BOOL CUserIndexBuilder::OpenLearnerDatabase(_ConnectionPtr& connection, const char* failureCaption) {
  if (FAILED(connection.CreateInstance("ADODB.Connection"))) return FALSE;
  try {
    connection->Open(_bstr_t(PlainConnectString(LearnerDatabasePath(m_strWorkDir, m_strUserName))), "", "",
                     adModeUnknown);
  } catch (const _com_error& e) {
    Warn(e.Description(), failureCaption);
    return FALSE;
  }
  return TRUE;
}

BOOL CUserIndexBuilder::BuildUserIndex(const char* indexTable) {
  std::vector<_variant_t> numbers;
  if (!ReadIndexSource(numbers)) return FALSE;
  _ConnectionPtr connection;
  if (!OpenLearnerDatabase(connection, "警告8")) return FALSE;
  BOOL written = WriteInTransaction(
      connection, [&] { return WriteIndexTable(connection, indexTable, numbers, "警告9"); }, "警告9");
  connection->Close();
  return written;
}
