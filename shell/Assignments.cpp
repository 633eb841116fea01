// The "$key=value;" assignments of menu notes, scripts and prompt answers.

#include <cstring>

#include "platform/base/Numbers.h"
#include "shell/Qm2000App.h"
#include "shell/VariableTable.h"

namespace {

// Pairs the text searched for, "$" and "=" included, with the application member that receives the
// value.
struct AssignmentKey {
  const char* key;
  CString CQm2000App::*member;
};

// Searched in this order; where two keys set one member, the later wins.
const AssignmentKey kAssignmentKeys[] = {
    {"$Huanpan=", &CQm2000App::m_strHuanpan}, {"$Dir=", &CQm2000App::m_strDir},
    {"$Cha=", &CQm2000App::m_strChapter},     {"$Sec=", &CQm2000App::m_strSection},
    {"$Ite=", &CQm2000App::m_strItem},        {"$Til=", &CQm2000App::m_strTitle},
    {"$M=", &CQm2000App::m_strDir},           {"$Z=", &CQm2000App::m_strChapter},
    {"$J=", &CQm2000App::m_strSection},       {"$X=", &CQm2000App::m_strItem},
    {"$B=", &CQm2000App::m_strTitle},         {"$QMDT=", &CQm2000App::m_strQmdtFile},
    {"$QMD=", &CQm2000App::m_strQmdFile},     {"$行=", &CQm2000App::m_strRow},
    {"$列=", &CQm2000App::m_strColumn},       {"$row=", &CQm2000App::m_strRow},
    {"$col=", &CQm2000App::m_strColumn},      {"$Pause=", &CQm2000App::m_strPause},
};

}  // namespace

// Looks for each key in the whole text, so the table's order decides, not the text's:
// "$M=a;$Dir=b;" leaves m_strDir as "a". Only a key's first occurrence counts, and a member whose
// keys are absent keeps its value.
void CQm2000App::ParseAssignments(const CString& text) {
  for (const AssignmentKey& k : kAssignmentKeys) {
    const int at = text.Find(k.key);
    if (at < 0) continue;
    const int start = at + static_cast<int>(std::strlen(k.key));
    // In "$Sec=007;" the value runs from 5 to 8 and is stored as "7"; without a semicolon it runs
    // to the end of the text.
    const int end = text.Find(';', start);
    const CString value = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
    this->*k.member = EvalValue(value);
  }
}

CString CQm2000App::EvalValue(const CString& token) const {
  CString value = token;
  value.Trim();
  const char first = value.GetAt(0);
  // A leading digit makes the whole value a number, so "12abc" becomes "12".
  if (first >= '0' && first <= '9') {
    CString number;
    number.Format("%d", atoi(value));  // clamped to the 32-bit range
    return number;
  }
  if (value.Left(2) == "$$") {
    const CString name = value.Mid(2);
    CString found;
    int kind = 0;
    // An unknown variable, or no table, yields the name without its "$$".
    if (m_pVariables && m_pVariables->GetVariable(name, found, kind)) return found;
    return name;
  }
  return value;
}
