// The menu performer's page changes that leave the current menu file: loaded
// menu files and the way back, lessons, "EXIT", and the prompt screens.

#include "engine/EngineApp.h"
#include "platform/base/Numbers.h"
#include "platform/ui/WindowApi.h"
#include "runtime/CueSound.h"
#include "runtime/Dlgtmp.h"
#include "runtime/Dlgtmp1.h"
#include "runtime/OprMenu.h"
#include "media/PrivateMessages.h"

namespace {

// The folder of a path: up to its last "\", empty when it has none.
CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind('\\');
  return slash < 0 ? CString() : path.Left(slash);
}

CString Lower(CString text) {
  text.MakeLower();
  return text;
}

// The first character of a name after its last "\" (both bytes of a double-byte one).
CString FirstCharacterOfName(const CString& file) {
  const CString name = file.Mid(file.ReverseFind('\\') + 1);
  if (name.IsEmpty()) return name;
  const auto lead = static_cast<unsigned char>(name[0]);
  return name.Left(lead >= 0x81 && lead <= 0xFE && name.GetLength() > 1 ? 2 : 1);
}

constexpr int kChangeDiscX = 210;
constexpr int kChangeDiscY = 397;
constexpr BYTE kFirstLessonMode = 5;
constexpr BYTE kLastLessonMode = 9;

}  // namespace

CString COprMenu::Exit(CDC* dc) {
  ClosePrompts();
  while (m_history.size() > 1 && m_history.back().m_nLevel != 0) m_history.pop_back();
  const CString loader = m_history.back().m_strLoader;
  if (loader.Left(7) != "LOADBY:" || m_history.size() < 2) return "EXIT";
  ReturnToLoader(loader.Mid(7));
  RefreshHoverAtCursor(dc);
  return "RETURN";
}

// ---- lessons -------------------------------------------------------------------------

CString COprMenu::StartLesson(CDC* dc, const CString& action, const CString& folder) {
  ClosePrompts();
  // The lesson's number stands from the eighth character on; a short action has none.
  const int mode = action.GetLength() > 7 ? atoi(action.Mid(7)) : 0;
  const CString path = Resolve(folder, action);
  if (!ProgramFileExists(path)) {
    CString text;
    text.Format("文件%s不能打开.", path.GetString());
    Message(text);
    return "-1";
  }
  if (mode < kFirstLessonMode || mode > kLastLessonMode) {
    // No lesson would receive the page's events: nothing starts.
    Message("没有这种课程: " + action);
    return "-1";
  }
  const CString from = m_pMenu->m_strMenuFile;
  const CString fromName = m_pMenu->m_strMenuName;
  ReadMenu(path, "mainmenu");
  if (!m_pMenu->m_bLoaded) {
    ReadMenu(from, fromName);
    if (m_hView) InvalidateRect(m_hView, nullptr, FALSE);
    return "-1";
  }
  m_history.back().m_strLoader = from;
  m_nNextMode = static_cast<BYTE>(mode);
  // The lesson's page shows its buttons as a menu page does.
  if (m_hView) InvalidateRect(m_hView, nullptr, FALSE);
  ShowPage();
  Push(m_pMenu->m_strMenuName, CString(), m_pMenu->m_nLevel);
  ShowHand(false, true);
  if (m_hView) PostMessage(m_hView, UM_STARTMODE, 0, 0);
  RefreshHoverAtCursor(dc);
  return action;
}

bool COprMenu::OpenMenuPage(CDC* dc, const CString& name) {
  if (!m_pMenu) return false;
  const CString file = m_pMenu->m_strMenuFile;
  const CString shown = m_pMenu->m_strMenuName;
  ReadMenu(file, name);
  if (!m_pMenu->m_bLoaded) {
    ReadMenu(file, shown);
    return false;
  }
  ChangeMenuPage(dc);
  return true;
}

CString COprMenu::LeaveLesson(CDC* dc) {
  // The lesson's first page has level 0 and the step below it names the
  // file the lesson was started from. Without a lesson step the bottom of
  // the history is shown again; the bottom is never removed.
  std::size_t top = m_history.size() - 1;
  while (top > 0 && m_history[top].m_nLevel != 0) --top;
  if (top > 0) --top;
  CMenuHistoryEntry& back = m_history[top];
  const CString path = back.m_strLoader.IsEmpty() ? m_pMenu->m_strMenuFile : back.m_strLoader;
  if (!ProgramFileExists(path)) {
    // Tested before anything changes, so that the learner stays on the lesson's page.
    CString text;
    text.Format("文件%s不能打开.", path.GetString());
    Message(text);
    return "-1";
  }
  const CString from = m_pMenu->m_strMenuFile;
  const CString fromName = m_pMenu->m_strMenuName;
  ReadMenu(path, back.m_strMenuName);
  if (!m_pMenu->m_bLoaded) {
    ReadMenu(from, fromName);
    if (m_hView) InvalidateRect(m_hView, nullptr, FALSE);
    return "-1";
  }
  m_history.resize(top + 1);
  if (m_hView) InvalidateRect(m_hView, nullptr, FALSE);
  ShowPage();
  ShowHand(false, true);
  m_nNextMode = 0;
  if (m_hView) PostMessage(m_hView, UM_STARTMODE, 0, 0);
  RefreshHoverAtCursor(dc);
  return "QMTLEXIT";
}

// ---- loaded menu files ------------------------------------------------------------------

void COprMenu::LoadBy(const CString& action, int /*group*/, int /*item*/) {
  // "LOAD:file" or "LOAD:file:menu"; a drive letter's colon is no separator.
  int separator = action.Find(':', 5);
  if (separator >= 0 && action.Mid(separator + 1, 1) == "\\") separator = action.Find(':', separator + 2);
  const CString file = separator < 0 ? action.Mid(5) : action.Mid(5, separator - 5);
  const CString menu = separator < 0 ? CString("mainmenu") : action.Mid(separator + 1);
  const CString path = Resolve(m_strFolder, file);
  // A name with a drive letter names no file under the performer's folder.
  const bool driveLetter = file.GetLength() >= 2 && file[1] == ':';

  if (driveLetter || !ProgramFileExists(path)) {
    if (!driveLetter && m_links.pHuanpan && !file.IsEmpty() && file == *m_links.pHuanpan) {
      auto prompt = std::make_unique<CDlgtmp>(m_pApp);
      prompt->m_strPromptFile = m_strFolder + "\\dlghuanpan" + FirstCharacterOfName(file) + ".txt";
      prompt->m_nOffsetX = kChangeDiscX;
      prompt->m_nOffsetY = kChangeDiscY;
      m_pPrompt = std::move(prompt);
      if (m_hView) PostMessage(m_hView, UM_RUNPENDINGDIALOG, 0, 0);
      return;
    }
    CString text;
    text.Format("调入的文件%s不能打开.", path.GetString());
    Message(text);
    return;
  }

  const CString from = m_pMenu->m_strMenuFile;
  const CString fromName = m_pMenu->m_strMenuName;
  const CString folderBefore = m_strFolder;
  MoveFolders(FolderOf(path));
  ReadMenu(path, menu);
  if (!m_pMenu->m_bLoaded) {
    MoveFolders(folderBefore);
    ReadMenu(from, fromName);
    if (m_hView) InvalidateRect(m_hView, nullptr, FALSE);
    return;
  }
  Push(m_pMenu->m_strMenuName, "LOADBY:" + from, m_pMenu->m_nLevel);
  ShowHand(false, true);
  if (m_hView) InvalidateRect(m_hView, nullptr, FALSE);
  ShowPage();
  m_strMenuFile = path;
}

void COprMenu::ReturnToLoader(const CString& path) {
  if (m_history.size() > 1) m_history.pop_back();
  MoveFolders(FolderOf(path));
  ReadMenu(path, m_history.back().m_strMenuName);
  ShowHand(false, true);
  if (m_hView) InvalidateRect(m_hView, nullptr, FALSE);
  ShowPage();
  m_strMenuFile = path;
}

void COprMenu::MoveFolders(const CString& folder) {
  if (Lower(folder) == Lower(m_strFolder)) return;
  const int before = m_strFolder.GetLength();
  const int after = folder.GetLength();
  auto follow = [&](CString& dir) {
    if (after > before)
      dir += folder.Mid(before);
    else if (before - after <= dir.GetLength())
      dir = dir.Left(dir.GetLength() - (before - after));
  };
  if (m_pApp) {
    m_pApp->m_strWorkDir = folder;
    follow(m_pApp->m_strMediaDir);
  }
  if (m_links.pInstallDir) follow(*m_links.pInstallDir);
  m_strFolder = folder;
  m_pMenu->m_strProgramDir = folder;
}

// ---- prompt screens -----------------------------------------------------------------------

void COprMenu::OpenPrompt(const CString& action, const std::array<int, 4>& box, int kind,
                          const std::array<int, 6>& more) {
  const CString path = Resolve(m_strFolder, action);
  if (kind == 0) {
    // A prompt not yet run is replaced.
    auto prompt = std::make_unique<CDlgtmp>(m_pApp);
    prompt->m_strPromptFile = path;
    prompt->m_nOffsetX = box[0];
    prompt->m_nOffsetY = box[1];
    m_pPrompt = std::move(prompt);
    if (m_hView) PostMessage(m_hView, UM_RUNPENDINGDIALOG, 0, 0);
    return;
  }
  if ((kind != 1 && kind != 2) || !m_pScrollPrompt) return;
  CDlgtmp1& screen = *m_pScrollPrompt;
  if (screen.GetSafeHwnd()) screen.DestroyWindow();
  screen.m_strFolder = m_strFolder;
  screen.m_strPromptFile = path;
  screen.m_nOffsetX = box[0];
  screen.m_nOffsetY = box[1];
  screen.m_nRight = static_cast<short>(box[2]);
  screen.m_nBottom = static_cast<short>(box[3]);
  // P6 the scroll bars, P7 to P10 the scrolling rectangle, P11 the line step.
  screen.m_nScrollBars = static_cast<short>(more[0]);
  screen.m_nLineStep = static_cast<short>(more[5]);
  screen.m_rectScroll = kind == 2 ? CRect(more[1], more[2], more[3], more[4]) : CRect(0, 0, 0, 0);
  screen.CreateModeless();
}

int COprMenu::PerformTemplateAction(CDC* dc, const CString& answer) {
  if (answer.IsEmpty() || !m_pMenu) return 0;
  m_pDC = dc;
  if (answer.Find("QMTL_") >= 0) {
    const CString folder = m_pApp ? m_pApp->m_strProgramDir : m_strFolder;
    const CString path = Resolve(folder, answer);
    if (!ProgramFileExists(path)) {
      // The page goes and the view says so in its corner; no box.
      for (int g = 0; g < CMMenu::kMaxGroups; ++g) m_pMenu->ClearGroup(g);
      m_pMenu->m_bLoaded = 0;
      CString text;
      text.Format("文件%s不能打开.", path.GetString());
      if (dc) dc->TextOut(0, 0, text);
      return -1;
    }
    return StartLesson(dc, answer, folder) == "-1" ? -1 : 0;
  }
  const CString shownName = m_pMenu->m_strMenuName;
  const CString shownFile = m_pMenu->m_strMenuFile;
  // Any other answer counts as a button's action: a menu name reads that
  // menu, and whatever the answer was, the page on show is entered again.
  if (m_pMenu->ClassifyAction(answer) == ACTION_MENU_RELOADED && !m_pMenu->m_bLoaded) {
    ReadMenu(shownFile, shownName);
    return 0;
  }
  const BYTE level = m_pMenu->m_nLevel;
  while (m_history.size() > 1 && m_history.back().m_nLevel > level) m_history.pop_back();
  if (m_history.back().m_nLevel < level) Push(m_pMenu->m_strMenuName, CString(), level);
  ShowHand(false, true);
  PlayItemSound(m_pMenu->m_strExtra1);
  ShowPage();
  return 0;
}
