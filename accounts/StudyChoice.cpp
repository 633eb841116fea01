/*
 * Turns the learner's chosen book into a table name and word count, then stores that choice
 * together with a rebuilt study index. ResolveBook picks the source, a notebook in the learner's
 * own database or a book listed in the word library, and sets the members the later steps use.
 * SaveStudyChoice resolves the book, reads the index numbers, and only then opens the connection
 * on which the settings row and the index are written in one transaction.
 */
#include "accounts/StudyChoice.h"

#include "accounts/IndexOrders.h"
#include "accounts/LearnerDatabases.h"
#include "platform/ado/Ado.h"
#include "platform/base/MessageBox.h"

BOOL CStudyChoice::ResolveNotebook(const char* openCaption) {
  _ConnectionPtr connection;
  _RecordsetPtr rs;
  // The last byte of the book's name selects the table: a name ending in 2 gives "notebook2".
  m_strTableName = "notebook" + m_strBookName.Right(1);
  if (!OpenLearnerSource(connection, rs, PlainConnectString(LearnerDatabasePath(m_strWorkDir, m_strUserName)),
                         openCaption, m_strTableName, adCmdTable, "无法打开单词卡表。", true)) {
    return FALSE;
  }
  long count = rs->RecordCount;
  rs->Close();
  connection->Close();
  // Checked while still a long: narrowed to 16 bits first, 40000 would turn into -25536.
  if (!CheckIndexSize(count)) return FALSE;
  m_nWordCount = static_cast<short>(count);
  m_strWordCount.Format("%d", m_nWordCount);
  return TRUE;
}

BOOL CStudyChoice::ResolveLibraryBook(const char* openCaption) {
  _ConnectionPtr connection;
  _RecordsetPtr rs;
  if (!OpenLearnerSource(connection, rs, WordLibraryConnectString(WordLibraryPath(m_strWorkDir)), openCaption,
                         "书库索引", adCmdTable, "无法打开书库索引表。")) {
    return FALSE;
  }
  // Failures set this flag instead of returning, so that the recordset and the connection are
  // closed on every path below.
  BOOL found = TRUE;
  try {
    // The # marks delimit the text value, so a title may contain an apostrophe. A search without a
    // match ends at EOF.
    rs->Find(_bstr_t("书名=#" + m_strBookName + "#"), 0, adSearchForward);
    if (rs->adoEOF) {
      // Only a changed word library lacks a book of its own list.
      Warn("书库索引中没有这本书。", "提示");
      found = FALSE;
    } else if (!CheckIndexSize(static_cast<long>(rs->GetCollect("单词数")))) {
      found = FALSE;
    } else {
      m_nWordCount = static_cast<short>(static_cast<long>(rs->GetCollect("单词数")));
      m_strWordCount = VariantToCString(rs->GetCollect("单词数"));
      m_strTableName = VariantToCString(rs->GetCollect("对应词库"));
    }
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告");
    found = FALSE;
  }
  rs->Close();
  connection->Close();
  return found;
}

// Works on the caller's connection, so its update belongs to the caller's transaction and is
// undone when this gives FALSE.
BOOL CStudyChoice::WriteSettingsRow(const _ConnectionPtr& connection) {
  _RecordsetPtr rs;
  if (FAILED(rs.CreateInstance("ADODB.Recordset"))) return FALSE;
  try {
    rs->Open("userrecord", connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    Warn("无法打开用户记录表。", "提示");
    return FALSE;
  }
  if (rs->BOF && rs->adoEOF) {
    // Every sign-in appends a row; an empty table means no sign-in wrote one.
    Warn("无法打开用户记录表。", "提示");
    rs->Close();
    return FALSE;
  }
  CString key = m_strBookName + "&&" + m_strTableName;
  CString bookmark;
  BOOL stored = TRUE;
  try {
    // Searches from the newest row back, so the latest bookmark for the same book and order wins.
    // The last row is included, which keeps the bookmark when the same choice is saved again. A
    // shuffled order never matches and starts with an empty bookmark, as its positions change with
    // each rebuild.
    for (rs->MoveLast(); !rs->BOF; rs->MovePrevious()) {
      if (m_strQuestionOrder != "随机" && VariantToCString(rs->GetCollect("本次选择书库")) == key &&
          VariantToCString(rs->GetCollect("出题顺序")) == m_strQuestionOrder) {
        bookmark = VariantToCString(rs->GetCollect("书签"));
        break;
      }
    }
    // The search may have stopped on an older row or before the first one; the row to change is
    // the last.
    rs->MoveLast();
    rs->PutCollect("书签", _variant_t(bookmark));
    rs->PutCollect("本次选择书库", _variant_t(key));
    rs->PutCollect("出题顺序", _variant_t(m_strQuestionOrder));
    rs->PutCollect("是否分组", _variant_t(static_cast<short>(m_bGrouped ? 1 : 0)));
    // SaveStudyChoice has already held this to 1..32767, so the cast keeps the value.
    rs->PutCollect("每组题数", _variant_t(static_cast<short>(m_nPerGroup)));
    rs->PutCollect("总单词数", _variant_t(m_nWordCount));
    rs->PutCollect("当前组", _variant_t(short{1}));
    rs->PutCollect("添加遗忘词", _variant_t(static_cast<short>(m_bAddForgotten ? 1 : 0)));
    rs->Update();
  } catch (const _com_error&) {
    rs->CancelUpdate();
    stored = FALSE;
  }
  rs->Close();
  return stored;
}

BOOL CStudyChoice::ResolveBook(const char* libraryCaption, const char* learnerCaption) {
  if (!IsValidUserName(m_strUserName)) return FALSE;
  // Six bytes are the three double-byte characters of the notebook prefix.
  return m_strBookName.Left(6) == "单词卡" ? ResolveNotebook(learnerCaption) : ResolveLibraryBook(libraryCaption);
}

BOOL CStudyChoice::SaveStudyChoice() {
  if (m_nPerGroup < 1 || m_nPerGroup > 32767) {
    Warn("每组题数应在1到32767之间。", "提示");
    return FALSE;
  }
  // A book without words ends here without a message, before anything is written.
  if (!ResolveBook() || m_nWordCount == 0) return FALSE;
  // Everything that can fail before a write is done first: the settings row
  // and the index then change together or not at all.
  std::vector<_variant_t> numbers;
  if (!ReadIndexSource(numbers)) return FALSE;
  _ConnectionPtr connection;
  if (!OpenLearnerDatabase(connection, "警告")) return FALSE;
  // The index is written only after the settings row succeeds; a FALSE from either rolls both
  // back.
  BOOL stored = WriteInTransaction(
      connection,
      [&] { return WriteSettingsRow(connection) && WriteIndexTable(connection, "userindex", numbers, "警告9"); },
      "警告");
  connection->Close();
  return stored;
}
