/*
 * Keeps the variables in a vector, and defining, setting and reading all look names up through
 * Find. Tests fill the table with DefineVariable, which refuses a taken name, so a name has at
 * most one node; the engine then works on it through the CScriptVariables overrides. Values are
 * held as text, and an assigned number is first formatted for the variable's kind.
 */
#pragma once
// A page-variable table for the engine tests: what scripts read, assign and
// delete, without the document's table above the engine.

#include <algorithm>
#include <vector>

#include "engine/ActionObjects.h"
#include "engine/ScriptValue.h"
#include "engine/ScriptVariables.h"
#include "platform/base/MessageBox.h"

class FakeVariables : public CScriptVariables {
 public:
  // False when the name is taken.
  bool DefineVariable(const CString& name, const CString& value, int kind, int scope = 0) {
    if (Find(name)) return false;
    m_nodes.push_back({name, value, kind, scope});
    return true;
  }
  // Files the variable under m_strVarName, not under the object's own m_strName.
  bool DefineVariable(const CQMvar& var) {
    return DefineVariable(var.m_strVarName, var.m_strValue, var.m_nKind, var.m_nScope);
  }
  // Stores the text as given, with no formatting by kind, and never creates a variable.
  bool SetVariable(const CString& name, const CString& text) {
    Node* node = Find(name);
    if (node) node->value = text;
    return node != nullptr;
  }

  // Leaves `value` and `kind` untouched when the name is unknown.
  bool GetVariable(const CString& name, CString& value, int& kind) const override {
    const Node* node = const_cast<FakeVariables*>(this)->Find(name);
    if (!node) return false;
    value = node->value;
    kind = node->kind;
    return true;
  }
  // An unknown name raises a message box and is not defined by the assignment.
  bool SetVariableNumber(const CString& name, const ScriptValue& value) override {
    Node* node = Find(name);
    if (!node) {
      AfxMessageBox("变量不存在");
      return false;
    }
    node->value = FormatAssignment(node->kind, value);
    return true;
  }
  bool DeleteVariable(const CString& name) override {
    const auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Node& n) { return n.name == name; });
    if (it == m_nodes.end()) return false;
    m_nodes.erase(it);
    return true;
  }
  // Returns true even if no variable had the scope, whereas DeleteVariable returns false when it
  // finds nothing.
  bool DeleteVariablesOf(int scope) override {
    std::erase_if(m_nodes, [&](const Node& n) { return n.scope == scope; });
    return true;
  }

 private:
  struct Node {
    CString name;
    CString value;
    int kind = 0;
    int scope = 0;
  };
  // The pointer goes into the vector, so it must not be kept across a definition or deletion.
  Node* Find(const CString& name) {
    const auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Node& n) { return n.name == name; });
    return it == m_nodes.end() ? nullptr : &*it;
  }
  std::vector<Node> m_nodes;
};
