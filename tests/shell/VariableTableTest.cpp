// The page variables: number formatting on assignment, definitions and
// removals, the two messages, and use from two threads at once.

#include <atomic>
#include <clocale>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ActionObjects.h"
#include "platform/base/MessageBox.h"
#include "shell/VariableTable.h"
#include "tests/support/TestText.h"

namespace {

// Covers the turning of script values into stored text, the table's definitions, look-ups and
// removals, and its use from two threads. Number and Text build the values that are assigned. The
// formatting tests call FormatAssignment directly, while the others go through CVariableTable and
// catch its message boxes with a handler. That handler refers to the test's own variables, so it
// is taken off again before they go.
ScriptValue Number(float n) { return ScriptValue{"", n, ScriptValue::kNumber}; }
ScriptValue Text(const char* t) { return ScriptValue{t, 0.0f, ScriptValue::kText}; }

TEST(VariableTable, AssignmentFormatsByKinds) {
  struct Row {
    int variableKind;
    ScriptValue value;
    const char* stored;
  };
  // Kind 0 keeps text as it is and cuts a number toward zero: 7.9 gives 7 and -2.5 gives -2. Kind
  // 1 stores six decimals and reads text by its leading decimal number, so " 2.5kg" gives 2.500000
  // and "abc" gives zero.
  const Row rows[] = {
      {0, Text("abc 1"), "abc 1"},
      {0, Number(2.5f), "2"},
      {0, Number(-2.5f), "-2"},
      {0, Number(3e10f), "2147483647"},  // beyond the int range: saturated
      {0, Number(-3e10f), "-2147483648"},
      {0, ScriptValue{"9", 7.9f, 3}, "7"},  // any non-text kind is a number here
      {1, Number(3.0f), "3.000000"},
      {1, Number(-0.5f), "-0.500000"},
      {1, Text("1.5"), "1.500000"},
      {1, Text("abc"), "0.000000"},
      {1, Text(" 2.5kg"), "2.500000"},
      {1, Text("nan"), "0.000000"},  // the pinyin of a name, not a number
      {1, Text("0x10"), "0.000000"},
      {1, Text("inf"), "0.000000"},
      {7, Number(3.0f), "0.000000"},  // another kind reads the text even for a number
      {7, Text("4.25"), "4.250000"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FormatAssignment(row.variableKind, row.value), row.stored)
        << row.variableKind << " " << row.stored;
  }
}

TEST(VariableTable, FixedFormatIgnoresTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string the query returned.
  const std::string saved = previous ? previous : "C";
  // Under this locale strtod would stop at the point in 1.5 and printf would write a comma, giving
  // 1,000000. A failed setlocale changes nothing, so the skip needs no restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma-decimal locale installed";
  EXPECT_EQ(FormatAssignment(1, Text("1.5")), "1.500000");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

struct TableFixture : ::testing::Test {
  TableFixture() {
    SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT type) {
      messages.push_back(text);
      // The mask keeps only the button bits, so an icon in the style does not matter.
      EXPECT_EQ(type & MB_TYPEMASK, MB_OK);
      return IDOK;
    });
  }
  ~TableFixture() override { SetMessageBoxHandler(nullptr); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const VariableNode& n : table.Snapshot()) names.push_back(n.m_strName.str());
    return names;
  }
  CVariableTable table;
  std::vector<CString> messages;
};

TEST_F(TableFixture, DefineTwiceKeepsTheFirstAndSaysSoOnce) {
  CQMvar var(nullptr);
  var.m_strVarName = "分数";
  var.m_strValue = "10";
  var.m_nKind = 1;
  EXPECT_TRUE(table.DefineVariable(var));
  // Only the value differs, so the refusal goes by the name, and the first definition's 10 must
  // survive.
  var.m_strValue = "20";
  EXPECT_FALSE(table.DefineVariable(var));
  ASSERT_EQ(messages, std::vector<CString>{"变量重复定义"});
  CString value;
  int kind = -1;
  ASSERT_TRUE(table.GetVariable("分数", value, kind));
  EXPECT_EQ(value, "10");
  EXPECT_EQ(kind, 1);
}

TEST_F(TableFixture, LookupIsExactAndMissingNamesSaySo) {
  table.DefineVariable("Ans", "a", 0, 0);
  // The marker values show that a failed look-up writes to neither output. It is also silent: the
  // two messages expected below come from the two failed assignments.
  CString value = "untouched";
  int kind = 9;
  EXPECT_FALSE(table.GetVariable("ans", value, kind));
  EXPECT_EQ(value, "untouched");
  EXPECT_EQ(kind, 9);
  EXPECT_FALSE(table.SetVariable("ANS", "x"));
  EXPECT_FALSE(table.SetVariableNumber("x", Number(1)));
  EXPECT_EQ(messages, (std::vector<CString>{"变量不存在", "变量不存在"}));
  EXPECT_TRUE(table.SetVariable("Ans", "b c"));
  EXPECT_TRUE(table.GetVariable("Ans", value, kind));
  EXPECT_EQ(value, "b c");
}

TEST_F(TableFixture, DeletionsKeepTheOrderOfTheRest) {
  table.DefineVariable("a", "1", 0, 0);
  table.DefineVariable("b", "2", 0, 3);
  table.DefineVariable("c", "3", 1, 0);
  EXPECT_TRUE(table.DeleteVariable("b"));
  EXPECT_FALSE(table.DeleteVariable("b"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
  CString value;
  int kind = 0;
  EXPECT_TRUE(table.GetVariable("c", value, kind));
  EXPECT_EQ(value, "3");

  table.DefineVariable("d", "4", 0, 2);
  table.DefineVariable("e", "5", 0, 0);
  // The number is matched with the fourth argument of DefineVariable, not the third: a was deleted
  // with c and e because all three have 0 there, though c has 1 as its third. d has 2 and stays.
  EXPECT_TRUE(table.DeleteVariablesOf(0));
  EXPECT_EQ(Names(), (std::vector<std::string>{"d"}));
  EXPECT_TRUE(table.ClearVariables());
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(table.DeleteVariable("d"));
  // Deleting a name that is not there returns false without a message, unlike assigning to one.
  EXPECT_TRUE(messages.empty());
}

// A script thread assigns and reads while the page thread defines and drops
// the page's variables; with the table's lock nothing is read after it is freed.
TEST(VariableTableThreads, ScriptAndPageThreadsShareTheTable) {
  CVariableTable table;
  // The script thread's SetVariable may find "page" just dropped and then raises the message on
  // its own thread, so the counter is atomic. How often this happens depends on timing, and the
  // count is not checked.
  std::atomic<int> missing{0};
  SetMessageBoxHandler([&](HWND, const char*, const char*, UINT) {
    ++missing;
    return IDOK;
  });
  // The fourth argument is 1, so DeleteVariablesOf(0) passes it over and it is the one variable
  // left at the end.
  table.DefineVariable("keep", "0", 1, 1);
  std::atomic<bool> stop{false};
  std::thread script([&] {
    CString value;
    int kind = 0;
    for (int i = 0; !stop; ++i) {
      table.SetVariableNumber("keep", Number(static_cast<float>(i)));
      table.GetVariable("page", value, kind);
      table.SetVariable("page", "x");
    }
  });
  for (int i = 0; i < 2000; ++i) {
    table.DefineVariable("page", "1", 0, 0);
    table.DeleteVariablesOf(0);
  }
  // The thread must have ended before the table is counted and before the handler and the locals
  // it uses go away.
  stop = true;
  script.join();
  CString value;
  int kind = 0;
  EXPECT_TRUE(table.GetVariable("keep", value, kind));
  EXPECT_EQ(table.Snapshot().size(), 1u);
  SetMessageBoxHandler(nullptr);
}

}  // namespace
