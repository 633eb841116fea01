#pragma once
// The document's page variables as scripts read, assign and delete them. The
// document's variable table implements this; the application object points at it.

#include "engine/ScriptValue.h"
#include "platform/base/CString.h"

class CScriptVariables {
 public:
  virtual ~CScriptVariables() = default;

  // True and both outputs set when the variable exists.
  virtual bool GetVariable(const CString& name, CString& value, int& kind) const = 0;
  // Stores the value formatted for the variable's kind; shows "变量不存在" and
  // returns false when there is no such variable.
  virtual bool SetVariableNumber(const CString& name, const ScriptValue& value) = 0;
  // False when there was no such variable.
  virtual bool DeleteVariable(const CString& name) = 0;
  // Removes every variable of that scope (0: the page's own); true.
  virtual bool DeleteVariablesOf(int scope) = 0;
};
