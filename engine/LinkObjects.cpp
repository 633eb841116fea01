// What the link, the choice question and the page eraser do: the link runs
// its target on a click, the choice asks its question on a prompt screen and
// runs the action for the answer, the eraser repaints the page background
// inside its rectangle.

#include <cstring>

#include "engine/ActionObjects.h"
#include "engine/EngineMessages.h"
#include "engine/PageTarget.h"
#include "engine/ShellOpen.h"
#include "media/PictureFile.h"
#include "platform/base/File.h"
#include "platform/base/FileSystem.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/WindowApi.h"

namespace {

void Post(HWND wnd, UINT message) {
  if (wnd) PostMessage(wnd, message, 0, 0);
}

void ShellOpen(HWND owner, const CString& target) {
  EngineShellExecute(owner, "open", target, nullptr, nullptr, SW_SHOW);  // failures are ignored
}

CString WorkFile(const CEngineApp* app, const char* name) {
  return (app ? app->m_strWorkDir : CString()) + "\\" + name;
}

// The choice screen; without a screen the question ends as cancelled before it was up.
PromptScreenRun Ask(CEngineApp* app, const CString& file, int x, int y) {
  if (!app || !app->m_askPromptScreen) return PromptScreenRun{};
  return app->m_askPromptScreen(file, x, y);
}

void Show(CEngineApp* app, const CString& file, int x, int y) {
  if (app && app->m_runPromptScreen) app->m_runPromptScreen(file, x, y);
}

}  // namespace

int CQMLink::Run(CDC* dc) {
  m_hWnd = dc ? dc->GetOwner() : nullptr;
  if (!m_bShown) return QMR_HIDDEN;
  const CString& t = m_strTarget;
  if (StartsWithEither(t, "OPEN:", "open:")) ShellOpen(m_hWnd, t.Mid(5));
  const bool page = StartsWithEither(t, "CALL:", "call:") || StartsWithEither(t, "LOAD:", "load:") ||
                    StartsWithEither(t, "POPUP:", "popup:");
  // Addresses are opened whole, keyword included.
  if (!page && (StartsWith(t, "http:") || StartsWith(t, "Mailto"))) ShellOpen(m_hWnd, t);
  if (StartsWithEither(t, "CALL:", "call:")) {
    StorePageTarget(m_pApp, t);
    if (IsPopupPage(m_hWnd)) {
      if (HWND parent = GetParent(m_hWnd)) SendMessage(parent, UM_RUNDOCUMENT, 0, 0);
    } else {
      Post(m_hWnd, UM_RUNDOCUMENT);
    }
  }
  if (StartsWithEither(t, "LOAD:", "load:")) {
    StorePageTarget(m_pApp, t);
    Post(m_hWnd, UM_LOADPAGE);
    return 1;
  }
  return QMR_DONE;
}

int CQMSelect::Run(HWND wnd) {
  if (!m_bShown) return QMR_HIDDEN;
  if (!m_hWnd) m_hWnd = wnd;
  if (m_bAnswered) return -1;
  const CString screen = WorkFile(m_pApp, m_bMultiple ? "dlgmselect.txt" : "dlgsselect.txt");
  static const CString kBlank(" ");
  int result = 0;
  for (int i = 0; i < m_nTries; ++i) {
    if (m_pApp) m_pApp->m_strAnswer = kBlank;
    const PromptScreenRun run = Ask(m_pApp, screen, m_rcObj.left, m_rcObj.top);
    // Closed without an answer: the page waits when the screen had been up.
    if (run.nResult == 2) return run.nInitStage == 7 ? 1 : 0;
    CString answer = m_pApp ? m_pApp->m_strAnswer : CString();
    answer.Remove(' ');
    if (m_pApp) m_pApp->m_strAnswer = answer;
    if (answer == m_strAnswer) {
      result = Judge(m_strRightAction);
      break;
    }
    result = Judge(m_strWrongAction);
    // A wrong answer that loads another page ends the question: asking it
    // again would keep this page's screen up while the page is replaced.
    if (result == 1) break;
  }
  m_bAnswered = 1;
  return result;
}

int CQMSelect::Judge(const CString& action) {
  if (action == "标准正确对话框") {
    Show(m_pApp, WorkFile(m_pApp, "dlgcorrect.txt"), m_rcObj.left, m_rcObj.top);
  } else if (action == "标准错误对话框") {
    Show(m_pApp, WorkFile(m_pApp, "dlgwrong.txt"), m_rcObj.left, m_rcObj.top);
  } else if (StartsWithEither(action, "LOAD:", "load:")) {
    StorePageTarget(m_pApp, action);
    Post(m_hWnd, UM_LOADPAGE);
    return 1;
  } else if (StartsWithEither(action, "CALL:", "call:")) {
    StorePageTarget(m_pApp, action);
    Post(m_hWnd, UM_RUNDOCUMENT);
  }
  return QMR_DONE;
}

int CQMErase::Draw(CDC* dc) {
  if (!m_bShown) return QMR_HIDDEN;
  const CString background = m_pApp ? m_pApp->m_strDefaultBackBmp : CString();
  // Nothing held yet (or the last load failed) counts as a change, so that
  // the first draw always shows the background.
  if (background != m_strPicture || !m_dib.m_pHeader) {
    m_strPicture = background;
    m_strPicture.MakeLower();
    m_dib.Free();
    if (!FileExists(m_strPicture)) {
      CString message;
      message.Format("BMP文件%s不能打开.", m_strPicture.GetString());
      dc->TextOut(m_rcObj.left, m_rcObj.top, message);
      return QMR_MISSING;
    }
    LoadPicture(m_dib, m_strPicture);
  }
  if (!m_dib.m_pHeader) return QMR_DONE;  // a file that could not be read shows nothing
  // Picture rows are stored bottom-up: the source y counts from the bottom.
  const int w = m_rcObj.Width(), h = m_rcObj.Height();
  m_dib.DrawPart(dc, m_rcObj.left, m_rcObj.top, m_rcObj.left, m_dib.GetDimensions().cy - h - m_rcObj.top, w, h);
  return QMR_DONE;
}
