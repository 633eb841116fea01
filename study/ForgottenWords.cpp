#include "study/ForgottenWords.h"

#include <algorithm>
#include <climits>

#include "accounts/LearnerDatabases.h"
#include "accounts/WordRecordIndex.h"
#include "accounts/WriteBatch.h"
#include "platform/base/DateTime.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"
#include "study/SoundLibrary.h"

namespace {

// Draws of a replacement for a filler ID the table lacks.
constexpr int kFillerRedraws = 200;

short ClampTo16(long value) { return static_cast<short>(std::clamp<long>(value, SHRT_MIN, SHRT_MAX)); }

}  // namespace

void IncrementWordCounter(CLessonWordList& list, int row, const CString& name) {
  CString text;
  if (name == "出现") {
    text.Format("%d", atoi(list.GetItemText(row, WordColumn::Shown)) + 1);
    list.SetItemText(row, WordColumn::Shown, text);
    list.SetItemText(row, WordColumn::TimeShown, COleDateTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S"));
  } else if (name == "作对") {
    text.Format("%d", atoi(list.GetItemText(row, WordColumn::Right)) + 1);
    list.SetItemText(row, WordColumn::Right, text);
  }
}

bool UpdateForgottenWords(const _ConnectionPtr& connection, const CLessonWordList& list, int rowCount) {
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  rs->CursorLocation = adUseClient;
  try {
    rs->Open(_variant_t("遗忘词"), connection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    // The connection stays open: the review save that follows the update
    // runs on it, and closing it here would lose the group's records.
    Warn("无法打开遗忘词表。", "提示");
    return false;
  }
  bool ok = true;
  try {
    rowCount = std::min(rowCount, list.GetItemCount());
    // A group as long as a book looks up and writes every word: the table is
    // read into an index once instead of being searched from the top each
    // time, and written in one transaction.
    CWordRecordIndex records(rs);
    CWriteBatch batch(connection);
    for (int i = 0; i < rowCount; ++i) {
      CString mark = list.GetItemText(i, WordColumn::Mark);
      if (mark != "MEM" && mark != "FGT") continue;
      CString word = list.GetItemText(i, WordColumn::Word);
      // Always searched, also when the table started empty: a word standing
      // twice in a group must not get two records.
      bool found = records.Seek(word);
      if (mark == "MEM") {
        if (found) {
          rs->Delete(adAffectCurrent);
          rs->Update();
          records.Deleted();
        }
      } else if (found) {
        rs->PutCollect("fcount", _variant_t(ClampTo16(atol(VariantToCString(rs->GetCollect("fcount"))) + 1)));
        rs->Update();
      } else {
        rs->AddNew();
        rs->PutCollect("word", _variant_t(word));
        rs->PutCollect("meaning", _variant_t(list.GetItemText(i, WordColumn::Meaning)));
        rs->PutCollect("symbol", _variant_t(list.GetItemText(i, WordColumn::Symbol)));
        rs->PutCollect("fcount", _variant_t(short{1}));
        rs->Update();
        records.Added(word);
      }
    }
    batch.Commit();
  } catch (const _com_error& e) {
    Warn(static_cast<const char*>(e.Description()), "警告");
    ok = false;
  }
  rs->Close();
  return ok;
}

bool LoadTf600Words(const CString& workDir, CLessonWordList& list, int rowCount, std::vector<int>& questionOrder) {
  if (rowCount < 1 || rowCount > 7) return true;
  const int wanted = 8 - rowCount;
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  try {
    conn->Open(_bstr_t(WordLibraryConnectString(WordLibraryPath(workDir))), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(static_cast<const char*>(e.Description()), "警告");
    return false;
  }
  _RecordsetPtr rs;
  rs.CreateInstance("ADODB.Recordset");
  try {
    rs->Open(_variant_t("tf600"), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    Warn("无法打开tf600表。", "提示");
    conn->Close();
    return false;
  }
  std::vector<int> ids;
  while (static_cast<int>(ids.size()) < wanted) {
    int id = rand() % 2000 + 1;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  bool ok = true;
  try {
    auto findId = [&rs](int id) {
      if (rs->adoEOF && rs->BOF) return false;
      rs->MoveFirst();
      CString criterion;
      criterion.Format("ID=#%d#", id);
      rs->Find(_bstr_t(criterion), 0, adSearchForward);
      return !rs->adoEOF;
    };
    int row = rowCount;
    for (size_t j = 0; j < ids.size(); ++j) {
      // A drawn ID the table lacks is drawn again, a bounded number of
      // times; after that the group stays short.
      bool found = findId(ids[j]);
      for (int redraw = 0; !found && redraw < kFillerRedraws; ++redraw) {
        int id = rand() % 2000 + 1;
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
        ids[j] = id;
        found = findId(id);
      }
      if (!found) break;
      row = list.InsertItem(row, VariantToCString(rs->GetCollect("word")));
      list.SetItemText(row, WordColumn::Meaning, VariantToCString(rs->GetCollect("meaning")));
      list.SetItemText(row, WordColumn::Symbol, VariantToCString(rs->GetCollect("symbol")));
      list.SetItemText(row, WordColumn::Shown, "0");
      list.SetItemText(row, WordColumn::Right, "0");
      list.SetItemText(row, WordColumn::Degree, "本次未评价");
      list.SetItemText(row, WordColumn::TimeShown, "0");
      if (questionOrder.size() <= static_cast<size_t>(row)) questionOrder.resize(static_cast<size_t>(row) + 1);
      questionOrder[static_cast<size_t>(row)] = row;
      ++row;
    }
  } catch (const _com_error& e) {
    Warn(static_cast<const char*>(e.Description()), "警告");
    ok = false;
  }
  rs->Close();
  conn->Close();
  return ok;
}
