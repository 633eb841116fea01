/*
 * Applies what a button's note text asks for. FindScriptValue cuts a value out of the text,
 * ApplyChoiceAnswer writes a choice into the answer string, and RunVariableAssignment evaluates an
 * expression and stores the result. The assignment parses, evaluates and only then stores, so a
 * bad expression leaves the variable unchanged.
 */
#include "engine/ScriptAnswers.h"

#include <cstring>

#include "engine/ActionObjects.h"
#include "engine/ScriptVariables.h"
#include "platform/base/MessageBox.h"

// The first occurrence of the key counts, and value keeps its old content on false.
bool FindScriptValue(const CString& text, const char* key, CString& value) {
  const int at = text.Find(key);
  if (at < 0) return false;
  const CString rest = text.Mid(at + static_cast<int>(std::strlen(key)));
  const int end = rest.Find(';');
  value = end < 0 ? rest : rest.Left(end);
  return true;
}

void ApplyChoiceAnswer(CString& answer, int buttonKind, int state, const CString& value) {
  constexpr int kRadio = 5, kCheck = 6, kNormal = 0, kChecked = 4;
  const bool checked = state == kChecked;
  if (buttonKind == kRadio) {
    if (checked)
      answer = value;
    else if (state == kNormal)
      answer = CString(' ', 1);
  } else if (buttonKind == kCheck) {
    if (answer.GetLength() <= 3) answer += "    ";
    if (value.IsEmpty()) return;
    const int position = static_cast<unsigned char>(value[0]) - 'A';
    // Only letters that have a place in the answer mark it.
    if (position < 0 || position >= answer.GetLength()) return;
    // With four blanks, a checked "C" has position 2 and gives "  C ".
    answer.SetAt(position, checked ? value[0] : ' ');
  }
}

bool RunVariableAssignment(CEngineApp* app, CString assignment, bool nameTheText) {
  assignment.TrimLeft();
  // Only the first "=" splits, so "x=a==b" stores the comparison of a and b in x.
  const int equals = assignment.Find('=');
  if (equals < 0) {
    const CString message = (nameTheText ? assignment : CString()) + "变量赋值表达式错误,没有 '='.";
    AfxMessageBox(message.GetString(), MB_OK);
    return false;
  }
  // A temporary object parses, so that no page object's state is touched.
  CQMIFELSE parser(app);
  CQMIFELSE::Cells cells;
  if (!parser.ParseExpression(assignment.Mid(equals + 1), cells)) {
    AfxMessageBox("表达式错误1", MB_OK);
    // True despite the error: the result only tells that "=" was present.
    return true;
  }
  if (!CQMIFELSE::EvalPostfix(cells)) {
    AfxMessageBox("表达式错误2", MB_OK);
    return true;
  }
  const CString name = assignment.Left(equals);
  if (CScriptVariables* variables = app ? app->m_pVariables : nullptr)
    variables->SetVariableNumber(name, cells[0]);
  else
    AfxMessageBox("变量不存在", MB_OK);
  return true;
}
