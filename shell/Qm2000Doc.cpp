#include "shell/Qm2000Doc.h"

#include "media/menu/MenuSound.h"
#include "shell/Qm2000App.h"
#include "shell/RandomSeed.h"

namespace {
CQm2000Doc* g_document = nullptr;
}  // namespace

CQm2000Doc* QmDocument() { return g_document; }

CQm2000Doc::CQm2000Doc(CQm2000App& app, const ConfigurationSources& sources) : m_app(app), m_menu(&app) {
  g_document = this;
  app.m_pVariables = &m_variables;
  SeedRandomGenerator();
  if (!ReadConfiguration(app, sources)) return;
  m_bReady = true;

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

  m_oprMenu.Start(&m_menu, &app, nullptr, m_strProgramDir, m_strMenuFile);
  m_oprMenu.m_links.pHuanpan = &app.m_strHuanpan;
  m_oprMenu.m_links.pChapter = &app.m_strChapter;
  m_oprMenu.m_links.pQmdFile = &app.m_strQmdFile;
  m_oprMenu.m_links.pQmdtFile = &app.m_strQmdtFile;
  m_oprMenu.m_links.pInstallDir = &app.m_strInstallDir;
  m_oprMenu.m_links.pCueLevel = &app.m_nCueSound;
  // Other buttons' cue sounds take the menu pages' way.
  SetMenuSoundPlayer([this](const CString& name) { m_oprMenu.PlayItemSound(name); });

  // The first paint enters the page.
  SetMenuShowRequest(true);
  m_bPagePresent = 0;
}

CQm2000Doc::~CQm2000Doc() {
  if (m_bReady) SetMenuSoundPlayer(nullptr);
  m_variables.ClearVariables();
  if (m_app.m_pVariables == &m_variables) m_app.m_pVariables = nullptr;
  if (g_document == this) g_document = nullptr;
}
