/*
 * Composes the Jet SQL that selects records for review and formats their list lines. The mode
 * clause, if there is one, ends in "and" so that the degree test can follow it; other modes leave
 * the clause empty and the query still reads correctly.
 */
#include "accounts/SmartReviewQuery.h"

CString SmartReviewQuery(const CReviewFilter& filter, const COleDateTime& now) {
  CString query = "Select * from LED where ";
  CString clause;
  if (filter.nMode == 0) {
    clause.Format("(Time0 >= #%s# ) and ", now.Format("%Y-%m-%d 0:0:0").str().c_str());
  } else if (filter.nMode == 1) {
    clause.Format("nexttime is not null and (nexttime <= #%s#) and ", now.Format("%Y-%m-%d %H:%M:%S").str().c_str());
  }
  query += clause;
  // A null degree fails this comparison, so a record without a degree is left out in every mode.
  query += "(degree >=0) ";
  if (filter.bNoDegree5) query += "and (degree<>5) ";
  if (filter.bNoDegree6) query += "and (degree<>6) ";
  if (filter.bNoDegree4) query += "and (degree<>4) ";
  if (filter.bNoDegree3) query += "and (degree<>3) ";
  return query;
}

CString ReviewListLine(const CString& word, const CString& dueTime) {
  CString shown = word;
  if (word.GetLength() > 18) {
    // Count whole characters: a lead byte and its trail byte stay together.
    int cut = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(static_cast<const char*>(word));
    while (cut < word.GetLength()) {
      int width = p[cut] >= 0x81 && p[cut] <= 0xFE && cut + 1 < word.GetLength() ? 2 : 1;
      // Fifteen bytes and the dots fill the 18-byte column. Seven double-byte characters take 14
      // bytes and an eighth would reach 16, so the cut stays at 14.
      if (cut + width > 15) break;
      cut += width;
    }
    shown = word.Left(cut) + "...";
  }
  CString line;
  line.Format("%-18s  %s", static_cast<const char*>(shown), static_cast<const char*>(dueTime));
  return line;
}
