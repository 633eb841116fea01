#pragma once
// The courseware's page variables: name/value pairs in declaration order,
// values always held as text. Used from the user-interface thread and from
// the script threads, so every operation holds the table's lock; messages
// are shown after the lock is released.

#include <mutex>
#include <vector>

#include "engine/ScriptValue.h"
#include "engine/ScriptVariables.h"
#include "platform/base/CString.h"

class CQMvar;

struct VariableNode {
  CString m_strName;
  CString m_strValue;
  int m_nKind = 0;   // 0 text, 1 number
  int m_nScope = 0;  // 0: belongs to the current page
};

class CVariableTable : public CScriptVariables {
 public:
  CVariableTable() = default;
  CVariableTable(const CVariableTable&) = delete;
  CVariableTable& operator=(const CVariableTable&) = delete;

  bool DefineVariable(const CQMvar& var);
  bool DefineVariable(const CString& name, const CString& value, int kind, int scope);
  bool DeleteVariable(const CString& name) override;
  bool ClearVariables();
  bool DeleteVariablesOf(int scope) override;
  bool GetVariable(const CString& name, CString& value, int& kind) const override;
  bool SetVariable(const CString& name, const CString& text);
  bool SetVariableNumber(const CString& name, const ScriptValue& value) override;

  // A copy of the table in declaration order.
  std::vector<VariableNode> Snapshot() const;

 private:
  mutable std::mutex m_lock;
  std::vector<VariableNode> m_pVariables;
};
