#pragma once
// The records of an open table looked up by word, for a pass that looks up a
// whole word list and adds or deletes records as it goes (the review records,
// the forgotten words). A lookup finds what "MoveFirst, then Find
// word=#...#" finds: the first record whose word equals the text with ASCII
// letters of either case alike. The first lookups search as Find does (a group
// of twenty finds its words without reading every record); after them
// the records are read once into an index, so a list of n words over m
// records costs about n + m steps rather than n scans of m records.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ado/Ado.h"
#include "platform/base/CString.h"

class CWordRecordIndex {
 public:
  // The record set stays the caller's; it must stay open while this is used.
  explicit CWordRecordIndex(const _RecordsetPtr& records) : m_rs(records) {}

  // Lookups that search before the records are read into the index.
  static constexpr int kScansBeforeIndex = 32;

  // Moves to the word's first record; false, past the last record, when no
  // record holds the word. Throws _com_error on a database error.
  bool Seek(const CString& word);
  // The record just added and updated (the current record, the last one)
  // holds `word`.
  void Added(const CString& word);
  // The record last found by Seek has just been deleted.
  void Deleted();

 private:
  void Read();
  // Deleted places before the original place `place`.
  long DeletedBefore(long place) const;
  void MarkDeleted(long place);

  _RecordsetPtr m_rs;
  int m_nScans = 0;
  bool m_bRead = false;
  // A word column that is not text compares as Find compares numbers: the
  // lookups then scan as Find does.
  bool m_bScan = false;
  // Folded word to the original places of its records, in table order, with
  // the first live one at `first`. A record's original place is its position
  // when read (or added); deleting a record moves the ones after it up by
  // one, which the count of deleted places before a place undoes.
  struct Places {
    std::vector<long> places;
    size_t first = 0;
  };
  std::unordered_map<std::string, Places> m_words;
  long m_nPlaces = 0;
  // A Fenwick tree of the deleted places: prefix sums in O(log n).
  std::vector<long> m_deleted;
  std::string m_lastKey;
  bool m_bFound = false;
};
