/*
 * Sets up the courseware run in one constructor pass: shared pointers first, then the
 * configuration, the main menu, the menu performer and the five lessons. Either of two failures,
 * in the configuration or in reading the menu, ends the pass early and leaves IsReady false.
 * Afterwards the mode byte selects which performer ModeEvents hands to the view. The performers
 * are linked by raw pointers into the application and this document, so both must outlive them.
 */
#include "shell/Qm2000Doc.h"

#include "accounts/DlgZNFX.h"
#include "media/menu/MenuSound.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "runtime/Popwnd.h"
#include "shell/Qm2000App.h"
#include "shell/RandomSeed.h"
#include "shell/StageSize.h"
#include "study/QMTL8.h"
#include "study/QMTL9.h"

namespace {
CQm2000Doc* g_document = nullptr;
}  // namespace

CQm2000Doc* QmDocument() { return g_document; }

CQm2000Doc::CQm2000Doc(CQm2000App& app, const ConfigurationSources& sources)
    : CPageDocument(&app), m_app(app), m_menu(&app) {
  // Published before anything else, so QmDocument() already answers while the configuration and
  // the menu are being read.
  g_document = this;
  m_defineVariable = [this](CQMvar& var) { m_variables.DefineVariable(var); };
  const PageSiteLinks siteLinks{&app.m_nCueSound, &app.m_strPause};
  m_pSequence = &m_oprTS;
  m_makePopup = CPopwnd::Maker(&app, m_defineVariable,
                               [this](const CString& name, const CString& value) { m_variables.SetVariable(name, value); },
                               siteLinks);
  m_hArrowCursor = LoadCursor(nullptr, IDC_ARROW);
  m_hCurCursor = m_hArrowCursor;
  app.m_pVariables = &m_variables;
  SeedRandomGenerator();
  // Returning here still leaves a constructed object whose destructor runs, but with no page
  // performer, menu or lessons; ModeEvents then gives null for every mode.
  if (!ReadConfiguration(app, sources)) return;
  m_bReady = true;
  // The page performer takes the work folder the configuration set.
  m_pOprSite = std::make_unique<COprSite>(&app);
  m_pOprSite->m_pSite = &m_site;
  m_pOprSite->m_links = siteLinks;
  m_pPageEvents = m_pOprSite.get();

  m_strProgramDir = app.m_strProgramDir;
  m_strMenuFile = m_strProgramDir + "\\menufile.txt";
  m_strMenuName = "mainmenu";
  // The page was made before the configuration knew the program folder.
  m_menu.m_strProgramDir = m_strProgramDir;
  m_menu.SetMenuFile(m_strMenuFile);
  m_menu.ParseMenu(m_strMenuName);
  // A main menu that cannot be read (the page said why) leaves nothing to
  // show and no way out: the program ends.
  if (!m_menu.m_bLoaded) {
    m_bReady = false;
    return;
  }

  if (!m_menu.m_pHeader) {
    const CSize stage = StageHoldingButtons(m_menu, app.m_sizeStage);
    app.SetStageSize(stage.cx, stage.cy);
  }

  // The links filled in below must be complete before MakeLessons, because AddLesson copies them
  // into each lesson.
  m_oprMenu.Start(&m_menu, &app, nullptr, m_strProgramDir, m_strMenuFile);
  m_oprMenu.m_links.pHuanpan = &app.m_strHuanpan;
  m_oprMenu.m_links.pChapter = &app.m_strChapter;
  m_oprMenu.m_links.pQmdFile = &app.m_strQmdFile;
  m_oprMenu.m_links.pQmdtFile = &app.m_strQmdtFile;
  m_oprMenu.m_links.pInstallDir = &app.m_strInstallDir;
  m_oprMenu.m_links.pCueLevel = &app.m_nCueSound;
  m_oprMenu.m_links.runReviewDialog = [] {
    CDlgZNFX review;
    return static_cast<int>(review.DoModal());
  };
  m_pMenuEvents = &m_oprMenu;
  MakeLessons();
  // Other buttons' cue sounds (and the page's entry sound) take the menu pages' way.
  SetMenuSoundPlayer([this](const CString& name) { m_oprMenu.PlayItemSound(name); });

  // The first paint enters the page.
  SetMenuShowRequest(true);
  m_bPagePresent = 0;
}

CQm2000Doc::~CQm2000Doc() {
  // The installed player captures this document, so it is removed before the menu performer goes;
  // a document that never became ready installed none.
  if (m_bReady) SetMenuSoundPlayer(nullptr);
  m_variables.ClearVariables();
  if (m_app.m_pVariables == &m_variables) m_app.m_pVariables = nullptr;
  if (g_document == this) g_document = nullptr;
}

void CQm2000Doc::MakeLessons() {
  AddLesson(5, std::make_unique<CQMTL5>(m_app, m_app, &m_app.m_strTitle));
  AddLesson(6, std::make_unique<CQMTL6>(m_app, m_app, &m_app.m_strTitle, this));
  AddLesson(7, std::make_unique<CQMTL7>(m_app, m_app, &m_app.m_strTitle, this));
  AddLesson(8, std::make_unique<CQMTL8>(m_app, m_app, &m_app.m_strTitle, this));
  AddLesson(9, std::make_unique<CQMTL9>(m_app, m_app, &m_app.m_strTitle, this));
}

// Takes ownership and files the lesson under mode - 5, so mode 7 lands in slot 2. A null lesson or
// a mode outside 5 to 9 is dropped silently.
void CQm2000Doc::AddLesson(BYTE mode, std::unique_ptr<CQMTL5> lesson) {
  if (mode < 5 || mode > 9 || !lesson) return;
  lesson->Start(&m_menu, &m_app, nullptr, m_strProgramDir, m_strMenuFile);
  // The lessons' buttons click with a sound of their own.
  lesson->m_strDefaultSound = m_strProgramDir + "\\menuwav\\default1.wav";
  lesson->m_links = m_oprMenu.m_links;
  // The raw pointer is taken first, since the move on the next line empties the argument.
  m_pLessonEvents[mode - 5] = lesson.get();
  m_lessons[mode - 5] = std::move(lesson);
}

CQMTL5* CQm2000Doc::Lesson(BYTE mode) const {
  return mode >= 5 && mode <= 9 ? m_lessons[mode - 5].get() : nullptr;
}

// Modes 1 to 4 and those above 9 have no receiver, so callers must expect null.
CModeEvents* CQm2000Doc::ModeEvents(BYTE mode) const {
  if (mode == kModeMenu) return m_pMenuEvents;
  if (mode >= 5 && mode <= 9) return m_pLessonEvents[mode - 5];
  return nullptr;
}

void CQm2000Doc::SetMode(BYTE mode) {
  m_nMode = mode;
  EventLog::Write("mode", {EventLog::Number(mode)});
}

