/*
 * Fills the lesson list with one group of words and keeps its counters, ratings and notebook drops
 * up to date. A load walks an index table from a study position, takes the SID of a row and
 * fetches the word with that ID from the book, or from LED for a review. Unless the word library
 * cannot be opened, it ends in FinishLoad, and m_bLoadFailed records that a needed table could not
 * be used. After a new-word load, forgotten words may be appended, with an offset that runs on
 * from call to call. Rows hold text, so counters and flags are stored as strings.
 */
#include "study/GroupWords.h"

#include <algorithm>
#include <climits>
#include <string>

#include "accounts/LearnerDatabases.h"
#include "platform/base/DateTime.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"
#include "platform/ui/controls/Clipboard.h"
#include "platform/ui/controls/GlobalMemory.h"
#include "study/SoundLibrary.h"

namespace {

CString FieldText(const _RecordsetPtr& rs, const char* name) { return VariantToCString(rs->GetCollect(name)); }

_RecordsetPtr NewRecordset() {
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  return rs;
}

// Opens an index table ("userindex", "userindex2") and moves to the row of
// study position `first`; null after the message box when it does not open.
_RecordsetPtr OpenIndexAt(const _ConnectionPtr& conn, const char* table, int first) {
  _RecordsetPtr index = NewRecordset();
  try {
    index->Open(_variant_t(table), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    CString text;
    text.Format("无法打开%s表。", table);
    Warn(text, "提示");
    return nullptr;
  }
  // An empty table, or a position that Find does not meet, leaves the index at its end, so the
  // loading loops then add no word.
  if (!(index->adoEOF && index->BOF)) {
    index->MoveFirst();
    CString criterion;
    criterion.Format("ID=#%d#", first);
    index->Find(_bstr_t(criterion), 0, adSearchForward);
  }
  return index;
}

// The one row of a query, or null when it finds nothing; throws _com_error
// when the query fails (its table cannot be read).
_RecordsetPtr QueryRow(const _ConnectionPtr& conn, const CString& sql) {
  _RecordsetPtr rs = NewRecordset();
  rs->Open(_variant_t(sql), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdText);
  if (rs->adoEOF) {
    rs->Close();
    return nullptr;
  }
  // The recordset is handed over open; the caller reads it and closes it.
  return rs;
}

// The book's row of one ID through the group's one prepared query, or null
// when the book has none; throws _com_error when the book cannot be read.
_RecordsetPtr BookRow(const _CommandPtr& byID, int id) {
  // The value fills the one ? of the prepared query. Execute takes its address, so it has to be a
  // variable that lasts through the call.
  const _variant_t value(static_cast<long>(id));
  _RecordsetPtr rs = byID->Execute(nullptr, &value, adCmdText);
  if (rs->adoEOF) {
    rs->Close();
    return nullptr;
  }
  return rs;
}

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

struct Rating {
  const char* caption;
  int degree;
};
constexpr Rating kRatings[] = {{"AD有印象", 2}, {"AD较熟悉", 3}, {"AD熟悉", 4}, {"AD已牢记", 5}, {"AD无需记", 6}};

struct Target {
  int top, bottom;
};
// Bottoms are exclusive and there are gaps: y 161 belongs to the first button, 162 to none and 163
// to the second.
constexpr Target kNotebookTargets[] = {{112, 162}, {163, 214}, {216, 264}, {269, 321},
                                       {322, 371}, {374, 423}, {427, 476}, {479, 519}};

}  // namespace

void CGroupWords::TableUnreadable(const CString& table) {
  // The words read before are no lesson of the book either.
  m_list.DeleteAllItems();
  CString text;
  text.Format("无法打开%s表。", table.GetString());
  Warn(text, "提示");
  // The flag also keeps LoadGroupWords from appending forgotten words to the emptied list.
  m_bLoadFailed = true;
}

void CGroupWords::LoadGroupWords(int first) {
  m_bLoadFailed = false;
  if (m_strStudyKind == "复习") {
    LoadReviewGroupWords(first);
    return;
  }
  m_list.DeleteAllItems();
  const bool notebook = m_strBookName.Left(6) == "单词卡";
  // For a notebook the table is read through m_conn. Otherwise source is given a new connection to
  // the word library, while m_conn keeps pointing at the old one.
  _ConnectionPtr source = m_conn;
  if (!notebook) {
    source.CreateInstance("ADODB.Connection");
    try {
      source->Open(_bstr_t(WordLibraryConnectString(WordLibraryPath(m_strWorkDir))), "", "", adModeUnknown);
    } catch (const _com_error& e) {
      Warn(static_cast<const char*>(e.Description()), "警告");
      m_bLoadFailed = true;
      return;
    }
  }
  // The table name comes from stored data: it goes into the query as a
  // bracketed name, and a name that would close the brackets names no book.
  const bool tableNameSound = m_strBookTable.Find(']') < 0;
  _RecordsetPtr index = OpenIndexAt(m_conn, "userindex", first);
  // There is no return here: the checks on index skip the reading, and source is still closed and
  // FinishLoad still runs.
  if (!index) m_bLoadFailed = true;
  if (index && !tableNameSound) {
    index->Close();
    index = nullptr;
    TableUnreadable(m_strBookTable);
  }
  if (index) {
    // One query by ID, prepared once for the whole group.
    CString sql;
    sql.Format("select * from [%s] where ID=?", static_cast<const char*>(m_strBookTable));
    _CommandPtr byID;
    byID.CreateInstance("ADODB.Command");
    byID->PutRefActiveConnection(source);
    byID->PutCommandText(_bstr_t(sql));
    byID->PutPrepared(VARIANT_TRUE);
    try {
      // i counts words stored, not index rows read. With first 21 and 10 per group, an SID missing
      // from the book at position 23 adds nothing, and the next index row supplies the word for i
      // = 23; the loop goes on until i is 31 or the index ends.
      for (int i = first; i < first + m_nPerGroup && !index->adoEOF;) {
        _RecordsetPtr word;
        try {
          word = BookRow(byID, atoi(FieldText(index, "SID")));
        } catch (const _com_error&) {
          // Not a missing row, which is skipped: the book itself cannot be read.
          TableUnreadable(m_strBookTable);
          break;
        }
        // This must stand before the continue, or a missing word would be looked up again forever.
        index->MoveNext();
        if (!word) continue;
        int row = m_list.InsertItem(i - first, FieldText(word, "word"));
        m_list.SetItemText(row, WordColumn::Meaning, FieldText(word, "meaning"));
        m_list.SetItemText(row, WordColumn::Symbol, FieldText(word, "symbol"));
        m_list.SetItemText(row, WordColumn::SpellRecall, TrueFalse(m_bSpellRecall));
        m_list.SetItemText(row, WordColumn::MeaningRecall, TrueFalse(m_bMeaningRecall));
        // Bookmarks are study positions, not list rows, so i is looked up rather than row; an
        // m_nBookmark of -1 leaves the words unmarked.
        bool marked = m_nBookmark != -1 &&
                      std::find(m_arrBookmarks.begin(), m_arrBookmarks.end(), i) != m_arrBookmarks.end();
        m_list.SetItemText(row, WordColumn::Mark, TrueFalse(marked));
        m_list.SetItemText(row, WordColumn::Shown, "0");
        m_list.SetItemText(row, WordColumn::Right, "0");
        m_list.SetItemText(row, WordColumn::Degree, "本次未评价");
        m_list.SetItemText(row, WordColumn::TimeShown, "0");
        word->Close();
        ++i;
      }
    } catch (const _com_error& e) {
      Warn(static_cast<const char*>(e.Description()), "警告");
    }
    index->Close();
  }
  // For a notebook, source is m_conn itself, which is still needed for the forgotten words and
  // later calls.
  if (!notebook) source->Close();
  if (index && !m_bLoadFailed && m_bAddForgotten) AppendForgottenWords();
  FinishLoad();
}

void CGroupWords::AppendForgottenWords() {
  _RecordsetPtr rs = NewRecordset();
  // RecordCount needs a client-side cursor; a server-side dynamic one may report -1.
  rs->CursorLocation = adUseClient;
  try {
    rs->Open(_variant_t("SELECT * FROM 遗忘词 WHERE fcount > 1 "), m_conn.GetInterfacePtr(), adOpenDynamic,
             adLockOptimistic, adCmdText);
  } catch (const _com_error&) {
    // No message here: the lesson goes on without forgotten words.
    m_nForgottenCount = 0;
    return;
  }
  try {
    if (rs->adoEOF && rs->BOF) {
      m_nForgottenCount = 0;
    } else {
      m_nForgottenCount = rs->RecordCount;
      // An empty study order has no groups; its one load takes every word.
      int groups = std::max(m_nGroupCount, 1);
      // Rounded up so that the groups together can take all words: 23 words in 5 groups give (23 +
      // 4) / 5 = 5 a group, and the last gets 3.
      m_nForgottenPerGroup = (m_nForgottenCount + groups - 1) / groups;
      rs->MoveFirst();
      // Words handed out by earlier calls are passed over; m_nForgottenOffset rises with each word
      // added, so the next call starts behind them.
      for (int skipped = 0; skipped < m_nForgottenOffset && !rs->adoEOF; ++skipped) rs->MoveNext();
      for (int added = 0; added < m_nForgottenPerGroup && !rs->adoEOF; ++added, rs->MoveNext()) {
        int row = m_list.InsertItem(m_list.GetItemCount(), FieldText(rs, "word"));
        m_list.SetItemText(row, WordColumn::Meaning, FieldText(rs, "meaning"));
        m_list.SetItemText(row, WordColumn::Symbol, FieldText(rs, "symbol"));
        for (int column : {WordColumn::SpellRecall, WordColumn::MeaningRecall, WordColumn::Mark})
          m_list.SetItemText(row, column, "false");
        m_list.SetItemText(row, WordColumn::Shown, "0");
        m_list.SetItemText(row, WordColumn::Right, "0");
        m_list.SetItemText(row, WordColumn::Degree, "本次未评价");
        m_list.SetItemText(row, WordColumn::TimeShown, "0");
        ++m_nForgottenOffset;
      }
    }
  } catch (const _com_error& e) {
    Warn(static_cast<const char*>(e.Description()), "警告");
  }
  rs->Close();
}

void CGroupWords::LoadReviewGroupWords(int first) {
  m_bLoadFailed = false;
  m_list.DeleteAllItems();
  _RecordsetPtr index = OpenIndexAt(m_conn, "userindex2", first);
  if (!index) m_bLoadFailed = true;
  if (index) {
    try {
      for (short i = static_cast<short>(first); i < first + m_nPerGroup && !index->adoEOF;) {
        CString sql;
        // atoi turns SID into a number first, so no other text from the table can enter the query.
        sql.Format("select * from LED where ID=%d", atoi(FieldText(index, "SID")));
        _RecordsetPtr word;
        try {
          word = QueryRow(m_conn, sql);
        } catch (const _com_error&) {
          TableUnreadable("LED");
          break;
        }
        index->MoveNext();
        if (!word) continue;
        int row = m_list.InsertItem(i - first, FieldText(word, "word"));
        m_list.SetItemText(row, WordColumn::Meaning, FieldText(word, "meaning"));
        m_list.SetItemText(row, WordColumn::Symbol, FieldText(word, "symbol"));
        m_list.SetItemText(row, WordColumn::SpellRecall, TrueFalse(m_bSpellRecall));
        m_list.SetItemText(row, WordColumn::MeaningRecall, TrueFalse(m_bMeaningRecall));
        m_list.SetItemText(row, WordColumn::Mark, "false");
        // A review row continues the counts and degree stored in LED, where a new word starts at 0
        // and unrated.
        m_list.SetItemText(row, WordColumn::Shown, FieldText(word, "aaccount"));
        m_list.SetItemText(row, WordColumn::Right, FieldText(word, "caccount"));
        m_list.SetItemText(row, WordColumn::Degree, FieldText(word, "degree"));
        m_list.SetItemText(row, WordColumn::TimeShown, "0");
        m_list.SetItemText(row, WordColumn::BookName, FieldText(word, "bookname"));
        word->Close();
        ++i;
      }
    } catch (const _com_error& e) {
      Warn(static_cast<const char*>(e.Description()), "警告");
    }
    index->Close();
  }
  FinishLoad();
}

void CGroupWords::FinishLoad() {
  // m_nPos counts from 1, hence the m_nPos - 1 in RateCurrentWord; it is 1 for an empty list too.
  m_nPos = 1;
  m_list.m_bFillBack = m_list.GetItemCount() < kFillRows;
}

void CGroupWords::UpdateRowStats(int row, bool addShown, bool addRight, int degree, const CString& time) {
  CString text;
  if (addShown) {
    text.Format("%d", atoi(m_list.GetItemText(row, WordColumn::Shown)) + 1);
    m_list.SetItemText(row, WordColumn::Shown, text);
  }
  if (addRight) {
    text.Format("%d", atoi(m_list.GetItemText(row, WordColumn::Right)) + 1);
    m_list.SetItemText(row, WordColumn::Right, text);
  }
  // Degree 0 leaves the column as it is, and so does a time other than "now" below.
  if (degree != 0) {
    text.Format("%d", degree);
    m_list.SetItemText(row, WordColumn::Degree, text);
  }
  if (time == "now") m_list.SetItemText(row, WordColumn::TimeShown, COleDateTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S"));
}

void CGroupWords::RateCurrentWord(const CString& caption) {
  for (const Rating& rating : kRatings) {
    if (caption == rating.caption) UpdateRowStats(m_nPos - 1, false, false, rating.degree, "");
  }
}

int CGroupWords::HitNotebookButton(int x, int y) {
  for (int n = 0; n < 8; ++n) {
    const Target& t = kNotebookTargets[n];
    // A drop at 740, 200 passes the x test and lies between 163 and 214, so the result is 2.
    if (x >= 729 && x < 789 && y >= t.top && y < t.bottom) return n + 1;
  }
  return 0;
}

namespace {

// The plain text a data object offers, up to its first NUL or the block's end.
bool DroppedText(COleDataObject* data, CString& text) {
  if (!data || !data->IsDataAvailable(CF_TEXT)) return false;
  // The memory block is ours to free, so it is unlocked and freed whether or not the lock gave a
  // pointer, after the text has been copied out.
  HGLOBAL block = data->GetGlobalData(CF_TEXT);
  if (!block) return false;
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  std::size_t size = GlobalSize(block);
  std::size_t length = 0;
  while (bytes && length < size && bytes[length] != '\0') ++length;
  text = bytes ? CString(std::string(bytes, length).c_str()) : CString();
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes != nullptr;
}

}  // namespace

bool CGroupWords::AddWordToNotebook(COleDataObject* data, DROPEFFECT, CPoint point) {
  int notebook = HitNotebookButton(point.x, point.y);
  if (notebook == 0) return false;
  CString table;
  table.Format("notebook%d", notebook);
  CString text;
  // The dragged text is WordDrop followed by a list row counted from 0: WordDrop12 names row 12.
  if (!DroppedText(data, text) || text.Left(8) != "WordDrop") return false;
  int row = atoi(text.Mid(8));
  // A row number from outside the list names no word: nothing is added.
  if (row < 0 || row >= m_list.GetItemCount()) return false;
  CString word = m_list.GetItemText(row, WordColumn::Word);
  _RecordsetPtr rs = NewRecordset();
  rs->CursorLocation = adUseClient;
  try {
    rs->Open(_variant_t(table), m_conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    Warn("无法打开notebook表。", "提示");
    return false;
  }
  bool added = false;
  try {
    // A new row takes the row count plus one, 15 after 14 rows, capped at 32767 to fit the short.
    long id = 1;
    if (!(rs->adoEOF && rs->BOF)) {
      id = rs->RecordCount + 1;
      rs->MoveFirst();
      rs->Find(_bstr_t("word=#" + word + "#"), 0, adSearchForward);
      if (!rs->adoEOF) {
        // The word is already in this notebook: its row is left as it is, without a message.
        rs->Close();
        return false;
      }
    }
    rs->AddNew();
    rs->PutCollect("ID", _variant_t(static_cast<short>(std::min<long>(id, SHRT_MAX))));
    rs->PutCollect("word", _variant_t(word));
    rs->PutCollect("meaning", _variant_t(m_list.GetItemText(row, WordColumn::Meaning)));
    rs->PutCollect("symbol", _variant_t(m_list.GetItemText(row, WordColumn::Symbol)));
    rs->PutCollect("bookname", _variant_t(m_strBookName));
    rs->PutCollect("date", _variant_t(COleDateTime::GetCurrentTime()));
    rs->Update();
    // Set after Update, so a write that fails returns false.
    added = true;
  } catch (const _com_error& e) {
    Warn(static_cast<const char*>(e.Description()), "警告");
  }
  rs->Close();
  return added;
}
