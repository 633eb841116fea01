/*
 * Implements searching, trimming, editing and formatting on a byte string that may hold
 * double-byte characters. Scans that must tell a lead byte from a trail byte start at index 0 and
 * advance with NextChar, since a byte seen alone does not show which it is. Mid, Left, Right,
 * Insert and Delete cut at plain byte positions, so the caller has to pass character boundaries.
 * Out-of-range positions and counts are clamped, not reported.
 */
#include "platform/base/CString.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

unsigned char FoldUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

// Gives the start of the following character, provided i is itself the start of one. A lead byte
// that is the last byte counts as a single character, so a scan ends exactly at the length.
size_t CString::NextChar(size_t i) const {
  if (i < m_s.size() && IsGbkLeadByte(static_cast<unsigned char>(m_s[i])) && i + 1 < m_s.size()) return i + 2;
  return i + 1;
}

int CString::Compare(const char* other) const {
  // strcmp stops at the first zero byte, so anything stored after one plays no part in the order.
  int r = std::strcmp(m_s.c_str(), other ? other : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
  // One flag serves both strings, because the loop goes on only while their bytes match.
  bool inDouble = false;  // the previous byte of both strings was a lead byte
  for (;; ++a, ++b) {
    unsigned char ca = *a, cb = *b;
    if (!inDouble) {
      ca = FoldUpper(ca);
      cb = FoldUpper(cb);
    }
    // Letters are ordered by their upper-case codes, so "a" sorts before "_".
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
    // The byte after a lead byte is a trail byte even when its value lies in the lead range, hence
    // the test of the old flag.
    inDouble = !inDouble && IsGbkLeadByte(*a);
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= GetLength()) return CString();
  // Subtracting avoids the overflow that first + count could cause. For "hello", Mid(3, 10) cuts
  // the count to 2 and gives "lo"; Mid(first) relies on this too.
  if (count > GetLength() - first) count = GetLength() - first;
  return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  if (count >= GetLength()) return *this;
  return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const {
  // When every byte is in the set, the result is npos and substr returns the whole text.
  size_t n = m_s.find_first_not_of(set ? set : "");
  return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const {
  int n = FindOneOf(set);
  return n < 0 ? *this : Left(n);
}

int CString::Find(char c, int start) const {
  if (start < 0) start = 0;
  // Starts at 0 even for a later start, because only a walk from the beginning shows whether the
  // byte at start is a trail byte.
  for (size_t i = 0; i < m_s.size(); i = NextChar(i)) {
    if (i >= static_cast<size_t>(start) && m_s[i] == c) return static_cast<int>(i);
  }
  return -1;
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  const size_t n = std::strlen(sub);
  if (start > GetLength()) return -1;
  // An empty sub matches at the first character boundary from start on, which may be the end of
  // the text.
  for (size_t i = 0; i + n <= m_s.size(); i = NextChar(i)) {
    if (i >= static_cast<size_t>(start) && m_s.compare(i, n, sub) == 0) return static_cast<int>(i);
    if (i >= m_s.size()) break;
  }
  return -1;
}

int CString::ReverseFind(char c) const {
  // Walks forward and keeps the last hit, since a backward walk could not recognise trail bytes.
  int found = -1;
  for (size_t i = 0; i < m_s.size(); i = NextChar(i)) {
    if (m_s[i] == c) found = static_cast<int>(i);
  }
  return found;
}

int CString::FindOneOf(const char* set) const {
  if (!set) return -1;
  for (size_t i = 0; i < m_s.size(); i = NextChar(i)) {
    // strchr also finds the set's terminator, so without the first test a zero byte in the text
    // would match.
    if (m_s[i] != '\0' && std::strchr(set, m_s[i])) return static_cast<int>(i);
  }
  return -1;
}

CString& CString::MakeUpper() {
  for (size_t i = 0; i < m_s.size(); i = NextChar(i)) {
    if (m_s[i] >= 'a' && m_s[i] <= 'z') m_s[i] = static_cast<char>(m_s[i] - 32);
  }
  return *this;
}

CString& CString::MakeLower() {
  for (size_t i = 0; i < m_s.size(); i = NextChar(i)) {
    if (m_s[i] >= 'A' && m_s[i] <= 'Z') m_s[i] = static_cast<char>(m_s[i] + 32);
  }
  return *this;
}

CString& CString::MakeReverse() {
  // Reverse by characters, so double-byte characters stay whole.
  std::vector<std::string> chars;
  for (size_t i = 0; i < m_s.size();) {
    size_t next = NextChar(i);
    chars.push_back(m_s.substr(i, next - i));
    i = next;
  }
  std::string out;
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
  m_s = out;
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
  // Single-byte steps are enough here, as the run ends at the first byte that is not ASCII white
  // space, lead bytes included.
  size_t i = 0;
  while (i < m_s.size() && IsAsciiSpace(static_cast<unsigned char>(m_s[i]))) ++i;
  m_s.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  // Walk by characters and remember where the trailing run of white space began.
  size_t keep = 0;
  for (size_t i = 0; i < m_s.size(); i = NextChar(i)) {
    // keep is the end of the last character that is not white space: 2 for "ab  ", and 0 for text
    // of white space only, which empties it.
    if (!IsAsciiSpace(static_cast<unsigned char>(m_s[i]))) keep = NextChar(i);
  }
  if (keep > m_s.size()) keep = m_s.size();
  m_s.resize(keep);
  return *this;
}

CString& CString::TrimLeft(char c) {
  // A zero c makes an empty set, and then nothing is trimmed.
  char set[2] = {c, '\0'};
  return TrimLeft(set);
}

CString& CString::TrimRight(char c) {
  char set[2] = {c, '\0'};
  return TrimRight(set);
}

CString& CString::TrimLeft(const char* set) {
  if (!set || !*set) return *this;
  size_t i = 0;
  while (i < m_s.size() && std::strchr(set, m_s[i]) && m_s[i] != '\0') i = NextChar(i);
  m_s.erase(0, i < m_s.size() ? i : m_s.size());
  return *this;
}

CString& CString::TrimRight(const char* set) {
  if (!set || !*set) return *this;
  size_t keep = 0;
  for (size_t i = 0; i < m_s.size(); i = NextChar(i)) {
    // A zero byte counts as text to keep; strchr alone would take it for a member of the set.
    if (m_s[i] == '\0' || !std::strchr(set, m_s[i])) keep = NextChar(i);
  }
  if (keep > m_s.size()) keep = m_s.size();
  m_s.resize(keep);
  return *this;
}

int CString::Replace(char from, char to) {
  int count = 0;
  for (size_t i = 0; i < m_s.size(); i = NextChar(i)) {
    if (m_s[i] == from) {
      m_s[i] = to;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* from, const char* to) {
  if (!from || !*from) return 0;
  const std::string replacement = to ? to : "";
  const size_t n = std::strlen(from);
  std::string out;
  int count = 0;
  size_t i = 0;
  while (i < m_s.size()) {
    // Matches are tried only at character starts, and the output is not searched again: replacing
    // "a" with "aa" in "aba" gives "aabaa" and a count of 2.
    if (m_s.compare(i, n, from) == 0) {
      out += replacement;
      i += n;
      ++count;
    } else {
      size_t next = NextChar(i);
      if (next > m_s.size()) next = m_s.size();
      out.append(m_s, i, next - i);
      i = next;
    }
  }
  m_s = out;
  return count;
}

int CString::Remove(char c) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < m_s.size();) {
    size_t next = NextChar(i);
    if (next > m_s.size()) next = m_s.size();
    // The length test limits removal to single-byte characters, so a double-byte character is not
    // split.
    if (next == i + 1 && m_s[i] == c) {
      ++count;
    } else {
      out.append(m_s, i, next - i);
    }
    i = next;
  }
  m_s = out;
  return count;
}

int CString::Insert(int index, char c) {
  char text[2] = {c, '\0'};
  return Insert(index, text);
}

int CString::Insert(int index, const char* text) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  if (text) m_s.insert(static_cast<size_t>(index), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  // A negative index moves to 0 without shortening count, so Delete(-1, 2) on "abc" leaves "c".
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) {
    m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

void CString::FormatV(const char* format, va_list args) {
  if (!format) {
    m_s.clear();
    return;
  }
  // The text is formatted twice, first to measure and then to write. The first pass uses up its
  // argument list, so it gets a copy.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    m_s.clear();
    return;
  }
  // Writing to a separate string keeps m_s intact until the end, so the string's own text may be
  // one of the arguments.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  m_s = std::move(out);
}

void CString::FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

char* CString::GetBuffer(int minLength) {
  // Only grows, padding with zero bytes that count towards the length until ReleaseBuffer. With
  // "ab", GetBuffer(10) makes the length 10; after writing "xyz", ReleaseBuffer() makes it 3.
  if (minLength > GetLength()) m_s.resize(static_cast<size_t>(minLength), '\0');
  return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
  m_s.resize(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    newLength = static_cast<int>(std::strlen(m_s.c_str()));
  }
  // Only shortens: a newLength beyond the current length is ignored.
  if (newLength < GetLength()) m_s.resize(static_cast<size_t>(newLength));
}
