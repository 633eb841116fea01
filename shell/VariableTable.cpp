/*
 * Keeps the script variables in one list that every method reads or changes under m_lock. Names
 * are compared exactly and searched from the front; since DefineVariable refuses a name already
 * present, the first match is the only one. Failures to define or assign are shown to the user as
 * well as returned, while a failed lookup or deletion is only returned.
 */
#include "shell/VariableTable.h"

#include <algorithm>

#include "engine/ActionObjects.h"
#include "engine/Fields.h"
#include "platform/base/MessageBox.h"

bool CVariableTable::DefineVariable(const CQMvar& var) {
  return DefineVariable(var.m_strVarName, var.m_strValue, var.m_nKind, var.m_nScope);
}

bool CVariableTable::DefineVariable(const CString& name, const CString& value, int kind, int scope) {
  {
    // The inner block releases the lock before the message box opens; otherwise other threads
    // using the table would wait until the user closed it.
    std::lock_guard guard(m_lock);
    const bool exists = std::any_of(m_pVariables.begin(), m_pVariables.end(),
                                    [&](const VariableNode& n) { return n.m_strName == name; });
    if (!exists) {
      m_pVariables.push_back(VariableNode{name, value, kind, scope});
      return true;
    }
  }
  AfxMessageBox("变量重复定义", MB_OK);
  return false;
}

bool CVariableTable::DeleteVariable(const CString& name) {
  std::lock_guard guard(m_lock);
  auto it = std::find_if(m_pVariables.begin(), m_pVariables.end(),
                         [&](const VariableNode& n) { return n.m_strName == name; });
  if (it == m_pVariables.end()) return false;
  m_pVariables.erase(it);
  return true;
}

bool CVariableTable::ClearVariables() {
  std::lock_guard guard(m_lock);
  m_pVariables.clear();
  return true;
}

bool CVariableTable::DeleteVariablesOf(int scope) {
  std::lock_guard guard(m_lock);
  // Having no variable of this scope is not a failure; the result is true either way.
  std::erase_if(m_pVariables, [&](const VariableNode& n) { return n.m_nScope == scope; });
  return true;
}

// When the name is unknown, `value` and `kind` keep what the caller put there.
bool CVariableTable::GetVariable(const CString& name, CString& value, int& kind) const {
  std::lock_guard guard(m_lock);
  for (const VariableNode& n : m_pVariables) {
    if (n.m_strName == name) {
      value = n.m_strValue;
      kind = n.m_nKind;
      return true;
    }
  }
  return false;
}

bool CVariableTable::SetVariable(const CString& name, const CString& text) {
  {
    std::lock_guard guard(m_lock);
    for (VariableNode& n : m_pVariables) {
      if (n.m_strName == name) {
        // The text is stored as given, without regard to the variable's kind.
        n.m_strValue = text;
        return true;
      }
    }
  }
  AfxMessageBox("变量不存在");
  return false;
}

bool CVariableTable::SetVariableNumber(const CString& name, const ScriptValue& value) {
  {
    std::lock_guard guard(m_lock);
    for (VariableNode& n : m_pVariables) {
      if (n.m_strName == name) {
        // The variable's own kind decides how the number is written as text, and assignment never
        // changes that kind.
        n.m_strValue = FormatAssignment(n.m_nKind, value);
        return true;
      }
    }
  }
  AfxMessageBox("变量不存在");
  return false;
}

std::vector<VariableNode> CVariableTable::Snapshot() const {
  std::lock_guard guard(m_lock);
  // The copy is made while the lock is held, so the caller can walk it freely while the table
  // changes.
  return m_pVariables;
}
