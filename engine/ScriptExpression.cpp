// The expression half of the script language: tokens, infix to postfix over
// an operator stack, and evaluation over a value stack, all in fixed arrays.

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/ActionObjects.h"
#include "engine/ScriptVariables.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"

namespace {

constexpr int kOperatorCells = 50;  // the bottom cell holds -1
constexpr int kValueCells = 100;

// The end of the text ends a name too. A quote is not in the set, so it does not end one.
bool IsNameEnd(char c) { return c == '\0' || std::strchr(" */%+-><=()", c) != nullptr; }

// atof's double as a 32-bit float; beyond the float range it becomes infinite.
float ToFloat(double v) {
  // Converting a double outside the float range is undefined in C++, so such values are caught
  // first. NaN fails both tests and stays NaN.
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

// Truncation toward zero; values beyond the int range saturate, NaN reads 0.
int Truncate(float v) {
  if (std::isnan(v)) return 0;
  // 2147483648 is 2^31, which a float holds exactly, while INT_MAX would round up to it. The cast
  // is undefined outside the int range, so both ends are caught before it.
  if (v >= 2147483648.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// Results are written over an operand's cell, so its old text is emptied when the kind changes.
void SetNumber(ScriptValue& cell, float number) {
  cell.m_strText.Empty();
  cell.m_fNumber = number;
  cell.m_nKind = ScriptValue::kNumber;
}

bool AreNumbers(const ScriptValue& a, const ScriptValue& b) {
  return a.m_nKind == ScriptValue::kNumber && b.m_nKind == ScriptValue::kNumber;
}

bool AreTexts(const ScriptValue& a, const ScriptValue& b) {
  return a.m_nKind == ScriptValue::kText && b.m_nKind == ScriptValue::kText;
}

}  // namespace

// Returns the code of the operator at pos and moves pos past it; on 0 pos stays where it was. pos
// must lie inside the text, so that reading the next character reaches the terminator at worst.
int CQMIFELSE::GetOperator(const CString& text, int& pos) {
  const char c = text[pos];
  const char next = text[pos + 1];
  auto take = [&](int length, int code) {
    pos += length;
    return code;
  };
  switch (c) {
    case '(': return take(1, OP_LPAREN);
    case '*': return take(1, OP_MUL);
    case '/': return take(1, OP_DIV);
    case '%': return take(1, OP_MOD);
    case '+': return take(1, OP_ADD);
    case '-': return take(1, OP_SUB);
    case '>': return next == '=' ? take(2, OP_GE) : take(1, OP_GT);
    case '<': return next == '=' ? take(2, OP_LE) : take(1, OP_LT);
    case '=': return next == '=' ? take(2, OP_EQEXACT) : take(1, OP_EQ);
    case ')': return take(1, OP_RPAREN);
    default: break;
  }
  const std::string_view rest = text.view().substr(static_cast<size_t>(pos));
  if (rest.starts_with("and")) return take(3, OP_AND);
  if (rest.starts_with("xor")) return take(3, OP_XOR);
  if (rest.starts_with("or")) return take(2, OP_OR);
  return 0;
}

// The higher number binds tighter: comparisons before "and", then "xor", then "or". The -1 for
// other codes also covers the bottom cell of the operator stack, which stops the unstacking loops
// there.
int CQMIFELSE::InputPriority(int code) {
  switch (code) {
    case OP_LPAREN: return 7;
    case OP_MUL: case OP_DIV: case OP_MOD: return 6;
    case OP_ADD: case OP_SUB: return 5;
    case OP_GT: case OP_LT: case OP_EQ: case OP_GE: case OP_LE: case OP_EQEXACT: return 4;
    case OP_AND: return 3;
    case OP_XOR: return 2;
    case OP_OR: return 1;
    default: return -1;
  }
}

// A waiting "(" drops from 7 to 0, so operators inside the parentheses do not push it out.
int CQMIFELSE::StackPriority(int code) { return code == OP_LPAREN ? 0 : InputPriority(code); }

// Works in two passes: the text becomes tokens, with variables replaced by their present values,
// then the tokens go to cells in postfix order, closed by a cell of kind 0. For example 1+2*3
// gives 1 2 3 * +. A blank text parses to an empty list, which EvalPostfix refuses. On false the
// cells may be partly written and must not be evaluated.
bool CQMIFELSE::ParseExpression(const CString& expression, Cells& cells) const {
  CString text = expression;
  text.Trim();

  // The token list; one cell is kept for the end of the postfix list, so
  // the output never runs past the caller's array.
  std::array<ScriptValue, kCells> tokens;
  int count = 0;
  const int length = text.GetLength();
  int pos = 0;
  for (;;) {
    while (text[pos] == ' ') ++pos;
    if (pos >= length) break;
    if (count >= kCells - 1) return false;
    ScriptValue& token = tokens[static_cast<size_t>(count++)];
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      const int start = pos;
      while ((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '.') ++pos;
      token.m_fNumber = ToFloat(LeadingDouble(text.Mid(start, pos - start)));
      token.m_nKind = ScriptValue::kNumber;
      continue;
    }
    if (c == '"') {
      // There is no escape sign: the text ends at the next quote and cannot contain one.
      const int close = text.Find('"', pos + 1);
      if (close < 0) return false;
      token.m_strText = text.Mid(pos + 1, close - pos - 1);
      token.m_nKind = ScriptValue::kText;
      pos = close + 1;
      continue;
    }
    // A minus is read as subtraction, so a leading sign leaves the evaluation one operand short:
    // -5 fails there, 0-5 works.
    if (const int code = GetOperator(text, pos)) {
      token.m_nKind = code;
      continue;
    }
    const int start = pos;
    while (!IsNameEnd(text[pos])) ++pos;
    if (pos == start) return false;  // a zero byte inside the text
    CString value;
    int kind = 0;
    // An unknown name ends the parse, so a misspelt variable is reported as a syntax error.
    if (!m_pApp || !m_pApp->m_pVariables || !m_pApp->m_pVariables->GetVariable(text.Mid(start, pos - start), value, kind))
      return false;
    if (kind == 0) {
      token.m_strText = value;
      token.m_nKind = ScriptValue::kText;
    } else {
      token.m_fNumber = ToFloat(atof(value));
      token.m_nKind = ScriptValue::kNumber;
    }
  }

  std::array<int, kOperatorCells> stack;
  int top = 0;
  stack[0] = -1;
  int out = 0;
  auto emitOperator = [&](int code) {
    cells[out].m_strText.Empty();
    cells[out].m_nKind = code;
    ++out;
  };
  for (int i = 0; i < count; ++i) {
    const ScriptValue& token = tokens[static_cast<size_t>(i)];
    if (token.m_nKind == ScriptValue::kNumber || token.m_nKind == ScriptValue::kText) {
      // Each token yields at most one cell, so out stays within kCells - 1.
      cells[out++] = token;
    } else if (token.m_nKind == OP_RPAREN) {
      while (StackPriority(stack[static_cast<size_t>(top)]) >= 1) emitOperator(stack[static_cast<size_t>(top--)]);
      // A ")" without its "(" stops at the bottom cell and fails here. A matched pair leaves no
      // cell.
      if (stack[static_cast<size_t>(top)] != OP_LPAREN) return false;
      --top;
    } else {
      // Waiting operators of equal priority go out first, so they run left to right: 8-3-2 becomes
      // 8 3 - 2 - and gives 3, not 7.
      const int priority = InputPriority(token.m_nKind);
      while (StackPriority(stack[static_cast<size_t>(top)]) >= priority) emitOperator(stack[static_cast<size_t>(top--)]);
      // With the bottom cell taken, at most 49 operators and open parentheses can wait.
      if (top + 1 >= kOperatorCells) return false;
      stack[static_cast<size_t>(++top)] = token.m_nKind;
    }
  }
  while (StackPriority(stack[static_cast<size_t>(top)]) >= 0) emitOperator(stack[static_cast<size_t>(top--)]);
  // The loop above also emits an unclosed "(", so "(1+2" parses to 1 2 + ( and fails only in the
  // evaluation. The end mark is written explicitly because the caller's array may hold older
  // cells.
  cells[out].m_nKind = 0;
  return true;
}

// Leaves the result in left. Two texts can only be joined or compared for equality, and a text
// paired with a number fails for every operator; nothing is converted.
bool CQMIFELSE::ApplyOperator(ScriptValue& left, const ScriptValue& right, int code) {
  const float a = left.m_fNumber;
  const float b = right.m_fNumber;
  switch (code) {
    case OP_ADD:
      if (AreTexts(left, right)) {
        left.m_strText += right.m_strText;
        return true;
      }
      if (!AreNumbers(left, right)) return false;
      SetNumber(left, a + b);
      return true;
    case OP_EQ:
    case OP_EQEXACT:
      if (AreTexts(left, right)) {
        const bool equal = code == OP_EQ ? left.m_strText.CompareNoCase(right.m_strText) == 0
                                         : left.m_strText == right.m_strText;
        SetNumber(left, equal ? 1.0f : 0.0f);
        return true;
      }
      if (!AreNumbers(left, right)) return false;
      // Float results seldom match exactly, so a gap below 0.00001 counts as equal for both = and
      // ==. The other comparisons have no such tolerance.
      SetNumber(left, std::fabs(a - b) < 0.00001f ? 1.0f : 0.0f);
      return true;
    default:
      break;
  }
  if (!AreNumbers(left, right)) return false;
  switch (code) {
    case OP_MUL: SetNumber(left, a * b); return true;
    case OP_DIV:
      // A quotient by zero has no value: the evaluation fails.
      if (b == 0.0f) return false;
      SetNumber(left, a / b);
      return true;
    case OP_MOD: {
      // The remainder uses whole parts: 7.9 % 3.2 is 7 % 3 = 1. A divisor such as 0.5 truncates to
      // 0 and fails.
      const int x = Truncate(a);
      const int y = Truncate(b);
      if (y == 0) return false;
      // INT_MIN % -1 overflows in C++; a remainder by -1 is 0 anyway, so no division is made.
      SetNumber(left, y == -1 ? 0.0f : static_cast<float>(x % y));
      return true;
    }
    case OP_SUB: SetNumber(left, a - b); return true;
    case OP_GT: SetNumber(left, a > b ? 1.0f : 0.0f); return true;
    case OP_LT: SetNumber(left, a < b ? 1.0f : 0.0f); return true;
    case OP_GE: SetNumber(left, a >= b ? 1.0f : 0.0f); return true;
    case OP_LE: SetNumber(left, a <= b ? 1.0f : 0.0f); return true;
    case OP_AND: SetNumber(left, a != 0.0f && b != 0.0f ? 1.0f : 0.0f); return true;
    // Works on the bits of the truncated operands, unlike "and" and "or", which yield 0 or 1: 6
    // xor 3 is 5.
    case OP_XOR: SetNumber(left, static_cast<float>(Truncate(a) ^ Truncate(b))); return true;
    case OP_OR: SetNumber(left, a != 0.0f || b != 0.0f ? 1.0f : 0.0f); return true;
    default: return false;
  }
}

// Operands are stacked, and an operator replaces the top two by their result. The final value
// overwrites cells[0], so a list can be evaluated only once.
bool CQMIFELSE::EvalPostfix(Cells& cells) {
  std::array<ScriptValue, kValueCells> stack;
  int depth = 0;
  for (int i = 0; i < kCells; ++i) {
    const ScriptValue& cell = cells[i];
    if (cell.m_nKind == 0) {
      // Exactly one value must remain: none means an empty expression, several mean operands with
      // no operator between them, as in "1 2".
      if (depth != 1) return false;
      cells[0] = stack[0];
      return true;
    }
    if (cell.m_nKind == ScriptValue::kNumber || cell.m_nKind == ScriptValue::kText) {
      stack[static_cast<size_t>(depth++)] = cell;
      continue;
    }
    if (depth < 2) return false;
    // The left operand was pushed first and lies deeper, so 8 3 - is 8-3.
    if (!ApplyOperator(stack[static_cast<size_t>(depth - 2)], stack[static_cast<size_t>(depth - 1)], cell.m_nKind))
      return false;
    --depth;
  }
  return false;  // no end of list inside the array
}

// Both failures show their own message and then count as a condition that does not hold, so Run
// goes on with the else statement.
bool CQMIFELSE::EvalCondition(const CString& expression) {
  Cells cells;
  if (!ParseExpression(expression, cells)) {
    AfxMessageBox("表达式错误11", MB_OK);
    return false;
  }
  if (!EvalPostfix(cells)) {
    AfxMessageBox("表达式错误22", MB_OK);
    return false;
  }
  // A text value is no number: the condition does not hold.
  return cells[0].m_nKind == ScriptValue::kNumber && cells[0].m_fNumber != 0.0f;
}
