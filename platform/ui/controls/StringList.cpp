/*
 * Keeps list entries in a vector and compares them through case-folded copies. Sorted insertion
 * and searching share the same folding, so they agree on which texts are equal.
 */
#include "platform/ui/controls/StringList.h"

#include <algorithm>
#include <cctype>

namespace {
// Folds ASCII letters only, stepping over double-byte characters whole.
std::string Folded(const CString& s) {
  std::string out(s.GetString(), static_cast<size_t>(s.GetLength()));
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    // The second byte of a double-byte character can have the value of an ASCII capital, such as
    // 0x41; lowering it would turn it into another character.
    if (c >= 0x81 && c <= 0xFE && i + 1 < out.size()) {
      ++i;
      continue;
    }
    out[i] = static_cast<char>(std::tolower(c));
  }
  return out;
}
}  // namespace

int CompareNoCase(const CString& a, const CString& b) { return Folded(a).compare(Folded(b)); }

int StringList::Add(const CString& text, bool sorted) {
  if (!sorted) {
    m_items.push_back({text, 0});
    return Count() - 1;
  }
  // Needs a list already in order. Equal texts go after those present: adding "b" to "a", "B"
  // returns 2.
  auto at = std::upper_bound(m_items.begin(), m_items.end(), text,
                             [](const CString& t, const ListEntry& e) { return CompareNoCase(t, e.text) < 0; });
  int index = static_cast<int>(at - m_items.begin());
  m_items.insert(at, {text, 0});
  return index;
}

int StringList::Insert(int index, const CString& text) {
  if (index < 0 || index > Count()) index = Count();
  m_items.insert(m_items.begin() + index, {text, 0});
  return index;
}

bool StringList::Remove(int index) {
  if (!Valid(index)) return false;
  m_items.erase(m_items.begin() + index);
  return true;
}

int StringList::Find(int start, const CString& text, bool exact) const {
  int n = Count();
  if (n == 0) return -1;
  std::string key = Folded(text);
  // The start entry is tried last: with 5 entries and start 2 the order is 3, 4, 0, 1, 2.
  int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    std::string t = Folded(m_items[static_cast<size_t>(i)].text);
    // An empty key matches any entry as a prefix.
    if (exact ? t == key : t.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}
