#pragma once
// Objects that act: the link, the choice question, the page eraser, the
// conditional script object, the popup page and the variable declaration.

#include <array>
#include <memory>

#include "engine/PopupWindow.h"
#include "engine/QMButton.h"
#include "engine/QMObj.h"
#include "engine/ScriptValue.h"
#include "media/Dib.h"
#include "platform/gdi/GdiClasses.h"

class CDC;
class CSite;

class CQMLink : public CQMObj {
 public:
  explicit CQMLink(CEngineApp* app) : CQMObj(app), m_button(app) {}

  // Runs the target, on a click inside the link: 1 after LOAD: (a page load
  // was posted), 3 when the link is hidden, else 0. Messages go to the window
  // of the device context.
  int Run(CDC* dc);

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

  // Asks the question on its prompt screen, up to m_nTries times, and runs
  // the right- or wrong-answer action: 3 hidden, -1 already answered, 1 when
  // an action loaded a page or the learner closed a fully shown screen (the
  // page waits), else 0. The first call's window receives the messages.
  int Run(HWND wnd);
  // Runs one action: the standard right or wrong screen, LOAD: (result 1),
  // CALL:; anything else is ignored (0).
  int Judge(const CString& action);

  HWND m_hWnd = nullptr;
  CString m_strAnswer;
  SHORT m_bMultiple = 0;  // "dlgmselect.txt" when set, else "dlgsselect.txt"
  SHORT m_nTries = 2;
  CString m_strWrongAction;
  CString m_strRightAction;
  // 1 once asked to the end. Before each run the page walk puts the
  // document's video/choice permit here, so a walk with the permit 0 asks again.
  SHORT m_bAnswered = 0;
};

class CQMErase : public CQMObj {
 public:
  explicit CQMErase(CEngineApp* app) : CQMObj(app) {}

  // Repaints the page background inside the rectangle: 0, 3 hidden, -1 when
  // the background picture is missing (a message is drawn instead).
  int Draw(CDC* dc);

  CString m_strPicture;  // path of the picture held, in lower case once loaded
  CDib m_dib;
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
  // Set when the last statement posted UM_STEPDONE itself: whoever runs the
  // object then posts no second continuation. Runners clear it before a run.
  BOOL m_bPosted = 0;
};

// A popup page: the document it shows and its frame. The popup window is
// made by the host that opens it and owned by the object.
class CQMPopwnd : public CQMObj {
 public:
  explicit CQMPopwnd(CEngineApp* app) : CQMObj(app) {}

  // Replaces the frame brush by a solid brush of the frame style's colour.
  void CreateFrameBrush();
  // The colour of a frame style (0x00BBGGRR).
  static COLORREF FrameColor(int style);

  CString m_strDocument;
  std::array<SHORT, 7> m_settings{0, 0, 5, 6, 6, 0, 0};  // fields 17, 18, 14, 15, 16, 19, 20
  SHORT m_nShort1 = 0;  // field 8
  SHORT m_nShort2 = 0;  // field 9
  CRect m_rcInner;
  int m_nFrameStyle = 0;
  CBrush m_brFrame;
  std::unique_ptr<CPopupWindow> m_pPopup;  // none until the host opens the popup
};

class CQMvar : public CQMObj {
 public:
  explicit CQMvar(CEngineApp* app) : CQMObj(app) {}

  CString m_strVarName;
  CString m_strValue;
  int m_nKind = 0;  // 0 text, 1 number
  int m_nScope = 0;
};
