/*
 * Turns the mouse events of a menu page into button states, sounds and actions. The event handlers
 * store their device context in m_pDC and build a short-lived CButtonController over the page,
 * which calls back into the button methods here. A click goes from OnClick through the button's
 * note and the review question to Perform, which branches on what ClassifyAction answers. Start
 * must come first: it supplies the page, the view and the bottom history entry that later code
 * takes for granted.
 */
#include "runtime/OprMenu.h"

#include "engine/EngineApp.h"
#include "engine/QMButton.h"
#include "platform/base/MessageBox.h"
#include "platform/media/SystemWave.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "runtime/Dlgtmp.h"
#include "runtime/Dlgtmp1.h"
#include "media/PrivateMessages.h"

COprMenu::COprMenu() {
  RegisterHandCursor();
  m_hArrowCursor = LoadCursor(nullptr, IDC_ARROW);
  m_hHandCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_PROMPT_HAND));
  m_hCurrentCursor = m_hArrowCursor;
}

COprMenu::~COprMenu() = default;

// Assigning a single entry discards any earlier history, so back() is valid from here on. Without
// a menu the entry has an empty name and level 0.
void COprMenu::Start(CMMenu* menu, CEngineApp* app, HWND view, const CString& folder, const CString& menuFile) {
  m_pMenu = menu;
  m_pApp = app;
  m_hView = view;
  m_strFolder = folder;
  m_strMenuFile = menuFile;
  m_strDefaultSound = folder + "\\menuwav\\default0.wav";
  m_strEmptySound = folder + "\\menuwav\\empty.wav";
  m_history.assign(1, CMenuHistoryEntry{menu ? menu->m_strMenuName : CString(), CString(), menu ? menu->m_nLevel : BYTE(0)});
}

// ---- buttons -------------------------------------------------------------------

void COprMenu::RedrawButton(CMenuItem& button) {
  if (m_pDC) button.Draw(m_pDC);
}

void COprMenu::PressSound(CMenuItem& button) {
  if (!button.m_strPressSound.IsEmpty() && m_pApp && m_pApp->m_bSoundOn) PlayPressSound(button.m_strPressSound, 0);
}

void COprMenu::HoverSound(CMenuItem& button) {
  if (!button.m_strHoverSound.IsEmpty() && m_pApp && m_pApp->m_bSoundOn) PlayItemSound(button.m_strHoverSound);
}

// The first four characters are cut off unchecked, as Perform does for ACTION_ACT; what follows
// must be a keyword DoViewCommand knows, or nothing happens.
void COprMenu::Entered(CMenuItem& button) {
  if (!button.m_strSelected.IsEmpty()) DoViewCommand(m_pDC, button.m_strSelected.Mid(4));
}

void COprMenu::Left(CMenuItem& button) {
  if (!button.m_strUnselected.IsEmpty()) DoViewCommand(m_pDC, button.m_strUnselected.Mid(4));
}

// The choice is remembered even when `now` is false, so GetCurrentCursor reports it before the
// cursor on screen changes.
void COprMenu::ShowHand(bool hand, bool now) {
  m_hCurrentCursor = hand ? m_hHandCursor : m_hArrowCursor;
  if (now) SetCursor(m_hCurrentCursor);
}

void COprMenu::OnLButtonDown(CDC* dc, int x, int y) {
  if (!m_pMenu) return;
  // Set before the controller runs, because its callbacks draw and send view commands through
  // m_pDC.
  m_pDC = dc;
  CButtonController(*m_pMenu, *this, ButtonRules::kMenuPage).Press(x, y);
}

void COprMenu::OnMouseMove(CDC* dc, int x, int y) {
  if (!m_pMenu) return;
  m_pDC = dc;
  CButtonController(*m_pMenu, *this, ButtonRules::kMenuPage).Move(x, y);
}

void COprMenu::RefreshHover(CDC* dc, int x, int y) {
  if (!m_pMenu) return;
  m_pDC = dc;
  CButtonController(*m_pMenu, *this, ButtonRules::kMenuPage).RefreshHover(x, y);
}

void COprMenu::RefreshHoverAtCursor(CDC* dc) {
  // Without a view or a cursor position the point stays at (-1, -1), outside the client area.
  POINT p{-1, -1};
  if (m_hView && GetCursorPos(&p)) ScreenToClient(m_hView, &p);
  RefreshHover(dc, p.x, p.y);
}

CString COprMenu::OnClick(CDC* dc, int x, int y) {
  CString result = kNoAction;
  if (!m_pMenu) return result;
  m_pDC = dc;
  CButtonController(*m_pMenu, *this, ButtonRules::kMenuPage)
      .Release(x, y, [&](int group, int item, CMenuItem& button) {
        // Everything the action needs is copied now: reading another menu
        // deletes the button.
        const CString action = button.m_strAction;
        const CString note = button.m_strNote;
        const std::array<int, 4> box = button.m_nDialogParams1to4;
        const std::array<int, 6> more = button.m_nDialogParams6to11;
        const int dialogKind = button.m_nDialogKind;
        // The note runs before the action because it can set the disc file name that LoadBy
        // compares with the file it is asked for.
        RunItemNote(note);
        // A refused review leaves the result at kNoAction, and the action is not performed.
        if (!CheckReviewLabel()) return true;
        result = Perform(dc, action, group, item, box, dialogKind, more);
        return true;
      });
  return result;
}

// ---- what a click performs ---------------------------------------------------------

CString COprMenu::Perform(CDC* dc, CString action, int group, int item, const std::array<int, 4>& box,
                          int dialogKind, const std::array<int, 6>& more) {
  CString result = action;
  if (action == "RETURN") {
    // The page of the level below; the bottom of the history has none.
    if (m_history.size() < 2) return kNoAction;
    // Only `action` changes; the caller still gets "RETURN". With the history "main", "sub", the
    // menu classified next is "main".
    action = m_history[m_history.size() - 2].m_strMenuName;
  }
  // Copied before ClassifyAction, which may already replace the page's menu; the default case
  // needs both to read the old page back.
  const CString shownName = m_pMenu->m_strMenuName;
  const CString shownFile = m_pMenu->m_strMenuFile;
  switch (m_pMenu->ClassifyAction(action)) {
    case ACTION_LINK:
      return result;
    case ACTION_ACT:
      result = action.Mid(4);
      DoViewCommand(dc, result);
      return result;
    case ACTION_EXIT:
      return Exit(dc);
    case ACTION_NONE:
      if (action.Find("DLGTMP_") >= 0) OpenPrompt(action, box, dialogKind, more);
      return result;
    case ACTION_LESSON:
      return StartLesson(dc, action, m_links.pInstallDir ? *m_links.pInstallDir : m_strFolder);
    case ACTION_LESSON_EXIT:
      return LeaveLesson(dc);
    case ACTION_LOAD:
      // LoadBy reports no failure, so the action string is returned whether or not the file was
      // loaded.
      ClosePrompts();
      LoadBy(action, group, item);
      RefreshHoverAtCursor(dc);
      return result;
    default:
      if (!m_pMenu->m_bLoaded) {
        // The menu could not be read (the page said why): the page the
        // click came from stays.
        ReadMenu(shownFile, shownName);
        if (m_hView) InvalidateRect(m_hView, nullptr, FALSE);
        return result;
      }
      ChangeMenuPage(dc);
      return result;
  }
}

// Brings the history in line with the level of the page just read. From levels 0, 1, 2 a page of
// level 1 drops the last step and adds none; from levels 0, 1 a page of level 2 adds one. The size
// test keeps the bottom entry whatever its level.
void COprMenu::ChangeMenuPage(CDC* dc) {
  ClosePrompts();
  const BYTE level = m_pMenu->m_nLevel;
  while (m_history.size() > 1 && m_history.back().m_nLevel > level) m_history.pop_back();
  if (m_history.back().m_nLevel < level) Push(m_pMenu->m_strMenuName, CString(), level);
  ShowHand(false, true);
  if (m_hView) InvalidateRect(m_hView, nullptr, FALSE);
  ShowPage();
  RefreshHoverAtCursor(dc);
}

// Sent, not posted: the view has handled the message before the caller goes on to refresh the
// hover state.
void COprMenu::ShowPage() {
  if (m_hView) SendMessage(m_hView, UM_SHOWMENUPAGE, 0, 0);
}

void COprMenu::Push(const CString& name, const CString& loader, BYTE level) {
  m_history.push_back(CMenuHistoryEntry{name, loader, level});
}

// m_bLoaded is cleared first so that callers can test it afterwards for failure. The old page is
// gone by then, so they copy its file and menu name beforehand to read it back.
void COprMenu::ReadMenu(const CString& path, const CString& menu) {
  for (int g = 0; g < CMMenu::kMaxGroups; ++g) m_pMenu->ClearGroup(g);
  m_pMenu->m_bLoaded = 0;
  m_pMenu->SetMenuFile(path);
  m_pMenu->ParseMenu(menu);
}

void COprMenu::Message(const CString& text) {
  if (m_links.message)
    m_links.message(text);
  else
    AfxMessageBox(text);
}

// Destroys just the windows; the objects belong to the view and can be opened again.
void COprMenu::ClosePrompts() {
  if (m_pScrollPrompt && m_pScrollPrompt->GetSafeHwnd()) m_pScrollPrompt->DestroyWindow();
  if (m_pPanel && m_pPanel->GetSafeHwnd()) m_pPanel->DestroyWindow();
}

// Joins with exactly one added or existing backslash: "a.txt" and "\a.txt" both give base +
// "\a.txt".
CString COprMenu::Resolve(const CString& base, const CString& name) const {
  return name.Left(1) == "\\" ? base + name : base + "\\" + name;
}

// ---- notes, review and view commands -----------------------------------------------

void COprMenu::RunItemNote(const CString& note) {
  const int slashes = note.Find("//");
  if (slashes >= 0) SetHuanpan(note.Mid(slashes + 2));
}

// The value ends at the next semicolon or at the end of the text. In "$Huanpan=disc2.txt;x=1" it
// runs from 9 up to 18, giving "disc2.txt". The whole text then goes to ParseAssignments, even
// when it has no such entry.
void COprMenu::SetHuanpan(const CString& text) {
  const int at = text.Find("$Huanpan=");
  if (at >= 0 && m_links.pHuanpan) {
    const int from = at + 9;
    const int end = text.Find(';', from);
    *m_links.pHuanpan = end < 0 ? text.Mid(from) : text.Mid(from, end - from);
  }
  if (m_pApp) m_pApp->ParseAssignments(text);
}

bool COprMenu::CheckReviewLabel() {
  if (!m_links.pChapter || *m_links.pChapter != "复习0") return true;
  *m_links.pChapter = "复习";
  return !m_links.runReviewDialog || m_links.runReviewDialog() == IDOK;
}

void COprMenu::DoViewCommand(CDC* dc, const CString& keyword) {
  // The window owning the device context takes precedence over the performer's view; with neither,
  // the messages are dropped.
  HWND target = dc && dc->GetOwner() ? dc->GetOwner() : m_hView;
  auto send = [target](UINT message) {
    if (target) SendMessage(target, message, 0, 0);
  };
  // Posted messages wait in the queue until the current event is finished, whereas the sent ones
  // are handled before this method returns.
  auto post = [target](UINT message) {
    if (target) PostMessage(target, message, 0, 0);
  };
  if (RunRecordingWord(m_pApp, keyword)) return;
  if (keyword == "ZSD") {
    post(UM_ZSD);
  } else if (keyword.Left(4) == "QMD:") {
    // Stored before the message is sent, so the name is in place while the view handles it. Plain
    // "QMD" leaves the stored name as it was.
    if (m_links.pQmdFile) *m_links.pQmdFile = keyword.Mid(4);
    send(UM_LOADQMD);
  } else if (keyword.Left(5) == "QMDT:") {
    if (m_links.pQmdtFile) *m_links.pQmdtFile = keyword.Mid(5);
    send(UM_LOADPAGELIST);
  } else if (keyword == "QMD") {
    send(UM_LOADQMD);
  } else if (keyword == "QMDT") {
    send(UM_LOADPAGELIST);
  } else if (keyword == "PAGEDOWN" || keyword == "PD") {
    send(UM_PAGEDOWN);
  } else if (keyword == "PAGEUP" || keyword == "PU") {
    send(UM_PAGEUP);
  } else if (keyword == "CRIGHT" || keyword == "CR") {
    send(UM_COLUMNRIGHT);
  } else if (keyword == "CLEFT" || keyword == "CL") {
    send(UM_COLUMNLEFT);
  } else if (keyword == "NOTEBOOK") {
    post(UM_NOTEBOOK);
  } else if (keyword == "SELBOOK") {
    post(UM_SELECTBOOK);
  } else if (keyword == "OPTIONS") {
    post(UM_SOUNDOPTIONS);
  } else if (keyword == "GOTOPAGE") {
    post(UM_GOTOPAGE);
  }
}

// ---- cue sounds ----------------------------------------------------------------------

void COprMenu::PlayItemSound(const CString& name) {
  CueSoundRules rules;
  rules.defaultSound = m_strDefaultSound;
  rules.cueLevel = m_links.pCueLevel;
  rules.soundSwitch = CueSoundRules::Switch::After;
  PlayCueSound(m_pApp, name, rules);
}

void COprMenu::PlayPressSound(const CString& name, int mode) {
  CueSoundRules rules;
  rules.defaultSound = m_strDefaultSound;
  rules.cueLevel = m_links.pCueLevel;
  // Unlike hover sounds, the switch is not consulted in these rules; PressSound has already tested
  // m_bSoundOn for a button's press.
  rules.soundSwitch = CueSoundRules::Switch::Never;
  // Mode 3 asks for a stop alone; the other modes are treated alike here.
  rules.stopOnly = mode == 3;
  PlayCueSound(m_pApp, name, rules);
}
