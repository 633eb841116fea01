/*
 * Finds records by word while the table gains and loses rows. Seek searches the record set for its
 * first lookups, then has Read map each folded word to its original places; from then on Added and
 * Deleted keep that map in step. They must be told of each change before the next Seek, which
 * works out positions from this bookkeeping.
 */
#include "accounts/WordRecordIndex.h"

#include "platform/ado/FindCriterion.h"

void CWordRecordIndex::Read() {
  m_bRead = true;
  if (m_rs->Fields->GetItem("word")->GetType() != VT_BSTR) {
    m_bScan = true;
    return;
  }
  if (m_rs->adoEOF && m_rs->BOF) return;
  // A record without a word still takes a place, because the loop step counts it; later positions
  // would be off otherwise.
  for (m_rs->MoveFirst(); !m_rs->adoEOF; m_rs->MoveNext(), ++m_nPlaces) {
    _variant_t word = m_rs->GetCollect("word");
    // A missing word matches nothing.
    if (word.vt == VT_NULL || word.vt == VT_EMPTY) continue;
    const std::string text = word.vt == VT_BSTR ? word.Text() : VariantToCString(word).str();
    m_words[ado::FoldTextCase(text)].places.push_back(m_nPlaces);
  }
  m_deleted.assign(static_cast<size_t>(m_nPlaces) + 1, 0);
}

// Cell i sums the i & -i places ending at place i - 1: for place 6, cells 6 and 4 cover places 4-5
// and 0-3.
long CWordRecordIndex::DeletedBefore(long place) const {
  long count = 0;
  for (long i = place; i > 0; i -= i & -i) count += m_deleted[static_cast<size_t>(i)];
  return count;
}

void CWordRecordIndex::MarkDeleted(long place) {
  const long size = static_cast<long>(m_deleted.size());
  for (long i = place + 1; i < size; i += i & -i) ++m_deleted[static_cast<size_t>(i)];
}

bool CWordRecordIndex::Seek(const CString& word) {
  m_bFound = false;
  if (!m_bRead) {
    if (m_nScans < kScansBeforeIndex) {
      ++m_nScans;
    } else {
      Read();
    }
  }
  // Until the index is read, the adds and deletes so far are only in the
  // record set, and a search sees them there.
  if (!m_bRead || m_bScan) {
    if (m_rs->adoEOF && m_rs->BOF) return false;
    m_rs->MoveFirst();
    m_rs->Find(_bstr_t("word=#" + word + "#"), 0, adSearchForward);
    return !m_rs->adoEOF;
  }
  if (m_rs->adoEOF && m_rs->BOF) return false;
  m_lastKey = ado::FoldTextCase(word.view());
  auto entry = m_words.find(m_lastKey);
  if (entry == m_words.end() || entry->second.first >= entry->second.places.size()) {
    // Ends past the last record, as a failed Find does; a word whose records were all deleted
    // comes here too.
    m_rs->MoveLast();
    m_rs->MoveNext();
    return false;
  }
  const long place = entry->second.places[entry->second.first];
  m_rs->MoveFirst();
  // With places 2 and 4 deleted, place 6 now lies 4 records past the first.
  const long position = place - DeletedBefore(place);
  if (position > 0) m_rs->Move(position);
  m_bFound = true;
  return true;
}

void CWordRecordIndex::Added(const CString& word) {
  if (!m_bRead || m_bScan) return;
  // Every place before the new one is counted, deleted or not.
  const long place = m_nPlaces++;
  // The tree grows by doubling; its sums are rebuilt from the deleted places.
  if (static_cast<size_t>(m_nPlaces) >= m_deleted.size()) {
    std::vector<long> flags(static_cast<size_t>(place), 0);
    for (long p = 0; p < place; ++p) flags[static_cast<size_t>(p)] = DeletedBefore(p + 1) - DeletedBefore(p);
    // The new higher cells must include old deletions, so the tree is refilled: 6 cells for 5
    // places become 13 on the next add.
    m_deleted.assign(static_cast<size_t>(2 * m_nPlaces) + 1, 0);
    for (long p = 0; p < place; ++p)
      if (flags[static_cast<size_t>(p)]) MarkDeleted(p);
  }
  m_words[ado::FoldTextCase(word.view())].places.push_back(place);
}

void CWordRecordIndex::Deleted() {
  if (!m_bRead || m_bScan || !m_bFound) return;
  m_bFound = false;
  Places& entry = m_words[m_lastKey];
  // Moving `first` on lets the next Seek find the word's next duplicate.
  MarkDeleted(entry.places[entry.first++]);
}
