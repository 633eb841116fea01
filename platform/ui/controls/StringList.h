#pragma once
// The strings of a list box or combo box: sorted insertion and the searches
// both controls share (a prefix or a whole text, ASCII case ignored,
// double-byte characters compared as they are).

#include <vector>

#include "platform/base/CString.h"

struct ListEntry {
  CString text;
  DWORD_PTR data = 0;
};

class StringList {
 public:
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  // Appends, or inserts in order when `sorted`; returns the index.
  int Add(const CString& text, bool sorted);
  int Insert(int index, const CString& text);  // -1 appends
  bool Remove(int index);
  void Clear() { m_items.clear(); }
  const CString& Text(int index) const { return m_items[static_cast<size_t>(index)].text; }
  DWORD_PTR& Data(int index) { return m_items[static_cast<size_t>(index)].data; }
  // The first entry after `start` (-1: from the top, wrapping round) whose
  // text begins with `prefix` or, when `exact`, equals it; -1 when none.
  int Find(int start, const CString& text, bool exact) const;

 private:
  std::vector<ListEntry> m_items;
};

// Compares as the list controls sort: ASCII letters without regard to case.
int CompareNoCase(const CString& a, const CString& b);
