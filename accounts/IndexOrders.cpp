/*
 * Orders the numbers of selected records and stores them as an index table, where ID is the
 * position from 1 and SID the record's number. OrderIndexRows makes the sequence and
 * WriteIndexTable replaces the table's rows; run inside WriteInTransaction, a failure undoes the
 * deletion too. Positions are 16-bit, as are record numbers in some orders, so the two checks
 * belong before the write.
 */
#include "accounts/IndexOrders.h"

#include <algorithm>
#include <climits>

#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"

namespace {

short Number16(const _variant_t& id) { return static_cast<short>(static_cast<long>(id)); }

}  // namespace

// Left(6) takes six bytes, which are the three characters of the prefix in a two-byte Chinese code
// page; both dictionary orders match it.
bool OrderReadsWords(const CString& order) { return order == "按字母多少" || order.Left(6) == "按字典"; }

// An unknown order gives an empty result, with which WriteIndexTable just empties the table.
std::vector<_variant_t> OrderIndexRows(const CString& order, const char* sequentialOrder,
                                       const std::vector<CIndexSourceRow>& rows) {
  std::vector<_variant_t> numbers;
  const int n = static_cast<int>(rows.size());
  if (order == "随机") {
    std::vector<short> perm(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) perm[static_cast<size_t>(i)] = Number16(rows[static_cast<size_t>(i - 1)].id);
    for (int i = 1; i <= n - 1; ++i) {
      // j is a later slot, from i + 1 to n: with n = 5 and i = 2, rand() % 3 + 3 gives 3 to 5.
      // Stopping at n - 1 avoids a remainder by zero.
      int j = rand() % (n - i) + i + 1;
      std::swap(perm[static_cast<size_t>(i)], perm[static_cast<size_t>(j)]);
    }
    for (int i = 1; i <= n; ++i) numbers.emplace_back(perm[static_cast<size_t>(i)]);
  } else if (order == sequentialOrder || order.Left(6) == "按字典") {
    for (const CIndexSourceRow& row : rows) numbers.push_back(row.id);
  } else if (order == "按字母多少") {
    std::vector<const CIndexSourceRow*> sorted;
    for (const CIndexSourceRow& row : rows) sorted.push_back(&row);
    // Stable, so words of equal length keep the query's order: "cat", "a", "dog" become "a",
    // "cat", "dog".
    std::stable_sort(sorted.begin(), sorted.end(), [](const CIndexSourceRow* a, const CIndexSourceRow* b) {
      return a->word.GetLength() < b->word.GetLength();
    });
    for (const CIndexSourceRow* row : sorted) numbers.emplace_back(Number16(row->id));
  }
  return numbers;
}

BOOL WriteIndexTable(const _ConnectionPtr& connection, const char* table, const std::vector<_variant_t>& numbers,
                     const char* deleteCaption) {
  try {
    connection->Execute(_bstr_t(CString("DELETE FROM ") + table), nullptr, adCmdText);
  } catch (const _com_error& e) {
    Warn(e.Description(), deleteCaption);
    return FALSE;
  }
  _RecordsetPtr index;
  if (FAILED(index.CreateInstance("ADODB.Recordset"))) return FALSE;
  try {
    index->Open(table, connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    Warn("无法打开用户当前索引表。", "提示");
    return FALSE;
  }
  try {
    short position = 0;
    for (const _variant_t& number : numbers) {
      index->AddNew();
      index->PutCollect("ID", _variant_t(++position));
      index->PutCollect("SID", number);
      index->Update();
    }
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告");
    index->Close();
    return FALSE;
  }
  index->Close();
  return TRUE;
}

// A FALSE from write asks for a rollback. After a thrown error no rollback is made here, so the
// caller must close the connection.
BOOL WriteInTransaction(const _ConnectionPtr& connection, const std::function<BOOL()>& write, const char* caption) {
  try {
    connection->BeginTrans();
    if (write()) {
      connection->CommitTrans();
      return TRUE;
    }
    connection->RollbackTrans();
  } catch (const _com_error& e) {
    // Closing the connection rolls back what is still open.
    Warn(e.Description(), caption);
  }
  return FALSE;
}

BOOL CheckIndexNumbers(const std::vector<CIndexSourceRow>& rows) {
  for (const CIndexSourceRow& row : rows) {
    const long number = static_cast<long>(row.id);
    if (number < SHRT_MIN || number > SHRT_MAX) {
      Warn("单词编号超过32767，无法建立学习索引。", "提示");
      return FALSE;
    }
  }
  return TRUE;
}

// 32767 passes and 32768 is refused. This bounds the positions, while CheckIndexNumbers bounds the
// record numbers themselves.
BOOL CheckIndexSize(long count) {
  if (count <= SHRT_MAX) return TRUE;
  Warn("单词数超过32767，无法建立学习索引。", "提示");
  return FALSE;
}
