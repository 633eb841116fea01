#include "engine/Fields.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace {
const CString kEmptyField;

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

const CString& FieldAt(const CRecord& record, int index) {
  if (index < 0 || index >= static_cast<int>(record.size())) return kEmptyField;
  return record[static_cast<size_t>(index)];
}

int LeadingInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  long long v = std::strtoll(text, nullptr, 10);  // digits only: no locale dependence
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double LeadingDouble(const char* text) {
  if (!text) return 0.0;
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  const char* end = text;
  while (*end) ++end;
  double v = 0.0;
  // from_chars reads the longest number at the start and never looks at the locale.
  auto result = std::from_chars(text, end, v, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) return 0.0;
  if (result.ec == std::errc::result_out_of_range) {
    // Leave v as from_chars set it only when it set it; fall back to strtod's saturation.
    v = std::strtod(text, nullptr);
  }
  return negative ? -v : v;
}

int FieldInt(const CRecord& record, int index) { return LeadingInt(FieldAt(record, index).GetString()); }

BYTE FieldByte(const CRecord& record, int index) { return static_cast<BYTE>(FieldInt(record, index) & 0xFF); }

bool FieldFlag(const CRecord& record, int index) { return FieldAt(record, index) == "1"; }

CRect FieldRect(const CRecord& record, int first) {
  return CRect(FieldInt(record, first), FieldInt(record, first + 1), FieldInt(record, first + 2),
               FieldInt(record, first + 3));
}

CString FolderPath(const CString& text, const CString& baseFolder) {
  if (text.GetAt(0) != '$') return text;
  CString rest = text;
  rest.Replace('$', '\\');
  return baseFolder + rest;
}

CString FolderPathFirstSign(const CString& text, const CString& baseFolder) {
  if (text.GetAt(0) != '$') return text;
  return baseFolder + "\\" + text.Mid(1);
}
