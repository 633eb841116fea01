#pragma once
// Objects that act: the link, the choice question, the page eraser, the
// conditional script object, the popup page and the variable declaration.

#include <array>

#include "engine/QMButton.h"
#include "engine/QMObj.h"
#include "engine/ScriptValue.h"

class CSite;

class CQMLink : public CQMObj {
 public:
  explicit CQMLink(CEngineApp* app) : CQMObj(app), m_button(app) {}

  HWND m_hWnd = nullptr;  // set by Run
  CString m_strText;
  CString m_strText2;   // kept for display
  CString m_strTarget;  // what the link does
  CQMButton m_button;
  CRect m_rcButton;  // the hot area
  int m_bActive = 0;
};

class CQMSelect : public CQMObj {
 public:
  explicit CQMSelect(CEngineApp* app) : CQMObj(app) {}

  HWND m_hWnd = nullptr;
  CString m_strAnswer;
  SHORT m_bMultiple = 0;  // "dlgmselect.txt" when set, else "dlgsselect.txt"
  SHORT m_nTries = 2;
  CString m_strWrongAction;
  CString m_strRightAction;
  SHORT m_bAnswered = 0;
};

class CQMErase : public CQMObj {
 public:
  explicit CQMErase(CEngineApp* app) : CQMObj(app) {}

  CString m_strPicture;
};

// Results of a script statement.
enum ScriptResult : int {
  SCRIPT_DONE = 0,     // finished: the page walk goes on
  SCRIPT_RUNNING = 1,  // still running: run again after the next pause
  SCRIPT_CHANGED = 2,  // the statement changed the page: the walk does not go on
};

// The conditional script object: a condition over the page's key and mouse
// events or an expression, and one statement for each outcome.
class CQMIFELSE : public CQMObj {
 public:
  // Expressions use arrays of this many cells.
  static constexpr int kCells = 100;
  using Cells = ScriptValue[kCells];

  explicit CQMIFELSE(CEngineApp* app) : CQMObj(app) {}

  // Decides which statement applies and runs it; the first call fixes the
  // window that receives what the statements post.
  int Run(HWND target);
  // Interprets one statement held by the object; the "#" form rewrites it.
  int RunScript(CString& statement);

  // True when the expression's value is a nonzero number.
  bool EvalCondition(const CString& expression);
  // Tokenises and writes the postfix list into the cleared cells; false on a
  // syntax error (an unknown variable, an open text, a ")" without its "(",
  // an expression beyond the fixed arrays).
  bool ParseExpression(const CString& expression, Cells& cells) const;
  // Evaluates the postfix list; on success the value is in the first cell.
  static bool EvalPostfix(Cells& cells);

  // The operator at the position, or 0; the position moves past it.
  static int GetOperator(const CString& text, int& pos);
  static int InputPriority(int code);
  static int StackPriority(int code);
  // Applies the operator to the two values, leaving the result in `left`.
  // False when the kinds do not fit the operator or the value is undefined.
  static bool ApplyOperator(ScriptValue& left, const ScriptValue& right, int code);

  int m_nDelay = 0;
  HWND m_hWnd = nullptr;
  int m_bUseExpression = 0;
  int m_bUnconditional = 0;
  int m_bSelAnyKey = 1;
  int m_bSelEnter = 0;
  int m_bSelEsc = 0;
  int m_bSelSpace = 0;
  BYTE m_bAnyKey = 0;
  BYTE m_bEnter = 0;
  BYTE m_bEsc = 0;
  BYTE m_bSpace = 0;
  int m_bSelAnyMouse = 0;
  int m_bSelLeftUp = 1;
  int m_bSelMouse2 = 0;
  int m_bSelMoved = 0;
  int m_bSelRightDown = 0;
  int m_bSelMouse5 = 0;
  BYTE m_bAnyMouse = 0;
  BYTE m_bLeftUp = 0;
  BYTE m_bMouse2 = 0;
  BYTE m_bMoved = 0;
  BYTE m_bRightDown = 0;
  BYTE m_bMouse5 = 0;
  int m_bCombineAll = 0;
  CString m_strCondition;
  CString m_strThen;
  CString m_strElse;
  CSite* m_pSite = nullptr;  // set by the page walk
};

class CQMPopwnd : public CQMObj {
 public:
  explicit CQMPopwnd(CEngineApp* app) : CQMObj(app) {}

  CString m_strDocument;
  std::array<SHORT, 7> m_settings{0, 0, 5, 6, 6, 0, 0};  // fields 17, 18, 14, 15, 16, 19, 20
  SHORT m_nShort1 = 0;  // field 8
  SHORT m_nShort2 = 0;  // field 9
  CRect m_rcInner;
  int m_nFrameStyle = 0;
};

class CQMvar : public CQMObj {
 public:
  explicit CQMvar(CEngineApp* app) : CQMObj(app) {}

  CString m_strVarName;
  CString m_strValue;
  int m_nKind = 0;  // 0 text, 1 number
  int m_nScope = 0;
};
