// The statement half of the script language: which statement a conditional
// object runs, and what each statement does to the page, its run position,
// the variables and the windows that receive the posted messages.

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/ActionObjects.h"
#include "engine/EngineMessages.h"
#include "engine/QMButton.h"
#include "engine/ScriptAnswers.h"
#include "engine/ScriptVariables.h"
#include "engine/Site.h"
#include "platform/base/Clock.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/ui/WindowApi.h"

namespace {

// One DELAY wait period; with the script thread's own pause it lasts about 100 ms.
constexpr DWORD kDelayPeriodMs = 50;

// Posting to no window would reach no handler: nothing is posted then.
void PostTo(HWND window, UINT message) {
  if (window) PostMessage(window, message, 0, 0);
}

}  // namespace

// Picks the statement from the expression or from the selected input flags, then hands it to
// RunScript. The flags must be set before the call; only the any-mouse flag is worked out here,
// from the five mouse flags.
int CQMIFELSE::Run(HWND target) {
  // The first window given is kept; later targets are ignored while it is set.
  if (!m_hWnd) m_hWnd = target;
  m_bAnyMouse = (m_bLeftUp || m_bMouse2 || m_bMoved || m_bRightDown || m_bMouse5) ? 1 : 0;
  if (m_bUnconditional) return RunScript(m_strThen);

  bool holds;
  if (m_bUseExpression) {
    holds = EvalCondition(m_strCondition);
  } else {
    const bool all = m_bCombineAll != 0;
    // Starts from the neutral value: true for "all", false for "one of them". With nothing
    // selected, "all" therefore runs the then statement and the other mode the else statement.
    holds = all;
    auto combine = [&](int selected, BYTE flag) {
      if (!selected) return;
      holds = all ? (holds && flag) : (holds || flag);
    };
    // Selecting any mouse event replaces the single mouse choices, which are then not looked at;
    // the keys below work the same way.
    if (m_bSelAnyMouse) {
      combine(1, m_bAnyMouse);
    } else {
      combine(m_bSelLeftUp, m_bLeftUp);
      combine(m_bSelMouse2, m_bMouse2);
      combine(m_bSelMoved, m_bMoved);
      combine(m_bSelRightDown, m_bRightDown);
      combine(m_bSelMouse5, m_bMouse5);
    }
    if (m_bSelAnyKey) {
      combine(1, m_bAnyKey);
    } else {
      combine(m_bSelEnter, m_bEnter);
      combine(m_bSelEsc, m_bEsc);
      combine(m_bSelSpace, m_bSpace);
    }
  }
  return RunScript(holds ? m_strThen : m_strElse);
}

// Takes the statement by reference, because a "#" statement is replaced in the object itself.
// Assignments after "//" are handed over first, on each run, so also on each repeat of a DELAY.
int CQMIFELSE::RunScript(CString& statement) {
  if (const int marker = statement.Find("//"); marker >= 0 && m_pApp) m_pApp->ParseAssignments(statement.Mid(marker + 2));

  CScriptVariables* variables = m_pApp ? m_pApp->m_pVariables : nullptr;
  // "#name" stands for the text variable of that name. Its text overwrites the stored statement,
  // so later runs use that text without reading the variable again. A number variable or an
  // unknown name leaves the statement as it is.
  if (statement[0] == '#' && variables) {
    CString value;
    int kind = 0;
    if (variables->GetVariable(statement.Mid(1), value, kind) && kind == 0) statement = value;
  }
  const CString& s = statement;

  if (StartsWith(s, "继续")) return SCRIPT_DONE;
  if (StartsWith(s, "暂停")) return SCRIPT_RUNNING;

  if (StartsWithEither(s, "LOAD:", "load:")) {
    // The path is set before the message is posted, since the handler runs later.
    if (m_pApp) m_pApp->m_strCurrentDocument = DocumentPath(m_pApp->m_strWorkDir, s.Mid(5));
    PostTo(m_hWnd, UM_LOADPAGE);
    return SCRIPT_CHANGED;
  }
  if (StartsWithEither(s, "CALL:", "call:")) {
    if (m_pApp) m_pApp->m_strCurrentDocument = DocumentPath(m_pApp->m_strWorkDir, s.Mid(5));
    PostTo(m_hWnd, UM_RUNDOCUMENT);
    return SCRIPT_DONE;
  }
  if (StartsWithEither(s, "POPUP:", "popup:")) return SCRIPT_DONE;

  if (StartsWithEither(s, "GOTO:", "goto:")) {
    CString label = s.Mid(5);
    label.Trim();
    // LabelTarget turns a step into an index: a label on step 5 gives 4. An unknown label leaves
    // the position unchanged.
    if (const std::optional<int> index = m_pSite ? m_pSite->LabelTarget(label) : std::nullopt) {
      m_pSite->m_nCurLayer = 0;
      m_pSite->m_nCurObject = *index;
    }
    return SCRIPT_DONE;
  }
  if (StartsWithEither(s, "CALLFOR:", "callfor:")) {
    CString label = s.Mid(8);
    label.Trim();
    if (const std::optional<int> index = m_pSite ? m_pSite->LabelTarget(label) : std::nullopt) {
      m_pSite->m_nCurLayer = 0;
      m_pSite->m_nSavedLayer = m_pSite->m_nCurLayer;
      m_pSite->m_nSavedObject = m_pSite->m_nCurObject;
      m_pSite->m_nCurObject = *index;
    }
    return SCRIPT_DONE;
  }
  // There is one saved position, so a second CALLFOR before ENDCALL replaces the first.
  if (StartsWithEither(s, "ENDCALL", "endcall")) {
    if (m_pSite) {
      m_pSite->m_nCurLayer = m_pSite->m_nSavedLayer;
      m_pSite->m_nCurObject = m_pSite->m_nSavedObject;
    }
    return SCRIPT_DONE;
  }
  if (StartsWithEither(s, "ENDD", "endd")) {
    if (m_pSite) m_pSite->m_nCurLayer = 1;
    return SCRIPT_DONE;
  }

  // m_nDelay counts the remaining periods between runs, so the statement must be run again until
  // it is done. "DELAY:1000" sets 10; nine runs return SCRIPT_RUNNING and the tenth returns
  // SCRIPT_DONE. Values below 100 give 0 periods and finish at once.
  if (StartsWithEither(s, "DELAY:", "delay:")) {
    // A negative wait counts as none, so the countdown is never left below 0.
    if (m_nDelay <= 0) m_nDelay = std::max(0, atoi(s.Mid(6)) / 100);
    if (m_nDelay > 0) {
      --m_nDelay;
      Sleep(kDelayPeriodMs);
    }
    return m_nDelay > 0 ? SCRIPT_RUNNING : SCRIPT_DONE;
  }

  if (StartsWith(s, "ACT_")) {
    const HWND view = m_pApp ? m_pApp->m_hMainView : nullptr;
    // The whole statement must match; other ACT_ words post nothing but still return
    // SCRIPT_CHANGED.
    if (s == "ACT_PD" || s == "ACT_PAGEDOWN") PostTo(view, UM_PAGEDOWN);
    else if (s == "ACT_PU" || s == "ACT_PAGEUP") PostTo(view, UM_PAGEUP);
    else if (s == "ACT_CL" || s == "ACT_CLEFT") PostTo(view, UM_COLUMNLEFT);
    else if (s == "ACT_CR" || s == "ACT_CRIGHT") PostTo(view, UM_COLUMNRIGHT);
    return SCRIPT_CHANGED;
  }

  if (StartsWith(s, "变量赋值:")) {
    // The prefix length is counted in bytes, as CString does. The result is ignored: a failed
    // assignment shows its message and the statement still counts as done.
    RunVariableAssignment(m_pApp, s.Mid(static_cast<int>(std::string_view("变量赋值:").size())), false);
    return SCRIPT_DONE;
  }
  if (StartsWith(s, "删除变量:")) {
    CString name = s.Mid(static_cast<int>(std::string_view("删除变量:").size()));
    name.TrimLeft();
    if (variables) variables->DeleteVariable(name);
    return SCRIPT_DONE;
  }

  const bool correct = s == "标准正确对话框";
  if (correct || s == "标准错误对话框") {
    if (m_pApp && m_pApp->m_runPromptScreen) {
      const CString file = m_pApp->m_strWorkDir + "\\" + (correct ? "dlgcorrect.txt" : "dlgwrong.txt");
      m_pApp->m_runPromptScreen(file, m_rcObj.left, m_rcObj.top + 30);
    }
    // Only the wrong-answer dialog posts the step message, after the prompt call has returned, and
    // records it in m_bPosted.
    if (!correct) {
      PostTo(m_hWnd, UM_STEPDONE);
      m_bPosted = 1;
    }
    return SCRIPT_DONE;
  }
  // Unknown and empty statements count as done.
  return SCRIPT_DONE;
}
