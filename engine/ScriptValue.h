#pragma once
// A value cell of the script language: a text, a number, and its kind
// (16 number, 17 text; other kinds are operator codes, 0 ends a list).

#include "platform/base/CString.h"

// Operator codes: the kinds of operator cells.
enum ScriptOperator : int {
  OP_LPAREN = 1,
  OP_MUL = 2,
  OP_DIV = 3,
  OP_MOD = 4,
  OP_ADD = 5,
  OP_SUB = 6,
  OP_GT = 7,
  OP_LT = 8,
  OP_EQ = 9,  // numbers nearly equal, texts equal ignoring case
  OP_GE = 10,
  OP_LE = 11,
  OP_AND = 12,
  OP_XOR = 13,
  OP_OR = 14,
  OP_RPAREN = 15,
  OP_EQEXACT = 18,  // texts equal including case
};

struct ScriptValue {
  static constexpr int kNumber = 16;
  static constexpr int kText = 17;

  CString m_strText;
  float m_fNumber = 0.0f;
  int m_nKind = 0;
};

// The text a number assignment stores in a page variable, by the variable's
// kind (0 text, 1 number) and the value's kind.
CString FormatAssignment(int variableKind, const ScriptValue& value);
