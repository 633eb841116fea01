#include "engine/ScriptValue.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/base/Numbers.h"

namespace {

// "%f" in the C locale, whatever the process locale says.
CString FormatFixed(double v) {
  char buffer[512];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
  return CString(buffer, static_cast<int>(result.ptr - buffer));
}

// Truncation toward zero; values beyond the int range saturate, NaN reads 0.
int TruncateSaturated(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

CString FormatAssignment(int variableKind, const ScriptValue& value) {
  if (variableKind == 0) {
    if (value.m_nKind == ScriptValue::kText) return value.m_strText;
    CString text;
    text.Format("%d", TruncateSaturated(value.m_fNumber));
    return text;
  }
  if (variableKind == 1 && value.m_nKind == ScriptValue::kNumber) return FormatFixed(value.m_fNumber);
  return FormatFixed(LeadingDouble(value.m_strText.GetString()));
}
