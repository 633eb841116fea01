#pragma once
// `CPoLED`: the one writer of the learner's review records (table "LED").
// A lesson hands it its word list on every group change and when it ends;
// each studied row becomes a new record, a rating change or one step along
// the review ladder T0..T5 (whole days, INI section "EBHS").

#include "accounts/ReviewSchedule.h"
#include "accounts/WordListRows.h"
#include "platform/ado/Ado.h"
#include "platform/base/CString.h"
#include "platform/base/DateTime.h"

class CPoLED {
 public:
  // Reads the intervals from the application's INI file (or the one given);
  // absent keys keep the defaults 1, 2, 3, 5, 8, 13.
  CPoLED();
  explicit CPoLED(const CString& iniPath);
  virtual ~CPoLED();
  CPoLED(const CPoLED&) = delete;
  CPoLED& operator=(const CPoLED&) = delete;

  void SetConnection(const _ConnectionPtr& connection) { m_pConnection = connection; }
  // "智能复习" means no book name is written into new records.
  void SetBookName(const CString& bookName) { m_strBookName = bookName; }
  // The application's study kind decides what happens to existing records:
  // "初记" (first study) changes ratings, "复习" (review) steps along the
  // ladder, other kinds leave them.
  // 1 when the list was processed; 0 when it is empty, the table does not
  // open, or a database error ends the pass (rows already written stay).
  int UpdateWordRecord(const CWordListRows* list);
  // The date plus the interval of the given slot, in whole days. Slots past
  // the ladder's end take its last interval.
  COleDateTime NextReviewTime(const COleDateTime& date, int index) const;
  static CString VariantToCString(const _variant_t& value) { return ::VariantToCString(value); }

  int GetInterval(int index) const { return m_nT[index]; }

 private:
  struct StudiedRow;
  void AddRecord(const StudiedRow& row);
  void ReviewRecord(const StudiedRow& row);
  void SetDegreeIfRated(const StudiedRow& row);

  _ConnectionPtr m_pConnection;
  _RecordsetPtr m_pRecordset;
  CString m_strBookName;
  int m_nT[kReviewSteps];
};
