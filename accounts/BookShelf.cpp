/*
 * Collects the book names of the word library, then the learner's notebooks that are long enough,
 * through one connection and one record set used twice. Each early return hands back what was
 * gathered so far, and the two flags tell the caller how far the work got.
 */
#include "accounts/BookShelf.h"

#include "accounts/LearnerDatabases.h"
#include "platform/ado/Ado.h"
#include "platform/base/MessageBox.h"

const CBookSeries kBookSeries[13] = {
    {"《新人教版高中英语》", 2},
    {"上海《英语》", 7},
    {"《牛津英语》", 13},
    {"外研社新课标高中英语", 17},
    {"人教版高中课程标准实验教科书", 29},
    {"《牛津高中英语》(江苏版)", 45},
    {"河北版《高中英语》", 56},
    {"北师大高中新课改", 72},
    {"《牛津英语》(上海版)", 84},
    {"2010年高考英语词汇", 70},
    {"2009年上海高考英语词汇", 27},
    {"2010年江苏高考英语词汇", 71},
    {"北京2010高中会考词汇", 83},
};

namespace {

// A notebook is offered once it holds enough words for a lesson.
constexpr long kNotebookMinimum = 6;

}  // namespace

int SeriesPosition(const CString& name) {
  for (const CBookSeries& series : kBookSeries) {
    if (name == series.name) return series.position;
  }
  return 0;
}

CBookEntries ListBookEntries(const CString& workDir, const CString& userName) {
  CBookEntries entries;
  _ConnectionPtr connection;
  _RecordsetPtr rs;
  if (FAILED(connection.CreateInstance("ADODB.Connection")) || FAILED(rs.CreateInstance("ADODB.Recordset"))) {
    return entries;
  }
  CString library = WordLibraryPath(workDir);
  try {
    connection->Open(_bstr_t(WordLibraryConnectString(library)), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(CString(e.Description()) + library, "警告5");
    return entries;
  }
  try {
    rs->Open("书库索引", connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    Warn("无法打开书库索引表。", "提示");
    connection->Close();
    return entries;
  }
  for (; !rs->adoEOF; rs->MoveNext()) entries.books.push_back(VariantToCString(rs->GetCollect("书名")));
  rs->Close();
  // Both objects are opened again below on other sources, and ADO refuses to open one that is
  // still open.
  connection->Close();

  // A name that is not valid stops here without a message, before it can become part of a path;
  // both flags stay FALSE.
  if (!IsValidUserName(userName)) return entries;
  try {
    connection->Open(_bstr_t(PlainConnectString(LearnerDatabasePath(workDir, userName))), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告6");
    return entries;
  }
  entries.bLearnerOpened = TRUE;
  for (int n = 1; n <= 8; ++n) {
    CString table, entry;
    table.Format("notebook%d", n);
    try {
      // With a server-side dynamic cursor RecordCount can be -1, which would fall under the
      // minimum and hide the notebook. A client cursor gives the real count.
      rs->CursorLocation = adUseClient;
      rs->Open(_variant_t(table), connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
    } catch (const _com_error&) {
      continue;
    }
    long rows = rs->RecordCount;
    rs->Close();
    if (rows < kNotebookMinimum) continue;
    // The label keeps the table's number: if notebook2 has 5 rows and its neighbours 6, the list
    // shows 单词卡1 and 单词卡3.
    entry.Format("单词卡%d", n);
    entries.books.push_back(entry);
  }
  connection->Close();
  entries.bComplete = TRUE;
  return entries;
}
