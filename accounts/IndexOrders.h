#pragma once
// The question orders shared by the study index ("userindex", a word book's
// words) and the review index ("userindex2", review records): each index is
// a table of positions 1..n (ID) and the numbers of the records at them
// (SID), rebuilt whole.

#include <functional>
#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/CString.h"

// One record of an index's source, in the order its query returns them.
struct CIndexSourceRow {
  _variant_t id;  // the record's number, its field ID as read
  CString word;
};

// The numbers of positions 1..n in `order`:
// - "随机": one cycle through the rows with the program's generator, so that
//   for two rows or more none keeps its place;
// - `sequentialOrder` ("按书中顺序" or "按学习时序"): the rows as they come;
// - "按字母多少": shorter words first, rows of one length as they come;
// - "按字典..." : the rows as they come (the source query sorted them);
// - any other text: no row.
// The shuffled and the letter-count numbers are 16-bit; the others are the
// rows' IDs unchanged.
std::vector<_variant_t> OrderIndexRows(const CString& order, const char* sequentialOrder,
                                       const std::vector<CIndexSourceRow>& rows);

// True for the orders that read the source's words and numbers; the others
// only need the count (study index) or the numbers (review index).
bool OrderReadsWords(const CString& order);

// Empties `table` and writes the numbers at positions 1..n, inside the
// transaction the caller holds on `connection`. Shows what failed: the
// delete with the error's description and `deleteCaption`, the table with
// "无法打开用户当前索引表。", a row with the description and "警告". FALSE
// then: the caller rolls back.
BOOL WriteIndexTable(const _ConnectionPtr& connection, const char* table, const std::vector<_variant_t>& numbers,
                     const char* deleteCaption);

// Runs `write` in one transaction on `connection`: committed when it gives
// TRUE, rolled back when it gives FALSE (it has shown why). A database error
// of the transaction itself is shown with `caption`; FALSE then too.
BOOL WriteInTransaction(const _ConnectionPtr& connection, const std::function<BOOL()>& write, const char* caption);

// A book or selection past the 16-bit positions cannot be indexed: shows
// why and gives FALSE.
BOOL CheckIndexSize(long count);
// Nor can rows whose numbers do not fit the index's 16-bit numbers, where the
// order stores them: shows why and gives FALSE rather than wrap them.
BOOL CheckIndexNumbers(const std::vector<CIndexSourceRow>& rows);
