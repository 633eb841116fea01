/*
 * Wraps a std::string so that C strings, CString and std::string can be passed and joined
 * interchangeably. A null C string becomes empty text, so null and empty cannot be told apart
 * afterwards.
 */
#pragma once
// `_bstr_t`: a string value of the COM interfaces, here plain code-page-936
// bytes like every text inside the program.

#include <string>
#include <string_view>

#include "platform/base/CString.h"

class _bstr_t {
 public:
  _bstr_t() = default;
  _bstr_t(const char* text) : m_s(text ? text : "") {}
  _bstr_t(const CString& text) : m_s(text.str()) {}
  _bstr_t(std::string text) : m_s(std::move(text)) {}

  // Points into this object, so it must not be kept past the next change or taken from a temporary
  // such as a + b.
  operator const char*() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  // Counts bytes, not characters: a two-byte Chinese character adds 2.
  unsigned int length() const { return static_cast<unsigned int>(m_s.size()); }
  bool operator!() const { return m_s.empty(); }

  _bstr_t& operator+=(const _bstr_t& other) { m_s += other.m_s; return *this; }
  friend _bstr_t operator+(const _bstr_t& a, const _bstr_t& b) { return _bstr_t(a.m_s + b.m_s); }
  friend _bstr_t operator+(const _bstr_t& a, const char* b) { return _bstr_t(a.m_s + (b ? b : "")); }
  friend _bstr_t operator+(const char* a, const _bstr_t& b) { return _bstr_t((a ? a : "") + b.m_s); }
  friend _bstr_t operator+(const _bstr_t& a, const CString& b) { return _bstr_t(a.m_s + b.str()); }
  friend _bstr_t operator+(const CString& a, const _bstr_t& b) { return _bstr_t(a.str() + b.m_s); }
  friend bool operator==(const _bstr_t& a, const _bstr_t& b) { return a.m_s == b.m_s; }

 private:
  std::string m_s;
};
