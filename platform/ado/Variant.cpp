/*
 * Converts record-set values from one variant type to another. Numeric targets go through a double
 * from NumberOf, which IntegerOf then rounds and range-checks; text targets go through
 * VariantToCString. ChangeType ties these together, and the constructors and cast operators use it
 * or the same helpers. A value that does not fit is reported by throwing a _com_error.
 */
#include "platform/ado/Variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/ado/ComError.h"
#include "platform/ado/OleDate.h"

const _variant_t vtMissing = [] {
  _variant_t v;
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}();

namespace {

[[noreturn]] void TypeMismatch() { throw _com_error(DISP_E_TYPEMISMATCH, "类型不匹配。"); }
[[noreturn]] void Overflow() { throw _com_error(DISP_E_OVERFLOW, "溢出。"); }

// The number a value stands for; text by the C leading-number rule.
double NumberOf(const _variant_t& v) {
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return 0;
    case VT_I2:
      return v.iVal;
    case VT_I4:
      return v.lVal;
    case VT_R8:
      return v.dblVal;
    case VT_DATE:
      return v.date;
    case VT_BOOL:
      // True counts as -1, so converting it to an integer gives -1 and not 1.
      return v.boolVal ? -1 : 0;
    case VT_BSTR:
      // Text without a leading number gives 0 instead of an error: "12abc" reads as 12, "abc" as
      // 0.
      return std::strtod(v.Text().c_str(), nullptr);
    default:
      TypeMismatch();
  }
}

template <class T>
T IntegerOf(const _variant_t& v) {
  double d = NumberOf(v);
  // strtod accepts the text "nan". NaN would pass both range comparisons below and reach the cast,
  // so it is stopped here.
  if (std::isnan(d)) TypeMismatch();
  // Variant conversions round to the nearest integer, halves to even.
  double r = std::nearbyint(d);
  // The range is tested after rounding: for a SHORT, 32767.4 becomes 32767 and fits, while 32767.5
  // becomes 32768 and overflows.
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max())) {
    Overflow();
  }
  return static_cast<T>(r);
}

std::string NumberText(double d) {
  char text[40];
  // Fifteen significant digits hide binary rounding noise, so 0.1 prints as "0.1"; 1e15 prints as
  // "1e+15".
  std::snprintf(text, sizeof text, "%.15g", d);
  return text;
}

}  // namespace

_variant_t::_variant_t(short value, VARTYPE type) : vt(VT_I2) {
  iVal = value;
  if (type != VT_I2) ChangeType(type);
}

_variant_t::_variant_t(int value, VARTYPE type) : vt(VT_I4) {
  lVal = value;
  if (type != VT_I4) ChangeType(type);
}

// Starts as a double so that a long too big for VT_I4 throws an overflow instead of being cut to
// 32 bits.
_variant_t::_variant_t(long value, VARTYPE type) : vt(VT_R8) {
  dblVal = static_cast<double>(value);
  ChangeType(type);
}

_variant_t::_variant_t(double value, VARTYPE type) : vt(VT_R8) {
  dblVal = value;
  if (type != VT_R8) ChangeType(type);
}

void _variant_t::ChangeType(VARTYPE type, const _variant_t* source) {
  // Works on a copy and assigns the result last, so a conversion that throws leaves this value as
  // it was.
  _variant_t from = source ? *source : *this;
  // A type the switch does not list, such as VT_ERROR, gets through only here, when the value
  // already has it.
  if (from.vt == type) {
    *this = from;
    return;
  }
  _variant_t to;
  to.vt = type;
  switch (type) {
    case VT_EMPTY:
      break;
    case VT_NULL:
      break;
    case VT_I2:
      to.iVal = IntegerOf<SHORT>(from);
      break;
    case VT_I4:
      to.lVal = IntegerOf<LONG>(from);
      break;
    case VT_R8:
      to.dblVal = NumberOf(from);
      break;
    case VT_BOOL:
      to.boolVal = NumberOf(from) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_DATE:
      // Text has to be tested first: NumberOf would read "2024-05-01" as the number 2024. Text
      // that does not parse as a date throws.
      if (from.vt == VT_BSTR) {
        auto d = ado::ParseDate(from.Text());
        if (!d) TypeMismatch();
        to.date = *d;
      } else if (from.vt == VT_EMPTY || from.vt == VT_NULL) {
        to.date = 0;
      } else {
        to.date = NumberOf(from);
      }
      break;
    case VT_BSTR:
      to.m_text = VariantToCString(from).str();
      break;
    default:
      TypeMismatch();
  }
  *this = to;
}

_variant_t::operator short() const { return IntegerOf<SHORT>(*this); }
_variant_t::operator int() const { return IntegerOf<LONG>(*this); }
_variant_t::operator long() const { return IntegerOf<LONG>(*this); }
_variant_t::operator double() const { return NumberOf(*this); }
_variant_t::operator bool() const { return NumberOf(*this) != 0; }
_variant_t::operator COleDateTime() const {
  if (vt == VT_DATE) return COleDateTime(date);
  // The operator is const, so the conversion is done in a temporary. An empty or null value comes
  // out as date 0.
  _variant_t converted;
  converted.ChangeType(VT_DATE, this);
  return COleDateTime(converted.date);
}

_variant_t::operator _bstr_t() const { return _bstr_t(VariantToCString(*this).str()); }

CString VariantToCString(const _variant_t& var) {
  switch (var.vt) {
    case VT_BSTR:
      return CString(var.Text());
    case VT_I2:
      return CString(NumberText(var.iVal));
    case VT_I4:
      return CString(NumberText(var.lVal));
    case VT_R8:
      return CString(NumberText(var.dblVal));
    case VT_DATE:
      return CString(ado::FormatDate(var.date));
    case VT_BOOL:
      return CString(var.boolVal ? "True" : "False");
    // Takes in empty, null and VT_ERROR values, so vtMissing turns into empty text here although
    // it throws as a number.
    default:
      return CString();
  }
}
