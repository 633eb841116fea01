#pragma once
// The document: the container of the courseware runtime for the whole run.
// It runs the configuration, owns the menu page on screen and the variable
// table, and holds the mode byte that tells the view who receives its events.
// One document exists; the view reads and writes its members directly. Its
// courseware half (the page and action stores, the event record, the locks,
// the flags of the page tasks, the page walk) is CPageDocument's.

#include <array>
#include <atomic>
#include <memory>

#include "engine/PageDocument.h"
#include "media/menu/MMenu.h"
#include "platform/base/CString.h"
#include "platform/base/Sync.h"
#include "platform/ui/DocView.h"
#include "runtime/OprMenu.h"
#include "runtime/OprSite.h"
#include "runtime/OprTS.h"
#include "runtime/ViewEvents.h"
#include "shell/Configuration.h"
#include "shell/VariableTable.h"
#include "study/QMTL5.h"

class CDlgtmp1;
class CQm2000App;

// Who receives the view's events: the menu page, or lessons 5 to 9.
constexpr BYTE kModeMenu = 0;

class CQm2000Doc : public CDocument, public CPageDocument {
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
  // Makes the courseware page's buttons and boxes behave, in every mode.
  std::unique_ptr<COprSite> m_pOprSite;
  // The lessons of modes 5 to 9 (the word-browsing lesson and the lessons
  // derived from it), built once for the whole run; null where a mode has
  // no lesson.
  std::array<std::unique_ptr<CQMTL5>, 5> m_lessons;
  CQMTL5* Lesson(BYTE mode) const;
  // Plays the page's timed sequence against the playback panel's clock.
  COprTS m_oprTS{*this};
  // The cursor the view shows, and the standard arrow.
  HCURSOR m_hCurCursor = nullptr;
  HCURSOR m_hArrowCursor = nullptr;
  // The view's window, once it exists.
  HWND m_hViewWnd = nullptr;
  // The view's scrollable prompt screen, once the view made it.
  CDlgtmp1* m_pPromptScreen = nullptr;

  // Who receives the view's events in each mode: the menu performer (mode
  // 0) and the lessons (modes 5 to 9); the page performer in every mode.
  // Null until they exist.
  CModeEvents* ModeEvents(BYTE mode) const;
  CModeEvents* m_pMenuEvents = nullptr;
  std::array<CModeEvents*, 5> m_pLessonEvents{};
  CPageEvents* m_pPageEvents = nullptr;
  // Switches the mode; the run's log gets a "mode" line.
  void SetMode(BYTE mode);

 private:
  // Builds the lessons, one line each.
  void MakeLessons();
  // Gives a lesson the menu page and the menu performer's links and makes
  // it the performer of its mode.
  void AddLesson(BYTE mode, std::unique_ptr<CQMTL5> lesson);

  bool m_bReady = false;
};

// The document while it exists, else null.
CQm2000Doc* QmDocument();
