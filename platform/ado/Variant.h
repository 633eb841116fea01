#pragma once
// `_variant_t`: a field value of a record set. It holds nothing (VT_EMPTY),
// a null (VT_NULL), text (VT_BSTR, code-page-936 bytes), a 16- or 32-bit
// integer (VT_I2, VT_I4), a double (VT_R8), a date (VT_DATE) or a truth value
// (VT_BOOL). Conversions between them follow the usual variant rules; text
// reads as a number by the C leading-number rule, and an empty or null value
// reads as 0 or the empty text.

#include <string>

#include "platform/ado/Bstr.h"
#include "platform/ado/ComTypes.h"
#include "platform/base/CString.h"
#include "platform/base/DateTime.h"

class _variant_t {
 public:
  _variant_t() = default;
  _variant_t(const char* text) : vt(VT_BSTR), m_text(text ? text : "") {}
  _variant_t(const CString& text) : vt(VT_BSTR), m_text(text.str()) {}
  _variant_t(const _bstr_t& text) : vt(VT_BSTR), m_text(text.str()) {}
  _variant_t(short value, VARTYPE type = VT_I2);
  _variant_t(int value, VARTYPE type = VT_I4);
  _variant_t(long value, VARTYPE type = VT_I4);
  _variant_t(double value, VARTYPE type = VT_R8);
  _variant_t(bool value) : vt(VT_BOOL) { boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
  _variant_t(const COleDateTime& value) : vt(VT_DATE) { date = value.m_dt; }

  static _variant_t Null() {
    _variant_t v;
    v.vt = VT_NULL;
    return v;
  }

  // Converts in place; throws _com_error when the value cannot take the type.
  void ChangeType(VARTYPE type, const _variant_t* source = nullptr);
  void Clear() {
    vt = VT_EMPTY;
    m_text.clear();
    dblVal = 0;
  }

  operator short() const;
  operator int() const;
  operator long() const;
  operator double() const;
  operator bool() const;
  operator _bstr_t() const;
  // A date, or a text or number read as one (use copy-initialisation:
  // COleDateTime t = rs->GetCollect("...")).
  operator COleDateTime() const;

  // The text of a VT_BSTR value (empty for other types).
  const std::string& Text() const { return m_text; }
  void SetText(std::string text) {
    vt = VT_BSTR;
    m_text = std::move(text);
  }

  VARTYPE vt = VT_EMPTY;
  union {
    SHORT iVal;
    LONG lVal;
    double dblVal = 0;
    DATE date;
    VARIANT_BOOL boolVal;
    LONG scode;
  };

 private:
  std::string m_text;
};

// A parameter that was left out (VT_ERROR, DISP_E_PARAMNOTFOUND).
extern const _variant_t vtMissing;

// The value as text: empty for an empty or null value, dates as
// "YYYY-MM-DD HH:MM:SS", numbers in their shortest form.
CString VariantToCString(const _variant_t& var);
