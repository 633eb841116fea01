#pragma once
// The smart-review selection of review records: the query over table "LED"
// for a review mode and the degree filters, and the line a record shows in
// the review list.

#include "platform/base/CString.h"
#include "platform/base/DateTime.h"

struct CReviewFilter {
  int nMode = 0;        // 0 studied today, 1 due now, 2 (or any other) all records
  BOOL bNoDegree5 = 1;  // leave out "已牢记"
  BOOL bNoDegree3 = 0;  // leave out "较熟悉"
  BOOL bNoDegree6 = 1;  // leave out "无需记"
  BOOL bNoDegree4 = 0;  // leave out "熟悉"
};

// "Select * from LED where " + the mode's clause + "(degree >=0) " + the
// exclusions in the order 5, 6, 4, 3; `now` is the local time the clauses
// compare with.
CString SmartReviewQuery(const CReviewFilter& filter, const COleDateTime& now);

// "%-18s  %s" of the word and its due time; a word longer than 18 bytes
// shows its first 15 bytes (never half a Chinese character) and "...".
CString ReviewListLine(const CString& word, const CString& dueTime);
