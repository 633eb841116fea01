// The expression language: precedence and association, texts against numbers,
// variables as operands, the failures of parsing and evaluation, and the fixed
// arrays that an over-long or over-deep expression must not overrun.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ActionObjects.h"
#include "platform/base/MessageBox.h"
#include "tests/engine/FakeVariables.h"
#include "tests/support/TestText.h"

namespace {

// The stages are kept apart because the two failures come from different calls: ParseFails when
// ParseExpression returns false, EvalFails when the parsed list has no usable result.
enum class Outcome { ParseFails, EvalFails, Number, Text };

class ScriptExpression : public ::testing::Test {
 protected:
  // The third argument is the kind of the variable: 1 makes an operand a number, 0 a text. So "n"
  // enters a sum as 2.5 although its stored value is "2.5kg", while "t" can only be compared with
  // or joined to texts.
  ScriptExpression() {
    app.m_pVariables = &variables;
    variables.DefineVariable("a", "3.000000", 1, 0);
    variables.DefineVariable("t", "Hello", 0, 0);
    variables.DefineVariable("n", "2.5kg", 1, 0);
    variables.DefineVariable("名字", "王", 0, 0);
  }

  // Parses and evaluates into fresh cells; the outcome and the value.
  Outcome Evaluate(const CString& text, ScriptValue& value) {
    // One array serves both steps: ParseExpression fills it with the postfix list and EvalPostfix
    // leaves the result in cell 0, so the list cannot be evaluated a second time.
    CQMIFELSE::Cells cells;
    if (!obj.ParseExpression(text, cells)) return Outcome::ParseFails;
    if (!CQMIFELSE::EvalPostfix(cells)) return Outcome::EvalFails;
    // Reached only on success. After a failure the caller's value still holds what it held before,
    // so look at the outcome before reading it.
    value = cells[0];
    return value.m_nKind == ScriptValue::kText ? Outcome::Text : Outcome::Number;
  }

  CEngineApp app;
  FakeVariables variables;
  CQMIFELSE obj{&app};
};

TEST_F(ScriptExpression, ValuesAndFailures) {
  // The outcome decides which expected value counts: number for Outcome::Number, text for
  // Outcome::Text. The other one is a filler that is not compared.
  struct Row {
    const char* expression;
    Outcome outcome;
    float number;
    const char* text;
  };
  // Several rows are chosen so that a wrong priority changes the value. "6 xor 3 and 1" is 6 xor
  // (3 and 1) = 6 xor 1 = 7, but would be 5 and 1 = 1 from the left. "7.9%2" cuts 7.9 to 7 first
  // and gives 1, not 1.9.
  const Row rows[] = {
      {"2+3*4", Outcome::Number, 14, ""},
      {"(2+3)*4", Outcome::Number, 20, ""},
      {"  2 +  3  ", Outcome::Number, 5, ""},
      {"10-4-3", Outcome::Number, 3, ""},  // equal priorities associate from the left
      {"8/2/2", Outcome::Number, 2, ""},
      {"7/2", Outcome::Number, 3.5f, ""},
      {"7%3", Outcome::Number, 1, ""},
      {"7.9%2", Outcome::Number, 1, ""},
      {"(0-7)%3", Outcome::Number, -1, ""},  // truncation toward zero
      {"1.2.3+0", Outcome::Number, 1.2f, ""},
      {"5 xor 3", Outcome::Number, 6, ""},
      {"6 xor 3 and 1", Outcome::Number, 7, ""},  // "and" binds tighter than "xor"
      {"1 and 0 or 1", Outcome::Number, 1, ""},
      {"1 or 0 and 0", Outcome::Number, 1, ""},
      {"3>2=1", Outcome::Number, 1, ""},
      {"2<1", Outcome::Number, 0, ""},
      {"0.1+0.2=0.3", Outcome::Number, 1, ""},
      {"1=1.0001", Outcome::Number, 0, ""},
      {"2==2", Outcome::Number, 1, ""},
      {"a>=3", Outcome::Number, 1, ""},
      {"a<=2", Outcome::Number, 0, ""},
      {"a*a-1", Outcome::Number, 8, ""},
      {"n+1", Outcome::Number, 3.5f, ""},  // a number variable reads its leading number
      {"\"abc\"=\"ABC\"", Outcome::Number, 1, ""},
      {"\"abc\"==\"ABC\"", Outcome::Number, 0, ""},
      {"\"ab\"+\"cd\"", Outcome::Text, 0, "abcd"},
      {"\"\"=\"\"", Outcome::Number, 1, ""},
      {"t=\"hello\"", Outcome::Number, 1, ""},
      {"t+\" 1+2\"", Outcome::Text, 0, "Hello 1+2"},
      {"名字+\"先生\"", Outcome::Text, 0, "王先生"},
      {"5", Outcome::Number, 5, ""},
      // Evaluation failures.
      {"\"a\"+1", Outcome::EvalFails, 0, ""},
      {"t>1", Outcome::EvalFails, 0, ""},
      {"\"a\"*\"b\"", Outcome::EvalFails, 0, ""},
      {"\"1\"=1", Outcome::EvalFails, 0, ""},
      {"-3", Outcome::EvalFails, 0, ""},  // no sign: "-" needs two values
      {"(1+2", Outcome::EvalFails, 0, ""},
      {"1 2", Outcome::EvalFails, 0, ""},
      {"", Outcome::EvalFails, 0, ""},
      {"1/0", Outcome::EvalFails, 0, ""},    // no value: refused, never infinite
      {"5%0.5", Outcome::EvalFails, 0, ""},  // the divisor truncates to 0
      // Syntax errors.
      {"1+2)", Outcome::ParseFails, 0, ""},
      {"\"abc", Outcome::ParseFails, 0, ""},
      {"nosuch+1", Outcome::ParseFails, 0, ""},
      {"orange", Outcome::ParseFails, 0, ""},  // "or", then the unknown name "ange"
      {".5", Outcome::ParseFails, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expression);
    ScriptValue value;
    const Outcome outcome = Evaluate(row.expression, value);
    // An assertion, not an expectation: the value below has no meaning if the outcome differs. It
    // also ends the test, so rows after the first wrong outcome are not tried.
    ASSERT_EQ(outcome, row.outcome);
    if (outcome == Outcome::Number) {
      EXPECT_FLOAT_EQ(value.m_fNumber, row.number);
    } else if (outcome == Outcome::Text) {
      EXPECT_EQ(value.m_strText, CString(row.text));
    }
  }
}

TEST_F(ScriptExpression, PostfixOrderAndOperatorTable) {
  CQMIFELSE::Cells cells;
  ASSERT_TRUE(obj.ParseExpression("2+3*(4-1)", cells));
  // The list reads 2 3 4 1 - * +, which evaluates as 4-1=3, 3*3=9, 2+9=11. Brackets steer the
  // order but take no cell, and a cell of kind 0 ends the list.
  const std::vector<int> kinds = {ScriptValue::kNumber, ScriptValue::kNumber, ScriptValue::kNumber,
                                  ScriptValue::kNumber, OP_SUB, OP_MUL, OP_ADD, 0};
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(cells[i].m_nKind, kinds[i]) << i;

  struct Op {
    const char* text;
    int code;
    int length;
  };
  // The "x" after a one-character comparison shows that the second character is looked at but not
  // consumed, while ">=" takes both. "x" alone is not taken for the start of "xor", and "AND"
  // shows that the words are case-sensitive.
  const Op ops[] = {{"(", 1, 1},   {"*", 2, 1},   {"/", 3, 1},    {"%", 4, 1},   {"+", 5, 1},
                    {"-", 6, 1},   {">x", 7, 1},  {"<x", 8, 1},   {"=x", 9, 1},  {">=", 10, 2},
                    {"<=", 11, 2}, {"and", 12, 3}, {"xor", 13, 3}, {"or", 14, 2},  {")", 15, 1},
                    {"==", 18, 2}, {"x", 0, 0},    {"AND", 0, 0}};
  for (const Op& op : ops) {
    // Starting from 0 makes the position afterwards equal to the operator's length; without a
    // match it must not move.
    int pos = 0;
    EXPECT_EQ(CQMIFELSE::GetOperator(op.text, pos), op.code) << op.text;
    EXPECT_EQ(pos, op.length) << op.text;
  }
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(ScriptExpression, FixedArraysRefuseWhatDoesNotFit) {
  ScriptValue value;
  // 99 tokens fit (one cell stays for the end of the list); 101 do not.
  EXPECT_EQ(Evaluate(("1" + Repeat("+1", 49)).c_str(), value), Outcome::Number);
  // 49 repeats give 50 numbers and 49 operators, 99 tokens, and the fifty ones add up to 50.
  EXPECT_FLOAT_EQ(value.m_fNumber, 50);
  EXPECT_EQ(Evaluate(("1" + Repeat("+1", 50)).c_str(), value), Outcome::ParseFails);
  // A trailing operator alone would pass the parser and fail in evaluation, so ParseFails here
  // comes from the size limit.
  EXPECT_EQ(Evaluate(Repeat("1+", 400).c_str(), value), Outcome::ParseFails);

  // 49 open brackets fit on the operator stack, 50 do not.
  EXPECT_EQ(Evaluate((Repeat("(", 49) + "7" + Repeat(")", 49)).c_str(), value), Outcome::Number);
  EXPECT_FLOAT_EQ(value.m_fNumber, 7);
  // The missing closing brackets are not the cause: "(1+2" parses and fails later. Only the full
  // operator stack explains ParseFails.
  EXPECT_EQ(Evaluate((Repeat("(", 50) + "7").c_str(), value), Outcome::ParseFails);

  // A list without its end inside the array fails instead of reading on.
  CQMIFELSE::Cells full;
  // Each cell holds a number and none has kind 0, so the evaluation has to stop at the array's
  // bound by itself.
  for (ScriptValue& cell : full) cell = ScriptValue{"", 1.0f, ScriptValue::kNumber};
  EXPECT_FALSE(CQMIFELSE::EvalPostfix(full));
  // Now the first operator has at most one value before it, and the list still has no end cell.
  for (int i = 1; i < CQMIFELSE::kCells; ++i) full[i].m_nKind = OP_ADD;
  EXPECT_FALSE(CQMIFELSE::EvalPostfix(full));
}

TEST_F(ScriptExpression, ExtremeNumbersStayDefined) {
  ScriptValue value;
  // The literal is beyond the range of a float and of an int. The expected value shows the operand
  // held at 0x7FFFFFFF before the xor, since converting an out-of-range float to int is undefined
  // in C++.
  EXPECT_EQ(Evaluate("99999999999999999999999999999999999999999 xor 1", value), Outcome::Number);
  EXPECT_FLOAT_EQ(value.m_fNumber, static_cast<float>(0x7FFFFFFF ^ 1));
  EXPECT_EQ(Evaluate("0-3000000000%1000", value), Outcome::Number);
  // The left side lies below the smallest int, and the smallest int % -1 overflows in C++. The
  // remainder has to come out as 0 without that division being carried out.
  EXPECT_EQ(Evaluate("(0-3000000000)%(0-1)", value), Outcome::Number);
  EXPECT_FLOAT_EQ(value.m_fNumber, 0);
}

TEST_F(ScriptExpression, ConditionIsANonzeroNumber) {
  std::vector<std::string> boxes;
  SetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  struct Row {
    const char* expression;
    bool holds;
    const char* box;
  };
  // The boxes tell the stages apart: 11 for an expression that does not parse, 22 for one that
  // does not evaluate. The text "x" evaluates without error, so it is false without a box.
  const Row rows[] = {
      {"2>1", true, nullptr},           {"1>2", false, nullptr},
      {"0.5", true, nullptr},           {"\"x\"", false, nullptr},  // a text is no truth
      {"nosuch", false, "表达式错误11"}, {"1+", false, "表达式错误22"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expression);
    boxes.clear();
    EXPECT_EQ(obj.EvalCondition(row.expression), row.holds);
    EXPECT_EQ(boxes, row.box ? std::vector<std::string>{row.box} : std::vector<std::string>{});
  }
  // The handler refers to the local vector, so it has to be removed before the test returns. The
  // checks above are expectations, which do not leave the function early.
  SetMessageBoxHandler(nullptr);
}

}  // namespace
