#pragma once
// The document: the container of the courseware runtime for the whole run.
// It runs the configuration, owns the menu page on screen and the variable
// table, and holds the mode byte that tells the view who receives its events.
// One document exists; the view reads and writes its members directly.

#include "media/menu/MMenu.h"
#include "platform/base/CString.h"
#include "platform/ui/DocView.h"
#include "runtime/OprMenu.h"
#include "shell/Configuration.h"
#include "shell/VariableTable.h"

class CQm2000App;

// Who receives the view's events: the menu page, or lessons 5 to 9.
constexpr BYTE kModeMenu = 0;
constexpr bool IsLessonMode(BYTE mode) { return mode >= 5 && mode <= 9; }

class CQm2000Doc : public CDocument {
 public:
  // Seeds the random generator, runs the configuration and, when the main
  // menu file is there, reads its menu "mainmenu" (whose background sets the
  // stage size). IsReady tells whether that file was there.
  explicit CQm2000Doc(CQm2000App& app, const ConfigurationSources& sources = ConfigurationSources::System());
  ~CQm2000Doc() override;

  BOOL OnNewDocument() override { return TRUE; }

  // False when the main menu file was missing (the message has been shown).
  bool IsReady() const { return m_bReady; }

  // The menu page's request to be entered at the next paint.
  bool IsMenuShowRequested() const { return m_menu.m_nSpare != 0; }
  void SetMenuShowRequest(bool on) { m_menu.m_nSpare = on ? 1 : 0; }

  CQm2000App& m_app;
  CVariableTable m_variables;
  CString m_strProgramDir;
  CString m_strMenuFile;   // program folder + "\menufile.txt"
  CString m_strMenuName;   // the current menu; "mainmenu" at start
  BYTE m_nMode = kModeMenu;
  CMMenu m_menu;
  // Makes the menu page behave (mode 0, and the lessons' pages until the lessons exist).
  COprMenu m_oprMenu;
  // 1 while the page store holds a built page.
  SHORT m_bPagePresent = 0;
  // The view's window, once it exists.
  HWND m_hViewWnd = nullptr;

 private:
  bool m_bReady = false;
};

// The document while it exists, else null.
CQm2000Doc* QmDocument();
