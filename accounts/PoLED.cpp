#include "accounts/PoLED.h"

#include <climits>

#include "accounts/LearnerApp.h"
#include "accounts/ReviewSchedule.h"
#include "accounts/WordRecordIndex.h"
#include "accounts/WriteBatch.h"
#include "platform/base/MessageBox.h"

namespace {

const char* const kNotRated = "本次未评价";
const char* const kSmartReview = "智能复习";

// The counters and the rating are 16-bit fields.
short Integer16(const CString& text) { return static_cast<short>(LeadingNumber(text, SHRT_MIN, SHRT_MAX)); }

}  // namespace

struct CPoLED::StudiedRow {
  CString word, meaning, symbol, rating;
  short appeared = 0, correct = 0;
  COleDateTime studied;
  bool Rated() const { return rating != kNotRated; }
};

CPoLED::CPoLED(const CString& iniPath) {
  ReadReviewIntervals(iniPath, m_nT);
  m_pRecordset.CreateInstance("ADODB.Recordset");
}

CPoLED::CPoLED() : CPoLED(LearnerApp() ? LearnerApp()->GetIniPath() : CString()) {}

CPoLED::~CPoLED() = default;

COleDateTime CPoLED::NextReviewTime(const COleDateTime& date, int index) const {
  if (index < 0) index = 0;
  if (index > 5) index = 5;
  return date + COleDateTimeSpan(m_nT[index], 0, 0, 0);
}

int CPoLED::UpdateWordRecord(const CWordListRows* list) {
  int count = list ? list->GetItemCount() : 0;
  if (count <= 0) return 0;
  try {
    m_pRecordset->CursorLocation = adUseClient;
    m_pRecordset->Open("LED", m_pConnection.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    MessageBoxA(nullptr, "无法打开用户词汇表。", "提示", MB_ICONWARNING);
    return 0;
  }
  const CString studyKind = LearnerApp() ? LearnerApp()->GetStudyKind() : CString();
  try {
    // A group as long as a book looks up and writes every word: the records
    // are read into an index once instead of being searched from the top
    // each time, and written in one transaction.
    CWordRecordIndex records(m_pRecordset);
    CWriteBatch batch(m_pConnection);
    auto add = [&](const StudiedRow& row) {
      AddRecord(row);
      records.Added(row.word);
    };
    bool empty = m_pRecordset->GetadoEOF() && m_pRecordset->GetBOF();
    for (int i = 0; i < count; ++i) {
      CString studiedText = list->GetItemText(i, WordColumn::TimeShown);
      if (studiedText == "0") continue;
      StudiedRow row;
      // A time that does not read as one would store a broken date: the row
      // is left out rather than written.
      if (!row.studied.ParseDateTime(studiedText, 0, 0)) continue;
      row.word = list->GetItemText(i, WordColumn::Word);
      row.meaning = list->GetItemText(i, WordColumn::Meaning);
      row.symbol = list->GetItemText(i, WordColumn::Symbol);
      row.appeared = Integer16(list->GetItemText(i, WordColumn::Shown));
      row.correct = Integer16(list->GetItemText(i, WordColumn::Right));
      row.rating = list->GetItemText(i, WordColumn::Degree);
      if (empty) {
        // A word twice in one list (a forgotten word added to a group that
        // holds it) still gets one record.
        if (!records.Seek(row.word)) add(row);
      } else if (studyKind == "初记") {
        if (!records.Seek(row.word)) {
          add(row);
        } else if (row.Rated()) {
          SetDegreeIfRated(row);
          m_pRecordset->Update();
        }
      } else if (studyKind == "复习") {
        if (records.Seek(row.word)) ReviewRecord(row);
      }
    }
    batch.Commit();
    m_pRecordset->Close();
  } catch (const _com_error& e) {
    // Rows already written stay; the pass ends and says why.
    MessageBoxA(nullptr, e.Description(), "警告", MB_ICONWARNING);
    m_pRecordset->Close();
    return 0;
  }
  return 1;
}

void CPoLED::SetDegreeIfRated(const StudiedRow& row) {
  if (row.Rated()) m_pRecordset->PutCollect("degree", _variant_t(Integer16(row.rating)));
}

void CPoLED::AddRecord(const StudiedRow& row) {
  COleDateTime next = NextReviewTime(row.studied, 0);
  m_pRecordset->AddNew();
  m_pRecordset->PutCollect("word", _variant_t(row.word));
  m_pRecordset->PutCollect("symbol", _variant_t(row.symbol));
  m_pRecordset->PutCollect("meaning", _variant_t(row.meaning));
  if (m_strBookName != kSmartReview) m_pRecordset->PutCollect("bookname", _variant_t(m_strBookName));
  m_pRecordset->PutCollect("aaccount", _variant_t(row.appeared));
  m_pRecordset->PutCollect("caccount", _variant_t(row.correct));
  SetDegreeIfRated(row);
  m_pRecordset->PutCollect("time0", _variant_t(row.studied));
  m_pRecordset->PutCollect("nexttime", _variant_t(next));
  m_pRecordset->Update();
}

void CPoLED::ReviewRecord(const StudiedRow& row) {
  COleDateTime due;
  // A record without a readable due time is due now.
  bool hasDue = due.ParseDateTime(VariantToCString(m_pRecordset->GetCollect("nexttime")), 0, 0);
  // Whole hours, rounded to the second first.
  double hours = hasDue ? (row.studied - due).GetTotalHours() : 0;
  m_pRecordset->PutCollect("aaccount", _variant_t(row.appeared));
  m_pRecordset->PutCollect("caccount", _variant_t(row.correct));
  if (hours <= -2) {  // two hours or more before it is due: not a step on the ladder
    SetDegreeIfRated(row);
    m_pRecordset->Update();
    return;
  }
  int slot = 0;
  for (; slot < 8; ++slot) {
    CString name;
    name.Format("time%d", slot);
    if (VariantToCString(m_pRecordset->GetCollect(_variant_t(name))).IsEmpty()) break;
  }
  if (slot == 8) {
    m_pRecordset->PutCollect("degree", _variant_t(static_cast<short>(9)));
    m_pRecordset->Update();
    return;
  }
  SetDegreeIfRated(row);
  CString name;
  name.Format("time%d", slot);
  m_pRecordset->PutCollect(_variant_t(name), _variant_t(row.studied));
  m_pRecordset->PutCollect("nexttime", _variant_t(NextReviewTime(row.studied, slot)));
  m_pRecordset->Update();
}
