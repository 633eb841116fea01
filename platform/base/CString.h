#pragma once
// The framework's string over code-page-936 bytes. Lengths and indexes count
// bytes; searches, case changes and trimming step over double-byte characters,
// so that a trail byte that looks like "\" or an ASCII letter is never taken
// for one.

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/base/WinTypes.h"

// True for a byte that starts a double-byte character in code page 936.
constexpr bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_s(text ? text : "") {}
  CString(const char* text, int length) : m_s(text ? text : "", text && length > 0 ? static_cast<size_t>(length) : 0) {}
  CString(char c, int repeat = 1) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, c) {}
  CString(std::string s) : m_s(std::move(s)) {}
  CString(std::string_view s) : m_s(s) {}

  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : '\0'; }
  void SetAt(int i, char c) {
    if (i >= 0 && i < GetLength()) m_s[static_cast<size_t>(i)] = c;
  }
  char operator[](int i) const { return GetAt(i); }

  const char* GetString() const { return m_s.c_str(); }
  operator const char*() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  std::string_view view() const { return m_s; }

  CString& operator=(const char* text) { m_s = text ? text : ""; return *this; }
  CString& operator=(char c) { m_s.assign(1, c); return *this; }
  CString& operator+=(const CString& o) { m_s += o.m_s; return *this; }
  CString& operator+=(const char* text) { if (text) m_s += text; return *this; }
  CString& operator+=(char c) { m_s += c; return *this; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
  friend CString operator+(char a, const CString& b) { return CString(a + b.m_s); }

  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }

  // Byte-wise comparison: <0, 0 or >0.
  int Compare(const char* other) const;
  // Comparison that folds ASCII letters only; double-byte characters compare as they are.
  int CompareNoCase(const char* other) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // Searches return a byte index or -1; they never match inside a double-byte character.
  int Find(char c, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* set) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& TrimLeft(char c);
  CString& TrimRight(char c);
  CString& TrimLeft(const char* set);
  CString& TrimRight(const char* set);

  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char c);
  int Insert(int index, char c);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // printf-style formatting; CString arguments are passed as their text.
  template <class... Args>
  void Format(const char* format, const Args&... args) {
    FormatText(format, Pass(args)...);
  }
  template <class... Args>
  void AppendFormat(const char* format, const Args&... args) {
    CString extra;
    extra.Format(format, args...);
    m_s += extra.m_s;
  }
  void FormatV(const char* format, va_list args);

  // Direct access to a buffer of at least minLength bytes (plus a terminator);
  // ReleaseBuffer takes the length given, or up to the first zero byte.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  template <class T>
  static decltype(auto) Pass(const T& v) {
    if constexpr (std::is_same_v<T, CString>) {
      return v.GetString();
    } else if constexpr (std::is_same_v<T, std::string>) {
      return v.c_str();
    } else {
      return v;
    }
  }
  void FormatText(const char* format, ...);

  // Byte index of the start of the character that holds byte i.
  size_t NextChar(size_t i) const;

  std::string m_s;
};

// Prefix tests on the bytes, case-sensitive: the script and action keywords
// are written in one case or the other ("LOAD:" or "load:"), never mixed.
inline bool StartsWith(const CString& text, std::string_view prefix) { return text.view().starts_with(prefix); }
inline bool StartsWithEither(const CString& text, std::string_view upper, std::string_view lower) {
  return StartsWith(text, upper) || StartsWith(text, lower);
}
