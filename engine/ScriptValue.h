#pragma once
// A value cell of the script language: a text, a number, and its kind
// (16 number, 17 text; other kinds are operator codes, 0 ends a list).

#include "platform/base/CString.h"

struct ScriptValue {
  static constexpr int kNumber = 16;
  static constexpr int kText = 17;

  CString m_strText;
  float m_fNumber = 0.0f;
  int m_nKind = 0;
};
