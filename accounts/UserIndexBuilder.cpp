#include "accounts/UserIndexBuilder.h"

#include <algorithm>
#include <vector>

#include "accounts/LearnerDatabases.h"
#include "platform/ado/Ado.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"

namespace {

const int kLengths = 64;

// The source record set's `word`, empty when the field is empty or null.
CString WordOf(const _RecordsetPtr& source) { return VariantToCString(source->GetCollect("word")); }

// Word lengths past the last counter share it: such words come last.
int LengthSlot(const CString& word) { return std::min(word.GetLength(), kLengths - 1); }

void WriteRow(const _RecordsetPtr& index, short id, const _variant_t& sid) {
  index->AddNew();
  index->PutCollect("ID", _variant_t(id));
  index->PutCollect("SID", sid);
  index->Update();
}

void WriteRandom(const _RecordsetPtr& index, int n) {
  std::vector<short> perm(static_cast<size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) perm[static_cast<size_t>(i)] = static_cast<short>(i);
  for (int i = 1; i <= n - 1; ++i) {
    int j = rand() % (n - i) + i + 1;
    std::swap(perm[static_cast<size_t>(i)], perm[static_cast<size_t>(j)]);
  }
  for (int i = 1; i <= n; ++i) WriteRow(index, static_cast<short>(i), _variant_t(perm[static_cast<size_t>(i)]));
}

void WriteByLength(const _RecordsetPtr& source, const _RecordsetPtr& index, int n) {
  short counter[kLengths] = {};
  for (int i = 0; i < n; ++i) {
    ++counter[LengthSlot(WordOf(source))];
    source->MoveNext();
  }
  std::vector<int> lengths;
  for (int len = 0; len < kLengths; ++len) {
    if (counter[len] != 0) lengths.push_back(len);
  }
  std::vector<std::vector<short>> lists(lengths.size());
  for (source->MoveFirst(); !source->adoEOF; source->MoveNext()) {
    auto u = std::find(lengths.begin(), lengths.end(), LengthSlot(WordOf(source)));
    if (u == lengths.end()) continue;
    lists[static_cast<size_t>(u - lengths.begin())].push_back(static_cast<short>(source->GetCollect("ID")));
  }
  short k = 0;
  for (size_t u = 0; u < lengths.size(); ++u) {
    size_t take = std::min(lists[u].size(), static_cast<size_t>(counter[lengths[u]]));
    for (size_t e = 0; e < take; ++e) WriteRow(index, ++k, _variant_t(lists[u][e]));
  }
}

void WriteDictionary(const _RecordsetPtr& source, const _RecordsetPtr& index, int n) {
  for (int i = 1; i <= n; ++i) {
    WriteRow(index, static_cast<short>(i), source->GetCollect("ID"));
    source->MoveNext();
  }
}

}  // namespace

void CUserIndexBuilder::BuildUserIndex() {
  _ConnectionPtr sourceConnection, indexConnection;
  _RecordsetPtr source, index;
  if (FAILED(sourceConnection.CreateInstance("ADODB.Connection")) ||
      FAILED(source.CreateInstance("ADODB.Recordset")) ||
      FAILED(indexConnection.CreateInstance("ADODB.Connection")) ||
      FAILED(index.CreateInstance("ADODB.Recordset"))) {
    return;
  }
  CString learnerPath = LearnerDatabasePath(m_strWorkDir, m_strUserName);
  CString libraryPath = WordLibraryPath(m_strWorkDir);
  bool notebook = m_strBookName.Left(6) == "单词卡";
  int n = std::max<int>(m_nWordCount, 0);

  CString connect = WordLibraryConnectString(notebook ? learnerPath : libraryPath);
  try {
    sourceConnection->Open(_bstr_t(connect), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告7");
    return;
  }
  CString query = "SELECT * FROM " + m_strTableName;
  if (m_strQuestionOrder == "按字典升序") query += " ORDER BY word ";
  if (m_strQuestionOrder == "按字典逆序") query += " order by word DESC";
  try {
    source->Open(_variant_t(query), sourceConnection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdText);
    if (!source->adoEOF) source->MoveFirst();
  } catch (const _com_error&) {
    Warn("无法打开词库表。", "提示");
    sourceConnection->Close();
    return;
  }
  bool readsSource = m_strQuestionOrder == "按字母多少" || m_strQuestionOrder.Left(6) == "按字典";
  // These orders read n source records: a shorter table would index words
  // that are not there, so the old index is kept and the build ends here.
  if (readsSource && source->RecordCount < n) {
    Warn("词库表中的单词少于书库的单词数。", "提示");
    source->Close();
    sourceConnection->Close();
    return;
  }

  connect = PlainConnectString(learnerPath);
  try {
    indexConnection->Open(_bstr_t(connect), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告8");
    source->Close();
    sourceConnection->Close();
    return;
  }
  auto closeAll = [&] {
    if (index->State == adStateOpen) index->Close();
    source->Close();
    indexConnection->Close();
    sourceConnection->Close();
  };
  try {
    indexConnection->Execute("DELETE FROM userindex", nullptr, adCmdText);
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告9");
    closeAll();
    return;
  }
  try {
    index->Open("userindex", indexConnection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    Warn("无法打开用户当前索引表。", "提示");
    closeAll();
    return;
  }
  try {
    if (m_strQuestionOrder == "随机") {
      WriteRandom(index, n);
    } else if (m_strQuestionOrder == "按书中顺序") {
      for (int i = 1; i <= n; ++i) WriteRow(index, static_cast<short>(i), _variant_t(static_cast<short>(i)));
    } else if (m_strQuestionOrder == "按字母多少") {
      WriteByLength(source, index, n);
    } else if (m_strQuestionOrder.Left(6) == "按字典") {
      WriteDictionary(source, index, n);
    }
  } catch (const _com_error& e) {
    Warn(e.Description(), "警告");
  }
  closeAll();
}
